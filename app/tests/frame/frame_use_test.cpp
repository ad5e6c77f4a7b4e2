/// @file The main window used as a new user does: pane tabs with documents open, broken layouts, new files, titles, focus.
#include "../support/running_app_test.h"
#include "app/frame/command_ids.h"
#include "app/frame/main_frame.h"
#include "app/application/wispen_app.h"
#include "editor/mfc_scintilla.h"
#include "editor/wispen_doc.h"
#include "editor/wispen_view.h"
#include "platform/id_table.h"
#include "platform/native_path.h"
#include "platform/testing/test_env.h"

#include <filesystem>
#include <fstream>
#include <gmock/gmock.h>
#include <wx/aui/auibook.h>
#include <wx/docview.h>
#include <wx/filehistory.h>
#include <wx/menu.h>
#include <wx/statusbr.h>
#include <wx/uiaction.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>
#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>

namespace {

using editor::CWispenDoc;
using platform::testing::PumpEvents;
using platform::testing::PumpUntil;
using platform::testing::TempDir;

// The fixture behind the tests here: each works on the running main window through Frame() and
// Command(), puts its files into m_dir, and reads from m_boxes which message boxes came up.
class FrameUseTest : public app_testing::RunningAppTest {
protected:

    // Gives the notebook that holds a pane as one of its pages. The pane is shown first. The cast
    // gives null when the pane's parent is not a notebook, so callers assert the result before
    // use.
    static wxAuiNotebook* PaneBook(int paneId)
    {
        Frame()->ShowPane(paneId, true);
        return dynamic_cast<wxAuiNotebook*>(Frame()->GetPaneWindow(paneId)->GetParent());
    }
    // The result keeps the order of opening: docs.front() is the first tab and docs.back() the
    // current document. The pumping lets the activation of the last one settle before a test looks
    // at it.
    std::vector<wxDocument*> OpenThree()
    {
        std::vector<wxDocument*> docs;
        for (const char* name : {"one.txt", "two.txt", "three.txt"})
            docs.push_back(wxGetApp().OpenDocumentFile(m_dir.Write(name, std::string(name) + "\n")));
        PumpEvents(20);
        return docs;
    }
    // Panes count from 0. Pane 2 is the one that the tests here read for the caret position.
    static std::string StatusText(int pane) { return Frame()->GetStatusBar()->GetStatusText(pane).utf8_string(); }

