/// @file The main window's tabs, Ctrl+Tab walk, full screen, web, help and session commands.
#include "../support/running_app_test.h"
#include "app/frame/about_dlg.h"
#include "app/frame/command_bars_state.h"
#include "app/frame/command_ids.h"
#include "app/frame/customize_pages.h"
#include "app/frame/customize_sheet.h"
#include "app/frame/html_table_control.h"
#include "app/frame/shortcut_table.h"
#include "app/frame/control_view_as_parser.h"
#include "app/frame/main_frame.h"
#include "app/application/settings_folder.h"
#include "settings/settings_records.h"
#include "app/application/wispen_app.h"
#include "database_explorer/conn_mgr_dialog.h"
#include "editor/mfc_scintilla.h"
#include "editor/wispen_doc.h"
#include "platform/id_table.h"
#include "platform/message_window.h"
#include "platform/registry_store.h"
#include "platform/resources.h"
#include "platform/wx_resources.h"
#include "platform/testing/test_env.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <set>
#include <gmock/gmock.h>
#include <wx/aui/auibar.h>
#include <wx/aui/auibook.h>
#include <wx/dialog.h>
#include <wx/docview.h>
#include <wx/html/helpfrm.h>
#include <wx/filesys.h>
#include <wx/html/helpdata.h>
#include <wx/html/helpwnd.h>
#include <wx/log.h>
#include <wx/menu.h>
#include <wx/settings.h>
#include <wx/stattext.h>
#include <wx/checklst.h>
#include <wx/cshelp.h>
#include <wx/listbox.h>
#include <wx/treectrl.h>
#include <wx/uiaction.h>

namespace {

using editor::CWispenDoc;
using platform::testing::PumpEvents;
using platform::testing::PumpUntil;
using platform::testing::TempDir;

// X key symbols that go into `m_rawCode`. wxWidgets gives both Ctrl keys the same `WXK_CONTROL`
// key code, so the raw code is what tells left from right in these tests.
constexpr unsigned kLeftCtrl = 0xFFE3, kRightCtrl = 0xFFE4, kTab = 0xFF09;

// Drives the running main window without a user. Commands and update requests go straight to the
// frame's handlers, keys go through the application's filter, and the tests then read the result
// back from documents, panes, menus and stored settings. Several tests close the frame and start
// another one, so `Frame()` is asked again after a restart instead of keeping pointers into the
// old window.
class WindowCommandsTest : public app_testing::RunningAppTest {
protected:
    static void Command(int id)
    {
        // The tests use the program's own command numbers, while the event tables work with wx
        // ids, so a number has to pass through `ToWxId` before it can reach its handler.
        wxCommandEvent command(wxEVT_MENU, platform::ToWxId(id));
        command.SetEventObject(Frame());
        Frame()->ProcessWindowEvent(command);
    }
    static wxUpdateUIEvent Update(int id)
    {
        // Handlers write their answer into the event itself. Returning it lets the caller ask for
        // the text, the check mark or the enabled state after they have run.
        wxUpdateUIEvent update(platform::ToWxId(id));
        update.SetEventObject(Frame());
        Frame()->ProcessWindowEvent(update);
        return update;
    }
    /// A key as the program sees it first (the application's event filter).
    static bool Key(wxEventType type, int code, unsigned raw, bool shift = false)
    {
        // No event object is set here, so the key belongs to no particular window. A test that
        // needs the key to come from a certain window builds the event itself.
        wxKeyEvent event(type);
        event.m_keyCode = code;
        event.m_rawCode = raw;
        event.m_shiftDown = shift;
        // A result of 1 is wxWidgets' `Event_Processed`: the program used the key up and no window
        // gets to see it.
        return wxGetApp().FilterEvent(event) == 1;
    }
    static std::string ActivePath()
    {
        // The cast gives null both for no current document and for a document of another class,
        // and either way the result is an empty string.
        auto* doc = dynamic_cast<CWispenDoc*>(wxGetApp().GetDocManager()->GetCurrentDocument());
        return doc ? doc->GetPath() : std::string();
    }
    static std::string PathOf(wxWindow* frame)
    {
        // `wxDocChildFrameAnyBase` is a side base of the child frames and not itself a `wxWindow`,
        // so only a `dynamic_cast` can get there. It yields null for a null window or a window
        // that shows no document, and the path is then empty.
        auto* child = dynamic_cast<wxDocChildFrameAnyBase*>(frame);
        auto* doc = child ? dynamic_cast<CWispenDoc*>(child->GetDocument()) : nullptr;
        return doc ? doc->GetPath() : std::string();
    }
    static std::vector<std::string> ZOrder()
    {
        // Turns the application's frame list into paths, most recently used first, so that an
        // order can be compared as a whole and a failure prints readable names.
        std::vector<std::string> paths;
        for (wxWindow* frame : wxGetApp().GetFrameZOrder())
            paths.push_back(PathOf(frame));
        return paths;
    }
    /// Opens files a, b, c, d, each used in turn: d is the newest.
    std::vector<std::string> OpenFour()
    {
        // The paths come back in opening order while the frames are listed newest first: index 0
        // is a.txt, the oldest, and index 3 is d.txt, the newest.
        std::vector<std::string> paths;
        for (const char* name : {"a.txt", "b.txt", "c.txt", "d.txt"}) {
            paths.push_back(m_dir.Write(name, std::string(name) + "\n"));
            // This has to be an EXPECT, because googletest's ASSERT macros return without a value
            // and cannot be used in a function that returns one.
            EXPECT_NE(wxGetApp().OpenDocumentFile(paths.back()), nullptr);
            // Lets the window's activation be handled before the next file opens, since the tests
            // depend on the order in which the windows became active.
            PumpEvents(10);
        }
        return paths;
    }

