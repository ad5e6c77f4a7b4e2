/// @file CWispenView: creating the editor, applying view settings and the update hints.
#include "editor/wispen_view.h"

#include "editor/language_config.h"
#include "editor/ruler_bar.h"
#include "editor/scintilla_frame.h"
#include "editor/scintilla_tool_channel.h"
#include "editor/text_command_ids.h"
#include "editor/view_hint.h"
#include "editor/wispen_doc.h"
#include "editor/wispen_host.h"
#include "editor/wispen_view_notify.h"
#include "platform/id_table.h"

#include <wx/splitter.h>

namespace editor {

// Builds the editor pane that shows a document and keeps it in step with the host's view settings.
// OnCreate makes the frame and hands its splitter to CreateEditor, which makes the control,
// attaches the document's text, applies settings and language, and only then connects events.
// Later changes arrive as hints in OnUpdate, which reads the settings from the host again and
// calls the same setters. A split frame has two views on one document: the second finds its frame
// through m_secondaryOf, and GetActivePane tells which of the two the user works in. The setters
// do nothing until m_editor is set.
wxIMPLEMENT_DYNAMIC_CLASS(CWispenView, wxView);

CWispenView::CWispenView()
{
    BindPrintCommands();
}

CWispenView::~CWispenView()
{
    // A preview shows this view's editor: it closes with the view.
    if (m_previewFrame)
        m_previewFrame->Destroy();
    // The host hears that the view is going while its frame and editor can still be reached.
    GetWispenHost().ViewDestroyed(this);
    if (!IsSecondary() && GetFrame()) {
        // The frame leaves the frame list with its view: a frame whose open
        // failed is destroyed later, and nothing may find it meanwhile.
        GetWispenHost().RegisterFrame(GetFrame(), false);
        GetWispenHost().RefreshOpenFilesPane(GetFrame());
    }
    // The second pane's editor may outlive its view when Unsplit removes it.
    if (IsSecondary() && m_editor)
        GetEditorWindow()->Destroy();
}

wxWindow* CWispenView::GetEditorWindow() const
{
    // The result is the panel around the control, not the control itself. The splitter has to be
    // given the panel, and destroying the panel takes the ruler and editor with it.
    return m_editor ? m_editor->GetParent() : nullptr;
}

CRulerBar* CWispenView::GetRuler() const
{
    auto* panel = m_editor ? dynamic_cast<CEditorPanel*>(m_editor->GetParent()) : nullptr;
    return panel ? panel->GetRuler() : nullptr;
}

CWispenDoc* CWispenView::GetTextDocument() const
{
    return dynamic_cast<CWispenDoc*>(GetDocument());
}

CScintillaFrame* CWispenView::GetScintillaFrame() const
{
    // A second pane answers with the frame it was split from and does not ask GetFrame().
    if (m_secondaryOf)
        return m_secondaryOf;
    return dynamic_cast<CScintillaFrame*>(GetFrame());
}

// Falls back to this view when there is no frame, no active pane, or an active pane on another
// document, so the result is never null. The command handlers compare it with this to decide
// whether to pass a command on.
CWispenView* CWispenView::GetActivePane() const
{
    const CScintillaFrame* frame = GetScintillaFrame();
    CWispenView* active = frame ? frame->GetActiveTextView() : nullptr;
    if (!active || active->GetDocument() != GetDocument())
        return const_cast<CWispenView*>(this);
    return active;
}

CWispenFrame* CWispenView::MakeFrame(wxDocument* doc, wxAuiMDIParentFrame* parent)
{
    return new CWispenFrame(doc, this, parent, doc->GetUserReadableName());
}

bool CWispenView::OnCreate(wxDocument* doc, long flags)
{
    if (!wxView::OnCreate(doc, flags))
        return false;
    auto* parent = dynamic_cast<wxAuiMDIParentFrame*>(GetWispenHost().GetMainWindow());
    if (!parent)
        return false;
    CWispenFrame* frame = MakeFrame(doc, parent);
    // The frame must be set before CreateEditor: applying the language there looks up the frame's
    // language index through GetFrame(), and without a frame it would use index 0.
    SetFrame(frame);
    if (!CreateEditor(frame->GetSplitter()))
        return false;
    frame->GetSplitter()->Initialize(GetEditorWindow());
    // This comes before Activate because OnActivateView asks GetActivePane, which reads the
    // frame's active view.
    frame->SetActiveTextView(this);
    frame->Layout();
    Activate(true);
    return true;
}

bool CWispenView::CreateEditor(wxWindow* parent)
{
    // The editor sits in a panel below its ruler; the panel goes where the
    // editor would have gone.
    auto* panel = new CEditorPanel(parent);
    auto* editor = new CMFCScintilla;
    if (!editor->Create(panel, platform::ToWxId(ID_EDITOR_CONTROL))) {
        // The control and its panel are removed separately, and m_editor has not been set yet, so
        // after a failure the view simply has no editor.
        delete editor;
        panel->Destroy();
        return false;
    }
    panel->Attach(*editor);
    // This must be set before the settings are applied, since each setter returns at once while
    // m_editor is null.
    m_editor = editor;
    editor->SetDefaultStyles();
    editor->WatchLineLengths();
    if (CWispenDoc* doc = GetTextDocument())
        doc->ShareEditorDocument(*editor);
    ApplyAllSettings();
    // SetFolding applies the language only when folding is on; this call covers the case where
    // folding is off.
    ApplyFrameLanguage();
    editor->SetCodePage(0);

    // The document's modified flag follows Scintilla's save point.
    editor->Bind(wxEVT_STC_SAVEPOINTLEFT, [this](wxStyledTextEvent&) {
        if (wxDocument* doc = GetDocument())
            doc->Modify(true);
    });
    editor->Bind(wxEVT_STC_SAVEPOINTREACHED, [this, editor](wxStyledTextEvent&) {
        // While the editor holds unsaved tool output, reaching the save point does not clear the
        // flag, and the document goes on counting as modified.
        if (wxDocument* doc = GetDocument(); doc && !HoldsUnsavedToolOutput(*editor))
            doc->Modify(false);
    });
    editor->Bind(wxEVT_SET_FOCUS, &CWispenView::OnEditorFocus, this);
    // Typing aids, status panes, navigation, folds and margins.
    CViewNotifications::Attach(*this);
    return true;
}

void CWispenView::OnEditorFocus(wxFocusEvent& event)
{
    // Without Skip the control would not get to handle the focus event itself.
    event.Skip();
    GetWispenHost().SetActiveView(this);
    if (CScintillaFrame* frame = GetScintillaFrame()) {
        // GetActivePane reads this later, so the pane focused last is the one that menu commands
        // work on.
        frame->SetActiveTextView(this);
        GetWispenHost().SetLastActiveFrame(frame);
    }
}

void CWispenView::OnActivateView(bool activate, wxView* activeView, wxView* deactiveView)
{
    // A closing child deactivates its view twice (from its close and from its
    // destruction): only activation does anything here.
    wxView::OnActivateView(activate, activeView, deactiveView);
    if (!activate)
        return;
    // A split frame brought forward again works on the pane the user left
    // it in, not on its first pane.
    GetWispenHost().SetActiveView(GetActivePane());
    if (CScintillaFrame* frame = GetScintillaFrame())
        GetWispenHost().SetLastActiveFrame(frame);
}

bool CWispenView::OnClose(bool deleteWindow)
{
    // Only the frame's own view closes the document; the second pane goes
    // with its frame.
    if (IsSecondary())
        return true;
    // The base class asks the document to close. If that is refused, the function returns before
    // Unsplit, and the frame keeps both panes.
    if (!wxView::OnClose(deleteWindow))
        return false;
    if (auto* frame = dynamic_cast<CWispenFrame*>(GetFrame()))
        frame->Unsplit();
    return true;
}

void CWispenView::ApplyAllSettings()
{
    // One copy of the settings serves all the calls below, though SetCaretLine reads the colours
    // from the host again. SetDefaultFont and ApplyTabSettings are not part of this.
    const app::ViewSettingsRec s = GetWispenHost().GetViewSettings();
    SetWordWrap(s.WordWrap ? 1 : 0);
    SetViewEol(s.LineEndings);
    SetViewWhitespace(s.Whitespace ? 1 : 0);
    SetCaretLine(s.CaretLine);
    UpdateLineNumberMargin(s.LineNumbers);
    SetFolding(s.CodeFolding);
    SetBlockSelect(s.BlockSelect);
    SetFoldUnderline(s.ULineCodeFolds);
    SetRulers(s.Rulers);
    SetLongLine(s.LongLine, s.LongLinePos);
    SetCaretStyle(s.CaretStyle, s.CaretSize);
}

void CWispenView::ApplyFrameLanguage()
{
    const CLanguageConfigList* list = GetWispenHost().GetLanguageList();
    CScintillaFrame* frame = GetScintillaFrame();
    if (!list || !m_editor)
        return;
    // Without a frame the first language in the list is used.
    const int index = frame ? frame->GetLanguageIndex() : 0;
    m_editor->ApplyLanguage(list->GetLanguage(index), GetWispenHost().GetViewSettings());
}

void CWispenView::ApplyLanguageRecord(int index, const CLanguageConfig& record)
{
    SetFrameLanguageIndex(index);
    if (m_editor)
        m_editor->ApplyLanguage(record, GetWispenHost().GetViewSettings());
    // The other pane shows the same text in the same language.
    if (CWispenFrame* frame = dynamic_cast<CWispenFrame*>(GetScintillaFrame()))
        if (CWispenView* second = frame->GetSecondView(); second && second != this && second->GetScintilla())
            second->GetScintilla()->ApplyLanguage(record, GetWispenHost().GetViewSettings());
}

void CWispenView::OnUpdate(wxView* sender, wxObject* hint)
{
    wxView::OnUpdate(sender, hint);
    auto* viewHint = dynamic_cast<CViewHint*>(hint);
    // A hint this view sent is ignored because the sender has already applied the change itself. A
    // null hint, or one of another type, ends here too, since the cast then gives null.
    if (!viewHint || sender == this || !m_editor || !CViewHint::IsViewSettingHint(viewHint->GetHint()))
        return;
    const app::ViewSettingsRec s = GetWispenHost().GetViewSettings();
    switch (viewHint->GetHint()) {
    case kHintGeneral:
        SetLongLine(s.LongLine, s.LongLinePos);
        ApplyTabSettings(s.TabAsSpaces, s.TabGuides, s.TabWidth, s.CaretLineColour, s.CaretLineTransparency);
        SetCaretStyle(s.CaretStyle, s.CaretSize);
        break;
    case kHintWordWrap: SetWordWrap(s.WordWrap ? 1 : 0); break;
    case kHintWhitespace: SetViewWhitespace(s.Whitespace ? 1 : 0); break;
    case kHintLineEndings: SetViewEol(s.LineEndings); break;
    case kHintCaretLine: SetCaretLine(s.CaretLine); break;
    case kHintLineNumbers: UpdateLineNumberMargin(s.LineNumbers); break;
    case kHintCodeFolding: SetFolding(s.CodeFolding); break;
    case kHintFont: SetDefaultFont(s.FontStyle, s.FontSize, s.FontBold, s.FontItalic, s.Charset); break;
    case kHintRulers: SetRulers(s.Rulers); break;
    case kHintBlockSelect: SetBlockSelect(s.BlockSelect); break;
    case kHintLongLine: SetLongLine(s.LongLine, s.LongLinePos); break;
    case kHintLanguage:
        // The document is asked to choose by its own path; this view does not restyle its editor
        // directly here.
        if (CWispenDoc* doc = GetTextDocument())
            doc->SetLanguageForPath(doc->GetPath());
        break;
    case kHintFoldUnderline: SetFoldUnderline(s.ULineCodeFolds); break;
    default: break;
    }
}

void CWispenView::SetWordWrap(int mode)
{
    if (!m_editor)
        return;
    const intptr_t pos = m_editor->PositionFromLine(m_editor->GetFirstVisibleLine());
    // Only mode 1 wraps. Any other value turns off both wrapping and its markers.
    m_editor->SetWrapMode(mode == 1 ? 1 : 0);
    m_editor->SetWrapVisualFlags(mode == 1 ? 1 : 0);
    m_editor->SetWrapVisualFlagsLocation(1);
    // The caret moves to the position worked out before wrapping changed, and a selection is
    // dropped; ScrollCaret then brings that position into view.
    m_editor->GotoPos(pos);
    m_editor->ScrollCaret();
}

void CWispenView::SetViewWhitespace(int mode)
{
    if (m_editor)
        m_editor->SetViewWS(mode == 1 ? 1 : 0);
}

void CWispenView::SetViewEol(bool on)
{
    if (m_editor)
        m_editor->SetViewEOL(on);
}

void CWispenView::SetCaretLine(bool on)
{
    if (!m_editor)
        return;
    // Callers pass only the switch; colour and transparency are read from the host here, so they
    // are current at each call.
    const app::ViewSettingsRec s = GetWispenHost().GetViewSettings();
    m_editor->SetCaretLine(on, s.CaretLineColour, s.CaretLineTransparency, s.UseCaretLineTransparency);
}

void CWispenView::UpdateLineNumberMargin(bool on)
{
    if (m_editor)
        m_editor->SetLineNumberMargin(on);
}

void CWispenView::SetFolding(bool on)
{
    if (!m_editor)
        return;
    if (!on) {
        // Every fold is opened, never toggled: a fold that a search, a go-to
        // or the fold command opened meanwhile stays open, and no line stays
        // hidden once the fold margin is gone.
        constexpr int kFoldHeader = 0x2000;
        const intptr_t lines = m_editor->GetLineCount();
        for (intptr_t line = 0; line < lines; ++line)
            if ((m_editor->GetFoldLevel(line) & kFoldHeader) && !m_editor->GetFoldExpanded(line))
                m_editor->SetFoldExpanded(line, true);
        // SetFoldExpanded changes only the state of the header and does not reveal lines already
        // hidden, so the whole range is shown afterwards.
        if (lines > 0)
            m_editor->ShowLines(0, lines - 1);
        // No fold is closed any more, so the remembered ones are forgotten.
        m_collapsedFolds.clear();
    }
    m_editor->SetupFolding(on);
    if (on)
        ApplyFrameLanguage();
}

void CWispenView::SetRulers(bool on)
{
    if (m_editor)
        m_editor->ShowRulers(on);
}

void CWispenView::SetBlockSelect(bool on)
{
    if (m_editor)
        m_editor->SetBlockSelection(on);
}

void CWispenView::SetFoldUnderline(bool on)
{
    if (m_editor)
        m_editor->SetFoldUnderline(on);
}

void CWispenView::SetLongLine(bool on, int column)
{
    // The arguments swap places: the marker call takes the column first and the switch second.
    // Since bool and int convert silently, a mix-up would still compile.
    if (m_editor)
        m_editor->SetLongLineMarker(column, on);
}

void CWispenView::SetCaretStyle(int style, int size)
{
    if (m_editor)
        m_editor->SetCaret(style, size);
}

void CWispenView::SetDefaultFont(const std::string& face, int size, bool bold, bool italic, int charset)
{
    if (!m_editor)
        return;
    m_editor->SetDefaultFont(face, size, bold, italic, charset);
    // The language is applied again on top of the new default font.
    ApplyFrameLanguage();
    // Scintilla margin widths are pixels and do not follow the font, so a visible line number
    // margin is set up again.
    if (GetWispenHost().GetViewSettings().LineNumbers)
        m_editor->SetLineNumberMargin(true);
}

void CWispenView::SetLanguage(int index)
{
    const CLanguageConfigList* list = GetWispenHost().GetLanguageList();
    // An index outside the list changes nothing: with three languages only 0 to 2 get through.
    if (!list || index < 0 || index >= list->GetCount())
        return;
    const CLanguageConfig record = list->GetLanguage(index);
    // The document learns of the language first; ApplyLanguageRecord then passes the same record
    // to the frame and the editors.
    if (CWispenDoc* doc = GetTextDocument()) {
        doc->SetLanguageIndex(index);
        doc->SetLexerId(record.GetLexerId());
    }
    ApplyLanguageRecord(index, record);
}

void CWispenView::ApplyTabSettings(bool tabsAsSpaces, bool tabGuides, int tabWidth, app::ColourRef caretLineColour,
                                   int caretLineTransparency)
{
    if (!m_editor)
        return;
    m_editor->SetIndentationGuides(tabGuides ? 1 : 0);
    // The setting is the reverse of Scintilla's: tabs as spaces means not using tab characters.
    m_editor->SetUseTabs(!tabsAsSpaces);
    m_editor->SetTabWidth(tabWidth);
    m_editor->SetCaretLine(GetWispenHost().GetViewSettings().CaretLine, caretLineColour, caretLineTransparency, false);
}

void CWispenView::SetFrameLanguageIndex(int index)
{
    if (CScintillaFrame* frame = GetScintillaFrame())
        frame->SetLanguageIndex(index);
}

void CWispenView::GoToPosition(intptr_t position)
{
    if (!m_editor)
        return;
    m_editor->GotoPos(position);
    m_editor->ScrollCaret();
}

}  // namespace editor