    TempDir m_dir;
    platform::testing::ScriptedMessageBoxes m_boxes;
};

TEST_F(FrameUseTest, PaneTabsAndPaneCommandsLeaveTheActiveDocumentAlone)
{
    const std::vector<wxDocument*> docs = OpenThree();
    ASSERT_EQ(wxGetApp().GetFrames().size(), 3u);
    // Kept as a pointer and compared after each step, so a switch to another child shows even if
    // its title were the same.
    wxAuiMDIChildFrame* active = Frame()->GetActiveChild();
    ASSERT_NE(active, nullptr);
    ASSERT_EQ(wxGetApp().GetDocManager()->GetCurrentDocument(), docs.back());

    // Every tab of both pane groups, as a click selects it.
    for (int paneId : {CMainFrame::kPaneFolderTree, CMainFrame::kPaneToolOutput}) {
        wxAuiNotebook* book = PaneBook(paneId);
        ASSERT_NE(book, nullptr);
        for (size_t i = 0; i < book->GetPageCount(); ++i) {
            SCOPED_TRACE(i);
            // SetSelection sends the page-changing events that a click sends; ChangeSelection
            // would skip the handlers that this test is about.
            book->SetSelection(i);
            PumpEvents(10);
            EXPECT_EQ(Frame()->GetActiveChild(), active);
        }
    }
    // The pane commands: each toggle off and on, then Show All Panes.
    for (int paneId : {CMainFrame::kPaneProject, CMainFrame::kPaneFolderTree, CMainFrame::kPaneHtmlList,
                       CMainFrame::kPaneOpenFiles, CMainFrame::kPaneDatabase, CMainFrame::kPaneToolOutput,
                       CMainFrame::kPaneFunctionList}) {
        SCOPED_TRACE(paneId);
        // The command goes out twice, so the pane ends as visible as it began and the next pane
        // starts from the same layout.
        Command(paneId);
        PumpEvents(10);
        EXPECT_EQ(Frame()->GetActiveChild(), active);
        Command(paneId);
        PumpEvents(10);
        EXPECT_EQ(Frame()->GetActiveChild(), active);
    }
    // One pane is hidden first, so that Show All Panes has something to bring back.
    Frame()->ShowPane(CMainFrame::kPaneProject, false);
    Command(ID_SHOW_ALL_PANES);
    PumpEvents(10);
    EXPECT_EQ(Frame()->GetActiveChild(), active);
    // The frame's active child and the document manager's current document are kept separately and
    // could drift apart, so both are checked.
    EXPECT_EQ(wxGetApp().GetDocManager()->GetCurrentDocument(), docs.back());
}

TEST_F(FrameUseTest, AMouseClickOnAPaneTabShowsThatPaneAndKeepsTheDocument)
{
    const std::vector<wxDocument*> docs = OpenThree();
    Command(ID_SHOW_ALL_PANES);
    PumpEvents(20);
    wxAuiMDIChildFrame* active = Frame()->GetActiveChild();
    ASSERT_NE(active, nullptr);
    // The simulator feeds real input to the window system, which delivers it later. Hence the
    // pumping after each move and click.
    wxUIActionSimulator mouse;
    // Clicks at the middle of the tab, as the user gives them: once, twice.
    auto clickTab = [&mouse](wxAuiNotebook* book, size_t page, bool twice) {
        // FindTab fills in the tab row and the index within that row. A notebook can be split into
        // several rows, so this index need not equal the page number.
        wxAuiTabCtrl* tabs = nullptr;
        int index = -1;
        if (!book->FindTab(book->GetPage(page), &tabs, &index))
            return false;
        // A tab scrolled out of the row is brought in as the row's arrows would.
        tabs->MakeTabVisible(index, tabs);
        // The tab rectangles are set while the row is drawn, so the repaint must come before the
        // rectangle is read.
        tabs->Update();
        PumpEvents(5);
        // An empty rectangle means the tab was not drawn, and there is no point to click. For x
        // 90, y 0, width 60 and height 24, the click lands at (110, 12) in the row.
        const wxRect rect = tabs->GetPage(size_t(index)).rect;
        if (rect.IsEmpty())
            return false;
        // The left third of the tab: the active tab's close button sits at its right.
        mouse.MouseMove(tabs->ClientToScreen(wxPoint(rect.x + rect.width / 3, rect.y + rect.height / 2)));
        PumpEvents(5);
        twice ? mouse.MouseDblClick() : mouse.MouseClick();
        PumpEvents(10);
        return true;
    };
    for (int paneId : {CMainFrame::kPaneFolderTree, CMainFrame::kPaneToolOutput}) {
        wxAuiNotebook* book = PaneBook(paneId);
        ASSERT_NE(book, nullptr);
        // The lower bounds keep the loops below from passing with no page, or too few, to click.
        ASSERT_GE(book->GetPageCount(), paneId == CMainFrame::kPaneFolderTree ? 5u : 1u);
        // With five pages the inner loop visits 4, 3, 2, 1, 0. The single-click round ends on page
        // 0, so the double-click round, starting at page 4, changes the page from its first click
        // too.
        for (const bool twice : {false, true}) {
            // From the last page back to the first, so that each click changes the page.
            for (size_t i = book->GetPageCount(); i-- > 0;) {
                SCOPED_TRACE(testing::Message() << "pane group " << paneId << ", page " << i
                                                << (twice ? ", double click" : ", single click"));
                ASSERT_TRUE(clickTab(book, i, twice));
                // A changed selection alone is not enough: the page window itself must also be
                // shown, which the next check covers.
                EXPECT_EQ(book->GetSelection(), int(i));
                EXPECT_TRUE(book->GetPage(i)->IsShown());
                EXPECT_EQ(Frame()->GetActiveChild(), active);
                EXPECT_EQ(wxGetApp().GetDocManager()->GetCurrentDocument(), docs.back());
            }
        }
    }
}

TEST_F(FrameUseTest, ABrokenLayoutFileGivesTheDefaultLayout)
{
    // The default layout comes first so that the saved text holds the entries edited below.
    // Loading that text unchanged must succeed, or the refusals further down would prove nothing.
    Frame()->ApplyDefaultLayout();
    const std::string good = Frame()->SaveLayoutText();
    ASSERT_TRUE(Frame()->LoadLayoutText(good)) << good;
    // Returns a copy of the good layout with the first match changed. A missing match is reported
    // as a failure, since the row would otherwise test an undamaged layout.
    auto replaced = [&good](const std::string& from, const std::string& to) {
        std::string text = good;
        const std::size_t at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        if (at != std::string::npos)
            text.replace(at, from.size(), to);
        return text;
    };
    // The entry of one pane in the perspective, up to its "|".
    auto entryOf = [&good](const std::string& name) {
        // The closing semicolon keeps a longer name with the same beginning from matching, and the
        // + 1 takes in the "|", so entries can be joined or removed whole. The name must be in the
        // layout, as substr throws for a position past the end.
        const std::size_t at = good.find("name=" + name + ";");
        return good.substr(at, good.find('|', at) - at + 1);
    };
    // One damaged layout, with the words that name it in a failure message.
    struct Row {
        const char* what;
        std::string text;
    };
    // Each row differs from the good layout in one respect, so a failure points at the rule that
    // was missed. The last row puts a page number in front of the list already there, which makes
    // that page appear twice.
    const Row rows[] = {
        {"a pane named twice", replaced(entryOf("Output"), entryOf("Output") + entryOf("Output"))},
        {"no document area", replaced(entryOf("mdiclient"), "")},
        {"a hidden document area", replaced(entryOf("mdiclient"), "name=mdiclient;caption=;state=2;dir=5;layer=0;"
                                                                  "row=0;pos=0;prop=100000;bestw=20;besth=20;"
                                                                  "minw=-1;minh=-1;maxw=-1;maxh=-1;floatx=-1;"
                                                                  "floaty=-1;floatw=-1;floath=-1|")},
        {"an unknown pane", replaced(entryOf("Output"), entryOf("Output") + "name=Stranger;caption=;state=0;dir=4;"
                                                                               "layer=0;row=0;pos=0;prop=100000;"
                                                                               "bestw=20;besth=20;minw=-1;minh=-1;"
                                                                               "maxw=-1;maxh=-1;floatx=-1;floaty=-1;"
                                                                               "floatw=-1;floath=-1|")},
        {"a page listed twice", replaced("Workspace=", "Workspace=59585,")},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // A refusal must still leave a usable window: the document area and both pane groups are
        // visible afterwards. As the rows share one frame, each starts from the layout that the
        // row before it left.
        EXPECT_FALSE(Frame()->LoadLayoutText(row.text)) << row.text;
        EXPECT_TRUE(Frame()->GetAuiManager().GetPane("mdiclient").IsShown());
        EXPECT_TRUE(Frame()->IsPaneShown(CMainFrame::kPaneFolderTree));
        EXPECT_TRUE(Frame()->IsPaneShown(CMainFrame::kPaneToolOutput));
        // What is written back is a sound layout again.
        EXPECT_TRUE(Frame()->LoadLayoutText(Frame()->SaveLayoutText()));
    }
}

TEST_F(FrameUseTest, ANewFileNameOpensAnEmptyDocumentSavedThereOnFirstSave)
{
    // File() only names a path in the folder, while Write() also creates the file. The check for
    // existence below relies on this.
    const std::string path = m_dir.File("new.cpp");
    auto* doc = dynamic_cast<CWispenDoc*>(wxGetApp().OpenOrCreateFile(path));
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->GetPath(), path);
    EXPECT_FALSE(std::filesystem::exists(path)) << "nothing is written before a save";
    EXPECT_TRUE(m_boxes.Shown().empty());
    // The same name again brings the document forward.
    EXPECT_EQ(wxGetApp().OpenOrCreateFile(path), doc);
    // The same pointer and a count of one together show that no second document was made for the
    // path.
    EXPECT_EQ(wxGetApp().GetDocManager()->GetDocumentsVector().size(), 1u);

