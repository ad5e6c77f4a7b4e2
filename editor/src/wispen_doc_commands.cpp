/// @file CWispenDoc's commands and state: title marks, encodings, line endings, compare, reload, outside changes.
#include "editor/function_list.h"
#include "editor/mfc_scintilla.h"
#include "editor/scintilla_messages.h"
#include "editor/wispen_doc.h"
#include "editor/wispen_view.h"
#include "editor/wispen_view_notify.h"
#include "platform/id_table.h"
#include "platform/message_box.h"
#include "platform/native_path.h"
#include "platform/private_temp.h"
#include "platform/text.h"

#include <algorithm>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>
#include <wx/filename.h>

namespace editor {

namespace {

// Carries out the document's menu commands and keeps its title in step with its state. The event
// table maps each command id to a handler that acts and, for most of them, to a second one that
// ticks or greys the menu item from the current state. Encoding and line-ending choices change the
// editor's text at most; the file itself is untouched, and the modified flag is set so that the
// next save applies them. Comparing and mailing share one helper that writes the text to a private
// copy, while the reload command and the answer to an outside change share ReloadFile and then
// rearm the file watcher.
constexpr int kIdAnsi = 6211, kIdUtf8 = 6212, kIdUtf16Le = 6213, kIdUtf16Be = 6214;
constexpr int kIdWriteBom = 6266;
// The order matters: the id minus kIdCrLf is cast to LineEnding and then given to Scintilla as its
// end-of-line mode, so 6245 gives 0 (CR LF), 6246 gives 1 (CR) and 6247 gives 2 (LF).
constexpr int kIdCrLf = 6245, kIdCr = 6246, kIdLf = 6247;
constexpr int kIdCompareTextWithFile = 6239, kIdCompareFileWithFile = 6241, kIdCompareWithDisk = 6249;
constexpr int kIdReload = 6240;
constexpr int kIdRefreshFunctionList = 6252;
constexpr int kIdSendMail = 57612;

constexpr int kCopyFailedMessageId = 6323;
constexpr int kMsgReloadModified = 6321;
constexpr int kMsgConvertLineEnds = 6322;
constexpr int kMsgChangedOutside = 6324;

/// Texts this long or longer have no function list refresh command.
constexpr intptr_t kRefreshLimit = 0x200000;
/// Lines shown below a restored caret line.
constexpr int kRestoreContextLines = 25;

constexpr const char* kReadOnlyMark = " [Read Only]";

// Copies the whole text out as bytes. The buffer has one byte more than the text for the
// terminating zero, which the final resize drops; the size comes from GetLength, so a zero byte
// inside the text does not cut it short.
std::string EditorText(CMFCScintilla& editor)
{
    std::string text(std::size_t(editor.GetLength() + 1), '\0');
    editor.GetText(intptr_t(text.size()), text.data());
    text.resize(std::size_t(editor.GetLength()));
    return text;
}

// Tells whether an executable of this name lies in a PATH folder. With no PATH set the answer is
// no.
bool ProgramOnPath(const char* name)
{
    const char* path = std::getenv("PATH");
    if (!path)
        return false;
    std::string folders = path;
    std::size_t start = 0;
    while (start <= folders.size()) {
        // The last folder has no colon after it: find then gives npos, which min turns into the
        // string's end. For "/usr/bin:/bin" (13 characters) the ends are 8 and 13, and start
        // becomes 14, which stops the loop.
        const std::size_t end = std::min(folders.find(':', start), folders.size());
        const std::string folder = folders.substr(start, end - start);
        // Empty entries are skipped; otherwise the name would be looked up in the root folder.
        if (!folder.empty() && ::access((folder + "/" + name).c_str(), X_OK) == 0)
            return true;
        start = end + 1;
    }
    return false;
}

}  // namespace

// The encoding and line-ending entries are ranges from the first id to the last, so those ids must
// stay consecutive and in this order, with no other command's id between them.
wxBEGIN_EVENT_TABLE(CWispenDoc, wxDocument)
    EVT_MENU_RANGE(platform::ToWxId(kIdAnsi), platform::ToWxId(kIdUtf16Be), CWispenDoc::OnEncoding)
    EVT_UPDATE_UI_RANGE(platform::ToWxId(kIdAnsi), platform::ToWxId(kIdUtf16Be), CWispenDoc::OnUpdateEncoding)
    EVT_MENU(platform::ToWxId(kIdWriteBom), CWispenDoc::OnWriteBom)
    EVT_UPDATE_UI(platform::ToWxId(kIdWriteBom), CWispenDoc::OnUpdateWriteBom)
    EVT_MENU_RANGE(platform::ToWxId(kIdCrLf), platform::ToWxId(kIdLf), CWispenDoc::OnLineEnding)
    EVT_UPDATE_UI_RANGE(platform::ToWxId(kIdCrLf), platform::ToWxId(kIdLf), CWispenDoc::OnUpdateLineEnding)
    EVT_MENU(platform::ToWxId(kIdCompareTextWithFile), CWispenDoc::OnCompareCommand)
    EVT_MENU(platform::ToWxId(kIdCompareFileWithFile), CWispenDoc::OnCompareCommand)
    EVT_MENU(platform::ToWxId(kIdCompareWithDisk), CWispenDoc::OnCompareCommand)
    EVT_UPDATE_UI(platform::ToWxId(kIdCompareTextWithFile), CWispenDoc::OnUpdateCompareCommand)
    EVT_UPDATE_UI(platform::ToWxId(kIdCompareFileWithFile), CWispenDoc::OnUpdateCompareCommand)
    EVT_UPDATE_UI(platform::ToWxId(kIdCompareWithDisk), CWispenDoc::OnUpdateCompareCommand)
    EVT_MENU(platform::ToWxId(kIdReload), CWispenDoc::OnReloadCommand)
    EVT_UPDATE_UI(platform::ToWxId(kIdReload), CWispenDoc::OnUpdateNeedsPath)
    EVT_MENU(platform::ToWxId(kIdRefreshFunctionList), CWispenDoc::OnRefreshFunctionList)
    EVT_UPDATE_UI(platform::ToWxId(kIdRefreshFunctionList), CWispenDoc::OnUpdateRefreshFunctionList)
    EVT_MENU(platform::ToWxId(kIdSendMail), CWispenDoc::OnSendMail)
    EVT_UPDATE_UI(platform::ToWxId(kIdSendMail), CWispenDoc::OnUpdateSendMail)
wxEND_EVENT_TABLE()

// ------------------------------------------------------------------- title

wxString CWispenDoc::GetUserReadableName() const
{
    // Built from the file name, never by cutting marks off the title: a
    // Linux name may itself end in "*" or " [Read Only]".
    const wxString file = GetFilename();
    if (!file.empty())
        return wxFileName(file).GetFullName();
    return wxDocument::GetUserReadableName();
}

// Writes the name with its mark to the document title and to the frame of each view. The marks
// exclude each other: a read-only document shows its mark even when it is also modified. A label
// that already matches is not set again.
void CWispenDoc::UpdateTitle()
{
    const wxString name = GetUserReadableName();
    if (name.empty())
        return;
    wxString title = name;
    if (m_readOnly)
        title += kReadOnlyMark;
    else if (IsModified())
        title += "*";
    SetTitle(title);
    for (wxView* view : GetViewsVector())
        if (wxWindow* frame = view->GetFrame(); frame && frame->GetLabel() != title)
            frame->SetLabel(title);
}

void CWispenDoc::Modify(bool modified)
{
    // The base class goes first, since UpdateTitle reads the flag it stores.
    wxDocument::Modify(modified);
    UpdateTitle();
}

void CWispenDoc::OnChangeFilename(bool notifyViews)
{
    // The base class lets the views react to the new name first; the marks are put on afterwards,
    // so a plain name set by a view does not remain.
    wxDocument::OnChangeFilename(notifyViews);
    UpdateTitle();
}

// ---------------------------------------------------------------- encodings

void CWispenDoc::SwitchEncoding(TextEncoding encoding)
{
    CMFCScintilla* editor = GetEditor();
    const TextEncoding old = m_encoding;
    // Without an editor, with an unchanged encoding or in a read-only editor the text is left
    // alone, but the encoding is still stored below and the document still marked as modified.
    if (editor && old != encoding && !editor->GetReadOnly()) {
        // The editor holds characters: a UTF-8 text read as Ansi (or the
        // other way round) is its old bytes decoded anew, as the file would
        // read in the new encoding. Text the charset cannot hold keeps its
        // characters.
        const std::string text = EditorText(*editor);
        std::string decoded;
        bool redecode = false;
        // Only a switch between UTF-8 and Ansi decodes anew; a switch to or from UTF-16 or Auto
        // keeps the characters and changes just the stored encoding. Example with a Western
        // charset: "é" is the bytes C3 A9 in UTF-8, so switching to Ansi shows the two characters
        // "Ã©", and switching back turns them into C3 A9, "é" again.
        if (old == TextEncoding::Utf8 && encoding == TextEncoding::Ansi) {
            decoded = platform::AnsiToUtf8(text);
            redecode = true;
        } else if (old == TextEncoding::Ansi && encoding == TextEncoding::Utf8) {
            redecode = platform::Utf8ToAnsi(text, decoded);
        }
        // Pure ASCII text is the same in both, so it gets no replacement and no undo step.
        if (redecode && decoded != text) {
            // The caret is kept by line, not by position: positions count bytes, and decoding
            // changes how many bytes a character takes.
            const intptr_t caretLine = editor->LineFromPosition(editor->GetCurrentPos());
            // The undo action makes the replacement of the whole text a single undo step.
            editor->BeginUndoAction();
            editor->SetTargetStart(0);
            editor->SetTargetEnd(editor->GetLength());
            editor->SendDirect(sci::SCI_REPLACETARGET, decoded.size(), intptr_t(decoded.data()));
            editor->EndUndoAction();
            editor->GotoPos(editor->PositionFromLine(std::min<intptr_t>(caretLine, editor->GetLineCount() - 1)));
        }
    }
    m_encoding = encoding;
    m_bomLength = GetBomLength(encoding);
    // The choice takes effect at the next save: closing must ask.
    SetModifiedFlag(true);
}

void CWispenDoc::OnEncoding(wxCommandEvent& event)
{
    // The event table lets only the four encoding ids in here, so the default case is Ansi.
    switch (platform::FromWxId(event.GetId())) {
    case kIdUtf8: SwitchEncoding(TextEncoding::Utf8); break;
    case kIdUtf16Le: SwitchEncoding(TextEncoding::Utf16Le); break;
    case kIdUtf16Be: SwitchEncoding(TextEncoding::Utf16Be); break;
    default: SwitchEncoding(TextEncoding::Ansi); break;
    }
}

void CWispenDoc::OnUpdateEncoding(wxUpdateUIEvent& event)
{
    switch (platform::FromWxId(event.GetId())) {
    // Auto has no menu item of its own and is shown as Ansi.
    case kIdAnsi: event.Check(m_encoding == TextEncoding::Ansi || m_encoding == TextEncoding::Auto); break;
    case kIdUtf8: event.Check(m_encoding == TextEncoding::Utf8); break;
    case kIdUtf16Le: event.Check(m_encoding == TextEncoding::Utf16Le); break;
    case kIdUtf16Be: event.Check(m_encoding == TextEncoding::Utf16Be); break;
    default: break;
    }
}

void CWispenDoc::OnWriteBom(wxCommandEvent&)
{
    m_writeBom = !m_writeBom;
    SetModifiedFlag(true);
}

void CWispenDoc::OnUpdateWriteBom(wxUpdateUIEvent& event)
{
    event.Check(m_writeBom);
}

// ------------------------------------------------------------- line endings

void CWispenDoc::SwitchLineEnding(LineEnding ending, bool convert)
{
    m_lineEnding = ending;
    // A read-only editor gets the new mode, but its existing line ends are not converted.
    if (CMFCScintilla* editor = GetEditor())
        editor->SetEOLMode(int(ending), convert && !editor->GetReadOnly());
    SetModifiedFlag(true);
}

// Asks whether the existing line ends should be converted too. Any answer but Yes still switches
// the ending used for new lines and marks the document as modified.
void CWispenDoc::OnLineEnding(wxCommandEvent& event)
{
    const auto ending = LineEnding(platform::FromWxId(event.GetId()) - kIdCrLf);
    const int answer = platform::ShowMessageBox(kMsgConvertLineEnds, wxYES_NO | wxICON_QUESTION, {},
                                                GetWispenHost().GetMainWindow());
    SwitchLineEnding(ending, answer == wxYES);
}

void CWispenDoc::OnUpdateLineEnding(wxUpdateUIEvent& event)
{
    event.Check(int(m_lineEnding) == platform::FromWxId(event.GetId()) - kIdCrLf);
}

// ------------------------------------------------------------------ compare

std::string CWispenDoc::MakePrivateCopy()
{
    // A private 0600 file in the program's own 0700 folder (emptied at
    // logout with the runtime folder), never a guessable name in a shared one.
    std::string prefix = GetUserReadableName().utf8_string();
    // The name becomes part of a file name, where a slash would be read as a folder separator.
    std::replace(prefix.begin(), prefix.end(), '/', '_');
    const std::string path = platform::CreatePrivateTempFile(prefix + ".");
    if (path.empty()) {
        platform::ShowMessageBox(kCopyFailedMessageId, wxOK | wxICON_EXCLAMATION, {prefix},
                                 GetWispenHost().GetMainWindow());
        return {};
    }
    if (!SaveCopyTo(path)) {
        ::unlink(path.c_str());
        return {};
    }
    ::chmod(path.c_str(), 0600);
    return path;
}

// Chooses the two sides by command: text with file compares a private copy with a chosen file,
// file with file the saved file with a chosen one, and compare with disk a private copy with the
// saved file. The last two need a path.
void CWispenDoc::OnCompareCommand(wxCommandEvent& event)
{
    IWispenHost& host = GetWispenHost();
    const int id = platform::FromWxId(event.GetId());
    const std::string path = GetPath();
    if (id != kIdCompareTextWithFile && path.empty())
        return;
    std::string other = path;
    if (id != kIdCompareWithDisk) {
        other = host.ChooseFileToCompare();
        if (other.empty())
            return;
    }
    // The copy is made only after the other file is chosen, so cancelling the dialog leaves no
    // temporary file behind.
    const std::string first = id == kIdCompareFileWithFile ? path : MakePrivateCopy();
    if (!first.empty())
        host.OpenComparison(first, other);
}

void CWispenDoc::OnUpdateCompareCommand(wxUpdateUIEvent& event)
{
    const bool needsPath = platform::FromWxId(event.GetId()) != kIdCompareTextWithFile;
    event.Enable(GetWispenHost().CanCompare() && (!needsPath || !GetPath().empty()));
}

// ------------------------------------------------------------------- reload

bool CWispenDoc::ReloadFile()
{
    const std::string path = GetPath();
    return !path.empty() && LoadFileKeepingText(path);
}

// Reloads on the user's command, asking first if there are unsaved edits, and puts the caret back
// where it was.
void CWispenDoc::OnFileReload()
{
    const std::string path = GetPath();
    CMFCScintilla* editor = GetEditor();
    if (path.empty() || !editor)
        return;
    if (IsModified() && platform::ShowMessageBox(kMsgReloadModified, wxYES_NO | wxICON_QUESTION, {},
                                                 GetWispenHost().GetMainWindow()) != wxYES)
        return;
    const intptr_t caret = editor->GetCurrentPos();
    if (!ReloadFile())
        return;
    m_hooks->WatchRearm(true);
    // The new text may be shorter: a caret at 500 in a file that now has 120 bytes goes to 120.
    const intptr_t kept = std::min<intptr_t>(caret, editor->GetLength());
    editor->SetSel(kept, kept);
    editor->SetCurrentPos(kept);
}

void CWispenDoc::OnReloadCommand(wxCommandEvent&)
{
    OnFileReload();
}

void CWispenDoc::OnUpdateNeedsPath(wxUpdateUIEvent& event)
{
    event.Enable(!GetPath().empty());
}

// Acts on the host's setting: 0 ignores the change, 1 reloads without asking if there are no
// unsaved edits, and 2 asks each time; other values do nothing.
void CWispenDoc::OnFileChangedOutside(int changed)
{
    if (changed == 0)
        return;
    IWispenHost& host = GetWispenHost();
    const int setting = host.GetFileModification();
    if (setting == 0)
        return;  // ignored, and the watcher stays silent for this document
    if (setting != 1 && setting != 2)
        return;
    // Reloading silently is only for a document without unsaved edits: a
    // modified one is asked, or its edits would be thrown away.
    bool reload = setting == 1 && !IsModified();
    if (!reload)
        reload = platform::ShowMessageBox(kMsgChangedOutside, wxYES_NO | wxICON_QUESTION, {GetPath()},
                                          host.GetMainWindow()) == wxYES;
    if (!reload) {
        // After a refusal the watcher is still rearmed, with false because the file was not read;
        // a failed reload below passes false as well.
        m_hooks->WatchRearm(false);
        return;
    }
    // ReloadFile is called directly rather than OnFileReload, which would ask a second time about
    // a modified document.
    const bool reloaded = ReloadFile();
    m_hooks->WatchRearm(reloaded);
}

// ------------------------------------------------------------ open-file list

void CWispenDoc::RestoreCursorLine(int line)
{
    CMFCScintilla* editor = GetEditor();
    if (!editor)
        return;
    line = std::max(0, line);
    editor->GotoLine(line + kRestoreContextLines);
    editor->GotoPos(editor->PositionFromLine(line));
}

// ------------------------------------------------------------ function list

void CWispenDoc::OnRefreshFunctionList(wxCommandEvent&)
{
    RefreshFunctionList(true, 10);
}

void CWispenDoc::OnUpdateRefreshFunctionList(wxUpdateUIEvent& event)
{
    CMFCScintilla* editor = GetEditor();
    // Needs a lexer, a text under 2,097,152 bytes and a function list to fill.
    event.Enable(editor && m_lexerId > 0 && editor->GetTextLength() < kRefreshLimit &&
                 GetTypingServices().GetFunctionList() != nullptr);
}

// -------------------------------------------------------------------- mail

void CWispenDoc::OnSendMail(wxCommandEvent&)
{
    // The saved file itself when it holds the text, else a private copy.
    std::string file = GetPath();
    // Unsaved edits are not in the file on disk, so a modified document is mailed from a private
    // copy, as is one without a path.
    if (file.empty() || IsModified())
        file = MakePrivateCopy();
    if (file.empty())
        return;
    // xdg-email ends with 3 when it finds no way to send mail: no mail
    // program is set up. It says so only on its standard error.
    constexpr int kNoMailMethod = 3;
    auto noMailProgram = [] {
        platform::ShowMessageBox(kMsgNoMailProgram, wxOK | wxICON_EXCLAMATION, {}, GetWispenHost().GetMainWindow());
    };
    // The callback runs when the program ends, after this method has returned, so it holds
    // noMailProgram by value. Exit codes other than 3 bring no message.
    const bool started = GetWispenHost().RunProgramWatched({"xdg-email", "--attach", file}, [noMailProgram](int exitCode) {
        if (exitCode == kNoMailMethod)
            noMailProgram();
    });
    if (!started)
        noMailProgram();
}

void CWispenDoc::OnUpdateSendMail(wxUpdateUIEvent& event)
{
    // Update events come often, so PATH is searched once and the answer kept until the program
    // ends; a mail tool installed meanwhile is noticed at the next start.
    static const bool available = ProgramOnPath("xdg-email");
    event.Enable(available);
}

}  // namespace editor
