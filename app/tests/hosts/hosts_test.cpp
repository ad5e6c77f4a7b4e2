/// @file The hex, compare and preview windows in the running program under Xvfb.
#include "../support/running_app_test.h"
#include "app/frame/command_ids.h"
#include "app/frame/find_service.h"
#include "app/frame/main_frame.h"
#include "settings/settings_store.h"
#include "app/application/wispen_app.h"
#include "bytewarden/protocol.h"
#include "editor/hosts/compare_dialog.h"
#include "editor/hosts/compare_document.h"
#include "editor/hosts/hex_document.h"
#include "editor/hosts/hex_edit_view.h"
#include "editor/hosts/hex_find_dialog.h"
#include "editor/hosts/hex_goto.h"
#include "editor/hosts/html_preview.h"
#include "editor/hosts/preview_page.h"
#include "editor/mfc_scintilla.h"
#include "editor/scintilla_frame.h"
#include "editor/toolbar_find_combo.h"
#include "editor/view_hint.h"
#include "editor/wispen_doc.h"
#include "editor/wispen_view.h"
#include "platform/id_table.h"
#include "platform/folders.h"
#include "platform/private_temp.h"
#include "platform/testing/test_env.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <fstream>
#include <gmock/gmock.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <wx/aui/tabmdi.h>
#include <wx/checkbox.h>
#include <wx/clipbrd.h>
#include <wx/combobox.h>
#include <wx/docview.h>
#include <wx/radiobut.h>
#include <wx/statusbr.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>
#include <wx/webview.h>

wxApp* PlumoraCreateTestApp()
{
    return new CWispenApp;
}

namespace {

using app_testing::ReadFile;

namespace bw = bytewarden;
using platform::testing::PumpEvents;
using platform::testing::PumpUntil;
using platform::testing::TempDir;

class HostsTest : public app_testing::RunningAppTest {
protected:
    void TearDown() override
    {
        wxGetApp().GetDocManager()->CloseDocuments(true);
        PumpEvents(20);
    }

    static std::string Pane(int index) { return Frame()->GetStatusBar()->GetStatusText(index).utf8_string(); }

    /// Sends a command as the menu or a key would, to the active child frame.
    static void Command(wxWindow* target, int id)
    {
        wxCommandEvent event(wxEVT_MENU, platform::ToWxId(id));
        target->GetEventHandler()->ProcessEvent(event);
    }
    static bool Enabled(wxWindow* target, int id)
    {
        wxUpdateUIEvent event(platform::ToWxId(id));
        target->GetEventHandler()->ProcessEvent(event);
        return event.GetEnabled();
    }

    editor::CHexEditView* OpenHex(const std::string& name, const std::string& bytes)
    {
        wxDocument* doc = wxGetApp().OpenFileAsHex(m_dir.Write(name, bytes));
        return doc ? dynamic_cast<editor::CHexEditView*>(doc->GetFirstView()) : nullptr;
    }

    TempDir m_dir;
    platform::testing::ScriptedMessageBoxes m_boxes;
};

// --- Hex ---------------------------------------------------------------------

TEST_F(HostsTest, BinaryFilesOpenAsHexAndUnreadableOnesOpenNothing)
{
    const std::string path = m_dir.Write("data.bin", std::string("ab\0cd", 5));
    wxDocument* doc = wxGetApp().OpenDocumentFile(path);
    auto* hex = dynamic_cast<editor::CHexDocument*>(doc);
    ASSERT_NE(hex, nullptr);
    auto* view = dynamic_cast<editor::CHexEditView*>(hex->GetFirstView());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->Send(bw::kGetLength), 5);
    EXPECT_EQ(view->GetControl()->GetId(), platform::ToWxId(1));
    EXPECT_FALSE(wxGetApp().IsFrameRegistered(view->GetFrame()));

    // A folder cannot be loaded: the open fails with a message naming it and
    // leaves no document behind (an empty one could be saved over the file).
    const std::size_t before = wxGetApp().GetDocManager()->GetDocumentsVector().size();
    std::filesystem::create_directory(m_dir.File("folder"));
    m_boxes.Clear();
    EXPECT_EQ(wxGetApp().OpenFileAsHex(m_dir.File("folder")), nullptr);
    PumpEvents(20);
    ASSERT_EQ(m_boxes.ShownIds(), std::vector<int>{10510});
    EXPECT_THAT(m_boxes.Shown()[0].text, ::testing::HasSubstr("folder"));
    EXPECT_EQ(wxGetApp().GetDocManager()->GetDocumentsVector().size(), before);
}

/// The resident memory of this process in bytes.
long ResidentBytes()
{
    std::ifstream statm("/proc/self/statm");
    long size = 0, resident = 0;
    statm >> size >> resident;
    return resident * sysconf(_SC_PAGESIZE);
}

