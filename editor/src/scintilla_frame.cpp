/// @file CScintillaFrame and CWispenFrame: view-setting slots, frame list, splitter.
#include "editor/scintilla_frame.h"

#include "editor/mfc_scintilla.h"
#include "editor/text_command_ids.h"
#include "editor/wispen_host.h"
#include "editor/wispen_view.h"
#include "platform/id_table.h"

#include <wx/sizer.h>
#include <wx/splitter.h>

namespace editor {

CScintillaFrame::CScintillaFrame(wxDocument* doc, wxView* view, wxAuiMDIParentFrame* parent, const wxString& title,
                                 bool inFrameList)
    : CScintillaFrameBase(doc, view, parent, wxID_ANY, title)
{
    if (inFrameList)
        GetWispenHost().RegisterFrame(this, true);
}

CScintillaFrame::~CScintillaFrame()
{
    GetWispenHost().RegisterFrame(this, false);
}

bool CScintillaFrame::Destroy()
{
    GetWispenHost().RegisterFrame(this, false);
    return CScintillaFrameBase::Destroy();
}

bool CScintillaFrame::SendIdleEvents(wxIdleEvent& event)
{
    if (!IsShown())
        return false;
    return CScintillaFrameBase::SendIdleEvents(event);
}

CWispenView* CScintillaFrame::GetActiveTextView() const
{
    if (m_activeView)
        return m_activeView;
    return dynamic_cast<CWispenView*>(GetView());
}

void CScintillaFrame::ApplyWordWrap(int mode)
{
    if (CWispenView* view = GetActiveTextView())
        view->SetWordWrap(mode);
}

void CScintillaFrame::ApplyWhitespace(int mode)
{
    if (CWispenView* view = GetActiveTextView())
        view->SetViewWhitespace(mode);
}

void CScintillaFrame::ApplyLineEndings(bool on)
{
    if (CWispenView* view = GetActiveTextView())
        view->SetViewEol(on);
}

void CScintillaFrame::ApplyCaretLine(bool on)
{
    if (CWispenView* view = GetActiveTextView())
        view->SetCaretLine(on);
}

void CScintillaFrame::ApplyLineNumbers(bool on)
{
    if (CWispenView* view = GetActiveTextView())
        view->UpdateLineNumberMargin(on);
}

void CScintillaFrame::ApplyCodeFolding(bool on)
{
    if (CWispenView* view = GetActiveTextView())
        view->SetFolding(on);
}

void CScintillaFrame::ApplyRulers(bool on)
{
    if (CWispenView* view = GetActiveTextView())
        view->SetRulers(on);
}

void CScintillaFrame::ApplyBlockSelect(bool on)
{
    if (CWispenView* view = GetActiveTextView())
        view->SetBlockSelect(on);
}

void CScintillaFrame::ApplyFont(const std::string& face, int size, bool bold, bool italic, int charset)
{
    if (CWispenView* view = GetActiveTextView())
        view->SetDefaultFont(face, size, bold, italic, charset);
}

void CScintillaFrame::ApplyLanguage()
{
    if (CWispenView* view = GetActiveTextView())
        view->SetLanguage(m_languageIndex);
}

void CScintillaFrame::ApplyTabSettings(bool tabsAsSpaces, bool tabGuides, int tabWidth, unsigned caretLineColour,
                                       int caretLineTransparency)
{
    if (CWispenView* view = GetActiveTextView())
        view->ApplyTabSettings(tabsAsSpaces, tabGuides, tabWidth, caretLineColour, caretLineTransparency);
}

CWispenFrame::CWispenFrame(wxDocument* doc, wxView* view, wxAuiMDIParentFrame* parent, const wxString& title,
                           bool inFrameList)
    : CScintillaFrame(doc, view, parent, title, inFrameList)
{
    // wx has no split box: the splitter starts with one pane and the Split
    // and Unsplit commands add and remove the second. The frame lays out its
    // client only through a sizer (wxAUI's child frames do not size it).
    m_splitter = new wxSplitterWindow(this, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                      wxSP_LIVE_UPDATE | wxSP_3DSASH);
    m_splitter->SetMinimumPaneSize(1);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_splitter, 1, wxEXPAND);
    SetSizer(sizer);
    // The splitter covers the whole frame, and unsplit its one pane covers
    // the splitter: neither shows anything of its own, and leaving them
    // out spares every repaint inside (each blink of the caret) a drawing
    // context, which looks up the theme's colours and font.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    m_splitter->Bind(wxEVT_PAINT, [this](wxPaintEvent& event) {
        if (m_splitter->IsSplit())
            event.Skip();
    });
    Bind(wxEVT_MENU, &CWispenFrame::OnSplit, this, platform::ToWxId(ID_WINDOW_SPLIT));
    Bind(wxEVT_MENU, &CWispenFrame::OnUnsplit, this, platform::ToWxId(ID_WINDOW_UNSPLIT));
    Bind(wxEVT_UPDATE_UI, &CWispenFrame::OnUpdateSplit, this, platform::ToWxId(ID_WINDOW_SPLIT));
    Bind(wxEVT_UPDATE_UI, &CWispenFrame::OnUpdateUnsplit, this, platform::ToWxId(ID_WINDOW_UNSPLIT));
    Bind(wxEVT_MENU, &CWispenFrame::OnHtmlPreview, this, platform::ToWxId(kCmdHtmlPreview));
}

