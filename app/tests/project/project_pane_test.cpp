/// @file The project pane in the running main window under Xvfb, on real temporary folders.
#include "../support/running_app_test.h"
#include "app/frame/main_frame.h"
#include "app/panes/project_command_ids.h"
#include "app/panes/project_file_dialog.h"
#include "settings/settings_store.h"
#include "app/panes/solution_bar_project.h"
#include "app/panes/solution_bar_project_tree.h"
#include "app/backup/document_file_hooks.h"
#include "app/panes/solution_bar_open_files.h"
#include "app/frame/command_ids.h"
#include "app/application/wispen_app.h"
#include "editor/mfc_scintilla.h"
#include "editor/wispen_doc.h"
#include "editor/wispen_view.h"
#include "platform/id_table.h"
#include "platform/native_path.h"
#include "platform/testing/test_env.h"

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <thread>
#include <unistd.h>
#include <filesystem>
#include <map>
#include <fstream>
#include <gmock/gmock.h>
#include <sys/stat.h>
#include <wx/aui/tabmdi.h>
#include <wx/button.h>
#include <wx/clipbrd.h>
#include <wx/combobox.h>
#include <wx/dataobj.h>
#include <wx/menu.h>
#include <wx/textctrl.h>

// The tests run the program's real application object, since they reach its documents, templates
// and main window through wxGetApp().
wxApp* PlumoraCreateTestApp()
{
    return new CWispenApp;
}

namespace {

using app_testing::ReadFile;

namespace fs = std::filesystem;
using app::CSolutionBarProject;
using app::CSolutionBarProjectTree;
using platform::testing::PumpEvents;
using platform::testing::PumpUntil;
using platform::testing::TempDir;
namespace cmd = app::project;

// Drives the pane inside the real main window. The helpers fetch the pane and tree anew on each
// call because Restart replaces the window, and each test has its own folder and its own scripted
// message boxes.
class ProjectPaneTest : public app_testing::RunningAppTest {
protected:
    void SetUp() override
    {
        RunningAppTest::SetUp();
        // A fatal failure in the base SetUp only returns from that function, so it has to be
        // checked here before the window is used.
        if (HasFatalFailure())
            return;
        // Tree() goes through this pointer without a check of its own, so a missing pane must stop
        // the test here.
        ASSERT_NE(Pane(), nullptr);
        // The user works in the tree: it has the focus, so a label edit
        // opened there is not closed by the window's first focus change.
        Tree()->SetFocus();
        PumpEvents(50);
    }

    static CSolutionBarProject* Pane()
    {
        return dynamic_cast<CSolutionBarProject*>(Frame()->GetPaneWindow(CMainFrame::kPaneProject));
    }
    static CSolutionBarProjectTree* Tree() { return Pane()->GetTree(); }

    /// Closes the main window as the user would and starts a new one.
    static void Restart()
    {
        // The events are pumped so that the old window can go before the new one starts. Item ids,
        // record pointers and store references taken before this call must not be used after it.
        Frame()->Close();
        PumpEvents(50);
        ASSERT_TRUE(wxGetApp().StartMainWindow());
        PumpEvents(50);
    }

    /// The project folder set to `path`, as the browse button does.
    static void UseProject(const std::string& path)
    {
        // Goes through the pane's own entry point, which also adds the folder to the history and
        // creates it when it is missing, as the history test relies on.
        Pane()->AddDirectory(path);
        PumpEvents(10);
    }

    // Walks down one name at a time: "zeta/inner.txt" expands the root, finds "zeta", expands that
    // and finds "inner.txt". An empty path gives the root and an unknown name an invalid id. The
    // folders passed on the way stay expanded, the last item is not expanded itself.
    static wxTreeItemId Item(const std::string& relative)
    {
        wxTreeItemId item = Tree()->GetRootItem();
        std::string rest = relative;
        while (!rest.empty() && item.IsOk()) {
            const std::size_t slash = rest.find('/');
            const std::string name = rest.substr(0, slash);
            // Without a slash the name was the last one, so the rest becomes empty and ends the
            // loop.
            rest = slash == std::string::npos ? std::string() : rest.substr(slash + 1);
            Tree()->Expand(item);
            item = Tree()->FindChild(item, name);
        }
        return item;
    }

    // Returns the names from the records, not the labels, in the order the tree shows them. The
    // folder is expanded first so that its contents are listed, and every child must have a
    // record.
    static std::vector<std::string> Children(const wxTreeItemId& parent)
    {
        std::vector<std::string> names;
        Tree()->Expand(parent);
        wxTreeItemIdValue cookie;
        for (wxTreeItemId c = Tree()->GetFirstChild(parent, cookie); c.IsOk(); c = Tree()->GetNextChild(parent, cookie))
            names.push_back(Tree()->GetRecord(c)->name);
        return names;
    }

    // Sends the command straight to the target's handler, so it is done when this returns. Passing
    // the tree tests its own handler, passing the frame tests the way a menu command takes.
    static void Command(wxWindow* target, int id)
    {
        wxCommandEvent event(wxEVT_MENU, platform::ToWxId(id));
        event.SetEventObject(target);
        target->GetEventHandler()->ProcessEvent(event);
        PumpEvents(10);
    }

    // Asks the handlers for the state as a menu would. A command for which none sets a state
    // counts as enabled, so a false result means that a handler switched it off.
    static bool UpdateEnables(int id)
    {
        wxUpdateUIEvent event(platform::ToWxId(id));
        event.SetEventObject(Frame());
        Frame()->GetEventHandler()->ProcessEvent(event);
        return !event.GetSetEnabled() || event.GetEnabled();
    }

    /// The File menu's first `count` recent-file entries as the menu shows them.
    static std::vector<std::string> RecentFiles(int count = 3)
    {
        std::vector<std::string> entries;
        for (int i = 0; i < count; ++i) {
            wxUpdateUIEvent event(platform::ToWxId(ID_FILE_MRU_FILE1 + i));
            event.SetEventObject(Frame());
            Frame()->GetEventHandler()->ProcessEvent(event);
            // Stricter than UpdateEnables: an entry counts only when a handler has enabled it, so
            // unused slots are left out of the list.
            if (event.GetSetEnabled() && event.GetEnabled())
                entries.push_back(event.GetText().utf8_string());
        }
        return entries;
    }

