/// @file Tools that write without end, run from the real main window's Tools menu: memory, Stop Tool, Exit.
#include "../support/running_app_test.h"
#include "tool_test_support.h"
#include "tool_watch.h"
#include "app/frame/command_ids.h"
#include "app/panes/process_output_view.h"
#include "editor/mfc_scintilla.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gmock/gmock.h>
#include <string>
#include <vector>
#include <wx/evtloop.h>
#include <wx/weakref.h>

namespace {

using app_testing::ChildProcessesNamed;
using app_testing::kFirstTool;
using app_testing::kStopTool;
using app_testing::Tool;
using app_testing::MainThreadHasNothingToDo;
using app_testing::ProcessStatusMiB;
using app_testing::ThreadsNamed;
using platform::testing::PumpEvents;
using platform::testing::PumpTimerTicks;
using platform::testing::PumpUntil;

/// What a flood may add to the program's resident size. A pane that kept
/// every line grew by 400 MiB a second.
constexpr double kMemoryGrowthLimitMiB = 256;

/// `text` is whole lines `line` (with their line ends) and nothing else.
bool AllLinesAre(const std::string& text, const std::string& line = "y")
{
    const std::string whole = line + "\n";
    if (text.size() % whole.size() != 0)
        return false;
    for (std::size_t i = 0; i < text.size(); i += whole.size())
        if (text.compare(i, whole.size(), whole) != 0)
            return false;
    return true;
}

/// The pane's first line when it has dropped `lines` lines of output.
std::string DroppedLinesNote(long long lines)
{
    return "(Earlier lines not shown: " + std::to_string(lines) + ")\n";
}

/// The pane's text after its first line.
std::string AfterFirstLine(const std::string& text)
{
    const std::size_t end = text.find('\n');
    return end == std::string::npos ? std::string() : text.substr(end + 1);
}

class ToolFloodTest : public app_testing::RunningAppTest {
protected:
    void TearDown() override
    {
        if (Frame())
            Frame()->StopExternalTools();
    }

