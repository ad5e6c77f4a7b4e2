/// @file One editor per user and display: a second start hands its files to the running one.
#include "app/main_frame.h"
#include "app/wispen_app.h"
#include "platform/folders.h"
#include "platform/instance_checker.h"
#include "platform/main_thread.h"

#include <filesystem>
#include <wx/docview.h>

namespace {

constexpr const char* kInstanceName = "Kettlewick Plumora Pro";
/// How long a second start waits for the running one to take its files.
constexpr int kHandOverTimeoutMs = 30000;

/// A command-line name as the running instance must see it: relative names
/// are taken from this start's working folder.
std::string AbsoluteName(const std::string& path)
{
    if (!path.empty() && path[0] == '/')
        return path;
    std::error_code ec;
    const std::filesystem::path absolute = std::filesystem::absolute(path, ec);
    return ec ? path : absolute.lexically_normal().string();
}

/// A checker that holds the start-up lock, made before wx started (see
/// HandOverBeforeStart); the application object takes it over.
std::unique_ptr<platform::CInstanceChecker>& PendingChecker()
{
    static std::unique_ptr<platform::CInstanceChecker> checker;
    return checker;
}

/// Waits for the start-up lock; when an instance runs, hands it the files
/// and answers true. Otherwise the locked checker is kept in `kept` (null
/// when the runtime folder cannot be used).
bool LockOrHandOver(const std::vector<std::string>& files, std::unique_ptr<platform::CInstanceChecker>& kept)
{
    auto checker = std::make_unique<platform::CInstanceChecker>(kInstanceName);
    // Without a safe runtime folder this start runs on its own.
    if (!checker->LockExecute())
        return false;
    if (!checker->IsOtherInstanceRunning()) {
        // The lock is held until the main window is published.
        kept = std::move(checker);
        return false;
    }
    platform::HandOverRequest request;
    for (const std::string& file : files)
        request.paths.push_back(AbsoluteName(file));
    request.activationToken = platform::GetEnv("XDG_ACTIVATION_TOKEN");
    if (request.activationToken.empty())
        request.activationToken = platform::GetEnv("DESKTOP_STARTUP_ID");
    // A running instance that does not answer in time: this start ends all
    // the same, without a message.
    (void)checker->ActivateRunningInstance(request, kHandOverTimeoutMs);
    return true;
}

}  // namespace

bool HandOverBeforeStart(int argc, char** argv)
{
    // Before the GUI toolkit starts, so that a second start costs little
    // more than a process start. The names are the raw bytes of the arguments.
    std::vector<std::string> files;
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i] ? argv[i] : "";
        if (arg.empty())
            continue;
        if (!optionsEnded && arg == "--") {
            optionsEnded = true;
            continue;
        }
        if (!optionsEnded && arg[0] == '-')
            continue;
        files.push_back(arg);
    }
    return LockOrHandOver(files, PendingChecker());
}

bool CWispenApp::HandOverToRunningInstance()
{
    // Tests start the application object again in the same process: the
    // instance already published stays this process's own.
    if (m_instanceChecker)
        return false;
    // The program's main already waited for the lock.
    if (PendingChecker()) {
        m_instanceChecker = std::move(PendingChecker());
        return false;
    }
    if (LockOrHandOver(m_commandLineFiles, m_instanceChecker)) {
        m_handedOver = true;
        return true;
    }
    return false;
}

void CWispenApp::PublishMainWindow()
{
    if (!m_instanceChecker || m_instanceChecker->IsPublished()) {
        if (m_instanceChecker)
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
    for (const std::string& path : request.paths)
        m_mainFrame->OpenHandedOverFile(path);
    // Several files: the last one named ends up active, as at a start.
    if (request.paths.size() > 1)
        m_mainFrame->ActivateDocument(request.paths.back());
    m_mainFrame->PresentWindow(request.activationToken);
}
