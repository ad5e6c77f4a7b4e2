/// @file Starting a GUI program and timing it to its window and to idle, through Xlib and /proc.
#include "bench_gui.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace bench {

namespace {

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

/// utime + stime of every thread of the process, in clock ticks; -1 once it is gone.
long long CpuTicks(pid_t pid)
{
    // The stat file is one line. A pid whose file can no longer be read ends here with -1, which
    // callers test as a negative count.
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(in, line))
        return -1;
    // The command name (field 2) may hold blanks: count fields after its ')'.
    const std::size_t close = line.rfind(')');
    if (close == std::string::npos)
        return -1;
    // Skipping two characters drops ") ", so the first field read is the state, field 3 in proc's
    // numbering, and the loop counts from there up to 14 (utime) and 15 (stime).
    std::istringstream fields(line.substr(close + 2));
    std::string field;
    long long utime = 0;
    long long stime = 0;
    for (int number = 3; fields >> field; ++number) {
        if (number == 14)
            utime = std::stoll(field);
        else if (number == 15) {
            stime = std::stoll(field);
            break;
        }
    }
    return utime + stime;
}

// VmHWM is the kernel's high-water mark of resident memory in KiB; stod skips the blanks before
// the number and stops at the unit, so "VmHWM:  20480 kB" gives 20.0. Without such a line the
// result is 0, so it must be read while the process still runs.
double PeakRssOf(pid_t pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(in, line);)
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stod(line.substr(6)) / 1024.0;
    return 0;
}

// The UTF-8 _NET_WM_NAME is preferred and the older WM_NAME is asked only when that is missing or
// empty. A window with neither gives an empty string, which FindWindow takes as untitled.
std::string WindowTitle(Display* display, Window window)
{
    static const Atom netWmName = XInternAtom(display, "_NET_WM_NAME", False);
    static const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    std::string title;
    // The length is counted in 32-bit units, so 1024 reads at most 4096 bytes of the title. Xlib
    // allocates the data, so it has to be freed even when it holds no characters.
    if (XGetWindowProperty(display, window, netWmName, 0, 1024, False, utf8, &type, &format, &count,
                           &after, &data) == Success && data) {
        title.assign(reinterpret_cast<const char*>(data), count);
        XFree(data);
    }
    if (title.empty()) {
        char* name = nullptr;
        if (XFetchName(display, window, &name) && name) {
            title = name;
            XFree(name);
        }
    }
    return title;
}

/// A viewable window below `window` whose title holds `title` (any titled one
/// when empty); 0 when there is none.
Window FindWindow(Display* display, Window window, const std::string& title, int depth = 0)
{
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, window, &root, &parent, &children, &count))
        return false;
    Window found = 0;
    for (unsigned int i = 0; i < count && !found; ++i) {
        XWindowAttributes attributes{};
        // A window can vanish between the tree query and this call, which then fails; an unmapped
        // one is passed over together with everything below it.
        if (!XGetWindowAttributes(display, children[i], &attributes) || attributes.map_state != IsViewable)
            continue;
        const std::string name = WindowTitle(display, children[i]);
        // The test is for a part of the title, since programs often add the file or their own name
        // to it. With an empty title the window still needs some name, which keeps nameless helper
        // windows out.
        if (!name.empty() && (title.empty() || name.find(title) != std::string::npos))
            found = children[i];
        else if (depth < 2)  // a window manager's frame holds the client one level down
            found = FindWindow(display, children[i], title, depth + 1);
    }
    // The child list belongs to Xlib's caller and is freed once, after the loop, whether or not a
    // window was found.
    if (children)
        XFree(children);
    return found;
}

// Xlib's default handler would end the whole benchmark on such an error. With this one the failing
// call just reports failure to its caller.
int IgnoreXErrors(Display*, XErrorEvent*) { return 0; }  // a window may go while it is looked at

}  // namespace

