/// @file The file properties dialog: what statx and the desktop's content types tell of one file.
#include "editor/file_info_dialog.h"

#include "editor/dialog_look.h"
#include "editor/wispen_host.h"
#include "platform/file_type.h"
#include "platform/id_table.h"
#include "platform/message_box.h"
#include "platform/native_path.h"
#include "platform/path_splitter.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <wx/artprov.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

namespace editor {

namespace {

// Shows the name, folder, size, times and type of one file and lets the user change its read-only
// state. The constructor builds the controls with fallback texts, then fills them from two
// independent lookups, the file's status and its content type, so one can fail without the other.
// A click on the read-only box only flips a remembered wish. OK compares that wish with the file's
// mode at that moment and writes a change if they differ; the dialog stays open when the write
// fails.
constexpr int kMsgAttributesFailed = 6394;
// A file counts as read-only when none of these three bits is set. One write bit, even for the
// group alone, makes it writable here.
constexpr mode_t kAllWriteBits = S_IWUSR | S_IWGRP | S_IWOTH;

int Id(int id) { return platform::ToWxId(id); }

}  // namespace

CFileInfoDialog::CFileInfoDialog(const std::string& path, wxWindow* parent)
    : wxDialog(parent, Id(kTemplateId), "File Properties"), m_path(path)
{
    // The template's texts, kept where the file cannot be read.
    auto value = [this](int id) { return new wxStaticText(this, Id(id), "Unknown"); };
    // A generic icon stands in until the type lookup below finds a better one.
    m_icon = new wxStaticBitmap(this, Id(kIconId), wxArtProvider::GetBitmap(wxART_NORMAL_FILE, wxART_OTHER,
                                                                            wxSize(32, 32)));
    wxStaticText* name = new wxStaticText(this, Id(kNameId), "");
    wxStaticText* type = value(kTypeId);
    wxStaticText* folder = new wxStaticText(this, Id(kFolderId), "");
    wxStaticText* size = value(kSizeId);
    wxStaticText* created = value(kCreatedId);
    wxStaticText* modified = value(kModifiedId);
    wxStaticText* accessed = value(kAccessedId);
    m_readOnlyBox = new wxCheckBox(this, Id(kReadOnlyId), "&Read-only");
    // Linux has no hidden attribute: a name starting with "." is hidden, so
    // the box only shows it.
    m_hiddenBox = new wxCheckBox(this, Id(kHiddenId), "&Hidden (name starts with \".\")");
    m_hiddenBox->Disable();

    auto* head = new wxBoxSizer(wxHORIZONTAL);
    head->Add(m_icon, 0, wxALL, 6);
    head->Add(name, 1, wxALIGN_CENTER_VERTICAL | wxALL, 6);
    auto* rows = new wxFlexGridSizer(2, 6, 12);
    rows->AddGrowableCol(1);
    for (const auto& [label, control] : {std::pair<const char*, wxWindow*>{"Type:", type}, {"Folder:", folder},
                                         {"Size:", size}, {"Created:", created}, {"Modified:", modified},
                                         {"Accessed:", accessed}}) {
        rows->Add(new wxStaticText(this, wxID_ANY, label));
        rows->Add(control, 1, wxEXPAND);
    }
    auto* boxes = new wxBoxSizer(wxHORIZONTAL);
    boxes->Add(m_readOnlyBox, 0, wxRIGHT, 16);
    boxes->Add(m_hiddenBox);
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(head, 0, wxEXPAND);
    top->Add(rows, 0, wxEXPAND | wxALL, 8);
    top->Add(boxes, 0, wxALL, 8);
    top->Add(CreateButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 8);

    const CPathSplitter parts(path);
    // When the status cannot be read, name and folder stay blank, the other values keep "Unknown"
    // and neither box is ticked.
    if (ReadFileData()) {
        name->SetLabel(platform::PathToWx(parts.GetFileName()));
        folder->SetLabel(platform::PathToWx(parts.GetFolder()));
        size->SetLabel(m_sizeText);
        created->SetLabel(m_createdText);
        modified->SetLabel(m_modifiedText);
        accessed->SetLabel(m_accessedText);
        if (m_readOnly)
            m_readOnlyBox->SetValue(true);
        if (m_hidden)
            m_hiddenBox->SetValue(true);
    }
    platform::FileTypeInfo info;
    if (platform::GetFileTypeInfo(path, info)) {
        m_typeName = info.description;
        type->SetLabel(wxString::FromUTF8(m_typeName));
        // The names are tried in order and the first one the art provider can draw wins; if none
        // can be drawn, the generic icon remains.
        for (const std::string& iconName : info.iconNames) {
            const wxBitmap bitmap = wxArtProvider::GetBitmap(wxString::FromUTF8(iconName), wxART_OTHER, wxSize(32, 32));
            if (bitmap.IsOk()) {
                m_icon->SetBitmap(bitmap);
                break;
            }
        }
    }
    // Sizing waits until the labels have their final texts, so the dialog fits a long folder or
    // type name.
    SetSizerAndFit(top);

    m_readOnlyBox->Bind(wxEVT_CHECKBOX, &CFileInfoDialog::OnToggleReadOnly, this);
    Bind(wxEVT_BUTTON, &CFileInfoDialog::OnOk, this, wxID_OK);
    ApplyDialogLook(*this, true);
}

// Months count from 1 for January to 12 for December; any other number gives an empty name.
std::string CFileInfoDialog::GetMonthName(int month)
{
    static const char* const kMonths[] = {"January", "February", "March",     "April",   "May",      "June",
                                          "July",    "August",   "September", "October", "November", "December"};
    return month >= 1 && month <= 12 ? kMonths[month - 1] : "";
}

// Formats a time in the local time zone, for example "05 March 2024, 14:07:09". The C library
// counts months from 0 and years from 1900, hence the two additions. A time that cannot be
// converted gives "Unknown".
std::string CFileInfoDialog::FormatFileTime(std::time_t time)
{
    std::tm local{};
    if (!localtime_r(&time, &local))
        return "Unknown";
    char text[96];
    std::snprintf(text, sizeof text, "%02d %s %d, %02d:%02d:%02d", local.tm_mday,
                  GetMonthName(local.tm_mon + 1).c_str(), local.tm_year + 1900, local.tm_hour, local.tm_min,
                  local.tm_sec);
    return text;
}

std::string CFileInfoDialog::FormatSize(std::uint64_t size)
{
    // The whole 64-bit size: a file of 4 GiB and 10 bytes is not "10".
    char text[48];
    // Pads to at least two digits, so 7 bytes read "07 (bytes)" and an empty file "00 (bytes)".
    std::snprintf(text, sizeof text, "%02llu (bytes)", static_cast<unsigned long long>(size));
    return text;
}

// Collects the texts and flags in members without touching a control; the constructor shows them
// afterwards. On failure it returns before it sets any of them.
bool CFileInfoDialog::ReadFileData()
{
    struct statx st {};
    // With no flags given, a symbolic link is followed, so size, times and mode are those of its
    // target. The hidden flag below comes from the name in the path instead.
    if (::statx(AT_FDCWD, m_path.c_str(), 0, STATX_BASIC_STATS | STATX_BTIME, &st) != 0)
        return false;
    m_sizeText = FormatSize(st.stx_size);
    // Not every file system keeps the creation time.
    m_createdText = (st.stx_mask & STATX_BTIME) ? FormatFileTime(std::time_t(st.stx_btime.tv_sec)) : "Unknown";
    m_modifiedText = FormatFileTime(std::time_t(st.stx_mtime.tv_sec));
    m_accessedText = FormatFileTime(std::time_t(st.stx_atime.tv_sec));
    m_readOnly = (st.stx_mode & kAllWriteBits) == 0;
    const std::string name = CPathSplitter(m_path).GetFileName();
    m_hidden = !name.empty() && name.front() == '.';
    return true;
}

void CFileInfoDialog::OnToggleReadOnly(wxCommandEvent&)
{
    // The box's own state is not read: each click inverts the wish.
    m_readOnly = !m_readOnly;
}

// Writes the read-only wish to the file. Only a failed chmod returns false; a file that can no
// longer be examined, or one already in the wanted state, counts as done.
bool CFileInfoDialog::ApplyAttributes()
{
    struct stat st {};
    // The mode is read again instead of reusing what the constructor saw, so other permission bits
    // changed while the dialog was open are kept.
    if (::stat(m_path.c_str(), &st) != 0)
        return true;  // gone: nothing to write
    const bool isReadOnly = (st.st_mode & kAllWriteBits) == 0;
    if (isReadOnly == m_readOnly)
        return true;  // only a change is written
    // Read-only removes all three write bits, while lifting it gives write access to the owner
    // alone: 0664 becomes 0444, and 0444 becomes 0644.
    const mode_t mode = m_readOnly ? (st.st_mode & ~kAllWriteBits) : (st.st_mode | S_IWUSR);
    // The mask drops the file type bits that stat reports along with the mode, and keeps the
    // permissions with the setuid, setgid and sticky bits.
    if (::chmod(m_path.c_str(), mode & 07777) == 0)
        return true;
    // The error text is taken first, since later calls may overwrite errno.
    const std::string reason = std::strerror(errno);
    platform::ShowMessageBox(kMsgAttributesFailed, wxOK | wxICON_EXCLAMATION, {m_path, reason}, this);
    return false;
}

// Without Skip the event ends here, so after a failed write the dialog stays open and the user can
// untick the box or cancel.
void CFileInfoDialog::OnOk(wxCommandEvent& event)
{
    if (ApplyAttributes())
        event.Skip();  // the dialog's own OK closes it
}

// Gives a control's content as text: "1" or "0" for a check box, the label for anything else, and
// an empty string for an id the dialog does not have.
std::string CFileInfoDialog::GetControlText(int id) const
{
    wxWindow* window = FindWindow(Id(id));
    if (auto* box = dynamic_cast<wxCheckBox*>(window))
        return box->GetValue() ? "1" : "0";
    return window ? window->GetLabel().utf8_string() : std::string();
}

}  // namespace editor