    // The second argument is a length in bytes: one for the letter and one for the line feed.
    doc->GetEditor()->AddText("x\n", 2);
    ASSERT_TRUE(doc->Save());
    // Opened in binary, so that the comparison is of the exact bytes on disk.
    std::ifstream in(path, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "x\n");

    // A folder that does not exist, or a folder itself, is still an error.
    m_boxes.Clear();
    EXPECT_EQ(wxGetApp().OpenOrCreateFile(m_dir.File("no-such-folder/new.txt")), nullptr);
    EXPECT_EQ(wxGetApp().OpenOrCreateFile(m_dir.Path()), nullptr);
    // One box for each of the two refused opens. The list was cleared before them, so earlier
    // messages cannot make up the number.
    EXPECT_EQ(m_boxes.Shown().size(), 2u);
}

TEST_F(FrameUseTest, EveryCommandLineFileOpensAndTheLastIsActive)
{
    const std::string a = m_dir.Write("a.txt", "a\n");
    const std::string b = m_dir.Write("b.txt", "b\n");
    const std::string c = m_dir.File("c-new.txt");
    // The names must be set before StartMainWindow, which opens them. The third does not exist on
    // disk, so this also covers creating a document at startup.
    wxGetApp().SetCommandLineFiles({a, b, c});
    // The fixture's window has to go first. wxWidgets destroys a closed top-level window from the
    // event loop, so the events are pumped before a new one is started.
    Frame()->Close();
    PumpEvents(50);
    ASSERT_TRUE(wxGetApp().StartMainWindow());
    PumpEvents(50);
    // Emptied again so that a main window started later does not open these files.
    wxGetApp().SetCommandLineFiles({});
    EXPECT_EQ(wxGetApp().GetFrames().size(), 3u);
    auto* active = dynamic_cast<CWispenDoc*>(wxGetApp().GetDocManager()->GetCurrentDocument());
    ASSERT_NE(active, nullptr);
    EXPECT_EQ(active->GetPath(), c);
}

