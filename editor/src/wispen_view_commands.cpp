/// @file The text view's editing commands and the find operations the find tools call.
#include "editor/wispen_view.h"

#include "settings/settings_store.h"
#include "editor/clipboard_text.h"
#include "editor/column_editor_dialog.h"
#include "editor/find_services.h"
#include "editor/goto_dialog.h"
#include "editor/language_config.h"
#include "editor/scintilla_frame.h"
#include "editor/scintilla_helpers.h"
#include "editor/scintilla_messages.h"
#include "editor/spell_check.h"
#include "editor/tidy_library.h"
#include "editor/tidy_profile.h"
#include "editor/tidy_tools.h"
#include "editor/view_as_manager_dialog.h"
#include "editor/view_hint.h"
#include "editor/wispen_doc.h"
#include "editor/wispen_host.h"
#include "editor/wispen_view_commands.h"
#include "platform/child_process.h"
#include "platform/clipboard_state.h"
#include "platform/id_table.h"
#include "platform/message_box.h"

#include <algorithm>
#include <wx/clipbrd.h>
#include <wx/fontdlg.h>
#include <wx/utils.h>

namespace editor {

using namespace sci;

namespace {

// Carries out menu and key commands on the pane the user works in and offers the find operations
// that search tools call. OnEditCommand passes a command to the active pane, then tries macros,
// the table of plain Scintilla messages, the font dialog, the toggles and last a switch that ends
// with languages and snippets. OnUpdateEditCommand follows the same pane to set menu states. A
// toggle or font change is stored through a hook, applied here and then broadcast, and the other
// views pick it up in OnUpdate. The hooks and find services may be unset, so they are tested
// before use.
constexpr int kMsgNotFound = 10501;
constexpr int kMsgPartlyLoaded = 6327;
// This is a result rather than a message number: ReplaceAll returns it when there is no editor.
constexpr int kMsgReplacedNone = -1;


/// Commands that are one Scintilla message.
struct PlainCommand {
    int command;
    int message;
};
// The messages are sent without arguments. OnEditCommand searches this table before its switch, so
// a command listed here never reaches a case of its own there.
constexpr PlainCommand kPlainCommands[] = {
    {cmd::kUndo, SCI_UNDO},           {cmd::kRedo, SCI_REDO},
    {cmd::kPaste, SCI_PASTE},         {cmd::kSelectAll, SCI_SELECTALL},
    {cmd::kLineCut, SCI_LINECUT},     {cmd::kLineCopy, SCI_LINECOPY},
    {cmd::kLineDelete, SCI_LINEDELETE}, {cmd::kDelLineRight, SCI_DELLINERIGHT},
    {cmd::kLineTranspose, SCI_LINETRANSPOSE}, {cmd::kUpperCase, SCI_UPPERCASE},
    {cmd::kLowerCase, SCI_LOWERCASE}, {cmd::kIndent, SCI_TAB},
    {cmd::kUnindent, SCI_BACKTAB},    {cmd::kZoomIn, SCI_ZOOMIN},
    {cmd::kZoomOut, SCI_ZOOMOUT},
};

/// Snippets without line ends: the text and where the caret goes (-1: it stays).
struct Snippet {
    int command;
    const char* text;
    // Counted in bytes from where the selection started before the insertion.
    int caretOffset;
};
// In 6065 the opening tag is 11 characters long, so offset 11 puts the caret between the two tags.
// The select list, 6064, needs line ends that depend on the document and is therefore built in
// OnEditCommand.
constexpr Snippet kSnippets[] = {
    {6057, "<input type=\"text\" name=\"text1\" value=\"\" />", -1},
    {6058, "<input type=\"password\" name=\"password1\" value=\"\" />", -1},
    {6059, "<textarea name=\"text1\" rows=\"5\" cols=\"5\"></textarea>", -1},
    {6060, "<input type=\"button\" name=\"button1\" value=\"button\" />", -1},
    {6061, "<input type=\"submit\" name=\"submit1\" />", -1},
    {6062, "<input type=\"checkbox\" name=\"checkbox1\" value=\"\" />", -1},
    {6063, "<input type=\"radio\" name=\"radio1\" value=\"\" />", -1},
    {6065, "<a href=\"\"></a>", 11},
    {6066, "<img src=\"\" width=\"\" height=\"\" alt=\"\" border=\"0\" />", -1},
};

ViewCommandHooks& Hooks()
{
    // A local static is built on first use, so hooks can be set at any point of start-up, even
    // from another static's constructor.
    static ViewCommandHooks hooks;
    return hooks;
}

bool OpenFolderInFileManager(const std::string& folder)
{
    // argv, never a shell line: the folder's name is passed as it is.
    return platform::StartProgram({"xdg-open", folder}) > 0;
}

// The numbers are Scintilla's line end modes; whatever is neither 0 nor 1 counts as a plain line
// feed.
std::string LineEnd(int eolMode) { return eolMode == 0 ? "\r\n" : eolMode == 1 ? "\r" : "\n"; }

std::string Folder(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    // The root keeps its slash: "/a.txt" gives "/", while "/home/a.txt" gives "/home". A name
    // without a slash gives an empty string.
    return slash == std::string::npos ? std::string() : path.substr(0, slash == 0 ? 1 : slash);
}

/// Selects the word at the caret for a find text. The selection never leaves
/// the caret's line, so a caret at a line end never takes the line end (nor
/// one at a line start the line end before it); blanks alone are no word, and
/// then nothing is selected.
void SelectWordOnCaretLine(CMFCScintilla& editor)
{
    const intptr_t caret = editor.GetCurrentPos();
    const intptr_t line = editor.LineFromPosition(caret);
    // With 0 as the last argument Scintilla extends over a run of like characters, line ends
    // included, so both ends are clamped to the line. For a line from 40 to 46 ending in CR LF,
    // with its last word at 43 and the caret at 46, the raw end is 48; the clamp brings it back,
    // and 43 to 46 is selected.
    const intptr_t start =
        std::max(editor.SendDirect(SCI_WORDSTARTPOSITION, uintptr_t(caret), 0), editor.PositionFromLine(line));
    const intptr_t end =
        std::min(editor.SendDirect(SCI_WORDENDPOSITION, uintptr_t(caret), 0), editor.GetLineEndPosition(line));
    // One character that is not blank is enough to select the whole run. When start equals end the
    // loop does not run and the selection stays as it was.
    for (intptr_t pos = start; pos < end; ++pos) {
        const int ch = editor.GetCharAt(pos);
        if (ch != ' ' && ch != '\t') {
            editor.SetSel(start, end);
            return;
        }
    }
}

/// The view toggles: the settings field, how this view applies it, the hint.
struct Toggle {
    int command;
    // A pointer to the settings field lets the same code read and flip each of the toggles.
    bool app::ViewSettingsRec::*field;
    int hint;
};
// A new toggle needs an entry here, a case in ApplyToggle so the sending view shows it, and a case
// in OnUpdate so the other views do.
constexpr Toggle kToggles[] = {
    {cmd::kWordWrap, &app::ViewSettingsRec::WordWrap, kHintWordWrap},
    {cmd::kWhitespace, &app::ViewSettingsRec::Whitespace, kHintWhitespace},
    {cmd::kLineEndings, &app::ViewSettingsRec::LineEndings, kHintLineEndings},
    {cmd::kCaretLine, &app::ViewSettingsRec::CaretLine, kHintCaretLine},
    {cmd::kLineNumbers, &app::ViewSettingsRec::LineNumbers, kHintLineNumbers},
    {cmd::kCodeFolding, &app::ViewSettingsRec::CodeFolding, kHintCodeFolding},
    {cmd::kRulers, &app::ViewSettingsRec::Rulers, kHintRulers},
    {cmd::kBlockSelect, &app::ViewSettingsRec::BlockSelect, kHintBlockSelect},
    {cmd::kLongLine, &app::ViewSettingsRec::LongLine, kHintLongLine},
    {cmd::kFoldUnderline, &app::ViewSettingsRec::ULineCodeFolds, kHintFoldUnderline},
};

const Toggle* FindToggle(int id)
{
    for (const Toggle& t : kToggles)
        if (t.command == id)
            return &t;
    return nullptr;
}

// The handlers ask this only after the macro functions have declined the command, so it catches
// just the macro commands those did not take.
bool IsDisabledForNow(int id)
{
    // Macros come with their own module.
    return id == cmd::kRecordMacro || id == cmd::kStopMacro || id == cmd::kPlayMacro ||
           (id >= cmd::kFirstMacro && id <= cmd::kLastMacro);
}

}  // namespace

const ViewCommandHooks& GetViewCommandHooks() { return Hooks(); }

// Replaces the whole set: a hook left empty in the new set is gone, not kept from the old one. The
// previous set is returned so that a caller can put it back.
ViewCommandHooks SetViewCommandHooks(ViewCommandHooks hooks)
{
    ViewCommandHooks previous = std::move(Hooks());
    Hooks() = std::move(hooks);
    return previous;
}

// Both entries catch every id, so a command not handled here must be skipped explicitly, or it
// would go no further than this view.
wxBEGIN_EVENT_TABLE(CWispenView, wxView)
    EVT_MENU(wxID_ANY, CWispenView::OnEditCommand)
    EVT_UPDATE_UI(wxID_ANY, CWispenView::OnUpdateEditCommand)
wxEND_EVENT_TABLE()

// ------------------------------------------------------------ find operations

std::string CWispenView::ExpandLineEndMarker(const std::string& text) const
{
    return m_editor ? CMFCScintilla::ExpandLineEndMarker(text, m_editor->GetEOLMode()) : text;
}

void CWispenView::SetSearchFlags(bool matchCase, bool wholeWord, bool regExp)
{
    // The flags stay in the editor until they are set again, so they have to be set before
    // FindText, which takes none of its own.
    if (m_editor)
        m_editor->SetSearchFlags(CMFCScintilla::SearchFlagsFor(matchCase, wholeWord, regExp));
}

intptr_t CWispenView::FindText(const std::string& text, bool backward, bool wrap)
{
    // A missing editor gives -1, and callers treat anything below 0 as no match.
    return m_editor ? m_editor->FindNext(ExpandLineEndMarker(text), backward, wrap) : -1;
}

intptr_t CWispenView::ReplaceNext(const std::string& find, const std::string& replace, bool regExp,
                                  intptr_t lastMatch)
{
    return m_editor ? m_editor->ReplaceNext(find, replace, regExp, lastMatch) : -1;
}

intptr_t CWispenView::ReplaceAll(const std::string& find, const std::string& replace, bool inSelection, bool regExp)
{
    if (!m_editor)
        return kMsgReplacedNone;
    const intptr_t count = m_editor->ReplaceAll(ExpandLineEndMarker(find), ExpandLineEndMarker(replace),
                                                inSelection, regExp);
    // No replacements become -1, so a caller never sees 0 and can take a positive result as the
    // count.
    return count == 0 ? -1 : count;
}

std::string CWispenView::GetFindText(bool useLast)
{
    IFindServices* services = GetFindServices();
    if (!m_editor || !services)
        return {};
    return m_editor->GetFindText(useLast, services->GetSettingsStore());
}

int CWispenView::FindAll(const std::string& text, bool clear)
{
    const auto& source = Hooks().findResults;
    IFindResultsWindow* results = source ? source() : nullptr;
    // Without an editor or a results window nothing is searched, and earlier results are not
    // cleared.
    if (!m_editor || !results)
        return 0;
    if (clear)
        results->Clear();
    const std::string path = GetTextDocument() ? GetTextDocument()->GetPath() : std::string();
    CScintillaHelpers helpers(*m_editor);
    // The matches are collected by target searches: the caret, selection,
    // scroll position and folds stay as they are.
    const intptr_t count = m_editor->ForEachMatch(ExpandLineEndMarker(text), [&](intptr_t start, intptr_t end) {
        const intptr_t line = m_editor->LineFromPosition(start);
        const intptr_t lineStart = m_editor->PositionFromLine(line);
        std::string lineText = helpers.GetLine(line);
        // GetLine may bring the line's own end with it; CR and LF are both taken off so that each
        // result stays on one row.
        while (!lineText.empty() && (lineText.back() == '\n' || lineText.back() == '\r'))
            lineText.pop_back();
        // Line and column count from 1 and the column follows tab stops, while the last two values
        // are byte offset and length. With a tab width of 4, a four-byte match at 105 in a line
        // that starts at 100 with one tab is reported as column 9, offset 5, length 4.
        results->AddResult(this, path, lineText, int(line + 1), int(m_editor->GetColumn(start) + 1),
                           int(start - lineStart), int(end - start));
    });
    // The window is shown even when nothing matched.
    results->Show();
    return int(count);
}

int CWispenView::BookmarkAllMatches(const std::string& text)
{
    // The result is 1 or 0 for whether something was marked, not the number of matches.
    return m_editor && m_editor->BookmarkAllMatches(ExpandLineEndMarker(text)) ? 1 : 0;
}

void CWispenView::InsertHtmlTable(int columns, int rows)
{
    if (!m_editor || columns <= 0 || rows <= 0)
        return;
    const std::string eol = LineEnd(m_editor->GetEOLMode());
    std::string table = "<table border=\"0\" cellspacing=\"0\" cellpadding=\"0\">" + eol;
    for (int r = 0; r < rows; ++r) {
        table += "<tr>" + eol;
        for (int c = 0; c < columns; ++c)
            table += "    <td></td>" + eol;
        table += "</tr>" + eol;
    }
    // The last line has no line end, so text after the insertion point continues right behind the
    // table. One row of two columns gives six lines.
    table += "</table>";
    CScintillaHelpers(*m_editor).InsertSnippet(table);
}

// ------------------------------------------------------------------ commands

void CWispenView::ApplyFontChoice(const wxFont& font)
{
    if (!font.IsOk())
        return;
    app::ViewSettingsRec s = GetWispenHost().GetViewSettings();
    s.FontStyle = app::LimitFontFace(font.GetFaceName().utf8_string());
    // Weights heavier than bold count as bold too, since the settings hold only a yes or no.
    s.FontBold = font.GetWeight() >= wxFONTWEIGHT_BOLD;
    s.FontItalic = font.GetStyle() == wxFONTSTYLE_ITALIC;
    s.FontSize = font.GetPointSize();
    // The settings are stored before the font is applied, because SetDefaultFont applies the
    // language with the settings it reads back from the host.
    if (Hooks().setViewSettings)
        Hooks().setViewSettings(s);
    SetDefaultFont(s.FontStyle, s.FontSize, s.FontBold, s.FontItalic, s.Charset);
    GetWispenHost().BroadcastViewUpdate(this, kHintFont);
}

// The caller passes the settings with the toggle already flipped, so this applies the new state
// and flips nothing itself.
void CWispenView::ApplyToggle(int command, const app::ViewSettingsRec& s)
{
    switch (command) {
    case cmd::kWordWrap: SetWordWrap(s.WordWrap ? 1 : 0); break;
    case cmd::kWhitespace: SetViewWhitespace(s.Whitespace ? 1 : 0); break;
    case cmd::kLineEndings: SetViewEol(s.LineEndings); break;
    case cmd::kCaretLine: SetCaretLine(s.CaretLine); break;
    case cmd::kLineNumbers: UpdateLineNumberMargin(s.LineNumbers); break;
    case cmd::kCodeFolding: SetFolding(s.CodeFolding); break;
    case cmd::kRulers: SetRulers(s.Rulers); break;
    case cmd::kBlockSelect: SetBlockSelect(s.BlockSelect); break;
    case cmd::kLongLine: SetLongLine(s.LongLine, s.LongLinePos); break;
    case cmd::kFoldUnderline: SetFoldUnderline(s.ULineCodeFolds); break;
    default: break;
    }
}

void CWispenView::OnEditCommand(wxCommandEvent& event)
{
    // Menus and keys reach the frame's own view; in a split frame the
    // command is the focused pane's.
    if (CWispenView* pane = GetActivePane(); pane != this) {
        // The active pane finds itself active when it asks the same question, so a command is
        // passed on once and does not bounce between the panes.
        pane->OnEditCommand(event);
        return;
    }
    CMFCScintilla* editor = m_editor.get();
    // The tables, ranges and cases below hold the program's own command numbers, so the wx id is
    // translated back first.
    const int id = platform::FromWxId(event.GetId());
    // Macros come before the disabled test, which would otherwise turn away commands that
    // OnMacroCommand can handle.
    if (editor && OnMacroCommand(id))
        return;
    if (!editor || IsDisabledForNow(id)) {
        event.Skip();
        return;
    }
    for (const PlainCommand& plain : kPlainCommands) {
        if (plain.command == id) {
            editor->SendDirect(plain.message);
            return;
        }
    }
    if (id == cmd::kFont) {
        const app::ViewSettingsRec s = GetWispenHost().GetViewSettings();
        wxFontInfo info(s.FontSize);
        info.FaceName(wxString::FromUTF8(s.FontStyle)).Bold(s.FontBold).Italic(s.FontItalic);
        wxFontData data;
        data.SetInitialFont(wxFont(info));
        // Colour, underline and strikeout are not offered, as ApplyFontChoice takes only face,
        // weight, slant and size.
        data.EnableEffects(false);
        wxFontDialog dialog(GetWispenHost().GetMainWindow(), data);
        if (dialog.ShowModal() == wxID_OK)
            ApplyFontChoice(dialog.GetFontData().GetChosenFont());
        return;
    }
    if (const Toggle* toggle = FindToggle(id)) {
        // Flip the frame's setting, apply it here at once and tell the
        // other views (which ignore a hint this view sent).
        app::ViewSettingsRec s = GetWispenHost().GetViewSettings();
        s.*toggle->field = !(s.*toggle->field);
        if (Hooks().setViewSettings)
            Hooks().setViewSettings(s);
        ApplyToggle(id, s);
        GetWispenHost().BroadcastViewUpdate(this, toggle->hint);
        return;
    }
    CScintillaHelpers helpers(*editor);
    const app::ViewSettingsRec settings = GetWispenHost().GetViewSettings();
    const std::string eol = LineEnd(editor->GetEOLMode());
    auto snippet = [&](const std::string& text, intptr_t caretOffset) {
        // The start is read before inserting because the insertion moves the selection. A negative
        // offset leaves the caret where InsertSnippet put it.
        const intptr_t base = editor->GetSelectionStart();
        helpers.InsertSnippet(text);
        if (caretOffset >= 0)
            editor->GotoPos(base + caretOffset);
    };
    auto replaceWholeText = [&](const std::string& find, const std::string& replace, bool regExp) {
        // Only the line is remembered, not the column. The replacements made through this keep the
        // line ends, so the line number still names the same line afterwards; the caret ends at
        // its start.
        const intptr_t line = editor->GetCaretLine();
        editor->SetSearchFlags(CMFCScintilla::SearchFlagsFor(false, false, regExp));
        ReplaceAll(find, replace, false, regExp);
        editor->GotoLine(line);
    };
    auto lineComment = [&]() -> std::string {
        // A frame without a valid language comments with the fallback record's "'".
        const CLanguageConfigList* list = GetWispenHost().GetLanguageList();
        CScintillaFrame* frame = GetScintillaFrame();
        if (!list || !frame)
            return CLanguageConfigList::MakeFallback().GetLineComment();
        return list->GetLanguage(frame->GetLanguageIndex()).GetLineComment();
    };
    auto findNext = [&](bool backward) {
        IFindServices* services = GetFindServices();
        // The editor's own text comes first and the find box is the fallback. If both are empty
        // the command ends without a message.
        std::string text = GetFindText(false);
        if (text.empty() && services)
            text = services->GetFindBoxText();
        if (text.empty())
            return;
        // These commands search plainly, whatever flags an earlier search left in the editor.
        SetSearchFlags(false, false, false);
        // Only the forward search wraps round. Going backward it stops at the start of the text
        // and reports that nothing was found. A text enters the history only after a match.
        if (FindText(text, backward, !backward) >= 0) {
            if (services)
                services->AddToFindHistory(text);
        } else {
            platform::ShowMessageBox(kMsgNotFound, wxOK | wxICON_INFORMATION);
        }
    };

    switch (id) {
    case cmd::kCut: CopySelectionToClipboard(*editor, true); break;
    case cmd::kCopy: CopySelectionToClipboard(*editor, false); break;
    case cmd::kCopyAppend: helpers.AppendToClipboard(); break;
    case cmd::kCutAppend: helpers.CutAppend(); break;
    case cmd::kSelectWord: helpers.SelectWord(editor->GetCurrentPos()); break;
    case cmd::kSelectLine: helpers.SelectLine(editor->GetCaretLine()); break;
    case cmd::kDeleteWord: helpers.DeleteWord(); break;
    case cmd::kComment: helpers.CommentLines(lineComment()); break;
    case cmd::kUncomment: helpers.UncommentLines(lineComment()); break;
    case cmd::kInsertDate: helpers.InsertDate(); break;
    case cmd::kInsertTime: helpers.InsertTime(); break;
    case cmd::kInsertTitle:
        if (wxDocument* doc = GetDocument())
            snippet(doc->GetUserReadableName().utf8_string(), -1);
        break;
    // The width is held to at least 1: a zero would make an empty text, and a negative one would
    // turn into a huge count when cast to size_t. The next case relies on the same limit for its
    // find text.
    case cmd::kTabsToBlanks: replaceWholeText("\t", std::string(size_t(std::max(1, settings.TabWidth)), ' '), false); break;
    case cmd::kBlanksToTabs: replaceWholeText(std::string(size_t(std::max(1, settings.TabWidth)), ' '), "\t", false); break;
    // This needs the regular expression flag, as the dollar sign ties the blanks to the end of a
    // line.
    case cmd::kTrimTrailing: replaceWholeText("[ \t]+$", "", true); break;
    case cmd::kSortAscending: helpers.SortLines(settings.BlockSelect, true); break;
    case cmd::kSortDescending: helpers.SortLines(settings.BlockSelect, false); break;
    case cmd::kToggleFold: editor->SendDirect(SCI_TOGGLEFOLD, uintptr_t(editor->GetCaretLine())); break;
    case cmd::kCompleteWord: {
        const CLanguageConfigList* list = GetWispenHost().GetLanguageList();
        CScintillaFrame* frame = GetScintillaFrame();
        // A frame without a valid language gets no completion, whereas commenting lines falls back
        // to a default record.
        if (list && frame && frame->GetLanguageIndex() >= 0 && frame->GetLanguageIndex() < list->GetCount()) {
            const intptr_t pos = editor->GetCurrentPos();
            // At the end of the text there is no character at the caret, so the one before it is
            // taken: at position 10 of 10 this reads 9. In an empty text the position stays 0.
            const int ch = editor->GetCharAt(pos >= editor->GetLength() && pos > 0 ? pos - 1 : pos);
            helpers.UpdateCompletion(list->GetLanguage(frame->GetLanguageIndex()), ch, true);
        }
        break;
    }
    case cmd::kToggleBookmark: helpers.ToggleBookmark(-1); break;
    case cmd::kNextBookmark: helpers.GotoBookmark(false, false); break;
    case cmd::kPreviousBookmark: helpers.GotoBookmark(true, false); break;
    case cmd::kClearBookmarks: editor->DeleteAllBookmarks(); break;
    case cmd::kZoomReset: editor->SendDirect(SCI_SETZOOM, 0); break;

    case cmd::kFind:
        if (IFindServices* services = GetFindServices())
            services->ShowFindDialog(GetWispenHost().GetMainWindow(), GetFindText(true));
        break;
    case cmd::kReplace: {
        // Only a selection the user made limits the replacement; the word
        // taken from the caret is a find text, not a scope.
        const bool inSelection = editor->SelectionIsRectangle() || editor->HasSelection();
        std::string text = GetFindText(false);
        if (text.empty()) {
            SelectWordOnCaretLine(*editor);
            text = GetFindText(false);
        }
        // Trailing blanks and line ends are dropped, so a selection that ran to the end of its
        // line still gives a usable find text: "total" followed by a blank and CR LF becomes
        // "total".
        while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r' ||
                                 text.back() == '\n'))
            text.pop_back();
        if (IFindServices* services = GetFindServices())
            services->ShowReplaceDialog(GetWispenHost().GetMainWindow(), text, inSelection);
        break;
    }
    case cmd::kFindNext: findNext(false); break;
    case cmd::kFindPrevious: findNext(true); break;
    case cmd::kGotoLine: RunGotoLine(GetWispenHost().GetMainWindow(), *editor); break;
    case cmd::kColumnEditor: RunColumnEditor(GetWispenHost().GetMainWindow(), *editor); break;
    case cmd::kViewAs: RunViewAs(*this); break;

