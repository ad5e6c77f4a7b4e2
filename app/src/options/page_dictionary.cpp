/// @file CPageDictionary: the folder edit, the dictionary combo and their record values.
#include "app/options/page_dictionary.h"

#include "app/frame/main_frame.h"
#include "app/options/dictionary_list.h"
#include "app/options/folder_browse_edit.h"
#include "platform/id_table.h"

#include <wx/combobox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

namespace app {

using platform::ToWxId;

CPageDictionary::CPageDictionary(wxWindow* parent, CMainFrame& frame)
    : COptionsPage(parent, frame, kDialogId),
      m_path(frame.GetRecords().General.DictionaryPath),
      m_dictionary(frame.GetRecords().General.Dictionary)
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(new wxStaticText(this, wxID_ANY, "Dictionary folder:"), 0, wxLEFT | wxTOP, 4);
    m_folder = new CFolderBrowseEdit(this, ToWxId(kFolder), m_path, "Dictionary folder");
    sizer->Add(m_folder, 0, wxEXPAND | wxALL, 4);
    m_comboLabel = new wxStaticText(this, ToWxId(kComboLabel), "Dictionary:");
    sizer->Add(m_comboLabel, 0, wxLEFT | wxTOP, 4);
    m_combo = new wxComboBox(this, ToWxId(kCombo), "", wxDefaultPosition, wxDefaultSize, 0, nullptr,
                             wxCB_READONLY | wxCB_DROPDOWN);
    sizer->Add(m_combo, 0, wxEXPAND | wxALL, 4);
    SetSizer(sizer);
    RefreshList();

    m_folder->SetOnChange([this] {
        m_path = m_folder->GetFolder();
        RefreshList();
        SetModified();
    });
    m_combo->Bind(wxEVT_COMBOBOX, [this](wxCommandEvent&) {
        m_dictionary = m_combo->GetValue().utf8_string();
        SetModified();
    });
}

void CPageDictionary::RefreshList()
{
    bool ok = FillDictionaryCombo(*m_combo, m_path, m_dictionary);
    if (ok)
        ok = SpellerStarts(m_path, m_combo->GetValue().utf8_string());
    m_combo->Enable(ok);
    m_comboLabel->Enable(ok);
}

bool CPageDictionary::OnApply()
{
    GeneralSettingsRec& general = m_frame.GetRecords().General;
    general.DictionaryPath = m_path;
    general.Dictionary = m_dictionary;
    CSettingsStore& store = m_frame.GetSettingsStore();
    store.WriteString("GenSettings", "DictionaryPath", m_path);
    store.WriteString("GenSettings", "Dictionary", m_dictionary);
    SetModified(false);
    return true;
}

}  // namespace app