TEST_F(HostsTest, AGibibyteOfZeroBytesOpensInTheHexViewWithoutBeingRead)
{
    // 1 GiB of zero bytes with one "A" far in, on disk as a sparse file: the
    // first bytes are all zero, so it is binary and goes to the hex view,
    // which reads what it shows, not the whole file.
    const std::string path = m_dir.File("zeros.bin");
    {
        std::ofstream out(path, std::ios::binary);
        out.seekp(900000000);
        out.put('A');
    }
    ASSERT_EQ(::truncate(path.c_str(), 1L << 30), 0);
    // A small binary file opened the same way first: what the hex view costs
    // itself (its library, its window) is not counted against the large one.
    const std::string small = m_dir.Write("small.bin", std::string(1, '\0'));
    ASSERT_EQ(::truncate(small.c_str(), 1L << 16), 0);
    long before = ResidentBytes();
    wxDocument* first = wxGetApp().OpenOrCreateFile(small);
    PumpEvents(20);
    ASSERT_NE(first ? dynamic_cast<editor::CHexEditView*>(first->GetFirstView()) : nullptr, nullptr);
    const long smallCost = ResidentBytes() - before;

    before = ResidentBytes();
    wxDocument* doc = wxGetApp().OpenOrCreateFile(path);  // as a file named on the command line
    PumpEvents(20);
    auto* view = doc ? dynamic_cast<editor::CHexEditView*>(doc->GetFirstView()) : nullptr;
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->Send(bw::kGetLength), 1L << 30);
    // Read whole it would cost its gibibyte; read as shown, a sliver of it.
    EXPECT_LT(ResidentBytes() - before - smallCost, (1L << 30) / 16);
}

TEST_F(HostsTest, AFailedHexSaveKeepsTheDocumentModifiedAndTheFileUntouched)
{
    editor::CHexEditView* view = OpenHex("keep.bin", "0123456789");
    ASSERT_NE(view, nullptr);
    auto* doc = dynamic_cast<editor::CHexDocument*>(view->GetDocument());
    view->Send(bw::kSetSel, 0, 2);
    Command(view->GetFrame(), 57635);  // cut
    EXPECT_TRUE(doc->IsModified());

    m_boxes.Clear();
    EXPECT_FALSE(doc->DoSave(m_dir.File("missing/keep.bin"), false));
    EXPECT_EQ(m_boxes.ShownIds(), std::vector<int>{10500});
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(ReadFile(m_dir.File("keep.bin")), "0123456789");

    // A save that works writes the bytes and clears the flag.
    EXPECT_TRUE(doc->Save());
    EXPECT_FALSE(doc->IsModified());
    EXPECT_EQ(ReadFile(m_dir.File("keep.bin")), "23456789");

    // Closing with unsaved bytes asks through the program's message box;
    // No closes without writing.
    view->Send(bw::kSetSel, 0, 1);
    Command(view->GetFrame(), 57635);
    ASSERT_TRUE(doc->IsModified());
    m_boxes.Clear();
    m_boxes.Answer(wxNO);
    EXPECT_TRUE(doc->Close());
    EXPECT_EQ(m_boxes.ShownIds(), std::vector<int>{6390});
    EXPECT_EQ(ReadFile(m_dir.File("keep.bin")), "23456789");
}

TEST_F(HostsTest, HexCommandStatesFollowTheControlAndTheClipboard)
{
    editor::CHexEditView* view = OpenHex("state.bin", "abcdef");
    ASSERT_NE(view, nullptr);
    wxWindow* frame = view->GetFrame();
    if (wxTheClipboard->Open()) {
        wxTheClipboard->Clear();
        wxTheClipboard->Close();
    }
    EXPECT_FALSE(Enabled(frame, 57637));  // paste: no text on the clipboard
    EXPECT_FALSE(Enabled(frame, 57634));  // copy: no selection
    EXPECT_FALSE(Enabled(frame, 57643));  // undo: nothing done
    view->Send(bw::kSetSel, 1, 2);
    EXPECT_TRUE(Enabled(frame, 57634));
    Command(frame, 57634);
    PumpEvents(20);
    EXPECT_TRUE(Enabled(frame, 57637));
    EXPECT_TRUE(Enabled(frame, 57636));
    EXPECT_TRUE(Enabled(frame, 161));
}

TEST_F(HostsTest, StatusPanesShowTheCaretAndTheInsertMode)
{
    editor::CHexEditView* view = OpenHex("panes.bin", "abcdef");
    ASSERT_NE(view, nullptr);
    view->Activate(true);
    view->Send(bw::kSetPos, 3);
    view->Send(bw::kAfterEdit);
    wxKeyEvent key(wxEVT_KEY_DOWN);
    key.m_keyCode = WXK_INSERT;
    view->GetControl()->GetEventHandler()->ProcessEvent(key);
    PumpEvents(20);
    ASSERT_NE(view->Send(bw::kIsInsertMode), 0);
    EXPECT_EQ(Pane(3), "INS");
    // Updating the indicators leaves the pane to the hex view.
    Frame()->UpdateIndicators();
    EXPECT_EQ(Pane(3), "INS");
    view->UpdatePosPane();
    PumpEvents(20);
    EXPECT_EQ(Pane(2), "Pos: 3");
}

