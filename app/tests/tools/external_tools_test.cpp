/// @file External tools run from the real main window under Xvfb: runner, stop, page, keys, menu.
#include "../support/running_app_test.h"
#include "tool_test_support.h"
#include "app/application/settings_folder.h"
#include "app/frame/browse_edit_ex.h"
#include "app/frame/customize_sheet.h"
#include "app/tools/external_tools_page.h"
#include "app/frame/key_assign_ctrl.h"
#include "app/frame/main_frame.h"
#include "app/panes/process_output_view.h"
#include "app/frame/shortcut_table.h"
#include "app/tools/tool_arg_builder_dlg.h"
#include "app/application/wispen_app.h"
#include "editor/mfc_scintilla.h"
#include "editor/wispen_doc.h"
#include "editor/wispen_view.h"
#include "editor/wispen_view_commands.h"
#include "platform/child_environment.h"
#include "platform/folders.h"
#include "platform/id_table.h"
#include "platform/testing/test_env.h"

#include <filesystem>
#include <fstream>
#include <gmock/gmock.h>
#include <signal.h>
#include <thread>
#include <wx/bmpbuttn.h>
#include <wx/button.h>
#include <wx/editlbox.h>
#include <wx/listctrl.h>
#include <wx/menu.h>

// Drives external tools through the real main window. A test sets the frame's tool list, sends the
// menu command for a tool's position, pumps events until the tool ends, and then reads the pane, a
// document, a menu or the key table. Tests of the customize page keep the sheet in its own block,
// because the frame is checked for the edits once the sheet is gone. The program is started once
// for the suite and documents are closed before each test, but the tool list carries over until a
// test replaces it.
wxApp* PlumoraCreateTestApp()
{
    return new CWispenApp;
}

namespace {

using app_testing::ReadFile;

using platform::testing::PumpEvents;
using platform::testing::PumpUntil;
using platform::testing::TempDir;

using app_testing::kFirstTool;
using app_testing::kStopTool;
using app_testing::Tool;

// Copied right after start-up, because the tests replace the frame's list; the default-tools test
// can then run in any order.
std::vector<app::StoredExternalTool> g_firstStartTools;

class ExternalToolsTest : public app_testing::RunningAppTest {
protected:
    static void SetUpTestSuite()
    {
        // A first start: no settings file left by an earlier run in this process.
        std::error_code ec;
        // Must come before the base set-up, which starts the program. The error_code overload
        // keeps a missing file from throwing.
        std::filesystem::remove(GetAppSettingsPath(), ec);
        g_firstStartTools.clear();
        RunningAppTest::SetUpTestSuite();
        for (const auto& tool : Frame()->GetExternalTools())
            g_firstStartTools.push_back(tool);
    }
    void TearDown() override
    {
        // Runs even when a fatal assertion ends a test early, so a tool left sleeping does not
        // carry on into the next test. The frame can be null if a restart failed.
        if (Frame())
            Frame()->StopExternalTools();
    }

    static void SetTools(std::initializer_list<app::CExternalTool> tools) { app_testing::SetTools(*Frame(), tools); }
    static std::string PaneText()
    {
        return Frame()->GetOutputView()->GetValue().utf8_string();
    }
    // Sends the command of the tool at this position and pumps events for up to 30 seconds until
    // no tool is running. This relies on the tool counting as running by the time Command returns;
    // otherwise the wait would end at once with the output incomplete.
    static std::string RunInPane(int index)
    {
        Command(kFirstTool + index);
        EXPECT_TRUE(PumpUntil([] { return !Frame()->IsToolRunning(); }, 30000));
        return PaneText();
    }
    // Gives null when the file does not open as a text document. Unlike OpenActive it does not set
    // the active view itself, and leaves that to the opening and the events pumped here.
    editor::CWispenDoc* Open(const std::string& path)
    {
        auto* doc = dynamic_cast<editor::CWispenDoc*>(wxGetApp().OpenDocumentFile(path));
        PumpEvents(20);
        return doc;
    }
    // Null when the current menu bar has no menu titled Tools.
    wxMenu* ToolsMenu()
    {
        wxMenuBar* bar = Frame()->GetMenuBar();
        const int index = bar->FindMenu("Tools");
        return index == wxNOT_FOUND ? nullptr : bar->GetMenu(size_t(index));
    }