TEST_F(FrameUseTest, CommandLineNamesAreKeptAsTheirBytes)
{
    // The byte E9 followed by a full stop is not valid UTF-8, so a conversion to text could lose
    // the name. The "--" ends the options, which makes "-dash.txt" a file although it starts with
    // a dash.
    const char* args[] = {"qorvpro", "--sync", "a.txt", "caf\xE9.txt", "--", "-dash.txt"};
    // The raw bytes are handed over beside the wxWidgets arguments, because those are held as
    // converted text.
    SetRawCommandLine(6, const_cast<char**>(args));
    wxCmdLineArgsArray wxArgs;
    wxArgs.Init(6, const_cast<char**>(args));
    // Of the six arguments the program name, the switch and the "--" drop out, and the three names
    // keep their order.
    EXPECT_THAT(CommandLineFiles(6, wxArgs), ::testing::ElementsAre("a.txt", "caf\xE9.txt", "-dash.txt"));
    // Takes the raw arguments away again, so that a later test does not see this local array.
    SetRawCommandLine(0, nullptr);
}

TEST_F(FrameUseTest, TitlesAndStatusFollowTheActiveDocument)
{
    Command(ID_FILE_NEW);
    Command(ID_FILE_NEW);
    PumpEvents(20);
    // Copied into a standard vector, so that the documents can be indexed and walked with a range
    // loop.
    const wxDocVector all = wxGetApp().GetDocManager()->GetDocumentsVector();
    const std::vector<wxDocument*> docs(all.begin(), all.end());
    ASSERT_EQ(docs.size(), 2u);
    for (wxDocument* doc : docs)
        EXPECT_THAT(doc->GetUserReadableName().utf8_string(), ::testing::StartsWith("Untitled"));
    // Sharing the "Untitled" start is not enough: two new documents must be told apart by name.
    EXPECT_NE(docs[0]->GetUserReadableName(), docs[1]->GetUserReadableName());

    auto* one = dynamic_cast<CWispenDoc*>(wxGetApp().OpenDocumentFile(m_dir.Write("one.txt", "ab\ncd\n")));
    ASSERT_NE(one, nullptr);
    // The title is waited for rather than read at once, since it may change only when events are
    // handled.
    EXPECT_TRUE(PumpUntil([] { return Frame()->GetTitle() == "Plumora Pro - one.txt"; }, 30000))
        << Frame()->GetTitle();
    one->GetEditor()->GotoPos(4);
    // Another document's caret does not stay in the status bar.
    ASSERT_TRUE(wxGetApp().GetMainFrame()->ActivateDocument(one->GetPath()));
    EXPECT_TRUE(PumpUntil([] { return StatusText(2) == "Ln  2 Col  2"; }, 30000)) << StatusText(2);

    // A renamed document shows its new name in its tab and the title.
    one->SetTitle("renamed.txt");
    EXPECT_TRUE(PumpUntil([] { return Frame()->GetTitle() == "Plumora Pro - renamed.txt"; }, 30000));
    EXPECT_EQ(Frame()->GetActiveChild()->GetTitle(), "renamed.txt");

    // The argument forces the closing, so a document that objects cannot stop it. With none left,
    // the title falls back to the program name and the caret position must disappear.
    wxGetApp().GetDocManager()->CloseDocuments(true);
    EXPECT_TRUE(PumpUntil([] { return Frame()->GetTitle() == "Plumora Pro"; }, 30000));
    EXPECT_TRUE(PumpUntil([] { return StatusText(2) != "Ln  2 Col  2"; }, 30000));
}