    TempDir m_dir;
    // Answers the message boxes from a queue and records them, so no box waits for a user. An
    // answer has to be queued before the command that asks.
    platform::testing::ScriptedMessageBoxes m_boxes;
};

TEST_F(ProjectPaneTest, AFirstStartShowsTheDocumentsFolder)
{
    app::CSettingsStore& store = Frame()->GetSettingsStore();
    // Both the history and the chosen folder are removed, so that the next start finds neither and
    // has to fall back to its default.
    store.ClearSection("ProjectDirectory");
    store.DeleteKey("ProjectSettings", "Directory");
    Restart();
    const std::string documents = std::string(std::getenv("HOME")) + "/Documents";
    EXPECT_THAT(Pane()->GetHistory(), ::testing::ElementsAre(documents));
    const app::ProjectItemRecord* root = Tree()->GetRecord(Tree()->GetRootItem());
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->path, documents);
    EXPECT_TRUE(fs::is_directory(documents));
    // Read through Frame() again, because the reference taken above belonged to the window that
    // Restart closed.
    EXPECT_EQ(Frame()->GetSettingsStore().GetString("ProjectSettings", "Directory"), documents);
}

TEST_F(ProjectPaneTest, TheFolderHistoryComesBackAfterARestart)
{
    TempDir other;
    UseProject(other.Path());
    // Two levels are missing here, and both have to be created.
    UseProject(m_dir.Path() + "/new/deeper");
    EXPECT_TRUE(fs::is_directory(m_dir.Path() + "/new/deeper"));
    const std::vector<std::string> before = Pane()->GetHistory();
    Restart();
    EXPECT_EQ(Pane()->GetHistory(), before);
    EXPECT_EQ(Tree()->GetRecord(Tree()->GetRootItem())->path, m_dir.Path() + "/new/deeper");

    // "X" with Yes removes the entry and applies entry 0.
    m_boxes.Answer(wxYES);
    // Acts on the folder added last, which is still the chosen one after the restart.
    Pane()->RemoveSelectedDirectory();
    EXPECT_THAT(m_boxes.ShownIds(), ::testing::ElementsAre(cmd::kMsgRemoveDirectory));
    EXPECT_EQ(Pane()->GetHistory().size(), before.size() - 1);
    // The removed folder was not at the front of the history, so entry 0 is the same before and
    // after the removal.
    EXPECT_EQ(Tree()->GetRecord(Tree()->GetRootItem())->path, before[0]);
}

TEST_F(ProjectPaneTest, ASavedFolderOutsideTheHistoryGivesAnEmptyTreeAndTouchesNothing)
{
    UseProject(m_dir.Path());
    const std::string gone = m_dir.Path() + "/not-in-history";
    // Written straight to the store, past the pane, since choosing the folder in the pane would
    // also put it into the history.
    Frame()->GetSettingsStore().WriteString("ProjectSettings", "Directory", gone);
    Restart();
    EXPECT_EQ(Pane()->GetCombo()->GetSelection(), wxNOT_FOUND);
    EXPECT_FALSE(Tree()->GetRootItem().IsOk());
    EXPECT_EQ(Frame()->GetSettingsStore().GetString("ProjectSettings", "Directory"), gone);
    // Starting with an unknown folder must not create it, unlike adding one through the pane.
    EXPECT_FALSE(fs::exists(gone));
    // Nothing to act on: the commands stay off.
    EXPECT_FALSE(UpdateEnables(cmd::kCmdDelete));
}

TEST_F(ProjectPaneTest, FoldersComeFirstThenNamesWithoutCase)
{
    m_dir.Write("B.txt", "");
    m_dir.Write("a.txt", "");
    fs::create_directory(m_dir.File("zeta"));
    fs::create_directory(m_dir.File("Alpha"));
    m_dir.Write("zeta/inner.txt", "");
    UseProject(m_dir.Path());
    const wxTreeItemId root = Tree()->GetRootItem();
    EXPECT_TRUE(Tree()->IsExpanded(root));
    // Comparing with case would put "B.txt" before "a.txt", because capitals sort first. Folders
    // come before files whatever their names are.
    EXPECT_THAT(Children(root), ::testing::ElementsAre("Alpha", "zeta", "a.txt", "B.txt"));
    // An empty folder loses its expand button once listed.
    Tree()->Expand(Item("Alpha"));
    // Before the listing the pane can't know that the folder is empty, so the button goes only
    // after the first expansion.
    EXPECT_FALSE(Tree()->ItemHasChildren(Item("Alpha")));
    EXPECT_THAT(Children(Item("zeta")), ::testing::ElementsAre("inner.txt"));
    EXPECT_EQ(Tree()->GetRecord(Item("zeta/inner.txt"))->path, m_dir.File("zeta/inner.txt"));
}

TEST_F(ProjectPaneTest, TheNewFileDialogKeepsNamesWithoutFolderMarks)
{
    app::CProjectFileDialog dialog(Frame());
    struct Row {
        const char* typed;
        const char* edit;  ///< the edit's text afterwards
        const char* name;
        bool ok;
    };
    const Row rows[] = {
        {"abc", "abc", "abc", true},
        {"abc/", "abc", "abc", true},
        {"  abc.txt ", "  abc.txt ", "abc.txt", true},
        {"abc.txt:", "abc.txt", "abc.txt", true},
        {"", "", "", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.typed);
        // The dialog is never shown. Setting the value sends the same text event as typing, and
        // its handler removes the folder marks from the edit.
        dialog.GetNameEdit()->SetValue(row.typed);
        EXPECT_EQ(dialog.GetNameEdit()->GetValue(), row.edit);
        // Outer blanks stay in the edit and are cut only from the result, so "  abc.txt " is left
        // as typed but gives "abc.txt". An empty name turns the OK button off.
        EXPECT_EQ(dialog.GetFileName(), row.name);
        EXPECT_EQ(dialog.GetOkButton()->IsEnabled(), row.ok);
    }
}

