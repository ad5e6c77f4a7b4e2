/// @file CMainFrame: the command bars. "Toolbar" at the top, "HTML Toolbox" at
/// the bottom, the user's keys over table 128, which bars show and where the
/// HTML toolbox sits, all kept under the registry key ...\CommandBars.
#include "app/main_frame.h"

#include "app/builtin_resources.h"
#include "app/command_bars_state.h"
#include "app/html_table_control.h"
#include "app/layout_check.h"
#include "app/shortcut_table.h"
#include "app/wispen_app.h"
#include "editor/wispen_view.h"
#include "platform/id_table.h"
#include "platform/registry_store.h"

#include <wx/artprov.h>
#include <wx/aui/auibar.h>
#include <wx/menu.h>
#include <wx/toolbar.h>
#include <wx/tooltip.h>

namespace {

constexpr char kHtmlToolboxPane[] = "HtmlToolbox";
constexpr char kHtmlToolboxPlace[] = "HtmlToolboxPlace";  ///< registry value: where the bar sits

wxSize IconSize(bool large)
{
    return large ? wxSize(24, 24) : wxSize(16, 16);
}

}  // namespace

// --- The HTML toolbox ------------------------------------------------------------

void CMainFrame::CreateHtmlToolbox()
{
    m_htmlToolbox = new wxAuiToolBar(this, platform::ToWxId(app::kHtmlToolboxId), wxDefaultPosition, wxDefaultSize,
                                     wxAUI_TB_DEFAULT_STYLE | wxAUI_TB_HORIZONTAL);
    AddToolbarButtons(*m_htmlToolbox, app::kHtmlToolboxId, IconSize(m_records.View.LargeTBIcons));
    const int picker = platform::ToWxId(CHTMLTableControl::kCommand);
    m_htmlToolbox->SetToolDropDown(picker, true);
    m_htmlToolbox->Realize();
    // The table picker drops down from its button, clicked or by its arrow.
    m_htmlToolbox->Bind(wxEVT_TOOL, [this](wxCommandEvent&) { ShowHtmlTablePicker(true); }, picker);
    m_htmlToolbox->Bind(wxEVT_AUITOOLBAR_TOOL_DROPDOWN, [this](wxAuiToolBarEvent&) { ShowHtmlTablePicker(true); },
                        picker);
    m_aui.AddPane(m_htmlToolbox, wxAuiPaneInfo()
                                     .Name(kHtmlToolboxPane)
                                     .Caption(wxString::FromUTF8(app::BarCaption(app::kHtmlToolboxId)))
                                     .ToolbarPane()
                                     .LeftDockable(false)
                                     .RightDockable(false)
                                     .Bottom()
                                     .Layer(10));
}

void CMainFrame::PlaceHtmlToolboxAtDefault()
{
    wxAuiPaneInfo& pane = m_aui.GetPane(kHtmlToolboxPane);
    if (pane.IsOk()) {
        pane.Dock().Bottom().Layer(10).Row(0).Position(0);
        m_aui.Update();
    }
    ShowHtmlToolboxPane();
}

void CMainFrame::ShowHtmlToolboxPane()
{
    wxAuiPaneInfo& pane = m_aui.GetPane(kHtmlToolboxPane);
    if (!pane.IsOk())
        return;
    // In full screen the bar stays hidden until the normal view returns.
    const bool shown = IsBarShown(app::kHtmlToolboxId) && !m_fullScreen;
    if (pane.IsShown() == shown)
        return;
    pane.Show(shown);
    m_aui.Update();
}

std::string CMainFrame::PerspectiveOfPanes()
{
    // The bars are kept with the keys: the panes' layout is the panes alone.
    return PerspectiveWithoutPane(m_aui.SavePerspective().utf8_string(), kHtmlToolboxPane);
}

// --- The user's command bars ---------------------------------------------------

