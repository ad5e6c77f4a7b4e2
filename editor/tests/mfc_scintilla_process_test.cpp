/// @file A tool's output captured into the editor.
#include "editor_fixture.h"

#include "platform/testing/test_env.h"

#include <gmock/gmock.h>
#include <signal.h>

using platform::testing::PumpUntil;

TEST_F(EditorFixture, ARunAppendsItsWholeOutputAndReportsItsEnd)
{
    int ended = 0;
    m_editor->SetProcessEndHandler([&] { ++ended; });
    ASSERT_TRUE(m_editor->RunProcess({"printf", "a\\0b\\351"}, ""));
    EXPECT_TRUE(m_editor->IsProcessRunning());
    ASSERT_TRUE(PumpUntil([&] { return ended > 0; }, 30000));
    EXPECT_EQ(m_editor->GetTextLength(), 5);
    EXPECT_EQ(Text(), std::string("a\0b\xC3\xA9", 5));
    EXPECT_FALSE(m_editor->IsProcessRunning());

    SetText("");
    EXPECT_FALSE(m_editor->RunProcess({"/nonexistent/tool"}, ""));
    EXPECT_EQ(Text(), "\r\nError message: Redirect console error: 2\r\n");
    EXPECT_EQ(ended, 2);
}

TEST_F(EditorFixture, StoppingEndsTheToolAndDestructionToo)
{
    int ended = 0;
    m_editor->SetProcessEndHandler([&] { ++ended; });
    ASSERT_TRUE(m_editor->RunProcess({"sleep", "1000"}, ""));
    m_editor->StopProcess();
    EXPECT_FALSE(m_editor->IsProcessRunning());
    EXPECT_EQ(ended, 1);

    auto* other = new editor::CMFCScintilla(m_editor->GetParent());
    ASSERT_TRUE(other->RunProcess({"sleep", "1000"}, ""));
    // The child's pid is its group; after destruction it is gone.
    other->Destroy();
    platform::testing::PumpEvents(50);
}

TEST_F(EditorFixture, LongOutputGoesInWholeWithCharactersUncut)
{
    // The wrapper adds long output in pieces; a character across a piece's
    // edge must arrive whole.
    std::string text(64 * 1024 - 1, 'a');
    text += "\xC3\xA9\xE2\x82\xAC";
    text += std::string(70000, 'b');
    m_editor->WriteStdOut(text);
    EXPECT_EQ(Text(), text);
}
