/// @file One editor per user and display: a second start hands its files to the running one.
#include "app/frame/main_frame.h"
#include "app/application/wispen_app.h"
#include "platform/folders.h"
#include "platform/instance_checker.h"
#include "platform/main_thread.h"
#include "platform/message_box.h"

#include <wx/docview.h>

namespace {

constexpr const char* kInstanceName = platform::kPlumoraInstanceName;
constexpr int kMsgNoHandOver = 6998;

}  // namespace

bool HandOverBeforeStart(int argc, char** argv)
{
    // Before the GUI toolkit starts, so that a second start costs little
    // more than a process start. The names are the raw bytes of the arguments.
    return platform::HandOverCommandLine(kInstanceName, argc, argv);
}

bool CWispenApp::HandOverToRunningInstance()
{
    // Tests start the application object again in the same process: the
    // instance already published stays this process's own.
    if (m_instanceChecker)
        return false;
    // The program's first step may have waited for the lock already.
    if (!platform::HasStartupChecker() && platform::HandOverFiles(kInstanceName, m_commandLineFiles)) {
        m_handedOver = true;
        return true;
    }
    m_instanceChecker = platform::TakeStartupChecker();
    return false;
}

void CWispenApp::PublishMainWindow()
{
    if (!m_instanceChecker) {
        // This start runs on its own: the user learns why later starts will
        // open windows of their own (once per run; its files are open).
        static bool told = false;
        const auto [folder, reason] = platform::StartupCheckerProblem();
        if (!folder.empty() && !told) {
            told = true;
            platform::ShowMessageBox(kMsgNoHandOver, wxOK | wxICON_INFORMATION, {folder, reason},
                                     m_mainFrame);
        }
        return;
    }
    if (m_instanceChecker->IsPublished()) {
        m_instanceChecker->UnlockExecute();
        return;
    }
    // The listener thread hands each request over as an owned copy; the
    // application looks up its main window when the request arrives.
    m_instanceChecker->PublishMainWindow([](platform::HandOverRequest request) {
        platform::PostToMainThread([request = std::move(request)] {
            if (wxTheApp)
                wxGetApp().ReceiveHandOver(request);
        });
    });
}

bool CWispenApp::IsPublished() const
{
    return m_instanceChecker && m_instanceChecker->IsPublished();
}

void CWispenApp::UnpublishMainWindow()
{
    m_instanceChecker.reset();
}

void CWispenApp::ReceiveHandOver(const platform::HandOverRequest& request)
{
    if (!m_mainFrame)
        return;
    {
        CMainFrame::DocumentBatch batch(m_mainFrame);
        for (const std::string& path : request.paths)
            m_mainFrame->OpenHandedOverFile(path);
        // Several files: the last one named ends up active, as at a start.
        if (request.paths.size() > 1)
            m_mainFrame->ActivateDocument(request.paths.back());
    }
    m_mainFrame->PresentWindow(request.activationToken);
}