    TempDir m_dir;
    platform::testing::ScriptedMessageBoxes m_boxes;
};

TEST_F(ExternalToolsTest, AFirstStartHasTheTwoDefaultToolsBothStartedOnTheirOwn)
{
    ASSERT_EQ(g_firstStartTools.size(), 2u);
    EXPECT_EQ(g_firstStartTools[0].Command, "x-terminal-emulator");
    EXPECT_EQ(g_firstStartTools[0].Type, app::kToolDetached);
    EXPECT_EQ(g_firstStartTools[1].Command, "xdg-open");
    EXPECT_EQ(g_firstStartTools[1].Type, app::kToolDetached);
}

TEST_F(ExternalToolsTest, ANumberWithoutAToolSaysSo)
{
    SetTools({Tool("One", "true", "")});
    Command(kFirstTool + 1);
    // Position 1 is one past the single tool, so the command must end in this message with nothing
    // started.
    EXPECT_EQ(m_boxes.ShownIds(), std::vector<int>{6335});
    EXPECT_FALSE(Frame()->IsToolRunning());
}

TEST_F(ExternalToolsTest, ArgumentsAreExpandedPerArgumentForTheActiveDocument)
{
    const std::string hostile = "a b;rm -rf ~ \"x\".txt";
    std::filesystem::create_directories(m_dir.File("sub"));
    const std::string plain = m_dir.Write("sub/b.txt", "text\n");
    // printf repeats its format for each argument, so the bars show where arguments end: three
    // arguments give "b.txt|in|<folder>|". In the second tool, a file name split at its spaces
    // would print several bracketed pieces instead of one.
    SetTools({Tool("Show", "printf", "'%s|' $FileName in $FileDir"), Tool("Hostile", "printf", "[%s] $FileName")});
    ASSERT_NE(Open(plain), nullptr);
    EXPECT_EQ(RunInPane(0), "b.txt|in|" + m_dir.File("sub/") + "|");

    ASSERT_NE(Open(m_dir.Write(hostile, "x")), nullptr);
    EXPECT_EQ(RunInPane(1), "[" + hostile + "]");
    EXPECT_TRUE(std::filesystem::exists(m_dir.File(hostile)));

    // No text document: the file macros give nothing.
    wxGetApp().GetDocManager()->CloseDocuments(true);
    PumpEvents(20);
    EXPECT_EQ(RunInPane(0), "in|");  // a bare macro with nothing to stand for is no argument
}

TEST_F(ExternalToolsTest, ThePaneShowsEveryByteAndStartErrors)
{
    SetTools({Tool("Bytes", "printf", "'x\\0y \\351'"), Tool("Missing", "/nonexistent/tool", "")});
    // The tool writes x, a NUL, y, a space and the byte 0xE9. The NUL must show as the visible
    // symbol U+2400 instead of ending the text, and the lone 0xE9, which is not valid UTF-8, as é.
    EXPECT_EQ(RunInPane(0), "x\xE2\x90\x80y \xC3\xA9");
    // A new run empties the pane first.
    EXPECT_EQ(RunInPane(1), "\r\nError message: Redirect console error: 2\r\n");
    // A tool that could not start must not count as running, or RunInPane would wait out its whole
    // 30 seconds.
    EXPECT_FALSE(Frame()->IsToolRunning());
}

TEST_F(ExternalToolsTest, TheToolAloneRunsInItsFolder)
{
    const auto ours = std::filesystem::current_path();
    std::filesystem::create_directories(m_dir.File("deep/er"));
    ASSERT_NE(Open(m_dir.Write("deep/er/f.txt", "x")), nullptr);
    app::CExternalTool pwd = Tool("Where", "pwd", "");
    pwd.Directory = "$FileDir";
    SetTools({pwd});
    // canonical resolves symbolic links in the temporary folder's path, since pwd may print the
    // real location.
    EXPECT_EQ(RunInPane(0), std::filesystem::canonical(m_dir.File("deep/er")).string() + "\n");
    // The working directory belongs to the whole process, so the tool's folder has to be set for
    // the child alone.
    EXPECT_EQ(std::filesystem::current_path(), ours);
}

TEST_F(ExternalToolsTest, SaveFirstWritesTheDocumentBeforeTheToolReadsIt)
{
    const std::string path = m_dir.Write("notes.txt", "old\n");
    editor::CWispenDoc* doc = Open(path);
    ASSERT_NE(doc, nullptr);
    // This changes the editor's text and leaves "old" on disk, so cat can print "new" only if the
    // save came before the tool started.
    doc->GetEditor()->SetText("new\n");
    ASSERT_TRUE(doc->IsModified());
    app::CExternalTool cat = Tool("Cat", "cat", "$FileName");
    // `$FileName` is the name without its folder, so cat finds the file only when it runs in the
    // document's folder.
    cat.Directory = "$FileDir";
    cat.SaveFirst = true;
    SetTools({cat});
    EXPECT_EQ(RunInPane(0), "new\n");
    EXPECT_FALSE(doc->IsModified());
}

TEST_F(ExternalToolsTest, ATypeOneToolWritesIntoANewDocumentAndTypeTwoRunsOnItsOwn)
{
    app::CExternalTool marker = Tool("Marker", "sh", "-c 'echo done > marker'", app::kToolDetached);
    marker.Directory = m_dir.Path();
    SetTools({Tool("Doc", "printf", "'one\\ntwo'", app::kToolToNewDocument), marker});
    const std::size_t before = wxGetApp().GetDocManager()->GetDocumentsVector().size();
    Command(kFirstTool);
    // The new document has to exist as soon as the command returns, before the tool's output has
    // been pumped in.
    ASSERT_EQ(wxGetApp().GetDocManager()->GetDocumentsVector().size(), before + 1);
    editor::CMFCScintilla* editor = Frame()->GetToolDocumentEditor();
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(PumpUntil([] { return !Frame()->IsToolRunning(); }, 30000));
    // The qualified name reads the text through the base control's GetText, whatever the derived
    // class declares under that name.
    EXPECT_EQ(editor->wxStyledTextCtrl::GetText().utf8_string(), "one\ntwo");

    Command(kFirstTool + 1);
    // A detached tool is not tracked by IsToolRunning, so its file is the sign that it ran.
    // Waiting for the content matters, as the shell creates the file empty before echo writes to
    // it.
    EXPECT_TRUE(PumpUntil([&] { return ReadFile(m_dir.File("marker")) == "done\n"; }, 30000));
    EXPECT_FALSE(Frame()->IsToolRunning());
}

TEST_F(ExternalToolsTest, StopEndsThePaneToolWithItsChildrenAndTheDocumentTool)
{
    // The shell leaves one sleep in the background and waits for another, so stopping it involves
    // a process tree and not just one process.
    SetTools({Tool("Sleepers", "sh", "-c 'sleep 1000 & sleep 1000'"),
              Tool("Doc sleeper", "sleep", "1000", app::kToolToNewDocument)});
    EXPECT_FALSE(CommandEnabled(kStopTool));
    Command(kFirstTool);
    EXPECT_TRUE(Frame()->IsToolRunning());
    EXPECT_TRUE(CommandEnabled(kStopTool));
    // Gives the shell time to start its children before the stop.
    PumpEvents(100);
    Command(kStopTool);
    // No events are pumped after the stop command: the tool must already count as ended when the
    // command returns.
    EXPECT_FALSE(Frame()->IsToolRunning());
    EXPECT_FALSE(CommandEnabled(kStopTool));
    EXPECT_FALSE(Frame()->GetOutputView()->IsProcessRunning());

    // The document tool stops whichever view is active.
    Command(kFirstTool + 1);
    editor::CMFCScintilla* editor = Frame()->GetToolDocumentEditor();
    ASSERT_NE(editor, nullptr);
    // Opening another document moves the activity away from the tool's own, and the stop must
    // still reach that tool.
    ASSERT_NE(Open(m_dir.Write("other.txt", "x")), nullptr);
    EXPECT_TRUE(Frame()->IsToolRunning());
    Command(kStopTool);
    EXPECT_FALSE(editor->IsProcessRunning());
    EXPECT_FALSE(Frame()->IsToolRunning());
}

TEST_F(ExternalToolsTest, ToolsSurviveARestart)
{
    // The title and arguments hold characters that XML has to escape.
    app::CExternalTool full = Tool("Full <&>", "/usr/bin/env", "\"$FileName\" -x", app::kToolToNewDocument);
    full.Directory = "$FileDir";
    full.SaveFirst = true;
    full.Shortcut = "Ctrl+Shift+K";
    SetTools({full, Tool("Second", "true", "")});
    // wxWidgets deletes a closed frame later, from the event loop, so events are pumped before a
    // new window is started. The suite's set-up turned off exit on frame delete, which keeps the
    // program going in between. Frame() must be asked again afterwards, as the old pointer is
    // gone.
    Frame()->Close();
    PumpEvents(50);
    ASSERT_TRUE(wxGetApp().StartMainWindow());
    PumpEvents(50);
    app::CExternalToolList& tools = Frame()->GetExternalTools();
    ASSERT_EQ(tools.GetCount(), 2);
    app::StoredExternalTool loaded = *tools.GetAt(0);
    app::StoredExternalTool expected = full;
    // Gives both sides the same icon, which leaves that field out of the comparison.
    loaded.Icon = expected.Icon = 0;
    EXPECT_EQ(loaded, expected);
    app::CShortcutTable::Key key;
    ASSERT_TRUE(app::CShortcutTable::ParseKey("Ctrl+Shift+K", key));
    EXPECT_EQ(Frame()->GetShortcutTable().FindCommand(key), kFirstTool);
}

TEST_F(ExternalToolsTest, AfterDeletingAToolEachKeyRunsItsOwnToolOnly)
{
    app::CExternalTool first = Tool("First", "printf", "first");
    first.Shortcut = "Ctrl+Shift+1";
    app::CExternalTool second = Tool("Second", "printf", "second");
    second.Shortcut = "Ctrl+Shift+2";
    SetTools({first, second});
    {
        // Commands follow a tool's position, not its identity. Deleting position 0 moves "Second"
        // from kFirstTool + 1 to kFirstTool, so its key has to be bound to the new number and the
        // deleted tool's key freed.
        CCustomizeSheet sheet(Frame(), CCustomizeSheet::kToolsPage);
        auto* page = dynamic_cast<CExternalToolsPage*>(sheet.GetPageByNumber(CCustomizeSheet::kToolsPage));
        ASSERT_NE(page, nullptr);
        page->SelectTool(0);
        page->DeleteSelected();
        EXPECT_EQ(page->GetTools().GetCount(), 1);
    }
    ASSERT_EQ(Frame()->GetExternalTools().GetCount(), 1);
    EXPECT_EQ(Frame()->GetExternalTools().GetAt(0)->Title, "Second");
    app::CShortcutTable::Key one;
    app::CShortcutTable::Key two;
    ASSERT_TRUE(app::CShortcutTable::ParseKey("Ctrl+Shift+1", one));
    ASSERT_TRUE(app::CShortcutTable::ParseKey("Ctrl+Shift+2", two));
    EXPECT_EQ(Frame()->GetShortcutTable().FindCommand(two), kFirstTool);
    // -1 means that no command has the key.
    EXPECT_EQ(Frame()->GetShortcutTable().FindCommand(one), -1);
    EXPECT_EQ(RunInPane(0), "second");
}

TEST_F(ExternalToolsTest, ATakenKeyMovesOnYesAndIsDroppedOnNo)
{
    SetTools({Tool("One", "true", ""), Tool("Two", "true", "")});
    app::CShortcutTable::Key find{wxACCEL_CTRL, 'F'};
    const int findCommand = Frame()->GetShortcutTable().FindCommand(find);
    // The rest of the test needs Ctrl+F to be taken by a built-in command at the start.
    ASSERT_GE(findCommand, 0);
    {
        CCustomizeSheet sheet(Frame(), CCustomizeSheet::kToolsPage);
        auto* page = dynamic_cast<CExternalToolsPage*>(sheet.GetPageByNumber(CCustomizeSheet::kToolsPage));
        ASSERT_NE(page, nullptr);
        page->SelectTool(0);
        // The answer must be queued before the key is handled, because the question comes up
        // inside HandleKey.
        m_boxes.Answer(wxNO);
        page->GetKeyBox()->HandleKey(wxACCEL_CTRL, 'F');
        EXPECT_EQ(page->GetKeyBox()->GetValue(), "");
        EXPECT_EQ(page->GetTools().GetAt(0)->Shortcut, "");
        m_boxes.Answer(wxYES);
        page->GetKeyBox()->HandleKey(wxACCEL_CTRL, 'F');
        EXPECT_EQ(page->GetTools().GetAt(0)->Shortcut, "Ctrl+F");
        // Another tool's key moves too.
        page->SelectTool(1);
        // This time the key's owner is the first tool, not a built-in command, and the same
        // question is asked.
        m_boxes.Answer(wxYES);
        page->GetKeyBox()->HandleKey(wxACCEL_CTRL, 'F');
        EXPECT_EQ(page->GetTools().GetAt(0)->Shortcut, "");
        EXPECT_EQ(page->GetTools().GetAt(1)->Shortcut, "Ctrl+F");
    }
    EXPECT_EQ(m_boxes.ShownIds(), (std::vector<int>{6320, 6320, 6320}));
    EXPECT_EQ(Frame()->GetShortcutTable().FindCommand(find), kFirstTool + 1);
    // The find command's menu item no longer shows (or runs by) the key.
    wxMenuItem* findItem = Frame()->GetMenuBarOf(129)->FindItem(findCommand);
    ASSERT_NE(findItem, nullptr);
    // GetAccel returns a new object that the caller owns, or null when the item's label has no
    // key.
    std::unique_ptr<wxAcceleratorEntry> accel(findItem->GetAccel());
    EXPECT_EQ(accel, nullptr);
}

TEST_F(ExternalToolsTest, ThePageRefusesAHundredthToolAndKeepsALongerListWhole)
{
    app::CExternalToolList many;
    for (int i = 0; i < 99; ++i)
        many.AddTail(Tool("T" + std::to_string(i), "true", ""));
    Frame()->SetExternalTools(many);
    {
        CCustomizeSheet sheet(Frame(), CCustomizeSheet::kToolsPage);
        auto* page = dynamic_cast<CExternalToolsPage*>(sheet.GetPageByNumber(CCustomizeSheet::kToolsPage));
        EXPECT_FALSE(page->GetListBox()->GetNewButton()->IsEnabled());
        // Called directly, past the disabled button, so the limit must be kept by AddTool as well.
        EXPECT_FALSE(page->AddTool("One too many"));
        EXPECT_EQ(page->GetTools().GetCount(), 99);
    }
    EXPECT_EQ(Frame()->GetExternalTools().GetCount(), 99);

    // Adds positions 99 to 119, which takes the list to 120, more than the page lets a user
    // create.
    for (int i = 99; i < 120; ++i)
        many.AddTail(Tool("T" + std::to_string(i), "true", ""));
    Frame()->SetExternalTools(many);
    { CCustomizeSheet sheet(Frame(), CCustomizeSheet::kToolsPage); }
    // Opening and closing the page must not cut off the 21 tools beyond its limit.
    EXPECT_EQ(Frame()->GetExternalTools().GetCount(), 120);
    // The menu lists the first 99.
    wxMenu* menu = ToolsMenu();
    ASSERT_NE(menu, nullptr);
    // The menu is not really opened here, so its tool entries are brought up to date by hand.
    Frame()->RefreshMenuLists(menu);
    EXPECT_NE(menu->FindItem(platform::ToWxId(1327)), nullptr);
    EXPECT_EQ(menu->FindItem(platform::ToWxId(1328)), nullptr);
}

TEST_F(ExternalToolsTest, ANewToolOnThePageIsInTheMenuAfterTheSheetCloses)
{
    SetTools({});
    wxMenu* menu = ToolsMenu();
    ASSERT_NE(menu, nullptr);
    Frame()->RefreshMenuLists(menu);
    // Entry 1227 stands in the menu while there are no tools, and must be gone once one has been
    // added.
    EXPECT_NE(menu->FindItem(platform::ToWxId(1227)), nullptr);
    EXPECT_EQ(menu->FindItem(platform::ToWxId(kFirstTool)), nullptr);
    {
        CCustomizeSheet sheet(Frame(), CCustomizeSheet::kToolsPage);
        auto* page = dynamic_cast<CExternalToolsPage*>(sheet.GetPageByNumber(CCustomizeSheet::kToolsPage));
        ASSERT_TRUE(page->AddTool("Lister"));
        // A new tool is selected at once, so the command and key set below go to it.
        EXPECT_EQ(page->GetSelectedIndex(), 0);
        page->GetCommandEdit()->GetEdit()->SetValue("ls");
        page->GetKeyBox()->HandleKey(wxACCEL_CTRL | wxACCEL_SHIFT, 'L');
    }
    ASSERT_EQ(Frame()->GetExternalTools().GetCount(), 1);
    EXPECT_EQ(Frame()->GetExternalTools().GetAt(0)->Command, "ls");
    // Opening the menu twice shows one set of entries, with the key.
    for (int i = 0; i < 2; ++i) {
        wxMenuEvent open(wxEVT_MENU_OPEN, 0, menu);
        Frame()->ProcessWindowEvent(open);
    }
    // The window's keys run the tool too.
    const auto& keys = Frame()->GetAcceleratorEntries();
    // Accelerator entries carry the program's own command number, while menu items are looked up
    // by the id ToWxId gives for it.
    EXPECT_TRUE(std::any_of(keys.begin(), keys.end(), [](const wxAcceleratorEntry& e) {
        return e.GetCommand() == kFirstTool && e.GetKeyCode() == 'L' && e.GetFlags() == (wxACCEL_CTRL | wxACCEL_SHIFT);
    }));
    EXPECT_EQ(menu->FindItem(platform::ToWxId(1227)), nullptr);
    wxMenuItem* item = menu->FindItem(platform::ToWxId(kFirstTool));
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->GetItemLabel().utf8_string(), "Lister\tCtrl+Shift+L");
    int count = 0;
    // FindItem stops at the first match, so entries doubled by the second opening show up only by
    // counting.
    for (wxMenuItem* each : menu->GetMenuItems())
        count += each->GetId() == platform::ToWxId(kFirstTool);
    EXPECT_EQ(count, 1);
}

