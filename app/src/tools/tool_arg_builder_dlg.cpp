/// @file CToolArgBuilderDlg: the macro list and the one-line edit.
#include "app/tools/tool_arg_builder_dlg.h"

#include "platform/resources.h"

#include <wx/button.h>
#include <wx/listctrl.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

namespace {
// Lets the user put together a tool's argument text: a list shows the macros with sample values,
// and activating a row writes that macro's name into the edit. m_arguments carries the text.
// InitDialog loads it into the edit, and each later change is copied back at once, without waiting
// for OK. Line breaks that get into the edit are removed in a deferred second step.
constexpr int kDialogId = 6083;
constexpr int kEditId = 6086;
constexpr int kListId = 6087;
constexpr int kValueColumnTitle = 6088;
constexpr int kMacroColumnTitle = 6089;

wxString Str(int id)
{
    return wxString::FromUTF8(platform::LoadStringById(id));
}
}  // namespace

CToolArgBuilderDlg::CToolArgBuilderDlg(wxWindow* parent)
    : wxDialog(parent, wxID_ANY, Str(kDialogId), wxDefaultPosition, wxSize(460, 360),
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER)
{
}

std::string CToolArgBuilderDlg::ExpandArguments(const std::string& filePath, const std::string& text) const
{
    // The project folder is passed empty, so $ProjectDir expands to nothing here. The result is
    // one string; it is not split into arguments.
    return app::ExpandMacros(text, app::ExpandedMacros(app::ToolMacroContext::Current(filePath, m_toolPath, {})));
}

void CToolArgBuilderDlg::InitDialog()
{
    // The dialog can be initialised again each time it is shown. The flag keeps the controls, rows
    // and event bindings from being made twice; only the text below is loaded anew.
    if (!m_built) {
        m_built = true;
        // Multi-line so that the text may be long; line breaks are taken out.
        m_edit = new wxTextCtrl(this, kEditId, "", wxDefaultPosition, wxSize(-1, 48), wxTE_MULTILINE);
        m_list = new wxListCtrl(this, kListId, wxDefaultPosition, wxDefaultSize, wxLC_REPORT | wxLC_SINGLE_SEL);
        m_list->InsertColumn(0, Str(kMacroColumnTitle), wxLIST_FORMAT_LEFT, 150);
        m_list->InsertColumn(1, Str(kValueColumnTitle), wxLIST_FORMAT_LEFT, 70);
        // With no file path to go by, BuilderMacros fills the file macros from the program's own
        // path. Because rows go in at the top, the table appears reversed, with $Windows first and
        // $CurrentDir last.
        const auto macros = app::BuilderMacros(app::ToolMacroContext::Current({}, m_toolPath, {}));
        for (const app::ToolMacro& macro : macros) {
            // Each row goes in at the top.
            const long row = m_list->InsertItem(0, wxString::FromUTF8(macro.name));
            m_list->SetItem(row, 1, wxString::FromUTF8(macro.value));
        }
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(m_edit, 0, wxEXPAND | wxALL, 8);
        sizer->Add(m_list, 1, wxEXPAND | wxLEFT | wxRIGHT, 8);
        sizer->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 8);
        SetSizer(sizer);
        // GTK forbids changing the text inside its own change notification:
        // line breaks are taken out right after it.
        m_edit->Bind(wxEVT_TEXT, [this](wxCommandEvent&) {
            m_arguments = m_edit->GetValue().utf8_string();
            if (m_arguments.find_first_of("\r\n") != std::string::npos)
                CallAfter([this] { OnEditChanged(); });
        });
        // Enter adds no line.
        m_edit->Bind(wxEVT_KEY_DOWN, [](wxKeyEvent& event) {
            if (event.GetKeyCode() != WXK_RETURN && event.GetKeyCode() != WXK_NUMPAD_ENTER)
                event.Skip();
        });
        m_list->Bind(wxEVT_LIST_ITEM_ACTIVATED, [this](wxListEvent& event) { InsertMacroOfRow(event.GetIndex()); });
    }
    // ChangeValue sends no text event, so loading the edit does not run the handler bound above.
    m_edit->ChangeValue(wxString::FromUTF8(m_arguments));
    m_edit->SetInsertionPointEnd();
    m_edit->SetFocus();
    wxDialog::InitDialog();
}

void CToolArgBuilderDlg::OnEditChanged()
{
    wxString text = m_edit->GetValue();
    if (text.find_first_of("\r\n") != wxString::npos) {
        // The arguments stay on one line; the caret stays where the break was.
        const long caret = m_edit->GetInsertionPoint();
        long removedBefore = 0;
        wxString cleaned;
        for (size_t i = 0; i < text.size(); ++i) {
            if (text[i] == '\r' || text[i] == '\n') {
                // Only breaks before the caret shift it. For "ab\ncd" with the caret at 4, the
                // break at 2 counts once and the caret lands at 3, still after the "c".
                if (long(i) < caret)
                    ++removedBefore;
                continue;
            }
            cleaned += text[i];
        }
        m_edit->ChangeValue(cleaned);
        m_edit->SetInsertionPoint(std::max(0L, caret - removedBefore));
        text = cleaned;
    }
    m_arguments = text.utf8_string();
}

void CToolArgBuilderDlg::InsertMacroOfRow(long row)
{
    if (row < 0 || row >= m_list->GetItemCount())
        return;
    // The macro's name goes in, not the value shown beside it; ExpandArguments replaces it later.
    m_edit->WriteText(m_list->GetItemText(row, 0));
    m_edit->ShowPosition(m_edit->GetInsertionPoint());
    m_arguments = m_edit->GetValue().utf8_string();
}
