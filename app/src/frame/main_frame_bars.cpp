/// @file CMainFrame: the command bars. "Toolbar" and "Database" at the top,
/// "HTML Toolbox" at the bottom; the user's keys over table 128, which bars
/// show and where they sit, all kept under the registry key ...\CommandBars.
#include "app/frame/main_frame.h"

#include "app/application/builtin_resources.h"
#include "app/frame/command_ids.h"
#include "app/frame/command_bars_state.h"
#include "app/frame/html_table_control.h"
#include "app/frame/layout_check.h"
#include "app/frame/shortcut_table.h"
#include "app/application/wispen_app.h"
#include "editor/toolbar_find_combo.h"
#include "editor/wispen_view.h"
#include "editor/wispen_view_commands.h"
#include "app/frame/find_service.h"
#include "platform/id_table.h"
#include "platform/registry_store.h"

#include <wx/artprov.h>
#include <wx/aui/auibar.h>
#include <wx/menu.h>
#include <wx/tooltip.h>

namespace {

/// The command bars: toolbar id, wxAUI pane name, and where a first start
/// puts them.
struct BarDef {
    int id;
    const char* pane;
    int dock;
    int position;
};
const BarDef kBars[] = {
    {app::kMainToolbarId, "Toolbar", wxAUI_DOCK_TOP, 0},
    {app::kDatabaseToolbarId, "Database", wxAUI_DOCK_TOP, 1},
    {app::kHtmlToolboxId, "HtmlToolbox", wxAUI_DOCK_BOTTOM, 0},
};
constexpr int kBarLayer = 10;  ///< outside the panes

const BarDef* FindBar(int id)
{
    for (const BarDef& bar : kBars)
        if (bar.id == id)
            return &bar;
    return nullptr;
}

/// The registry value that keeps where a bar sits.
std::string PlaceValueName(int barId)
{
    return "Place" + std::to_string(barId);
}

wxSize IconSize(bool large)
{
    return large ? wxSize(24, 24) : wxSize(16, 16);
}

}  // namespace

// --- The bars --------------------------------------------------------------------

void CMainFrame::CreateCommandBars()
{
    const wxSize icons = IconSize(m_records.View.LargeTBIcons);
    for (const BarDef& def : kBars) {
        auto* bar = new wxAuiToolBar(this, platform::ToWxId(def.id), wxDefaultPosition, wxDefaultSize,
                                     wxAUI_TB_DEFAULT_STYLE | wxAUI_TB_HORIZONTAL);
        AddToolbarButtons(*bar, def.id, icons);
        if (def.id == app::kMainToolbarId) {
            // The find box follows the buttons.
            m_findBox = new editor::CToolbarFindComboBox(0);
            if (m_findBox->Create(bar, ID_FIND_BOX)) {
                m_findBox->SetMinSize(wxSize(200, -1));
                m_findBox->SetOwner(this);
                m_findBox->AddAccelerator(m_keys, editor::cmd::kFindNext);
                m_findBox->AddAccelerator(m_keys, ID_FIND_NEXT_BUTTON);
                bar->AddControl(m_findBox);
                m_findService->SetFindBox(m_findBox);
            } else {
                delete m_findBox;
                m_findBox = nullptr;
            }
        } else if (def.id == app::kHtmlToolboxId) {
            // The table picker drops down from its button, clicked or by its arrow.
            const int picker = platform::ToWxId(CHTMLTableControl::kCommand);
            bar->SetToolDropDown(picker, true);
            bar->Bind(wxEVT_TOOL, [this](wxCommandEvent&) { ShowHtmlTablePicker(true); }, picker);
            bar->Bind(wxEVT_AUITOOLBAR_TOOL_DROPDOWN, [this](wxAuiToolBarEvent&) { ShowHtmlTablePicker(true); },
                      picker);
        }
        bar->Realize();
        m_bars[def.id] = bar;
        m_aui.AddPane(bar, wxAuiPaneInfo()
                               .Name(def.pane)
                               .Caption(wxString::FromUTF8(app::BarCaption(def.id)))
                               .ToolbarPane()
                               .LeftDockable(false)
                               .RightDockable(false)
                               .Direction(def.dock)
                               .Layer(kBarLayer)
                               .Row(0)
                               .Position(def.position));
    }
}