TEST_F(ExternalToolsTest, TheBuilderKeepsOneLineAndInsertsMacrosAtTheCaret)
{
    CToolArgBuilderDlg builder(Frame());
    builder.SetArguments("-v");
    builder.SetToolPath("/usr/bin/env");
    builder.InitDialog();
    wxTextCtrl* edit = builder.GetEdit();
    ASSERT_EQ(builder.GetList()->GetItemCount(), 16);
    EXPECT_EQ(builder.GetList()->GetItemText(15, 0), "$CurrentDir");  // rows go in at the top
    // A line break written into the edit is taken out again once events are pumped, and the text
    // before it stays as it was.
    edit->SetInsertionPointEnd();
    edit->WriteText("\n");
    PumpEvents(20);
    EXPECT_EQ(edit->GetValue(), "-v");
    EXPECT_EQ(builder.GetEnteredText(), "-v");
    edit->WriteText(" ");
    // Rows run opposite to the macro list: with 16 macros, index 0 is in row 15 and `$FileName`,
    // index 5, in row 10. Searching by name keeps the test free of that order.
    long fileNameRow = -1;
    for (long row = 0; row < builder.GetList()->GetItemCount(); ++row)
        if (builder.GetList()->GetItemText(row, 0) == "$FileName")
            fileNameRow = row;
    builder.InsertMacroOfRow(fileNameRow);
    EXPECT_EQ(builder.GetEnteredText(), "-v $FileName");
}