TEST_F(FrameUseTest, ANewDocumentAndAClickedTabTakeTheKeyboardFocus)
{
    const std::vector<wxDocument*> docs = OpenThree();
    // Keyboard focus depends on the window being the active one, so it is brought to the front
    // first.
    Frame()->Raise();
    Command(ID_FILE_NEW);
    PumpEvents(50);
    auto* created = dynamic_cast<CWispenDoc*>(wxGetApp().GetDocManager()->GetCurrentDocument());
    ASSERT_NE(created, nullptr);
    // Being the current document is not enough: keys must reach its editor, so the focused window
    // is compared with it.
    EXPECT_TRUE(PumpUntil([created] { return wxWindow::FindFocus() == created->GetEditor(); }, 30000));

    // A completion list open in the new document closes when another tab
    // takes over.
    created->GetEditor()->AutoCompShow(0, "alpha beta");
    // Without this check the last expectation would also pass if the list had never opened.
    ASSERT_TRUE(created->GetEditor()->AutoCompActive());
    wxAuiNotebook* tabs = Frame()->GetNotebook();
    // Page 0 belongs to the first document opened, hence docs.front() below.
    tabs->SetSelection(0);
    auto* first = dynamic_cast<CWispenDoc*>(docs.front());
    EXPECT_TRUE(PumpUntil([first] { return wxWindow::FindFocus() == first->GetEditor(); }, 30000));
    // Checked after the focus has reached the other editor, when the switch is complete.
    EXPECT_FALSE(created->GetEditor()->AutoCompActive());
}

TEST_F(FrameUseTest, TabKeysCloseAndWalkTheDocumentsAndMenusShowThem)
{
    const std::vector<wxDocument*> docs = OpenThree();
    // True only when one entry matches in modifier, key and command together. The table holds
    // wxWidgets ids, so the command is converted before comparing.
    auto hasKey = [](int flags, int key, int command) {
        for (const wxAcceleratorEntry& entry : Frame()->GetAcceleratorEntries())
            if (entry.GetFlags() == flags && entry.GetKeyCode() == key && entry.GetCommand() == platform::ToWxId(command))
                return true;
        return false;
    };
    EXPECT_TRUE(hasKey(wxACCEL_CTRL, 'W', ID_FILE_CLOSE));
    EXPECT_TRUE(hasKey(wxACCEL_CTRL, WXK_F4, ID_FILE_CLOSE));
    EXPECT_TRUE(hasKey(wxACCEL_CTRL, WXK_PAGEDOWN, ID_NEXT_WINDOW));
    EXPECT_TRUE(hasKey(wxACCEL_CTRL, WXK_PAGEUP, ID_PREVIOUS_WINDOW));
    wxMenuBar* bar = Frame()->GetMenuBar();
    // The part of a menu label after the tab character is the shortcut shown. Two keys close a
    // document, and the menu shows Ctrl+W.
    EXPECT_THAT(bar->FindItem(platform::ToWxId(ID_FILE_CLOSE))->GetItemLabel().utf8_string(),
                ::testing::EndsWith("\tCtrl+W"));
    EXPECT_THAT(bar->FindItem(platform::ToWxId(ID_NEXT_WINDOW))->GetItemLabel().utf8_string(),
                ::testing::EndsWith("\tCtrl+PgDn"));

    // A function rather than a stored value, because the current document changes with each
    // command below.
    auto current = [] { return wxGetApp().GetDocManager()->GetCurrentDocument(); };
    ASSERT_EQ(current(), docs[2]);
    Command(ID_NEXT_WINDOW);
    PumpEvents(20);
    // From the third document the next one is the first, and going back from there returns to the
    // third.
    EXPECT_EQ(current(), docs[0]) << "the walk wraps round";
    Command(ID_PREVIOUS_WINDOW);
    PumpEvents(20);
    EXPECT_EQ(current(), docs[2]);
    Command(ID_FILE_CLOSE);
    PumpEvents(20);
    EXPECT_EQ(wxGetApp().GetFrames().size(), 2u);
}

