/// @file The customise sheet's pages for bars, commands, keys, menus and bar options.
#include "app/frame/customize_pages.h"

#include "app/frame/command_bars_state.h"
#include "app/frame/key_assign_ctrl.h"
#include "app/frame/main_frame.h"
#include "platform/id_table.h"
#include "platform/message_box.h"
#include "platform/registry_store.h"
#include "platform/resources.h"

#include <algorithm>
#include <set>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/checklst.h>
#include <wx/choice.h>
#include <wx/listbox.h>
#include <wx/menu.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/tooltip.h>
#include <wx/treectrl.h>

namespace {

// Fills the pages on which the user views and changes bars, commands, keys, menus and bar options,
// with the main frame as the state they share. CustomizeCategories reads one menu bar and supplies
// the lists of the Commands and Keyboard pages. Changes go to the frame as soon as a control is
// used, with no separate confirming step here. The Keyboard page edits the frame's shortcut table
// in place, then calls Apply to pass the change on and reload its key list.
constexpr int kCommandsMenu = 510;  ///< the menus whose categories the Commands page lists
constexpr int kAllCommands = 9169;
constexpr int kBuiltinMenus = 9174;
constexpr int kNewMenu = 9162;
constexpr int kKeyTakenMessage = 9190;

// Walks the menu depth first and flattens it: a submenu's commands land in the same list at the
// place where the submenu stands, and its own title is left out. The ids are converted from
// toolkit ids to the program's own.
void CollectCommands(wxMenu* menu, std::vector<CustomizeCommand>& out)
{
    for (wxMenuItem* item : menu->GetMenuItems()) {
        if (item->IsSeparator())
            continue;
        if (item->GetSubMenu()) {
            CollectCommands(item->GetSubMenu(), out);
            continue;
        }
        out.push_back({platform::FromWxId(item->GetId()), item->GetItemLabelText().utf8_string()});
    }
}

wxString Text(int id)
{
    return wxString::FromUTF8(platform::LoadStringById(id));
}

/// The caption of a command anywhere in the frame's menus ("" when none).
std::string CommandCaption(CMainFrame& frame, int wxId)
{
    wxMenuItem* item = frame.FindMenuItem(wxId);
    return item ? item->GetItemLabelText().utf8_string() : std::to_string(platform::FromWxId(wxId));
}

}  // namespace

// The order of the result matters: one category for each menu, then all commands, then the menu
// names, then the new-menu entry. CKeyboardPage cuts off the last two by position. Without a menu
// bar only these three closing categories are returned.
std::vector<CustomizeCategory> CustomizeCategories(CMainFrame& frame)
{
    std::vector<CustomizeCategory> categories;
    CustomizeCategory all{Text(kAllCommands).utf8_string(), {}};
    CustomizeCategory menus{Text(kBuiltinMenus).utf8_string(), {}};
    std::set<int> seen;
    // The query window's menus hold every command of the text windows too.
    if (wxMenuBar* bar = frame.GetMenuBarOf(kCommandsMenu)) {
        for (std::size_t i = 0; i < bar->GetMenuCount(); ++i) {
            CustomizeCategory category{bar->GetMenuLabelText(i).utf8_string(), {}};
            CollectCommands(bar->GetMenu(i), category.commands);
            // A command that stands in two menus stays in both of their categories but enters the
            // full list once, with the caption met first.
            for (const CustomizeCommand& command : category.commands)
                if (seen.insert(command.id).second)
                    all.commands.push_back(command);
            // Id 0 marks an entry that is no command. The name has to be copied here, before the
            // next line moves the category away.
            menus.commands.push_back({0, category.name});
            categories.push_back(std::move(category));
        }
    }
    // Compares the UTF-8 bytes, so capitals sort before small letters: "Zoom" comes before
    // "about".
    std::sort(all.commands.begin(), all.commands.end(),
              [](const CustomizeCommand& a, const CustomizeCommand& b) { return a.caption < b.caption; });
    categories.push_back(std::move(all));
    categories.push_back(std::move(menus));
    categories.push_back({Text(kNewMenu).utf8_string(), {{0, Text(kNewMenu).utf8_string()}}});
    return categories;
}

