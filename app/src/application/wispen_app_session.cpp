/// @file CWispenApp: the reopen list, the documents of the last session kept in the settings store.
#include "app/application/wispen_app.h"

#include "app/application/app_helpers.h"
#include "app/frame/main_frame.h"
#include "settings/settings_store.h"
#include "editor/wispen_doc.h"
#include "editor/wispen_view.h"
#include "platform/native_path.h"

#include <sys/stat.h>
#include <wx/docview.h>

namespace {
const char* const kSessionSection = "FilesToOpen";
const char* const kSessionDefaultSection = "FileToOpenDefault";
}  // namespace

// Records the active text document under its own section and each open document under a numbered
// key. Entries already in the store are not cleared here; RestoreSession does that once it has
// used them.
void CWispenApp::SaveSession()
{
    if (!m_mainFrame)
        return;
    app::CSettingsStore& store = m_mainFrame->GetSettingsStore();
    if (m_activeView && m_activeView->GetDocument()) {
        if (auto* doc = dynamic_cast<editor::CWispenDoc*>(m_activeView->GetDocument()); doc && !doc->GetPath().empty())
            store.WriteString(kSessionDefaultSection, "PathName", doc->GetPath());
    }
    // The number advances for every window, before the checks that may skip one, so keys can have
    // gaps: with no document in the second of three windows, the keys are File_0 and File_2.
    int i = 0;
    for (wxWindow* window : m_frames) {
        const int index = i++;
        auto* frame = dynamic_cast<wxDocChildFrameAnyBase*>(window);
        wxDocument* doc = frame ? frame->GetDocument() : nullptr;
        if (!doc)
            continue;
        // A name that is not UTF-8 is kept too: the settings file holds its
        // bytes in a form that reads back exactly.
        const std::string key = "File_" + std::to_string(index);
        // A text document is listed if it has a path, with its caret line as an attribute. Other
        // kinds are listed only once saved, without a line.
        if (auto* text = dynamic_cast<editor::CWispenDoc*>(doc)) {
            if (!text->GetPath().empty())
                store.WriteStringWithAttribute(kSessionSection, key, text->GetPath(), "cursor",
                                               std::to_string(text->GetCaretLine()));
        } else if (doc->GetDocumentSaved()) {
            store.WriteString(kSessionSection, key, platform::PathFromWx(doc->GetFilename()));
        }
    }
}

// Returns true if at least one listed file was opened. A command line file is passed over in the
// list, compared by canonical path so that two spellings match, and is activated at the end in
// place of the stored active document.
bool CWispenApp::RestoreSession(const std::string& commandLineFile)
{
    if (!m_mainFrame)
        return false;
    app::CSettingsStore& store = m_mainFrame->GetSettingsStore();
    std::vector<app::SessionFile> files;
    if (store.ReadSessionFiles(kSessionSection, files) <= 0)
        return false;
    m_restoringSession = true;
    // Read before the loop because ClearSession below empties this section.
    const std::string activate =
        commandLineFile.empty() ? store.GetString(kSessionDefaultSection, "PathName") : commandLineFile;
    const std::string commandLine = commandLineFile.empty() ? std::string() : CanonicalPath(commandLineFile);
    bool opened = false;
    CMainFrame::DocumentBatch batch(m_mainFrame);
    for (const app::SessionFile& file : files) {
        if (file.Path.empty() || (!commandLine.empty() && CanonicalPath(file.Path) == commandLine))
            continue;
        // A FIFO, socket or device put in the list would hang every start.
        if (struct stat st {}; ::stat(file.Path.c_str(), &st) == 0 && !S_ISREG(st.st_mode))
            continue;
        wxDocument* doc = OpenDocumentFile(file.Path);
        if (!doc)
            continue;
        opened = true;
        if (auto* text = dynamic_cast<editor::CWispenDoc*>(doc))
            text->RestoreCursorLine(file.Cursor);
    }
    m_restoringSession = false;
    RefreshOpenFilesPane(nullptr);
    if (!activate.empty())
        m_mainFrame->ActivateDocument(activate);
    // The list is used up even when none of its files could be opened, so the next start does not
    // try them again.
    ClearSession();
    return opened;
}

bool CWispenApp::RestoreSessionIfAny()
{
    // The empty name means no command line file, so the stored active document is brought to the
    // front.
    return HasSessionFiles() && RestoreSession("");
}

bool CWispenApp::HasSessionFiles()
{
    return m_mainFrame && m_mainFrame->GetSettingsStore().EnumKeys(kSessionSection) > 0;
}

// Both sections go together, so that no active document is remembered without its list.
void CWispenApp::ClearSession()
{
    if (!m_mainFrame)
        return;
    m_mainFrame->GetSettingsStore().ClearSection(kSessionSection);
    m_mainFrame->GetSettingsStore().ClearSection(kSessionDefaultSection);
}
