/// @file CWispenApp: the hex, compare and preview templates, the compare commands, and documents following moved files.
#include "app/application/wispen_app.h"

#include "app/frame/command_ids.h"
#include "app/frame/main_frame.h"
#include "editor/dialog_placement.h"
#include "editor/hosts/compare_dialog.h"
#include "editor/hosts/compare_document.h"
#include "editor/hosts/hex_document.h"
#include "editor/hosts/hex_edit_view.h"
#include "editor/hosts/html_preview.h"
#include "editor/wispen_doc.h"
#include "platform/native_path.h"

#include <sys/stat.h>
#include <wx/docview.h>
#include <wx/filehistory.h>

// Constructing a wxDocTemplate registers it with the document manager, so `beforeText` sets where
// these land in its template list: compare and hex in one call, preview in the other. Until the
// matching call has run, a member holds no template from here, which is why OpenCompare tests its
// own.
void CWispenApp::CreateHostTemplates(bool beforeText)
{
    // Hidden from the document manager's type choice: these documents open
    // only through their own commands.
    if (beforeText) {
        m_compareTemplate = new wxDocTemplate(m_docManager.get(), "Compare", "", "", "", "Compare", "Compare",
                                              wxCLASSINFO(editor::CCompareDocument),
                                              wxCLASSINFO(editor::CCompareView), wxTEMPLATE_INVISIBLE);
        m_hexTemplate = new wxDocTemplate(m_docManager.get(), "Hex", "*", "", "", "Hex", "Hex",
                                          wxCLASSINFO(editor::CHexDocument), wxCLASSINFO(editor::CHexEditView),
                                          wxTEMPLATE_INVISIBLE);
    } else {
        m_previewTemplate = new wxDocTemplate(m_docManager.get(), "Web Preview", "", "", "", "Web Preview",
                                              "Web Preview", wxCLASSINFO(editor::CHTMLPreviewDoc),
                                              wxCLASSINFO(editor::CHTMLPreviewView), wxTEMPLATE_INVISIBLE);
    }
}

int CWispenApp::GetTemplateMenuId(const wxDocTemplate* docTemplate) const
{
    // Needed before the table: a template member that is still null would equal a null argument
    // and return that row's id.
    if (!docTemplate)
        return IDR_MAINFRAME;
    const std::pair<const wxDocTemplate*, int> menus[] = {
        {m_textTemplate, 129}, {m_hexTemplate, 500}, {m_compareTemplate, 501},
        {m_sqlTemplate, 510},  {m_previewTemplate, 520},
    };
    for (const auto& [known, menuId] : menus)
        if (known == docTemplate)
            return menuId;
    return IDR_MAINFRAME;
}

// Returns null when either path is empty or missing, or when no document could be made.
// CompareFiles reports nothing back here, so a non-null result only means that the document
// opened.
wxDocument* CWispenApp::OpenCompare(const std::string& first, const std::string& second)
{
    auto exists = [](const std::string& path) {
        // stat follows symbolic links, so a link whose target is gone counts as missing.
        struct stat st{};
        return !path.empty() && ::stat(path.c_str(), &st) == 0;
    };
    if (!exists(first) || !exists(second) || !m_compareTemplate)
        return nullptr;
    wxDocument* doc = m_compareTemplate->CreateDocument(wxString(), wxDOC_NEW);
    if (!doc)
        return nullptr;
    // The template's CreateDocument does not make this call. It comes before CompareFiles because
    // it puts the document in its new, blank state.
    doc->OnNewDocument();
    if (auto* compare = dynamic_cast<editor::CCompareDocument*>(doc))
        compare->CompareFiles(first, second);
    return doc;
}

wxDocument* CWispenApp::OnFileCompare()
{
    editor::CBRCompareDlg dialog(m_mainFrame);
    if (editor::ShowPlacedModal(dialog) != wxID_OK)
        return nullptr;
    return OpenCompare(dialog.GetFirstFile(), dialog.GetSecondFile());
}

// The pane is refreshed even when the dialog was cancelled.
void CWispenApp::OnCompareFiles(wxCommandEvent&)
{
    OnFileCompare();
    RefreshOpenFilesPane(nullptr);
}