void CMainFrame::DeleteCommandBars()
{
    for (auto& [id, bar] : m_bars) {
        m_aui.DetachPane(bar);
        delete bar;
    }
    m_bars.clear();
    m_findBox = nullptr;
}

wxAuiToolBar* CMainFrame::GetCommandBar(int barId) const
{
    auto found = m_bars.find(barId);
    return found == m_bars.end() ? nullptr : found->second;
}

void CMainFrame::PlaceBarAtDefault(int barId)
{
    const BarDef* def = FindBar(barId);
    wxAuiToolBar* bar = GetCommandBar(barId);
    if (!def || !bar)
        return;
    m_aui.GetPane(bar).Dock().Direction(def->dock).Layer(kBarLayer).Row(0).Position(def->position);
    m_aui.Update();
}

void CMainFrame::ShowBarPanes()
{
    bool changed = false;
    for (const auto& [id, bar] : m_bars) {
        wxAuiPaneInfo& pane = m_aui.GetPane(bar);
        // In full screen the bars stay hidden until the normal view returns.
        const bool shown = IsBarShown(id) && !m_fullScreen;
        if (pane.IsOk() && pane.IsShown() != shown) {
            pane.Show(shown);
            changed = true;
        }
    }
    if (changed)
        m_aui.Update();
}

std::string CMainFrame::PerspectiveOfPanes()
{
    // The bars are kept with the keys: the panes' layout is the panes alone.
    std::string perspective = m_aui.SavePerspectiveAtChosenSizes().utf8_string();
    for (const BarDef& def : kBars)
        perspective = PerspectiveWithoutPane(perspective, def.pane);
    return perspective;
}

// --- The user's command bars ---------------------------------------------------

void CMainFrame::LoadCommandBarsState()
{
    app::CommandBarsState state;
    // Choices that cannot be understood are dropped as a whole: the
    // defaults (table 128, every bar shown) hold.
    app::LoadCommandBars(state);
    m_barsShown.clear();
    for (const BarDef& def : kBars)
        m_barsShown[def.id] = true;
    for (const auto& [bar, shown] : state.barsShown)
        if (m_barsShown.count(bar))
            m_barsShown[bar] = shown;
    if (m_shortcuts) {
        state.ApplyTo(*m_shortcuts);
        ApplyShortcuts();
    }
    // The bars were made at the size the settings ask for: their buttons
    // are drawn again only for another size.
    if (GetToolbarIconSize() != IconSize(m_records.View.LargeTBIcons))
        SetLargeToolbarIcons(m_records.View.LargeTBIcons);
    auto& store = platform::RegistryStore::Instance();
    // Where each bar sits; a place that cannot be understood gives the
    // bar's first place again.
    bool placed = false;
    for (const BarDef& def : kBars) {
        wxAuiToolBar* bar = GetCommandBar(def.id);
        const auto place = store.GetString(platform::Hive::CurrentUser, app::CommandBarsKey(), PlaceValueName(def.id));
        if (!bar || !place || !PaneInfoTextIsSound(*place, def.pane)) {
            PlaceBarAtDefault(def.id);
            continue;
        }
        wxAuiPaneInfo& pane = m_aui.GetPane(bar);
        wxAuiPaneInfo loaded = pane;
        m_aui.LoadPaneInfo(wxString::FromUTF8(*place), loaded);
        pane.SafeSet(loaded);
        // Still a horizontal bar, whatever the text said of its kind.
        pane.SetFlag(wxAuiPaneInfo::optionToolbar, true).LeftDockable(false).RightDockable(false);
        placed = true;
    }
    if (placed)
        m_aui.Update();
    ShowBarPanes();
    const auto tips = store.GetInt(platform::Hive::CurrentUser, app::CommandBarsKey(), "ScreenTips");
    SetToolbarToolTips(!tips || *tips != 0);
}

