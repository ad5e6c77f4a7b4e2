/// @file COptionsPage, the spin-edit rule and the services the option pages share.
#include "app/options/options_page.h"

#include "app/frame/main_frame.h"
#include "app/application/wispen_app.h"
#include "editor/wispen_doc.h"
#include "platform/id_table.h"

#include <cstdlib>
#include <wx/spinbutt.h>
#include <wx/textctrl.h>

namespace app {

COptionsPage::COptionsPage(wxWindow* parent, CMainFrame& frame, int dialogId)
    : wxPanel(parent, platform::ToWxId(dialogId)), m_frame(frame)
{
}

void COptionsPage::SetModified(bool on)
{
    m_modified = on;
}

SpinEditResult ApplySpinEditRule(const std::string& text, int digitLimit, int lastValue)
{
    SpinEditResult result;
    if (int(text.size()) >= digitLimit) {
        result.value = lastValue;
        result.replaceText = true;
        result.text = std::to_string(lastValue);
        return result;
    }
    const long value = std::strtol(text.c_str(), nullptr, 10);
    result.value = value < 1 ? 1 : int(value);
    if (value < 1) {
        result.replaceText = true;
        result.text.assign(1, '1');
    }
    return result;
}

CSpinEdit::CSpinEdit(wxWindow* parent, int editId, int spinId, int minimum, int maximum, int digitLimit, int value)
    : m_digitLimit(digitLimit), m_value(value)
{
    m_edit = new wxTextCtrl(parent, platform::ToWxId(editId), std::to_string(value), wxDefaultPosition,
                            wxSize(60, -1));
    m_spin = new wxSpinButton(parent, platform::ToWxId(spinId), wxDefaultPosition, wxDefaultSize,
                              wxSP_VERTICAL | wxSP_ARROW_KEYS);
    m_spin->SetRange(minimum, maximum);
    m_spin->SetValue(value);
    m_edit->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { OnText(); });
    m_spin->Bind(wxEVT_SPIN, &CSpinEdit::OnSpin, this);
}

void CSpinEdit::Enable(bool on)
{
    m_edit->Enable(on);
    m_spin->Enable(on);
}

void CSpinEdit::OnText()
{
    if (m_updating)
        return;
    const SpinEditResult result = ApplySpinEditRule(m_edit->GetValue().utf8_string(), m_digitLimit, m_value);
    m_value = result.value;
    m_updating = true;
    if (result.replaceText) {
        m_edit->ChangeValue(wxString::FromUTF8(result.text));
        m_edit->SetInsertionPointEnd();
    }
    m_spin->SetValue(m_value);
    m_updating = false;
    if (m_onChange)
        m_onChange();
}

void CSpinEdit::OnSpin(wxSpinEvent& event)
{
    m_value = event.GetPosition();
    m_updating = true;
    m_edit->ChangeValue(std::to_string(m_value));
    m_updating = false;
    if (m_onChange)
        m_onChange();
}

std::vector<editor::CWispenDoc*> OpenTextDocuments()
{
    std::vector<editor::CWispenDoc*> docs;
    if (wxDocManager* manager = wxGetApp().GetDocManager())
        for (wxDocument* doc : manager->GetDocumentsVector())
            if (auto* text = dynamic_cast<editor::CWispenDoc*>(doc))
                docs.push_back(text);
    return docs;
}

namespace {
std::function<void(int)> g_hintObserver;
}

void SetOptionsHintObserver(std::function<void(int hint)> observer)
{
    g_hintObserver = std::move(observer);
}

void BroadcastOptionsHint(int hint)
{
    wxGetApp().BroadcastViewUpdate(nullptr, hint);
    if (g_hintObserver)
        g_hintObserver(hint);
}

}  // namespace app
