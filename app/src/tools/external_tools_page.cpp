/// @file CExternalToolsPage: editing copies of the tools, applied when the page goes.
#include "app/tools/external_tools_page.h"

#include "app/application/app_helpers.h"
#include "app/frame/browse_edit_ex.h"
#include "app/frame/key_assign_ctrl.h"
#include "app/frame/main_frame.h"
#include "app/tools/tool_arg_builder_dlg.h"
#include "platform/file_chooser_name.h"
#include "platform/id_table.h"
#include "platform/message_box.h"
#include "platform/native_path.h"
#include "platform/resources.h"

#include <filesystem>
#include <wx/bmpbuttn.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/dirdlg.h>
#include <wx/editlbox.h>
#include <wx/filedlg.h>
#include <wx/listctrl.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace {
// Edits copies of the frame's external tools, held in a map whose key each list row carries as
// item data. The list decides the order and the map holds the contents, so moving a row changes no
// tool. Selecting a row fills the fields, and editing a field writes back to the selected copy;
// m_filling blocks that while the page itself sets the fields. The frame gets the result when the
// page is destroyed.
constexpr int kListBoxId = 1228;
constexpr int kCommandId = 1233;
constexpr int kArgumentsId = 1234;
constexpr int kDirectoryId = 1235;
constexpr int kRunTypeId = 1236;
constexpr int kSaveFirstId = 1238;
constexpr int kKeyId = 6051;
constexpr int kKeyTakenMessage = 6320;
constexpr int kArgumentsMenu = 6077;
constexpr int kDirectoryMenu = 6080;
constexpr int kArgumentsBuilder = 6078;
constexpr int kArgumentsFile = 6079;
constexpr int kDirectoryBuilder = 6090;
constexpr int kDirectoryBrowse = 6082;
const char* const kAllFiles = "All Files (*)|*";

wxString Str(int id)
{
    return wxString::FromUTF8(platform::LoadStringById(id));
}

/// A chosen path as one argument of the template (quoted when it has blanks).
std::string AsArgument(const std::string& path)
{
    // A space, tab or apostrophe leads to quoting: /tmp/my file becomes "/tmp/my file", while
    // /tmp/file stays as it is.
    if (path.find_first_of(" \t'") == std::string::npos)
        return path;
    return "\"" + path + "\"";
}
}  // namespace

