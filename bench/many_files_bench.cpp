/// @file Opening many small files at once, whole process against whole process:
/// 150 files named on the command line (ours, geany, scite), an empty start,
/// and a start that reopens the 50 files of the last session against an
/// empty start after the same kind of close. The sides of each comparison
/// take turns, and its table of min/median/max, peak memory, ratios and load
/// is printed. Run under `xvfb-run -a`.
#include "bench_gui.h"
#include "interleave.h"
#include "bench_support.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <benchmark/benchmark.h>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kCommandLineFiles = 150;
constexpr int kSessionFiles = 50;
constexpr const char* kOurTitle = "Plumora Pro";

namespace fs = std::filesystem;

/// A small source file of about 3 KB in the language its extension names.
std::string SourceText(int index, const std::string& ext)
{
    std::string text;
    if (ext == "html")
        text = "<!DOCTYPE html>\n<html>\n<head><title>Page " + std::to_string(index) + "</title></head>\n<body>\n";
    else if (ext == "xml")
        text = "<?xml version=\"1.0\"?>\n<items>\n";
    for (int k = 0; text.size() < 3000; ++k) {
        const std::string n = std::to_string(k);
        const std::string i = std::to_string(index);
        if (ext == "c")
            text += "static int add_" + i + "_" + n + "(int a, int b)\n{\n    /* sum */\n    return a + b + " + n + ";\n}\n\n";
        else if (ext == "cpp")
            text += "namespace n" + i + " {\nclass Widget" + n + " {\npublic:\n    int Value() const { return m_value * " +
                    n + "; }\nprivate:\n    int m_value = " + n + ";\n};\n}\n\n";
        else if (ext == "h")
            text += "/* header " + i + " */\nint function_" + i + "_" + n + "(int argument, const char* text);\n";
        else if (ext == "html")
            text += "<div class=\"row" + n + "\">\n  <p>Paragraph " + n + " with <a href=\"page" + n + ".html\">a link</a>.</p>\n</div>\n";
        else if (ext == "xml")
            text += "  <item id=\"" + n + "\" name=\"entry " + i + "\">\n    <value type=\"int\">" + n + "</value>\n  </item>\n";
        else if (ext == "sql")
            text += "SELECT id, name, value FROM table_" + i + " WHERE id = " + n + " AND name LIKE '%x%' ORDER BY value;\n";
        else
            text += "Line " + n + " of the plain text file number " + i + ": some words to fill the line.\n";
    }
    if (ext == "html")
        text += "</body>\n</html>\n";
    else if (ext == "xml")
        text += "</items>\n";
    return text;
}

void CopyFolder(const std::string& from, const std::string& to)
{
    std::error_code ec;
    fs::remove_all(to, ec);
    fs::create_directories(to, ec);
    fs::copy(from, to, fs::copy_options::recursive | fs::copy_options::overwrite_existing, ec);
}

/// Our program's per-user folders: settings (with the shipped language
/// files), registry, runtime and home, all inside one folder.
struct OurFolders {
    std::string root;
    explicit OurFolders(std::string where) : root(std::move(where))
    {
        for (const char* sub : {"home", "settings", "registry", "run"})
            fs::create_directories(root + "/" + sub);
        const std::string config = std::string(PLUMORA_EDITOR_CONFIG_DIR);
        std::error_code ec;
        if (fs::is_directory(config))
            fs::copy(config, root + "/settings/Config", fs::copy_options::recursive | fs::copy_options::skip_existing, ec);
    }
    bench::PeerCommand Command(const std::vector<std::string>& files) const
    {
        std::vector<std::string> argv = {std::string(PLUMORA_BIN_DIR) + "/qorvpro"};
        argv.insert(argv.end(), files.begin(), files.end());
        bench::PeerCommand command(argv);
        command.Env("HOME=" + root + "/home")
            .Env("PLUMORA_SETTINGS_DIR=" + root + "/settings")
            .Env("PLUMORA_REGISTRY_DIR=" + root + "/registry")
            .Env("PLUMORA_RUNTIME_DIR=" + root + "/run")
            .Env("PLUMORA_MESSAGE_LOG=" + root + "/messages.log");
        return command;
    }
    /// Keeps the settings and registry as they are now, to start from them again.
    void Snapshot() const
    {
        CopyFolder(root + "/settings", root + "/settings.kept");
        CopyFolder(root + "/registry", root + "/registry.kept");
    }
    void Restore() const
    {
        CopyFolder(root + "/settings.kept", root + "/settings");
        CopyFolder(root + "/registry.kept", root + "/registry");
    }
};