// --- Toolbars ------------------------------------------------------------------

CToolbarsPage::CToolbarsPage(wxWindow* parent, CMainFrame& frame) : wxPanel(parent), m_frame(frame)
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(new wxStaticText(this, wxID_ANY, "Tool&bars:"), wxSizerFlags().Border(wxALL, 6));
    m_list = new wxCheckListBox(this, wxID_ANY);
    sizer->Add(m_list, wxSizerFlags(1).Expand().Border(wxLEFT | wxRIGHT, 6));
    auto* reset = new wxButton(this, wxID_ANY, "&Reset");
    sizer->Add(reset, wxSizerFlags().Border(wxALL, 6));
    SetSizer(sizer);
    m_list->Bind(wxEVT_CHECKLISTBOX, [this](wxCommandEvent& event) {
        const int index = event.GetInt();
        // The box has already been toggled when this event arrives, so IsChecked gives the state
        // the user wants.
        SetBarShown(index, m_list->IsChecked(unsigned(index)));
    });
    reset->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Reset(); });
    Fill();
}

// Rebuilds the rows and m_barIds together; row i of the list must stay the bar m_barIds[i], since
// SetBarShown finds the bar by row number.
void CToolbarsPage::Fill()
{
    m_list->Clear();
    m_barIds.clear();
    for (const auto& [bar, shown] : m_frame.GetBarsShown()) {
        m_list->Append(wxString::FromUTF8(app::BarCaption(bar)));
        // The id is not yet pushed, so the size of m_barIds is the index of the row just appended:
        // 0 for the first bar, 1 for the second.
        m_list->Check(unsigned(m_barIds.size()), shown);
        m_barIds.push_back(bar);
    }
}

void CToolbarsPage::SetBarShown(int index, bool shown)
{
    if (index < 0 || std::size_t(index) >= m_barIds.size())
        return;
    m_frame.SetBarShown(m_barIds[std::size_t(index)], shown);
    // Needed when the call comes from Reset rather than from a click. Check sends no event, so the
    // handler is not entered again.
    m_list->Check(unsigned(index), shown);
}

void CToolbarsPage::Reset()
{
    // Reset means that every listed bar is shown, whatever its state was when the page opened.
    for (std::size_t i = 0; i < m_barIds.size(); ++i)
        SetBarShown(int(i), true);
}

// --- Commands --------------------------------------------------------------------

CCommandsPage::CCommandsPage(wxWindow* parent, CMainFrame& frame)
    : wxPanel(parent), m_categories(CustomizeCategories(frame))
{
    auto* sizer = new wxBoxSizer(wxHORIZONTAL);
    m_categoryList = new wxListBox(this, wxID_ANY);
    m_commandList = new wxListBox(this, wxID_ANY);
    for (const CustomizeCategory& category : m_categories)
        m_categoryList->Append(wxString::FromUTF8(category.name));
    sizer->Add(m_categoryList, wxSizerFlags(1).Expand().Border(wxALL, 6));
    sizer->Add(m_commandList, wxSizerFlags(2).Expand().Border(wxALL, 6));
    SetSizer(sizer);
    m_categoryList->Bind(wxEVT_LISTBOX, [this](wxCommandEvent& event) { SelectCategory(event.GetSelection()); });
    // Shows the first category at once; setting a selection from code sends no event, so the
    // command list has to be filled by a direct call.
    SelectCategory(0);
}

// An index out of range, such as the -1 of an empty selection, leaves both lists as they are.
void CCommandsPage::SelectCategory(int index)
{
    if (index < 0 || std::size_t(index) >= m_categories.size())
        return;
    m_categoryList->SetSelection(index);
    m_commandList->Clear();
    for (const CustomizeCommand& command : m_categories[std::size_t(index)].commands)
        m_commandList->Append(wxString::FromUTF8(command.caption));
}