TEST_F(ProjectPaneTest, NewFilesAreCreatedOnlyWhenMissingAndOpened)
{
    m_dir.Write("existing.txt", "keep these bytes");
    fs::create_directory(m_dir.File("sub"));
    UseProject(m_dir.Path());
    std::string answer;
    // Stands in for the dialog: the name is read from answer at each call, and true means that the
    // user pressed OK. Changing answer before a command is therefore enough to type another name.
    Tree()->SetNewFileNameAsker([&answer](std::string& name) {
        name = answer;
        return true;
    });
    Tree()->SelectItem(Item("existing.txt"));
    // Through the main frame's forwarder, as the menu does.
    ASSERT_TRUE(UpdateEnables(cmd::kCmdNewFile));
    answer = "existing.txt";
    Command(Frame(), cmd::kCmdNewFile);
    EXPECT_EQ(ReadFile(m_dir.File("existing.txt")), "keep these bytes");
    // The existing file is opened instead of being created again, so there is one document and the
    // old bytes are still there.
    EXPECT_EQ(wxGetApp().GetDocManager()->GetDocumentsVector().size(), 1u);
    EXPECT_THAT(Children(Tree()->GetRootItem()), ::testing::ElementsAre("sub", "existing.txt"));

    answer = "fresh.txt";
    Command(Frame(), cmd::kCmdNewFile);
    EXPECT_TRUE(fs::is_regular_file(m_dir.File("fresh.txt")));
    EXPECT_EQ(fs::file_size(m_dir.File("fresh.txt")), 0u);
    EXPECT_THAT(Children(Tree()->GetRootItem()), ::testing::ElementsAre("sub", "existing.txt", "fresh.txt"));

    // A selected folder takes the new file; a name leaving it is refused.
    Tree()->SelectItem(Item("sub"));
    answer = "../escaped.txt";
    Command(Frame(), cmd::kCmdNewFile);
    // From "sub" the name would land in the project folder. The next check looks one level higher,
    // where it would land if it were applied to the project folder itself.
    EXPECT_FALSE(fs::exists(m_dir.File("escaped.txt")));
    EXPECT_FALSE(fs::exists(m_dir.Path() + "/../escaped.txt"));
    answer = "inner.txt";
    Command(Tree(), cmd::kCmdNewFile);
    EXPECT_TRUE(fs::exists(m_dir.File("sub/inner.txt")));
    EXPECT_THAT(Children(Item("sub")), ::testing::ElementsAre("inner.txt"));
}

TEST_F(ProjectPaneTest, DoubleClickAndTheOpenCommandsOpenFiles)
{
    m_dir.Write("text.txt", "text\n");
    // The explicit length keeps the NUL in the middle: 2 + 1 + 2 = 5 bytes.
    m_dir.Write("data.bin", std::string("ab\0cd", 5));
    fs::create_directory(m_dir.File("folder"));
    UseProject(m_dir.Path());
    wxTreeEvent folder(wxEVT_TREE_ITEM_ACTIVATED, Tree(), Item("folder"));
    Tree()->GetEventHandler()->ProcessEvent(folder);
    // Activating a folder must open no document.
    EXPECT_TRUE(wxGetApp().GetDocManager()->GetDocumentsVector().empty());
    wxTreeEvent file(wxEVT_TREE_ITEM_ACTIVATED, Tree(), Item("text.txt"));
    Tree()->GetEventHandler()->ProcessEvent(file);
    ASSERT_EQ(wxGetApp().GetDocManager()->GetDocumentsVector().size(), 1u);
    // The document's template tells which kind of view the file was opened in.
    EXPECT_EQ(wxGetApp().GetDocManager()->GetDocumentsVector()[0]->GetDocumentTemplate(),
              wxGetApp().GetTextTemplate());
    // 6072 opens even a text file in the hex view.
    Tree()->SelectItem(Item("text.txt"));
    // The text document is closed first, so that the count and the template below belong to the
    // document made by the hex command.
    wxGetApp().GetDocManager()->CloseDocuments(true);
    PumpEvents(20);
    Command(Tree(), cmd::kCmdOpenHex);
    ASSERT_EQ(wxGetApp().GetDocManager()->GetDocumentsVector().size(), 1u);
    EXPECT_EQ(wxGetApp().GetDocManager()->GetDocumentsVector()[0]->GetDocumentTemplate(),
              wxGetApp().GetHexTemplate());
    Tree()->SelectItem(Item("data.bin"));
    Command(Tree(), cmd::kCmdOpen);
    // The hex document is still open, so the second file makes two.
    EXPECT_EQ(wxGetApp().GetDocManager()->GetDocumentsVector().size(), 2u);
}

TEST_F(ProjectPaneTest, ANewFolderIsNamedByItsLabelEdit)
{
    UseProject(m_dir.Path());
    Tree()->SelectItem(Tree()->GetRootItem());
    Command(Frame(), cmd::kCmdNewFolder);
    // The folder is created under its default name before the user types anything, so ending the
    // label edit is a rename on disk, and a cancelled edit would still have a folder to show.
    ASSERT_TRUE(fs::is_directory(m_dir.File("New Folder")));
    const wxTreeItemId item = Item("New Folder");
    ASSERT_TRUE(item.IsOk());
    wxTextCtrl* edit = Tree()->GetEditControl();
    ASSERT_NE(edit, nullptr);
    edit->SetValue("Docs");
    Tree()->EndEditLabel(item, false);
    PumpEvents(20);
    EXPECT_TRUE(fs::is_directory(m_dir.File("Docs")));
    EXPECT_FALSE(fs::exists(m_dir.File("New Folder")));
    // The rename changes the label and the record of the same item, so the id taken before it is
    // still good.
    EXPECT_EQ(Tree()->GetItemText(item), "Docs");
    EXPECT_EQ(Tree()->GetRecord(item)->path, m_dir.File("Docs"));
}