    case cmd::kReadOnly: {
        CWispenDoc* doc = GetTextDocument();
        // A partly loaded document is refused before the switch, so this command cannot make it
        // writable.
        if (doc && doc->IsPartlyLoaded()) {
            platform::ShowMessageBox(kMsgPartlyLoaded, wxOK | wxICON_EXCLAMATION);
            break;
        }
        // The new state is the reverse of the editor's own flag and is then copied to the
        // document.
        const bool readOnly = !editor->GetReadOnly();
        editor->SetReadOnly(readOnly);
        if (doc) {
            // Only the title changes: the modified flag is left alone, so
            // unsaved edits are still asked about on close.
            doc->SetReadOnly(readOnly);
            doc->OnChangeFilename(true);
        }
        break;
    }
    case cmd::kCopyPath:
        if (CWispenDoc* doc = GetTextDocument())
            platform::CopyPathToClipboard(doc->GetPath());
        break;
    case cmd::kOpenFolder:
        // A document without a path has no folder to open, and the command does nothing.
        if (CWispenDoc* doc = GetTextDocument(); doc && !doc->GetPath().empty()) {
            const auto& open = Hooks().openFolder;
            // A hook, when set, takes the place of the system's file manager.
            if (open)
                open(Folder(doc->GetPath()));
            else
                OpenFolderInFileManager(Folder(doc->GetPath()));
        }
        break;