// --- Keyboard --------------------------------------------------------------------

CKeyboardPage::CKeyboardPage(wxWindow* parent, CMainFrame& frame)
    : wxPanel(parent), m_frame(frame), m_categories(CustomizeCategories(frame))
{
    // The three extra categories of the kit list no commands with keys.
    if (m_categories.size() > 2)
        m_categories.erase(m_categories.end() - 2, m_categories.end());
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(new wxStaticText(this, wxID_ANY, "&Category:"), wxSizerFlags().Border(wxLEFT | wxTOP, 6));
    m_categoryChoice = new wxChoice(this, wxID_ANY);
    for (const CustomizeCategory& category : m_categories)
        m_categoryChoice->Append(wxString::FromUTF8(category.name));
    sizer->Add(m_categoryChoice, wxSizerFlags().Expand().Border(wxALL, 6));
    auto* lists = new wxBoxSizer(wxHORIZONTAL);
    m_commandList = new wxListBox(this, wxID_ANY);
    lists->Add(m_commandList, wxSizerFlags(2).Expand().Border(wxALL, 6));
    auto* right = new wxBoxSizer(wxVERTICAL);
    right->Add(new wxStaticText(this, wxID_ANY, "C&urrent keys:"));
    m_keyList = new wxListBox(this, wxID_ANY);
    right->Add(m_keyList, wxSizerFlags(1).Expand());
    right->Add(new wxStaticText(this, wxID_ANY, "Press &new shortcut key:"), wxSizerFlags().Border(wxTOP, 6));
    m_keyBox = new CKeyAssignCtrl(this, wxID_ANY);
    right->Add(m_keyBox, wxSizerFlags().Expand());
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    auto* assign = new wxButton(this, wxID_ANY, "&Assign");
    auto* remove = new wxButton(this, wxID_ANY, "&Remove");
    auto* reset = new wxButton(this, wxID_ANY, "Reset A&ll");
    for (wxButton* button : {assign, remove, reset})
        buttons->Add(button, wxSizerFlags().Border(wxRIGHT, 4));
    right->Add(buttons, wxSizerFlags().Border(wxTOP, 6));
    lists->Add(right, wxSizerFlags(2).Expand().Border(wxALL, 6));
    sizer->Add(lists, wxSizerFlags(1).Expand());
    SetSizer(sizer);

    m_categoryChoice->Bind(wxEVT_CHOICE, [this](wxCommandEvent& event) { SelectCategory(event.GetSelection()); });
    m_commandList->Bind(wxEVT_LISTBOX, [this](wxCommandEvent&) { FillKeys(); });
    assign->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { AssignKey(m_keyBox->GetKey()); });
    remove->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { RemoveSelectedKey(); });
    reset->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { ResetAll(); });
    // Must come after all the controls exist, because it fills the command list and the key list
    // in one chain.
    SelectCategory(0);
}

// Starts the chain that keeps the three lists in step: the category fills the commands, and the
// selected command fills the keys. m_category is the index by which the later steps find the
// commands, so it is set before FillCommands runs.
void CKeyboardPage::SelectCategory(int index)
{
    if (index < 0 || std::size_t(index) >= m_categories.size())
        return;
    m_category = index;
    m_categoryChoice->SetSelection(index);
    FillCommands();
}

// Appends the commands in the order of the category, so a row number is also an index into its
// commands. Sorting the list box would break GetSelectedCommand and SelectCommand.
void CKeyboardPage::FillCommands()
{
    m_commandList->Clear();
    for (const CustomizeCommand& command : m_categories[std::size_t(m_category)].commands)
        m_commandList->Append(wxString::FromUTF8(command.caption));
    if (m_commandList->GetCount() > 0)
        m_commandList->SetSelection(0);
    // Called directly because SetSelection sends no event; for an empty category it just clears
    // the keys of the command shown before.
    FillKeys();
}

