/// @file CPageView: the long-line marker and translucent dialogs; hint 90.
#include "app/options/page_view.h"

#include "app/frame/main_frame.h"
#include "editor/view_hint.h"
#include "platform/id_table.h"

#include <wx/checkbox.h>
#include <wx/sizer.h>
#include <wx/spinbutt.h>
#include <wx/textctrl.h>
#include <wx/slider.h>
#include <wx/stattext.h>
#include <wx/tglbtn.h>

namespace app {

using platform::ToWxId;

// Edits the long-line marker and the translucency of dialogs in m_view, a copy of the frame's view
// record. The handlers change only this copy and mark the page as modified. OnApply carries the
// values into the record, writes to the settings store and then broadcasts a hint, so that open
// views can follow the change without a restart of the program.
CPageView::CPageView(wxWindow* parent, CMainFrame& frame)
    : COptionsPage(parent, frame, kDialogId), m_view(frame.GetRecords().View)
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    m_longLine = new wxToggleButton(this, ToWxId(kLongLine), "Long-line marker");
    m_longLine->SetValue(m_view.LongLine);
    sizer->Add(m_longLine, 0, wxALL, 4);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(new wxStaticText(this, wxID_ANY, "Marker column:"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    // The column runs from 1 to 500, and a stored 0 or negative value starts at 1. The helper is
    // held by the page, while its edit field and spin button go into the row as two separate
    // windows.
    m_longLinePos = std::make_unique<CSpinEdit>(this, kLongLinePos, kLongLinePosSpin, 1, 500, 4,
                                                std::max(1, m_view.LongLinePos));
    row->Add(m_longLinePos->GetEdit(), 0, wxALIGN_CENTER_VERTICAL);
    row->Add(m_longLinePos->GetSpin(), 0, wxALIGN_CENTER_VERTICAL);
    sizer->Add(row, 0, wxALL, 4);
    m_transparent = new wxCheckBox(this, ToWxId(kTransparentDialogs), "Translucent search dialogs");
    m_transparent->SetValue(m_view.TransparentDialogs);
    sizer->Add(m_transparent, 0, wxALL, 4);
    // The start value has to lie within the slider's range, so a stored 10 is shown as 25 and 120
    // as 100.
    m_percent = new wxSlider(this, ToWxId(kTransparentPercent), std::clamp(m_view.TransparentPercent, 25, 100), 25, 100);
    sizer->Add(m_percent, 0, wxEXPAND | wxALL, 4);
    SetSizer(sizer);

    m_longLine->Bind(wxEVT_TOGGLEBUTTON, [this](wxCommandEvent&) {
        // The copy decides: it is flipped first and the button is then set from it, so what is
        // shown cannot differ from what would be applied. The check box below works the same way.
        m_view.LongLine = !m_view.LongLine;
        m_longLine->SetValue(m_view.LongLine);
        SetModified();
    });
    m_longLinePos->SetOnChange([this] {
        m_view.LongLinePos = m_longLinePos->GetValue();
        SetModified();
    });
    m_transparent->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) {
        m_view.TransparentDialogs = !m_view.TransparentDialogs;
        m_transparent->SetValue(m_view.TransparentDialogs);
        SetModified();
    });
    m_percent->Bind(wxEVT_SLIDER, [this](wxCommandEvent&) {
        m_view.TransparentPercent = m_percent->GetValue();
        SetModified();
    });
}

bool CPageView::OnApply()
{
    // The frame's record is fetched at apply time and takes only the four values this page edits;
    // its other fields stay as they are.
    ViewSettingsRec& record = m_frame.GetRecords().View;
    record.LongLine = m_view.LongLine;
    record.LongLinePos = m_view.LongLinePos;
    record.TransparentDialogs = m_view.TransparentDialogs;
    record.TransparentPercent = m_view.TransparentPercent;
    CSettingsStore& store = m_frame.GetSettingsStore();
    store.WriteInt("ViewSettings", "LongLinePos", record.LongLinePos);
    store.WriteInt("ViewSettings", "TransparentDialogs", record.TransparentDialogs ? 1 : 0);
    store.WriteInt("ViewSettings", "TransparentPercent", record.TransparentPercent);
    // Sent after the record has been filled, so that a view reading the settings in response finds
    // the new values.
    BroadcastOptionsHint(editor::kHintGeneral);
    SetModified(false);
    return true;
}

}  // namespace app