// Folders that exist already are accepted, but the recursive copy has no overwrite option and
// throws on a file that is already there, so each folder is prepared once.
void PreparePlumoraFolder(const std::string& folder)
{
    namespace fs = std::filesystem;
    for (const char* sub : {"home", "settings", "registry"})
        fs::create_directories(fs::path(folder) / sub);
    // The path comes from the build as a macro; when it is no directory the copy is skipped and
    // the settings folder stays empty.
    const fs::path config = PLUMORA_EDITOR_CONFIG_DIR;
    if (fs::is_directory(config))
        fs::copy(config, fs::path(folder) / "settings" / "Config", fs::copy_options::recursive);
}

// Only strings are put together here and nothing is created, so PreparePlumoraFolder has to have
// run on the same folder before the command starts. Each Env entry takes the place of an inherited
// variable of that name.
PeerCommand PlumoraCommand(const std::string& program, const std::string& folder, const std::string& file)
{
    PeerCommand command({program, file});
    command.Env("HOME=" + folder + "/home")
        .Env("PLUMORA_SETTINGS_DIR=" + folder + "/settings")
        .Env("PLUMORA_REGISTRY_DIR=" + folder + "/registry")
        .Env("PLUMORA_RUNTIME_DIR=" + folder + "/runtime")
        .Env("PLUMORA_MESSAGE_LOG=" + folder + "/messages.log");
    return command;
}

PeerCommand SciteCommand(const std::string& folder, const std::string& file)
{
    // The name has no slash, so the program is looked up on PATH when it is spawned.
    PeerCommand command({"scite", file});
    command.Env("HOME=" + folder + "/home");
    return command;
}

bool HaveDisplay()
{
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return false;
    XCloseDisplay(display);
    return true;
}

// Adds up the threads listed at this moment. Time of threads that have ended drops out of the sum,
// so a difference of two readings covers only threads alive at both.
double ProcessCpuSeconds(int pid)
{
    // Each thread's time on a CPU in nanoseconds (the first field of its
    // schedstat): finer than the clock ticks of /proc/PID/stat, which a
    // click costs only a few of.
    namespace fs = std::filesystem;
    std::error_code error;
    double seconds = 0;
    // The error code form reports a missing task folder through `error`, which becomes the -1 at
    // the end.
    for (const fs::directory_entry& task : fs::directory_iterator("/proc/" + std::to_string(pid) + "/task", error)) {
        std::ifstream in(task.path() / "schedstat");
        unsigned long long nanoseconds = 0;
        // A thread that ends between the listing and this read adds nothing. Two threads at
        // 1500000 and 500000 ns give 0.002 seconds.
        if (in >> nanoseconds)
            seconds += double(nanoseconds) / 1e9;
    }
    return error ? -1 : seconds;
}

// Control goes down before the key and up after it, so the key's press and release both carry the
// modifier. No Shift is ever sent: a capital letter's keysym presses the same key as the small
// one.
void PressKey(Display* display, unsigned long keysym, bool control)
{
    const KeyCode controlCode = XKeysymToKeycode(display, XK_Control_L);
    const KeyCode code = XKeysymToKeycode(display, KeySym(keysym));
    if (control)
        XTestFakeKeyEvent(display, controlCode, True, CurrentTime);
    XTestFakeKeyEvent(display, code, True, CurrentTime);
    XTestFakeKeyEvent(display, code, False, CurrentTime);
    if (control)
        XTestFakeKeyEvent(display, controlCode, False, CurrentTime);
    // XSync sends the buffered requests and waits until the server has processed them, so a caller
    // can start its timing right after the return.
    XSync(display, False);
}

void MovePointer(Display* display, int screenX, int screenY)
{
    // Screen -1 stands for the screen the pointer is on now; the coordinates are absolute.
    XTestFakeMotionEvent(display, -1, screenX, screenY, CurrentTime);
    XSync(display, False);
}