TEST_F(HostsTest, HexFindReadsHexPairsOrTextAndRefusesOtherText)
{
    editor::CHexEditView* view = OpenHex("find.bin", std::string("xxxxx\x0A\x0Bzab\x0A\x0B", 12));
    ASSERT_NE(view, nullptr);
    struct Row {
        const char* text;
        bool ascii;
        int found;            // 0: not found
        std::int64_t offset;  // of the match when found
        std::vector<int> messages;
    };
    const Row rows[] = {
        {"0A 0b", false, 1, 5, {}},
        {"ab", true, 1, 8, {}},
        {"   ", false, 0, 0, {}},
        {"ABC", false, 0, 0, {6330}},
        {"4G", false, 0, 0, {6330}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        view->Send(bw::kSetPos, 0);
        m_boxes.Clear();
        EXPECT_EQ(view->FindBytes(row.text, false, 0, row.ascii), row.found);
        EXPECT_EQ(m_boxes.ShownIds(), row.messages);
        if (row.found) {
            EXPECT_EQ(view->Send(bw::kGetPos), row.offset + 2);  // caret at the selection's end
        }
    }
    // Find next goes on to the second match.
    view->Send(bw::kSetPos, 0);
    ASSERT_EQ(view->FindBytes("0A0B", false, 0, false), 1);
    ASSERT_EQ(view->FindBytes("0A0B", false, 0, false), 1);
    EXPECT_EQ(view->Send(bw::kGetPos), 12);
    // The control wraps around to the first one.
    ASSERT_EQ(view->FindBytes("0A0B", false, 0, false), 1);
    EXPECT_EQ(view->Send(bw::kGetPos), 7);
    // Bytes that are not there: 10501 from find next.
    Frame()->GetFindBox()->SetValue("FF EE");
    m_boxes.Clear();
    view->Activate(true);
    Command(view->GetFrame(), 149);
    EXPECT_EQ(m_boxes.ShownIds(), std::vector<int>{10501});
}

TEST_F(HostsTest, FindNextTakesTheFindBoxAndTheDialogIsShared)
{
    editor::CHexEditView* view = OpenHex("next.bin", std::string("ab\x01\x02", 4));
    ASSERT_NE(view, nullptr);
    view->Activate(true);
    app::CFindService& service = Frame()->GetFindService();

    Command(view->GetFrame(), 57636);
    Command(view->GetFrame(), 57636);
    auto* dialog = dynamic_cast<editor::CHexFindDialog*>(service.GetHexFindDialog());
    ASSERT_NE(dialog, nullptr);
    int dialogs = 0;
    for (wxWindow* window : wxTopLevelWindows)
        dialogs += dynamic_cast<editor::CHexFindDialog*>(window) != nullptr;
    EXPECT_EQ(dialogs, 1);

    // Enter in the dialog's box searches with the dialog's choices (text, up).
    dialog->GetFindBox()->SetValue("b");
    wxCommandEvent check(wxEVT_CHECKBOX, platform::ToWxId(editor::CHexFindDialog::kAsciiId));
    dynamic_cast<wxCheckBox*>(dialog->FindWindow(platform::ToWxId(editor::CHexFindDialog::kAsciiId)))->SetValue(true);
    dialog->GetEventHandler()->ProcessEvent(check);
    view->Send(bw::kSetPos, 4);
    wxCommandEvent up(wxEVT_RADIOBUTTON, platform::ToWxId(editor::CHexFindDialog::kUpId));
    dialog->GetEventHandler()->ProcessEvent(up);
    m_boxes.Clear();
    wxCommandEvent enter(wxEVT_TEXT_ENTER, dialog->GetFindBox()->GetId());
    enter.SetEventObject(dialog->GetFindBox());
    dialog->GetFindBox()->GetEventHandler()->ProcessEvent(enter);
    EXPECT_TRUE(m_boxes.ShownIds().empty());
    EXPECT_EQ(view->Send(bw::kGetPos), 2);  // "b" at 1, selected up to 2

    // Closing writes the choices and frees the slot.
    dialog->CloseDialog();
    PumpEvents(20);
    EXPECT_EQ(service.GetHexFindDialog(), nullptr);
    EXPECT_EQ(Frame()->GetSettingsStore().GetInt("HexFindDialog", "SearchAscii", 0), 1);
    EXPECT_EQ(Frame()->GetSettingsStore().GetInt("HexFindDialog", "SearchUp", 0), 1);
}

TEST_F(HostsTest, GotoReadsOffsetsInEitherBaseAndRefusesThoseBeyondTheData)
{
    Frame()->GetSettingsStore().WriteInt("HexGoto", "Hex", 1);
    struct Row {
        std::uint64_t length;
        bool hex;
        const char* text;
        std::vector<int> typing;  // messages while typing
        std::vector<int> ok;      // messages on OK
        std::uint64_t offset;     // when accepted
    };
    const Row rows[] = {
        {100, true, "1f", {}, {}, 31},
        {100, true, "G", {6330}, {6330}, 0},
        {100, false, "1a", {6329}, {6329}, 0},
        {10, false, "10", {}, {6331}, 0},
        {0, false, "0", {}, {6331}, 0},
        {10, false, "100000000", {}, {6331}, 0},
        {0x200000000ULL, true, "100000000", {}, {}, 0x100000000ULL},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        editor::CHexGoto dialog(Frame(), 0, row.length);
        dialog.SetHex(row.hex);
        m_boxes.Clear();
        dialog.GetEdit()->SetValue(row.text);
        EXPECT_EQ(m_boxes.ShownIds(), row.typing);
        m_boxes.Clear();
        bool ended = false;
        dialog.CallAfter([&] {
            wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
            dialog.OnOk(ok);
            ended = !dialog.IsModal();
            if (!ended)
                dialog.EndModal(wxID_CANCEL);
        });
        const int result = dialog.ShowModal();
        EXPECT_EQ(m_boxes.ShownIds(), row.ok);
        if (row.ok.empty()) {
            EXPECT_EQ(result, wxID_OK);
            EXPECT_EQ(dialog.GetOffset(), row.offset);
        } else {
            EXPECT_EQ(result, wxID_CANCEL);
        }
    }
    // Switching the base shows offset and length again.
    editor::CHexGoto dialog(Frame(), 31, 255);
    dialog.SetHex(true);
    EXPECT_EQ(dialog.GetEdit()->GetValue(), "1F");
    EXPECT_EQ(dialog.GetLengthText()->GetLabel(), "File Length: FF");
    dialog.SetHex(false);
    EXPECT_EQ(dialog.GetEdit()->GetValue(), "31");
    EXPECT_EQ(dialog.GetLengthText()->GetLabel(), "File Length: 255");
}

// --- Compare -----------------------------------------------------------------

// --- Menus -------------------------------------------------------------------

TEST_F(HostsTest, EachKindOfWindowBringsItsOwnMenusAndNoneBringsTheMainOnes)
{
    auto has = [](wxMenuBar* bar, int id) { return bar->FindItem(platform::ToWxId(id)) != nullptr; };
    struct Expect {
        int menuId;
        std::vector<int> present;
        std::vector<int> absent;
    };
    const Expect none{128, {ID_FILE_NEW, ID_FILE_OPEN, ID_APP_EXIT, 8602, 6091}, {ID_FILE_SAVE, 57643, 31001, 6025}};
    const Expect text{129, {ID_FILE_SAVE, 57643, 57636, 31001, 25102, 6025, 6380}, {7616}};
    const Expect hex{500, {ID_FILE_SAVE, 57643, 57636, 161}, {31001, 6025, 25102}};
    const Expect compare{501, {ID_FILE_CLOSE, 57634, 57642}, {57643, 31001, 6025}};
    auto check = [&](const Expect& expect) {
        SCOPED_TRACE(expect.menuId);
        PumpEvents(10);
        EXPECT_EQ(Frame()->ActiveMenuId(), expect.menuId);
        wxMenuBar* bar = Frame()->GetMenuBar();
        ASSERT_EQ(bar, Frame()->GetMenuBarOf(expect.menuId));
        for (int id : expect.present)
            EXPECT_TRUE(has(bar, id)) << id;
        for (int id : expect.absent)
            EXPECT_FALSE(has(bar, id)) << id;
    };

    check(none);
    wxDocument* doc = wxGetApp().OpenDocumentFile(m_dir.Write("a.txt", "text\n"));
    ASSERT_NE(doc, nullptr);
    check(text);
    // Opened as hex while a text window is active, the hex window comes forward.
    ASSERT_NE(OpenHex("b.bin", "abc"), nullptr);
    check(hex);
    ASSERT_NE(wxGetApp().OpenCompare(m_dir.Write("c1.txt", "1\n"), m_dir.Write("c2.txt", "2\n")), nullptr);
    check(compare);

    // Going back to the text window brings its menus back; with every
    // document closed the main window's own return.
    auto* textFrame = dynamic_cast<wxAuiMDIChildFrame*>(doc->GetDocumentWindow());
    ASSERT_NE(textFrame, nullptr);
    textFrame->Activate();
    check(text);
    wxGetApp().GetDocManager()->CloseDocuments(true);
    check(none);
    // Each bar was made once and is kept for the next window of its kind.
    EXPECT_EQ(Frame()->GetMenuBars().size(), 4u);
}

TEST_F(HostsTest, NextAndPreviousWindowWalkPastAHexWindow)
{
    wxDocument* text = wxGetApp().OpenDocumentFile(m_dir.Write("a.txt", "text\n"));
    ASSERT_NE(text, nullptr);
    editor::CHexEditView* hex = OpenHex("b.bin", "abc");
    ASSERT_NE(hex, nullptr);
    PumpEvents(10);
    ASSERT_EQ(Frame()->GetActiveChild(), hex->GetFrame());
    EXPECT_TRUE(CommandEnabled(ID_NEXT_WINDOW));
    EXPECT_TRUE(CommandEnabled(ID_PREVIOUS_WINDOW));
    Command(Frame(), ID_NEXT_WINDOW);
    PumpEvents(10);
    EXPECT_EQ(Frame()->GetActiveChild(), text->GetDocumentWindow());
    Command(Frame(), ID_PREVIOUS_WINDOW);
    PumpEvents(10);
    EXPECT_EQ(Frame()->GetActiveChild(), hex->GetFrame());
    // Close All leaves the hex window, which then has no other window to go to.
    Command(Frame(), ID_CLOSE_ALL);
    PumpEvents(20);
    EXPECT_EQ(Frame()->GetActiveChild(), hex->GetFrame());
    EXPECT_FALSE(CommandEnabled(ID_NEXT_WINDOW));
}

TEST_F(HostsTest, ANewHexWindowTakesTheKeyboardFocus)
{
    const std::string binary("ab\0cd", 5);
    struct Road {
        const char* name;
        std::function<wxDocument*(const std::string&)> open;
        std::string bytes;
    };
    const Road roads[] = {
        {"command line", [](const std::string& path) { return wxGetApp().OpenOrCreateFile(path); }, binary},
        {"open as hex", [](const std::string& path) { return wxGetApp().OpenFileAsHex(path); }, "plain text"},
        {"a pane", [](const std::string& path) { return wxGetApp().OpenFileAutoDetect(path); }, binary},
        {"a detected binary", [](const std::string& path) { return wxGetApp().OpenDocumentFile(path); }, binary},
    };
    int n = 0;
    for (const Road& road : roads) {
        SCOPED_TRACE(road.name);
        // A text window has the focus first.
        auto* text = dynamic_cast<editor::CWispenDoc*>(
            wxGetApp().OpenDocumentFile(m_dir.Write("t" + std::to_string(n) + ".txt", "text\n")));
        ASSERT_NE(text, nullptr);
        text->GetEditor()->SetFocus();
        ASSERT_TRUE(PumpUntil([text] { return wxWindow::FindFocus() == text->GetEditor(); }, 30000));

        wxDocument* doc = road.open(m_dir.Write("h" + std::to_string(n++) + ".bin", road.bytes));
        auto* view = doc ? dynamic_cast<editor::CHexEditView*>(doc->GetFirstView()) : nullptr;
        ASSERT_NE(view, nullptr);
        EXPECT_TRUE(PumpUntil([view] { return wxWindow::FindFocus() == view->GetControl(); }, 30000))
            << "focus on " << (wxWindow::FindFocus() ? wxWindow::FindFocus()->GetClassInfo()->GetClassName() : L"none");
    }
}

// Close All with a compare window open: its document is deleted before its
// frame, and the tab change queues a focus step that walks the window list.
// The list never holds a window whose document is gone, so neither that step
// nor the window commands reach a freed document.
TEST_F(HostsTest, ClosingACompareWindowTakesItOutOfTheWindowListAtOnce)
{
    auto documentsOfListedFramesAreOpen = [] {
        const wxDocVector open = wxGetApp().GetDocManager()->GetDocumentsVector();
        for (wxWindow* window : wxGetApp().GetFrames()) {
            auto* frame = dynamic_cast<wxDocChildFrameAnyBase*>(window);
            if (!frame || std::find(open.begin(), open.end(), frame->GetDocument()) == open.end())
                return false;
        }
        return true;
    };
    for (const bool compareLast : {true, false}) {
        SCOPED_TRACE(compareLast);
        auto openText = [&] { ASSERT_NE(wxGetApp().OpenDocumentFile(m_dir.Write("a.txt", "text\n")), nullptr); };
        auto openCompare = [&] {
            ASSERT_NE(wxGetApp().OpenCompare(m_dir.Write("c1.txt", "1\n"), m_dir.Write("c2.txt", "2\n")), nullptr);
        };
        if (compareLast) {
            openText();
            openCompare();
        } else {
            openCompare();
            openText();
        }
        PumpEvents(10);
        ASSERT_EQ(wxGetApp().GetFrames().size(), 2u);

        Command(Frame(), ID_CLOSE_ALL);
        EXPECT_TRUE(documentsOfListedFramesAreOpen());
        EXPECT_TRUE(wxGetApp().GetFrames().empty());
        PumpEvents(20);
        EXPECT_TRUE(wxGetApp().GetFrames().empty());
        EXPECT_TRUE(wxGetApp().GetDocManager()->GetDocumentsVector().empty());
    }
}

TEST_F(HostsTest, CompareDialogChecksBothFilesAndRemembersThem)
{
    const std::string a = m_dir.Write("a.txt", "one\n");
    const std::string b = m_dir.Write("b.txt", "two\n");
    std::filesystem::create_directory(m_dir.File("dir"));
    struct Row {
        std::string first, second;
        int message;
    };
    const Row rows[] = {
        {"", b, 6098},
        {m_dir.File("none.txt"), b, 6099},
        {m_dir.File("dir"), b, 6099},
        {a, "", 6100},
        {a, m_dir.File("none.txt"), 6101},
        {a, b, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.first + " | " + row.second);
        editor::CBRCompareDlg dialog(Frame());
        dialog.GetFirstEdit()->SetValue(wxString::FromUTF8(row.first));
        dialog.GetSecondEdit()->SetValue(wxString::FromUTF8(row.second));
        m_boxes.Clear();
        EXPECT_EQ(dialog.Validate(), row.message == 0);
        EXPECT_EQ(m_boxes.ShownIds(), row.message ? std::vector<int>{row.message} : std::vector<int>{});
    }
    EXPECT_EQ(Frame()->GetSettingsStore().GetString("Settings", "CompareFirstFile"), a);
    EXPECT_EQ(Frame()->GetSettingsStore().GetString("Settings", "CompareSecondFile"), b);
    editor::CBRCompareDlg next(Frame());
    EXPECT_EQ(next.GetFirstEdit()->GetValue().utf8_string(), a);
    EXPECT_EQ(next.GetSecondEdit()->GetValue().utf8_string(), b);
}

TEST_F(HostsTest, CompareShowsBothNamesLeavesNoReportAndKeepsItsWindowOnFailure)
{
    std::filesystem::create_directory(m_dir.File("one"));
    std::filesystem::create_directory(m_dir.File("two"));
    const std::string a = m_dir.Write("one/f.txt", "same\nleft\n");
    const std::string b = m_dir.Write("two/f.txt", "same\nright\n");
    EXPECT_EQ(wxGetApp().OpenCompare(a, ""), nullptr);
    EXPECT_EQ(wxGetApp().OpenCompare(a, m_dir.File("none")), nullptr);

    m_boxes.Clear();
    wxDocument* doc = wxGetApp().OpenCompare(a, b);
    ASSERT_NE(doc, nullptr);
    EXPECT_TRUE(m_boxes.ShownIds().empty());
    auto* view = dynamic_cast<editor::CCompareView*>(doc->GetFirstView());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->GetHeaderText(), "f.txt : f.txt");
    EXPECT_TRUE(wxGetApp().IsFrameRegistered(view->GetFrame()));
    EXPECT_EQ(view->GetCompare().GetWindow()->GetId(), platform::ToWxId(5005));
    EXPECT_FALSE(doc->IsModified());

    // The report is gone from the private folder once the window has it.
    const std::string temp = platform::GetPrivateTempFolder();
    ASSERT_FALSE(temp.empty());
    EXPECT_EQ((std::filesystem::status(temp).permissions() & std::filesystem::perms::all),
              std::filesystem::perms::owner_all);
    for (const auto& entry : std::filesystem::directory_iterator(temp))
        EXPECT_NE(entry.path().filename().string().rfind("wdf", 0), 0u) << entry.path();

    // Copy only with a selection.
    wxWindow* frame = view->GetFrame();
    EXPECT_FALSE(Enabled(frame, 57634));
    Command(frame, 57642);
    EXPECT_TRUE(Enabled(frame, 57634));
    Command(frame, 57634);
    std::string shown;
    if (wxTheClipboard->Open()) {
        wxTextDataObject data;
        wxTheClipboard->GetData(data);
        shown = data.GetText().utf8_string();
        wxTheClipboard->Close();
    }
    EXPECT_THAT(shown, ::testing::HasSubstr("left"));

    // A failing comparison says why and leaves the window as it was.
    m_boxes.Clear();
    EXPECT_FALSE(view->CompareFiles(m_dir.File("gone.txt"), b));
    EXPECT_EQ(m_boxes.ShownIds(), std::vector<int>{10511});
    EXPECT_EQ(view->GetHeaderText(), "f.txt : f.txt");
    Command(frame, 57642);
    Command(frame, 57634);
    std::string after;
    if (wxTheClipboard->Open()) {
        wxTextDataObject data;
        wxTheClipboard->GetData(data);
        after = data.GetText().utf8_string();
        wxTheClipboard->Close();
    }
    EXPECT_EQ(after, shown);
}

