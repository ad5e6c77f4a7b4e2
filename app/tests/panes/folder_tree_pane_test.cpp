/// @file The Folders pane on real temporary folders in the running main window under Xvfb.
#include "../support/running_app_test.h"
#include "editor/folder_watch_service.h"
#include "app/panes/file_sys_tree_ctrl.h"
#include "app/frame/main_frame.h"
#include "app/panes/solution_bar_fs_container.h"
#include "app/application/wispen_app.h"
#include "app/panes/workspace_pane_ids.h"
#include "editor/hosts/hex_document.h"
#include "editor/wispen_doc.h"
#include "platform/id_table.h"
#include "platform/testing/test_env.h"
#include "platform/wx_resources.h"

#include <filesystem>
#include <gmock/gmock.h>
#include <sys/stat.h>
#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/filename.h>
#include <memory>
#include <wx/menu.h>
#include <wx/toolbar.h>

namespace {

namespace fs = std::filesystem;
namespace panes = app::panes;
using app::CFileSysTreeCtrl;
using app::CSolutionBarFSContainer;
using platform::testing::PumpEvents;
using platform::testing::PumpUntil;
using platform::testing::ScriptedMessageBoxes;
using platform::testing::TempDir;
using ::testing::ElementsAre;

// Drives the folder tree of the running main window against a temporary folder on disk and
// compares its items with what the disk holds. SetUp shows the pane, makes the test's folder the
// only root and swaps the watch request for a recorder, so most tests announce changes by hand
// through NotifyChanged and then pump events until the delayed refresh has run. Tests lay out
// their files first and then call FillRoot, which reads the root only once. Item and Children
// expand the folders they pass through, so looking at the tree also changes its state.
class FolderTreePaneTest : public app_testing::RunningAppTest {
protected:
    void SetUp() override
    {
        RunningAppTest::SetUp();
        // A fatal assertion in the base's SetUp only leaves that function, so without this check
        // the lines below would run on a main window that may not exist.
        if (HasFatalFailure())
            return;
        Frame()->ShowPane(CMainFrame::kPaneFolderTree, true);
        // Tree() dereferences Pane() unchecked, so the set-up has to stop here when the cast gave
        // null.
        ASSERT_NE(Pane(), nullptr);
        // The tree browses only the test's folder.
        Tree()->SetRootFolders({m_dir.Path()});
        // The callback only records the folder and starts no watch, so refreshes come from the
        // test's own notices. It captures the fixture and must not be called once the fixture is
        // gone.
        Tree()->SetWatchRequest([this](const std::string& folder) { m_watchRequests.push_back(folder); });
    }
    // Replaces the recording callback, which holds a pointer to this fixture, before the fixture
    // is destroyed.
    void TearDown() override { Pane()->UseFolderWatchService(); }