// The click goes wherever the pointer is, so MovePointer comes first.
void ClickLeft(Display* display)
{
    XTestFakeButtonEvent(display, 1, True, CurrentTime);
    XTestFakeButtonEvent(display, 1, False, CurrentTime);
    XSync(display, False);
}

// Half the width and height is a point relative to the window's own corner, which the server then
// translates to the root window. An 800 x 600 window at (100, 50) gives (500, 350).
void WindowCentre(Display* display, unsigned long window, int& screenX, int& screenY)
{
    XWindowAttributes attributes{};
    XGetWindowAttributes(display, Window(window), &attributes);
    Window child = 0;
    XTranslateCoordinates(display, Window(window), DefaultRootWindow(display), attributes.width / 2,
                          attributes.height / 2, &screenX, &screenY, &child);
}

// Polls the tick count every 10 ms and remembers when it last differed. If growth is last seen at
// 1.30 s and `quietSeconds` is 0.2, it returns 1.30 at about 1.50 s. The quiet period must also
// fit within the timeout, which runs from `since`.
double SecondsUntilIdle(int pid, Clock::time_point since, double timeoutSeconds, double quietSeconds)
{
    long long last = CpuTicks(pid);
    // Counting starts at the call, so a process that is already quiet yields the time from `since`
    // to this call and not 0.
    double lastChange = SecondsSince(since);
    while (SecondsSince(since) < timeoutSeconds) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        const long long now = CpuTicks(pid);
        if (now < 0)
            return -1;
        if (now != last) {
            last = now;
            lastChange = SecondsSince(since);
        } else if (SecondsSince(since) - lastChange >= quietSeconds) {
            return lastChange;
        }
    }
    return -1;
}