// --- Scroll bars ---------------------------------------------------------------

// GTK's overlay scroll bars faded in over the hex and compare views when the
// pointer moved and out again a moment later, each frame of the fading a
// repaint of the whole view. A pointer passing over either view repaints it
// a few times at most.
TEST_F(HostsTest, APointerPassingOverTheHexAndCompareViewsRepaintsThemOnlyAFewTimes)
{
    std::string lines;
    for (int i = 0; i < 300; ++i)
        lines += "line " + std::to_string(i) + "\n";
    editor::CHexEditView* hex = OpenHex("passed.bin", std::string(64 * 1024, '\x5a'));
    ASSERT_NE(hex, nullptr);
    wxDocument* compare =
        wxGetApp().OpenCompare(m_dir.Write("left.txt", lines), m_dir.Write("right.txt", lines + "end\n"));
    ASSERT_NE(compare, nullptr);
    auto* compareView = dynamic_cast<editor::CCompareView*>(compare->GetFirstView());
    ASSERT_NE(compareView, nullptr);
    const struct {
        const char* name;
        wxView* view;
        wxWindow* window;
    } rows[] = {
        {"hex", hex, hex->GetControl()},
        {"compare", compareView, compareView->GetCompare().GetWindow()},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_NE(row.window, nullptr);
        static_cast<wxAuiMDIChildFrame*>(row.view->GetFrame())->Activate();
        ASSERT_TRUE(PumpUntil([&] { return row.window->IsShownOnScreen() && row.window->GetClientSize().y > 100; },
                              30000));
        auto paints = std::make_shared<int>(0);
        row.window->Bind(wxEVT_PAINT, [paints](wxPaintEvent& event) {
            ++*paints;
            event.Skip();
        });
        // Whatever the opening still had to paint is done.
        row.window->Refresh();
        ASSERT_TRUE(PumpUntil([&] {
            row.window->Update();
            return *paints > 0;
        }, 30000));
        PumpEvents(50);

        *paints = 0;
        const wxSize size = row.window->GetClientSize();
        wxUIActionSimulator mouse;
        mouse.MouseMove(row.window->ClientToScreen(wxPoint(size.x / 3, size.y / 3)));
        mouse.MouseMove(row.window->ClientToScreen(wxPoint(size.x / 2, size.y / 2)));
        // Overlay scroll bars faded in at once, stayed a second and faded
        // out in the next: the count is looked at once that time is over.
        constexpr int kFewRepaints = 5;
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(4000);
        PumpUntil([&] { return *paints > kFewRepaints || std::chrono::steady_clock::now() >= until; }, 30000);
        EXPECT_LE(*paints, kFewRepaints);
    }
}

