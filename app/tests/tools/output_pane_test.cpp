/// @file The Output pane, run into from the real main window's Tools menu: a long build whole, dropped output named, its keys.
#include "../support/running_app_test.h"
#include "tool_test_support.h"
#include "app/panes/process_output_view.h"
#include "editor/tidy_tools.h"
#include "editor/wispen_doc.h"
#include "editor/wispen_view_commands.h"
#include "platform/testing/test_env.h"

#include <gmock/gmock.h>
#include <string>
#include <wx/clipbrd.h>
#include <wx/settings.h>

namespace {

using app_testing::kFirstTool;
using app_testing::Tool;
using platform::testing::PumpEvents;
using platform::testing::PumpUntil;

/// `seq -f <format> 1 <count>` as the shell writes it.
std::string Seq(int count, int width = 0)
{
    std::string text;
    for (int i = 1; i <= count; ++i) {
        const std::string number = std::to_string(i);
        text += std::string(width > int(number.size()) ? width - number.size() : 0, '0') + number + "\n";
    }
    return text;
}

class OutputPaneTest : public app_testing::RunningAppTest {
protected:
    void TearDown() override
    {
        if (Frame())
            Frame()->StopExternalTools();
    }
    static CProcessOutputView* Pane() { return Frame()->GetOutputView(); }
    static std::string PaneText() { return Pane()->GetValue().utf8_string(); }
    /// Runs the first tool from the Tools menu and waits for its end.
    static std::string RunFirstTool()
    {
        Command(kFirstTool);
        EXPECT_TRUE(PumpUntil([] { return !Frame()->IsToolRunning(); }, 120000));
        return PaneText();
    }
    static void Key(int type, int code, bool ctrl)
    {
        wxKeyEvent key(type);
        key.m_keyCode = code;
        key.m_uniChar = code;
        key.SetControlDown(ctrl);
        key.SetEventObject(Pane());
        Pane()->GetEventHandler()->ProcessEvent(key);
    }

