/// @file CMainFrame: the window title, child titles, status panes and keyboard focus follow the active document.
#include "app/frame/main_frame.h"

#include "app/frame/command_ids.h"
#include "app/application/wispen_app.h"
#include "editor/mfc_scintilla.h"
#include "editor/wispen_doc.h"
#include "editor/wispen_view.h"
#include "platform/id_table.h"
#include "platform/resources.h"

#include <cstdio>
#include <wx/aui/auibook.h>
#include <wx/statusbr.h>

namespace {
/// The document shown in a child frame (null for other windows).
wxDocument* DocumentOf(wxWindow* window)
{
    auto* frame = dynamic_cast<wxDocChildFrameAnyBase*>(window);
    return frame ? frame->GetDocument() : nullptr;
}

/// The text pane of a document window that its commands act on: the pane
/// of a split window that last had the focus (null for other windows).
editor::CWispenView* ActiveTextPane(wxWindow* window)
{
    wxDocument* doc = DocumentOf(window);
    auto* first = dynamic_cast<editor::CWispenView*>(doc ? doc->GetFirstView() : nullptr);
    return first ? first->GetActivePane() : nullptr;
}
}  // namespace

void CMainFrame::InstallDocumentFollowers()
{
    // The rectangle the window has while it is neither maximised nor
    // minimised is what the placement keeps.
    m_normalRect = GetRect();
    auto keepNormal = [this](wxEvent& event) {
        event.Skip();
        if (!IsMaximized() && !IsIconized() && !IsFullScreen())
            m_normalRect = GetRect();
    };
    Bind(wxEVT_SIZE, keepNormal);
    Bind(wxEVT_MOVE, keepNormal);
    Bind(wxEVT_IDLE, [this](wxIdleEvent& event) {
        event.Skip();
        FollowActiveDocument();
    });
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { ActivateNext(); }, platform::ToWxId(ID_NEXT_WINDOW));
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { ActivatePrevious(); }, platform::ToWxId(ID_PREVIOUS_WINDOW));
    // They walk the document tabs, hex and SQL windows included.
    for (int id : {ID_NEXT_WINDOW, ID_PREVIOUS_WINDOW})
        Bind(wxEVT_UPDATE_UI,
             [this](wxUpdateUIEvent& event) { event.Enable(GetNotebook() && GetNotebook()->GetPageCount() >= 2); },
             platform::ToWxId(id));
    // Leaving the program closes the editors' popups.
    Bind(wxEVT_ACTIVATE, [this](wxActivateEvent& event) {
        event.Skip();
        if (!event.GetActive())
            ClosePopups(nullptr);
    });
    // A document brought forward by its tab, a new document or Ctrl+Tab
    // takes the keyboard focus, once the notebook has shown it.
    if (wxAuiNotebook* book = GetNotebook())
        book->Bind(wxEVT_AUINOTEBOOK_PAGE_CHANGED, [this](wxAuiNotebookEvent& event) {
            event.Skip();
            // A batch follows its last active tab once, at its end.
            if (InDocumentBatch())
                return;
            FollowActiveMenuBar();
            CallAfter([this] { FocusActiveDocument(); });
        });
}

void CMainFrame::ClosePopups(wxWindow* keep)
{
    // A completion list or call tip belongs to an editor with the focus.
    for (wxWindow* window : wxGetApp().GetFrames()) {
        wxDocument* doc = DocumentOf(window);
        for (wxView* view : doc ? doc->GetViewsVector() : wxViewVector()) {
            auto* text = dynamic_cast<editor::CWispenView*>(view);
            editor::CMFCScintilla* editor = text ? text->GetScintilla() : nullptr;
            if (!editor || editor == keep)
                continue;
            if (editor->AutoCompActive())
                editor->AutoCCancel();
            if (editor->CallTipActive())
                editor->CallTipCancel();
        }
    }
}

void CMainFrame::FocusActiveDocument()
{
    wxAuiMDIChildFrame* child = GetActiveChild();
    editor::CWispenView* text = ActiveTextPane(child);
    ClosePopups(text ? text->GetScintilla() : nullptr);
    if (text) {
        if (editor::CMFCScintilla* editor = text->GetScintilla())
            editor->SetFocus();
    } else if (child) {
        child->SetFocus();
    }
}

namespace {

/// A document's caption: a text document's title carries its own marks
/// (" [Read Only]", "*"); other documents get "*" while modified.
wxString LabelOf(wxDocument* doc)
{
    if (auto* text = dynamic_cast<editor::CWispenDoc*>(doc))
        return text->GetTitle();
    wxString label = doc->GetUserReadableName();
    if (doc->IsModified())
        label += "*";
    return label;
}

}  // namespace

std::string CMainFrame::TitleFor(wxDocument* doc)
{
    const std::string base = platform::LoadStringById(IDR_MAINFRAME);
    if (!doc)
        return base;
    return base + " - " + LabelOf(doc).utf8_string();
}

void CMainFrame::FollowActiveDocument()
{
    // Child frames show their document's name ("*" while modified): a
    // document renamed by Save As is shown by its new name.
    for (wxWindow* window : wxGetApp().GetFrames()) {
        wxDocument* doc = DocumentOf(window);
        if (!doc)
            continue;
        const wxString label = LabelOf(doc);
        if (auto* child = dynamic_cast<wxAuiMDIChildFrame*>(window); child && child->GetTitle() != label)
            child->SetTitle(label);
    }

    FollowActiveMenuBar();
    wxDocument* active = DocumentOf(GetActiveChild());
    const wxString title = wxString::FromUTF8(TitleFor(active));
    if (GetTitle() != title)
        SetTitle(title);

    // The position and character panes belong to the active document (the
    // focused pane of a split one); with none they show their names again.
    editor::CWispenView* text = ActiveTextPane(GetActiveChild());
    editor::CMFCScintilla* editor = text ? text->GetScintilla() : nullptr;
    if (editor == m_statusEditor)
        return;
    m_statusEditor = editor;
    if (!editor) {
        SetStatusPaneText(1, platform::LoadStringById(ID_INDICATOR_HEX));
        SetStatusPaneText(2, platform::LoadStringById(ID_INDICATOR_POSITION));
        return;
    }
    const intptr_t caret = editor->GetCurrentPos();
    char position[64];
    std::snprintf(position, sizeof position, "Ln %2d Col %2d", int(editor->LineFromPosition(caret)) + 1,
                  int(editor->GetColumn(caret)) + 1);
    SetStatusPaneText(2, position);
    int byte = editor->GetCharAt(caret) & 0xFF;
    if (byte == 0 && caret > 0)
        byte = editor->GetCharAt(caret - 1) & 0xFF;
    char code[16];
    std::snprintf(code, sizeof code, "%2X", unsigned(byte));
    SetStatusPaneText(1, std::string("Hex ") + code + " ");
}