    // Googletest makes a new fixture for each test, so the files written here belong to one test,
    // and names such as page.html can be used again in another.
    TempDir m_dir;
    // Answers message boxes in place of a user and records them. An answer has to be given before
    // the call that brings up the box.
    platform::testing::ScriptedMessageBoxes m_boxes;
};

// The walk runs over a list frozen at the first Tab. Windows are activated as the walk passes
// them, but the most recently used order changes only when Ctrl is released. If each step
// reordered the list, repeated Tabs would swap between the same two windows and never reach the
// third.
TEST_F(WindowCommandsTest, CtrlTabWalksTheMostRecentlyUsedOrderAsItStoodAtTheFirstTab)
{
    const auto p = OpenFour();
    // The starting point for all the steps below: d, c, b, a.
    ASSERT_EQ(ZOrder(), (std::vector<std::string>{p[3], p[2], p[1], p[0]}));

    // One Tab and the release of Ctrl swap the two newest.
    Key(wxEVT_KEY_DOWN, WXK_CONTROL, kLeftCtrl);
    EXPECT_TRUE(Key(wxEVT_KEY_DOWN, WXK_TAB, kTab));
    // Releasing Ctrl ends the walk and moves the window it stopped on to the front. From d, c, b,
    // a one Tab reaches c, which gives c, d, b, a.
    Key(wxEVT_KEY_UP, WXK_CONTROL, kLeftCtrl);
    PumpEvents(20);
    EXPECT_EQ(ActivePath(), p[2]);
    EXPECT_EQ(ZOrder(), (std::vector<std::string>{p[2], p[3], p[1], p[0]}));

    // Two Tabs reach the third window of that order; Shift+Tab goes back one.
    Key(wxEVT_KEY_DOWN, WXK_CONTROL, kLeftCtrl);
    // The walk starts from c, d, b, a with c active: the first Tab goes to d, the second to b.
    Key(wxEVT_KEY_DOWN, WXK_TAB, kTab);
    Key(wxEVT_KEY_DOWN, WXK_TAB, kTab);
    PumpEvents(10);
    // Ctrl is still held here, so the window is activated during the walk and not just at its end.
    EXPECT_EQ(ActivePath(), p[1]);
    Key(wxEVT_KEY_DOWN, WXK_TAB, kTab, true);
    PumpEvents(10);
    // One step back from b in the frozen list is d. Had the activations already reordered the
    // list, the step back would not have to land there.
    EXPECT_EQ(ActivePath(), p[3]);
    Key(wxEVT_KEY_DOWN, WXK_TAB, kTab);
    Key(wxEVT_KEY_UP, WXK_CONTROL, kLeftCtrl);
    PumpEvents(20);
    EXPECT_EQ(ActivePath(), p[1]);
    // Only the window chosen last moves to the front; d, passed on the way, does not count as
    // used.
    EXPECT_EQ(ZOrder().front(), p[1]);

    // Ctrl+Tab in a dialog is the dialog's own.
    {
        // The dialog is not shown; it only has to be the object the key event names.
        wxDialog dialog(Frame(), wxID_ANY, "sheet");
        Key(wxEVT_KEY_DOWN, WXK_CONTROL, kLeftCtrl);
        // Built by hand because `Key` names no window, and the filter has to see that this Tab
        // comes from a dialog.
        wxKeyEvent tab(wxEVT_KEY_DOWN);
        tab.m_keyCode = WXK_TAB;
        tab.m_rawCode = kTab;
        tab.SetEventObject(&dialog);
        // Any result but 1 lets the event go on to the dialog, where Ctrl+Tab can turn its pages.
        EXPECT_NE(wxGetApp().FilterEvent(tab), 1);
        Key(wxEVT_KEY_UP, WXK_CONTROL, kLeftCtrl);
        PumpEvents(10);
        EXPECT_EQ(ActivePath(), p[1]);
    }

    // The right Ctrl key never walks.
    Key(wxEVT_KEY_DOWN, WXK_CONTROL, kRightCtrl);
    // The wx key code is the same as in the walks above; only the raw code of the Ctrl key pressed
    // before differs, and that alone keeps the Tab from being taken.
    EXPECT_FALSE(Key(wxEVT_KEY_DOWN, WXK_TAB, kTab));
    Key(wxEVT_KEY_UP, WXK_CONTROL, kRightCtrl);
    PumpEvents(10);
    EXPECT_EQ(ActivePath(), p[1]);
}

// Follows the tab strip through one switch off, a restart and a switch on again, and checks each
// time both the frame's own flag and the real height of the strip.
TEST_F(WindowCommandsTest, TabsOffHidesTheStripDisablesPositionsAndIsKeptOverARestart)
{
    ASSERT_TRUE(Frame()->AreTabsShown());
    // The entry's text names what the command will do next, so it reads as hiding while the tabs
    // are shown and as showing while they are hidden.
    EXPECT_EQ(Update(ID_MDI_TABS).GetText(), wxString::FromUTF8(platform::LoadStringById(IDS_HIDE_TABS)));
    Command(ID_MDI_TABS);
    EXPECT_FALSE(Frame()->AreTabsShown());
    // The flag alone would not prove that the strip is gone; a height of 0 shows that it takes up
    // no room.
    EXPECT_EQ(Frame()->GetNotebook()->GetTabCtrlHeight(), 0);
    EXPECT_EQ(Update(ID_MDI_TABS).GetText(), wxString::FromUTF8(platform::LoadStringById(IDS_SHOW_TABS)));
    for (int id : {ID_TAB_POSITION_TOP, ID_TAB_POSITION_BOTTOM, ID_WINDOW_CASCADE, ID_WINDOW_TILE_HORZ,
                   ID_WINDOW_ARRANGE}) {
        // `GetSetEnabled` tells that a handler really gave an answer. Without it, a command that
        // nobody handles could be mistaken for one that was disabled on purpose.
        const wxUpdateUIEvent update = Update(id);
        EXPECT_TRUE(update.GetSetEnabled() && !update.GetEnabled()) << id;
    }

    Frame()->Close();
    // wxWidgets deletes a closed frame later, from the event loop, so events have to run before
    // the next main window is made.
    PumpEvents(50);
    ASSERT_TRUE(wxGetApp().StartMainWindow());
    PumpEvents(50);
    // This is a new frame, so the hidden strip can only come from what was stored when the first
    // one closed.
    EXPECT_FALSE(Frame()->AreTabsShown());
    EXPECT_EQ(Frame()->GetNotebook()->GetTabCtrlHeight(), 0);

    // Besides testing the way back, this leaves the tabs shown as they were at the start of the
    // test.
    Command(ID_MDI_TABS);
    EXPECT_TRUE(Frame()->AreTabsShown());
    EXPECT_GT(Frame()->GetNotebook()->GetTabCtrlHeight(), 0);
    EXPECT_TRUE(Update(ID_TAB_POSITION_TOP).GetEnabled());
}

// The hook collects the command ids of the menu, which lets the test compare the entries and their
// order without a user picking one.
TEST_F(WindowCommandsTest, ARightClickOnATabActivatesItAndShowsTheTabMenu)
{
    const auto p = OpenFour();
    wxAuiNotebook* book = Frame()->GetNotebook();
    ASSERT_EQ(book->GetPageCount(), 4u);
    std::vector<int> ids;
    // The hook captures the local `ids` by reference, so it has to be taken off again before the
    // test returns. Separators carry no command and are left out.
    Frame()->SetPopupHook([&](wxMenu& menu) {
        for (wxMenuItem* item : menu.GetMenuItems())
            if (!item->IsSeparator())
                ids.push_back(platform::FromWxId(item->GetId()));
    });
    // The argument is the index of the tab. d.txt was opened last and is active, so the click has
    // to change the active document as well as bring up the menu.
    EXPECT_TRUE(Frame()->OnTabContextMenu(0));
    PumpEvents(20);
    // Compared with the path of page 0 itself, so the check does not depend on the order in which
    // the notebook places new tabs.
    EXPECT_EQ(ActivePath(), PathOf(book->GetPage(0)));
    EXPECT_THAT(ids, ::testing::ElementsAre(ID_FILE_CLOSE, ID_CLOSE_OTHERS, ID_CLOSE_ALL, ID_FILE_SAVE, 28000, 28001));
    // Outside every tab nothing happens.
    const int shown = Frame()->GetTabMenuCount();
    // With four tabs the valid indexes are 0 to 3, so 7 stands for a click beside them. The
    // unchanged count shows that no menu came up.
    EXPECT_FALSE(Frame()->OnTabContextMenu(7));
    EXPECT_EQ(Frame()->GetTabMenuCount(), shown);
    Frame()->SetPopupHook(nullptr);
}

// Uses one document with a path and one without, as the tooltip has two sources.
TEST_F(WindowCommandsTest, ATabsTooltipIsItsPathOrForAnUntitledDocumentItsCaption)
{
    const std::string path = m_dir.Write("tip.txt", "x\n");
    ASSERT_NE(wxGetApp().OpenDocumentFile(path), nullptr);
    Command(ID_FILE_NEW);
    PumpEvents(50);
    wxAuiNotebook* book = Frame()->GetNotebook();
    ASSERT_EQ(book->GetPageCount(), 2u);
    Frame()->RefreshTabToolTips();
    for (std::size_t i = 0; i < 2; ++i) {
        // An empty path marks the untitled document, whose tooltip falls back to the caption on
        // its tab; the other page has to show the full path of the file.
        const std::string expected = PathOf(book->GetPage(i)).empty() ? book->GetPageText(i).utf8_string() : path;
        EXPECT_EQ(book->GetPageToolTip(i).utf8_string(), expected) << i;
    }
    // The new document came second and is page 1. Checking the word itself guards against caption
    // and tooltip being equal only because both are empty.
    EXPECT_THAT(book->GetPageToolTip(1).utf8_string(), ::testing::StartsWith("Untitled"));
}

// Full screen hides panes for a time only. The layout kept for the next start has to be the one
// from before, even when the window closes while full screen is on.
TEST_F(WindowCommandsTest, FullScreenHidesPanesAndClosingInItKeepsTheNormalLayout)
{
    // Shows the pane first, so that its absence later can only be the work of full screen.
    Frame()->ShowPane(CMainFrame::kPaneFunctionList, true);
    ASSERT_TRUE(Frame()->IsPaneShown(CMainFrame::kPaneFunctionList));
    Command(ID_FULL_SCREEN);
    EXPECT_TRUE(Frame()->IsFullScreen());
    EXPECT_TRUE(Update(ID_FULL_SCREEN).GetChecked());
    EXPECT_FALSE(Frame()->IsPaneShown(CMainFrame::kPaneFunctionList));
    // The menu bar stays attached in full screen, which keeps its commands within reach, among
    // them the one that leads back.
    EXPECT_NE(Frame()->GetMenuBar(), nullptr);
    Command(ID_FULL_SCREEN);
    EXPECT_FALSE(Frame()->IsFullScreen());
    EXPECT_TRUE(Frame()->IsPaneShown(CMainFrame::kPaneFunctionList));

    // Closed while in full screen: the next window has the panes back.
    Command(ID_FULL_SCREEN);
    // Closing here is the hard case: the panes are hidden at this moment, and storing the layout
    // as it stands would lose them for the next start.
    Frame()->Close();
    PumpEvents(50);
    ASSERT_TRUE(wxGetApp().StartMainWindow());
    PumpEvents(50);
    EXPECT_FALSE(Frame()->IsFullScreenOn());
    EXPECT_TRUE(Frame()->IsPaneShown(CMainFrame::kPaneFunctionList));
}

// The HTML toolbox is docked by the same manager as the panes, but its place is stored on its own.
// The test covers the default place, full screen, a restart and stored texts that cannot be read.
TEST_F(WindowCommandsTest, TheHtmlToolboxSitsAtTheBottomAndKeepsItsPlaceApartFromThePanes)
{
    // Returns a copy of the pane's state as it is now and asks for the frame and toolbox on each
    // call, so it also works after a restart. Changing the copy would have no effect; a change has
    // to go through the reference that `GetPane` returns.
    auto pane = [] { return Frame()->GetAuiManager().GetPane(Frame()->GetHtmlToolbox()); };
    // This pointer belongs to the first frame and is good only until that frame is closed below;
    // the later steps ask for the toolbox again.
    wxAuiToolBar* toolbox = Frame()->GetHtmlToolbox();
    ASSERT_NE(toolbox, nullptr);
    ASSERT_TRUE(pane().IsOk());
    EXPECT_TRUE(pane().IsToolbar());
    EXPECT_TRUE(pane().IsShown());
    EXPECT_EQ(pane().dock_direction, wxAUI_DOCK_BOTTOM);
    for (int id : {521, 6052, 6056})
        EXPECT_NE(toolbox->FindTool(platform::ToWxId(id)), nullptr) << id;

    // The panes' layout leaves the bar out, and loading it leaves the bar shown.
    const std::string layout = Frame()->SaveLayoutText();
    // If the panes' text held the toolbox too, loading a layout could move or hide a bar whose
    // place is stored elsewhere.
    EXPECT_EQ(layout.find("HtmlToolbox"), std::string::npos) << layout;
    EXPECT_TRUE(Frame()->LoadLayoutText(layout));
    EXPECT_TRUE(pane().IsShown());
    // Full screen hides it; back from it, it shows again.
    Command(ID_FULL_SCREEN);
    EXPECT_FALSE(pane().IsShown());
    Command(ID_FULL_SCREEN);
    EXPECT_TRUE(pane().IsShown());

    // Moved to the top and hidden, it stays so after a restart.
    Frame()->GetAuiManager().GetPane(toolbox).Top();
    // A change to the pane's info takes effect on screen only once the manager's `Update` has run.
    Frame()->GetAuiManager().Update();
    Frame()->SetBarShown(app::kHtmlToolboxId, false);
    Frame()->Close();
    PumpEvents(50);
    ASSERT_TRUE(wxGetApp().StartMainWindow());
    PumpEvents(50);
    // Place and visibility are checked apart: a hidden bar still has to remember the edge it was
    // moved to.
    EXPECT_FALSE(pane().IsShown());
    EXPECT_EQ(pane().dock_direction, wxAUI_DOCK_TOP);

    // A stored place that cannot be understood gives the bottom.
    auto& store = platform::RegistryStore::Instance();
    // Each text fails in its own way: no fields at all, another pane's name, direction 4, which is
    // wxAUI's left edge, a state that is not a number, and a field that is not known. The last one
    // shows that a text is refused whole, even though the rest of it can be read.
    for (const char* place : {"garbage", "name=Other;state=0;dir=1", "name=HtmlToolbox;state=0;dir=4",
                              "name=HtmlToolbox;state=x;dir=1", "name=HtmlToolbox;state=0;dir=1;colour=3"}) {
        // Puts the bar at the top before loading, so that finding it at the bottom proves that the
        // load set the default and did not merely leave the bar where it was.
        Frame()->GetAuiManager().GetPane(Frame()->GetHtmlToolbox()).Top();
        store.SetString(platform::Hive::CurrentUser, app::CommandBarsKey(), "Place6054", place);
        Frame()->LoadCommandBarsState();
        EXPECT_EQ(pane().dock_direction, wxAUI_DOCK_BOTTOM) << place;
    }
    Frame()->ResetCommandBars();
    EXPECT_TRUE(pane().IsShown());
    // Stores the state after the reset, so that the next window does not start from the last of
    // the unreadable places.
    Frame()->SaveCommandBarsState();
}

// A replacement for the help window notes the topic number of each request, so the whole chain
// from command to topic is checked with no help window open.
TEST_F(WindowCommandsTest, HelpCommandsAskForTheContentsOrTheTopicOfWhatTheyStandFor)
{
    std::vector<int> asked;
    // The function holds a reference to the local `asked`, which is why it is removed further
    // down, before the checks.
    wxGetApp().SetHelpShower([&](int id) { asked.push_back(id); });
    for (int command : {ID_HELP_FINDER, ID_DEFAULT_HELP, ID_HELP})
        Command(command);
    // What's This on a window: the topic of the command it stands for.
    wxHelpEvent whatsThis(wxEVT_HELP, platform::ToWxId(38806));
    // Sent to the frame as a help event instead of a command: the number names the thing asked
    // about and is not carried out.
    Frame()->GetEventHandler()->ProcessEvent(whatsThis);
    // The connection manager's Help button.
    {
        // The dialog is never shown. Its button exists once the dialog is built, so the click can
        // be sent to the button directly.
        database_explorer::CConnMgrDialog dialog(Frame(), {});
        wxCommandEvent click(wxEVT_BUTTON, wxID_HELP);
        dialog.FindWindow(wxID_HELP)->GetEventHandler()->ProcessEvent(click);
    }
    wxGetApp().SetHelpShower(nullptr);
    // The three help commands ask for 0, the contents. A command's topic is its number raised by
    // 0x10000, so 38806 gives 104342, and the dialog asks for its own fixed topic.
    EXPECT_THAT(asked, ::testing::ElementsAre(0, 0, 0, 38806 + 0x10000, database_explorer::kConnMgrHelpContext));
}

// The opener stands in for the browser and keeps the addresses, so no page is opened while the
// test runs.
TEST_F(WindowCommandsTest, WebCommandsOpenTheUpdateAndHomeAddresses)
{
    std::vector<std::string> opened;
    Frame()->SetBrowserOpener([&](const std::string& address) { opened.push_back(address); });
    Command(ID_CHECK_FOR_UPDATES);
    Command(ID_HOME_PAGE);
    Frame()->SetBrowserOpener(nullptr);
    // The update address depends on the settings store, so the expected value is worked out from
    // the same store; the home address comes from the string resources.
    EXPECT_THAT(opened, ::testing::ElementsAre(app::GetUpdateAddress(Frame()->GetSettingsStore()),
                                               platform::LoadStringById(IDS_HOME_PAGE)));
    EXPECT_THAT(opened[1], ::testing::StartsWith("https://"));
}

TEST_F(WindowCommandsTest, MessageRestoreSessionReopensTheLastSessionAndAnswersZero)
{
    const std::string path = m_dir.Write("session.txt", "s\n");
    ASSERT_NE(wxGetApp().OpenDocumentFile(path), nullptr);
    PumpEvents(20);
    // The session has to be saved while the file is still open; saved after the documents close,
    // it would not hold the file.
    wxGetApp().SaveSession();
    // With `true` the documents close even if one of them objects, so nothing can stay open and
    // pass for a restored one.
    wxGetApp().GetDocManager()->CloseDocuments(true);
    PumpEvents(20);
    // `SendMessage` hands back the handler's answer, and 0 is the one expected here. The path
    // check below shows that the file really came back.
    EXPECT_EQ(platform::SendMessage(Frame(), WM_RESTORE_SESSION), 0);
    PumpEvents(20);
    EXPECT_EQ(ActivePath(), path);
    // Drops the saved session so that it cannot bring the file back later, when the temporary
    // folder is gone.
    wxGetApp().ClearSession();
}

TEST_F(WindowCommandsTest, MatchBracketToggles)
{
    // The setting may start either way, so the test compares with the value it found instead of
    // assuming one.
    const bool before = Frame()->GetViewSettings().MatchBracket;
    Command(ID_MATCH_BRACKET);
    EXPECT_NE(Frame()->GetViewSettings().MatchBracket, before);
    EXPECT_EQ(Update(ID_MATCH_BRACKET).GetChecked(), !before);
    // A second toggle puts the setting back as it was found.
    Command(ID_MATCH_BRACKET);
}

}  // namespace