TEST_F(FrameUseTest, TheSqlAndCompareCommandsAreOn)
{
    const struct {
        int id;
        bool enabled;
    } cases[] = {{ID_NEW_SQL_DOCUMENT, true}, {ID_COMPARE_FILES, true}};
    for (const auto& c : cases) {
        // Sends the frame the same query a menu item sends before it is drawn, so the answer comes
        // from the real update handlers.
        wxUpdateUIEvent update(platform::ToWxId(c.id));
        Frame()->ProcessWindowEvent(update);
        // A handler that does not call Enable leaves GetSetEnabled false, and the item then keeps
        // its enabled state. That case counts as on.
        EXPECT_EQ(!update.GetSetEnabled() || update.GetEnabled(), c.enabled) << c.id;
    }
    EXPECT_EQ(wxGetApp().GetDocManager()->GetFileHistory()->GetMaxFiles(), 4u);
}

TEST_F(FrameUseTest, ANewDocumentWritesLfAndUtf8WithoutAMark)
{
    Command(ID_FILE_NEW);
    PumpEvents(20);
    auto* doc = dynamic_cast<CWispenDoc*>(wxGetApp().GetDocManager()->GetCurrentDocument());
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->GetLineEnding(), editor::LineEnding::Lf);
    EXPECT_EQ(doc->GetEncoding(), editor::TextEncoding::Utf8);
    editor::CMFCScintilla* editor = doc->GetEditor();
    // The accented letter takes two bytes in UTF-8, so four characters need a length of 5.
    editor->AddText("caf\xC3\xA9", 5);
    // Goes through the editor's own line break instead of adding a fixed character, so the file
    // shows which ending a new document uses.
    editor->NewLine();
    editor->AddText("x", 1);
    const std::string path = m_dir.File("new.txt");
    ASSERT_TRUE(doc->DoSave(path));
    std::ifstream in(path, std::ios::binary);
    // Seven bytes in all: five for the word, one line feed and the x. A byte order mark or a
    // carriage return would make the comparison fail.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "caf\xC3\xA9\nx");
}

TEST_F(FrameUseTest, AFileNameThatIsNotUtf8OpensAndSaves)
{
    const std::string path = m_dir.Write("caf\xE9.txt", "old\n");  // a Latin-1 byte in the name
    auto* doc = dynamic_cast<CWispenDoc*>(wxGetApp().OpenOrCreateFile(path));
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->GetPath(), path);
    EXPECT_EQ(wxGetApp().OpenDocumentFile(path), doc) << "found again by its bytes";
    // The caret of a freshly opened document is at the start, so the text goes in front of "old".
    doc->GetEditor()->AddText("new ", 4);
    ASSERT_TRUE(doc->Save());
    std::ifstream in(path, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "new old\n");
    // A new file of such a name, given on the command line.
    const std::string fresh = m_dir.File("n\xE4u.txt");
    auto* created = dynamic_cast<CWispenDoc*>(wxGetApp().OpenOrCreateFile(fresh));
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(created->GetPath(), fresh);
    created->GetEditor()->AddText("x", 1);
    ASSERT_TRUE(created->Save());
    EXPECT_TRUE(std::filesystem::exists(fresh));
}

// The real message boxes, read as they open and answered unseen (No or OK):
// the text is the one the box is given to show.
class RealMessageBoxes : public wxModalDialogHook {
public:
    // Setting an empty handler returns the scripted one, which is kept for the destructor. With no
    // handler in place the real dialogs are created, and the registered hook sees them.
    RealMessageBoxes() : m_scripted(platform::SetMessageBoxHandler({})) { Register(); }
    ~RealMessageBoxes() override
    {
        // Undone in the reverse order of the constructor: the hook goes first, then the scripted
        // handler returns.
        Unregister();
        platform::SetMessageBoxHandler(std::move(m_scripted));
    }
    const std::vector<wxString>& Texts() const { return m_texts; }
    void Clear() { m_texts.clear(); }

protected:
    // wxWidgets calls this before a modal dialog is shown. wxID_NONE lets the dialog run as usual;
    // another value becomes its result and the dialog is not shown.
    int Enter(wxDialog* dialog) override
    {
        auto* box = dynamic_cast<wxMessageDialog*>(dialog);
        if (!box)
            return wxID_NONE;
        m_texts.push_back(box->GetMessage());
        // A box with Yes and No buttons is answered No, and one without them OK, so the test never
        // waits for a user.
        return (box->GetMessageDialogStyle() & wxYES_NO) ? wxID_NO : wxID_OK;
    }

private:
    platform::MessageBoxHandler m_scripted;
    std::vector<wxString> m_texts;
};