// --- Preview -----------------------------------------------------------------

TEST(PreviewSplitterTest, PiecesEndAtLineEndsAndCoverTheTextOnce)
{
    struct Row {
        std::string text;
        std::vector<std::intptr_t> sizes;
    };
    std::string lines;
    while (lines.size() < 1200000)
        lines += std::string(99, 'x') + "\n";
    std::string shortLines = "ab\ncd\n";
    std::string odd;  // lines of 7 bytes: 512,000 falls inside the line from 511,994
    while (odd.size() < 600000)
        odd += "abcdef\n";
    const std::intptr_t oddSize = std::intptr_t(odd.size());
    const Row rows[] = {
        {shortLines, {6}},
        {lines, {512000, 512000, 176000}},
        {std::string(600000, 'y'), {512000, 88000}},
        {odd, {511993, oddSize - 511993}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text.size());
        const std::string& text = row.text;
        std::vector<std::intptr_t> starts{0};
        for (std::size_t i = 0; i < text.size(); ++i)
            if (text[i] == '\n')
                starts.push_back(std::intptr_t(i + 1));
        editor::TextLines access;
        access.lineFromPosition = [&](std::intptr_t pos) {
            return std::intptr_t(std::upper_bound(starts.begin(), starts.end(), pos) - starts.begin() - 1);
        };
        access.positionFromLine = [&](std::intptr_t line) { return starts[std::size_t(line)]; };
        access.lineEndPosition = [&](std::intptr_t line) {
            const std::size_t next = std::size_t(line) + 1;
            return next < starts.size() ? starts[next] - 1 : std::intptr_t(text.size());
        };
        const auto pieces = editor::SplitTextIntoPieces(std::intptr_t(text.size()), 512000, access);
        std::string joined;
        std::vector<std::intptr_t> sizes;
        for (const auto& [start, end] : pieces) {
            joined += text.substr(std::size_t(start), std::size_t(end - start));
            sizes.push_back(end - start);
        }
        EXPECT_EQ(joined, text);
        EXPECT_EQ(sizes, row.sizes);
    }
}