TEST_F(ExternalToolsTest, AChangedFileReachesOnlyTheDocumentWithExactlyItsPath)
{
    const std::string path = m_dir.Write("Watched.txt", "x");
    ASSERT_NE(Open(path), nullptr);
    std::vector<std::string> reacted;
    Frame()->SetFileChangedReaction([&](editor::CWispenDoc& doc) { reacted.push_back(doc.GetPath()); });
    // This path differs from the open document's in the case of one letter, and must not match it.
    // The call is direct, so any reaction would have been recorded when it returns.
    Frame()->OnFileChangedOnDisk(m_dir.File("watched.txt"));
    EXPECT_TRUE(reacted.empty());
    // Posted from another thread with its own copy of the path.
    {
        // join makes sure the path has been posted before it is overwritten with question marks.
        // If the post kept a reference to this string instead of its own copy, the pumped event
        // would carry the wrong path and match no document.
        std::string sent = path;
        std::thread([&] { Frame()->PostFileChangedOnDisk(sent); }).join();
        sent.assign(sent.size(), '?');
    }
    ASSERT_TRUE(PumpUntil([&] { return !reacted.empty(); }, 30000));
    EXPECT_EQ(reacted, std::vector<std::string>{path});
    wxGetApp().GetDocManager()->CloseDocuments(true);
    PumpEvents(20);
    // With its document closed the same path finds nothing, so the count stays at 1.
    Frame()->OnFileChangedOnDisk(path);
    EXPECT_EQ(reacted.size(), 1u);
    // The reaction refers to the local vector, so it is taken off the frame before that vector
    // goes.
    Frame()->SetFileChangedReaction(nullptr);
}