    // Null while the pane has no window yet, or when the window is of another class.
    static CSolutionBarFSContainer* Pane()
    {
        return dynamic_cast<CSolutionBarFSContainer*>(Frame()->GetPaneWindow(CMainFrame::kPaneFolderTree));
    }
    static CFileSysTreeCtrl* Tree() { return Pane()->GetTree(); }
    // The test folder's item, since that folder is the only root. It is invalid while the tree's
    // root has no children, which is the case before FillRoot.
    static wxTreeItemId TopItem()
    {
        wxTreeItemIdValue cookie;
        return Tree()->GetFirstChild(Tree()->GetRootItem(), cookie);
    }
    /// The item at a path below the test folder, expanding on the way.
    static wxTreeItemId Item(const std::string& relative)
    {
        wxTreeItemId item = TopItem();
        std::string rest = relative;
        while (!rest.empty() && item.IsOk()) {
            const std::size_t slash = rest.find('/');
            // With "one/two" the first pass takes "one" and leaves "two". The second finds no
            // slash, so substr(0, npos) takes all of "two" and the rest becomes empty, which ends
            // the loop. An empty path gives the test folder itself.
            const std::string name = rest.substr(0, slash);
            rest = slash == std::string::npos ? std::string() : rest.substr(slash + 1);
            // A folder's children enter the tree only when it is expanded, so this must come
            // before FindChild. The last item on the path is not expanded, and a name that is not
            // found gives an invalid item, which stops the loop.
            Tree()->Expand(item);
            item = Tree()->FindChild(item, name);
        }
        return item;
    }
    static std::vector<std::string> Children(const wxTreeItemId& item)
    {
        // The tree's root only holds the root folders that FillRoot added, so there is nothing to
        // read from disk by expanding it.
        if (item != Tree()->GetRootItem())
            Tree()->Expand(item);
        return Tree()->GetChildNames(item);
    }
    /// Names of the children that show an expand button.
    static std::vector<std::string> WithButtons(const wxTreeItemId& item)
    {
        // ItemHasChildren is true for a folder with a button even before its children are read, so
        // the sub-folders themselves stay closed here. The item passed in is expanded by Children.
        std::vector<std::string> names;
        for (const std::string& name : Children(item))
            if (Tree()->ItemHasChildren(Tree()->FindChild(item, name)))
                names.push_back(name);
        return names;
    }
    static std::string Clipboard()
    {
        // Stays empty when the clipboard cannot be opened or holds no text; the caller cannot tell
        // these cases from an empty text.
        std::string text;
        if (wxTheClipboard->Open()) {
            wxTextDataObject data;
            if (wxTheClipboard->GetData(data))
                text = data.GetText().utf8_string();
            wxTheClipboard->Close();
        }
        return text;
    }
    static void SetClipboard(const std::string& text)
    {
        if (wxTheClipboard->Open()) {
            // The clipboard takes ownership of the data object, so it is not deleted here.
            wxTheClipboard->SetData(new wxTextDataObject(wxString::FromUTF8(text)));
            wxTheClipboard->Close();
        }
    }
    /// Tells the tree its watched folder changed, as the watch service does.
    static void NotifyChanged(int times = 1)
    {
        // A notice only asks for a refresh, which runs after the burst delay. Callers have to pump
        // events before they look at the tree.
        for (int i = 0; i < times; ++i)
            Tree()->OnWatchedFolderChanged();
    }