class PreviewTest : public HostsTest {
protected:
    /// The text of element x in the page the web view holds, read from the
    /// page it loaded. Not with a script: a script's result brings the web
    /// engine's script machine into this process, and its destructor runs
    /// through library code the undefined-behaviour checks cannot follow.
    static std::string ElementText(wxWindow* page)
    {
        auto* web = dynamic_cast<wxWebView*>(page);
        if (!web)
            return "<no web view>";
        const std::string source = web->GetPageSource().utf8_string();
        const std::string open = "<p id=x>";
        const std::size_t start = source.find(open);
        if (start == std::string::npos)
            return "<none>";
        const std::size_t text = start + open.size();
        return source.substr(text, source.find('<', text) - text);
    }
    static editor::CHTMLPreviewView* PreviewOf(editor::CWispenFrame& frame)
    {
        auto* child = dynamic_cast<wxDocChildFrameAnyBase*>(frame.GetPreviewFrame());
        return child ? dynamic_cast<editor::CHTMLPreviewView*>(child->GetView()) : nullptr;
    }
};

// The web engine comes with the preview library, loaded by name on the first
// preview. Without it the user is told which library failed; no window opens
// and the editor goes on; once it is there, the next 521 shows the page.
// Declared first so that it runs before any other test loads the library.
TEST_F(PreviewTest, WithoutThePreviewLibraryTheUserIsToldAndTheEditorGoesOn)
{
    if (editor::IsPreviewLibraryLoaded())
        GTEST_SKIP() << "an earlier test of this process loaded the preview library";
    wxGetApp().OpenDocumentFile(m_dir.Write("other.txt", "another document\n"));
    auto* doc = dynamic_cast<editor::CWispenDoc*>(
        wxGetApp().OpenDocumentFile(m_dir.Write("first.html", "<p id=x>first</p>")));
    ASSERT_NE(doc, nullptr);
    auto* textFrame = dynamic_cast<editor::CWispenFrame*>(doc->GetFirstView()->GetFrame());
    ASSERT_NE(textFrame, nullptr);
    const std::size_t documents = wxGetApp().GetDocManager()->GetDocumentsVector().size();

    TempDir noLibraries;
    const char* previous = std::getenv(platform::kEnvLibraryDir);
    const std::string kept = previous ? previous : "";
    ::setenv(platform::kEnvLibraryDir, noLibraries.Path().c_str(), 1);
    m_boxes.Clear();
    Command(textFrame, 521);
    if (previous)
        ::setenv(platform::kEnvLibraryDir, kept.c_str(), 1);
    else
        ::unsetenv(platform::kEnvLibraryDir);
    PumpEvents(20);
    ASSERT_EQ(m_boxes.ShownIds(), std::vector<int>{6348});
    EXPECT_THAT(m_boxes.Shown()[0].text, ::testing::HasSubstr("libqorvpreview.so"));
    EXPECT_EQ(PreviewOf(*textFrame), nullptr);
    EXPECT_EQ(wxGetApp().GetDocManager()->GetDocumentsVector().size(), documents);
    EXPECT_FALSE(editor::IsPreviewLibraryLoaded());
    // The editor goes on: its text is there and can be edited.
    doc->GetEditor()->AppendText("<p>more</p>");
    EXPECT_TRUE(doc->IsModified());

    Command(textFrame, 521);
    editor::CHTMLPreviewView* preview = PreviewOf(*textFrame);
    ASSERT_NE(preview, nullptr);
    EXPECT_TRUE(editor::IsPreviewLibraryLoaded());
    EXPECT_TRUE(PumpUntil([&] { return ElementText(preview->GetPageWindow()) == "first"; }, 30000));
}

