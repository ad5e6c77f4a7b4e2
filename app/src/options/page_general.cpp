/// @file CPageGeneral: reads the view and general records, writes seven keys, hints 90 and 94.
#include "app/options/page_general.h"

#include "app/frame/main_frame.h"
#include "editor/colour.h"
#include "editor/view_hint.h"
#include "platform/id_table.h"

#include <algorithm>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/clrpicker.h>
#include <wx/sizer.h>
#include <wx/spinbutt.h>
#include <wx/textctrl.h>
#include <wx/slider.h>
#include <wx/stattext.h>
#include <wx/tglbtn.h>

namespace app {

using platform::ToWxId;

CPageGeneral::CPageGeneral(wxWindow* parent, CMainFrame& frame)
    : COptionsPage(parent, frame, kDialogId),
      m_view(frame.GetRecords().View),
      m_rememberOpenFiles(frame.GetRecords().General.RememberOpenFiles)
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    m_tabAsSpaces = new wxCheckBox(this, ToWxId(kTabAsSpaces), "Insert blanks for tabs");
    m_tabGuides = new wxCheckBox(this, ToWxId(kTabGuides), "Show indentation guides");
    m_tabAsSpaces->SetValue(m_view.TabAsSpaces);
    m_tabGuides->SetValue(m_view.TabGuides);
    sizer->Add(m_tabAsSpaces, 0, wxALL, 4);
    sizer->Add(m_tabGuides, 0, wxALL, 4);

    auto* tabRow = new wxBoxSizer(wxHORIZONTAL);
    tabRow->Add(new wxStaticText(this, wxID_ANY, "Tab width:"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    m_tabWidth = std::make_unique<CSpinEdit>(this, kTabWidth, kTabWidthSpin, 1, 999, 4, m_view.TabWidth);
    tabRow->Add(m_tabWidth->GetEdit(), 0, wxALIGN_CENTER_VERTICAL);
    tabRow->Add(m_tabWidth->GetSpin(), 0, wxALIGN_CENTER_VERTICAL);
    sizer->Add(tabRow, 0, wxALL, 4);

    auto* caretRow = new wxBoxSizer(wxHORIZONTAL);
    caretRow->Add(new wxStaticText(this, wxID_ANY, "Caret line colour:"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    m_caretLineColour = new wxColourPickerCtrl(this, ToWxId(kCaretLineColour), editor::ToWxColour(m_view.CaretLineColour));
    caretRow->Add(m_caretLineColour, 0, wxALIGN_CENTER_VERTICAL);
    sizer->Add(caretRow, 0, wxALL, 4);

    m_useTransparency = new wxToggleButton(this, ToWxId(kUseTransparency), "Transparent caret line");
    m_useTransparency->SetValue(m_view.UseCaretLineTransparency);
    m_transparency = new wxSlider(this, ToWxId(kTransparency), m_view.CaretLineTransparency, 0, 255);
    sizer->Add(m_useTransparency, 0, wxALL, 4);
    sizer->Add(m_transparency, 0, wxEXPAND | wxALL, 4);

    auto* shapeRow = new wxBoxSizer(wxHORIZONTAL);
    shapeRow->Add(new wxStaticText(this, wxID_ANY, "Caret:"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    const wxString styles[] = {"Line", "Block"};
    m_caretStyle = new wxChoice(this, ToWxId(kCaretStyle), wxDefaultPosition, wxDefaultSize, 2, styles);
    const wxString sizes[] = {"Small", "Normal", "Large", "Extra Large"};
    m_caretSize = new wxChoice(this, ToWxId(kCaretSize), wxDefaultPosition, wxDefaultSize, 4, sizes);
    m_caretStyle->SetSelection(std::clamp(m_view.CaretStyle, 0, 1));
    m_caretSize->SetSelection(std::clamp(m_view.CaretSize, 0, 3));
    shapeRow->Add(m_caretStyle, 0, wxRIGHT, 6);
    shapeRow->Add(m_caretSize, 0);
    sizer->Add(shapeRow, 0, wxALL, 4);

    m_remember = new wxCheckBox(this, ToWxId(kRememberOpenFiles), "Reopen the files open at exit");
    m_remember->SetValue(m_rememberOpenFiles);
    sizer->Add(m_remember, 0, wxALL, 4);
    SetSizer(sizer);
    UpdateSlider();

    m_tabAsSpaces->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) {
        m_view.TabAsSpaces = m_tabAsSpaces->GetValue();
        SetModified();
    });
    m_tabGuides->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) {
        m_view.TabGuides = m_tabGuides->GetValue();
        SetModified();
    });
    m_tabWidth->SetOnChange([this] {
        m_view.TabWidth = m_tabWidth->GetValue();
        SetModified();
    });
    m_caretLineColour->Bind(wxEVT_COLOURPICKER_CHANGED, [this](wxColourPickerEvent& event) {
        m_view.CaretLineColour = editor::FromWxColour(event.GetColour());
        SetModified();
    });
    m_useTransparency->Bind(wxEVT_TOGGLEBUTTON, [this](wxCommandEvent&) {
        m_view.UseCaretLineTransparency = !m_view.UseCaretLineTransparency;
        m_useTransparency->SetValue(m_view.UseCaretLineTransparency);
        UpdateSlider();
        SetModified();
    });
    m_transparency->Bind(wxEVT_SLIDER, [this](wxCommandEvent&) {
        m_view.CaretLineTransparency = m_transparency->GetValue();
        SetModified();
    });
    m_caretStyle->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) {
        m_view.CaretStyle = m_caretStyle->GetSelection();
        SetModified();
    });
    m_caretSize->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) {
        m_view.CaretSize = m_caretSize->GetSelection();
        SetModified();
    });
    m_remember->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) {
        m_rememberOpenFiles = m_remember->GetValue();
        SetModified();
    });
}

void CPageGeneral::UpdateSlider()
{
    m_transparency->Enable(m_view.UseCaretLineTransparency);
}

bool CPageGeneral::OnApply()
{
    SettingsRecords& records = m_frame.GetRecords();
    ViewSettingsRec& view = records.View;
    view.TabAsSpaces = m_view.TabAsSpaces;
    view.TabGuides = m_view.TabGuides;
    view.TabWidth = m_view.TabWidth;
    view.CaretLineColour = m_view.CaretLineColour;
    view.UseCaretLineTransparency = m_view.UseCaretLineTransparency;
    view.CaretLineTransparency = m_view.CaretLineTransparency;
    view.CaretStyle = m_view.CaretStyle;
    view.CaretSize = m_view.CaretSize;
    records.General.RememberOpenFiles = m_rememberOpenFiles;

    CSettingsStore& store = m_frame.GetSettingsStore();
    store.WriteUInt("ViewSettings", "CaretLineColour", unsigned(view.CaretLineColour));
    store.WriteInt("ViewSettings", "CaretLineTransparency", view.CaretLineTransparency);
    store.WriteInt("ViewSettings", "UseCaretLineTransparency", view.UseCaretLineTransparency ? 1 : 0);
    store.WriteInt("ViewSettings", "CaretSize", view.CaretSize);
    store.WriteInt("ViewSettings", "CaretStyle", view.CaretStyle);
    store.WriteInt("ViewSettings", "TabWidth", view.TabWidth);
    store.WriteInt("GenSettings", "RememberOpenFiles", m_rememberOpenFiles ? 1 : 0);
    BroadcastOptionsHint(editor::kHintGeneral);
    BroadcastOptionsHint(editor::kHintCaretLine);
    SetModified(false);
    return true;
}

}  // namespace app