struct Inputs {
    bench::TempFolder folder{"plumora-many-files-bench-"};
    std::vector<std::string> files;
    Inputs()
    {
        // MANY_FILES_BENCH_KEEP=1 leaves the inputs and folders to look at.
        if (std::getenv("MANY_FILES_BENCH_KEEP"))
            folder.Keep();
        const char* const exts[] = {"c", "cpp", "h", "html", "xml", "sql", "txt"};
        fs::create_directories(folder.File("files"));
        for (int i = 0; i < kCommandLineFiles; ++i) {
            const std::string ext = exts[i % 7];
            char name[32];
            std::snprintf(name, sizeof name, "file%03d.%s", i, ext.c_str());
            files.push_back(bench::WriteFile(folder.File("files/") + name, SourceText(i, ext)));
        }
    }
    std::vector<std::string> First(int count) const { return {files.begin(), files.begin() + count}; }
};

Inputs& In()
{
    static Inputs inputs;
    return inputs;
}

// --- Closing a program as a user does: through its window ------------------------

int IgnoreXErrors(Display*, XErrorEvent*) { return 0; }

/// The client window whose title holds `title` (searched two levels down).
Window FindTitled(Display* display, Window window, const std::string& title, int depth = 0)
{
    Window root = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, window, &root, &parent, &children, &count))
        return 0;
    Window found = 0;
    for (unsigned int i = 0; i < count && !found; ++i) {
        XWindowAttributes attributes{};
        if (!XGetWindowAttributes(display, children[i], &attributes) || attributes.map_state != IsViewable)
            continue;
        char* name = nullptr;
        if (XFetchName(display, children[i], &name) && name) {
            if (std::string(name).find(title) != std::string::npos)
                found = children[i];
            XFree(name);
        }
        if (!found && depth < 2)
            found = FindTitled(display, children[i], title, depth + 1);
    }
    if (children)
        XFree(children);
    return found;
}

/// Asks the window titled `title` to close (WM_DELETE_WINDOW, as a window
/// manager's close button does).
bool CloseWindow(const std::string& title)
{
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return false;
    XSetErrorHandler(IgnoreXErrors);
    const Window window = FindTitled(display, DefaultRootWindow(display), title);
    if (window) {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = window;
        event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
        event.xclient.format = 32;
        event.xclient.data.l[0] = long(XInternAtom(display, "WM_DELETE_WINDOW", False));
        event.xclient.data.l[1] = CurrentTime;
        XSendEvent(display, window, False, NoEventMask, &event);
        XFlush(display);
    }
    XCloseDisplay(display);
    return window != 0;
}

