/// @file The SQL window's sash between the SQL text and the results pane,
/// dragged with the mouse as far as it goes each way.
#include "sql_window_fixture.h"

#include "editor/wispen_view.h"
#include "platform/scroll_bars.h"
#include "platform/testing/toolkit_log.h"

#include <gmock/gmock.h>
#include <wx/splitter.h>
#include <wx/uiaction.h>

namespace {

using platform::testing::PumpEvents;
using platform::testing::PumpUntil;
using database_sql::CDatabaseDoc;
using sql_testing::SqlWindowTest;

/// Drags the sash with the pointer to `y` (the splitter's client coordinates).
void DragSash(wxSplitterWindow& splitter, int y)
{
    wxUIActionSimulator mouse;
    const int x = splitter.GetClientSize().x / 2;
    mouse.MouseMove(splitter.ClientToScreen(wxPoint(x, splitter.GetSashPosition() + splitter.GetSashSize() / 2)));
    PumpEvents(50);
    mouse.MouseDown();
    PumpEvents(50);
    for (int step = 1; step <= 4; ++step) {
        const int from = splitter.GetSashPosition();
        mouse.MouseMove(splitter.ClientToScreen(wxPoint(x, from + (y - from) * step / 4)));
        PumpEvents(50);
    }
    mouse.MouseUp();
    PumpEvents(300);
}

// After a day of SQL work GTK had reported scroll bars laid out with a
// negative size: the sash dragged up left the SQL text a pixel high, its
// scroll bars less than they need, and dragged down did the same to the
// results. Dragged to the top and to the bottom with results shown, each
// side keeps the room of its scroll bars and GTK has nothing to report.
TEST_F(SqlWindowTest, TheResultsSashDraggedToEitherEndLeavesBothSidesTheirScrollBars)
{
    CDatabaseDoc* doc = NewSql(SqliteString("sash.db"));
    ASSERT_NE(doc, nullptr);
    std::string rows = "select 1 as a, 'one' as b";
    for (int i = 2; i <= 60; ++i)
        rows += " union all select " + std::to_string(i) + ", 'row'";
    ASSERT_TRUE(RunF5(doc, rows + ";\n" + std::string(20, '\n') + std::string(300, '-')));
    ASSERT_EQ(GridCount(doc), 1);
    auto* splitter = dynamic_cast<wxSplitterWindow*>(TabOf(doc)->GetParent());
    ASSERT_NE(splitter, nullptr);
    wxWindow* text = ViewOf(doc)->GetEditorWindow();
    ASSERT_TRUE(PumpUntil([&] { return text->IsShownOnScreen() && TabOf(doc)->IsShownOnScreen(); }, 30000));

    platform::testing::ToolkitLogRecorder log;
    const wxSize least = platform::ScrollBarsMinimumSize();
    DragSash(*splitter, 2);
    EXPECT_LT(splitter->GetSashPosition(), splitter->GetClientSize().y / 2) << "the drag never took the sash";
    EXPECT_GE(text->GetSize().y, least.y);
    DragSash(*splitter, splitter->GetClientSize().y - 2);
    EXPECT_GT(splitter->GetSashPosition(), splitter->GetClientSize().y / 2) << "the drag never took the sash";
    EXPECT_GE(TabOf(doc)->GetSize().y, least.y);
    EXPECT_THAT(log.Reports(), ::testing::IsEmpty());
}

}  // namespace
