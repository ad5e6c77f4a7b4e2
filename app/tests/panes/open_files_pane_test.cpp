/// @file The open-files pane with real document windows in the running main window under Xvfb.
#include "../support/running_app_test.h"
#include "app/frame/command_ids.h"
#include "app/frame/main_frame.h"
#include "app/panes/solution_bar_open_files.h"
#include "app/application/wispen_app.h"
#include "app/panes/workspace_pane_ids.h"
#include "editor/hosts/hex_document.h"
#include "editor/mfc_scintilla.h"
#include "editor/wispen_doc.h"
#include "platform/testing/test_env.h"

#include <cstdlib>
#include <filesystem>
#include <gmock/gmock.h>
#include <sys/stat.h>
#include <wx/aui/tabmdi.h>
#include <wx/clipbrd.h>
#include <wx/dataobj.h>

namespace {

namespace fs = std::filesystem;
namespace panes = app::panes;
using app::CSolutionBarOpenFiles;
using app_testing::ReadFile;
using platform::testing::PumpEvents;
using platform::testing::PumpUntil;
using platform::testing::ScriptedMessageBoxes;
using platform::testing::TempDir;

// Checks the list of open files against real document windows: which lines it shows, what
// selecting one does and what its commands act on. Documents are opened through the application,
// FrameOf finds a document's window, and Select turns that window into the selected line before a
// command runs, because commands follow the line and not the active document. Lines are sorted by
// title rather than by order of opening, so tests look them up by window. FrameOf gives null for a
// null document and for one without a view.
wxWindow* FrameOf(wxDocument* doc)
{
    wxView* view = doc ? doc->GetFirstView() : nullptr;
    return view ? view->GetFrame() : nullptr;
}

class OpenFilesPaneTest : public app_testing::RunningAppTest {
protected:
    // Shows the pane on each call, since a pane gets its window when it is first shown. Showing it
    // does not change the active document, so tests may call this at any point.
    static CSolutionBarOpenFiles* Pane()
    {
        Frame()->ShowPane(CMainFrame::kPaneOpenFiles, true);
        return dynamic_cast<CSolutionBarOpenFiles*>(Frame()->GetPaneWindow(CMainFrame::kPaneOpenFiles));
    }
    wxDocument* Open(const std::string& name, const std::string& text = "text\n")
    {
        wxDocument* doc = wxGetApp().OpenFileAutoDetect(m_dir.Write(name, text));
        // Lets the new window and the refilled list settle before the caller looks at them.
        PumpEvents(10);
        return doc;
    }
    static std::vector<std::string> Lines()
    {
        std::vector<std::string> lines;
        for (unsigned i = 0; i < Pane()->GetCount(); ++i)
            lines.push_back(Pane()->GetString(i).utf8_string());
        return lines;
    }
    // The line that stands for a window, or -1 if it has none. The pointer is only compared, so a
    // window that is already closed may be asked for.
    static int LineOf(wxWindow* window)
    {
        for (unsigned i = 0; i < Pane()->GetCount(); ++i)
            if (Pane()->GetLineWindow(int(i)) == window)
                return int(i);
        return -1;
    }
    static void Select(wxWindow* window)
    {
        const int line = LineOf(window);
        // A failure only leaves this helper, not the test that called it; it mainly keeps -1 from
        // being set, which would clear the selection.
        ASSERT_GE(line, 0);
        // wx sends no list box event for a selection made by code, so the active document stays as
        // it is.
        Pane()->SetSelection(line);
    }
    static std::string Clipboard()
    {
        // Remains empty if the clipboard cannot be opened or has no text in it.
        std::string text;
        if (wxTheClipboard->Open()) {
            wxTextDataObject data;
            if (wxTheClipboard->GetData(data))
                text = data.GetText().utf8_string();
            wxTheClipboard->Close();
        }
        return text;
    }

