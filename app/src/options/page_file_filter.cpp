/// @file CPageFileFilter: list, add, delete and try out the store's file types.
#include "app/options/page_file_filter.h"

#include "app/frame/file_dialog_ex.h"
#include "app/frame/main_frame.h"
#include "settings/settings_helpers.h"
#include "platform/id_table.h"
#include "platform/message_box.h"

#include <wx/button.h>
#include <wx/listctrl.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace app {

using platform::ToWxId;

namespace {
constexpr int kAddFailedMessage = 10503;
constexpr int kNothingSelectedMessage = 10504;

/// The number after the "_" of a key name, -1 when there is none.
int KeyNumber(const std::string& key)
{
    const std::size_t underscore = key.rfind('_');
    if (underscore == std::string::npos || underscore + 1 >= key.size())
        return -1;
    int number = 0;
    for (std::size_t i = underscore + 1; i < key.size(); ++i) {
        if (key[i] < '0' || key[i] > '9' || number > 100000000)
            return -1;
        number = number * 10 + (key[i] - '0');
    }
    return number;
}
}  // namespace

CPageFileFilter::CPageFileFilter(wxWindow* parent, CMainFrame& frame) : COptionsPage(parent, frame, kDialogId)
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    m_list = new wxListCtrl(this, ToWxId(kList), wxDefaultPosition, wxSize(-1, 180),
                            wxLC_REPORT | wxLC_HRULES | wxLC_VRULES);
    m_list->AppendColumn("Label", wxLIST_FORMAT_LEFT, 100);
    m_list->AppendColumn("Extension", wxLIST_FORMAT_LEFT, 200);
    sizer->Add(m_list, 1, wxEXPAND | wxALL, 4);

    auto* grid = new wxFlexGridSizer(2, 4, 6);
    grid->AddGrowableCol(1);
    grid->Add(new wxStaticText(this, wxID_ANY, "Label:"), 0, wxALIGN_CENTER_VERTICAL);
    m_label = new wxTextCtrl(this, ToWxId(kLabel));
    grid->Add(m_label, 1, wxEXPAND);
    grid->Add(new wxStaticText(this, wxID_ANY, "Extension:"), 0, wxALIGN_CENTER_VERTICAL);
    m_extension = new wxTextCtrl(this, ToWxId(kExtension));
    grid->Add(m_extension, 1, wxEXPAND);
    sizer->Add(grid, 0, wxEXPAND | wxALL, 4);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    auto* add = new wxButton(this, ToWxId(kAdd), "&Add");
    auto* remove = new wxButton(this, ToWxId(kDelete), "&Delete");
    auto* show = new wxButton(this, ToWxId(kShowDialog), "&Try...");
    buttons->Add(add, 0, wxRIGHT, 4);
    buttons->Add(remove, 0, wxRIGHT, 4);
    buttons->Add(show, 0);
    sizer->Add(buttons, 0, wxALL, 4);
    SetSizer(sizer);

    // The file types in the keys' numeric order.
    for (const FileType& type : ReadFileTypes(m_frame.GetSettingsStore()))
        InsertLine(m_list->GetItemCount(), type.Key, type.Label, type.Extension);

    add->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { AddFileType(); });
    remove->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { DeleteSelected(); });
    show->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        CFileDialogEx dialog(m_frame.GetSettingsStore(), true, "", this, "", false);
        dialog.Run();
    });
}

void CPageFileFilter::InsertLine(long at, const std::string& key, const std::string& label,
                                 const std::string& extension)
{
    const long line = m_list->InsertItem(at, wxString::FromUTF8(label));
    m_list->SetItem(line, 1, wxString::FromUTF8(extension));
    m_keys.push_back(key);
    m_list->SetItemData(line, long(m_keys.size() - 1));
}

std::string CPageFileFilter::KeyOf(long line) const
{
    const long index = long(m_list->GetItemData(line));
    return index >= 0 && index < long(m_keys.size()) ? m_keys[std::size_t(index)] : std::string();
}

bool CPageFileFilter::AddFileType()
{
    const std::string label = m_label->GetValue().utf8_string();
    const std::string extension = m_extension->GetValue().utf8_string();
    if (label.empty() || extension.empty())
        return false;
    // "|" separates the fields of a file dialog's filter.
    const bool acceptable = label.find('|') == std::string::npos && extension.find('|') == std::string::npos;
    int highest = 0;
    for (long line = 0; line < m_list->GetItemCount(); ++line)
        highest = std::max(highest, KeyNumber(KeyOf(line)));
    const std::string key = kFileFilterKeyPrefix + std::to_string(highest + 1);
    if (!acceptable || !m_frame.GetSettingsStore().WriteFileType(kFileFilterSection, key, extension, label)) {
        platform::ShowMessageBox(kAddFailedMessage, wxOK | wxICON_EXCLAMATION, {}, this);
        return false;
    }
    InsertLine(0, key, label, extension);
    m_label->ChangeValue("");
    m_extension->ChangeValue("");
    m_label->SetFocus();
    return true;
}

int CPageFileFilter::DeleteSelected()
{
    std::vector<long> selected;
    for (long line = m_list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED); line != -1;
         line = m_list->GetNextItem(line, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED))
        selected.push_back(line);
    if (selected.empty()) {
        platform::ShowMessageBox(kNothingSelectedMessage, wxOK | wxICON_INFORMATION, {}, this);
        return 0;
    }
    int deleted = 0;
    for (auto it = selected.rbegin(); it != selected.rend(); ++it) {
        if (m_frame.GetSettingsStore().DeleteKey(kFileFilterSection, KeyOf(*it))) {
            m_list->DeleteItem(*it);
            ++deleted;
        }
    }
    return deleted;
}

}  // namespace app