    TempDir m_dir;
    // Collects the message boxes the application would show, so a test can check that none came
    // up.
    ScriptedMessageBoxes m_boxes;
    // Folders the tree asked to have watched, oldest first, so back() is the latest request.
    std::vector<std::string> m_watchRequests;
};

TEST_F(FolderTreePaneTest, FillRootFillsOnceAndSelectsTheFirstRoot)
{
    m_dir.Write("f.txt", "x");
    Tree()->FillRoot();
    ASSERT_TRUE(Tree()->IsFilled());
    EXPECT_THAT(Children(Tree()->GetRootItem()), ElementsAre(fs::path(m_dir.Path()).filename().string()));
    EXPECT_TRUE(Tree()->IsExpanded(TopItem()));
    EXPECT_EQ(Tree()->GetSelection(), TopItem());
    // Selecting the root is what asks for the watch. The check must be fatal, since back() on an
    // empty vector is undefined.
    ASSERT_FALSE(m_watchRequests.empty());
    EXPECT_EQ(m_watchRequests.back(), m_dir.Path());
    // A second call changes nothing, even with other roots waiting.
    Tree()->FillRoot();
    // Counts direct children only (false means not recursive); a second fill would give 2.
    EXPECT_EQ(Tree()->GetChildrenCount(Tree()->GetRootItem(), false), 1u);
    EXPECT_THAT(Children(TopItem()), ElementsAre("f.txt"));
}

TEST_F(FolderTreePaneTest, ExpandingListsFoldersFirstSortedWithoutHiddenEntries)
{
    fs::create_directory(m_dir.File("Zeta"));
    m_dir.Write("Zeta/inner.txt", "");
    fs::create_directory(m_dir.File("alpha"));           // empty: no button
    fs::create_directory(m_dir.File("dots"));
    m_dir.Write("dots/.only-hidden", "");                 // hidden content only: no button
    fs::create_directory(m_dir.File(".hidden"));
    m_dir.Write(".profile", "");
    m_dir.Write("b.txt", "");
    m_dir.Write("A.txt", "");
    m_dir.Write("c.TXT", "");
    fs::create_directory_symlink(m_dir.File("Zeta"), m_dir.File("link-to-zeta"));
    fs::create_symlink(m_dir.File("b.txt"), m_dir.File("link.txt"));
    Tree()->FillRoot();

    const wxTreeItemId top = TopItem();
    // Folders come before files, and case is ignored within each group: "alpha" precedes "Zeta",
    // though by byte value 'Z' sorts before 'a'. A link takes the group of its target, so
    // "link-to-zeta" stands among the folders and "link.txt" among the files.
    EXPECT_THAT(Children(top), ElementsAre("alpha", "dots", "link-to-zeta", "Zeta", "A.txt", "b.txt", "c.TXT", "link.txt"));
    EXPECT_THAT(WithButtons(top), ElementsAre("link-to-zeta", "Zeta"));
    EXPECT_THAT(Children(Item("link-to-zeta")), ElementsAre("inner.txt"));
    EXPECT_TRUE(Tree()->GetShellItemData(Item("link-to-zeta"))->IsFolder());
}

TEST_F(FolderTreePaneTest, AFolderRemovedBeforeItsExpansionGetsNoChildrenAndNoMessage)
{
    fs::create_directory(m_dir.File("gone"));
    m_dir.Write("gone/f.txt", "");
    Tree()->FillRoot();
    const wxTreeItemId gone = Tree()->FindChild(TopItem(), "gone");
    // The button is there although the children have not been read yet; this is the state in which
    // the folder disappears.
    ASSERT_TRUE(Tree()->ItemHasChildren(gone));
    fs::remove_all(m_dir.File("gone"));
    Tree()->Expand(gone);
    // Gives a message raised late the chance to show up before the checks.
    PumpEvents(10);
    EXPECT_EQ(Tree()->GetChildrenCount(gone), 0u);
    EXPECT_FALSE(Tree()->ItemHasChildren(gone));
    EXPECT_TRUE(m_boxes.Shown().empty());
}

TEST_F(FolderTreePaneTest, ChangesOfTheWatchedFolderAppearInSortedPlace)
{
    m_dir.Write("a.txt", "");
    m_dir.Write("c.txt", "");
    fs::create_directory(m_dir.File("sub"));
    Tree()->FillRoot();
    // A selected file watches its folder.
    Tree()->SelectItem(Item("a.txt"));
    // The selection is a file, so the watch goes to its parent, which here is the test folder.
    EXPECT_EQ(Tree()->GetWatchedFolder(), m_dir.Path());
    EXPECT_EQ(Tree()->GetWatchedItem(), TopItem());

    m_dir.Write("b.txt", "");
    NotifyChanged();
    // Waits for the counter instead of a fixed time; 30000 is only the upper limit. The counter is
    // never reset in this test, so the second wait below expects 2.
    ASSERT_TRUE(PumpUntil([] { return Tree()->GetWatchRefreshCount() == 1; }, 30000));
    EXPECT_THAT(Children(TopItem()), ElementsAre("sub", "a.txt", "b.txt", "c.txt"));
    // The empty sub-folder gained content: it shows a button now.
    m_dir.Write("sub/x.txt", "");
    fs::remove(m_dir.File("c.txt"));
    NotifyChanged();
    ASSERT_TRUE(PumpUntil([] { return Tree()->GetWatchRefreshCount() == 2; }, 30000));
    EXPECT_THAT(Children(TopItem()), ElementsAre("sub", "a.txt", "b.txt"));
    // The button must appear although "sub" itself was not expanded, so a refresh has to look into
    // closed sub-folders too.
    EXPECT_THAT(WithButtons(TopItem()), ElementsAre("sub"));
    EXPECT_EQ(Tree()->GetSelection(), Item("a.txt"));
}

TEST_F(FolderTreePaneTest, ABurstOfChangesGivesOneRefresh)
{
    m_dir.Write("a.txt", "");
    Tree()->FillRoot();
    Tree()->SelectItem(Item("a.txt"));
    for (int i = 0; i < 100; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "n%03d.txt", i);
        m_dir.Write(name, "");
        NotifyChanged();
    }
    // The loop above pumps no events itself, so the hundred notices pile up first. Waiting for "at
    // least 1" lets a wrong higher count reach the exact check below instead of running into the
    // time limit.
    ASSERT_TRUE(PumpUntil([] { return Tree()->GetWatchRefreshCount() >= 1; }, 30000));
    // Twice the burst delay is long enough for a second pending refresh to run and be counted.
    PumpEvents(CFileSysTreeCtrl::kBurstDelayMs * 2);
    EXPECT_EQ(Tree()->GetWatchRefreshCount(), 1);
    // The hundred new files, n000.txt to n099.txt, and a.txt.
    EXPECT_EQ(Tree()->GetChildrenCount(TopItem(), false), 101u);
}