    platform::testing::TempDir m_dir;
};

// A build of 5,000 lines lost all but its last 500 in the pane, the first
// errors with them, and nothing said so.
TEST_F(OutputPaneTest, AFiveThousandLineBuildIsWholeInThePane)
{
    app_testing::SetTools(*Frame(), {Tool("Build", "seq", "1 5000")});
    EXPECT_EQ(RunFirstTool(), Seq(5000));
    EXPECT_EQ(Pane()->GetDroppedLines(), 0);
}

// Beyond the bounds the pane keeps the newest output, from a line's start
// where a line fits, and its first line says how many lines went; a line
// longer than it shows in one goes on in the next. The next run starts
// empty again.
TEST_F(OutputPaneTest, AfterMoreThanItKeepsTheFirstLineSaysHowManyLinesAreNotShown)
{
    constexpr int kLines = int(CProcessOutputView::kMaxLines);
    constexpr std::size_t kBytes = CProcessOutputView::kMaxBytes;
    // Lines of 401 bytes: the byte bound keeps fewer lines than the line bound.
    constexpr int kWideLines = 20000;
    constexpr int kWideKept = int(kBytes / 401);
    const std::string wide = Seq(kWideLines, 400);
    // One line of 5,000,000 bytes, shown in lines of kMaxLineBytes.
    constexpr std::size_t kLongLine = 5000000;
    constexpr std::size_t kWidth = CProcessOutputView::kMaxLineBytes;
    constexpr std::size_t kTail = kLongLine % kWidth;
    constexpr std::size_t kLongKept = (kBytes - kTail) / (kWidth + 1);
    std::string longKept;
    for (std::size_t i = 0; i < kLongKept; ++i)
        longKept += std::string(kWidth, 'x') + "\n";
    longKept += std::string(kTail, 'x');
    struct Case {
        const char* name;
        app::CExternalTool tool;
        std::string kept;
        long long dropped;
    };
    const Case cases[] = {
        {"more lines than it keeps", Tool("Long", "seq", "1 " + std::to_string(kLines + 1234)),
         Seq(kLines + 1234).substr(Seq(1234).size()), 1234},
        {"more bytes than it keeps", Tool("Wide", "seq", "-f %0400g 1 " + std::to_string(kWideLines)),
         wide.substr(wide.size() - std::size_t(kWideKept) * 401), kWideLines - kWideKept},
        {"one line longer than it keeps",
         Tool("One line", "sh", "-c 'head -c " + std::to_string(kLongLine) + " /dev/zero | tr \"\\0\" x'"), longKept,
         (long long)(kLongLine / kWidth - kLongKept)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        app_testing::SetTools(*Frame(), {c.tool});
        const std::string shown = RunFirstTool();
        const std::string note = "(Earlier lines not shown: " + std::to_string(c.dropped) + ")\n";
        ASSERT_TRUE(shown.starts_with(note)) << shown.substr(0, 80);
        EXPECT_TRUE(shown.substr(note.size()) == c.kept) << "the newest output, whole lines up to the last";
        EXPECT_EQ(Pane()->GetDroppedLines(), c.dropped);
    }

    app_testing::SetTools(*Frame(), {Tool("Short", "printf", "done")});
    EXPECT_EQ(RunFirstTool(), "done");
    EXPECT_EQ(Pane()->GetDroppedLines(), 0);
}

// The pane is the editor control now: its text is the GUI font's, keys
// select and copy as before, and typing changes nothing.
TEST_F(OutputPaneTest, KeysSelectAndCopyTheOutputAndTypingChangesNothing)
{
    app_testing::SetTools(*Frame(), {Tool("Some", "printf", "'one\\ntwo\\n'")});
    ASSERT_EQ(RunFirstTool(), "one\ntwo\n");
    EXPECT_EQ(Pane()->StyleGetFont(wxSTC_STYLE_DEFAULT).GetFaceName(),
              wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT).GetFaceName());

    Key(wxEVT_KEY_DOWN, 'A', true);
    EXPECT_EQ(Pane()->GetSelectedText().utf8_string(), "one\ntwo\n");
    if (wxTheClipboard->Open()) {
        wxTheClipboard->Clear();
        wxTheClipboard->Close();
    }
    Key(wxEVT_KEY_DOWN, 'C', true);
    wxTextDataObject data;
    ASSERT_TRUE(wxTheClipboard->Open());
    wxTheClipboard->GetData(data);
    wxTheClipboard->Close();
    EXPECT_EQ(data.GetText().utf8_string(), "one\ntwo\n");

    Pane()->GotoPos(0);
    Key(wxEVT_KEY_DOWN, 'z', false);
    Key(wxEVT_CHAR, 'z', false);
    Key(wxEVT_KEY_DOWN, WXK_DELETE, false);
    EXPECT_EQ(PaneText(), "one\ntwo\n");
    EXPECT_FALSE(Pane()->CanUndo());
}

// Check XML writes its report as the pane's whole text, in place of a
// tool's output and its dropped-lines line, though the user cannot type there.
TEST_F(OutputPaneTest, CheckXmlReplacesAToolsOutputWithItsReport)
{
    app_testing::SetTools(*Frame(), {Tool("Long", "seq", "1 " + std::to_string(CProcessOutputView::kMaxLines + 5))});
    ASSERT_TRUE(RunFirstTool().starts_with("(Earlier lines not shown: 5)\n"));
    const std::string xml = "<a><b></a>\n";
    auto* doc = dynamic_cast<editor::CWispenDoc*>(wxGetApp().OpenDocumentFile(m_dir.Write("bad.xml", xml)));
    ASSERT_NE(doc, nullptr);
    PumpEvents(20);
    const std::string report = editor::CheckXml(xml);
    ASSERT_FALSE(report.empty());
    Command(editor::cmd::kCheckXml, doc->GetFirstView()->GetFrame());
    EXPECT_TRUE(PumpUntil([&] { return PaneText() == report; }, 30000)) << PaneText();
    EXPECT_EQ(Pane()->GetDroppedLines(), 0);
}

}  // namespace