    static std::string PaneText() { return Frame()->GetOutputView()->GetValue().utf8_string(); }
    /// Pumps the main loop for `seconds` as a user's session would turn it,
    /// and gives the highest resident size seen.
    static double PumpFor(int seconds)
    {
        double peak = ProcessStatusMiB("VmRSS");
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        while (std::chrono::steady_clock::now() < end) {
            PumpEvents(100);
            peak = std::max(peak, ProcessStatusMiB("VmRSS"));
        }
        return peak;
    }
    /// After a stop: the program is gone, the reader thread too, the main
    /// thread has nothing left to do and nothing more arrives.
    static void ExpectStoppedAndIdle(const std::function<std::string()>& shownText)
    {
        EXPECT_FALSE(Frame()->IsToolRunning());
        EXPECT_FALSE(CommandEnabled(kStopTool));
        EXPECT_EQ(ChildProcessesNamed("yes"), 0);
        EXPECT_EQ(ThreadsNamed("tool output"), 0);
        const std::string shown = shownText();
        EXPECT_TRUE(PumpUntil(MainThreadHasNothingToDo, 30000)) << "the main thread still had work after the stop";
        EXPECT_EQ(shownText(), shown) << "output arrived after the stop";
    }
};

// `yes` run into the Output pane grew the program by 400 MiB a second until
// the system killed it, and the main thread was so flooded that no menu
// answered. Now it holds the pane's newest lines only, the main loop turns
// (its timers fire) and Stop Tool from the menu ends it: the program is
// idle at once.
TEST_F(ToolFloodTest, EndlessOutputInThePaneKeepsMemoryBoundedAndStopToolEndsIt)
{
    app_testing::SetTools(*Frame(), {Tool("Yes", "yes", "")});
    const double before = ProcessStatusMiB("VmRSS");
    Command(kFirstTool);
    ASSERT_TRUE(Frame()->IsToolRunning());
    const double peak = PumpFor(10);
    EXPECT_LT(peak - before, kMemoryGrowthLimitMiB) << "MiB grown in 10 s of output";
    EXPECT_TRUE(PumpTimerTicks(20, 3)) << "the main loop's timers fire during the flood";
    EXPECT_EQ(ChildProcessesNamed("yes"), 1);
    ASSERT_TRUE(CommandEnabled(kStopTool));
    const std::string shown = PaneText();
    EXPECT_GT(shown.size(), 0u);
    // The dropped-lines line, the kept lines and the empty line after the last.
    EXPECT_LE(Frame()->GetOutputView()->GetNumberOfLines(), CProcessOutputView::kMaxLines + 2);
    EXPECT_THAT(shown, ::testing::StartsWith("(Earlier lines not shown: "));
    EXPECT_TRUE(AllLinesAre(AfterFirstLine(shown)));

    Command(kStopTool);
    ExpectStoppedAndIdle(PaneText);
}

// A type-1 tool writes into a new document through the same bounded
// hand-over: the document keeps all of the output, as a document does, in
// memory in proportion to the text (short lines, as `yes` writes, cost the
// most per byte), and a tool that writes without end is stopped from the
// menu as in the pane.
TEST_F(ToolFloodTest, AFloodOfShortLinesIntoANewDocumentKeepsAllOfItAndStopToolEndsAnEndlessOne)
{
    constexpr int kBytes = 8 * 1024 * 1024;  // four million lines "y"
    app_testing::SetTools(*Frame(), {Tool("Some", "sh", "-c 'yes | head -c " + std::to_string(kBytes) + "'",
                                          app::kToolToNewDocument),
                                     Tool("Endless", "yes", "", app::kToolToNewDocument)});
    const double before = ProcessStatusMiB("VmRSS");
    double peak = before;
    Command(kFirstTool);
    editor::CMFCScintilla* editor = Frame()->GetToolDocumentEditor();
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(PumpUntil([&] {
        peak = std::max(peak, ProcessStatusMiB("VmRSS"));
        return !Frame()->IsToolRunning();
    }, 300000));
    PumpEvents(20);
    peak = std::max(peak, ProcessStatusMiB("VmRSS"));
    EXPECT_EQ(editor->GetTextLength(), kBytes);
    EXPECT_TRUE(AllLinesAre(editor->wxStyledTextCtrl::GetText().utf8_string()));
    // The text, its undo and its lines' own records: a bare editor holds
    // such a text in about twelve times its size.
    const double textMiB = double(kBytes) / (1024 * 1024);
    EXPECT_LT(peak - before, 20 * textMiB) << "MiB grown for " << textMiB << " MiB of short lines";

    Command(kFirstTool + 1);
    editor = Frame()->GetToolDocumentEditor();
    ASSERT_NE(editor, nullptr);
    // Several hand-overs in, with the main loop turning in between.
    ASSERT_TRUE(PumpUntil([&] { return editor->GetTextLength() > 3 * 1024 * 1024; }, 300000));
    EXPECT_TRUE(PumpTimerTicks(20, 3)) << "the main loop's timers fire during the flood";
    ASSERT_TRUE(CommandEnabled(kStopTool));
    Command(kStopTool);
    EXPECT_FALSE(editor->IsProcessRunning());
    ExpectStoppedAndIdle([&] { return editor->wxStyledTextCtrl::GetText().utf8_string(); });
    EXPECT_TRUE(AllLinesAre(editor->wxStyledTextCtrl::GetText().utf8_string())) << "no piece lost or torn";
}

// `sh -c "yes | head -c 20000000"`: ten million short lines. The pane kept
// them all (1.27 GB), and the text window's layout of them kept the main
// thread busy for a minute after the tool ended, File > Exit included. Now
// the pane shows the newest lines up to the last, within its bounds, its
// first line says how many went before them (before, nothing did), and
// File > Exit ends the program.
TEST_F(ToolFloodTest, AfterABoundedFloodThePaneShowsTheNewestLinesAndExitEndsTheProgram)
{
    app_testing::SetTools(*Frame(), {Tool("Flood", "sh", "-c 'yes | head -c 20000000'")});
    const double before = ProcessStatusMiB("VmRSS");
    double peak = before;
    Command(kFirstTool);
    ASSERT_TRUE(PumpUntil([&] {
        peak = std::max(peak, ProcessStatusMiB("VmRSS"));
        return !Frame()->IsToolRunning();
    }, 600000));
    EXPECT_LT(peak - before, kMemoryGrowthLimitMiB) << "MiB grown by the flood";
    const std::string shown = PaneText();
    constexpr long long kLinesWritten = 20000000 / 2;
    const std::string note = DroppedLinesNote(kLinesWritten - CProcessOutputView::kMaxLines);
    EXPECT_EQ(shown.substr(0, note.size()), note);
    EXPECT_EQ(AfterFirstLine(shown).size(), std::size_t(2 * CProcessOutputView::kMaxLines));
    EXPECT_TRUE(AllLinesAre(AfterFirstLine(shown))) << "the pane holds whole lines, up to the last one written";

    wxWeakRef<wxWindow> mainWindow = Frame();
    Command(ID_APP_EXIT);
    ASSERT_TRUE(PumpUntil([&] { return !mainWindow; }, 30000)) << "File > Exit did not end the program";
    wxGetApp().OnExit();
    PumpEvents(20);
    // Any test after this one finds the program started again.
    ASSERT_TRUE(app_testing::StartTheProgram());
}

}  // namespace
