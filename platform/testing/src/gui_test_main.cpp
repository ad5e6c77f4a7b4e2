/// @file Test main for GUI tests: private folders, wx brought up, then GoogleTest.
///
/// A test binary that needs its own application class defines
/// PlumoraCreateTestApp(); otherwise a plain wxApp is used. Xvfb has no
/// window manager, so tests assert what a frame requested (maximised, shown)
/// rather than what a manager would do with it.
#include "platform/testing/test_env.h"

#include <chrono>
#include <gmock/gmock.h>
#include <thread>
#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/init.h>

extern "C++" wxApp* PlumoraCreateTestApp() __attribute__((weak));

namespace platform::testing {

void PumpEvents(int ms)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    do {
        wxEventLoopBase* loop = wxEventLoopBase::GetActive();
        if (loop) {
            while (loop->Pending())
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

}  // namespace platform::testing

namespace {
// Tests run inside an active event loop so that CallAfter, idle events and
// modal-free dialogs behave as in the program.
class TestLoop : public wxEventLoop {
};
}  // namespace

int main(int argc, char** argv)
{
    platform::testing::TestRootFolder();
    ::testing::InitGoogleMock(&argc, argv);
    wxApp::SetInstance(PlumoraCreateTestApp ? PlumoraCreateTestApp() : new wxApp);
    int wxArgc = 1;
    char* wxArgv[] = {argv[0], nullptr};
    if (!wxEntryStart(wxArgc, wxArgv)) {
        std::fprintf(stderr, "cannot initialise wx (is DISPLAY set? run under xvfb-run)\n");
        return 1;
    }
    int rc = 1;
    {
        TestLoop loop;
        wxEventLoopBase::SetActive(&loop);
        rc = RUN_ALL_TESTS();
        platform::testing::PumpEvents(20);
        wxEventLoopBase::SetActive(nullptr);
    }
    wxEntryCleanup();
    return rc;
}