TEST_F(ExternalToolsTest, AHandedOverFileOpensOnce)
{
    const std::string path = m_dir.Write("handed.txt", "x");
    // The second call must find the document already open, and the empty path must open nothing.
    // SetUp closed all earlier documents, so exactly one is left.
    Frame()->OpenHandedOverFile(path);
    Frame()->OpenHandedOverFile(path);
    Frame()->OpenHandedOverFile("");
    PumpEvents(20);
    EXPECT_EQ(wxGetApp().GetDocManager()->GetDocumentsVector().size(), 1u);
}

// The program's start sets GDK_GL for itself; it was unset again while
// GTK's threads read the environment. It stays set now, and the programs
// the editor starts (tools, the file manager) go without it.
TEST_F(ExternalToolsTest, ProgramsTheEditorStartsGoWithoutItsOwnGlSetting)
{
    platform::SetForThisProcessOnly("GDK_GL", "disable");  // as the program's start does
    // An ordinary variable that must get through; without it, a child started with an empty
    // environment would look the same as one that lost just GDK_GL.
    setenv("PLUMORA_CHILD_MARK", "inherited", 1);
    // Programs that write down what they were given, one file each.
    const std::string bin = m_dir.File("bin");
    std::filesystem::create_directories(bin);
    auto recorder = [&](const std::string& name) {
        const std::string seen = m_dir.File(name + ".env");
        // The script writes to a ".part" file and renames it, so the final name appears only when
        // the content is complete and waiting for it to exist is enough. printenv skips unset
        // names: without GDK_GL the file holds "inherited" alone, with it "disable" would come
        // first.
        const std::string script = m_dir.Write("bin/" + name, "#!/bin/sh\nprintenv GDK_GL PLUMORA_CHILD_MARK > '" +
                                                                  seen + ".part'\nmv '" + seen + ".part' '" + seen + "'\n");
        EXPECT_EQ(::chmod(script.c_str(), 0755), 0);
        return seen;
    };
    const std::string pane = recorder("pane-tool"), detached = recorder("detached-tool");
    const std::string fileManager = recorder("xdg-open");
    const std::string savedPath = platform::GetEnv("PATH");
    // Puts the recorder folder first, so that a lookup of xdg-open finds the script and not the
    // system's program. The two tools are given by full path and do not depend on this.
    setenv("PATH", (bin + ":" + savedPath).c_str(), 1);

    ASSERT_NE(Open(m_dir.Write("doc.txt", "x\n")), nullptr);
    SetTools({Tool("Pane", bin + "/pane-tool", ""), Tool("Detached", bin + "/detached-tool", "", app::kToolDetached)});
    RunInPane(0);
    Command(kFirstTool + 1);
    // Goes to the frame of the active view, which is why a document is opened first.
    Command(editor::cmd::kOpenFolder, wxGetApp().GetActiveView()->GetFrame());
    for (const std::string& seen : {pane, detached, fileManager}) {
        EXPECT_TRUE(PumpUntil([&] { return std::filesystem::exists(seen); }, 30000)) << seen;
        EXPECT_EQ(ReadFile(seen), "inherited\n") << seen;
    }
    // The program itself keeps it.
    EXPECT_EQ(platform::GetEnv("GDK_GL"), "disable");
    // The environment is shared by the whole process, so later tests need the old PATH back.
    setenv("PATH", savedPath.c_str(), 1);
    unsetenv("PLUMORA_CHILD_MARK");
}

}  // namespace
