/// @file CHexFindDialog: layout, choices, find and closing.
#include "editor/dialog_placement.h"
#include "editor/hosts/hex_find_dialog.h"

#include "settings/settings_store.h"
#include "editor/find_services.h"
#include "editor/wispen_host.h"
#include "platform/id_table.h"
#include "platform/registry_store.h"

#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/button.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

namespace editor {

namespace {

// Runs the find dialog of the hex view, of which at most one is registered with the find services
// at a time. ShowShared creates and registers it. The constructor loads the saved choices into two
// int fields and sets the controls from them. The radio and check handlers keep those fields
// current, and OnFind and CloseDialog read the fields, not the controls. The Close button and the
// window's own close both end in CloseDialog, which stores the choices, unregisters the dialog and
// destroys it.
constexpr char kSection[] = "HexFindDialog";
constexpr char kPlacement[] = "HexFindDialog";

// Controls and event bindings must both use this mapping; OnRadio turns an event's id back with
// FromWxId before comparing it.
int Id(int programId) { return platform::ToWxId(programId); }




}  // namespace

CHexFindDialog::CHexFindDialog(wxWindow* parent)
    : wxDialog(parent, wxID_ANY, "Find", wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER)
{
    // Read before the controls exist, because they are set from these fields further down. A
    // choice not stored yet reads as 0, which selects Down and leaves the box unticked.
    if (IFindServices* services = GetFindServices()) {
        app::CSettingsStore& store = services->GetSettingsStore();
        m_searchAscii = store.GetInt(kSection, "SearchAscii", 0);
        m_searchUp = store.GetInt(kSection, "SearchUp", 0);
    }
    m_findBox = new wxComboBox(this, Id(kFindBoxId), wxString(), wxDefaultPosition, wxSize(240, -1), 0, nullptr,
                               wxTE_PROCESS_ENTER);
    m_ascii = new wxCheckBox(this, Id(kAsciiId), "&Text as typed");
    // wxRB_GROUP starts a group and Down, created next, joins it. A radio button added between or
    // right after them would join the same group.
    m_up = new wxRadioButton(this, Id(kUpId), "&Up", wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
    m_down = new wxRadioButton(this, Id(kDownId), "&Down");
    auto* find = new wxButton(this, Id(kFindId), "&Find");
    auto* close = new wxButton(this, wxID_CANCEL, "Close");

    auto* top = new wxBoxSizer(wxHORIZONTAL);
    top->Add(new wxStaticText(this, wxID_ANY, "Fi&nd what:"), 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    top->Add(m_findBox, 1, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    top->Add(find, 0, wxALL, 5);
    auto* bottom = new wxBoxSizer(wxHORIZONTAL);
    bottom->Add(m_ascii, 0, wxALIGN_BOTTOM | wxALL, 5);
    bottom->Add(m_up, 0, wxALIGN_BOTTOM | wxALL, 5);
    bottom->Add(m_down, 0, wxALIGN_BOTTOM | wxALL, 5);
    bottom->AddStretchSpacer();
    bottom->Add(close, 0, wxALIGN_BOTTOM | wxALL, 5);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(top, 0, wxEXPAND);
    // The lower row takes the extra height when the dialog grows, and wxALIGN_BOTTOM keeps its
    // controls at the lower edge.
    sizer->Add(bottom, 1, wxEXPAND);
    SetSizerAndFit(sizer);
    // Comes after SetSizerAndFit, so that fitting the window cannot undo a restored size.
    RestoreDialogPlacement(*this, kPlacement);

    (m_searchUp ? m_up : m_down)->SetValue(true);
    m_ascii->SetValue(m_searchAscii == 1);

    Bind(wxEVT_BUTTON, &CHexFindDialog::OnFind, this, Id(kFindId));
    // Enter in the find box acts as the Find button, with the dialog's choices.
    m_findBox->Bind(wxEVT_TEXT_ENTER, &CHexFindDialog::OnFind, this);
    // An accelerator key arrives as a menu event carrying the command's id, so the key needs a
    // binding of its own beside the button's.
    Bind(wxEVT_MENU, &CHexFindDialog::OnFind, this, Id(kFindId));
    Bind(wxEVT_RADIOBUTTON, &CHexFindDialog::OnRadio, this, Id(kUpId));
    Bind(wxEVT_RADIOBUTTON, &CHexFindDialog::OnRadio, this, Id(kDownId));
    Bind(wxEVT_CHECKBOX, &CHexFindDialog::OnCheck, this, Id(kAsciiId));
    Bind(wxEVT_BUTTON, &CHexFindDialog::OnCancel, this, wxID_CANCEL);
    Bind(wxEVT_CLOSE_WINDOW, &CHexFindDialog::OnClose, this);

    // The main frame's key for Find works here too.
    if (IFindServices* services = GetFindServices()) {
        std::vector<wxAcceleratorEntry> keys;
        AddAcceleratorFor(keys, services->GetAccelerators(), kFindId);
        if (!keys.empty())
            SetAcceleratorTable(wxAcceleratorTable(int(keys.size()), keys.data()));
    }
    const app::ViewSettingsRec settings = GetWispenHost().GetViewSettings();
    // The percentage is scaled to the 0 to 255 range of wxWidgets: 80 gives 80 * 255 / 100 = 204.
    // Multiplying first matters, since 80 / 100 is 0 in whole numbers.
    if (settings.TransparentDialogs && CanSetTransparent())
        SetTransparent(wxByte(settings.TransparentPercent * 255 / 100));
}

// Unregisters here as well, for a dialog deleted without passing through CloseDialog, for example
// together with its parent window.
CHexFindDialog::~CHexFindDialog()
{
    if (IFindServices* services = GetFindServices())
        services->ClearHexFindDialog(this);
}

// Returns null when a dialog is already registered, so null means that no new one was made. The
// new dialog is registered before it is shown, and it deletes itself through Destroy; the caller
// does not own it.
CHexFindDialog* CHexFindDialog::ShowShared()
{
    IFindServices* services = GetFindServices();
    if (services && services->GetHexFindDialog())
        return nullptr;
    auto* dialog = new CHexFindDialog(GetWispenHost().GetMainWindow());
    if (services)
        services->SetHexFindDialog(dialog);
    ShowPlacedDialog(*dialog);
    dialog->m_findBox->SetFocus();
    return dialog;
}

// Serves the button, Enter in the box and the accelerator key alike. An empty box does nothing,
// and the dialog stays open after a search.
void CHexFindDialog::OnFind(wxCommandEvent&)
{
    const std::string text = m_findBox->GetValue().utf8_string();
    if (text.empty())
        return;
    if (IFindServices* services = GetFindServices())
        services->FindInHexView(text, m_searchUp != 0, true, m_searchAscii != 0);
}

void CHexFindDialog::OnRadio(wxCommandEvent& event)
{
    const bool up = platform::FromWxId(event.GetId()) == kUpId;
    m_searchUp = up ? 1 : 0;
    m_up->SetValue(up);
    m_down->SetValue(!up);
}

void CHexFindDialog::OnCheck(wxCommandEvent&)
{
    m_searchAscii = m_ascii->GetValue() ? 1 : 0;
}

// Destroy puts off the real deletion of a top-level window, so another close or cancel event can
// still arrive; m_closing makes it do nothing. Choices and placement are saved first, while the
// window still exists.
void CHexFindDialog::CloseDialog()
{
    if (m_closing)
        return;
    m_closing = true;
    if (IFindServices* services = GetFindServices()) {
        app::CSettingsStore& store = services->GetSettingsStore();
        store.WriteInt(kSection, "SearchAscii", m_searchAscii);
        store.WriteInt(kSection, "SearchUp", m_searchUp);
        services->ClearHexFindDialog(this);
    }
    SaveDialogPlacement(*this, kPlacement);
    Destroy();
}

void CHexFindDialog::OnClose(wxCloseEvent&)
{
    CloseDialog();
}

void CHexFindDialog::OnCancel(wxCommandEvent&)
{
    CloseDialog();
}

}  // namespace editor