    case cmd::kTidyHtml:
    case cmd::kTidyXhtml:
    case cmd::kTidyXml: {
        const char* profile = id == cmd::kTidyHtml    ? "html_clean.tidy"
                              : id == cmd::kTidyXhtml ? "xhtml_clean.tidy"
                                                      : "xml_pretty_print.tidy";
        const std::string folder = Hooks().settingsFolder ? Hooks().settingsFolder() : std::string();
        const std::string path = folder + "/Tidy/" + profile;
        std::string why;
        // The profile is tested before the library is loaded, so an unreadable profile is reported
        // without loading Tidy.
        if (!IsReadableTidyProfile(path, &why)) {
            platform::ShowMessageBox(kMsgTidyProfileNotRead, wxOK | wxICON_EXCLAMATION, {path, why},
                                     GetWispenHost().GetMainWindow());
            break;
        }
        // Tidy is loaded by the first Tidy command, not at start-up.
        if (!LoadTidy(&why)) {
            platform::ShowMessageBox(kMsgTidyLoadFailed, wxOK | wxICON_EXCLAMATION, {why},
                                     GetWispenHost().GetMainWindow());
            break;
        }
        TidyEditorText(*editor, path, Hooks().toolOutput);
        break;
    }
    case cmd::kSpellCheck: RunSpellCheck(*editor, GetWispenHost().GetMainWindow()); break;
    case cmd::kCheckXml: {
        // One byte extra leaves room for the zero that Scintilla writes after the text; the resize
        // below cuts it off again. Five characters use a buffer of six.
        std::string text(size_t(editor->GetLength() + 1), '\0');
        editor->GetText(intptr_t(text.size()), text.data());
        text.resize(size_t(editor->GetLength()));
        // The check runs only when there is somewhere to show its result.
        if (Hooks().toolOutput)
            Hooks().toolOutput(CheckXml(text));
        break;
    }

