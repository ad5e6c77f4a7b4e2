/// @file The modeless find and replace dialogs.
#include "editor/find_dialog.h"

#include "editor/dialog_placement.h"

#include "settings/settings_store.h"
#include "editor/find_services.h"
#include "editor/toolbar_find_combo.h"
#include "editor/wispen_host.h"
#include "platform/id_table.h"
#include "platform/message_box.h"
#include "platform/registry_store.h"

#include <initializer_list>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

namespace editor {

namespace {

// Lets the user search and replace in the active text through two modeless dialogs that share
// history boxes and option keys in one settings section. Create builds the controls, loads options
// and history, shows the starting text and only then binds the handlers. From there check boxes
// and radio buttons keep the int members current, and a search or replace command passes those
// members with the box texts to IFindServices, which does the actual work. Cancel and the close
// box just call Destroy; the destructors write the options and placement and tell the services
// that the dialog is gone. GetFindServices may return null, so it is tested before use.
constexpr char kSection[] = "FindReplace";
// The Find Next key and the Find Next button have separate ids because they arrive as different
// events: the accelerator as wxEVT_MENU, the button as wxEVT_BUTTON. Both are bound to the same
// handler in each dialog.
constexpr int kCmdFindNextKey = 149;
constexpr int kCmdFindNextButton = 5080;
constexpr int kCmdFind = 57636;
constexpr int kCmdReplace = 57641;
constexpr int kCmdFindInFiles = 8602;
constexpr int kCmdReplaceOne = 5087;
constexpr int kCmdReplaceAll = 5088;
constexpr int kCmdMarkAll = 1011;
constexpr int kMsgFindTextEmpty = 10505;

// Controls and commands are numbered with program ids; wxWidgets gets the mapped id. Handlers must
// turn event ids back with FromWxId before comparing them with these numbers.
int Id(int programId) { return platform::ToWxId(programId); }

/// Replace may change the active view's text (not while it is read-only).
bool ActiveTextCanChange()
{
    // Without services the answer is true, so the buttons look enabled, but Replace then returns
    // before doing anything.
    const IFindServices* services = GetFindServices();
    return !services || services->CanReplace();
}




/// Translucent search dialogs when the view settings ask for them.
void ApplyTransparency(wxWindow& window)
{
    const app::ViewSettingsRec settings = GetWispenHost().GetViewSettings();
    // The percentage is scaled to an alpha of 0 to 255 in integer arithmetic: 80 gives 80 * 255 /
    // 100 = 204, and 100 gives 255, fully opaque.
    if (settings.TransparentDialogs && window.CanSetTransparent())
        window.SetTransparent(wxByte(settings.TransparentPercent * 255 / 100));
}

// Any non-zero stored number becomes 1, so a stored 5 reads as 1. The option members therefore
// hold just 0 or 1, which the toggling in the OnOption handlers and the SetValue calls build on.
int ReadOption(app::CSettingsStore& store, const char* key, int fallback)
{
    return store.GetInt(kSection, key, fallback) != 0 ? 1 : 0;
}

// An empty list sets no table at all, which is the case when the frame has no keys for the wanted
// commands.
void ApplyAccelerators(wxWindow& window, const std::vector<wxAcceleratorEntry>& entries)
{
    if (!entries.empty())
        window.SetAcceleratorTable(wxAcceleratorTable(int(entries.size()), entries.data()));
}

/// The options both dialogs share, as they are kept in the settings store.
void ReadSharedOptions(app::CSettingsStore& store, int& matchCase, int& matchWord, int& regExp)
{
    // Both dialogs read the same three keys, so an option stored by one is the starting state of
    // the other the next time that one is created. A dialog already open does not pick up the
    // change.
    matchCase = ReadOption(store, "MatchCase", 0);
    matchWord = ReadOption(store, "MatchWord", 0);
    regExp = ReadOption(store, "RegExp", 0);
}

// Counterpart of ReadSharedOptions; the key names must stay the same in both. The dialogs call it
// from their destructors, so the one destroyed last decides what is kept.
void WriteSharedOptions(app::CSettingsStore& store, int matchCase, int matchWord, int regExp)
{
    store.WriteInt(kSection, "MatchCase", matchCase);
    store.WriteInt(kSection, "MatchWord", matchWord);
    store.WriteInt(kSection, "RegExp", regExp);
}

/// The option check boxes in a column on the left, a group of radio buttons beside them.
wxBoxSizer* OptionsRow(std::initializer_list<wxWindow*> checkBoxes, wxSizer* group, int groupAlignment)
{
    auto* options = new wxBoxSizer(wxHORIZONTAL);
    auto* checks = new wxBoxSizer(wxVERTICAL);
    for (wxWindow* box : checkBoxes)
        checks->Add(box, 0, wxBOTTOM, 3);
    // The check box column takes the spare width (proportion 1), which pushes the radio group to
    // the right edge.
    options->Add(checks, 1, wxEXPAND);
    options->Add(group, 0, groupAlignment);
    return options;
}

/// The command buttons down the right, Cancel at the foot.
wxBoxSizer* ButtonColumn(std::initializer_list<wxWindow*> commands, wxWindow* cancel)
{
    auto* buttons = new wxBoxSizer(wxVERTICAL);
    for (wxWindow* button : commands)
        buttons->Add(button, 0, wxEXPAND | wxBOTTOM, 5);
    // The stretch spacer takes up the spare height, so Cancel stays at the bottom when the dialog
    // is made taller.
    buttons->AddStretchSpacer();
    buttons->Add(cancel, 0, wxEXPAND);
    return buttons;
}

/// The fields and options stretch with the width, the buttons keep to the
/// right; then the size and place the dialog had last time.
void LayOutDialog(wxDialog& dialog, wxSizer* left, wxSizer* buttons, const char* placementName)
{
    auto* top = new wxBoxSizer(wxHORIZONTAL);
    top->Add(left, 1, wxEXPAND);
    top->Add(buttons, 0, wxEXPAND | wxALL, 5);
    // Fitting comes first because it sets the size from the contents; done after
    // RestoreDialogPlacement it would overwrite the remembered size.
    dialog.SetSizerAndFit(top);
    RestoreDialogPlacement(dialog, placementName);
}

/// The text the dialog was opened with, else the latest history entry.
void ShowInitialText(CToolbarFindComboBox& box, const std::string& initialText)
{
    // History must be loaded before this runs, since the fallback picks item 0, where new entries
    // are inserted. With neither a text nor an entry the box stays empty.
    if (!initialText.empty())
        box.ChangeValue(wxString::FromUTF8(initialText));
    else if (box.GetCount() > 0)
        box.SetSelection(0);
}

}  // namespace

// ---------------------------------------------------------------- find dialog

CFindDialog::CFindDialog(wxWindow* parent, const std::string& initialText)
    : m_parentWindow(parent), m_initialText(initialText)
{
}

// The handle exists only if Create got as far as making the window, so a dialog that never came up
// does not overwrite the stored options with its initial members. The services are told in either
// case, so that they do not keep a pointer to a deleted dialog.
CFindDialog::~CFindDialog()
{
    if (IFindServices* services = GetFindServices()) {
        if (GetHandle()) {
            app::CSettingsStore& store = services->GetSettingsStore();
            WriteSharedOptions(store, m_matchCase, m_matchWord, m_regExp);
            store.WriteInt(kSection, "SearchUp", m_searchUp);
            store.WriteInt(kSection, "WrapAround", m_wrapAround);
            SaveDialogPlacement(*this, "FindDialog");
        }
        services->ClearFindDialog(this);
    }
}

// Second step of construction: the constructor merely stores the arguments, and no control pointer
// is valid until this has returned true. The order inside matters: controls, layout, stored
// options, history, starting text, keys, and the event bindings last.
bool CFindDialog::Create()
{
    if (!wxDialog::Create(m_parentWindow, Id(kTemplateId), "Find", wxDefaultPosition, wxDefaultSize,
                          wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER))
        return false;
    IFindServices* services = GetFindServices();

    // Child windows made with new belong to their wxWidgets parent, which deletes them; the dialog
    // must not delete them itself.
    m_findBox = new CToolbarFindComboBox(0);
    m_findBox->Create(this, kFindBoxId);
    auto* matchCase = new wxCheckBox(this, Id(1008), "Match &case");
    auto* matchWord = new wxCheckBox(this, Id(1009), "Match &whole word only");
    auto* regExp = new wxCheckBox(this, Id(1010), "Regular &expression");
    auto* wrap = new wxCheckBox(this, Id(1021), "Wra&p around");
    // wxRB_GROUP opens a new radio group and the next button joins it, so Up and Down exclude each
    // other.
    auto* up = new wxRadioButton(this, Id(1019), "&Up", wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
    auto* down = new wxRadioButton(this, Id(1020), "&Down");
    auto* findNext = new wxButton(this, Id(kCmdFindNextButton), "&Find Next");
    auto* markAll = new wxButton(this, Id(kCmdMarkAll), "&Mark All");
    auto* cancel = new wxButton(this, wxID_CANCEL, "Cancel");
    findNext->SetDefault();

    auto* left = new wxBoxSizer(wxVERTICAL);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(new wxStaticText(this, wxID_ANY, "Fi&nd what:"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 5);
    row->Add(m_findBox, 1, wxEXPAND);
    left->Add(row, 0, wxEXPAND | wxALL, 5);
    auto* direction = new wxStaticBoxSizer(wxVERTICAL, this, "Direction");
    direction->Add(up);
    direction->Add(down);
    left->Add(OptionsRow({matchCase, matchWord, regExp, wrap}, direction, wxALIGN_TOP), 1, wxEXPAND | wxALL, 5);
    LayOutDialog(*this, left, ButtonColumn({findNext, markAll}, cancel), "FindDialog");

    // Without services the options keep the values the members already have. Wrap around is the
    // one option here that is on when nothing is stored.
    if (services) {
        app::CSettingsStore& store = services->GetSettingsStore();
        ReadSharedOptions(store, m_matchCase, m_matchWord, m_regExp);
        m_searchUp = ReadOption(store, "SearchUp", 0);
        m_wrapAround = ReadOption(store, "WrapAround", 1);
    }
    // SetValue sends no event, so OnOption is not called here. The boxes have to start out equal
    // to the members, because OnOption flips a member instead of reading the box.
    matchCase->SetValue(m_matchCase);
    matchWord->SetValue(m_matchWord);
    regExp->SetValue(m_regExp);
    wrap->SetValue(m_wrapAround);
    (m_searchUp ? up : down)->SetValue(true);

    // The history is filled in before ShowInitialText, which falls back to its first entry.
    m_findBox->LoadSearchHistory();
    ShowInitialText(*m_findBox, m_initialText);
    m_findBox->SetNoFind(1);  // Enter in the box is left to the dialog's buttons

    if (services) {
        // The frame's own key assignments are copied, so a shortcut works the same while the
        // dialog has the focus. They are collected in m_accelerators and set as the dialog's
        // table.
        const std::vector<wxAcceleratorEntry> frameKeys = services->GetAccelerators();
        for (int command : {kCmdReplace, kCmdFindInFiles, kCmdFindNextKey})
            AddAcceleratorFor(m_accelerators, frameKeys, command);
        ApplyAccelerators(*this, m_accelerators);
        // The box is given the Replace and Find Next keys as well, in addition to the dialog's
        // table.
        m_findBox->AddAccelerator(frameKeys, kCmdReplace);
        m_findBox->AddAccelerator(frameKeys, kCmdFindNextKey);
    }
    m_findBox->SetOwner(m_parentWindow);
    ApplyTransparency(*this);

    Bind(wxEVT_BUTTON, &CFindDialog::OnFindNext, this, Id(kCmdFindNextButton));
    Bind(wxEVT_MENU, &CFindDialog::OnFindNext, this, Id(kCmdFindNextKey));
    Bind(wxEVT_BUTTON, &CFindDialog::OnMarkAll, this, Id(kCmdMarkAll));
    Bind(wxEVT_MENU, &CFindDialog::OnReplace, this, Id(kCmdReplace));
    Bind(wxEVT_CHECKBOX, &CFindDialog::OnOption, this);
    Bind(wxEVT_RADIOBUTTON, &CFindDialog::OnOption, this);
    Bind(wxEVT_BUTTON, &CFindDialog::OnCancel, this, wxID_CANCEL);
    Bind(wxEVT_CLOSE_WINDOW, &CFindDialog::OnClose, this);
    return true;
}

// An empty text or missing services end the call before anything is stored. Otherwise the text
// joins the history if it is new, is remembered as the last value and goes to the services with
// all five options.
void CFindDialog::FindNext()
{
    const std::string text = m_findBox->GetText();
    IFindServices* services = GetFindServices();
    if (text.empty() || !services)
        return;
    // The dialog's history compares case-sensitively and never moves an
    // entry that is there already.
    const std::vector<std::string> entries = m_findBox->GetEntries();
    app::CSettingsStore& store = services->GetSettingsStore();
    if (std::find(entries.begin(), entries.end(), text) == entries.end()) {
        // New texts go in at index 0, which keeps the latest entry where ShowInitialText looks for
        // it. The list is written out at once, so it does not depend on how the dialog closes.
        m_findBox->Insert(wxString::FromUTF8(text), 0);
        m_findBox->SaveHistory(CToolbarFindComboBox::kSearchHistory);
    }
    // Written on each search, also for a text that was already in the history and so did not
    // change the list.
    store.WriteString(kSection, "LastSelectedValue", text);
    services->FindNext(text, m_matchCase, m_matchWord, m_regExp, m_searchUp, m_wrapAround);
}

// Direction and wrap around are not passed on, and unlike FindNext this leaves the history and the
// last value as they are.
void CFindDialog::MarkAll()
{
    const std::string text = m_findBox->GetText();
    if (IFindServices* services = GetFindServices(); services && !text.empty())
        services->MarkAll(text, m_matchCase, m_matchWord, m_regExp);
}

void CFindDialog::OnFindNext(wxCommandEvent&) { FindNext(); }
void CFindDialog::OnMarkAll(wxCommandEvent&) { MarkAll(); }

// The text typed so far is handed over as the starting text of the replace dialog. The parent is
// this dialog's own parent, not this dialog, so the new one does not depend on this one staying
// open.
void CFindDialog::OnReplace(wxCommandEvent&)
{
    if (IFindServices* services = GetFindServices())
        services->ShowReplaceDialog(m_parentWindow, m_findBox->GetText(), false);
}

// A check box click flips its member, which stays right as long as both started equal in Create.
// The radio buttons set the direction outright, so a repeated event does no harm. Unknown ids are
// skipped for other handlers to see.
void CFindDialog::OnOption(wxCommandEvent& event)
{
    const int id = platform::FromWxId(event.GetId());
    switch (id) {
    case 1008: m_matchCase = !m_matchCase; break;
    case 1009: m_matchWord = !m_matchWord; break;
    case 1010: m_regExp = !m_regExp; break;
    case 1021: m_wrapAround = !m_wrapAround; break;
    case 1019: m_searchUp = 1; break;
    case 1020: m_searchUp = 0; break;
    default: event.Skip(); break;
    }
}

// Destroy deletes a top-level window later, once pending events are handled, so calling it from
// the dialog's own handler is fine. The destructor then stores the options and placement.
void CFindDialog::OnCancel(wxCommandEvent&) { Destroy(); }
void CFindDialog::OnClose(wxCloseEvent&) { Destroy(); }

// ------------------------------------------------------------- replace dialog

CReplaceDialog::CReplaceDialog(wxWindow* parent, const std::string& initialText, bool inSelection)
    : m_parentWindow(parent), m_initialText(initialText), m_inSelection(inSelection ? 1 : 0)
{
}

CReplaceDialog::~CReplaceDialog()
{
    if (IFindServices* services = GetFindServices()) {
        // The options are kept however the dialog closes (Cancel, Escape,
        // the window's close box or the main frame closing it).
        if (GetHandle()) {
            // Only the three shared options are written. The scope is not kept, as it comes from
            // the constructor argument each time.
            WriteSharedOptions(services->GetSettingsStore(), m_matchCase, m_matchWord, m_regExp);
            SaveDialogPlacement(*this, "ReplaceDialog");
        }
        services->ClearReplaceDialog(this);
    }
}

// Follows the same order as CFindDialog::Create, with a second box for the replacement and a scope
// in place of the direction. The scope was set by the constructor and not by the settings, so it
// is already valid when the controls are filled.
bool CReplaceDialog::Create()
{
    if (!wxDialog::Create(m_parentWindow, Id(kTemplateId), "Replace", wxDefaultPosition, wxDefaultSize,
                          wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER))
        return false;
    IFindServices* services = GetFindServices();

    m_findBox = new CToolbarFindComboBox(0);
    m_findBox->Create(this, kFindBoxId);
    m_replaceBox = new CToolbarFindComboBox(0);
    m_replaceBox->SetHistorySection(CToolbarFindComboBox::kReplaceHistory);
    m_replaceBox->Create(this, kReplaceBoxId);
    auto* matchCase = new wxCheckBox(this, Id(5084), "Match &case");
    auto* matchWord = new wxCheckBox(this, Id(5083), "Match &whole word only");
    // Ids are used differently in the two dialogs: 1008 is the regular expression box here but
    // match case in the find dialog, and 1019 is Selection here but Up there. OnOption code cannot
    // be copied from one to the other.
    auto* regExp = new wxCheckBox(this, Id(1008), "Regular &expression");
    auto* whole = new wxRadioButton(this, Id(1018), "&Whole document", wxDefaultPosition, wxDefaultSize,
                                    wxRB_GROUP);
    auto* selection = new wxRadioButton(this, Id(1019), "&Selection");
    m_findNextButton = new wxButton(this, Id(kCmdFindNextButton), "&Find Next");
    m_replaceButton = new wxButton(this, Id(kCmdReplaceOne), "&Replace");
    m_replaceAllButton = new wxButton(this, Id(kCmdReplaceAll), "Replace &All");
    auto* cancel = new wxButton(this, wxID_CANCEL, "Cancel");

    // Two columns with gaps of 5; the second, holding the boxes, takes the extra width.
    auto* grid = new wxFlexGridSizer(2, 5, 5);
    grid->AddGrowableCol(1);
    grid->Add(new wxStaticText(this, wxID_ANY, "Fi&nd what:"), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(m_findBox, 1, wxEXPAND);
    grid->Add(new wxStaticText(this, wxID_ANY, "Re&place with:"), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(m_replaceBox, 1, wxEXPAND);
    auto* left = new wxBoxSizer(wxVERTICAL);
    left->Add(grid, 0, wxEXPAND | wxALL, 5);
    auto* scope = new wxStaticBoxSizer(wxVERTICAL, this, "Replace in");
    scope->Add(whole);
    scope->Add(selection);
    left->Add(OptionsRow({matchCase, matchWord, regExp}, scope, wxALIGN_BOTTOM), 1, wxEXPAND | wxALL, 5);
    LayOutDialog(*this, left, ButtonColumn({m_findNextButton, m_replaceButton, m_replaceAllButton}, cancel), "ReplaceDialog");

    if (services)
        ReadSharedOptions(services->GetSettingsStore(), m_matchCase, m_matchWord, m_regExp);
    matchCase->SetValue(m_matchCase);
    matchWord->SetValue(m_matchWord);
    regExp->SetValue(m_regExp);
    (m_inSelection ? selection : whole)->SetValue(true);

    m_findBox->LoadSearchHistory();
    // The replacement box has its own history list and starts with its latest entry, while the
    // find box prefers the text the dialog was opened with.
    m_replaceBox->LoadHistory(CToolbarFindComboBox::kReplaceHistory);
    ShowInitialText(*m_findBox, m_initialText);
    if (m_replaceBox->GetCount() > 0)
        m_replaceBox->SetSelection(0);
    // Needs the three button pointers and m_inSelection, so it comes after both are set.
    EnableSingleSteps();

    if (services) {
        const std::vector<wxAcceleratorEntry> frameKeys = services->GetAccelerators();
        for (int command : {kCmdFindNextKey, kCmdFind, kCmdFindInFiles})
            AddAcceleratorFor(m_accelerators, frameKeys, command);
        ApplyAccelerators(*this, m_accelerators);
        m_findBox->AddAccelerator(frameKeys, kCmdFindNextKey);
        m_findBox->AddAccelerator(frameKeys, kCmdFind);
        m_replaceBox->AddAccelerator(frameKeys, kCmdFind);
    }
    m_findBox->SetOwner(m_parentWindow);
    m_replaceBox->SetOwner(m_parentWindow);
    ApplyTransparency(*this);

    Bind(wxEVT_BUTTON, &CReplaceDialog::OnFindNext, this, Id(kCmdFindNextButton));
    Bind(wxEVT_MENU, &CReplaceDialog::OnFindNext, this, Id(kCmdFindNextKey));
    Bind(wxEVT_BUTTON, &CReplaceDialog::OnReplace, this, Id(kCmdReplaceOne));
    Bind(wxEVT_BUTTON, &CReplaceDialog::OnReplaceAll, this, Id(kCmdReplaceAll));
    Bind(wxEVT_MENU, &CReplaceDialog::OnFind, this, Id(kCmdFind));
    // The update events keep the two replace buttons right while the dialog is open, for instance
    // when the active text becomes read-only. Find Next has no such handler and changes only with
    // the scope.
    Bind(wxEVT_UPDATE_UI, &CReplaceDialog::OnUpdateReplace, this, Id(kCmdReplaceOne));
    Bind(wxEVT_UPDATE_UI, &CReplaceDialog::OnUpdateReplace, this, Id(kCmdReplaceAll));
    Bind(wxEVT_CHECKBOX, &CReplaceDialog::OnOption, this);
    Bind(wxEVT_RADIOBUTTON, &CReplaceDialog::OnScope, this);
    Bind(wxEVT_BUTTON, &CReplaceDialog::OnCancel, this, wxID_CANCEL);
    Bind(wxEVT_CLOSE_WINDOW, &CReplaceDialog::OnClose, this);
    // Enter in either box searches that box's own text with the default options.
    m_findBox->Bind(wxEVT_TEXT_ENTER, &CReplaceDialog::OnBoxEnter, this);
    m_replaceBox->Bind(wxEVT_TEXT_ENTER, &CReplaceDialog::OnBoxEnter, this);
    return true;
}

// Stepping from match to match is offered for the whole document only. With Selection chosen, Find
// Next and Replace are off and Replace All remains, provided the text can be changed.
void CReplaceDialog::EnableSingleSteps()
{
    const bool canChange = ActiveTextCanChange();
    m_findNextButton->Enable(!m_inSelection);
    m_replaceButton->Enable(!m_inSelection && canChange);
    m_replaceAllButton->Enable(canChange);
}

void CReplaceDialog::OnUpdateReplace(wxUpdateUIEvent& event)
{
    const bool canChange = ActiveTextCanChange();
    // Must give the same result as EnableSingleSteps, or the buttons would flicker between two
    // states. With a changeable text and Selection chosen, Replace All is enabled and Replace is
    // not.
    event.Enable(platform::FromWxId(event.GetId()) == kCmdReplaceAll ? canChange : canChange && !m_inSelection);
}

// This dialog has no direction or wrap controls, so it searches downwards (false) and wraps around
// (true).
void CReplaceDialog::FindNext()
{
    const std::string text = m_findBox->GetText();
    IFindServices* services = GetFindServices();
    if (text.empty() || !services)
        return;
    m_findBox->AddToHistory(text, CToolbarFindComboBox::kSearchHistory);
    services->FindNext(text, m_matchCase, m_matchWord, m_regExp, false, true);
}

// An empty search text is reported to the user and ends the call; an empty replacement is let
// through. Both texts join their own histories before the services are called, so they are kept
// whatever the replace finds.
void CReplaceDialog::Replace(bool all)
{
    IFindServices* services = GetFindServices();
    if (!services)
        return;
    const std::string find = m_findBox->GetText();
    const std::string replace = m_replaceBox->GetText();
    if (find.empty()) {
        platform::ShowMessageBox(kMsgFindTextEmpty, wxOK | wxICON_EXCLAMATION, {}, this);
        return;
    }
    m_findBox->AddToHistory(find, CToolbarFindComboBox::kSearchHistory);
    m_replaceBox->AddToHistory(replace, CToolbarFindComboBox::kReplaceHistory);
    if (all) {
        // Replace All passes -1 in place of a previous match and ignores the result, so
        // m_lastMatch stays as the last single step left it.
        services->Replace(find, replace, m_matchCase, m_matchWord, m_regExp, m_inSelection, true, -1);
    } else {
        // What one single step returns is handed to the next, which lets the services tie
        // successive steps together.
        m_lastMatch =
            services->Replace(find, replace, m_matchCase, m_matchWord, m_regExp, m_inSelection, false, m_lastMatch);
    }
}

// The scope is tested again because the Find Next key reaches this handler too, and a disabled
// button does not stop a key.
void CReplaceDialog::OnFindNext(wxCommandEvent&)
{
    if (!m_inSelection)
        FindNext();
}

// Holds to the same rule as the button state: no single replacement while the scope is the
// selection.
void CReplaceDialog::OnReplace(wxCommandEvent&)
{
    if (!m_inSelection)
        Replace(false);
}

void CReplaceDialog::OnReplaceAll(wxCommandEvent&) { Replace(true); }

void CReplaceDialog::OnFind(wxCommandEvent&)
{
    if (IFindServices* services = GetFindServices())
        services->ShowFindDialog(m_parentWindow, m_findBox->GetText());
}

// Serves both boxes, so the sender is looked up from the event. The dialog's check boxes are left
// out of account here: case, word, expression and upward are passed as false, wrap around as true.
void CReplaceDialog::OnBoxEnter(wxCommandEvent& event)
{
    auto* box = dynamic_cast<CToolbarFindComboBox*>(event.GetEventObject());
    IFindServices* services = GetFindServices();
    if (!box || !services || box->GetText().empty())
        return;
    const std::string text = box->GetText();
    // Search texts belong to the find box's history (the replacement box's
    // list is the replacement history); its own text stays as typed.
    const wxString findText = m_findBox->GetValue();
    m_findBox->AddToHistory(text, CToolbarFindComboBox::kSearchHistory);
    m_findBox->ChangeValue(findText);
    services->FindNext(text, false, false, false, false, true);
}

void CReplaceDialog::OnOption(wxCommandEvent& event)
{
    switch (platform::FromWxId(event.GetId())) {
    case 5084: m_matchCase = !m_matchCase; break;
    case 5083: m_matchWord = !m_matchWord; break;
    case 1008: m_regExp = !m_regExp; break;
    default: event.Skip(); break;
    }
}

// The handler sees both radio buttons; id 1019 means the selection and the other one the whole
// document. The buttons are refreshed at once instead of waiting for the next update event.
void CReplaceDialog::OnScope(wxCommandEvent& event)
{
    m_inSelection = platform::FromWxId(event.GetId()) == 1019 ? 1 : 0;
    EnableSingleSteps();
}

void CReplaceDialog::OnCancel(wxCommandEvent&) { Destroy(); }
void CReplaceDialog::OnClose(wxCloseEvent&) { Destroy(); }

}  // namespace editor