TEST_F(ProjectPaneTest, RenamesNeverReplaceAndEscapeKeepsTheName)
{
    m_dir.Write("a.txt", "A");
    m_dir.Write("b.txt", "B");
    fs::create_directory(m_dir.File("dir"));
    m_dir.Write("dir/in.txt", "in");
    UseProject(m_dir.Path());
    // One id serves all rows, because a rename keeps the item.
    const wxTreeItemId a = Item("a.txt");

    struct Row {
        const char* what;
        const char* typed;
        bool cancel;
        const char* onDisk;  ///< the name a.txt has afterwards
    };
    // The accepted row comes last: it changes the name on disk, while the three before it need
    // a.txt to be still there.
    const Row rows[] = {
        {"onto an existing name", "b.txt", false, "a.txt"},
        {"out of the folder", "../a.txt", false, "a.txt"},
        {"escape", "c.txt", true, "a.txt"},
        {"accepted", "c.txt", false, "c.txt"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Tree()->SelectItem(a);
        Command(Frame(), cmd::kCmdRename);
        wxTextCtrl* edit = Tree()->GetEditControl();
        ASSERT_NE(edit, nullptr);
        edit->SetValue(row.typed);
        Tree()->EndEditLabel(a, row.cancel);
        PumpEvents(20);
        EXPECT_EQ(ReadFile(m_dir.File(row.onDisk)), "A");
        EXPECT_EQ(ReadFile(m_dir.File("b.txt")), "B");
        // After a refusal the label must go back to the name on disk, or the tree would show a
        // file that doesn't exist.
        EXPECT_EQ(Tree()->GetItemText(a), row.onDisk);
    }
    // A renamed folder's items follow it.
    ASSERT_TRUE(Item("dir/in.txt").IsOk());
    EXPECT_TRUE(Tree()->RenameItem(Item("dir"), "renamed"));
    EXPECT_EQ(Tree()->GetRecord(Item("renamed/in.txt"))->path, m_dir.File("renamed/in.txt"));
    // The root stands for the project folder and can't be renamed from the tree.
    EXPECT_FALSE(Tree()->RenameItem(Tree()->GetRootItem(), "x"));
}

TEST_F(ProjectPaneTest, DragAndDropMovesOnDiskAndInTheTree)
{
    fs::create_directories(m_dir.File("src/deep"));
    fs::create_directory(m_dir.File("dst"));
    m_dir.Write("src/deep/d.txt", "d");
    m_dir.Write("src/s.txt", "s");
    m_dir.Write("dst/other.txt", "o");
    m_dir.Write("top.txt", "t");
    UseProject(m_dir.Path());
    CSolutionBarProjectTree* tree = Tree();

    // A file onto a folder.
    ASSERT_TRUE(tree->BeginItemDrag(Item("top.txt")));
    // The items are looked up by path for each step, since a finished drop may leave an earlier id
    // without its item.
    tree->DragOverItem(Item("dst"));
    ASSERT_TRUE(tree->ReleaseDrag(Item("dst")));
    EXPECT_EQ(ReadFile(m_dir.File("dst/top.txt")), "t");
    EXPECT_FALSE(fs::exists(m_dir.File("top.txt")));
    EXPECT_THAT(Children(Item("dst")), ::testing::ElementsAre("other.txt", "top.txt"));

    // A file onto a file of another folder lands in that file's folder.
    ASSERT_TRUE(tree->BeginItemDrag(Item("src/s.txt")));
    tree->DragOverItem(Item("dst/other.txt"));
    ASSERT_TRUE(tree->ReleaseDrag(Item("dst/other.txt")));
    EXPECT_EQ(ReadFile(m_dir.File("dst/s.txt")), "s");
    // A file as target stands for the folder it lies in, both on disk and in the tree.
    EXPECT_EQ(tree->GetItemParent(Item("dst/s.txt")), Item("dst"));
    EXPECT_EQ(tree->GetRecord(Item("dst/s.txt"))->path, m_dir.File("dst/s.txt"));

    // A folder with its contents.
    ASSERT_TRUE(tree->BeginItemDrag(Item("src/deep")));
    tree->DragOverItem(Item("dst"));
    ASSERT_TRUE(tree->ReleaseDrag(Item("dst")));
    EXPECT_EQ(ReadFile(m_dir.File("dst/deep/d.txt")), "d");
    EXPECT_FALSE(fs::exists(m_dir.File("src/deep")));
    // Moving a folder must also change the paths stored for everything below it, not just its own.
    EXPECT_EQ(tree->GetRecord(Item("dst/deep/d.txt"))->path, m_dir.File("dst/deep/d.txt"));
    EXPECT_THAT(Children(Item("src")), ::testing::IsEmpty());
}

// A renamed or moved file that is open kept its old path, and the
// next save made the old file again beside the new one.
TEST_F(ProjectPaneTest, OpenDocumentsFollowTheirFileWhenItIsRenamedOrItsFolderMoved)
{
    fs::create_directory(m_dir.File("dir"));
    fs::create_directory(m_dir.File("dst"));
    m_dir.Write("a.txt", "a\n");
    m_dir.Write("dir/in.txt", "in\n");
    m_dir.Write("other.txt", "other\n");
    UseProject(m_dir.Path());
    auto open = [this](const std::string& relative) {
        // The lambda returns a value, so a fatal assertion can't be used in it. The caller checks
        // all three pointers before using them.
        auto* doc = dynamic_cast<editor::CWispenDoc*>(wxGetApp().OpenDocumentFile(m_dir.File(relative)));
        EXPECT_NE(doc, nullptr);
        PumpEvents(10);
        return doc;
    };
    editor::CWispenDoc* a = open("a.txt");
    editor::CWispenDoc* in = open("dir/in.txt");
    editor::CWispenDoc* other = open("other.txt");
    ASSERT_TRUE(a && in && other);
    // Goes in at the start of the text and leaves the caret behind it: "a" becomes "typed a", and
    // the "y" added later gives "typed ya".
    a->GetEditor()->AddText("typed ", 6);
    // Saves the way File > Save does: the command to the main window with
    // the document's window active.
    auto save = [](editor::CWispenDoc* doc) {
        auto* child = dynamic_cast<wxAuiMDIChildFrame*>(doc->GetFirstView()->GetFrame());
        ASSERT_NE(child, nullptr);
        // Save acts on the active document, so the activation has to be processed before the
        // command is sent.
        child->Activate();
        PumpEvents(20);
        Command(Frame(), ID_FILE_SAVE);
        EXPECT_FALSE(doc->IsModified());
    };
    // Returns the path the document's watcher looks at, or an empty text when the document has no
    // such hooks.
    auto watched = [](editor::CWispenDoc* doc) {
        auto* hooks = dynamic_cast<app::CDocumentFileHooks*>(&doc->GetFileHooks());
        return hooks ? hooks->GetWatcher().GetPath() : std::string();
    };
    auto openFilesLines = [] {
        // The pane is shown before its lines are read; a star after a name marks unsaved changes.
        Frame()->ShowPane(CMainFrame::kPaneOpenFiles, true);
        auto* pane = dynamic_cast<app::CSolutionBarOpenFiles*>(Frame()->GetPaneWindow(CMainFrame::kPaneOpenFiles));
        std::vector<std::string> lines;
        for (unsigned i = 0; pane && i < pane->GetCount(); ++i)
            lines.push_back(pane->GetString(i).utf8_string());
        return lines;
    };

    // Rename through the pane's command and its label edit.
    Tree()->SelectItem(Item("a.txt"));
    Command(Frame(), cmd::kCmdRename);
    wxTextCtrl* edit = Tree()->GetEditControl();
    ASSERT_NE(edit, nullptr);
    edit->SetValue("b.txt");
    Tree()->EndEditLabel(Item("a.txt"), false);
    PumpEvents(20);
    ASSERT_TRUE(fs::exists(m_dir.File("b.txt")));
    // The document, its tab, its watcher, its backup, the open-files pane and the recent files
    // each show the path, so each is checked. One that kept the old path would go on working with
    // a file that is gone.
    EXPECT_EQ(a->GetPath(), m_dir.File("b.txt"));
    EXPECT_EQ(a->GetFirstView()->GetFrame()->GetLabel(), "b.txt*");
    EXPECT_EQ(watched(a), m_dir.File("b.txt"));
    EXPECT_EQ(app::CDocumentFileHooks::BackupOf(*a)->GetFilePath(), m_dir.File("b.txt"));
    EXPECT_THAT(openFilesLines(), ::testing::ElementsAre("b.txt*", "in.txt", "other.txt"));
    EXPECT_TRUE(a->IsModified()) << "the typing stays unsaved";
    // The newest comes first: a, in and other were opened in this order, so the renamed file is
    // third. A rename changes the entry in its place and adds no second one.
    EXPECT_THAT(RecentFiles(), ::testing::ElementsAre("&1 " + m_dir.File("other.txt"), "&2 " + m_dir.File("dir/in.txt"),
                                                      "&3 " + m_dir.File("b.txt")));
    save(a);
    EXPECT_EQ(ReadFile(m_dir.File("b.txt")), "typed a\n");
    EXPECT_FALSE(fs::exists(m_dir.File("a.txt")));

    // A folder dragged into another folder takes its open documents along.
    CSolutionBarProjectTree* tree = Tree();
    ASSERT_TRUE(tree->BeginItemDrag(Item("dir")));
    tree->DragOverItem(Item("dst"));
    ASSERT_TRUE(tree->ReleaseDrag(Item("dst")));
    // The document lies below the moved folder, so only the front of its path changes:
    // "dir/in.txt" becomes "dst/dir/in.txt".
    EXPECT_EQ(in->GetPath(), m_dir.File("dst/dir/in.txt"));
    EXPECT_EQ(watched(in), m_dir.File("dst/dir/in.txt"));
    in->GetEditor()->AddText("x", 1);
    save(in);
    EXPECT_EQ(ReadFile(m_dir.File("dst/dir/in.txt")), "xin\n");
    // The save must not bring the old folder back.
    EXPECT_FALSE(fs::exists(m_dir.File("dir")));
    EXPECT_THAT(RecentFiles(), ::testing::Contains("&2 " + m_dir.File("dst/dir/in.txt")));

    // A file dragged onto a folder, and a document of another file untouched.
    ASSERT_TRUE(tree->BeginItemDrag(Item("b.txt")));
    tree->DragOverItem(Item("dst"));
    ASSERT_TRUE(tree->ReleaseDrag(Item("dst")));
    EXPECT_EQ(a->GetPath(), m_dir.File("dst/b.txt"));
    // Its path lies outside everything that was moved, so it has to stay as it was.
    EXPECT_EQ(other->GetPath(), m_dir.File("other.txt"));
    a->GetEditor()->AddText("y", 1);
    save(a);
    EXPECT_EQ(ReadFile(m_dir.File("dst/b.txt")), "typed ya\n");
    EXPECT_FALSE(fs::exists(m_dir.File("b.txt")));
    EXPECT_THAT(RecentFiles(), ::testing::ElementsAre("&1 " + m_dir.File("other.txt"),
                                                      "&2 " + m_dir.File("dst/dir/in.txt"),
                                                      "&3 " + m_dir.File("dst/b.txt")));
}

// Deleting an open file left its tab and then asked whether to reload the
// file "changed by another program", whose reload failed.
TEST_F(ProjectPaneTest, DeletingAnOpenFileClosesItsDocumentOrKeepsItsChanges)
{
    fs::create_directory(m_dir.File("folder"));
    for (const char* name : {"plain.txt", "typed.txt", "folder/inner.txt", "watched.txt"})
        m_dir.Write(name, "text\n");
    UseProject(m_dir.Path());
    // A reference into the running program's settings: the change takes effect at once, and the
    // old value is put back at the end.
    int& reaction = Frame()->GetRecords().General.FileModification;
    const int savedReaction = reaction;
    reaction = 2;  // ask about every outside change
    std::map<std::string, editor::CWispenDoc*> docs;
    for (const char* name : {"plain.txt", "typed.txt", "folder/inner.txt", "watched.txt"}) {
        docs[name] = dynamic_cast<editor::CWispenDoc*>(wxGetApp().OpenDocumentFile(m_dir.File(name)));
        ASSERT_NE(docs[name], nullptr) << name;
    }
    // These two have unsaved text when the deletions run, which decides whether a document is
    // closed or kept.
    for (const char* name : {"typed.txt", "watched.txt"})
        docs[name]->GetEditor()->AddText("more ", 5);
    const auto openPaths = [] {
        std::vector<std::string> paths;
        for (wxDocument* doc : wxGetApp().GetDocManager()->GetDocumentsVector())
            paths.push_back(platform::PathFromWx(doc->GetFilename()));
        return paths;
    };

    // The Delete key for the first, the menu's Delete for the others.
    for (const char* name : {"plain.txt", "typed.txt", "folder"}) {
        Tree()->SelectItem(Item(name));
        // Queued first, because the question is asked while the command or key is being handled.
        m_boxes.Answer(wxYES);
        // Compared as a std::string, since comparing the two pointers would not compare the text.
        if (name == std::string("plain.txt")) {
            wxKeyEvent key(wxEVT_KEY_DOWN);
            key.m_keyCode = WXK_DELETE;
            // The tree's key event wraps a plain key event. It names no item, so the deletion has
            // to go by the selection.
            wxTreeEvent press(wxEVT_TREE_KEY_DOWN, Tree(), wxTreeItemId());
            press.SetKeyEvent(key);
            Tree()->GetEventHandler()->ProcessEvent(press);
        } else {
            Command(Tree(), cmd::kCmdDelete);
        }
        ASSERT_FALSE(fs::exists(m_dir.File(name))) << name;
    }
    // plain.txt had no changes and was closed, and inner.txt went with its folder. typed.txt stays
    // open although its file is gone, because its text exists nowhere else.
    EXPECT_THAT(openPaths(), ::testing::ElementsAre(m_dir.File("typed.txt"), m_dir.File("watched.txt")));
    EXPECT_TRUE(docs["typed.txt"]->IsModified());
    EXPECT_EQ(Frame()->GetNotebook()->GetPageCount(), 2u);

    // Another program's change after the deletions is reported; the
    // program's own deletions never were.
    m_dir.Write("watched.txt", "changed outside\n");
    // The three deletion questions are already recorded, so there is a last entry to look at while
    // waiting.
    ASSERT_TRUE(PumpUntil([&] { return m_boxes.ShownIds().back() == 6324; }, 30000));
    const std::vector<platform::MessageBoxRequest>& shown = m_boxes.Shown();
    // Every outside change would ask, so a watcher that took the program's own deletions for
    // outside ones would raise this count above four.
    ASSERT_EQ(shown.size(), 4u) << "three deletion questions, one change";
    EXPECT_THAT(shown.back().text, ::testing::HasSubstr("watched.txt"));

    // A save writes the deleted file again, without a question.
    m_boxes.Clear();
    auto* child = dynamic_cast<wxAuiMDIChildFrame*>(docs["typed.txt"]->GetFirstView()->GetFrame());
    ASSERT_NE(child, nullptr);
    child->Activate();
    PumpEvents(20);
    Command(Frame(), ID_FILE_SAVE);
    // The kept document still holds the added text in front of the old one, and saving creates the
    // file again.
    EXPECT_EQ(ReadFile(m_dir.File("typed.txt")), "more text\n");
    EXPECT_TRUE(m_boxes.Shown().empty());
    reaction = savedReaction;
}

TEST_F(ProjectPaneTest, ADropOntoAnExistingNameIsRefusedWithBothFilesKept)
{
    fs::create_directory(m_dir.File("dst"));
    m_dir.Write("dst/same.txt", "inside");
    m_dir.Write("same.txt", "outside");
    UseProject(m_dir.Path());
    CSolutionBarProjectTree* tree = Tree();
    tree->Expand(Item("dst"));
    const wxTreeItemId dragged = Item("same.txt");
    ASSERT_TRUE(tree->BeginItemDrag(dragged));
    tree->DragOverItem(Item("dst"));
    // The target rules look only at places in the tree, so dst is allowed. The name clash is found
    // when the file is to be moved, and the release fails.
    EXPECT_TRUE(tree->IsDropAllowed());
    EXPECT_FALSE(tree->ReleaseDrag(Item("dst")));
    EXPECT_EQ(ReadFile(m_dir.File("same.txt")), "outside");
    EXPECT_EQ(ReadFile(m_dir.File("dst/same.txt")), "inside");
    // The same id as before the drag shows that the item was left alone, not removed and added
    // again.
    EXPECT_EQ(Item("same.txt"), dragged);
    EXPECT_THAT(Children(Item("dst")), ::testing::ElementsAre("same.txt"));
}

TEST_F(ProjectPaneTest, DeletingAsksAndNeverFollowsLinks)
{
    TempDir outside;
    outside.Write("precious.txt", "keep");
    fs::create_directory(m_dir.File("folder"));
    fs::create_directory_symlink(outside.Path(), m_dir.File("folder/link"));
    m_dir.Write("file.txt", "f");
    UseProject(m_dir.Path());

    // The root is refused.
    Tree()->SelectItem(Tree()->GetRootItem());
    Command(Frame(), cmd::kCmdDelete);
    // The root is refused with a message and no question, so no answer was queued for it.
    EXPECT_THAT(m_boxes.ShownIds(), ::testing::ElementsAre(cmd::kMsgCannotDeleteRoot));
    EXPECT_TRUE(fs::exists(m_dir.Path()));

    // No keeps the file; Yes deletes it.
    m_boxes.Clear();
    // The file stays selected after the No, so the second command asks about the same file.
    Tree()->SelectItem(Item("file.txt"));
    m_boxes.Answer(wxNO);
    Command(Frame(), cmd::kCmdDelete);
    EXPECT_TRUE(fs::exists(m_dir.File("file.txt")));
    m_boxes.Answer(wxYES);
    Command(Frame(), cmd::kCmdDelete);
    EXPECT_FALSE(fs::exists(m_dir.File("file.txt")));
    EXPECT_FALSE(Item("file.txt").IsOk());
    ASSERT_EQ(m_boxes.Shown().size(), 2u);
    // Entry 0 is the question answered with No and entry 1 the one answered with Yes. Clearing the
    // boxes first keeps the root's message out of the count.
    EXPECT_EQ(m_boxes.Shown()[1].stringId, cmd::kMsgDeleteQuestion);
    EXPECT_THAT(m_boxes.Shown()[1].text, ::testing::HasSubstr(m_dir.File("file.txt")));

    // A folder holding a link to an outside folder: the outside stays whole.
    Tree()->SelectItem(Item("folder"));
    m_boxes.Answer(wxYES);
    Command(Tree(), cmd::kCmdDelete);
    // Checks the entry itself without following links, as the folder held a link that leads out of
    // the project.
    EXPECT_FALSE(fs::exists(fs::symlink_status(m_dir.File("folder"))));
    EXPECT_FALSE(Item("folder").IsOk());
    EXPECT_EQ(ReadFile(outside.File("precious.txt")), "keep");
}

TEST_F(ProjectPaneTest, CopyTextReachesTheClipboardAndInsertTextTheActiveView)
{
    // These bytes are not valid UTF-8, so the checks below also show that the text is decoded and
    // not passed on as it is.
    m_dir.Write("ansi.txt", "na\xEFve caf\xE9");
    UseProject(m_dir.Path());
    Tree()->SelectItem(Item("ansi.txt"));
    Command(Tree(), cmd::kCmdCopyText);
    ASSERT_TRUE(wxTheClipboard->Open());
    wxTextDataObject data;
    EXPECT_TRUE(wxTheClipboard->GetData(data));
    wxTheClipboard->Close();
    EXPECT_EQ(data.GetText().utf8_string(), "na\xC3\xAFve caf\xC3\xA9");

    auto* doc = dynamic_cast<editor::CWispenDoc*>(wxGetApp().OpenDocumentFile(m_dir.Write("target.txt", "")));
    ASSERT_NE(doc, nullptr);
    auto* view = dynamic_cast<editor::CWispenView*>(doc->GetFirstView());
    ASSERT_NE(view, nullptr);
    // Insert Text writes to the active view, so the new document's view is made active before the
    // tree is used.
    wxGetApp().SetActiveView(view);
    Tree()->SelectItem(Item("ansi.txt"));
    Command(Tree(), cmd::kCmdInsertText);
    editor::CMFCScintilla* editor = view->GetScintilla();
    // One byte more than the text leaves room for the closing NUL; the returned length then cuts
    // the buffer to the text itself.
    std::string text(std::size_t(editor->GetTextLength()) + 1, '\0');
    text.resize(std::size_t(editor->GetText(intptr_t(text.size()), text.data())));
    EXPECT_EQ(text, "na\xC3\xAFve caf\xC3\xA9");
}

// Copy Text and Insert Text opened a FIFO and waited for a writer.
TEST_F(ProjectPaneTest, CopyAndInsertTextRefuseAFifoWithoutWaiting)
{
    ASSERT_EQ(::mkfifo(m_dir.File("pipe").c_str(), 0600), 0);
    const std::string fifo = m_dir.File("pipe");
    UseProject(m_dir.Path());
    auto* doc = dynamic_cast<editor::CWispenDoc*>(wxGetApp().OpenDocumentFile(m_dir.Write("target.txt", "")));
    ASSERT_NE(doc, nullptr);
    auto* view = dynamic_cast<editor::CWispenView*>(doc->GetFirstView());
    ASSERT_NE(view, nullptr);
    wxGetApp().SetActiveView(view);
    ASSERT_TRUE(wxTheClipboard->Open());
    // The clipboard takes over the data object. Its text must survive both commands, which shows
    // that a refused copy doesn't empty the clipboard.
    wxTheClipboard->SetData(new wxTextDataObject("kept"));
    wxTheClipboard->Close();

    // Should the program wait on the pipe, a writer frees it after a while,
    // and the text it writes shows where it went.
    std::atomic<bool> done{false};
    // Until the join below only non-fatal checks are used. A fatal one would return from the test
    // and destroy a thread that is still running, which ends the program.
    std::thread writer([&] {
        for (int waited = 0; !done; waited += 20) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            // Gives each command about 3 seconds before the writer steps in, so a command that
            // doesn't wait never meets a writer.
            if (waited < 3000)
                continue;
            // Without a reader a non-blocking open for writing fails at once, so the thread itself
            // can't hang and tries again 20 ms later.
            if (const int fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK); fd >= 0) {
                (void)!::write(fd, "piped", 5);
                ::close(fd);
                // Starts the count again, so the second command gets the same time as the first.
                waited = 0;
            }
        }
    });
    for (int command : {cmd::kCmdCopyText, cmd::kCmdInsertText}) {
        SCOPED_TRACE(command);
        m_boxes.Clear();
        Tree()->SelectItem(Item("pipe"));
        Command(Tree(), command);
        // Each command shows exactly one message naming the pipe; silently doing nothing would not
        // be enough.
        EXPECT_EQ(m_boxes.Shown().size(), 1u);
        for (const auto& shown : m_boxes.Shown())
            EXPECT_THAT(shown.text, ::testing::HasSubstr(fifo));
    }
    // Has to be set before the join, since it is the only thing that ends the writer's loop.
    done = true;
    writer.join();
    ASSERT_TRUE(wxTheClipboard->Open());
    wxTextDataObject data;
    EXPECT_TRUE(wxTheClipboard->GetData(data));
    wxTheClipboard->Close();
    EXPECT_EQ(data.GetText(), "kept");
    EXPECT_EQ(view->GetScintilla()->GetTextLength(), 0);
}

