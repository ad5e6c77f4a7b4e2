/// @file Tools writing into new documents, run from the real main window's Tools menu: several at once, Stop Tool.
#include "../support/running_app_test.h"
#include "tool_test_support.h"
#include "tool_watch.h"
#include "app/panes/process_output_view.h"
#include "editor/mfc_scintilla.h"

#include <gmock/gmock.h>
#include <string>
#include <vector>
#include <wx/weakref.h>

namespace {

using app_testing::ChildProcessesNamed;
using app_testing::kFirstTool;
using app_testing::kStopTool;
using app_testing::MainThreadHasNothingToDo;
using app_testing::ProcessStatusMiB;
using app_testing::ThreadsNamed;
using app_testing::Tool;
using platform::testing::PumpTimerTicks;
using platform::testing::PumpUntil;

constexpr int kFloodIntoDocument = 0;
constexpr int kFloodIntoPane = 1;
constexpr int kShortIntoDocument = 2;
/// Output a flood has written before the next tool starts.
constexpr int kStartedBytes = 1024 * 1024;

class ToolDocumentsTest : public app_testing::RunningAppTest {
protected:
    void SetUp() override
    {
        RunningAppTest::SetUp();
        app_testing::SetTools(*Frame(), {Tool("Flood into a document", "yes", "", app::kToolToNewDocument),
                                         Tool("Flood into the pane", "yes", ""),
                                         Tool("Short into a document", "printf", "done", app::kToolToNewDocument)});
    }
    void TearDown() override
    {
        if (Frame())
            Frame()->StopExternalTools();
    }

    /// Runs tool `index` from the Tools menu and waits until its output is
    /// coming in (a flood) or it is over (the short tool). The editor it
    /// writes into, or null for the pane.
    static wxWeakRef<editor::CMFCScintilla> RunAndWait(int index)
    {
        Command(kFirstTool + index);
        if (index == kFloodIntoPane) {
            EXPECT_TRUE(PumpUntil([] { return !Frame()->GetOutputView()->GetValue().empty(); }, 60000));
            return nullptr;
        }
        wxWeakRef<editor::CMFCScintilla> editor = Frame()->GetToolDocumentEditor();
        EXPECT_TRUE(editor);
        if (!editor)
            return editor;
        if (index == kShortIntoDocument)
            EXPECT_TRUE(PumpUntil([&] { return !editor->IsProcessRunning(); }, 60000));
        else
            EXPECT_TRUE(PumpUntil([&] { return editor->GetTextLength() >= kStartedBytes; }, 300000));
        return editor;
    }
};

// Two runs of a flood into new documents: the second run took the frame's
// only record of a tool document, so Stop Tool ended the second alone and
// the first went on filling the memory, with Stop Tool greyed once the
// second was over. Now one Stop Tool ends every tool whose output is
// captured, in documents switched away from too, and the program is quiet
// after it.
TEST_F(ToolDocumentsTest, OneStopToolEndsEveryToolWritingIntoDocumentsAndThePane)
{
    struct Case {
        const char* name;
        std::vector<int> runs;
        int floods;
    };
    const Case cases[] = {
        {"two floods into documents", {kFloodIntoDocument, kFloodIntoDocument}, 2},
        {"a flood into the pane, one into a document", {kFloodIntoPane, kFloodIntoDocument}, 2},
        {"a flood into a document, then a tool that ends in another", {kFloodIntoDocument, kShortIntoDocument}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CloseAllDocuments();
        std::vector<wxWeakRef<editor::CMFCScintilla>> editors;
        for (int run : c.runs)
            if (wxWeakRef<editor::CMFCScintilla> editor = RunAndWait(run))
                editors.push_back(editor);
        ASSERT_EQ(ChildProcessesNamed("yes"), c.floods);
        EXPECT_TRUE(Frame()->IsToolRunning());
        ASSERT_TRUE(CommandEnabled(kStopTool)) << "Stop Tool is greyed while a tool writes";

        Command(kStopTool);
        EXPECT_FALSE(Frame()->IsToolRunning());
        EXPECT_FALSE(CommandEnabled(kStopTool));
        EXPECT_EQ(ChildProcessesNamed("yes"), 0);
        EXPECT_EQ(ThreadsNamed("tool output"), 0);
        ASSERT_TRUE(PumpUntil(MainThreadHasNothingToDo, 60000)) << "the main thread still had work after the stop";
        std::vector<int> lengths;
        for (const auto& editor : editors) {
            ASSERT_TRUE(editor);
            EXPECT_FALSE(editor->IsProcessRunning());
            lengths.push_back(int(editor->GetTextLength()));
        }
        const double resident = ProcessStatusMiB("VmRSS");
        EXPECT_TRUE(PumpTimerTicks(100, 5));
        for (std::size_t i = 0; i < editors.size(); ++i)
            EXPECT_EQ(editors[i]->GetTextLength(), lengths[i]) << "output arrived after the stop";
        EXPECT_LT(ProcessStatusMiB("VmRSS") - resident, 32) << "MiB grown after the stop";
    }
}

}  // namespace