// Searches the current category only and takes the program's own id, not a toolkit id. When the id
// is not found, the selection and the key list stay unchanged.
bool CKeyboardPage::SelectCommand(int id)
{
    const auto& commands = m_categories[std::size_t(m_category)].commands;
    for (std::size_t i = 0; i < commands.size(); ++i)
        if (commands[i].id == id) {
            m_commandList->SetSelection(int(i));
            FillKeys();
            return true;
        }
    return false;
}

// Returns 0 when no row is selected, which is why callers treat 0 as no command.
int CKeyboardPage::GetSelectedCommand() const
{
    const int selection = m_commandList->GetSelection();
    const auto& commands = m_categories[std::size_t(m_category)].commands;
    return selection < 0 || std::size_t(selection) >= commands.size() ? 0 : commands[std::size_t(selection)].id;
}

std::vector<std::string> CKeyboardPage::GetCurrentKeys() const
{
    std::vector<std::string> keys;
    for (unsigned i = 0; i < m_keyList->GetCount(); ++i)
        keys.push_back(m_keyList->GetString(i).utf8_string());
    return keys;
}

void CKeyboardPage::FillKeys()
{
    m_keyList->Clear();
    const int command = GetSelectedCommand();
    if (command == 0)
        return;
    const int wxId = platform::ToWxId(command);
    // An entry is listed only if looking up its key leads back to this command. A key that now
    // resolves to another command is therefore left out, even though an entry for the old pairing
    // is still in the table.
    for (const wxAcceleratorEntry& entry : m_frame.GetShortcutTable().GetEntries())
        if (entry.GetCommand() == wxId &&
            m_frame.GetShortcutTable().FindCommand({entry.GetFlags(), entry.GetKeyCode()}) == wxId)
            m_keyList->Append(
                wxString::FromUTF8(app::CShortcutTable::KeyText({entry.GetFlags(), entry.GetKeyCode()})));
}

// Returns true when the key belongs to the selected command at the end, which includes the case
// where it already did and nothing had to change. False means that no key or no suitable command
// was chosen, the user declined to move the key, or the table refused it.
bool CKeyboardPage::AssignKey(app::CShortcutTable::Key key)
{
    const int command = GetSelectedCommand();
    if (!key.IsSet() || command == 0 || !app::CShortcutTable::IsUserKeyCommand(command))
        return false;
    app::CShortcutTable& table = m_frame.GetShortcutTable();
    const int wxId = platform::ToWxId(command);
    // Compared with toolkit ids, as the table stores them; a negative result means that the key is
    // free and no question is asked.
    const int owner = table.FindCommand(key);
    if (owner == wxId)
        return true;
    if (owner >= 0) {
        // The key is another command's: named, and moved only on Yes.
        const std::string keyText = app::CShortcutTable::KeyText(key);
        if (platform::ShowMessageBox(kKeyTakenMessage, wxYES_NO | wxICON_QUESTION,
                                     {keyText, CommandCaption(m_frame, owner), CommandCaption(m_frame, wxId)}) != wxYES)
            return false;
    }
    if (!table.AssignUserKey(wxId, key))
        return false;
    // Reached only after the table has changed, so a refused or declined key causes no refresh.
    Apply();
    return true;
}

void CKeyboardPage::RemoveSelectedKey()
{
    const int selection = m_keyList->GetSelection();
    if (selection < 0)
        return;
    // The list holds only the key's text, so the key is recovered by parsing it. KeyText and
    // ParseKey must therefore stay inverse to each other.
    app::CShortcutTable::Key key;
    if (!app::CShortcutTable::ParseKey(m_keyList->GetString(unsigned(selection)).utf8_string(), key))
        return;
    m_frame.GetShortcutTable().RemoveKey(key);
    Apply();
}

void CKeyboardPage::ResetAll()
{
    // The reference is needed: the assignment below has to replace the frame's own table, not a
    // copy.
    app::CShortcutTable& table = m_frame.GetShortcutTable();
    table = app::CShortcutTable();
    // The fresh table has lost the user's assignments and removals; the keys of accelerator table
    // 128 are then put in as its base before Apply shows the result.
    table.SetBaseKeys(CMainFrame::AcceleratorEntriesOf128());
    Apply();
}