void CMainFrame::LoadCommandBarsState()
{
    app::CommandBarsState state;
    // Choices that cannot be understood are dropped as a whole: the
    // defaults (table 128, every bar shown) hold.
    app::LoadCommandBars(state);
    m_barsShown = {{app::kMainToolbarId, true}, {app::kHtmlToolboxId, true}};
    for (const auto& [bar, shown] : state.barsShown)
        if (m_barsShown.count(bar))
            m_barsShown[bar] = shown;
    if (m_shortcuts) {
        state.ApplyTo(*m_shortcuts);
        ApplyShortcuts();
    }
    SetLargeToolbarIcons(m_records.View.LargeTBIcons);
    auto& store = platform::RegistryStore::Instance();
    // Where the HTML toolbox sits; a place that cannot be understood gives
    // the bottom again.
    const auto place = store.GetString(platform::Hive::CurrentUser, app::CommandBarsKey(), kHtmlToolboxPlace);
    wxAuiPaneInfo& pane = m_aui.GetPane(kHtmlToolboxPane);
    if (place && pane.IsOk() && PaneInfoTextIsSound(*place, kHtmlToolboxPane)) {
        wxAuiPaneInfo loaded = pane;
        m_aui.LoadPaneInfo(wxString::FromUTF8(*place), loaded);
        pane.SafeSet(loaded);
        // Still a horizontal bar, whatever the text said of its kind.
        pane.SetFlag(wxAuiPaneInfo::optionToolbar, true).LeftDockable(false).RightDockable(false);
        m_aui.Update();
    } else {
        PlaceHtmlToolboxAtDefault();
    }
    for (const auto& [bar, shown] : m_barsShown)
        SetBarShown(bar, shown);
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
    wxAuiPaneInfo& pane = m_aui.GetPane(kHtmlToolboxPane);
    if (pane.IsOk() && !m_fullScreen)
        store.SetString(platform::Hive::CurrentUser, app::CommandBarsKey(), kHtmlToolboxPlace,
                        m_aui.SavePaneInfo(pane).utf8_string());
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
    if (barId == app::kMainToolbarId) {
        if (wxToolBar* toolbar = GetToolBar()) {
            toolbar->Show(shown && !m_fullScreen);
            SendSizeEvent();
        }
    } else if (barId == app::kHtmlToolboxId) {
        ShowHtmlToolboxPane();
    }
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
        SetBarShown(bar, true);
    PlaceHtmlToolboxAtDefault();
}

void CMainFrame::SetLargeToolbarIcons(bool large)
{
    m_records.View.LargeTBIcons = large;
    const wxSize size = IconSize(large);
    if (wxToolBar* toolbar = GetToolBar()) {
        toolbar->SetToolBitmapSize(size);
        for (const ToolbarButton& button : GetToolbarButtons(app::kMainToolbarId))
            if (button.command != 0)
                toolbar->SetToolNormalBitmap(platform::ToWxId(button.command),
                                             wxArtProvider::GetBitmap(button.art, wxART_TOOLBAR, size));
        toolbar->Realize();
    }
    if (m_htmlToolbox) {
        for (const ToolbarButton& button : GetToolbarButtons(app::kHtmlToolboxId))
            if (button.command != 0)
                m_htmlToolbox->SetToolBitmap(platform::ToWxId(button.command),
                                             wxArtProvider::GetBitmap(button.art, wxART_TOOLBAR, size));
        m_htmlToolbox->Realize();
        wxAuiPaneInfo& pane = m_aui.GetPane(m_htmlToolbox);
        if (pane.IsOk()) {
            pane.BestSize(m_htmlToolbox->GetBestSize());
            m_aui.Update();
        }
    }
    SendSizeEvent();
}

wxSize CMainFrame::GetToolbarIconSize() const
{
    wxToolBar* toolbar = GetToolBar();
    return toolbar ? toolbar->GetToolBitmapSize() : wxSize();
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
    if (m_htmlToolbox && m_htmlToolbox->IsShownOnScreen()) {
        const wxRect tool = m_htmlToolbox->GetToolRect(platform::ToWxId(CHTMLTableControl::kCommand));
        if (!tool.IsEmpty())
            button = wxRect(m_htmlToolbox->ClientToScreen(tool.GetPosition()), tool.GetSize());
    }
    picker->Position(button.GetPosition(), wxSize(0, button.height));
    if (popup) {
        picker->SetDestroyOnDismiss(true);
        picker->Popup();
    }
    return picker;
}