void CMainFrame::SetToolbarToolTips(bool shown)
{
    m_toolbarToolTips = shown;
    wxToolTip::Enable(shown);
}

void CMainFrame::SaveCommandBarsState()
{
    if (m_shortcuts)
        app::SaveCommandBars(app::CommandBarsState::FromTable(*m_shortcuts, m_barsShown));
    auto& store = platform::RegistryStore::Instance();
    store.SetInt(platform::Hive::CurrentUser, app::CommandBarsKey(), "ScreenTips", m_toolbarToolTips ? 1 : 0);
    if (m_fullScreen)
        return;
    for (const auto& [id, bar] : m_bars) {
        wxAuiPaneInfo& pane = m_aui.GetPane(bar);
        if (pane.IsOk())
            store.SetString(platform::Hive::CurrentUser, app::CommandBarsKey(), PlaceValueName(id),
                            m_aui.SavePaneInfo(pane).utf8_string());
    }
}

void CMainFrame::ShowUserKeysInMenus()
{
    for (wxMenuBar* bar : GetMenuBars())
        SyncMenuKeys(*bar);
}

void CMainFrame::SetBarShown(int barId, bool shown)
{
    if (!m_barsShown.count(barId))
        return;
    m_barsShown[barId] = shown;
    ShowBarPanes();
}

bool CMainFrame::IsBarShown(int barId) const
{
    auto found = m_barsShown.find(barId);
    return found != m_barsShown.end() && found->second;
}

void CMainFrame::ResetCommandBars()
{
    if (m_shortcuts) {
        *m_shortcuts = app::CShortcutTable();
        m_shortcuts->SetBaseKeys(AcceleratorEntriesOf128());
        ApplyShortcuts();
    }
    for (auto& [bar, shown] : m_barsShown)
        shown = true;
    for (const BarDef& def : kBars)
        PlaceBarAtDefault(def.id);
    ShowBarPanes();
}

void CMainFrame::SetLargeToolbarIcons(bool large)
{
    m_records.View.LargeTBIcons = large;
    const wxSize size = IconSize(large);
    for (const auto& [id, bar] : m_bars) {
        for (const ToolbarButton& button : GetToolbarButtons(id))
            if (button.command != 0)
                bar->SetToolBitmap(platform::ToWxId(button.command), ToolbarButtonBitmap(button, size));
        bar->Realize();
        wxAuiPaneInfo& pane = m_aui.GetPane(bar);
        if (pane.IsOk())
            pane.BestSize(bar->GetBestSize());
    }
    m_aui.Update();
}

wxSize CMainFrame::GetToolbarIconSize() const
{
    wxAuiToolBar* bar = GetCommandBar(app::kMainToolbarId);
    const wxAuiToolBarItem* first = bar ? bar->FindToolByIndex(0) : nullptr;
    return first ? first->GetBitmapBundle().GetDefaultSize() : wxSize();
}

CHTMLTableControl* CMainFrame::ShowHtmlTablePicker(bool popup)
{
    // The chosen size goes to the text view active when it is chosen.
    auto* picker = new CHTMLTableControl(this, [](int columns, int rows) {
        if (auto* view = dynamic_cast<editor::CWispenView*>(wxGetApp().GetActiveView()))
            view->InsertHtmlTable(columns, rows);
    });
    // Beside its button: below it, or above when the bar sits at the bottom.
    wxRect button(wxGetMousePosition(), wxSize(0, 0));
    wxAuiToolBar* toolbox = GetCommandBar(app::kHtmlToolboxId);
    if (toolbox && toolbox->IsShownOnScreen()) {
        const wxRect tool = toolbox->GetToolRect(platform::ToWxId(CHTMLTableControl::kCommand));
        if (!tool.IsEmpty())
            button = wxRect(toolbox->ClientToScreen(tool.GetPosition()), tool.GetSize());
    }
    picker->Position(button.GetPosition(), wxSize(0, button.height));
    if (popup) {
        picker->SetDestroyOnDismiss(true);
        picker->Popup();
    }
    return picker;
}