namespace {

/// The View menu's language sub-menu (the one holding 25102 or its entries).
wxMenu* LanguageMenu(CMainFrame* frame)
{
    // `FindItem` fills its second argument with the menu that directly holds the entry and leaves
    // it null if there is none. It looks for the placeholder's id, so the test calls this once,
    // before the list is filled, and keeps the pointer.
    wxMenu* found = nullptr;
    frame->GetMenuBarOf(129)->FindItem(platform::ToWxId(CControlViewAsParser::kPlaceholderId), &found);
    return found;
}

// Writes more languages than the menu may show, then refreshes the list with no document, with one
// document twice, and after closing it.
TEST_F(WindowCommandsTest, TheLanguageListShowsAtMost21LanguagesOnceWithTheActiveOneChecked)
{
    const std::string folder = GetConfigFolder();
    std::filesystem::create_directories(folder);
    // 25 is above the limit of 21, so the last four, lang21 to lang24, have to be left out.
    for (int i = 0; i < 25; ++i) {
        char name[16];
        // Two digits make the order by name equal the order by number: lang02 comes before lang10,
        // which lang2 would not.
        std::snprintf(name, sizeof name, "lang%02d", i);
        std::ofstream(folder + "/" + name + ".config")
            << "<?xml version=\"1.0\"?>\n<PROPERTIES><MENU>" << name << "</MENU><EXTENSION>." << name
            << "</EXTENSION><LEXER>cpp</LEXER><LEXERID>3</LEXERID><COLOURS>"
               "<COLOUR STYLE=\"10\" HEXFORE=\"#000000\">Operator</COLOUR></COLOURS></PROPERTIES>\n";
    }
    Frame()->ReloadLanguages(false);
    // The count is exact, so it also shows that no other language definitions are loaded.
    ASSERT_EQ(Frame()->GetLanguageCount(), 25);
    wxMenu* menu = LanguageMenu(Frame());
    ASSERT_NE(menu, nullptr);

    // No text window was active since the documents closed: the placeholder alone.
    ASSERT_EQ(wxGetApp().GetLastActiveFrame(), nullptr);
    Frame()->RefreshMenuLists(menu);
    ASSERT_EQ(menu->GetMenuItemCount(), 1u);
    EXPECT_EQ(menu->FindItemByPosition(0)->GetItemLabelText(), "Language List");

    // The extension is the link between file and language: .lang03 is the one written into
    // lang03.config, which makes lang03 the active language.
    ASSERT_NE(wxGetApp().OpenDocumentFile(m_dir.Write("x.lang03", "x\n")), nullptr);
    PumpEvents(20);
    // Refreshing twice stands for opening the menu twice. Were the old entries not taken out
    // first, the second round would count 42 instead of 21.
    for (int opening = 0; opening < 2; ++opening) {
        Frame()->RefreshMenuLists(menu);
        ASSERT_EQ(menu->GetMenuItemCount(), 21u) << opening;
        EXPECT_EQ(menu->FindItemByPosition(0)->GetItemLabelText(), "lang00");
        EXPECT_EQ(menu->FindItemByPosition(20)->GetItemLabelText(), "lang20");
        // Starts at -1, which no position can equal, so a list without a check mark fails as well.
        int checked = -1;
        for (std::size_t i = 0; i < 21; ++i)
            if (menu->FindItemByPosition(i)->IsCheckable() && menu->FindItemByPosition(i)->IsChecked())
                checked = int(i);
        // The list starts at lang00, so position 3 is lang03, the language of the open file.
        EXPECT_EQ(checked, 3);
    }
    // The window closed: back to the placeholder alone.
    wxGetApp().GetDocManager()->CloseDocuments(true);
    PumpEvents(20);
    Frame()->RefreshMenuLists(menu);
    ASSERT_EQ(menu->GetMenuItemCount(), 1u);
    EXPECT_EQ(menu->FindItemByPosition(0)->GetItemLabelText(), "Language List");
    for (int i = 0; i < 25; ++i) {
        char name[24];
        std::snprintf(name, sizeof name, "/lang%02d.config", i);
        std::filesystem::remove(folder + name);
    }
    // Loading again after the files are deleted makes the program forget the test's languages,
    // which would otherwise stay in the list for later tests.
    Frame()->ReloadLanguages(false);
}

}  // namespace