namespace {

/// True for `path` itself and for anything below the folder `path` (paths
/// compare exactly).
bool IsAtOrUnder(const std::string& path, const std::string& file)
{
    // With `path` "/a/b", "/a/b/c" matches but "/a/bc" does not, since its character at index 4 is
    // not a slash. `path` must come without a trailing slash, and the size test keeps that index
    // in range.
    return file == path ||
           (file.size() > path.size() && file.compare(0, path.size(), path) == 0 && file[path.size()] == '/');
}

/// The recent-files list with every entry at or under `oldPath` moved to
/// `newPath`, in its order.
void FollowMovedRecentFiles(wxFileHistory& history, const std::string& oldPath, const std::string& newPath)
{
    // The history can only add at the top, not edit in place, so the whole list is copied first
    // and then rebuilt.
    std::vector<wxString> entries;
    bool changed = false;
    for (std::size_t i = 0; i < history.GetCount(); ++i) {
        const std::string file = platform::PathFromWx(history.GetHistoryFile(i));
        if (IsAtOrUnder(oldPath, file)) {
            // Moving "/a/b" to "/x" turns "/a/b/c.txt" into "/x" plus "/c.txt". For the moved path
            // itself the rest is empty, leaving just `newPath`.
            entries.push_back(platform::PathToWx(newPath + file.substr(oldPath.size())));
            changed = true;
        } else {
            entries.push_back(history.GetHistoryFile(i));
        }
    }
    if (!changed)
        return;
    while (history.GetCount() > 0)
        history.RemoveFileFromHistory(history.GetCount() - 1);
    // Each addition goes to the top: the oldest first.
    for (auto it = entries.rbegin(); it != entries.rend(); ++it)
        history.AddFileToHistory(*it);
}

}  // namespace

// Updates names only; nothing is moved on disk here. Returns how many open documents followed, not
// counting recent-files entries.
int CWispenApp::FollowMovedPath(const std::string& oldPath, const std::string& newPath)
{
    if (oldPath.empty() || newPath.empty() || oldPath == newPath)
        return 0;
    if (wxFileHistory* history = m_docManager->GetFileHistory())
        FollowMovedRecentFiles(*history, oldPath, newPath);
    // The moved file itself, or a file anywhere below the moved folder.
    auto movedTo = [&](const std::string& path) -> std::string {
        // An empty result means "not affected". A match can't yield one, because an empty
        // `newPath` was turned away above.
        return IsAtOrUnder(oldPath, path) ? newPath + path.substr(oldPath.size()) : std::string();
    };
    int moved = 0;
    for (wxDocument* doc : m_docManager->GetDocumentsVector()) {
        const std::string target = movedTo(platform::PathFromWx(doc->GetFilename()));
        if (target.empty())
            continue;
        if (auto* text = dynamic_cast<editor::CWispenDoc*>(doc)) {
            text->FollowMovedFile(target);
        } else if (dynamic_cast<editor::CHexDocument*>(doc)) {
            // The hex control holds the bytes; only the name it saves to moves.
            doc->SetFilename(platform::PathToWx(target), true);
            // With the title cleared, GetUserReadableName falls back to the new file name, so this
            // must precede the relabelling.
            doc->SetTitle(wxString());
            for (wxView* view : doc->GetViewsVector())
                if (wxWindow* frame = view->GetFrame())
                    frame->SetLabel(doc->GetUserReadableName() + (doc->IsModified() ? "*" : ""));
        } else {
            // Other document types keep their file name and stay out of the count.
            continue;
        }
        ++moved;
    }
    if (moved > 0) {
        RefreshOpenFilesPane(nullptr);
        if (m_mainFrame)
            m_mainFrame->FollowActiveDocument();
    }
    return moved;
}

// Runs `remove` exactly once and returns its result, which does not decide what closes: that
// depends on what is left on disk.
bool CWispenApp::RemoveFileOfDocuments(const std::string& path, const std::function<bool()>& remove)
{
    std::vector<wxDocument*> affected;
    // Without the empty check, an empty `path` would match untitled documents, whose file name is
    // empty too, and every absolute path.
    for (wxDocument* doc : m_docManager->GetDocumentsVector())
        if (!path.empty() && IsAtOrUnder(path, platform::PathFromWx(doc->GetFilename())))
            affected.push_back(doc);
    // Watches stop before the removal so that they are not running while their files disappear.
    for (wxDocument* doc : affected)
        if (auto* text = dynamic_cast<editor::CWispenDoc*>(doc))
            text->GetFileHooks().WatchStop();
    const bool removed = remove();
    // A folder may be gone in part: each document goes by its own file.
    for (wxDocument* doc : affected) {
        const std::string file = platform::PathFromWx(doc->GetFilename());
        struct stat st {};
        // lstat looks at the link itself, so a document opened through a surviving link stays open
        // even if the target went.
        if (::lstat(file.c_str(), &st) == 0) {
            if (auto* text = dynamic_cast<editor::CWispenDoc*>(doc))
                text->GetFileHooks().WatchStart(file);
        } else if (!doc->IsModified()) {
            // Deleting the last view also deletes the document, so `doc` must not be used after
            // this. Modified documents are left open to keep their unsaved changes.
            doc->DeleteAllViews();
        }
    }
    RefreshOpenFilesPane(nullptr);
    return removed;
}
