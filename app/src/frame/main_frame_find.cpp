/// @file The main frame's find services: find next, mark all, replace and the find dialogs.
#include "app/frame/find_service.h"

#include "editor/dialog_placement.h"
#include "editor/find_dialog.h"
#include "editor/find_in_files_dlg.h"
#include "editor/mfc_scintilla.h"
#include "editor/toolbar_find_combo.h"
#include "platform/message_box.h"

namespace app {

namespace {
// Runs finds, marks and replacements on whatever view the target source returns at that moment,
// and keeps track of the find dialogs. A text request sets the editor's search flags, searches,
// and reports a fault that stopped the search in place of the plain "not found". The Find and
// Replace dialogs exclude each other, and each opens only if KeepOrCloseFindInFilesDialog allows
// it. A dialog's pointer is cleared before its window is destroyed, so a late call from a closing
// dialog matches nothing here.
constexpr int kMsgNotFound = 10501;
constexpr int kMsgNoViewForHex = 6336;
constexpr int kMsgNoMatch = 6337;  // nothing replaced, nothing found in a hex view
constexpr int kMsgReplacedCount = 6338;
constexpr int kMsgNoSelection = 6344;

/// Shows why the editor's last search stopped without an answer, when it
/// did: an expression too complex for a line, or one that is not valid.
bool ReportSearchFault(const editor::CMFCScintilla& editor)
{
    const editor::SearchFault& fault = editor.GetSearchFault();
    switch (fault.kind) {
    case editor::SearchFault::TooComplex:
        platform::ShowMessageBox(editor::kMsgSearchTooComplex, wxOK | wxICON_EXCLAMATION, {long(fault.line)});
        return true;
    case editor::SearchFault::Invalid:
        platform::ShowMessageBox(editor::kMsgSearchInvalid, wxOK | wxICON_EXCLAMATION, {fault.reason});
        return true;
    case editor::SearchFault::None:
        break;
    }
    // False means the search was not cut short, so the caller's own message, such as "not found",
    // is the right one.
    return false;
}

/// Search flags and "^n" expanded: the text as the editor searches it.
std::string Prepare(editor::CMFCScintilla& editor, const std::string& text, bool matchCase, bool wholeWord,
                    bool regExp)
{
    // The flags stay set in the editor and steer the search that follows, so this has to run
    // before FindNext or BookmarkAllMatches.
    editor.SetSearchFlags(editor::CMFCScintilla::SearchFlagsFor(matchCase, wholeWord, regExp));
    return editor::CMFCScintilla::ExpandLineEndMarker(text, editor.GetEOLMode());
}
}  // namespace

// Only the two sources are stored; m_target is called again for each request, so no view is
// remembered from construction.
CFindService::CFindService(StoreSource store, TargetSource target)
    : m_store(std::move(store)), m_target(std::move(target))
{
}

// The global registration is withdrawn only while it still names this service: one installed later
// by another owner stays.
CFindService::~CFindService()
{
    DestroyDialogs();
    // The dialogs go at the next idle time: they must not call back into a
    // service that is gone.
    if (editor::GetFindServices() == this)
        editor::SetFindServices(nullptr);
}

void CFindService::FindNext(const std::string& text, bool matchCase, bool wholeWord, bool regExp, bool backward,
                            bool wrap)
{
    // Kept as typed, before "^n" is expanded for one document's line ends.
    m_lastFindText = text;
    if (editor::CMFCScintilla* editor = m_target().editor) {
        const std::string find = Prepare(*editor, text, matchCase, wholeWord, regExp);
        // A negative result means no match or a stopped search. The fault is looked at only then,
        // and it replaces the "not found" message rather than adding a second one.
        if (editor->FindNext(find, backward, wrap) < 0 && !ReportSearchFault(*editor))
            platform::ShowMessageBox(kMsgNotFound, wxOK | wxICON_INFORMATION);
    }
    ReloadFindBoxHistory();
}

void CFindService::MarkAll(const std::string& text, bool matchCase, bool wholeWord, bool regExp)
{
    m_lastFindText = text;
    if (editor::CMFCScintilla* editor = m_target().editor) {
        const std::string find = Prepare(*editor, text, matchCase, wholeWord, regExp);
        if (!editor->BookmarkAllMatches(find) && !ReportSearchFault(*editor))
            platform::ShowMessageBox(kMsgNotFound, wxOK | wxICON_INFORMATION);
    }
    ReloadFindBoxHistory();
}

// Returns what ReplaceNext gives for a single replacement, negative when nothing was found. The
// result stays -1 without an editor, for a read-only text and after replacing all, whose count
// goes to the message instead.
int CFindService::Replace(const std::string& find, const std::string& replace, bool matchCase, bool wholeWord,
                          bool regExp, bool inSelection, bool all, int startPos)
{
    m_lastFindText = find;
    const FindTarget target = m_target();
    // A position from another view means nothing here.
    if (target.view != m_replaceView)
        startPos = -1;
    // Remembered for the next call: if that one comes with startPos 120 but another view is the
    // target by then, 120 is dropped for -1.
    m_replaceView = target.view;
    int result = -1;
    // A read-only text is left alone: nothing replaced, nothing reported.
    if (editor::CMFCScintilla* editor = target.editor; editor && !editor->GetReadOnly()) {
        editor->SetSearchFlags(editor::CMFCScintilla::SearchFlagsFor(matchCase, wholeWord, regExp));
        if (!all) {
            result = int(editor->ReplaceNext(find, replace, regExp, startPos));
            if (result < 0 && !ReportSearchFault(*editor))
                platform::ShowMessageBox(kMsgNotFound, wxOK | wxICON_INFORMATION);
        } else {
            const int eol = editor->GetEOLMode();
            // Above 0 is the number of replacements, so 3 is reported as 3; -2 means a replacement
            // in the selection had no selection; any other value is reported as no match.
            const intptr_t count =
                editor->ReplaceAll(editor::CMFCScintilla::ExpandLineEndMarker(find, eol),
                                   editor::CMFCScintilla::ExpandLineEndMarker(replace, eol), inSelection, regExp);
            if (ReportSearchFault(*editor)) {
                // Stopped before any change: the fault is the report.
            } else if (count > 0)
                platform::ShowMessageBox(kMsgReplacedCount, wxOK | wxICON_INFORMATION, {int(count)});
            else if (count == -2)
                platform::ShowMessageBox(kMsgNoSelection, wxOK | wxICON_INFORMATION);
            else
                platform::ShowMessageBox(kMsgNoMatch, wxOK | wxICON_INFORMATION);
        }
    }
    ReloadFindBoxHistory();
    return result;
}

// Without a text editor the answer is true: only a read-only text rules replacing out.
bool CFindService::CanReplace() const
{
    const editor::CMFCScintilla* editor = m_target().editor;
    return !editor || !editor->GetReadOnly();
}

void CFindService::FindInHexView(const std::string& text, bool backward, bool wrap, bool textIsAscii)
{
    m_lastFindText = text;
    const FindTarget target = m_target();
    if (target.kind != editor::ActiveViewKind::Hex) {
        platform::ShowMessageBox(kMsgNoViewForHex, wxOK | wxICON_INFORMATION);
        return;
    }
    // With no hex search installed the answer is the same as for a search that finds nothing.
    if (!m_hexSearch || !m_hexSearch(target.view, text, backward, wrap, textIsAscii))
        platform::ShowMessageBox(kMsgNoMatch, wxOK | wxICON_INFORMATION);
}

void CFindService::ShowFindDialog(wxWindow* parent, const std::string& text)
{
    if (!KeepOrCloseFindInFilesDialog())
        return;
    if (m_replaceDialog) {
        editor::CReplaceDialog* replace = m_replaceDialog;
        // Cleared before Destroy, so that ClearReplaceDialog, if the closing dialog calls it,
        // finds no match and nothing here reaches a dialog on its way out.
        m_replaceDialog = nullptr;
        replace->Destroy();
    }
    // A Find dialog already open is only brought forward; the text passed in does not reach it.
    if (m_findDialog) {
        m_findDialog->Raise();
        m_findDialog->SetFocus();
        return;
    }
    auto* dialog = new editor::CFindDialog(parent, text);
    if (!dialog->Create()) {
        // A dialog whose Create failed is deleted directly, and m_findDialog is set only after
        // success, so it never points to a half-made window.
        delete dialog;
        return;
    }
    m_findDialog = dialog;
    editor::ShowPlacedDialog(*dialog);
}

void CFindService::ShowReplaceDialog(wxWindow* parent, const std::string& text, bool inSelection)
{
    if (!KeepOrCloseFindInFilesDialog())
        return;
    if (m_findDialog) {
        editor::CFindDialog* find = m_findDialog;
        m_findDialog = nullptr;
        find->Destroy();
    }
    // As in ShowFindDialog, an open dialog keeps its state: the new text and inSelection are not
    // handed on.
    if (m_replaceDialog) {
        m_replaceDialog->Raise();
        m_replaceDialog->SetFocus();
        return;
    }
    auto* dialog = new editor::CReplaceDialog(parent, text, inSelection);
    if (!dialog->Create()) {
        delete dialog;
        return;
    }
    m_replaceDialog = dialog;
    editor::ShowPlacedDialog(*dialog);
}

// Compares first because an old dialog may report its end late: if Find was closed for Replace and
// then opened again, the first dialog's call must not clear the pointer to the second.
void CFindService::ClearFindDialog(wxWindow* dialog)
{
    if (dialog == m_findDialog)
        m_findDialog = nullptr;
}

void CFindService::ClearReplaceDialog(wxWindow* dialog)
{
    if (dialog == m_replaceDialog)
        m_replaceDialog = nullptr;
}

// Calling this again does no harm: each pointer is null after the first pass.
void CFindService::DestroyDialogs()
{
    if (editor::CFindInFilesDlg* findInFiles = m_findInFilesDialog) {
        m_findInFilesDialog = nullptr;
        findInFiles->Destroy();  // stops and waits for its search
    }
    if (editor::CFindDialog* find = m_findDialog) {
        m_findDialog = nullptr;
        find->Destroy();
    }
    if (editor::CReplaceDialog* replace = m_replaceDialog) {
        m_replaceDialog = nullptr;
        replace->Destroy();
    }
    if (wxWindow* hexFind = m_hexFindDialog) {
        m_hexFindDialog = nullptr;
        hexFind->Destroy();
    }
}

void CFindService::AddToFindHistory(const std::string& text)
{
    if (m_findBox && !text.empty())
        m_findBox->AddToHistory(text, editor::CToolbarFindComboBox::kSearchHistory);
}

std::string CFindService::GetFindBoxText() const { return m_findBox ? m_findBox->GetText() : std::string(); }

// Does nothing while no find box is set, so requests work without the toolbar.
void CFindService::ReloadFindBoxHistory()
{
    if (m_findBox)
        m_findBox->LoadSearchHistory();
}

}  // namespace app