namespace {

TEST_F(WindowCommandsTest, TheAboutBoxShowsItsSmallPrintInASevenPointFont)
{
    CAboutDlg about(Frame());
    auto* smallPrint = dynamic_cast<wxStaticText*>(about.FindWindow(CAboutDlg::kSmallPrintId));
    ASSERT_NE(smallPrint, nullptr);
    EXPECT_EQ(smallPrint->GetFont().GetPointSize(), 7);
    // Only the size is special: the face has to stay that of the system's dialog font.
    EXPECT_EQ(smallPrint->GetFont().GetFaceName(), wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT).GetFaceName());
}

}  // namespace

namespace {

using ShortcutKey = app::CShortcutTable::Key;

// Changes a key, a bar and the icon size, restarts the window and expects all three to be there,
// both in the stored state and in what the window really shows.
TEST_F(WindowCommandsTest, KeysBarsAndIconSizesOutliveARestart)
{
    const ShortcutKey key{wxACCEL_CTRL | wxACCEL_ALT, 'U'};
    // The key has to be free at first (-1 means no command), or finding it taken later would prove
    // nothing.
    ASSERT_EQ(Frame()->GetShortcutTable().FindCommand(key), -1);
    ASSERT_TRUE(Frame()->GetShortcutTable().AssignUserKey(platform::ToWxId(ID_FULL_SCREEN), key));
    // The assignment changes the table only; this call carries it over to the frame's accelerators
    // and menu labels.
    Frame()->ApplyShortcuts();
    Frame()->SetBarShown(app::kMainToolbarId, false);
    // The order matters: large icons come last, so 24 x 24 is the size that has to come back after
    // the restart.
    for (const auto& [large, pixels] : {std::pair{false, 16}, std::pair{true, 24}}) {
        Frame()->SetLargeToolbarIcons(large);
        EXPECT_EQ(Frame()->GetToolbarIconSize(), wxSize(pixels, pixels)) << large;
    }

    Frame()->Close();
    PumpEvents(50);
    ASSERT_TRUE(wxGetApp().StartMainWindow());
    PumpEvents(50);
    EXPECT_FALSE(Frame()->IsBarShown(app::kMainToolbarId));
    // The flag above is the frame's record; this asks the docking manager whether the bar is
    // really off the screen.
    EXPECT_FALSE(Frame()->GetAuiManager().GetPane(Frame()->GetCommandBar(app::kMainToolbarId)).IsShown());
    EXPECT_EQ(Frame()->GetToolbarIconSize(), wxSize(24, 24));
    // The key runs full screen, and the menu shows it.
    const int command = Frame()->GetShortcutTable().FindCommand(key);
    ASSERT_EQ(command, platform::ToWxId(ID_FULL_SCREEN));
    // A command in the table does nothing until it is also in the accelerators the frame uses, so
    // the entry is looked for there with its modifiers, key and command together.
    const auto& entries = Frame()->GetAcceleratorEntries();
    EXPECT_TRUE(std::any_of(entries.begin(), entries.end(), [&](const wxAcceleratorEntry& e) {
        return e.GetFlags() == key.flags && e.GetKeyCode() == key.code && e.GetCommand() == command;
    }));
    // wxWidgets keeps the key after a tab in the item's label. The modifiers are checked piece by
    // piece: Alt+ has to be there, and the label has to end in Ctrl+U.
    EXPECT_THAT(Frame()->GetMenuBar()->FindItem(command)->GetItemLabel().utf8_string(),
                ::testing::AllOf(::testing::HasSubstr("\t"), ::testing::HasSubstr("Alt+"), ::testing::EndsWith("Ctrl+U")));
    Command(platform::FromWxId(command));
    EXPECT_TRUE(Frame()->IsFullScreenOn());
    Command(platform::FromWxId(command));
    EXPECT_FALSE(Frame()->IsFullScreenOn());

    // Takes the test's key away and shows the toolbar again; saving below makes this the state
    // that the next window reads.
    Frame()->ResetCommandBars();
    EXPECT_EQ(Frame()->GetShortcutTable().FindCommand(key), -1);
    EXPECT_TRUE(Frame()->IsBarShown(app::kMainToolbarId));
    Frame()->SaveCommandBarsState();
}

// The three stored texts are taken together or not at all: one that cannot be read makes the other
// two count for nothing.
TEST_F(WindowCommandsTest, StoredBarStateThatCannotBeUnderstoodGivesTheDefaults)
{
    auto& store = platform::RegistryStore::Instance();
    // Each row spoils a different text: the value of a bar, the line of a key, the name of a
    // removed key. The other texts in the row can be read, which shows that they are dropped along
    // with the bad one.
    const std::vector<std::array<std::string, 3>> cases = {
        {"57600=Ctrl+Q\n", "", "311=maybe\n"},
        {"not a line\n", "", "311=0\n"},
        {"57600=Ctrl+Q\n", "Ctrl+Nothing\n", "311=0\n"},
    };
    for (const auto& [keys, removed, bars] : cases) {
        store.SetString(platform::Hive::CurrentUser, app::CommandBarsKey(), "Keys", keys);
        store.SetString(platform::Hive::CurrentUser, app::CommandBarsKey(), "RemovedKeys", removed);
        store.SetString(platform::Hive::CurrentUser, app::CommandBarsKey(), "Bars", bars);
        app::CommandBarsState state;
        EXPECT_FALSE(app::LoadCommandBars(state)) << keys << bars;
        // The frame reads them as it is made: nothing of them applies.
        Frame()->LoadCommandBarsState();
        EXPECT_TRUE(Frame()->IsBarShown(app::kMainToolbarId));
        // Two of the rows give Ctrl+Q in a well-formed line, so finding it unassigned proves that
        // the good part was not applied either.
        EXPECT_EQ(Frame()->GetShortcutTable().FindCommand({wxACCEL_CTRL, 'Q'}), -1);
        // The built-in keys have to survive as well: a refused state means the defaults, not an
        // empty table.
        EXPECT_EQ(Frame()->GetShortcutTable().FindCommand({wxACCEL_CTRL, 'N'}), platform::ToWxId(ID_FILE_NEW));
    }
    // Removes the bad texts so that the next main window does not read them.
    store.DeleteKey(platform::Hive::CurrentUser, app::CommandBarsKey());
}

// Works on tables of its own, so the running window's keys stay as they are. Both directions are
// checked: such keys are neither written to the text nor taken from it.
TEST_F(WindowCommandsTest, ToolAndMacroKeysNeverGoIntoTheStoredKeys)
{
    app::CShortcutTable table;
    table.SetBaseKeys(CMainFrame::AcceleratorEntriesOf128());
    // Three user keys go in, but only that of the home page command may reach the stored text; the
    // other two belong to a tool and a macro.
    table.AssignUserKey(platform::ToWxId(ID_HOME_PAGE), {wxACCEL_CTRL, WXK_F9});
    table.AssignUserKey(1229, {wxACCEL_CTRL, WXK_F10});
    table.AssignUserKey(6100, {wxACCEL_CTRL, WXK_F11});
    const auto state = app::CommandBarsState::FromTable(table, {{app::kMainToolbarId, true}});
    // The text holds the program's own command number, although the table was given the wx id, so
    // the number is translated back on the way out.
    EXPECT_EQ(state.KeysText(), "8600=Ctrl+F9\n");
    app::CommandBarsState parsed;
    // A line for a tool's key does not make the text unreadable: parsing succeeds, and the key is
    // simply missing once the state has been applied.
    ASSERT_TRUE(app::CommandBarsState::Parse("8600=Ctrl+F9\n1229=Ctrl+F10\n", "", state.BarsText(), parsed));
    app::CShortcutTable fresh;
    fresh.SetBaseKeys(CMainFrame::AcceleratorEntriesOf128());
    parsed.ApplyTo(fresh);
    EXPECT_EQ(fresh.FindCommand({wxACCEL_CTRL, WXK_F9}), platform::ToWxId(ID_HOME_PAGE));
    EXPECT_EQ(fresh.FindCommand({wxACCEL_CTRL, WXK_F10}), -1);
}

}  // namespace