TEST_F(PreviewTest, CtrlShiftPShowsTheEditedPageAndF5RefreshesIt)
{
    // Among several documents: the preview shows the one whose frame asked.
    wxGetApp().OpenDocumentFile(m_dir.Write("before.html", "<p id=x>before</p>"));
    auto* doc = dynamic_cast<editor::CWispenDoc*>(
        wxGetApp().OpenDocumentFile(m_dir.Write("page.html", "<p id=x>hi</p>")));
    wxGetApp().OpenDocumentFile(m_dir.Write("after.txt", "after\n"));
    ASSERT_NE(doc, nullptr);
    auto* source = dynamic_cast<editor::CWispenView*>(doc->GetFirstView());
    auto* textFrame = dynamic_cast<editor::CWispenFrame*>(source->GetFrame());
    ASSERT_NE(textFrame, nullptr);

    // Ctrl+Shift+P is in the main frame's keys.
    bool keyed = false;
    for (const wxAcceleratorEntry& entry : Frame()->GetAcceleratorEntries())
        keyed |= entry.GetCommand() == platform::ToWxId(521) && entry.GetKeyCode() == 'P' &&
                 entry.GetFlags() == (wxACCEL_CTRL | wxACCEL_SHIFT);
    EXPECT_TRUE(keyed);

    Command(textFrame, 521);
    editor::CHTMLPreviewView* preview = PreviewOf(*textFrame);
    ASSERT_NE(preview, nullptr);
    EXPECT_TRUE(wxGetApp().IsFrameRegistered(preview->GetFrame()));
    // The preview window brings its own menus, with the refresh command.
    ASSERT_TRUE(PumpUntil([] { return Frame()->ActiveMenuId() == 520; }));
    EXPECT_TRUE(PumpUntil([] { return Frame()->GetMenuBar() == Frame()->GetMenuBarOf(520); }));
    EXPECT_NE(Frame()->GetMenuBarOf(520)->FindItem(platform::ToWxId(6052)), nullptr);
    ASSERT_TRUE(PumpUntil([&] { return preview->GetRefreshCount() == 1; }, 30000));
    EXPECT_TRUE(PumpUntil([&] { return ElementText(preview->GetPageWindow()) == "hi"; }, 30000));

    // An edit shows after F5 in the preview.
    source->GetScintilla()->SetText("<p id=x>changed</p>");
    Command(preview->GetFrame(), 6052);
    EXPECT_TRUE(PumpUntil([&] { return ElementText(preview->GetPageWindow()) == "changed"; }, 30000));

    // Its own hint does not refresh it again.
    const int count = preview->GetRefreshCount();
    editor::CViewHint own(522);
    preview->GetDocument()->UpdateAllViews(preview, &own);
    EXPECT_EQ(preview->GetRefreshCount(), count);

    // A second 521 reuses the window.
    Command(textFrame, 521);
    EXPECT_EQ(PreviewOf(*textFrame), preview);
    EXPECT_EQ(preview->GetRefreshCount(), count + 1);

    // Closed, a new one opens.
    preview->GetFrame()->Close();
    PumpEvents(50);
    Command(textFrame, 521);
    editor::CHTMLPreviewView* again = PreviewOf(*textFrame);
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(PumpUntil([&] { return ElementText(again->GetPageWindow()) == "changed"; }, 30000));
}