CExternalToolsPage::CExternalToolsPage(wxWindow* parent, CMainFrame& frame) : wxPanel(parent, platform::ToWxId(1226)),
                                                                               m_frame(frame)
{
    m_listBox = new wxEditableListBox(this, platform::ToWxId(kListBoxId), Str(6317), wxDefaultPosition,
                                      wxSize(-1, 160), wxEL_ALLOW_NEW | wxEL_ALLOW_EDIT | wxEL_ALLOW_DELETE);
    m_command = new CXTBrowseEditEx(this, platform::ToWxId(kCommandId));
    m_command->SetFileChoice(6316, kAllFiles);
    m_arguments = new CXTBrowseEditEx(this, platform::ToWxId(kArgumentsId));
    m_arguments->Initialize(this, kArgumentsMenu, 0);
    m_directory = new CXTBrowseEditEx(this, platform::ToWxId(kDirectoryId));
    m_directory->Initialize(this, kDirectoryMenu, 0);
    m_runType = new wxChoice(this, platform::ToWxId(kRunTypeId));
    // The order matters: the position of a choice is the value stored as the tool's Type, 0 to 2.
    for (int id : {6313, 6314, 6315})
        m_runType->Append(Str(id));
    m_runType->SetSelection(0);
    m_saveFirst = new wxCheckBox(this, platform::ToWxId(kSaveFirstId), Str(1238));
    m_key = new CKeyAssignCtrl(this, platform::ToWxId(kKeyId));

    auto* grid = new wxFlexGridSizer(2, 4, 8);
    grid->AddGrowableCol(1);
    auto row = [&](int labelId, wxWindow* control) {
        grid->Add(new wxStaticText(this, platform::ToWxId(labelId), Str(labelId)), 0, wxALIGN_CENTER_VERTICAL);
        grid->Add(control, 1, wxEXPAND);
    };
    row(1230, m_command);
    row(1231, m_arguments);
    row(1232, m_directory);
    // Fills the label column, so the unlabelled control lines up with the fields above.
    grid->AddSpacer(0);
    grid->Add(m_runType, 1, wxEXPAND);
    grid->AddSpacer(0);
    grid->Add(m_saveFirst);
    row(1237, m_key);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_listBox, 1, wxEXPAND | wxALL, 8);
    sizer->Add(grid, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 8);
    SetSizer(sizer);

    // The page's copies of the tools; each list row carries its tool's key.
    wxArrayString titles;
    for (const app::CExternalTool& tool : frame.GetExternalTools()) {
        titles.Add(wxString::FromUTF8(tool.Title));
        m_tools[m_nextData] = tool;
        ++m_nextData;
    }
    m_filling = true;
    m_listBox->SetStrings(titles);
    // Row 0 gets key 1, row 1 key 2 and so on. These must equal the keys given out by the loop
    // above, or rows would point at the wrong tools.
    for (long i = 0; i < long(titles.size()); ++i)
        List()->SetItemData(i, wxUIntPtr(i + 1));
    m_filling = false;

    List()->Bind(wxEVT_LIST_ITEM_SELECTED, [this](wxListEvent& event) {
        event.Skip();
        // The empty last row is no tool, so selecting it gives -1, and ShowSelection then empties
        // and disables the fields.
        m_selected = event.GetIndex() < ToolCount() ? int(event.GetIndex()) : -1;
        ShowSelection();
    });
    List()->Bind(wxEVT_LIST_END_LABEL_EDIT, [this](wxListEvent& event) {
        const long row = event.GetIndex();
        const std::string title = event.GetLabel().utf8_string();
        // A cancelled edit or an empty title changes no tool; the list still handles the event
        // itself.
        if (event.IsEditCancelled() || title.empty()) {
            event.Skip();
            return;
        }
        if (row >= ToolCount()) {
            // The list's last row: a new tool. The menu holds 99.
            if (ToolCount() >= app::CExternalToolList::kMaxMenuTools) {
                event.Veto();
                return;
            }
            // The new tool takes the next unused key. Keys are not reused after a deletion, so a
            // row never picks up a deleted tool's data.
            m_tools[m_nextData] = app::CExternalTool(title, "");
            List()->SetItemData(row, wxUIntPtr(m_nextData));
            ++m_nextData;
        } else if (app::CExternalTool* tool = &m_tools[DataOf(row)]) {
            tool->Title = title;
        }
        // Passed on so that the list box does its own part, such as adding the next empty row
        // after a new entry.
        event.Skip();
    });
    m_listBox->GetDelButton()->Bind(wxEVT_BUTTON, [this](wxCommandEvent& event) {
        // The copy is erased before the event goes on, because the key is lost once the list box
        // removes the row.
        if (m_selected >= 0)
            m_tools.erase(DataOf(m_selected));
        event.Skip();
    });

    for (CXTBrowseEditEx* edit : {m_command, m_arguments, m_directory})
        edit->GetEdit()->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { OnFieldsChanged(); });
    m_runType->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { OnFieldsChanged(); });
    m_saveFirst->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { OnFieldsChanged(); });
    m_key->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { OnShortcutChanged(); });
    for (int command : {kArgumentsBuilder, kArgumentsFile, kDirectoryBuilder, kDirectoryBrowse})
        Bind(wxEVT_MENU, [this, command](wxCommandEvent&) { OnMacroCommand(command); }, platform::ToWxId(command));

    SelectTool(0);
    ShowSelection();
}

// Runs while the child controls still exist, as wx destroys them later in the base class, so the
// rows can still be read. The frame must outlive the page.
CExternalToolsPage::~CExternalToolsPage()
{
    ApplyToFrame();
}

wxListCtrl* CExternalToolsPage::List() const
{
    return m_listBox->GetListCtrl();
}

long CExternalToolsPage::DataOf(long row) const
{
    return long(List()->GetItemData(row));
}

int CExternalToolsPage::ToolCount() const
{
    // The list always ends with its empty row for a new entry.
    return std::max(0, List()->GetItemCount() - 1);
}