    TempDir m_dir;
    ScriptedMessageBoxes m_boxes;
};

TEST_F(OpenFilesPaneTest, ListsDocumentWindowsSortedAndFollowsOpenAndClose)
{
    ASSERT_NE(Pane(), nullptr);
    // Opened first although it sorts last, so the order of opening cannot pass for the sorted one.
    wxDocument* gamma = Open("gamma.txt");
    Open("alpha.txt");
    Open("beta.txt");
    EXPECT_THAT(Lines(), ::testing::ElementsAre("alpha.txt", "beta.txt", "gamma.txt"));
    // A window being closed is left out.
    Pane()->Refill(FrameOf(gamma));
    // The window still exists at this point; it is missing only because it was passed to Refill.
    EXPECT_THAT(Lines(), ::testing::ElementsAre("alpha.txt", "beta.txt"));
    // Closing a window refreshes the list through the main window.
    Pane()->Refill(nullptr);
    // Clears the modified flag, so closing does not stop to ask about saving. The refill above put
    // gamma back in the list, so its absence below really comes from the closing.
    gamma->Modify(false);
    FrameOf(gamma)->Close();
    PumpEvents(20);
    EXPECT_THAT(Lines(), ::testing::ElementsAre("alpha.txt", "beta.txt"));
    // A new document appears at once.
    Command(ID_FILE_NEW);
    // The two remaining files and the new document.
    EXPECT_EQ(Lines().size(), 3u);
}

TEST_F(OpenFilesPaneTest, AWindowWithoutATitleIsListedByItsDocumentsTitle)
{
    Command(ID_FILE_NEW);
    wxDocument* doc = wxGetApp().GetDocManager()->GetCurrentDocument();
    ASSERT_NE(doc, nullptr);
    auto* frame = dynamic_cast<wxAuiMDIChildFrame*>(FrameOf(doc));
    ASSERT_NE(frame, nullptr);
    // An empty title is the case to test: the line must fall back to the document's readable name
    // and not be blank.
    frame->SetTitle(wxString());
    Pane()->Refill(nullptr);
    ASSERT_EQ(Lines().size(), 1u);
    EXPECT_FALSE(Lines()[0].empty());
    EXPECT_EQ(Lines()[0], doc->GetUserReadableName().utf8_string());
}

TEST_F(OpenFilesPaneTest, SelectingALineActivatesItsWindow)
{
    wxDocument* first = Open("one.txt");
    wxDocument* second = Open("two.txt");
    // The document opened last is the active one, so a switch to the first can be seen.
    ASSERT_EQ(Frame()->GetActiveChild(), FrameOf(second));
    // The pane's showing and focus do not switch documents.
    Frame()->ShowPane(CMainFrame::kPaneOpenFiles, false);
    Frame()->ShowPane(CMainFrame::kPaneOpenFiles, true);
    Pane()->SetFocus();
    PumpEvents(20);
    EXPECT_EQ(Frame()->GetActiveChild(), FrameOf(second));
    // A click on a line does.
    Select(FrameOf(first));
    // Both parts of a click are sent by hand, the button press first and then the list box event,
    // in the order a real click gives them.
    wxMouseEvent click(wxEVT_LEFT_DOWN);
    click.SetEventObject(Pane());
    Pane()->ProcessWindowEvent(click);
    wxCommandEvent selected(wxEVT_LISTBOX, Pane()->GetId());
    // The list box event carries the chosen line as its number.
    selected.SetInt(Pane()->GetSelection());
    selected.SetEventObject(Pane());
    Pane()->ProcessWindowEvent(selected);
    PumpEvents(20);
    EXPECT_EQ(Frame()->GetActiveChild(), FrameOf(first));
}

TEST_F(OpenFilesPaneTest, CommandsGreyByTheLinesDocument)
{
    // The length is given because of the zero byte in the middle, at which the string would
    // otherwise end.
    const std::string binary("\x01\x00\x02", 3);
    wxDocument* text = Open("t.txt");
    wxDocument* hex = wxGetApp().OpenFileAsHex(m_dir.Write("b.bin", binary));
    ASSERT_NE(dynamic_cast<editor::CHexDocument*>(hex), nullptr);
    Command(ID_FILE_NEW);
    wxDocument* untitled = wxGetApp().GetDocManager()->GetCurrentDocument();
    PumpEvents(10);
    Pane()->Refill(nullptr);

    struct Row {
        const char* name;
        wxDocument* doc;
        std::vector<int> enabled, greyed;
    };
    // What a line allows follows from its document: the untitled one has no file, so everything
    // that needs a path is greyed, and the hex one cannot be reloaded. Close others is not checked
    // for the hex line.
    const Row rows[] = {
        {"text", text,
         {panes::kCmdClose, panes::kCmdCloseOthers, panes::kCmdCopyPath, panes::kCmdOpenFolder, panes::kCmdTerminal,
          panes::kCmdReload},
         {}},
        {"hex", hex, {panes::kCmdClose, panes::kCmdCopyPath, panes::kCmdOpenFolder, panes::kCmdTerminal},
         {panes::kCmdReload}},
        {"untitled", untitled, {panes::kCmdClose, panes::kCmdCloseOthers},
         {panes::kCmdCopyPath, panes::kCmdOpenFolder, panes::kCmdTerminal, panes::kCmdReload}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Select(FrameOf(row.doc));
        for (int id : row.enabled)
            EXPECT_TRUE(Pane()->IsCommandEnabled(id)) << id;
        for (int id : row.greyed)
            EXPECT_FALSE(Pane()->IsCommandEnabled(id)) << id;
        // The menu's update events reach the pane first and say the same.
        for (int id : row.greyed)
            EXPECT_FALSE(CommandEnabled(id, Pane())) << id;
    }
}

TEST_F(OpenFilesPaneTest, CommandsActOnTheLinesWindowNotTheActiveOne)
{
    wxDocument* a = Open("a.txt");
    wxDocument* b = Open("b.txt");
    wxDocument* c = Open("c.txt");
    // The last file stays active while the commands below are aimed at other lines; without this a
    // command that used the active document could pass unnoticed.
    ASSERT_EQ(Frame()->GetActiveChild(), FrameOf(c));

    Select(FrameOf(a));
    Pane()->RunCommand(panes::kCmdCopyPath);
    EXPECT_EQ(Clipboard(), m_dir.File("a.txt"));

    // Kept because the document cannot be asked for its window after closing. From then on the
    // pointer serves only for comparison.
    wxWindow* bFrame = FrameOf(b);
    Select(bFrame);
    Pane()->RunCommand(panes::kCmdClose);
    PumpEvents(30);
    EXPECT_EQ(LineOf(bFrame), -1);
    EXPECT_THAT(Lines(), ::testing::ElementsAre("a.txt", "c.txt"));

    // Close others keeps the line's window, although another one is active.
    Select(FrameOf(a));
    Pane()->RunCommand(panes::kCmdCloseOthers);
    PumpEvents(30);
    EXPECT_THAT(Lines(), ::testing::ElementsAre("a.txt"));
    // The documents themselves must be gone, not only their lines.
    EXPECT_EQ(wxGetApp().GetDocManager()->GetDocumentsVector().size(), 1u);

    // Reload reads the line's file again, not the active document's.
    wxDocument* d = Open("d.txt", "before\n");
    // The new document is active, so reloading the wrong one would leave the old text in a.txt.
    ASSERT_EQ(Frame()->GetActiveChild(), FrameOf(d));
    m_dir.Write("a.txt", "changed on disk\n");
    Select(FrameOf(a));
    Pane()->RunCommand(panes::kCmdReload);
    PumpEvents(20);
    auto textOf = [](wxDocument* doc) {
        // The cast is not checked, so this is for text documents only; a hex document would give
        // null.
        return dynamic_cast<editor::CWispenDoc*>(doc)->GetEditor()->wxStyledTextCtrl::GetText().utf8_string();
    };
    EXPECT_EQ(textOf(a), "changed on disk\n");
    EXPECT_EQ(textOf(d), "before\n");
}

TEST_F(OpenFilesPaneTest, ALineWhoseWindowClosedDoesNothing)
{
    wxDocument* doc = Open("kept.txt");
    auto* kept = dynamic_cast<wxAuiMDIChildFrame*>(FrameOf(doc));
    ASSERT_NE(kept, nullptr);
    // A window that is not a document's, closing without telling the main window.
    auto* plain = new wxAuiMDIChildFrame(Frame(), wxID_ANY, "plain");
    // The extra window belongs to no document, so the list must take its line from the window
    // itself.
    PumpEvents(10);
    Pane()->Refill(nullptr);
    const int line = LineOf(plain);
    ASSERT_GE(line, 0);
    Pane()->SetSelection(line);
    // Gives the kept window the focus of the main window first, so the last checks can tell
    // whether a command has touched it.
    kept->Activate();
    plain->Destroy();
    PumpEvents(20);
    // Its line went with it; no line is left pointing at a dead window.
    EXPECT_THAT(Lines(), ::testing::ElementsAre("kept.txt"));
    for (unsigned i = 0; i < Pane()->GetCount(); ++i)
        EXPECT_NE(Pane()->GetLineWindow(int(i)), nullptr);
    // Nothing selected: the commands do nothing.
    Pane()->SetSelection(wxNOT_FOUND);
    // With no line selected there is no window to act on, so even commands that need no file are
    // disabled.
    for (int command : {panes::kCmdOpen, panes::kCmdClose, panes::kCmdCloseOthers, panes::kCmdCopyPath})
        EXPECT_FALSE(Pane()->IsCommandEnabled(command));
    // Run although it is disabled: the command must check the selection itself and must not fall
    // back to the active document.
    Pane()->RunCommand(panes::kCmdClose);
    PumpEvents(20);
    EXPECT_EQ(Frame()->GetActiveChild(), kept);
    EXPECT_EQ(wxGetApp().GetDocManager()->GetDocumentsVector().size(), 1u);
}

TEST_F(OpenFilesPaneTest, TerminalStartsInTheDocumentsFolderWithoutACommandLine)
{
    TempDir bin;
    const std::string record = bin.File("record.txt");
    const std::string script = bin.Write("x-terminal-emulator",
                                         "#!/bin/sh\n{ pwd; echo \"args:$#\"; } > '" + record + ".tmp'\n"
                                         "mv '" + record + ".tmp' '" + record + "'\n");
    ::chmod(script.c_str(), 0755);
    // A shell would split this name at the blanks, drop the quotes and run the part in $( ). The
    // folder has to arrive unchanged as the working directory.
    const std::string folder = m_dir.File("q \"x\" $(touch pwned)");
    fs::create_directory(folder);
    wxDocument* doc = Open("q \"x\" $(touch pwned)/f.txt");
    ASSERT_NE(doc, nullptr);
    Pane()->Refill(nullptr);
    Select(FrameOf(doc));

    // getenv gives null for an unset variable, from which no string may be built, so that case
    // becomes an empty text.
    const std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    // The script's folder comes first so that it is found before any installed terminal; the old
    // entries stay because the script itself needs mv.
    setenv("PATH", (bin.Path() + ":" + oldPath).c_str(), 1);
    Pane()->RunCommand(panes::kCmdTerminal);
    EXPECT_TRUE(PumpUntil([&] { return fs::exists(record); }, 30000));
    // The first line is the folder as pwd printed it, and "args:0" shows that the folder was not
    // passed as an argument.
    EXPECT_EQ(ReadFile(record), folder + "\nargs:0\n");
    EXPECT_FALSE(fs::exists(m_dir.File("pwned")));
    EXPECT_TRUE(m_boxes.Shown().empty());

    // No terminal installed: a message.
    setenv("PATH", m_dir.File("no-such-bin").c_str(), 1);
    Pane()->RunCommand(panes::kCmdTerminal);
    // The environment belongs to the whole process, so the old value is put back before the check,
    // and later tests find it unchanged.
    setenv("PATH", oldPath.c_str(), 1);
    EXPECT_THAT(m_boxes.ShownIds(), ::testing::ElementsAre(panes::kMsgNoTerminal));
}

}  // namespace
