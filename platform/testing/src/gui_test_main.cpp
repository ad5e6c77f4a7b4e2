/// @file Test main for GUI tests: private folders, wx brought up, then GoogleTest.
///
/// A test binary that needs its own application class defines
/// PlumoraCreateTestApp(); otherwise a plain wxApp is used. Xvfb has no
/// window manager, so tests assert what a frame requested (maximised, shown)
/// rather than what a manager would do with it; a binary that defines
/// PlumoraTestWantsWindowManager() gets openbox on its display, one that
/// defines PlumoraTestScreenSize() a screen of that size.
#include "platform/message_box.h"
#include "platform/testing/server_watch.h"
#include "platform/testing/test_env.h"
#include "platform/testing/window_manager.h"

#include <chrono>
#include <cstdio>
#include <csignal>
#include <fcntl.h>
#include <cstdlib>
#include <gmock/gmock.h>
#include <string>
#include <sys/wait.h>
#include <wx/log.h>
#include <thread>
#include <unistd.h>
#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/init.h>
#include <wx/timer.h>

extern "C++" wxApp* PlumoraCreateTestApp() __attribute__((weak));

namespace platform::testing {

void PumpEvents(int ms)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    const auto drainLimit = end + std::chrono::seconds(1);
    do {
        wxEventLoopBase* loop = wxEventLoopBase::GetActive();
        // What is pending is dispatched to the end, past the pump's time,
        // except a stream of work (a tool's output) that keeps the loop busy
        // for ever: the pump returns a second after its time.
        if (loop) {
            while (loop->Pending() && std::chrono::steady_clock::now() < drainLimit)
                loop->Dispatch();
        }
        if (wxTheApp) {
            wxTheApp->ProcessPendingEvents();
            if (loop)
                loop->ProcessIdle();
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    } while (std::chrono::steady_clock::now() < end);
}

bool PumpTimerTicks(int intervalMs, int ticks)
{
    int fired = 0;
    wxTimer timer;
    timer.Bind(wxEVT_TIMER, [&fired](wxTimerEvent&) { ++fired; });
    timer.Start(intervalMs);
    const bool done = PumpUntil([&fired, ticks] { return fired >= ticks; }, 30000);
    timer.Stop();
    return done;
}

}  // namespace platform::testing

namespace {
// Tests run inside an active event loop so that CallAfter, idle events and
// modal-free dialogs behave as in the program.
class TestLoop : public wxEventLoop {
};
}  // namespace

namespace {

// Each GUI test binary gets an X server of its own, so that binaries running
// in parallel never share a clipboard, a focus or a selection owner. Xvfb
// picks a free display itself (-displayfd), which avoids xvfb-run's race
// between parallel starts. Without Xvfb the inherited DISPLAY is used.
class PrivateDisplay {
public:
    PrivateDisplay()
    {
        const char* own = std::getenv("PLUMORA_TEST_OWN_DISPLAY");
        if (own && std::string(own) == "0")
            return;
        int fds[2];
        if (pipe(fds) != 0)
            return;
        m_pid = fork();
        if (m_pid == 0) {
            setpgid(0, 0);  // a group of its own, which the watch ends
            close(fds[0]);
            // Xvfb reports every display it finds taken; keep the test output clean.
            if (int devNull = open("/dev/null", O_WRONLY); devNull >= 0) {
                dup2(devNull, 1);
                dup2(devNull, 2);
            }
            const std::string fd = std::to_string(fds[1]);
            const std::string screen =
                std::string(PlumoraTestScreenSize ? PlumoraTestScreenSize() : "1600x1200") + "x24";
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-nolisten", "tcp",
                   static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        if (m_pid > 0) {
            setpgid(m_pid, m_pid);
            platform::testing::WatchServer(m_pid);
        }
        std::string number;
        char c;
        while (m_pid > 0 && read(fds[0], &c, 1) == 1 && c != '\n')
            number += c;
        close(fds[0]);
        if (!number.empty())
            setenv("DISPLAY", (":" + number).c_str(), 1);
        else
            Stop();  // no Xvfb: keep the inherited display
    }
    ~PrivateDisplay() { Stop(); }
    PrivateDisplay(const PrivateDisplay&) = delete;
    PrivateDisplay& operator=(const PrivateDisplay&) = delete;

private:
    void Stop()
    {
        platform::testing::EndServer(m_pid, SIGTERM);
        m_pid = -1;
    }
    pid_t m_pid = -1;
};

}  // namespace

int main(int argc, char** argv)
{
    platform::testing::TestRootFolder();
    PrivateDisplay display;
    ::testing::InitGoogleMock(&argc, argv);
    if (PlumoraTestWantsWindowManager && PlumoraTestWantsWindowManager() &&
        !platform::testing::StartWindowManager())
        return 1;
    wxApp::SetInstance(PlumoraCreateTestApp ? PlumoraCreateTestApp() : new wxApp);
    int wxArgc = 1;
    char* wxArgv[] = {argv[0], nullptr};
    // A message box nobody scripted must never wait for a click that will not
    // come: it is printed, answered with the safe button, and the run goes on.
    platform::SetMessageBoxHandler([](const platform::MessageBoxRequest& req) {
        std::fprintf(stderr, "unscripted message box %d: %s\n", req.stringId, req.text.c_str());
        if (req.style & wxCANCEL)
            return int(wxCANCEL);
        return int((req.style & wxYES_NO) ? wxNO : wxOK);
    });
    if (!wxEntryStart(wxArgc, wxArgv)) {
        std::fprintf(stderr, "cannot initialise wx (is DISPLAY set? run under xvfb-run)\n");
        return 1;
    }
    // wx's own error log would open a modal dialog at the next idle time and
    // wait: tests print it instead.
    delete wxLog::SetActiveTarget(new wxLogStderr);
    // A failed wx assertion would open a dialog and wait for a click that
    // never comes: it fails the running test instead.
    wxSetAssertHandler([](const wxString& file, int line, const wxString& func, const wxString& cond,
                          const wxString& msg) {
        ADD_FAILURE_AT(file.utf8_string().c_str(), line)
            << "wx assertion \"" << cond.utf8_string() << "\" failed in " << func.utf8_string() << ": "
            << msg.utf8_string();
    });
    int rc = 1;
    {
        TestLoop loop;
        wxEventLoopBase::SetActive(&loop);
        rc = RUN_ALL_TESTS();
        platform::testing::PumpEvents(20);
        wxEventLoopBase::SetActive(nullptr);
    }
    wxEntryCleanup();
    platform::testing::StopWindowManager();
    return rc;
}