// The copy behind the selected row, or null when no tool is selected. The pointer is good only
// until that tool is erased.
app::CExternalTool* CExternalToolsPage::Selected()
{
    if (m_selected < 0 || m_selected >= ToolCount())
        return nullptr;
    auto found = m_tools.find(DataOf(m_selected));
    return found == m_tools.end() ? nullptr : &found->second;
}

// Collects the copies in row order. With rows carrying keys 2, 1, 3 the second tool comes first.
app::CExternalToolList CExternalToolsPage::GetTools() const
{
    app::CExternalToolList tools;
    for (long row = 0; row < ToolCount(); ++row) {
        auto found = m_tools.find(DataOf(row));
        if (found != m_tools.end())
            tools.AddTail(found->second);
    }
    return tools;
}

// An index outside the tools clears the selection instead, so SelectTool(0) also works on an empty
// list.
void CExternalToolsPage::SelectTool(int index)
{
    if (index >= 0 && index < ToolCount()) {
        List()->SetItemState(index, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                             wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
        m_selected = index;
    } else {
        m_selected = -1;
    }
    ShowSelection();
}

void CExternalToolsPage::EnableFields(bool on)
{
    for (wxWindow* window : std::initializer_list<wxWindow*>{m_command, m_arguments, m_directory, m_runType,
                                                             m_saveFirst, m_key})
        window->Enable(on);
}

void CExternalToolsPage::ShowSelection()
{
    // Setting a control can raise its change event. Without this flag OnFieldsChanged would store
    // half-filled fields, still mixed with the previous tool's values, into the new one.
    m_filling = true;
    const app::CExternalTool* tool = Selected();
    m_command->SetText(tool ? tool->Command : "");
    m_arguments->SetText(tool ? tool->Arguments : "");
    m_directory->SetText(tool ? tool->Directory : "");
    // A type outside 0 to 2 is shown as the first choice.
    m_runType->SetSelection(tool && tool->Type >= 0 && tool->Type <= 2 ? tool->Type : 0);
    m_saveFirst->SetValue(tool && tool->SaveFirst);
    m_key->SetKeyText(tool ? tool->Shortcut : "");
    EnableFields(tool != nullptr);
    // The tools menu lists 99 tools: no new one past that.
    m_listBox->GetNewButton()->Enable(ToolCount() < app::CExternalToolList::kMaxMenuTools);
    m_filling = false;
}

bool CExternalToolsPage::AddTool(const std::string& title)
{
    // As the list does it: the empty last row is selected, edited and named.
    const long row = List()->GetItemCount() - 1;
    List()->SetItemText(row, wxString::FromUTF8(title));
    wxListEvent event(wxEVT_LIST_END_LABEL_EDIT, List()->GetId());
    event.SetEventObject(List());
    event.m_itemIndex = row;
    event.m_item.m_itemId = row;
    event.m_item.m_text = wxString::FromUTF8(title);
    List()->GetEventHandler()->ProcessEvent(event);
    // The handler vetoes when the list is full, so the text put into the empty row is taken out
    // again.
    if (!event.IsAllowed()) {
        List()->SetItemText(row, wxString());
        return false;
    }
    SelectTool(int(row));
    return true;
}

// Sends the button's own event, so both the page's handler, which erases the copy, and the list
// box, which removes the row, take part.
void CExternalToolsPage::DeleteSelected()
{
    wxButton* button = m_listBox->GetDelButton();
    wxCommandEvent event(wxEVT_BUTTON, button->GetId());
    event.SetEventObject(button);
    button->GetEventHandler()->ProcessEvent(event);
}

void CExternalToolsPage::MoveSelected(bool up)
{
    wxButton* button = up ? m_listBox->GetUpButton() : m_listBox->GetDownButton();
    wxCommandEvent event(wxEVT_BUTTON, button->GetId());
    event.SetEventObject(button);
    button->GetEventHandler()->ProcessEvent(event);
}

void CExternalToolsPage::OnFieldsChanged()
{
    if (m_filling)
        return;
    app::CExternalTool* tool = Selected();
    if (!tool)
        return;
    tool->Command = m_command->GetText();
    tool->Arguments = m_arguments->GetText();
    tool->Directory = m_directory->GetText();
    // The choice gives -1 when nothing is selected; that is stored as 0.
    tool->Type = std::max(0, m_runType->GetSelection());
    tool->SaveFirst = m_saveFirst->GetValue();
}

// Stores the typed key in the selected tool after checking who else uses it. On a conflict the
// user decides: no clears this tool's key, yes takes it from the other tool or the command.
void CExternalToolsPage::OnShortcutChanged()
{
    if (m_filling)
        return;
    app::CExternalTool* tool = Selected();
    if (!tool)
        return;
    const app::CShortcutTable::Key key = m_key->GetKey();
    if (key.IsSet()) {
        // Who else has this key: another tool of the page, or a command of
        // the program's keys (less those already taken on this page).
        app::CExternalTool* otherTool = nullptr;
        for (long row = 0; row < ToolCount() && row < app::CExternalToolList::kMaxMenuTools; ++row) {
            app::CExternalTool& other = m_tools[DataOf(row)];
            app::CShortcutTable::Key otherKey;
            if (&other != tool && app::CShortcutTable::ParseKey(other.Shortcut, otherKey) && otherKey == key)
                otherTool = &other;
        }
        // Works on a copy with an empty tool list, because the page's tools, which may have been
        // edited, were already compared above. The frame's table stays unchanged.
        app::CShortcutTable commands = m_frame.GetShortcutTable();
        commands.SetToolKeys(app::CExternalToolList());
        for (const auto& taken : m_takenKeys)
            commands.RemoveKey(taken);
        const bool commandHasIt = commands.FindCommand(key) >= 0;
        if (otherTool || commandHasIt) {
            if (platform::ShowMessageBox(kKeyTakenMessage, wxYES_NO | wxICON_QUESTION, {}, this) != wxYES) {
                tool->Shortcut.clear();
                // Emptying the key field would otherwise call this handler again through its text
                // event.
                m_filling = true;
                m_key->SetKey({});
                m_filling = false;
                return;
            }
            if (otherTool)
                otherTool->Shortcut.clear();
            // Only noted here; ApplyToFrame removes it from the commands later. Until then the
            // loop above keeps the same key from being asked about twice.
            if (commandHasIt)
                m_takenKeys.push_back(key);
        }
    }
    tool->Shortcut = app::CShortcutTable::KeyText(key);
}

void CExternalToolsPage::OnMacroCommand(int command)
{
    app::CExternalTool* tool = Selected();
    if (!tool)
        return;
    switch (command) {
    case kArgumentsBuilder:
    case kDirectoryBuilder: {
        CXTBrowseEditEx* edit = command == kArgumentsBuilder ? m_arguments : m_directory;
        CToolArgBuilderDlg builder(this);
        builder.SetArguments(edit->GetText());
        builder.SetToolPath(tool->Command);
        // SetValue raises a text event, so OnFieldsChanged stores the new text in the tool;
        // nothing else has to be saved here.
        if (builder.ShowModal() == wxID_OK)
            edit->GetEdit()->SetValue(platform::PathToWx(builder.GetEnteredText()));
        break;
    }
    case kArgumentsFile: {
        wxFileDialog dialog(this, wxString(), wxString(), wxString(), kAllFiles, wxFD_OPEN);
        if (dialog.ShowModal() == wxID_OK)
            m_arguments->GetEdit()->SetValue(platform::PathToWx(AsArgument(platform::ChosenPath(dialog))));
        break;
    }
    case kDirectoryBrowse: {
        std::string start = m_directory->GetText();
        std::error_code ec;
        // A start folder that is empty or does not exist is replaced by the current folder. The
        // error code form of is_directory keeps a bad path from throwing.
        if (start.empty() || !std::filesystem::is_directory(start, ec))
            GetCurrentFolder(start);
        wxDirDialog dialog(this, Str(128), platform::PathToWx(start));
        if (dialog.ShowModal() == wxID_OK)
            m_directory->GetEdit()->SetValue(platform::PathToWx(platform::ChosenFolder(dialog)));
        break;
    }
    default: break;
    }
}

void CExternalToolsPage::ApplyToFrame()
{
    // The commands give up the keys the user reassigned, then the frame receives the tools that
    // now use them.
    for (const auto& key : m_takenKeys)
        m_frame.GetShortcutTable().RemoveKey(key);
    m_frame.SetExternalTools(GetTools());
}