    case cmd::kFirstSnippet: {
        const std::string page =
            "<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Transitional//EN\" "
            "\"http://www.w3.org/TR/xhtml1/DTD/xhtml1-transitional.dtd\">" + eol +
            "<html xmlns=\"http://www.w3.org/1999/xhtml\" >" + eol + "<head>" + eol +
            "    <title>Untitled Page</title>" + eol + "</head>" + eol + "<body>" + eol + eol + "</body>" + eol +
            "</html>";
        // The six lines down to the opening body tag hold 216 characters and six line ends, so the
        // caret lands on the empty line inside the body: 222 with LF, 228 with CR LF.
        snippet(page, intptr_t(216 + 6 * eol.size()));
        break;
    }
    case 6064:
        snippet("<select name=\"select1\">" + eol + "    <option value=\"option1\"></option>" + eol + "</select>",
                intptr_t(eol.size() + 51));
        break;

    default:
        if (id >= cmd::kFirstLanguage && id <= cmd::kLastLanguage) {
            // Language commands are numbered in list order, so the distance from the first is the
            // index. SetLanguage ignores one beyond the end of the list.
            SetLanguage(id - cmd::kFirstLanguage);
            break;
        }
        for (const Snippet& s : kSnippets) {
            if (s.command == id) {
                snippet(s.text, s.caretOffset);
                return;
            }
        }
        // A command that nothing here knows goes on to other handlers.
        event.Skip();
        break;
    }
}