TEST_F(FolderTreePaneTest, RefreshCommandRereadsEveryExpandedFolder)
{
    fs::create_directories(m_dir.File("one/two"));
    m_dir.Write("one/two/old.txt", "");
    fs::create_directory(m_dir.File("closed"));
    m_dir.Write("closed/x.txt", "");
    Tree()->FillRoot();
    const wxTreeItemId two = Item("one/two");
    Tree()->Expand(two);
    // Opened once and closed again, so its children were already read and would be out of date
    // after the changes below.
    Tree()->Expand(Item("closed"));
    Tree()->Collapse(Item("closed"));

    m_dir.Write("one/new.txt", "");
    m_dir.Write("one/two/new.txt", "");
    fs::remove(m_dir.File("one/two/old.txt"));
    m_dir.Write("closed/y.txt", "");
    Command(panes::kCmdRefreshFolders);
    EXPECT_TRUE(Frame()->IsPaneShown(CMainFrame::kPaneFolderTree));
    // The command works at once, so no events are pumped before the checks.
    EXPECT_THAT(Children(Item("one")), ElementsAre("two", "new.txt"));
    EXPECT_TRUE(Tree()->IsExpanded(Item("one/two")));
    EXPECT_THAT(Children(Item("one/two")), ElementsAre("new.txt"));
    // A collapsed folder is read again at its next expansion.
    EXPECT_THAT(Children(Item("closed")), ElementsAre("x.txt", "y.txt"));

    // The pane's own button does the same.
    ASSERT_NE(Pane()->GetToolBar()->FindById(platform::ToWxId(panes::kCmdRefreshFolders)), nullptr);
    m_dir.Write("one/two/third.txt", "");
    // A command event climbs from the toolbar to its parent windows, so the pane can handle it as
    // it would a real click. The id has to be the one wx knows, hence ToWxId.
    wxCommandEvent tool(wxEVT_TOOL, platform::ToWxId(panes::kCmdRefreshFolders));
    tool.SetEventObject(Pane()->GetToolBar());
    Pane()->GetToolBar()->ProcessWindowEvent(tool);
    EXPECT_THAT(Children(Item("one/two")), ElementsAre("new.txt", "third.txt"));
}

TEST_F(FolderTreePaneTest, CopyPathTakesFilesOnly)
{
    fs::create_directory(m_dir.File("folder"));
    m_dir.Write("folder/f.txt", "");
    Tree()->FillRoot();
    // A marker text: if copying the folder's path did anything, it would be overwritten.
    SetClipboard("kept");
    Tree()->SelectItem(Item("folder"));
    Tree()->RunCommand(panes::kCmdCopyPath);
    EXPECT_EQ(Clipboard(), "kept");
    Tree()->SelectItem(Item("folder/f.txt"));
    Tree()->RunCommand(panes::kCmdCopyPath);
    EXPECT_EQ(Clipboard(), m_dir.File("folder/f.txt"));
    // Properties are shown for files only.
    EXPECT_TRUE(CommandEnabled(panes::kCmdFileInfo, Tree()));
    Tree()->SelectItem(Item("folder"));
    EXPECT_FALSE(CommandEnabled(panes::kCmdFileInfo, Tree()));
}

TEST_F(FolderTreePaneTest, DoubleClickOpensFilesByTheirContent)
{
    fs::create_directory(m_dir.File("folder"));
    m_dir.Write("folder/x.txt", "");
    m_dir.Write("text.txt", "hello\n");
    // The length is given because the text contains a zero byte; without it the string would end
    // after "ab" and the file would be plain text.
    m_dir.Write("data.bin", std::string("ab\0cd", 5));
    Tree()->FillRoot();
    const auto activate = [](const wxTreeItemId& item) {
        // The same event that a double click sends, passed directly to the tree.
        wxTreeEvent event(wxEVT_TREE_ITEM_ACTIVATED, Tree(), item);
        Tree()->ProcessWindowEvent(event);
        PumpEvents(20);
    };
    wxDocManager* manager = wxGetApp().GetDocManager();
    activate(Item("folder"));
    EXPECT_TRUE(manager->GetDocumentsVector().empty());

    activate(Item("text.txt"));
    ASSERT_EQ(manager->GetDocumentsVector().size(), 1u);
    EXPECT_NE(dynamic_cast<editor::CWispenDoc*>(manager->GetDocumentsVector()[0]), nullptr);

    activate(Item("data.bin"));
    ASSERT_EQ(manager->GetDocumentsVector().size(), 2u);
    EXPECT_NE(dynamic_cast<editor::CHexDocument*>(manager->GetDocumentsVector()[1]), nullptr);
}

