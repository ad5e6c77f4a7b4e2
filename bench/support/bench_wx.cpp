/// @file The wx session of the GUI benchmarks.
#include "bench_wx.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/init.h>

namespace bench {

// Brings wx up and down around a benchmark run and turns its event loop by hand. Start has to
// succeed before a control is created; the flag it sets makes the destructor clean up only after a
// successful start. PumpPending works on whichever loop was made active, so its caller sets one
// first.
bool WxSession::Start(char* argv0, bool callOnInit)
{
    wxApp::SetInstance(new wxApp);
    int wxArgc = 1;
    char* wxArgv[] = {argv0, nullptr};
    if (!wxEntryStart(wxArgc, wxArgv)) {
        const char* slash = std::strrchr(argv0, '/');
        std::fprintf(stderr, "%s: cannot initialise wx (run it under xvfb-run -a)\n", slash ? slash + 1 : argv0);
        return false;
    }
    m_started = true;
    if (callOnInit)
        wxTheApp->CallOnInit();
    return true;
}

WxSession::~WxSession()
{
    if (m_started)
        wxEntryCleanup();
}

void PumpPending()
{
    wxEventLoopBase* loop = wxEventLoopBase::GetActive();
    while (loop && loop->Pending())
        loop->Dispatch();
    if (wxTheApp)
        wxTheApp->ProcessPendingEvents();
}

int RunWxBenchmarks(int argc, char** argv)
{
    WxSession wx;
    if (!wx.Start(argv[0]))
        return 1;
    // Declared after the session, so it is destroyed first, while wx is still up; it is
    // deactivated before the return so that no active pointer outlives it.
    wxEventLoop loop;
    wxEventLoopBase::SetActive(&loop);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    wxEventLoopBase::SetActive(nullptr);
    return 0;
}

}  // namespace bench
