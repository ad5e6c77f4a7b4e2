/// @file CHexGoto: offset entry in either base, checked while typing and on OK.
#include "editor/hosts/hex_goto.h"

#include "settings/settings_store.h"
#include "editor/find_services.h"
#include "editor/hosts/hex_ids.h"
#include "editor/wispen_host.h"
#include "platform/hex_text.h"
#include "platform/id_table.h"
#include "platform/message_box.h"

#include <limits>
#include <wx/button.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace editor {

namespace {

// Asks for an offset within data of a given length, typed in hexadecimal or decimal, and leaves it
// in m_offset when the dialog ends with OK. Each change of the text runs ValidateText, which
// parses through ParseOffset and moves m_offset only on success, so m_offset holds the last good
// value. Switching the base goes through SetHex, which prints that value again in the new base.
// OnOk validates once more and then checks the range before it ends the modal loop.
constexpr char kSection[] = "HexGoto";
int Id(int programId) { return platform::ToWxId(programId); }

}  // namespace

CHexGoto::CHexGoto(wxWindow* parent, std::uint64_t offset, std::uint64_t length)
    : wxDialog(parent, wxID_ANY, "Go To"), m_offset(offset), m_length(length)
{
    if (IFindServices* services = GetFindServices())
        m_isHex = services->GetSettingsStore().GetInt(kSection, "Hex", 0) != 0;
    m_edit = new wxTextCtrl(this, Id(kEditId), wxString(), wxDefaultPosition, wxSize(200, -1));
    m_lengthText = new wxStaticText(this, Id(kLengthId), wxString());
    m_hex = new wxRadioButton(this, Id(kHexId), "&Hexadecimal", wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
    m_decimal = new wxRadioButton(this, Id(kDecimalId), "&Decimal");
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(new wxStaticText(this, wxID_ANY, "&Offset:"), 0, wxALL, 5);
    sizer->Add(m_edit, 0, wxEXPAND | wxLEFT | wxRIGHT, 5);
    sizer->Add(m_lengthText, 0, wxALL, 5);
    auto* radios = new wxBoxSizer(wxHORIZONTAL);
    radios->Add(m_hex, 0, wxALL, 5);
    radios->Add(m_decimal, 0, wxALL, 5);
    sizer->Add(radios);
    sizer->Add(CreateButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 5);
    SetSizerAndFit(sizer);

    (m_isHex ? m_hex : m_decimal)->SetValue(true);
    ShowValues();
    // ShowValues raises m_showing while it fills the box, so text written by the dialog itself is
    // not validated as if it had been typed.
    m_edit->Bind(wxEVT_TEXT, [this](wxCommandEvent&) {
        if (!m_showing)
            ValidateText();
    });
    Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent& e) { SetHex(platform::FromWxId(e.GetId()) == kHexId); },
         Id(kHexId));
    Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent& e) { SetHex(platform::FromWxId(e.GetId()) == kHexId); },
         Id(kDecimalId));
    Bind(wxEVT_BUTTON, &CHexGoto::OnOk, this, wxID_OK);
    const app::ViewSettingsRec settings = GetWispenHost().GetViewSettings();
    if (settings.TransparentDialogs && CanSetTransparent())
        SetTransparent(wxByte(settings.TransparentPercent * 255 / 100));
    m_edit->SetFocus();
}

// Returns false and leaves value untouched at the first character that is not a digit of the base;
// in decimal that includes blanks and signs. An empty text parses as 0, but ValidateText stops
// before that case.
bool CHexGoto::ParseOffset(const std::string& text, bool hex, std::uint64_t& value)
{
    std::uint64_t result = 0;
    const unsigned base = hex ? 16 : 10;
    // In hexadecimal "1F" gives 1, then 1 * 16 + 15 = 31. The overflow test divides instead of
    // multiplying, so it cannot wrap itself, and once the result is the largest value further
    // digits keep it there.
    for (char c : text) {
        const int digit = hex ? platform::HexDigitValue(c) : (c >= '0' && c <= '9' ? c - '0' : -1);
        if (digit < 0)
            return false;
        // Beyond 64 bits is beyond any data: keep the largest value.
        if (result > (std::numeric_limits<std::uint64_t>::max() - unsigned(digit)) / base)
            result = std::numeric_limits<std::uint64_t>::max();
        else
            result = result * base + unsigned(digit);
    }
    value = result;
    return true;
}

// Prints from m_offset, never from the text in the box, so 255 appears as FF after a switch to
// hexadecimal and a rejected entry is replaced by the last good value.
void CHexGoto::ShowValues()
{
    m_showing = true;
    const char* format = m_isHex ? "%llX" : "%llu";
    m_edit->ChangeValue(wxString::Format(format, static_cast<unsigned long long>(m_offset)));
    m_lengthText->SetLabel(wxString::Format(m_isHex ? "File Length: %llX" : "File Length: %llu",
                                            static_cast<unsigned long long>(m_length)));
    m_showing = false;
}

// Sets the base before ShowValues, which picks its formats from m_isHex.
void CHexGoto::SetHex(bool hex)
{
    m_isHex = hex;
    m_hex->SetValue(hex);
    m_decimal->SetValue(!hex);
    ShowValues();
}

// An empty box counts as valid and leaves m_offset alone, so the user can clear it and type anew
// without a message.
bool CHexGoto::ValidateText()
{
    const std::string text = m_edit->GetValue().utf8_string();
    if (text.empty())
        return true;
    std::uint64_t value = 0;
    if (!ParseOffset(text, m_isHex, value)) {
        platform::ShowMessageBox(m_isHex ? hex::kMsgNotHex : hex::kMsgNotDecimal, wxOK | wxICON_EXCLAMATION);
        return false;
    }
    m_offset = value;
    return true;
}

// The base is stored first, so it is remembered even when the offset is then refused. The event is
// not skipped, which keeps the default OK handling from closing the dialog after a refusal.
void CHexGoto::OnOk(wxCommandEvent&)
{
    if (IFindServices* services = GetFindServices())
        services->GetSettingsStore().WriteInt(kSection, "Hex", m_isHex ? 1 : 0);
    if (!ValidateText())
        return;
    // The length itself is already outside: with 256 bytes, 255 passes and 256 is refused. With no
    // data every offset is refused.
    if (m_offset >= m_length) {
        platform::ShowMessageBox(hex::kMsgBeyondData, wxOK | wxICON_EXCLAMATION);
        return;
    }
    EndModal(wxID_OK);
}

}  // namespace editor