// Runs in fixed stages: spawn, poll for the window, wait for idle, optional hold, read the peak,
// optional step, end the process. Each stage needs the one before to have succeeded, but once the
// window loop is left the program is ended and reaped on every path.
GuiRunResult RunGuiUntilIdle(const PeerCommand& command, const std::string& title, double timeoutSeconds,
                             double quietSeconds, double holdSeconds, const GuiIdleStep& afterIdle)
{
    GuiRunResult result;
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        result.failure = "no X display";
        return result;
    }
    // The handler is set for the whole process, not for this connection, and stays set after the
    // return.
    XSetErrorHandler(IgnoreXErrors);

    // The pointers in envp refer into these strings, so envStore must be complete before they are
    // taken and live until the spawn.
    std::vector<std::string> envStore = EnvironmentOf(command);
    std::vector<char*> envp;
    for (std::string& e : envStore)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    std::vector<char*> argv;
    for (const std::string& a : command.argv)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, command.stdoutPath.empty() ? "/dev/null" : command.stdoutPath.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, command.stderrPath.empty() ? "/dev/null" : command.stderrPath.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // The clock starts just before the spawn, so loading the program counts in both the window and
    // the idle time.
    const Clock::time_point start = Clock::now();
    pid_t pid = -1;
    // posix_spawnp returns the error number itself, which is why rc and not errno goes into the
    // message.
    const int rc = ::posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) {
        result.failure = "cannot start " + command.argv[0] + ": " + std::strerror(rc);
        XCloseDisplay(display);
        return result;
    }
    result.started = true;

    const Window root = DefaultRootWindow(display);
    GuiProgram program;
    program.pid = pid;
    while (SecondsSince(start) < timeoutSeconds) {
        if ((program.window = FindWindow(display, root, title)) != 0) {
            result.windowShown = true;
            result.windowSeconds = SecondsSince(start);
            break;
        }
        // A pid that matches here has been reaped and may be reused by the system, so the function
        // returns at once and never reaches the kill below.
        if (::waitpid(pid, nullptr, WNOHANG) == pid) {
            result.failure = command.argv[0] + " ended before its window was shown";
            XCloseDisplay(display);
            return result;
        }
        // The pause bounds how finely windowSeconds is known: about 5 ms plus one walk of the
        // window tree.
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    XCloseDisplay(display);
    if (!result.windowShown)
        result.failure = "no window titled \"" + title + "\" within the time limit";

    if (result.windowShown) {
        // The same start and limit are used as for the window, so idleSeconds includes the time to
        // the window and both waits share one timeout.
        const double idle = SecondsUntilIdle(pid, start, timeoutSeconds, quietSeconds);
        if (idle >= 0) {
            result.idle = true;
            result.idleSeconds = idle;
        } else {
            result.failure = command.argv[0] + " ended, or was not idle within the time limit";
        }
    }
    if (result.idle && holdSeconds > 0) {
        // Held with the keyboard focus, as a user's editor is: every side's
        // caret then blinks alike (without a window manager the focus would
        // follow the pointer, which may rest on one side's window only).
        if (Display* focus = XOpenDisplay(nullptr)) {
            XSetInputFocus(focus, program.window, RevertToPointerRoot, CurrentTime);
            // The focus request must reach the server before the connection is closed.
            XSync(focus, False);
            XCloseDisplay(focus);
        }
        // Taking the focus makes the program work again, so that work is given up to 10 seconds to
        // settle before the first reading.
        SecondsUntilIdle(pid, std::chrono::steady_clock::now(), 10, quietSeconds);
        const long long before = CpuTicks(pid);
        std::this_thread::sleep_for(std::chrono::duration<double>(holdSeconds));
        const long long after = CpuTicks(pid);
        if (before < 0 || after < 0) {
            result.idle = false;
            result.failure = command.argv[0] + " ended while held idle";
        } else {
            // Ticks become seconds through the system's tick rate: 3 ticks at 100 per second are
            // 0.03.
            result.heldCpuSeconds = double(after - before) / double(::sysconf(_SC_CLK_TCK));
        }
    }
    // Read before the extra step, so memory used by that step is not counted, and before the
    // signal, while the process still has its status file.
    result.peakRssMiB = PeakRssOf(pid);
    if (result.idle && afterIdle && !afterIdle(program)) {
        result.idle = false;
        result.failure = "the steps after idle failed";
    }

    ::kill(pid, SIGTERM);
    // 500 rounds of 10 ms give the program five seconds to close by itself; WNOHANG keeps each
    // check from blocking.
    for (int i = 0; i < 500; ++i) {
        if (::waitpid(pid, nullptr, WNOHANG) == pid)
            return result;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ::kill(pid, SIGKILL);
    // SIGKILL cannot be caught, so this wait may block; it is repeated only when a signal
    // interrupts it.
    while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
    }
    return result;
}

Contender GuiUntilIdle(std::string name, std::function<PeerCommand()> make, std::string title, double timeoutSeconds)
{
    // The closure owns the maker and the title, because it is run long after this function has
    // returned.
    return {std::move(name), "whole process", [make = std::move(make), title = std::move(title), timeoutSeconds] {
                const PeerCommand command = make();
                GuiRunResult run = RunGuiUntilIdle(command, title, timeoutSeconds);
                // Right after a program with a big window ended, the X server
                // may not take a connection yet: such a start is made again.
                for (int retry = 0; retry < 3 && !run.started; ++retry) {
                    // Only runs that never started are repeated, at most three times with a second
                    // between; a program that started but failed is reported as it is.
                    std::this_thread::sleep_for(std::chrono::seconds(1));
                    run = RunGuiUntilIdle(command, title, timeoutSeconds);
                }
                Sample sample;
                // Success means having reached idle; the failure text is passed on in either case
                // and is empty after a good run.
                sample.ok = run.idle;
                sample.seconds = run.idleSeconds;
                sample.peakMiB = run.peakRssMiB;
                sample.failure = run.failure;
                return sample;
            }};
}

}  // namespace bench
