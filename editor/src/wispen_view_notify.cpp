/// @file The text view's handling of its editor's notifications: typing aids, status panes, navigation, folds, margins, macro steps.
#include "editor/wispen_view_notify.h"

#include "editor/bulk_edit.h"
#include "editor/mfc_scintilla.h"
#include "editor/navigation_history.h"
#include "editor/scintilla_frame.h"
#include "editor/scintilla_helpers.h"
#include "editor/scintilla_messages.h"
#include "editor/wispen_doc.h"
#include "editor/wispen_host.h"
#include "editor/wispen_view.h"
#include "platform/id_table.h"

#include <cctype>
#include <cstdio>
#include <wx/docview.h>
#include <wx/frame.h>
#include <wx/statusbr.h>
#include <wx/stc/stc.h>

namespace editor {

namespace {

namespace msg = sci;

constexpr int kModChangeFold = 0x8;
constexpr int kModInsertText = 0x1;
constexpr int kFoldHeader = 0x2000;
constexpr int kFoldWhite = 0x1000;
constexpr int kFoldNumber = 0x0FFF;
constexpr int kTypedTextLimit = 4096;

/// The keys that an open completion or user list takes for itself: they move
/// in the list or take its entry, and leave the text and the caret alone.
bool IsListKey(int message)
{
    switch (message) {
    case msg::SCI_LINEDOWN:
    case msg::SCI_LINEUP:
    case msg::SCI_PAGEDOWN:
    case msg::SCI_PAGEUP:
    case msg::SCI_VCHOME:
    case msg::SCI_LINEEND:
    case msg::SCI_TAB:
    case msg::SCI_NEWLINE: return true;
    default: return false;
    }
}

/// The main window's back and forward commands.
constexpr int kNavigateForward = 9002;
constexpr int kNavigateBack = 9003;

class DefaultServices : public ITypingServices {};

ITypingServices*& InstalledServices()
{
    static ITypingServices* services = nullptr;
    return services;
}

std::string Utf8(const wxString& text)
{
    return text.utf8_string();
}

/// The view is still one of the document manager's views (entries may name
/// a view that was closed while its editor lived on).
bool IsLiveView(CWispenView* view)
{
    wxDocManager* manager = wxDocManager::GetDocumentManager();
    if (!manager || !view)
        return false;
    for (wxDocument* doc : manager->GetDocumentsVector())
        for (wxView* v : doc->GetViewsVector())
            if (v == view)
                return true;
    return false;
}

/// Step through the history until a live view turns up; activate its frame
/// and move its caret.
void Navigate(bool forward)
{
    CNavigationHistory& history = GetNavigationHistory();
    for (;;) {
        const NavigationEntry entry = forward ? history.GoForward() : history.GoBack();
        if (!entry.view)
            return;
        if (!IsLiveView(entry.view))
            continue;
        if (auto* child = dynamic_cast<wxAuiMDIChildFrame*>(entry.view->GetFrame()))
            child->Activate();
        entry.view->GoToPosition(entry.position);
        return;
    }
}

}  // namespace

void BindNavigationCommands(wxWindow* mainWindow)
{
    static wxWindow* bound = nullptr;
    if (!mainWindow || bound == mainWindow)
        return;
    bound = mainWindow;
    const int forwardId = platform::ToWxId(kNavigateForward);
    const int backId = platform::ToWxId(kNavigateBack);
    mainWindow->Bind(wxEVT_MENU, [](wxCommandEvent&) { Navigate(true); }, forwardId);
    mainWindow->Bind(wxEVT_MENU, [](wxCommandEvent&) { Navigate(false); }, backId);
    mainWindow->Bind(
        wxEVT_UPDATE_UI, [](wxUpdateUIEvent& e) { e.Enable(GetNavigationHistory().CanGoForward()); }, forwardId);
    mainWindow->Bind(
        wxEVT_UPDATE_UI, [](wxUpdateUIEvent& e) { e.Enable(GetNavigationHistory().CanGoBack()); }, backId);
    mainWindow->Bind(wxEVT_DESTROY, [mainWindow](wxWindowDestroyEvent& e) {
        e.Skip();
        if (e.GetEventObject() == mainWindow)
            bound = nullptr;
    });
}

// --- Services

app::ViewSettingsRec ITypingServices::GetViewSettings() const
{
    return GetWispenHost().GetViewSettings();
}

CLanguageConfig ITypingServices::GetLanguage(CWispenView* view) const
{
    const CLanguageConfigList* list = GetWispenHost().GetLanguageList();
    if (!list)
        return CLanguageConfig();
    const CScintillaFrame* frame = view ? view->GetScintillaFrame() : nullptr;
    return list->GetLanguage(frame ? frame->GetLanguageIndex() : 0);
}

void ITypingServices::SetStatusPaneText(int pane, const std::string& text)
{
    auto* frame = dynamic_cast<wxFrame*>(GetWispenHost().GetMainWindow());
    wxStatusBar* bar = frame ? frame->GetStatusBar() : nullptr;
    if (bar && pane < bar->GetFieldsCount())
        bar->SetStatusText(wxString::FromUTF8(text), pane);
}

ITypingServices& GetTypingServices()
{
    static DefaultServices defaults;
    ITypingServices* installed = InstalledServices();
    return installed ? *installed : defaults;
}

ITypingServices* SetTypingServices(ITypingServices* services)
{
    ITypingServices* previous = InstalledServices();
    InstalledServices() = services;
    return previous;
}

CNavigationHistory& GetNavigationHistory()
{
    static CNavigationHistory history;
    return history;
}

// --- Binding

void CViewNotifications::Attach(CWispenView& view)
{
    if (CMFCScintilla* editor = view.GetScintilla())
        Attach(*editor, &view);
    BindNavigationCommands(GetWispenHost().GetMainWindow());
}

CViewNotifications& CViewNotifications::Attach(CMFCScintilla& editor, CWispenView* view)
{
    // Every binding holds a share of the object: it goes when the editor
    // drops its bindings, that is with the editor.
    auto self = std::make_shared<CViewNotifications>(editor, view);
    auto own = [&editor](wxStyledTextEvent& e) {
        e.Skip();  // others (the view's save-point handlers, tests) see it too
        return e.GetEventObject() == &editor;
    };
    editor.Bind(wxEVT_STC_CHARADDED, [self, own](wxStyledTextEvent& e) {
        if (own(e))
            self->OnCharAdded(e.GetKey());
    });
    editor.Bind(wxEVT_STC_UPDATEUI, [self, own](wxStyledTextEvent& e) {
        if (own(e))
            self->OnUpdateUI();
    });
    editor.Bind(wxEVT_STC_MODIFIED, [self, own](wxStyledTextEvent& e) {
        if (!own(e))
            return;
        // The inserted text matters only for a macro step: a typed character
        // or the insertion of a step recorded just before. Big insertions
        // (loading, pasting) are not copied unless a step waits for them.
        const bool insert = (e.GetModificationType() & kModInsertText) != 0 &&
                            (self->m_pendingStep || e.GetLength() <= kTypedTextLimit);
        self->OnModified(e.GetModificationType(), e.GetLine(), e.GetFoldLevelNow(), e.GetFoldLevelPrev(),
                         e.GetLinesAdded(), insert ? Utf8(e.GetString()) : std::string());
    });
    editor.Bind(EVT_BULK_EDIT_DONE, [self](wxCommandEvent& e) {
        e.Skip();
        self->OnBulkEditDone();
    });
    editor.Bind(wxEVT_STC_MARGINCLICK, [self, own](wxStyledTextEvent& e) {
        if (own(e))
            self->OnMarginClick(e.GetMargin(), e.GetPosition());
    });
    editor.Bind(wxEVT_STC_MACRORECORD, [self, own](wxStyledTextEvent& e) {
        if (own(e))
            self->OnMacroRecord(e.GetMessage(), uintptr_t(e.GetWParam()), intptr_t(e.GetLParam()));
    });
    editor.Bind(wxEVT_STC_PAINTED, [self, own](wxStyledTextEvent& e) {
        if (own(e))
            self->OnPainted();
    });
    editor.Bind(wxEVT_STC_USERLISTSELECTION, [self, own](wxStyledTextEvent& e) {
        if (own(e))
            self->OnUserListSelection(Utf8(e.GetString()));
    });
    editor.Bind(wxEVT_STC_AUTOCOMP_SELECTION, [self, own](wxStyledTextEvent& e) {
        if (own(e))
            self->OnAutoCompletionSelection(Utf8(e.GetString()), e.GetListCompletionMethod());
    });
    editor.Bind(wxEVT_DESTROY, [self, &editor](wxWindowDestroyEvent& e) {
        e.Skip();
        // A view's places go with its editor.
        if (e.GetEventObject() == &editor && self->m_view)
            GetNavigationHistory().RemoveView(self->m_view);
    });
    return *self;
}

CViewNotifications::CViewNotifications(CMFCScintilla& editor, CWispenView* view)
    : m_editor(editor), m_view(view), m_liveView(view)
{
}

// --- Status

void CViewNotifications::ShowCaretPosition(int line, int column)
{
    char text[64];
    std::snprintf(text, sizeof text, "Ln %2d Col %2d", line, column);
    GetTypingServices().SetStatusPaneText(2, text);
    GetTypingServices().SyncFunctionList();
}

void CViewNotifications::ShowCharacterCode(int byte)
{
    char code[16];
    std::snprintf(code, sizeof code, "%2X", unsigned(byte) & 0xFFu);
    GetTypingServices().SetStatusPaneText(1, std::string("Hex ") + code + " ");
}

// --- Typing

void CViewNotifications::OnCharAdded(int ch)
{
    // The typed text's own step comes after this handler; the edits made
    // here report their steps first.
    const std::string typed = m_lastInsert;
    m_charTyped = false;
    TypeAids(ch);
    m_charTyped = true;
    m_lastInsert = typed;
}

void CViewNotifications::TypeAids(int ch)
{
    const CLanguageConfig record = GetTypingServices().GetLanguage(m_view);
    CScintillaHelpers helpers(m_editor);
    helpers.AutoIndent(record.GetAutoNest(), ch);
    helpers.AutoCloseTag(ch, GetTypingServices().GetAutoFinishHtml());
    if (!record.GetAutoComp() || !GetTypingServices().GetAutoComplete())
        return;

    const intptr_t caret = m_editor.GetCurrentPos();
    const bool arrow = ch == '>' && caret > 1 && m_editor.GetCharAt(caret - 2) == '-';
    helpers.UpdateCompletion(record, ch, !(ch == '.' || arrow));
    // The entry the typing itself selected: a fill-up character commits only
    // an entry the user picked in the list.
    m_typedCompletionEntry = m_editor.SendDirect(msg::SCI_AUTOCACTIVE) ? m_editor.AutoCompGetCurrent() : -1;

    // Quotes after "=" behind an attribute name inside an HTML tag.
    if (ch == '=' && helpers.IsHtmlLexer() && m_editor.GetStyleAt(caret) == 8 && caret > 1 &&
        std::isalnum(m_editor.GetCharAt(caret - 2) & 0xFF) && m_editor.GetCharAt(caret) != '"') {
        m_editor.SendDirect(msg::SCI_INSERTTEXT, uintptr_t(caret), intptr_t("\"\""));
        m_editor.SetSel(caret + 1, caret + 1);
    }
}

void CViewNotifications::OnUpdateUI()
{
    const intptr_t caret = m_editor.GetCurrentPos();
    const intptr_t line = m_editor.LineFromPosition(caret);
    const intptr_t column = m_editor.GetColumn(caret);

    // A place is worth going back to when the caret reached another line (a
    // jump or a line move), not on every step within a line.
    if (line != m_lastNavigationLine) {
        m_lastNavigationLine = line;
        GetNavigationHistory().Add(m_view, int(caret));
    }
    const app::ViewSettingsRec settings = GetTypingServices().GetViewSettings();
    if (settings.Rulers)
        m_editor.SetRulerCaret(int(m_editor.SendDirect(msg::SCI_POINTXFROMPOSITION, 0, caret)));
    // Both panes of a split frame report each change of their shared text:
    // the status bar shows the caret of the pane that has the focus.
    if (!m_view || (m_liveView && m_view->IsActivePane())) {
        ShowCaretPosition(int(line + 1), int(column + 1));
        int byte = m_editor.GetCharAt(caret) & 0xFF;
        if (byte == 0 && caret > 0)
            byte = m_editor.GetCharAt(caret - 1) & 0xFF;  // the caret at the end of the text
        ShowCharacterCode(byte);
    }
    if (settings.MatchBracket)
        CScintillaHelpers(m_editor).HighlightBraces();
}

void CViewNotifications::OnModified(int modificationType, int line, int levelNow, int levelPrev, int linesAdded,
                                    const std::string& text)
{
    if (modificationType & kModInsertText) {
        if (m_pendingStep)
            FlushPendingStep(text);
        else
            m_lastInsert = text;
    }
    if (!(modificationType & kModChangeFold) && linesAdded == 0)
        return;
    const app::ViewSettingsRec settings = GetTypingServices().GetViewSettings();
    if ((modificationType & kModChangeFold) && settings.CodeFolding)
        OnFoldChanged(line, levelNow, levelPrev);
    if (linesAdded != 0 && settings.LineNumbers)
        m_editor.SetLineNumberMargin(true);
}

const std::list<int>& CViewNotifications::GetCollapsedFolds() const
{
    return m_view ? m_view->GetCollapsedFolds() : m_collapsedFolds;
}

void CViewNotifications::OnBulkEditDone()
{
    // The insertions and deletions of a bulk edit were not reported: what
    // the view keeps from them is brought up to date once.
    if (GetTypingServices().GetViewSettings().LineNumbers)
        m_editor.SetLineNumberMargin(true);
    OnUpdateUI();
    // The change count moves on once, so the function list takes the new text.
    if (m_view && m_view->GetTextDocument())
        m_view->GetTextDocument()->RaiseChangeCount();
    GetTypingServices().RefreshFunctionList(m_view);
}

void CViewNotifications::OnMarginClick(int margin, intptr_t position)
{
    const intptr_t line = m_editor.LineFromPosition(position);
    const bool folding = GetTypingServices().GetViewSettings().CodeFolding;
    if (margin == 0) {
        CScintillaHelpers(m_editor).ToggleBookmark(line);
    } else if (margin == 1 || (margin == 4 && !folding)) {
        CScintillaHelpers(m_editor).SelectLine(line);
    } else if (margin == 4 && (m_editor.GetFoldLevel(line) & kFoldHeader)) {
        const bool expanded = m_editor.ToggleFold(line);
        // The list lives once: in the view, or here for an editor without one.
        if (!expanded) {
            if (m_view)
                m_view->AddCollapsedFold(int(line));
            else
                m_collapsedFolds.push_back(int(line));
        } else {
            if (m_view)
                m_view->RemoveCollapsedFold(int(line));
            else
                m_collapsedFolds.remove(int(line));
        }
    }
}

// --- Folds

void CViewNotifications::OnFoldChanged(int line, int levelNow, int levelPrev)
{
    if ((levelNow & kFoldHeader) && !(levelPrev & kFoldHeader)) {
        m_editor.SetFoldExpanded(line, true);
        int walk = line;
        ExpandFold(walk, true, false, 0, levelPrev);
    } else if (!(levelNow & kFoldHeader) && (levelPrev & kFoldHeader)) {
        if (!m_editor.GetFoldExpanded(line)) {
            // No header is left to open these lines: show them.
            m_editor.SetFoldExpanded(line, true);
            int walk = line;
            ExpandFold(walk, true, false, 0, levelPrev);
        }
    } else if (!(levelNow & kFoldWhite) && (levelNow & kFoldNumber) < (levelPrev & kFoldNumber)) {
        const intptr_t parent = m_editor.GetFoldParent(line);
        if (parent >= 0 && m_editor.GetFoldExpanded(parent) && m_editor.GetLineVisible(parent))
            m_editor.ShowLines(line, line);
    }
}

void CViewNotifications::ExpandFold(int& line, bool expand, bool force, int visibleLevels, int level)
{
    const intptr_t lastChild = m_editor.GetLastChild(line, level & kFoldNumber);
    ++line;
    while (line <= lastChild) {
        if (force) {
            if (visibleLevels > 0)
                m_editor.ShowLines(line, line);
            else
                m_editor.HideLines(line, line);
        } else if (expand) {
            m_editor.ShowLines(line, line);
        }
        const int lineLevel = level == -1 ? m_editor.GetFoldLevel(line) : level;
        if (lineLevel & kFoldHeader) {
            if (force) {
                m_editor.SetFoldExpanded(line, visibleLevels > 1);
                ExpandFold(line, expand, force, visibleLevels - 1, -1);
            } else if (expand) {
                if (!m_editor.GetFoldExpanded(line))
                    m_editor.SetFoldExpanded(line, true);
                ExpandFold(line, true, force, visibleLevels - 1, -1);
            } else {
                ExpandFold(line, false, force, visibleLevels - 1, -1);
            }
        } else {
            ++line;
        }
    }
}

// --- Macro steps, painting, lists

void CViewNotifications::OnMacroRecord(int message, uintptr_t wParam, intptr_t lParam)
{
    // A key that an open list takes is no edit: played back it would move
    // the caret or insert a line end or a tab. What the list's entry did is
    // recorded when it is taken (OnAutoCompletionSelection).
    if (IsListKey(message) && m_editor.SendDirect(msg::SCI_AUTOCACTIVE))
        return;
    // wx hands lParam as an int and no text: a step that carries a string
    // takes it from the insertion that goes with it. Typing reports the
    // insertion first (then the character, then the step); an edit made from
    // code reports the step first and the insertion after it.
    if (m_pendingStep)
        FlushPendingStep(std::string());
    MacroRecordStep step{message, wParam, lParam, std::string()};
    // A message the program sent through SendDirect: its text pointer is
    // whole there (the event cut it to an int).
    const DirectCall& call = m_editor.GetCallInProgress();
    if (IsMacroTextMessage(message) && call.message == message && call.lParam != 0) {
        step.wParam = call.wParam;
        step.lParam = 0;
        step.text = MacroTextAt(message, call.wParam, call.lParam);
        m_charTyped = false;
        m_lastInsert.clear();
        GetTypingServices().RecordMacroStep(step);
        return;
    }
    if (message == msg::SCI_REPLACESEL) {
        if (m_charTyped) {
            step.text = m_lastInsert;
        } else {
            m_pendingStep = std::make_unique<MacroRecordStep>(step);
            return;
        }
    }
    m_charTyped = false;
    m_lastInsert.clear();
    GetTypingServices().RecordMacroStep(step);
}

void CViewNotifications::FlushPendingStep(const std::string& text)
{
    std::unique_ptr<MacroRecordStep> step = std::move(m_pendingStep);
    step->text = text;
    m_charTyped = false;
    m_lastInsert.clear();
    GetTypingServices().RecordMacroStep(*step);
}

void CViewNotifications::OnPainted()
{
    GetTypingServices().RefreshFunctionList(m_view);
}

void CViewNotifications::OnUserListSelection(const std::string& text)
{
    const intptr_t caret = m_editor.GetCurrentPos();
    CScintillaHelpers(m_editor).InsertSnippet(text);
    const intptr_t behind = caret + intptr_t(text.size());
    m_editor.SetCurrentPos(behind);
    m_editor.SetSel(behind, behind);
}

void CViewNotifications::OnAutoCompletionSelection(const std::string& text, int method)
{
    constexpr int kByFillUp = 1;  // SC_AC_FILLUP
    const bool byFillUp = method == kByFillUp;
    if (byFillUp && m_editor.AutoCompGetCurrent() == m_typedCompletionEntry) {
        // Typing a fill-up character behind a word keeps the word as typed
        // unless the user moved to an entry of the list first.
        m_editor.AutoCCancel();
        return;
    }
    // The editor records the entry's insertion but not the selection of the
    // word it replaces: while recording, the word's removal goes into the
    // macro as the keys that do it (left over what stands behind the word,
    // then one Backspace per byte of it; the word is ASCII), so that playing
    // the macro gives the text the completion gave.
    const bool recording = m_view && m_view->IsRecording();
    CScintillaHelpers(m_editor).InsertCompletion(
        GetTypingServices().GetLanguage(m_view), text, byFillUp,
        [this, recording](intptr_t caret, intptr_t wordStart, intptr_t end) {
            if (!recording)
                return;
            if (m_pendingStep)
                FlushPendingStep(std::string());
            m_charTyped = false;
            m_lastInsert.clear();
            for (intptr_t pos = end; pos < caret; ++pos)
                GetTypingServices().RecordMacroStep(MacroRecordStep{msg::SCI_CHARLEFT, 0, 0, std::string()});
            for (intptr_t pos = wordStart; pos < end; ++pos)
                GetTypingServices().RecordMacroStep(MacroRecordStep{msg::SCI_DELETEBACK, 0, 0, std::string()});
        });
}

}  // namespace editor