TEST_F(FolderTreePaneTest, RefreshOfAVanishedFolderEmptiesIt)
{
    fs::create_directories(m_dir.File("d/e"));
    m_dir.Write("d/e/f.txt", "");
    Tree()->FillRoot();
    Tree()->Expand(Item("d/e"));
    // Selecting the file makes "d/e" the watched folder, so the removal below takes away both
    // expanded items and the watched one.
    Tree()->SelectItem(Item("d/e/f.txt"));
    fs::remove_all(m_dir.File("d"));
    Tree()->RefreshItem(TopItem(), true);
    EXPECT_TRUE(Children(TopItem()).empty());
    // Accepts either outcome: no watched item at all, or a watch that has moved to another folder.
    EXPECT_FALSE(Tree()->GetWatchedItem().IsOk() && Tree()->GetWatchedFolder() == m_dir.File("d/e"));
    NotifyChanged();  // nothing left to refresh: no crash, no message
    PumpEvents(CFileSysTreeCtrl::kBurstDelayMs * 2);
    EXPECT_TRUE(m_boxes.Shown().empty());
}

TEST_F(FolderTreePaneTest, RealFolderChangesReachTheTreeThroughTheWatchService)
{
    // Must come before FillRoot, so that the watch requests made by filling and selecting reach
    // the service instead of the recorder.
    Pane()->UseFolderWatchService();
    m_dir.Write("a.txt", "");
    m_dir.Write("c.txt", "");
    Tree()->FillRoot();
    Tree()->SelectItem(Item("a.txt"));
    // Lets the watch get started before the first change is made.
    PumpEvents(50);

    m_dir.Write("b.txt", "");
    EXPECT_TRUE(PumpUntil([&] { return Tree()->FindChild(TopItem(), "b.txt").IsOk(); }, 30000));
    EXPECT_THAT(Children(TopItem()), ElementsAre("a.txt", "b.txt", "c.txt"));
    fs::remove(m_dir.File("c.txt"));
    EXPECT_TRUE(PumpUntil([&] { return !Tree()->FindChild(TopItem(), "c.txt").IsOk(); }, 30000));

    // A hundred new files at once: a few refreshes at most, not one each.
    const int before = Tree()->GetWatchRefreshCount();
    for (int i = 0; i < 100; ++i)
        m_dir.Write("n" + std::to_string(1000 + i) + ".txt", "");
    // The hundred new files plus a.txt and b.txt make 102, as c.txt is gone.
    EXPECT_TRUE(PumpUntil([&] { return Tree()->GetChildrenCount(TopItem(), false) == 102u; }, 30000));
    PumpEvents(CFileSysTreeCtrl::kBurstDelayMs * 2);
    // Real notices may be spread over more than one burst delay, so the exact count is not fixed
    // as it is with notices sent by hand.
    EXPECT_LE(Tree()->GetWatchRefreshCount() - before, 3);
    EXPECT_TRUE(editor::CFolderWatchService::Get().IsWatching(m_dir.Path()));
}

TEST_F(FolderTreePaneTest, ContextMenusHoldTheirCommands)
{
    struct Menu {
        int id;
        std::vector<int> commands;
    };
    const Menu menus[] = {
        {panes::kMenuFolderTree,
         {panes::kCmdOpen, panes::kCmdOpenHex, panes::kCmdCopyPath, panes::kCmdOpenFolder, panes::kCmdFileInfo}},
        {panes::kMenuOpenFiles,
         {panes::kCmdClose, panes::kCmdCloseOthers, panes::kCmdCopyPath, panes::kCmdOpenFolder, panes::kCmdTerminal,
          panes::kCmdReload}},
    };
    for (const Menu& menu : menus) {
        // The menu belongs to no window, so the test has to delete it.
        std::unique_ptr<wxMenu> popup(platform::MakePopupMenu(menu.id));
        ASSERT_NE(popup, nullptr) << menu.id;
        // Only the presence of each command is checked; further items and their order are left
        // open.
        for (int command : menu.commands)
            EXPECT_NE(popup->FindItem(platform::ToWxId(command)), nullptr) << menu.id << " " << command;
    }
}

}  // namespace