// A message about a file whose name is not UTF-8 came out as an empty box.
TEST_F(FrameUseTest, MessagesAboutAFileWhoseNameIsNotUtf8ShowTheName)
{
    const std::string name = "caf\xE9.txt";
    const std::string path = m_dir.Write(name, "old\n");
    const std::string folder = m_dir.File("dossier caf\xE9");
    ASSERT_TRUE(std::filesystem::create_directory(folder));
    const std::string fifo = m_dir.File("tub\xE9");
    // A named pipe exists and is not a folder, so it reaches a different refusal from the one for
    // the directory.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    auto* doc = dynamic_cast<CWispenDoc*>(wxGetApp().OpenDocumentFile(path));
    ASSERT_NE(doc, nullptr);
    // With the four bytes already in the file this makes 8004, well over the limit of 4096 set for
    // the save below.
    const std::string typed(8000, 'x');
    doc->GetEditor()->AddText(typed.c_str(), intptr_t(typed.size()));
    // Kept so that the setting can be put back once the outside change has been tested.
    const int setting = Frame()->GetRecords().General.FileModification;
    Frame()->GetRecords().General.FileModification = 2;  // asked at a change
    // Created after the document is open, so it records only the boxes of the cases below. It goes
    // at the end of the test, before the fixture's m_boxes that it stands in for.
    RealMessageBoxes boxes;
    // Each case shows one box whose text holds the name as the tab shows it.
    const auto shows = [&boxes](const std::string& shownName, const wxString& words) {
        ASSERT_TRUE(PumpUntil([&boxes] { return !boxes.Texts().empty(); }, 30000)) << "no box";
        ASSERT_EQ(boxes.Texts().size(), 1u);
        const wxString text = boxes.Texts().front();
        EXPECT_NE(text.Find(platform::PathToWx(shownName)), wxNOT_FOUND) << text.utf8_string();
        EXPECT_NE(text.Find(words), wxNOT_FOUND) << text.utf8_string();
    };

    {
        SCOPED_TRACE("a save that the disk refuses");
        // A file size limit fails the write as a full disk does.
        const auto oldSignal = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{};
        ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &limit), 0);
        // Only the soft limit is lowered. The hard limit stays, because a process without
        // privileges could not raise it again afterwards.
        const rlimit small{4096, limit.rlim_max};
        ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
        Command(ID_FILE_SAVE);
        ::setrlimit(RLIMIT_FSIZE, &limit);
        // The limit and the signal are put back before the box is examined, so that other writes,
        // such as test output, are not affected.
        std::signal(SIGXFSZ, oldSignal);
        shows(name, "could not be saved");
        // A failed save must lose nothing: the old file is whole on disk and the typed text is
        // still marked as unsaved.
        EXPECT_EQ(app_testing::ReadFile(path), "old\n");
        EXPECT_TRUE(doc->IsModified());
    }
    {
        SCOPED_TRACE("the file changed by another program");
        boxes.Clear();
        // Written past the editor, as another program would do it, while the document has unsaved
        // text. The box is answered No by the hook.
        m_dir.Write(name, "changed elsewhere\n");
        shows(name, "has been changed by another program");
        EXPECT_TRUE(doc->IsModified()) << "No keeps the unsaved text";
    }
    Frame()->GetRecords().General.FileModification = setting;
    for (const std::string& target : {folder, fifo}) {
        SCOPED_TRACE(target);
        boxes.Clear();
        EXPECT_EQ(wxGetApp().OpenDocumentFile(target), nullptr);
        // Both targets are refused with null and one box, but each has its own reason, so the
        // expected words depend on the target.
        shows(target, target == folder ? "Is a directory" : "not a regular file");
    }
}

}  // namespace