/// Starts the program, lets it settle, closes its window and waits for its
/// end: what it keeps at a normal close is then in its folders.
bool StartAndClose(const bench::PeerCommand& command, const std::string& title)
{
    const pid_t pid = fork();
    if (pid == 0) {
        for (const std::string& assignment : command.environment)
            putenv(const_cast<char*>(assignment.c_str()));
        std::freopen("/dev/null", "w", stdout);
        std::freopen("/dev/null", "w", stderr);
        std::vector<char*> argv;
        for (const std::string& a : command.argv)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    if (pid < 0)
        return false;
    bool closed = false;
    for (int i = 0; i < 600 && !closed; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        // Settled: a few seconds after the window is there.
        if (i >= 30)
            closed = CloseWindow(title);
    }
    int status = 0;
    for (int i = 0; i < 300; ++i) {
        if (waitpid(pid, &status, WNOHANG) == pid)
            return closed && WIFEXITED(status);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    return false;
}

bool FileHolds(const std::string& path, const std::string& text)
{
    std::ifstream in(path);
    std::stringstream all;
    all << in.rdbuf();
    return all.str().find(text) != std::string::npos;
}

// --- The benchmarks ----------------------------------------------------------------
// The sides of each comparison take turns (one uncounted round, then three),
// every side a whole process timed from start to idle, so that a change of
// the machine's load falls on all of them alike.

constexpr int kRounds = 3;

bench::Contender Geany(const std::string& name, const std::string& config, std::vector<std::string> files,
                       std::function<void()> before = {})
{
    const std::string home = In().folder.File("geany-home");
    fs::create_directories(home);
    return bench::GuiUntilIdle(name, [config, home, files, before] {
        if (before)
            before();
        std::vector<std::string> argv = {"geany", "-c", config, "-i", "-p", "-t"};
        argv.insert(argv.end(), files.begin(), files.end());
        return bench::PeerCommand(argv).Env("HOME=" + home);
    }, "Geany");
}

void BM_Open150(benchmark::State& state)
{
    static OurFolders empty(In().folder.File("ours-empty"));
    static OurFolders many(In().folder.File("ours-150"));
    bench::InterleavedBenchmark(
        state, "150 files on the command line (goal: ours <= 2 s)",
        {bench::GuiUntilIdle("ours 150", [] { return many.Command(In().files); }, kOurTitle),
         Geany("geany 150", In().folder.File("geany-150"), In().files),
         bench::GuiUntilIdle("ours empty", [] { return empty.Command({}); }, kOurTitle)},
        kRounds);
}

void BM_Open100(benchmark::State& state)
{
    // SciTE keeps at most 100 buffers (its shipped "buffers=100"): both get
    // the first 100 files.
    static OurFolders folders(In().folder.File("ours-100"));
    const std::string home = In().folder.File("scite-home");
    fs::create_directories(home);
    bench::InterleavedBenchmark(
        state, "100 files on the command line",
        {bench::GuiUntilIdle("ours 100", [] { return folders.Command(In().First(100)); }, kOurTitle),
         bench::GuiUntilIdle("scite 100", [home] {
             std::vector<std::string> argv = {"scite"};
             for (const std::string& file : In().First(100))
                 argv.push_back(file);
             return bench::PeerCommand(argv).Env("HOME=" + home);
         }, "SciTE")},
        kRounds);
}

/// Our folders after a start with `files` that was closed through its window.
OurFolders& ClosedAfter(const std::string& name, const std::vector<std::string>& files, bool expectSession)
{
    static std::map<std::string, std::unique_ptr<OurFolders>> prepared;
    auto& slot = prepared[name];
    if (!slot) {
        slot = std::make_unique<OurFolders>(In().folder.File(name));
        if (!StartAndClose(slot->Command(files), kOurTitle))
            std::fprintf(stderr, "%s: the program did not end after its window was closed\n", name.c_str());
        // SQL query windows are not part of the reopen list.
        const bool hasSession = FileHolds(slot->root + "/settings/AppSettings.xml", "<File_0");
        if (hasSession != expectSession)
            std::fprintf(stderr, "%s: the settings %s a session's files\n", name.c_str(),
                         hasSession ? "hold" : "do not hold");
        slot->Snapshot();
    }
    return *slot;
}

/// geany's folder after a start with `files` closed through its window.
std::string GeanyClosedAfter(const std::string& name, const std::vector<std::string>& files)
{
    const std::string config = In().folder.File(name);
    if (!fs::exists(config + ".kept")) {
        const std::string home = In().folder.File("geany-home");
        fs::create_directories(home);
        std::vector<std::string> argv = {"geany", "-c", config, "-i", "-p", "-t"};
        argv.insert(argv.end(), files.begin(), files.end());
        if (!StartAndClose(bench::PeerCommand(argv).Env("HOME=" + home), "Geany"))
            std::fprintf(stderr, "%s: geany did not end after its window was closed\n", name.c_str());
        CopyFolder(config, config + ".kept");
    }
    return config;
}

void BM_RestoreSession50(benchmark::State& state)
{
    OurFolders& empty = ClosedAfter("ours-closed-empty", {}, false);
    OurFolders& session = ClosedAfter("ours-closed-50", In().First(kSessionFiles), true);
    const std::string geanyEmpty = GeanyClosedAfter("geany-closed-empty", {});
    const std::string geanySession = GeanyClosedAfter("geany-closed-50", In().First(kSessionFiles));
    const bench::Comparison c = bench::RunInterleaved(
        "a session of 50 files reopened, against an empty start after a close (goal: ours <= 1 s more)",
        {bench::GuiUntilIdle("ours restore 50", [&session] {
             session.Restore();
             return session.Command({});
         }, kOurTitle),
         Geany("geany restore 50", geanySession, {}, [geanySession] { CopyFolder(geanySession + ".kept", geanySession); }),
         bench::GuiUntilIdle("ours empty", [&empty] {
             empty.Restore();
             return empty.Command({});
         }, kOurTitle),
         Geany("geany empty", geanyEmpty, {}, [geanyEmpty] { CopyFolder(geanyEmpty + ".kept", geanyEmpty); })},
        kRounds);
    for (auto _ : state) {
        if (!c.Ok()) {
            state.SkipWithError(c.failure.c_str());
            break;
        }
        state.SetIterationTime(c.sides[0].Median());
        bench::PrintComparison(c);
        std::printf("  a session's cost over an empty start (medians): ours +%.3f s, geany +%.3f s\n",
                    c.sides[0].Median() - c.sides[2].Median(), c.sides[1].Median() - c.sides[3].Median());
    }
}

}  // namespace

BENCHMARK(BM_Open150)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();
BENCHMARK(BM_Open100)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();
BENCHMARK(BM_RestoreSession50)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (!bench::HaveDisplay()) {
        std::fprintf(stderr, "many_files_bench needs an X display: run it under xvfb-run -a\n");
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
