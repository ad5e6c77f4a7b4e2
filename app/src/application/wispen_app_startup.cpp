/// @file Start-up helpers of the application object: the command line's files, new files named there, the registry store's messages and the toolkit's assertions.
#include "app/application/wispen_app.h"

#include "app/frame/command_ids.h"
#include "app/frame/main_frame.h"
#include "platform/resources.h"
#include "editor/wispen_doc.h"
#include "platform/instance_checker.h"
#include "platform/main_thread.h"
#include "platform/message_box.h"
#include "platform/native_path.h"
#include "platform/registry_store.h"
#include "platform/text.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <map>
#include <mutex>
#include <sys/stat.h>
#include <wx/debug.h>
#include <wx/docview.h>
#include <wx/filehistory.h>
#include <wx/filename.h>
#include <wx/thread.h>

namespace {
/// The arguments as the program was given them.
std::vector<std::string>& RawArguments()
{
    static std::vector<std::string> arguments;
    return arguments;
}
}  // namespace

void LogToolkitAssertions()
{
    // wx's own handler shows a dialog that offers to stop the program: a
    // library's fault (a control drawing past its pixel range, say) would
    // put the user's unsaved work one click away from loss, and comes back
    // at every repaint. The program goes on instead. Assertions may fire on
    // any thread; a fault that repeats is told a few times, not at every
    // repaint for the rest of the session.
    wxSetAssertHandler([](const wxString& file, int line, const wxString& func, const wxString& cond,
                          const wxString& msg) {
        constexpr int kReportsPerPlace = 10;
        static std::mutex lock;
        static std::map<std::pair<std::string, int>, int> reports;  // guarded by lock
        const std::string where = file.utf8_string();
        int count = 0;
        {
            const std::lock_guard<std::mutex> guard(lock);
            count = ++reports[{where, line}];
        }
        if (count > kReportsPerPlace + 1)
            return;
        if (count > kReportsPerPlace) {
            std::fprintf(stderr, "Toolkit assertion at %s(%d): further reports of it are left out.\n", where.c_str(),
                         line);
            return;
        }
        std::fprintf(stderr, "Toolkit assertion failed at %s(%d) in %s(): \"%s\"%s%s\n", where.c_str(), line,
                     func.utf8_string().c_str(), cond.utf8_string().c_str(), msg.empty() ? "" : ": ",
                     msg.utf8_string().c_str());
    });
}

void SetRawCommandLine(int argc, char** argv)
{
    RawArguments().assign(argv, argv + argc);
}

std::vector<std::string> CommandLineFiles(int argc, const wxCmdLineArgsArray& argv)
{
    // wx saw the arguments that are UTF-8, less those GTK took as its own;
    // one that is not UTF-8 can only be a file name and wx never saw it. The
    // names are then picked from the bytes main kept, as a hand-over picks
    // them, so that both roads open the same files.
    const std::vector<std::string>& raw = RawArguments();
    std::vector<std::string> args;
    if (raw.empty()) {
        for (int i = 0; i < argc; ++i)
            args.push_back(argv[i].utf8_string());
    } else {
        int seen = 1;
        args.push_back(raw.front());
        for (std::size_t i = 1; i < raw.size(); ++i) {
            if (!platform::IsValidUtf8(raw[i])) {
                args.push_back(raw[i]);
                // Where wx did get it, it made an empty string of it.
                if (seen < argc && argv[seen].empty())
                    ++seen;
            } else if (seen < argc && argv[seen].utf8_string() == raw[i]) {
                args.push_back(raw[i]);
                ++seen;
            }
        }
    }
    std::vector<const char*> pointers;
    for (const std::string& arg : args)
        pointers.push_back(arg.c_str());
    return platform::CommandLineFileNames(int(pointers.size()), pointers.data());
}

bool IsNewFileName(const std::string& path)
{
    struct stat st {};
    if (path.empty() || ::lstat(path.c_str(), &st) == 0 || errno != ENOENT)
        return false;
    const std::size_t slash = path.find_last_of('/');
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    return ::stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

wxString CDocManager::MakeNewDocumentName()
{
    // The text template's new-file name ("Untitled") with a running number,
    // as the class library numbers untitled documents.
    std::string name = "Untitled";
    const std::string templateString = platform::LoadStringById(IDR_TEXT_TEMPLATE);
    const std::size_t first = templateString.find('\n');
    if (first != std::string::npos) {
        const std::size_t second = templateString.find('\n', first + 1);
        const std::string field = templateString.substr(first + 1, second == std::string::npos ? std::string::npos
                                                                                              : second - first - 1);
        if (!field.empty())
            name = field;
    }
    return wxString::FromUTF8(name) + wxString::Format("%d", ++m_untitledCount);
}

wxFileHistory* CDocManager::OnCreateFileHistory()
{
    return new wxFileHistory(4);
}

wxDocument* CWispenApp::CreateDocumentAt(const std::string& path)
{
    if (!m_textTemplate)
        return nullptr;
    wxDocument* doc = m_textTemplate->CreateDocument(wxString(), wxDOC_NEW);
    if (!doc)
        return nullptr;
    if (!doc->OnNewDocument()) {
        doc->DeleteAllViews();
        return nullptr;
    }
    std::error_code ec;
    const std::filesystem::path absolute = std::filesystem::absolute(path, ec);
    const wxString name = platform::PathToWx(ec ? path : absolute.lexically_normal().string());
    doc->SetTitle(wxFileName(name).GetFullName());
    doc->SetFilename(name, true);
    // The file does not exist yet: the first save writes it there, without
    // asking for a name.
    doc->SetDocumentSaved(true);
    if (auto* text = dynamic_cast<editor::CWispenDoc*>(doc))
        text->SetLanguageForPath(path);
    m_lastFolder = platform::PathFromWx(wxFileName(name).GetPath(wxPATH_GET_VOLUME | wxPATH_GET_SEPARATOR));
    return doc;
}

wxDocument* CWispenApp::OpenOrCreateFile(const std::string& path)
{
    // A name that does not exist yet, in a folder that does, is how a new
    // file is made on Linux: an empty document saved there on its first save.
    wxDocument* existing = nullptr;
    if (IsNewFileName(path)) {
        if (m_mainFrame && m_mainFrame->ActivateDocument(path, &existing))
            return existing;
        return CreateDocumentAt(path);
    }
    return OpenDocumentFile(path);
}

void CWispenApp::ReportRegistryProblems()
{
    constexpr int kMsgBadLines = 6996;
    constexpr int kMsgUnreadable = 6997;
    platform::RegistryStore::Instance().SetProblemHandler([](const platform::RegistryStore::Problem& problem) {
        auto show = [problem] {
            if (problem.kind == platform::RegistryStore::Problem::Kind::BadLines)
                platform::ShowMessageBox(kMsgBadLines, wxOK | wxICON_EXCLAMATION, {problem.file, problem.keptAs});
            else
                platform::ShowMessageBox(kMsgUnreadable, wxOK | wxICON_EXCLAMATION, {problem.file, problem.detail});
        };
        // The store is used from workers too; message boxes belong to the main thread.
        if (wxIsMainThread())
            show();
        else
            platform::PostToMainThread(show);
    });
}