CWispenFrame::~CWispenFrame() = default;

bool CWispenFrame::IsSplit() const
{
    return m_secondView != nullptr;
}

bool CWispenFrame::Split()
{
    auto* first = dynamic_cast<CWispenView*>(GetView());
    if (m_secondView || !first || !first->GetScintilla())
        return false;
    auto* second = new CWispenView;
    second->SetSecondary(this);
    second->SetDocument(GetDocument());
    if (!second->CreateEditor(m_splitter)) {
        delete second;
        return false;
    }
    m_secondView = second;
    m_splitter->SplitHorizontally(first->GetEditorWindow(), second->GetEditorWindow());
    return true;
}

void CWispenFrame::Unsplit()
{
    if (!m_secondView)
        return;
    CWispenView* second = m_secondView;
    m_secondView = nullptr;
    if (m_activeView == second)
        m_activeView = nullptr;
    if (m_splitter->IsSplit())
        m_splitter->Unsplit(second->GetEditorWindow());
    delete second;  // removes it from the document and destroys its editor
}

void CWispenFrame::OnSplit(wxCommandEvent&)
{
    Split();
}

void CWispenFrame::OnUnsplit(wxCommandEvent&)
{
    // Given from the lower pane, the keys go on in the upper one, not into
    // a pane that is gone.
    const bool lowerActive = m_secondView && m_activeView == m_secondView;
    auto* first = dynamic_cast<CWispenView*>(GetView());
    if (lowerActive && first && first->GetScintilla() && m_secondView->GetScintilla()) {
        // The upper pane takes over where the user worked in the lower one:
        // its selection, caret and scroll position.
        wxStyledTextCtrl& from = *m_secondView->GetScintilla();
        wxStyledTextCtrl& to = *first->GetScintilla();
        to.SetSelection(from.GetAnchor(), from.GetCurrentPos());
        to.SetFirstVisibleLine(from.GetFirstVisibleLine());
        to.SetXOffset(from.GetXOffset());
    }
    Unsplit();
    if (!lowerActive || !first || !first->GetScintilla())
        return;
    GetWispenHost().SetActiveView(first);
    first->GetScintilla()->SetFocus();
}

void CWispenFrame::OnUpdateSplit(wxUpdateUIEvent& event)
{
    event.Enable(!IsSplit());
}

void CWispenFrame::OnUpdateUnsplit(wxUpdateUIEvent& event)
{
    event.Enable(IsSplit());
}

}  // namespace editor