namespace {

TEST_F(WindowCommandsTest, EachCustomiseCommandOpensItsOwnPage)
{
    // Pairs of command and page number. Two of the commands share page 4, so the pages are fewer
    // than the commands.
    const std::pair<int, int> commands[] = {{34000, 4}, {35001, 4}, {34020, 0}, {34021, 3}, {34022, 2}, {34023, 5}};
    for (const auto& [command, page] : commands) {
        CCustomizeSheet sheet(Frame(), page);
        EXPECT_EQ(sheet.GetSelectedNumber(), page) << command;
    }
    CCustomizeSheet sheet(Frame(), 1);
    auto* commandsPage = dynamic_cast<CCommandsPage*>(sheet.GetPageByNumber(1));
    ASSERT_NE(commandsPage, nullptr);
    // One category per menu of the query window's bar (it holds every text
    // command too), then the kit's three.
    const unsigned menus = unsigned(Frame()->GetMenuBarOf(510)->GetMenuCount());
    // The number is worked out from the menu bar instead of being written down, so a new menu does
    // not break the test. The three fixed categories follow the menus, from index `menus` on.
    ASSERT_EQ(commandsPage->GetCategories()->GetCount(), menus + 3);
    EXPECT_EQ(commandsPage->GetCategories()->GetString(menus), "All Commands");
    EXPECT_EQ(commandsPage->GetCategories()->GetString(menus + 1), "Built-in Menus");
    EXPECT_EQ(commandsPage->GetCategories()->GetString(menus + 2), "New Menu");
    commandsPage->SelectCategory(0);
    EXPECT_EQ(commandsPage->GetCommands()->GetString(0), "New");
}

// Ctrl+N belongs to New at first. The test tries to give it to Close, once with No and once with
// Yes, then removes a built-in key and resets them all.
TEST_F(WindowCommandsTest, TheKeyboardPageNamesATakenKeyAndMovesItOnlyOnYes)
{
    CCustomizeSheet sheet(Frame(), 2);
    auto* page = dynamic_cast<CKeyboardPage*>(sheet.GetPageByNumber(2));
    ASSERT_NE(page, nullptr);
    page->SelectCategory(0);  // File
    ASSERT_TRUE(page->SelectCommand(ID_FILE_CLOSE));
    // Makes sure that Close has Ctrl+W to begin with, as the removal further down looks it up in
    // the list.
    EXPECT_THAT(page->GetCurrentKeys(), ::testing::Contains("Ctrl+W"));
    const ShortcutKey ctrlN{wxACCEL_CTRL, 'N'};

    // The box comes up inside `AssignKey`, so the answer has to be waiting before the call.
    m_boxes.Answer(wxNO);
    EXPECT_FALSE(page->AssignKey(ctrlN));
    ASSERT_EQ(m_boxes.ShownIds(), std::vector<int>{9190});
    // The question has to name the key, the command that holds it now and the one that wants it,
    // or the user could not tell what Yes would take away.
    EXPECT_THAT(m_boxes.Shown()[0].text, ::testing::AllOf(::testing::HasSubstr("Ctrl+N"), ::testing::HasSubstr("New"),
                                                          ::testing::HasSubstr("Close")));
    EXPECT_EQ(Frame()->GetShortcutTable().FindCommand(ctrlN), platform::ToWxId(ID_FILE_NEW));

    m_boxes.Answer(wxYES);
    EXPECT_TRUE(page->AssignKey(ctrlN));
    // A key runs one command only, so giving it to Close takes it from New.
    EXPECT_EQ(Frame()->GetShortcutTable().FindCommand(ctrlN), platform::ToWxId(ID_FILE_CLOSE));
    EXPECT_THAT(page->GetCurrentKeys(), ::testing::Contains("Ctrl+N"));
    // Every kind of window's menus show it, made before or after.
    for (int menuId : {129, 500, 501})
        EXPECT_THAT(Frame()->GetMenuBarOf(menuId)->FindItem(platform::ToWxId(ID_FILE_CLOSE))->GetItemLabel().utf8_string(),
                    ::testing::EndsWith("Ctrl+N")) << menuId;

    // Removing a key of table 128 takes it away from the frame's keys.
    const auto keys = page->GetCurrentKeys();
    // Turns the key's place in the list of texts into the row to select; this relies on the key
    // list showing the keys in the same order.
    const int w = int(std::find(keys.begin(), keys.end(), "Ctrl+W") - keys.begin());
    page->GetKeyList()->SetSelection(w);
    page->RemoveSelectedKey();
    EXPECT_EQ(Frame()->GetShortcutTable().FindCommand({wxACCEL_CTRL, 'W'}), -1);

    // The reset undoes both kinds of change, the moved key and the removed one, and so gives the
    // later tests the built-in keys again.
    page->ResetAll();
    EXPECT_EQ(Frame()->GetShortcutTable().FindCommand(ctrlN), platform::ToWxId(ID_FILE_NEW));
    EXPECT_EQ(Frame()->GetShortcutTable().FindCommand({wxACCEL_CTRL, 'W'}), platform::ToWxId(ID_FILE_CLOSE));
}

// The pages act on the frame at once: each change is checked right after the call, with no OK
// pressed.
TEST_F(WindowCommandsTest, TheToolbarsAndOptionsPagesHideBarsAndSwitchIconSizes)
{
    CCustomizeSheet sheet(Frame(), 0);
    auto* bars = dynamic_cast<CToolbarsPage*>(sheet.GetPageByNumber(0));
    auto* options = dynamic_cast<CBarOptionsPage*>(sheet.GetPageByNumber(5));
    auto* menus = dynamic_cast<CMenusPage*>(sheet.GetPageByNumber(3));
    ASSERT_TRUE(bars && options && menus);
    ASSERT_EQ(bars->GetList()->GetCount(), 3u);
    EXPECT_EQ(bars->GetList()->GetString(0), "Toolbar");
    EXPECT_EQ(bars->GetList()->GetString(1), "HTML Toolbox");
    EXPECT_EQ(bars->GetList()->GetString(2), "Database");
    // The argument is the row in the list, not the bar's id: 0 is the toolbar and 1 the HTML
    // toolbox, as the names above show.
    bars->SetBarShown(0, false);
    bars->SetBarShown(1, false);
    EXPECT_FALSE(Frame()->IsBarShown(app::kMainToolbarId));
    EXPECT_FALSE(Frame()->GetAuiManager().GetPane(Frame()->GetCommandBar(app::kMainToolbarId)).IsShown());
    EXPECT_FALSE(Frame()->GetAuiManager().GetPane(Frame()->GetHtmlToolbox()).IsShown());
    bars->Reset();
    EXPECT_TRUE(Frame()->IsBarShown(app::kMainToolbarId));
    EXPECT_TRUE(Frame()->GetAuiManager().GetPane(Frame()->GetHtmlToolbox()).IsShown());
    options->SetLargeIcons(false);
    EXPECT_EQ(Frame()->GetToolbarIconSize(), wxSize(16, 16));
    // The choice has to reach the view settings as well as the toolbar.
    EXPECT_FALSE(Frame()->GetViewSettings().LargeTBIcons);
    options->SetLargeIcons(true);
    EXPECT_EQ(Frame()->GetToolbarIconSize(), wxSize(24, 24));
    // Looks at the picture of a single button on the other bar, so the switch is seen to cover the
    // HTML toolbox and not only the main toolbar.
    EXPECT_EQ(Frame()->GetHtmlToolbox()->FindTool(platform::ToWxId(521))->GetBitmapBundle().GetDefaultSize(), wxSize(24, 24));
    // The menu tree shows the menus with their keys.
    wxTreeCtrl* tree = menus->GetTree();
    wxTreeItemIdValue cookie;
    const wxTreeItemId file = tree->GetFirstChild(tree->GetRootItem(), cookie);
    ASSERT_TRUE(file.IsOk());
    EXPECT_EQ(tree->GetItemText(file), "File");
    // Each level of the tree needs a cookie of its own, since `GetFirstChild` keeps its place in
    // the one it is given.
    wxTreeItemIdValue inner;
    EXPECT_EQ(tree->GetItemText(tree->GetFirstChild(file, inner)), "New\tCtrl+N");
}

}  // namespace

