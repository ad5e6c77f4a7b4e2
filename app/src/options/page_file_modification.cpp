/// @file CPageFileModification: the three radios over the general record's FileModification.
#include "app/options/page_file_modification.h"

#include "app/frame/main_frame.h"
#include "platform/id_table.h"

#include <algorithm>
#include <wx/radiobut.h>
#include <wx/sizer.h>

namespace app {

CPageFileModification::CPageFileModification(wxWindow* parent, CMainFrame& frame)
    : COptionsPage(parent, frame, kDialogId), m_value(frame.GetRecords().General.FileModification)
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    const char* const labels[] = {"&Ignore changes made by other programs", "&Reload the file without asking",
                                  "&Ask before reloading"};
    for (int i = 0; i < 3; ++i) {
        m_radios[i] = new wxRadioButton(this, platform::ToWxId(kIgnore + i), labels[i], wxDefaultPosition,
                                        wxDefaultSize, i == 0 ? wxRB_GROUP : 0);
        sizer->Add(m_radios[i], 0, wxALL, 4);
        m_radios[i]->Bind(wxEVT_RADIOBUTTON, [this, i](wxCommandEvent&) { SetChoice(i); });
    }
    m_radios[std::clamp(m_value, 0, 2)]->SetValue(true);
    SetSizer(sizer);
}

void CPageFileModification::SetChoice(int value)
{
    m_value = std::clamp(value, 0, 2);
    m_radios[m_value]->SetValue(true);
    SetModified();
}

bool CPageFileModification::OnApply()
{
    m_frame.GetRecords().General.FileModification = m_value;
    SetModified(false);
    return true;
}

}  // namespace app