void CKeyboardPage::Apply()
{
    // The frame's accelerators, the menus' key texts and the find service
    // follow at once.
    m_frame.ApplyShortcuts();
    m_frame.ShowUserKeysInMenus();
    // Reads the table again last, so the list shows what the change left for the selected command.
    FillKeys();
}

// --- Menus -----------------------------------------------------------------------

CMenusPage::CMenusPage(wxWindow* parent, CMainFrame& frame) : wxPanel(parent)
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    m_tree = new wxTreeCtrl(this, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                            wxTR_DEFAULT_STYLE | wxTR_HIDE_ROOT | wxTR_SINGLE);
    sizer->Add(m_tree, wxSizerFlags(1).Expand().Border(wxALL, 6));
    SetSizer(sizer);
    const wxTreeItemId root = m_tree->AddRoot("Menus");
    const app::CShortcutTable& table = frame.GetShortcutTable();
    // A named std::function lets the lambda call itself for submenus; a lambda held by auto could
    // not refer to its own name. It captures by reference, which is fine as it is used only within
    // this constructor.
    std::function<void(wxMenu*, wxTreeItemId)> add = [&](wxMenu* menu, wxTreeItemId parentItem) {
        for (wxMenuItem* item : menu->GetMenuItems()) {
            if (item->IsSeparator())
                continue;
            wxString label = item->GetItemLabelText();
            if (!item->GetSubMenu()) {
                // The item's id is already a toolkit id, so it goes to the table without
                // conversion. Submenu titles skip this lookup, as they run no command.
                const app::CShortcutTable::Key key = table.FindKey(item->GetId());
                if (key.IsSet())
                    label += "\t" + wxString::FromUTF8(app::CShortcutTable::KeyText(key));
            }
            const wxTreeItemId node = m_tree->AppendItem(parentItem, label);
            if (item->GetSubMenu())
                add(item->GetSubMenu(), node);
        }
    };
    // The tree shows the menu bar in use when the page is built, whereas the command categories
    // are read from the bar of kCommandsMenu. The menu titles become the top-level nodes, as the
    // root itself is hidden.
    if (wxMenuBar* bar = frame.GetMenuBar())
        for (std::size_t i = 0; i < bar->GetMenuCount(); ++i)
            add(bar->GetMenu(i), m_tree->AppendItem(root, bar->GetMenuLabelText(i)));
}

// --- Options ---------------------------------------------------------------------

CBarOptionsPage::CBarOptionsPage(wxWindow* parent, CMainFrame& frame) : wxPanel(parent), m_frame(frame)
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    m_largeIcons = new wxCheckBox(this, wxID_ANY, "&Large icons");
    m_toolTips = new wxCheckBox(this, wxID_ANY, "Show &ScreenTips on toolbars");
    // Both boxes start from the frame's current settings; SetValue sends no event, so filling them
    // changes nothing in the frame.
    m_largeIcons->SetValue(frame.GetViewSettings().LargeTBIcons);
    m_toolTips->SetValue(frame.AreToolbarToolTipsShown());
    sizer->Add(m_largeIcons, wxSizerFlags().Border(wxALL, 6));
    sizer->Add(m_toolTips, wxSizerFlags().Border(wxALL, 6));
    SetSizer(sizer);
    m_largeIcons->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent& event) { SetLargeIcons(event.IsChecked()); });
    m_toolTips->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent& event) { SetToolTips(event.IsChecked()); });
}

// Serves clicks and calls from code alike: SetValue brings the box in step in the second case and
// has no effect in the first, and as it sends no event the handler does not run again.
void CBarOptionsPage::SetLargeIcons(bool large)
{
    m_largeIcons->SetValue(large);
    m_frame.SetLargeToolbarIcons(large);
}

void CBarOptionsPage::SetToolTips(bool shown)
{
    m_toolTips->SetValue(shown);
    m_frame.SetToolbarToolTips(shown);
}