namespace {

TEST_F(WindowCommandsTest, HelpContentsFindsTheHelpBesideTheProgram)
{
    // The tests run from the build tree's bin folder, as the README starts
    // the program: the help sits beside it, not in an installed share folder.
    ASSERT_TRUE(std::filesystem::exists(GetProgramFolder() + "help/plumora.hhp"));
    // A log target that keeps messages instead of showing them, so that trouble with opening the
    // help files can be checked and no log window comes up.
    struct Errors : wxLog {
        std::vector<wxString> texts;
        void DoLogTextAtLevel(wxLogLevel level, const wxString& text) override
        {
            // In wxWidgets a lower level is more serious, so this keeps warnings and errors and
            // lets plain messages and traces go.
            if (level <= wxLOG_Warning)
                texts.push_back(text);
        }
    };
    auto* errors = new Errors;
    // `SetActiveTarget` returns the old target without deleting it. The test has to put that one
    // back and delete its own.
    wxLog* previous = wxLog::SetActiveTarget(errors);
    Command(ID_HELP_CONTENTS);
    PumpEvents(20);
    wxLog::SetActiveTarget(previous);
    // Copied out because the target that owns the texts is deleted next.
    const std::vector<wxString> logged = errors->texts;
    delete errors;
    // Googletest evaluates the streamed part only when the check fails, so `front()` is not called
    // on an empty list.
    EXPECT_TRUE(logged.empty()) << logged.front();
    wxHtmlHelpFrame* help = nullptr;
    for (wxWindow* window : wxTopLevelWindows)
        if (auto* frame = dynamic_cast<wxHtmlHelpFrame*>(window))
            help = frame;
    ASSERT_NE(help, nullptr);
    // Exactly one book: none would mean an empty help window, and two that the book had been added
    // twice.
    EXPECT_EQ(help->GetHelpWindow()->GetData()->GetBookRecArray().GetCount(), 1u);
    help->Close(true);
    PumpEvents(10);
}

// The help book a user opens with F1 is a manual: a page per menu, the
// topics of the program, an index, and every command of every menu bar
// described by its name.
TEST_F(WindowCommandsTest, HelpContentsIsAManualThatNamesEveryMenuCommand)
{
    Command(ID_HELP_CONTENTS);
    wxHtmlHelpFrame* help = nullptr;
    // Waits for the window instead of pumping a fixed time, since reading the book can take a
    // while.
    ASSERT_TRUE(PumpUntil([&] {
        for (wxWindow* window : wxTopLevelWindows)
            if (auto* frame = dynamic_cast<wxHtmlHelpFrame*>(window))
                help = frame;
        return help != nullptr;
    }));
    const wxHtmlHelpData* data = help->GetHelpWindow()->GetData();
    std::set<wxString> contentNames;
    std::set<std::string> pages;
    const wxHtmlHelpDataItems& contents = data->GetContentsArray();
    for (std::size_t i = 0; i < contents.size(); ++i) {
        contentNames.insert(contents[i].name);
        // The entries hold URLs; the set keeps each page once even if several entries lead to it.
        pages.insert(wxFileSystem::URLToFileName(contents[i].GetFullPath()).GetFullPath().utf8_string());
    }
    for (const char* topic : {"Regular expressions", "The Find and Replace dialogs", "Find in files", "External tools",
                              "Macros", "Backups", "Large files and the hex view", "The panes", "The database window",
                              "Settings files and Editor Properties", "Keyboard reference"})
        EXPECT_TRUE(contentNames.count(topic)) << topic;
    EXPECT_GT(data->GetIndexArray().size(), 60u);
    const wxHtmlHelpDataItems& index = data->GetIndexArray();
    for (std::size_t i = 0; i < index.size(); ++i)
        pages.insert(wxFileSystem::URLToFileName(index[i].GetFullPath()).GetFullPath().utf8_string());
    // Every page the contents and index name is there; together they are the book's text.
    std::string book;
    for (const std::string& page : pages) {
        SCOPED_TRACE(page);
        std::ifstream in(page);
        // Stops at the first page that cannot be opened, with its path in the trace.
        ASSERT_TRUE(in.good());
        book.append(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // The order matters: `&amp;` comes last. Replaced first, it would turn `&amp;lt;` into `&lt;`
    // and then into `<`, though the page means the text `&lt;`.
    for (const auto& [entity, text] : std::vector<std::pair<std::string, std::string>>{
             {"&gt;", ">"}, {"&lt;", "<"}, {"&quot;", "\""}, {"&amp;", "&"}})
        for (std::size_t at = book.find(entity); at != std::string::npos; at = book.find(entity, at))
            book.replace(at, entity.size(), text);

    // The menu bars of the main window and of each kind of document.
    const std::set<wxString> listFillers = {"Recent File 1", "Recent File 2", "Recent File 3", "Recent File 4",
                                            "(No Macros)", "Language List"};
    // A `std::function` and not `auto`, because the function calls itself for sub-menus.
    std::function<void(wxMenu*)> walk = [&](wxMenu* menu) {
        for (wxMenuItem* item : menu->GetMenuItems()) {
            if (item->IsSeparator())
                continue;
            wxString label = item->GetItemLabelText();
            // The dots only announce a dialog; the manual may name the command without them, so
            // "Print..." is looked for as "Print".
            if (label.EndsWith("..."))
                label.RemoveLast(3);
            // These entries hold the place of lists that are filled while the program runs, so the
            // manual need not name them.
            if (!listFillers.count(label)) {
                EXPECT_NE(book.find(label.utf8_string()), std::string::npos) << label;
            }
            if (item->GetSubMenu())
                walk(item->GetSubMenu());
        }
    };
    for (int bar : {128, 129, 500, 501, 510, 520}) {
        SCOPED_TRACE(bar);
        // The bar is attached to no frame, so nobody else would delete it.
        std::unique_ptr<wxMenuBar> menus(platform::MakeMenuBar(bar));
        ASSERT_TRUE(menus);
        for (std::size_t i = 0; i < menus->GetMenuCount(); ++i) {
            // Drops the mnemonic mark, so "&File" becomes "File" and the page looked for is "File
            // menu".
            const wxString title = wxMenuItem::GetLabelText(menus->GetMenuLabel(i));
            EXPECT_TRUE(contentNames.count(title + " menu")) << title;
            walk(menus->GetMenu(i));
        }
    }
    help->Close(true);
    PumpEvents(10);
}

TEST_F(WindowCommandsTest, CommandsServedByTheProgramsOwnServicesAreEnabledAsItStarts)
{
    // The main window as the program's start makes it, no test's stand-ins:
    // help, web pages, database connections and the compare window are
    // there. A text document whose backups hold one version.
    app::BackupSettingsRec& backup = Frame()->GetRecords().Backup;
    // `backup` refers to the program's live settings, so a copy is kept here and put back at the
    // end.
    const app::BackupSettingsRec saved = backup;
    backup.Setting = 2;
    backup.BackupFolder = m_dir.File("Backup");
    auto* doc = dynamic_cast<CWispenDoc*>(wxGetApp().OpenDocumentFile(m_dir.Write("kept.txt", "one\n")));
    ASSERT_NE(doc, nullptr);
    PumpEvents(10);
    EXPECT_FALSE(CommandEnabled(7500));  // no version yet
    doc->GetEditor()->SetText("two\n");
    // Saving over the first text is what creates a stored version; that is why command 7500 is off
    // before it and on after it.
    ASSERT_TRUE(doc->OnSaveDocument(wxString::FromUTF8(doc->GetPath())));
    PumpEvents(10);
    for (int id : {7500, ID_HELP_CONTENTS, ID_HELP_INDEX, ID_HELP_SEARCH, ID_HELP_FINDER, ID_DEFAULT_HELP, ID_HELP,
                   250, 8600, 7615, ID_NEW_SQL_DOCUMENT, ID_FILE_COMPARE}) {
        SCOPED_TRACE(id);
        EXPECT_TRUE(CommandEnabled(id));
    }
    backup = saved;
}

// Runs each snippet twice, once through the menu and once with a real click on the toolbox, so a
// button that is missing or tied to the wrong command shows up.
TEST_F(WindowCommandsTest, EachHtmlSnippetIsInTheEditMenuAndOnTheHtmlToolbox)
{
    auto* doc = dynamic_cast<CWispenDoc*>(wxGetApp().OpenDocumentFile(m_dir.Write("page.html", "")));
    ASSERT_NE(doc, nullptr);
    // Gives the toolbox enough width to lay out its buttons; a button without room has no
    // rectangle to click.
    Frame()->SetSize(100, 100, 1200, 900);
    PumpEvents(20);
    struct Snippet {
        int id;
        std::string text;  ///< what the command inserts (a part of it for the longer ones)
    };
    const Snippet snippets[] = {
        {6055, "<head>\n    <title>Untitled Page</title>\n</head>\n<body>\n\n</body>\n</html>"},
        {6057, "<input type=\"text\" name=\"text1\" value=\"\" />"},
        {6058, "<input type=\"password\" name=\"password1\" value=\"\" />"},
        {6059, "<textarea name=\"text1\" rows=\"5\" cols=\"5\"></textarea>"},
        {6060, "<input type=\"button\" name=\"button1\" value=\"button\" />"},
        {6061, "<input type=\"submit\" name=\"submit1\" />"},
        {6062, "<input type=\"checkbox\" name=\"checkbox1\" value=\"\" />"},
        {6063, "<input type=\"radio\" name=\"radio1\" value=\"\" />"},
        {6064, "<select name=\"select1\">\n    <option value=\"option1\"></option>\n</select>"},
        {6065, "<a href=\"\"></a>"},
        {6066, "<img src=\"\" width=\"\" height=\"\" alt=\"\" border=\"0\" />"},
    };
    editor::CMFCScintilla* editor = doc->GetEditor();
    // The expected texts hold plain line feeds, so the line ends are fixed to match. The qualified
    // name calls the wx control itself and passes by anything of that name in the class derived
    // from it.
    editor->wxStyledTextCtrl::SetEOLMode(wxSTC_EOL_LF);
    auto text = [editor] { return editor->wxStyledTextCtrl::GetText().utf8_string(); };

    // Edit > HTML in the menus the text window shows.
    wxMenuBar* bar = Frame()->GetMenuBar();
    // The shown bar has to be that of a text window, as this is where the Edit menu with the
    // snippets is looked for.
    ASSERT_EQ(bar, Frame()->GetMenuBarOf(129));
    wxMenu* html = nullptr;
    for (wxMenuItem* item : bar->GetMenu(size_t(bar->FindMenu("Edit")))->GetMenuItems())
        if (item->IsSubMenu() && item->GetItemLabelText() == "HTML")
            html = item->GetSubMenu();
    ASSERT_NE(html, nullptr);
    for (const Snippet& snippet : snippets) {
        SCOPED_TRACE(snippet.id);
        ASSERT_NE(html->FindItem(platform::ToWxId(snippet.id)), nullptr);
        // Emptied before each snippet, so that a text left from the one before cannot satisfy the
        // check.
        editor->ClearAll();
        // Sends the command from the menu itself, so it takes the path of a user's choice and not
        // the shortcut of `Command`.
        html->SendEvent(platform::ToWxId(snippet.id));
        PumpEvents(5);
        EXPECT_THAT(text(), ::testing::HasSubstr(snippet.text));
    }

    // The same commands as buttons of the HTML toolbox, clicked.
    wxAuiToolBar* toolbox = Frame()->GetHtmlToolbox();
    ASSERT_NE(toolbox, nullptr);
    wxUIActionSimulator mouse;
    for (const Snippet& snippet : snippets) {
        SCOPED_TRACE(snippet.id);
        const wxRect button = toolbox->GetToolRect(platform::ToWxId(snippet.id));
        // An empty rectangle means that the button is missing or not laid out, and a click would
        // then land somewhere else.
        ASSERT_FALSE(button.IsEmpty());
        editor->ClearAll();
        // Aims at the middle of the button in screen coordinates: a 24 x 24 button at (10, 2) is
        // clicked at (22, 14) of the toolbox.
        mouse.MouseMove(toolbox->ClientToScreen(button.GetPosition() + button.GetSize() / 2));
        // Lets the toolbox take in the move before the button is pressed.
        PumpEvents(5);
        mouse.MouseClick();
        PumpEvents(10);
        EXPECT_THAT(text(), ::testing::HasSubstr(snippet.text));
    }
}

TEST_F(WindowCommandsTest, TheTablePickerGrowsWithTheMouseAndInsertsTheChosenSize)
{
    const std::string path = m_dir.Write("page.html", "");
    auto* doc = dynamic_cast<CWispenDoc*>(wxGetApp().OpenDocumentFile(path));
    ASSERT_NE(doc, nullptr);
    PumpEvents(20);
    // It opens at its button on the HTML toolbox.
    Frame()->SetSize(100, 100, 1200, 900);
    PumpEvents(20);
    CHTMLTableControl* picker = Frame()->ShowHtmlTablePicker(false);
    wxAuiToolBar* toolbox = Frame()->GetHtmlToolbox();
    const wxRect button = toolbox->GetToolRect(platform::ToWxId(CHTMLTableControl::kCommand));
    ASSERT_FALSE(button.IsEmpty());
    // Only the left edges are compared; the height at which the picker opens is left free.
    EXPECT_EQ(picker->GetPosition().x, toolbox->ClientToScreen(button.GetPosition()).x);
    EXPECT_EQ(picker->GetGridColumns(), 5);
    EXPECT_EQ(picker->GetGridRows(), 4);
    // Reaching the last column or row opens one more, never past 12 x 12.
    picker->HoverCell(5, 4);
    // The picker starts with 5 columns and 4 rows, and cell (5, 4) is the last of both, so each
    // grows by one to 6 and 5.
    EXPECT_EQ(picker->GetGridColumns(), 6);
    EXPECT_EQ(picker->GetGridRows(), 5);
    picker->HoverCell(40, 40);
    // 40 lies far outside, so the size stops at the limit, and the label shows the limited size
    // and not the one asked for.
    EXPECT_EQ(picker->GetGridColumns(), 12);
    EXPECT_EQ(picker->GetLabelText(), "12 x 12 Table");
    picker->HoverCell(3, 2);
    // Moving back makes the choice smaller again. The first number is the columns, the second the
    // rows.
    EXPECT_EQ(picker->GetLabelText(), "3 x 2 Table");
    picker->Choose();
    picker->Destroy();
    PumpEvents(20);
    const std::string text = doc->GetEditor()->wxStyledTextCtrl::GetText().utf8_string();
    auto count = [&](const std::string& what) {
        std::size_t n = 0;
        // Steps on by one character after each find; the tags looked for cannot overlap
        // themselves, so each one is counted once.
        for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
            ++n;
        return n;
    };
    EXPECT_EQ(count("<tr>"), 2u) << text;
    // 3 columns times 2 rows gives 6 cells, and the 2 rows above show that columns and rows were
    // not swapped.
    EXPECT_EQ(count("<td></td>"), 6u) << text;
}

}  // namespace