TEST_F(ProjectPaneTest, AddingFilesCopiesWithoutOverwritingAndARefreshSorts)
{
    TempDir source;
    const std::string clash = source.Write("clash.txt", "new");
    const std::string fresh = source.Write("aaa.txt", "fresh");
    m_dir.Write("clash.txt", "old");
    UseProject(m_dir.Path());
    Tree()->SetAddFilesAsker([&](std::vector<std::string>& paths) {
        // One name that exists in the project folder, one that is free and one whose source is
        // missing, so a failure before and after the good file is covered.
        paths = {clash, fresh, source.File("missing.txt")};
        return true;
    });
    // A selected file stands for its folder, so the copies go into the project folder.
    Tree()->SelectItem(Item("clash.txt"));
    m_boxes.Clear();
    Command(Frame(), cmd::kCmdAddFiles);
    EXPECT_EQ(ReadFile(m_dir.File("clash.txt")), "old");
    EXPECT_EQ(ReadFile(m_dir.File("aaa.txt")), "fresh");
    // Each file that was not copied is named, with the reason.
    ASSERT_EQ(m_boxes.ShownIds(), (std::vector<int>{cmd::kMsgCopyFailed, cmd::kMsgCopyFailed}));
    EXPECT_EQ(m_boxes.Shown()[0].text, clash + " could not be copied into " + m_dir.Path() + ".\n\nFile exists");
    EXPECT_EQ(m_boxes.Shown()[1].text,
              source.File("missing.txt") + " could not be copied into " + m_dir.Path() + ".\n\nNo such file or directory");
    // Added at the end until the folder is listed again.
    EXPECT_THAT(Children(Tree()->GetRootItem()), ::testing::ElementsAre("clash.txt", "aaa.txt"));
    // Refresh works on a folder and is off for a file, so the selection moves from clash.txt to
    // the root first.
    Tree()->SelectItem(Tree()->GetRootItem());
    Command(Frame(), cmd::kCmdRefresh);
    EXPECT_THAT(Children(Tree()->GetRootItem()), ::testing::ElementsAre("aaa.txt", "clash.txt"));
}

