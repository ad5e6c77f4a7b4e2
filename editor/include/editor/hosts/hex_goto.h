/// @file CHexGoto: the hex view's go-to-offset dialog.
#pragma once

#include <cstdint>
#include <string>
#include <wx/dialog.h>

class wxRadioButton;
class wxStaticText;
class wxTextCtrl;

namespace editor {

/// Edit 6092, length static 1039, radios 1038 (hexadecimal) and 1037
/// (decimal). Offsets are 64-bit: a file past 4 GiB is reached exactly.
class CHexGoto : public wxDialog {
public:
    static constexpr int kTemplateId = 142;
    static constexpr int kEditId = 6092, kLengthId = 1039, kHexId = 1038, kDecimalId = 1037;

    CHexGoto(wxWindow* parent, std::uint64_t offset, std::uint64_t length);

    std::uint64_t GetOffset() const { return m_offset; }
    bool IsHex() const { return m_isHex; }
    wxTextCtrl* GetEdit() const { return m_edit; }
    wxStaticText* GetLengthText() const { return m_lengthText; }

    /// Checks the edit's text in the current base (message 6330 or 6329 when
    /// invalid); a valid one becomes the offset. Empty text is valid.
    bool ValidateText();
    /// OK: writes the base; an offset at or past the length -> 6331 and the
    /// dialog stays; invalid text -> its message and the dialog stays.
    void OnOk(wxCommandEvent& event);
    /// The radios: switch the base and show offset and length in it.
    void SetHex(bool hex);

    /// Parses `text` in a base; nullopt-like false when a character does not belong.
    static bool ParseOffset(const std::string& text, bool hex, std::uint64_t& value);

private:
    void ShowValues();

    std::uint64_t m_offset;
    std::uint64_t m_length;
    bool m_isHex = false;
    bool m_showing = false;
    wxTextCtrl* m_edit = nullptr;
    wxStaticText* m_lengthText = nullptr;
    wxRadioButton* m_hex = nullptr;
    wxRadioButton* m_decimal = nullptr;
};

}  // namespace editor