void CWispenView::OnUpdateEditCommand(wxUpdateUIEvent& event)
{
    // The same forwarding as for commands, so a menu item shows the state of the pane that would
    // carry it out.
    if (CWispenView* pane = GetActivePane(); pane != this) {
        pane->OnUpdateEditCommand(event);
        return;
    }
    CMFCScintilla* editor = m_editor.get();
    const int id = platform::FromWxId(event.GetId());
    if (editor && OnUpdateMacroCommand(event, id))
        return;
    // This comes before the editor test, so these items are greyed even when the view has no
    // editor.
    if (IsDisabledForNow(id)) {
        event.Enable(false);
        return;
    }
    if (!editor) {
        event.Skip();
        return;
    }
    if (const Toggle* toggle = FindToggle(id)) {
        // The tick follows the host's settings, not the editor's current state.
        event.Check(GetWispenHost().GetViewSettings().*toggle->field);
        return;
    }
    switch (id) {
    case cmd::kUndo: event.Enable(editor->CanUndo()); break;
    case cmd::kRedo: event.Enable(editor->CanRedo()); break;
    // Asked at every idle time: the clipboard's answer is remembered, not
    // waited for (Scintilla's own question is a round trip to its owner).
    case cmd::kPaste: event.Enable(!editor->GetReadOnly() && platform::ClipboardOffersText()); break;
    // Cutting changes the text: off in a read-only document, as Paste is.
    case cmd::kCut:
    case cmd::kCutAppend: event.Enable(editor->HasSelection() && !editor->GetReadOnly()); break;
    case cmd::kCopy:
    case cmd::kCopyAppend:
    case cmd::kSortAscending:
    case cmd::kSortDescending: event.Enable(editor->HasSelection()); break;
    case cmd::kReadOnly: {
        const CWispenDoc* doc = GetTextDocument();
        // A partly loaded document shows as read-only whatever the editor's own flag says, in line
        // with the command's refusal to switch it.
        event.Check(editor->GetReadOnly() || (doc && doc->IsPartlyLoaded()));
        break;
    }
    // Spell checking is offered only while Aspell is loaded.
    case cmd::kSpellCheck: event.Enable(IsAspellLoaded()); break;
    case cmd::kCopyPath:
    case cmd::kOpenFolder: {
        const CWispenDoc* doc = GetTextDocument();
        event.Enable(doc && !doc->GetPath().empty());
        break;
    }
    default:
        if (id >= cmd::kFirstLanguage && id <= cmd::kLastLanguage) {
            const CLanguageConfigList* list = GetWispenHost().GetLanguageList();
            // With no languages to offer, the whole range is greyed and the first item's label
            // says why.
            if (!list || list->GetCount() == 0) {
                if (id == cmd::kFirstLanguage)
                    event.SetText("Coloring Not Available");
                event.Enable(false);
            } else {
                // Items beyond the end of the list are greyed: with 12 languages the item at index
                // 11 is enabled and the one at 12 is not.
                event.Enable(id - cmd::kFirstLanguage < list->GetCount());
            }
            break;
        }
        // Commands without a rule here keep the state that other handlers give them.
        event.Skip();
        break;
    }
}

}  // namespace editor
