/// @file CPagePrint: four print values, written to PrintSettings.
#include "app/options/page_print.h"

#include "app/frame/main_frame.h"
#include "platform/id_table.h"

#include <algorithm>
#include <wx/checkbox.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>

namespace app {

using platform::ToWxId;

// Edits a working copy of the print settings and hands it over only on apply. The constructor
// copies the frame's print record into m_print and builds three check boxes and four radio
// buttons, whose handlers change that copy and mark the page as modified. OnApply then moves the
// copy into the frame's record and the settings store and clears the mark, so until then nothing
// outside the page changes.
CPagePrint::CPagePrint(wxWindow* parent, CMainFrame& frame)
    : COptionsPage(parent, frame, kDialogId), m_print(frame.GetRecords().Print)
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    const char* const checkLabels[] = {"Print a &header", "Print a &footer", "Print line &numbers"};
    const int checkIds[] = {kHeader, kFooter, kLineNumbers};
    // These point into m_print, which lives as long as the page. Each handler captures its pointer
    // by value, because this array ends with the constructor.
    bool* values[] = {&m_print.PrintHeader, &m_print.PrintFooter, &m_print.PrintLineNumbers};
    for (int i = 0; i < 3; ++i) {
        m_checks[i] = new wxCheckBox(this, ToWxId(checkIds[i]), checkLabels[i]);
        m_checks[i]->SetValue(*values[i]);
        sizer->Add(m_checks[i], 0, wxALL, 4);
        m_checks[i]->Bind(wxEVT_CHECKBOX, [this, i, value = values[i]](wxCommandEvent&) {
            *value = m_checks[i]->GetValue();
            SetModified();
        });
    }
    const char* const formatLabels[] = {"As shown", "Inverted colours", "Black on white", "Colour on white"};
    for (int i = 0; i < 4; ++i) {
        m_formats[i] = new wxRadioButton(this, ToWxId(kFormatFirst + i), formatLabels[i], wxDefaultPosition,
                                         wxDefaultSize, i == 0 ? wxRB_GROUP : 0);
        sizer->Add(m_formats[i], 0, wxALL, 4);
        m_formats[i]->Bind(wxEVT_RADIOBUTTON, [this, i](wxCommandEvent&) {
            m_print.PrintFormat = i;
            SetModified();
        });
    }
    // The clamp keeps the index inside the four buttons: a stored 7 selects the last one, -1 the
    // first.
    m_formats[std::clamp(m_print.PrintFormat, 0, 3)]->SetValue(true);
    SetSizer(sizer);
}

bool CPagePrint::OnApply()
{
    PrintSettingsRec& record = m_frame.GetRecords().Print;
    record.PrintHeader = m_print.PrintHeader;
    record.PrintFooter = m_print.PrintFooter;
    record.PrintLineNumbers = m_print.PrintLineNumbers;
    record.PrintFormat = m_print.PrintFormat;
    CSettingsStore& store = m_frame.GetSettingsStore();
    // The store is given integers, so each flag goes in as 1 or 0.
    store.WriteInt("PrintSettings", "PrintHeader", record.PrintHeader ? 1 : 0);
    store.WriteInt("PrintSettings", "PrintFooter", record.PrintFooter ? 1 : 0);
    store.WriteInt("PrintSettings", "PrintLineNumbers", record.PrintLineNumbers ? 1 : 0);
    store.WriteInt("PrintSettings", "PrintFormat", record.PrintFormat);
    SetModified(false);
    return true;
}

}  // namespace app