// Needs no window, because the layout is computed from the two sizes alone.
TEST(ProjectPaneLayout, ControlsFollowThePaneSize)
{
    struct Row {
        int cx, cy;
        wxRect combo, browse, remove, tree;
    };
    // At width 300 the buttons start at 300 - 50 and 300 - 25, the combo is 300 - 53 = 247 wide
    // and the tree 400 - 24 = 376 high. At 40 by 10 the browse position (-10), the combo width
    // (-13) and the tree height (-14) would be negative and are held at 1.
    const Row rows[] = {
        {300, 400, {1, 0, 247, 22}, {250, 0, 25, 22}, {275, 0, 25, 22}, {1, 24, 300, 376}},
        {40, 10, {1, 0, 1, 22}, {1, 0, 25, 22}, {15, 0, 25, 22}, {1, 24, 40, 1}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.cx);
        const CSolutionBarProject::Layout layout = CSolutionBarProject::ComputeLayout(row.cx, row.cy);
        EXPECT_EQ(layout.combo, row.combo);
        EXPECT_EQ(layout.browse, row.browse);
        EXPECT_EQ(layout.remove, row.remove);
        EXPECT_EQ(layout.tree, row.tree);
    }
}

TEST_F(ProjectPaneTest, TheContextMenuGreysByKind)
{
    m_dir.Write("f.txt", "");
    fs::create_directory(m_dir.File("d"));
    UseProject(m_dir.Path());
    struct Row {
        const char* item;
        std::vector<int> greyed;
        std::vector<int> enabled;
    };
    const Row rows[] = {
        {"d", {cmd::kCmdOpen, cmd::kCmdOpenHex, cmd::kCmdInsertText, cmd::kCmdCopyText}, {cmd::kCmdRefresh, cmd::kCmdDelete}},
        {"f.txt", {cmd::kCmdRefresh}, {cmd::kCmdOpen, cmd::kCmdOpenHex, cmd::kCmdCopyText, cmd::kCmdTerminal}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.item);
        // The menu is only built and not popped up, so its states can be read without a user
        // closing it.
        std::unique_ptr<wxMenu> menu = Tree()->MakeContextMenu(Item(row.item));
        ASSERT_NE(menu, nullptr);
        for (int id : row.greyed)
            EXPECT_FALSE(menu->IsEnabled(platform::ToWxId(id))) << id;
        for (int id : row.enabled)
            EXPECT_TRUE(menu->IsEnabled(platform::ToWxId(id))) << id;
    }
    // The frame's refresh follows the selection's kind.
    Tree()->SelectItem(Item("f.txt"));
    // Refresh lists a folder again, so the frame has to turn it off for a file, just as the
    // context menu does.
    EXPECT_FALSE(UpdateEnables(cmd::kCmdRefresh));
    Tree()->SelectItem(Item("d"));
    EXPECT_TRUE(UpdateEnables(cmd::kCmdRefresh));
}

