/// @file CFileInfoDialog: a file's properties (name, folder, size, times, type) and its read-only switch.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <wx/dialog.h>

class wxCheckBox;
class wxStaticBitmap;
class wxStaticText;

namespace editor {

/// Shows one file's properties; OK writes a changed read-only state. The
/// folder tree's properties command runs it for the selected file.
class CFileInfoDialog : public wxDialog {
public:
    static constexpr int kTemplateId = 132;
    static constexpr int kIconId = 1004, kNameId = 1005, kFolderId = 1006, kSizeId = 1007;
    static constexpr int kCreatedId = 1008, kModifiedId = 1009, kAccessedId = 1010;
    static constexpr int kReadOnlyId = 1011, kTypeId = 1012, kHiddenId = 1013;

    CFileInfoDialog(const std::string& path, wxWindow* parent);

    /// Reads the file's data into the fields; false when it cannot be found.
    bool ReadFileData();
    /// "05 March 2009, 14:03:09": a time in the local time zone.
    static std::string FormatFileTime(std::time_t time);
    /// "January" .. "December" for 1 .. 12; "" for any other number.
    static std::string GetMonthName(int month);
    /// "%02lld (bytes)".
    static std::string FormatSize(std::uint64_t size);

    void OnToggleReadOnly(wxCommandEvent& event);
    /// Writes the read-only state when it differs from the file's (all write
    /// bits off; back on: the owner's). A failure is reported and the
    /// dialog stays open; true when the dialog may close.
    bool ApplyAttributes();

    const std::string& GetSizeText() const { return m_sizeText; }
    const std::string& GetTypeName() const { return m_typeName; }
    const std::string& GetCreatedText() const { return m_createdText; }
    const std::string& GetModifiedText() const { return m_modifiedText; }
    const std::string& GetAccessedText() const { return m_accessedText; }
    bool IsReadOnly() const { return m_readOnly; }
    bool IsHidden() const { return m_hidden; }
    /// The text a control shows (labels and check boxes by id).
    std::string GetControlText(int id) const;

private:
    void OnOk(wxCommandEvent& event);

    std::string m_path;
    std::string m_sizeText = "Unknown";
    std::string m_typeName = "Unknown";
    std::string m_createdText = "Unknown";
    std::string m_modifiedText = "Unknown";
    std::string m_accessedText = "Unknown";
    bool m_readOnly = false;
    bool m_hidden = false;
    wxStaticBitmap* m_icon = nullptr;
    wxCheckBox* m_readOnlyBox = nullptr;
    wxCheckBox* m_hiddenBox = nullptr;
};

}  // namespace editor