TEST_F(PreviewTest, F5AfterTheSourceClosedLeavesThePage)
{
    auto* doc = dynamic_cast<editor::CWispenDoc*>(
        wxGetApp().OpenDocumentFile(m_dir.Write("gone.html", "<p id=x>kept</p>")));
    ASSERT_NE(doc, nullptr);
    auto* textFrame = dynamic_cast<editor::CWispenFrame*>(doc->GetFirstView()->GetFrame());
    Command(textFrame, 521);
    editor::CHTMLPreviewView* preview = PreviewOf(*textFrame);
    ASSERT_NE(preview, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return ElementText(preview->GetPageWindow()) == "kept"; }, 30000));
    wxWindow* previewFrame = preview->GetFrame();

    doc->GetFirstView()->GetFrame()->Close();
    PumpEvents(50);
    auto* previewDoc = dynamic_cast<editor::CHTMLPreviewDoc*>(preview->GetDocument());
    EXPECT_EQ(previewDoc->GetSourceEditor(), nullptr);
    const int count = preview->GetRefreshCount();
    Command(previewFrame, 6052);
    PumpEvents(50);
    EXPECT_EQ(preview->GetRefreshCount(), count);
    EXPECT_EQ(ElementText(preview->GetPageWindow()), "kept");
}

}  // namespace