TEST_F(ProjectPaneTest, TheTerminalStartsInTheFolderWithoutACommandLine)
{
    TempDir bin;
    const std::string record = bin.File("record.txt");
    const std::string script = bin.Write("x-terminal-emulator",
                                         "#!/bin/sh\n{ pwd; echo \"args:$#\"; } > '" + record + ".tmp'\n"
                                         "mv '" + record + ".tmp' '" + record + "'\n");
    ::chmod(script.c_str(), 0755);
    // A shell would change or run parts of this name if it were put into a command line, so it
    // arrives whole only when no shell reads it.
    const std::string folder = m_dir.File("a \"b\" $(x)");
    fs::create_directory(folder);
    m_dir.Write("a \"b\" $(x)/f.txt", "");
    UseProject(m_dir.Path());

    const std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    // The script's folder goes in front, so it is found before any terminal that is installed.
    setenv("PATH", (bin.Path() + ":" + oldPath).c_str(), 1);
    Tree()->SelectItem(Item("a \"b\" $(x)/f.txt"));
    Command(Tree(), cmd::kCmdTerminal);
    EXPECT_TRUE(PumpUntil([&] { return fs::exists(record); }, 30000));
    // The selected file's folder arrives as the working folder and not as an argument, hence the
    // count of 0.
    EXPECT_EQ(ReadFile(record), folder + "\nargs:0\n");
    EXPECT_TRUE(m_boxes.Shown().empty());

    // No terminal at all: a message.
    setenv("PATH", m_dir.File("no-such-bin").c_str(), 1);
    Command(Tree(), cmd::kCmdTerminal);
    // Put back before the check, so that later tests have their search path whatever the result
    // is.
    setenv("PATH", oldPath.c_str(), 1);
    EXPECT_THAT(m_boxes.ShownIds(), ::testing::ElementsAre(cmd::kMsgNoTerminal));
}

}  // namespace
