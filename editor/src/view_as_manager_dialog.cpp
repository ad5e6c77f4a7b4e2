/// @file The view-as dialog and command 25128.
#include "editor/view_as_manager_dialog.h"

#include "editor/dialog_look.h"
#include "editor/language_config.h"
#include "editor/scintilla_frame.h"
#include "editor/wispen_host.h"
#include "editor/wispen_view.h"
#include "platform/id_table.h"

#include <wx/button.h>
#include <wx/listbox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

namespace editor {

// Lets the user pick a language from a list and applies it to a view. RunViewAs drives the dialog:
// it preselects the frame's language, shows the dialog modally, then reads the chosen index and
// hands it to the frame and the view. The list rows and the language list share the same indexes,
// so both must keep the same order while the dialog is open.
CViewAsManagerDialog::CViewAsManagerDialog(wxWindow* parent, const CLanguageConfigList* languages)
    : wxDialog(parent, platform::ToWxId(kTemplateId), "View As")
{
    if (!languages)
        languages = GetWispenHost().GetLanguageList();
    auto* label = new wxStaticText(this, wxID_ANY, "Show the document as:");
    // Not sorted: a row's position is the language's index.
    m_list = new wxListBox(this, platform::ToWxId(kListId), wxDefaultPosition, wxSize(260, 280), 0, nullptr,
                           wxLB_SINGLE);
    // With no language list the box stays empty, and SetChosenIndex then leaves OK disabled.
    if (languages)
        for (int i = 0; i < languages->GetCount(); ++i)
            m_list->Append(wxString::FromUTF8(languages->GetLanguage(i).GetMenu()));
    wxSizer* buttons = CreateButtonSizer(wxOK | wxCANCEL);
    // Can be looked up only after CreateButtonSizer has made the button; the handlers check it for
    // null.
    m_ok = dynamic_cast<wxButton*>(FindWindow(wxID_OK));
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(label, 0, wxALL, 8);
    top->Add(m_list, 1, wxEXPAND | wxLEFT | wxRIGHT, 8);
    if (buttons)
        top->Add(buttons, 0, wxEXPAND | wxALL, 8);
    SetSizerAndFit(top);

    m_list->Bind(wxEVT_LISTBOX, &CViewAsManagerDialog::OnSelectionChanged, this);
    m_list->Bind(wxEVT_LISTBOX_DCLICK, &CViewAsManagerDialog::OnDoubleClick, this);
    ApplyDialogLook(*this, false);
    SetChosenIndex(0);
}

void CViewAsManagerDialog::SetChosenIndex(int index)
{
    m_chosenIndex = index;
    if (index >= 0 && index < int(m_list->GetCount()))
        m_list->SetSelection(index);
    // Selecting a row from code sends no wxEVT_LISTBOX, so OnSelectionChanged does not run and OK
    // must be updated here.
    if (m_ok)
        m_ok->Enable(m_list->GetSelection() != wxNOT_FOUND);
}

void CViewAsManagerDialog::OnSelectionChanged(wxCommandEvent&)
{
    m_chosenIndex = m_list->GetSelection();
    if (m_ok)
        m_ok->Enable(m_chosenIndex != wxNOT_FOUND);
}

void CViewAsManagerDialog::OnDoubleClick(wxCommandEvent&)
{
    // A double-click on empty space (no selection) leaves the dialog open.
    m_chosenIndex = m_list->GetSelection();
    if (m_chosenIndex != wxNOT_FOUND)
        EndModal(wxID_OK);
}

// True means that a language was applied; cancelling, a missing frame or an empty language list
// gives false and changes nothing.
bool RunViewAs(CWispenView& view)
{
    CScintillaFrame* frame = view.GetScintillaFrame();
    const CLanguageConfigList* list = GetWispenHost().GetLanguageList();
    if (!frame || !list || list->GetCount() == 0)
        return false;
    CViewAsManagerDialog dialog(frame, list);
    dialog.SetChosenIndex(frame->GetLanguageIndex());
    if (dialog.ShowModal() != wxID_OK)
        return false;
    const int index = dialog.GetChosenIndex();
    // Guards GetLanguage against wxNOT_FOUND and against an index past the end: with 10 languages,
    // 0 to 9 pass.
    if (index < 0 || index >= list->GetCount())
        return false;
    frame->SetLanguageIndex(index);
    view.ApplyLanguageRecord(index, list->GetLanguage(index));
    return true;
}

}  // namespace editor
