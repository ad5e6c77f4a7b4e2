/// @file Tests of the grid under the keyboard and the mouse: moves, selection, wheel, scroll bars, clipboard, find, menus, headings, hint and tabs.
#include "grid/grid_ctrl.h"
#include "grid/grid_mem_data_source.h"
#include "platform/id_table.h"
#include "platform/testing/test_env.h"

#include <gtest/gtest.h>
#include <wx/clipbrd.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/uiaction.h>

using namespace grid;
using platform::testing::PumpEvents;
using platform::testing::PumpUntil;

namespace {

/// Answers "c:r" for every cell of a large virtual table.
class TableSource : public CGridDataSource {
public:
    explicit TableSource(long rows, int cols = 10) : m_rows(rows), m_cols(cols) {}
    long GetRowCount() override { return m_rows; }
    int GetColCount() override { return m_cols; }
    int GetCell(int col, long row, CGridCellInfo* cell) override
    {
        if (col < 0 || row < 0 || row >= m_rows)
            return 1;
        cell->SetText(std::to_string(col) + ":" + std::to_string(row));
        return 0;
    }

private:
    long m_rows;
    int m_cols;
};

/// A grid that records what it is told.
class TestGrid : public CGridCtrlBase {
public:
    int SetClipboardText(const std::string& text) override
    {
        if (failClipboard)
            return 1;
        return CGridCtrlBase::SetClipboardText(text);
    }
    void OnPopupMenuCommand(int col, long row, int section, int id) override
    {
        log += "popup(" + std::to_string(col) + "," + std::to_string(row) + "," + std::to_string(section) + "," +
               std::to_string(id) + ")";
    }
    void OnColumnsSwapped(int from, int to) override
    {
        log += "swapped(" + std::to_string(from) + "," + std::to_string(to) + ")";
    }
    void OnTopHeadingLeftClick(int col, long row, bool down, wxRect*, wxPoint*, bool) override
    {
        log += "top(" + std::to_string(col) + "," + std::to_string(row) + "," + (down ? "1" : "0") + ")";
    }
    void OnSideHeadingDoubleClick(int col, long row, wxRect*, wxPoint*, bool) override
    {
        log += "sidedbl(" + std::to_string(col) + "," + std::to_string(row) + ")";
    }
    void OnCornerLeftClick(bool down, wxRect*, wxPoint*, bool processed) override
    {
        log += std::string("corner(") + (down ? "1" : "0") + "," + (processed ? "1" : "0") + ")";
    }
    void OnSheetTabSelected(int id) override { log += "tab(" + std::to_string(id) + ")"; }
    bool failClipboard = false;
    std::string log;
};

struct Fixture {
    explicit Fixture(int width = 640, int height = 480)
    {
        frame = new wxFrame(nullptr, wxID_ANY, "grid", wxDefaultPosition, wxSize(width + 40, height + 80));
        grid = new TestGrid();
        grid->CreateGrid(0, wxRect(0, 0, width, height), frame, wxID_ANY);
        frame->Show();
        grid->SetSize(0, 0, width, height);
        PumpEvents(30);
    }
    ~Fixture()
    {
        frame->Destroy();
        PumpEvents(10);
    }
    CGridView* View() const { return grid->GetView(); }
    void Key(int code, bool shift = false, bool ctrl = false, wxWindow* target = nullptr)
    {
        wxWindow* w = target ? target : View();
        for (wxEventType type : {wxEVT_KEY_DOWN, wxEVT_KEY_UP}) {
            wxKeyEvent ev(type);
            ev.m_keyCode = code;
            ev.SetShiftDown(shift);
            ev.SetControlDown(ctrl);
            ev.SetEventObject(w);
            w->GetEventHandler()->ProcessEvent(ev);
        }
    }
    void KeyDownOnly(int code)
    {
        wxKeyEvent ev(wxEVT_KEY_DOWN);
        ev.m_keyCode = code;
        ev.SetEventObject(View());
        View()->GetEventHandler()->ProcessEvent(ev);
    }
    static void Mouse(wxWindow* w, wxEventType type, wxPoint pt, bool left = false, bool ctrl = false, bool shift = false)
    {
        wxMouseEvent ev(type);
        ev.SetPosition(pt);
        ev.m_leftDown = left;
        ev.SetControlDown(ctrl);
        ev.SetShiftDown(shift);
        ev.SetEventObject(w);
        w->GetEventHandler()->ProcessEvent(ev);
    }
    void Wheel(int rotation)
    {
        wxMouseEvent ev(wxEVT_MOUSEWHEEL);
        ev.m_wheelRotation = rotation;
        ev.m_wheelDelta = 120;
        ev.m_linesPerAction = 3;
        ev.m_wheelAxis = wxMOUSE_WHEEL_VERTICAL;
        ev.SetEventObject(View());
        View()->GetEventHandler()->ProcessEvent(ev);
    }
    /// Centre of a data cell in view coordinates.
    wxPoint CellCentre(int col, long row) const
    {
        GridRect r;
        grid->GetCellRect(col, row, &r);
        return wxPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    }
    wxFrame* frame;
    TestGrid* grid;
};

std::string ClipboardText()
{
    wxClipboardLocker locker;
    if (!locker)
        return "<closed>";
    wxTextDataObject data;
    if (!wxTheClipboard->GetData(data))
        return "<none>";
    return data.GetText().utf8_string();
}

}  // namespace

// ---- Keys -----------------------------------------------------------------------

TEST(GridKeys, ArrowsPagesAndEndsOnAMillionRows)
{
    Fixture f;
    TableSource src(1000000);
    const int index = f.grid->AddDataSource(&src);
    f.grid->SetDefaultDataSource(index);
    f.grid->SetGridFromDataSource(index);
    f.View()->SetFocus();
    PumpEvents(20);
    const long page = (f.grid->Sheet()->m_viewHeight) / 20;
    f.Key(WXK_DOWN);
    EXPECT_EQ(f.grid->GetCurrentRow(), 1);
    f.Key(WXK_PAGEDOWN);
    EXPECT_EQ(f.grid->GetCurrentRow(), 1 + page);
    f.Key(WXK_END, false, true);
    EXPECT_EQ(f.grid->GetCurrentRow(), 999999);
    EXPECT_EQ(f.grid->GetTopRow(), f.grid->GetMaxTopRow());
    f.Key(WXK_DOWN);
    EXPECT_EQ(f.grid->GetCurrentRow(), 999999) << "nothing beyond the last row";
    f.Key(WXK_END);
    EXPECT_EQ(f.grid->GetCurrentCol(), 9);
    f.Key(WXK_HOME, false, true);
    EXPECT_EQ(f.grid->GetCurrentRow(), 0);
    EXPECT_EQ(f.grid->GetTopRow(), 0);
    f.Key(WXK_HOME);
    EXPECT_EQ(f.grid->GetCurrentCol(), 0);
}

TEST(GridKeys, RealKeyPressesReachTheView)
{
    Fixture f;
    f.grid->SetColCount(5);
    f.grid->SetRowCount(50);
    PumpEvents(20);
    wxUIActionSimulator sim;
    const wxPoint centre = f.View()->ClientToScreen(f.CellCentre(1, 1));
    sim.MouseMove(centre);
    PumpEvents(20);
    sim.MouseClick();
    ASSERT_TRUE(PumpUntil([&] { return f.grid->GetCurrentRow() == 1; }, 2000)) << "the click moves to the cell";
    EXPECT_EQ(f.grid->GetCurrentCol(), 1);
    sim.Char(WXK_DOWN);
    EXPECT_TRUE(PumpUntil([&] { return f.grid->GetCurrentRow() == 2; }, 2000));
    sim.Char(WXK_RIGHT);
    EXPECT_TRUE(PumpUntil([&] { return f.grid->GetCurrentCol() == 2; }, 2000));
}

TEST(GridKeys, ShiftExtendsAndRightLeavesAJoinedBlock)
{
    Fixture f;
    f.grid->SetColCount(6);
    f.grid->SetRowCount(10);
    f.grid->SetMultiSelectMode(1);
    f.Key(WXK_DOWN, true);
    f.Key(WXK_DOWN, true);
    CGridMultiSelect& ms = *f.grid->GetMultiSelect();
    EXPECT_EQ(ms.GetBlockCount(), 1);
    EXPECT_EQ(f.grid->GetCurrentRow(), 0);
    EXPECT_EQ(f.grid->GetPendingRow(), 2);

    // Ctrl+click adds a block; the newest names the cell.
    Fixture::Mouse(f.View(), wxEVT_LEFT_DOWN, f.CellCentre(4, 1), true, true);
    Fixture::Mouse(f.View(), wxEVT_LEFT_UP, f.CellCentre(4, 1), false, true);
    EXPECT_EQ(ms.GetBlockCount(), 2);
    int block = -1;
    EXPECT_EQ(ms.IsSelected(4, 1, &block), 1);
    EXPECT_EQ(block, 1);

    // A block over columns 1..2 of row 5: Right from its origin leaves it.
    f.grid->SetMultiSelectMode(0);
    CGridCellInfo origin, part;
    origin.SetJoin(1, 1, 0);
    part.SetJoin(0, -1, 0);
    f.grid->SetCell(1, 5, &origin);
    f.grid->SetCell(2, 5, &part);
    ASSERT_EQ(f.grid->GotoCell(1, 5), 0);
    f.Key(WXK_RIGHT);
    EXPECT_EQ(f.grid->GetCurrentCol(), 3);
    f.Key(WXK_LEFT);
    EXPECT_EQ(f.grid->GetCurrentCol(), 1) << "back onto the block's origin";
}

TEST(GridKeys, KeyRepeatDivisorAccelerates)
{
    Fixture f;
    f.grid->SetColCount(2);
    f.grid->SetRowCount(2000);
    f.grid->Sheet()->m_keyRepeatDivisor = 5;
    std::vector<long> steps;
    for (int i = 0; i < 19; ++i) {
        const long before = f.grid->GetCurrentRow();
        f.KeyDownOnly(WXK_DOWN);
        steps.push_back(f.grid->GetCurrentRow() - before);
    }
    const std::vector<long> expected = {1, 1, 1, 1, 2, 2, 2, 2, 2, 9, 9, 9, 9, 9, 28, 28, 28, 28, 28};
    EXPECT_EQ(steps, expected);
    f.Key(WXK_DOWN);  // the release starts again
    const long before = f.grid->GetCurrentRow();
    f.KeyDownOnly(WXK_DOWN);
    EXPECT_EQ(f.grid->GetCurrentRow() - before, 1);
}

// ---- Wheel and bars -------------------------------------------------------------

TEST(GridScrolling, WheelKeepsPartsOfANotch)
{
    Fixture f;
    f.grid->SetColCount(3);
    f.grid->SetRowCount(1000000);
    f.grid->SetTopRow(100);
    f.Wheel(-120);
    EXPECT_EQ(f.grid->GetTopRow(), 103);
    f.Wheel(120);
    EXPECT_EQ(f.grid->GetTopRow(), 100);
    f.Wheel(60);
    EXPECT_EQ(f.grid->GetTopRow(), 100) << "half a notch scrolls nothing";
    f.Wheel(60);
    EXPECT_EQ(f.grid->GetTopRow(), 97);
    f.Wheel(-40);
    f.Wheel(-40);
    f.Wheel(-40);
    EXPECT_EQ(f.grid->GetTopRow(), 100);
}

TEST(GridScrolling, VerticalRanges)
{
    {
        // 5,000 possible top rows: 0..1000, thumb 500 is row 2,500.
        Fixture f;
        f.grid->SetColCount(3);
        f.grid->SetRowCount(100);
        const long fit = f.grid->Sheet()->m_viewHeight / 20;
        f.grid->SetRowCount(5000 + fit);
        f.grid->AdjustComponentLayout();
        ASSERT_EQ(f.grid->GetMaxTopRow(), 5000);
        CGridVScrollBar* bar = f.grid->GetVScrollBar();
        EXPECT_EQ(bar->RangeMin(), 0);
        EXPECT_EQ(bar->RangeMax(), 1000);
        bar->OnScroll(kScrollThumbRelease, 500);
        EXPECT_EQ(f.grid->GetTopRow(), 2500);
        EXPECT_EQ(bar->Position(), 500);
        bar->OnScroll(kScrollLineForward, 0);
        EXPECT_EQ(f.grid->GetTopRow(), 2501);
        bar->OnScroll(kScrollBottom, 0);
        EXPECT_EQ(f.grid->GetTopRow(), 5000);
    }
    {
        // 900 possible top rows, 3 locked, a view of 200 with rows of 20.
        Fixture f(400, 200 + 20);
        f.grid->SetColCount(2);
        f.grid->SetRowCount(907);
        f.grid->SetLockedRows(3);
        f.grid->AdjustComponentLayout();
        ASSERT_EQ(f.grid->Sheet()->m_viewHeight, 200);
        ASSERT_EQ(f.grid->GetMaxTopRow(), 900);
        CGridVScrollBar* bar = f.grid->GetVScrollBar();
        EXPECT_EQ(bar->RangeMin(), 3);
        EXPECT_EQ(bar->RangeMax(), 909);
        EXPECT_EQ(bar->Page(), 10);
        bar->OnScroll(kScrollThumbRelease, 40);
        EXPECT_EQ(f.grid->GetTopRow(), 40);
        EXPECT_EQ(bar->Position(), 40);
    }
}

TEST(GridScrolling, HorizontalRange)
{
    // Two locked columns (150 px), 300 px to scroll, 16 columns of 75: the
    // maximum left column is 12.
    Fixture f(40 + 450, 200);
    f.grid->SetColCount(16);
    f.grid->SetRowCount(1);
    f.grid->SetLockedColumns(2);
    f.grid->AdjustComponentLayout();
    ASSERT_EQ(f.grid->Sheet()->m_viewWidth, 450);
    ASSERT_EQ(f.grid->GetMaxLeftCol(), 12);
    CGridHScrollBar* bar = f.grid->GetHScrollBar();
    EXPECT_EQ(bar->Page(), 4);
    EXPECT_EQ(bar->RangeMin(), 0);
    EXPECT_EQ(bar->RangeMax(), 13);
    f.grid->SetLeftCol(5);
    EXPECT_EQ(bar->Position(), 3);
    bar->OnScroll(kScrollThumbRelease, 7);
    EXPECT_EQ(f.grid->GetLeftCol(), 9);
}

TEST(GridScrolling, DragBelowTheViewScrollsUntilRelease)
{
    Fixture f;
    f.grid->SetColCount(4);
    f.grid->SetRowCount(10000);
    f.grid->SetMultiSelectMode(1);
    f.grid->Sheet()->m_dragPause = 20;
    Fixture::Mouse(f.View(), wxEVT_LEFT_DOWN, f.CellCentre(1, 1), true);
    const wxPoint below(f.CellCentre(1, 1).x, f.grid->Sheet()->m_viewHeight + 30);
    Fixture::Mouse(f.View(), wxEVT_MOTION, below, true);
    const long first = f.grid->GetTopRow();
    EXPECT_TRUE(f.View()->IsDragScrolling());
    ASSERT_TRUE(PumpUntil([&] { return f.grid->GetTopRow() >= first + 3; }, 3000)) << "the timer keeps scrolling";
    Fixture::Mouse(f.View(), wxEVT_LEFT_UP, below, false);
    EXPECT_FALSE(f.View()->IsDragScrolling());
    const long stopped = f.grid->GetTopRow();
    PumpEvents(120);
    EXPECT_EQ(f.grid->GetTopRow(), stopped);
    int l = 0, r = 0;
    long t = 0, b = 0;
    ASSERT_EQ(f.grid->GetMultiSelect()->GetLastBlock(&l, &t, &r, &b), 0);
    EXPECT_EQ(t, 1);
    EXPECT_GT(b, first);
}

// ---- Clipboard and find ---------------------------------------------------------

TEST(GridClipboard, CopyHeadingsPasteAndFailedCut)
{
    Fixture f;
    f.grid->SetColCount(5);
    f.grid->SetRowCount(5);
    f.grid->SetMultiSelectMode(1);
    f.grid->SetCellText(0, 0, "a");
    f.grid->SetCellText(1, 0, "b");
    f.grid->SetCellText(0, 1, "c");
    f.grid->SetCellText(3, -1, "Name");
    f.grid->SetCellText(4, -1, "Größe");
    f.grid->SetCellText(3, 2, "x");
    f.grid->SelectRange(0, 0, 1, 1);
    ASSERT_EQ(f.grid->CopySelection(), 0);
    EXPECT_EQ(ClipboardText(), "a\tb\nc\t");
    EXPECT_EQ(f.grid->GetMultiSelect()->GetBlockCount(), 0) << "a copy ends the selection";

    f.grid->SelectRange(3, 2, 4, 2);
    ASSERT_EQ(f.grid->CopySelectionWithHeadings(), 0);
    EXPECT_EQ(ClipboardText(), "Name\tGröße\nx\t");

    // A clipboard that refuses keeps the cut cells.
    f.grid->SelectRange(0, 0, 1, 0);
    f.grid->failClipboard = true;
    EXPECT_EQ(f.grid->CopyOrCutSelection(true), 1);
    EXPECT_EQ(f.grid->GetCellText(0, 0), "a");
    f.grid->failClipboard = false;
    f.grid->SelectRange(0, 0, 1, 0);
    EXPECT_EQ(f.grid->CopyOrCutSelection(true), 0);
    EXPECT_EQ(ClipboardText(), "a\tb");
    EXPECT_EQ(f.grid->GetCellText(0, 0), std::nullopt);

    f.grid->GotoCell(2, 3);
    f.grid->PasteText("p\t\tq\r\nr");
    EXPECT_EQ(f.grid->GetCellText(2, 3), "p");
    EXPECT_EQ(f.grid->GetCellText(4, 3), "q");
    EXPECT_EQ(f.grid->GetCellText(2, 4), "r");
}

TEST(GridFind, WrapsNotFoundAndReplaceAllEnds)
{
    Fixture f;
    platform::testing::ScriptedMessageBoxes boxes;
    f.grid->SetColCount(3);
    f.grid->SetRowCount(6);
    f.grid->SetCellText(1, 3, "the needle here");
    for (long r = 0; r < 6; ++r)
        if (r != 3)
            f.grid->SetCellText(1, r, "hay");
    ASSERT_EQ(f.grid->ShowFindDialog(), 0);
    EXPECT_EQ(f.grid->ShowFindDialog(), 1) << "once per grid";
    wxFindReplaceDialog* dialog = f.grid->GetFindDialog();
    ASSERT_NE(dialog, nullptr);
    bool relabelled = false;
    for (wxWindow* child : dialog->GetChildren())
        relabelled |= child->GetLabel() == "Match &entire cell text";
    EXPECT_TRUE(relabelled);

    f.grid->GotoCell(1, 3);
    EXPECT_EQ(f.grid->FindStep("NEEDLE", "", wxFR_DOWN, false, false), 0);
    EXPECT_EQ(f.grid->GetCurrentRow(), 3) << "found again after wrapping";
    EXPECT_TRUE(boxes.Shown().empty());
    EXPECT_EQ(f.grid->FindStep("needle", "", wxFR_DOWN | wxFR_WHOLEWORD, false, false), 1);
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].text, "Item not found");
    EXPECT_EQ(boxes.Shown()[0].caption, "Not Found");

    // Replace-all visits every matching cell once, even when the replacement
    // matches again without case.
    for (long r = 0; r < 6; ++r)
        f.grid->SetCellText(1, r, "ab");
    f.grid->GotoCell(1, 0);
    EXPECT_EQ(f.grid->FindStep("ab", "AB", wxFR_DOWN | wxFR_WHOLEWORD, false, true), 0);
    for (long r = 0; r < 6; ++r)
        EXPECT_EQ(f.grid->GetCellText(1, r), "AB") << r;
    wxCommandEvent cancel(wxEVT_BUTTON, wxID_CANCEL);
    cancel.SetEventObject(dialog);
    dialog->GetEventHandler()->ProcessEvent(cancel);
    PumpEvents(20);
    EXPECT_FALSE(f.grid->IsFindOpen());
}

// ---- Menus, fitting, painting ---------------------------------------------------

TEST(GridMenus, PopupIdsReachTheGridNotTheFrame)
{
    Fixture f;
    f.grid->SetColCount(3);
    f.grid->SetRowCount(3);
    int frameMenus = 0;
    int lastFrameId = 0;
    f.frame->Bind(wxEVT_MENU, [&](wxCommandEvent& e) {
        ++frameMenus;
        lastFrameId = e.GetId();
    });
    f.grid->AddPopupMenuItem(1001, "Copy");
    f.grid->AddPopupMenuItem(-1, "");
    f.grid->AddPopupMenuItem(500, "Outside");
    EXPECT_EQ(f.grid->GetPopupMenu().GetMenuItemCount(), 3u);
    int chosen = platform::ToWxId(1001);
    CGridCtrlBase::SetPopupMenuChooser([&](wxMenu&) { return chosen; });
    EXPECT_EQ(f.grid->StartPopupMenu(0, 0, wxPoint(0, 0), kSectionView), 1) << "disabled by default";
    f.grid->EnablePopupMenu(true);
    Fixture::Mouse(f.View(), wxEVT_RIGHT_DOWN, f.CellCentre(2, 1));
    EXPECT_EQ(f.grid->log, "popup(2,1,1,1001)");
    EXPECT_EQ(frameMenus, 0);
    Fixture::Mouse(f.grid->GetTopHeading(), wxEVT_RIGHT_DOWN, wxPoint(80, 5));
    EXPECT_NE(f.grid->log.find("popup(1,-1,2,1001)"), std::string::npos);
    chosen = 500;
    f.grid->StartPopupMenu(0, 0, wxPoint(0, 0), kSectionCorner);
    EXPECT_EQ(frameMenus, 1) << "other ids go on as menu events";
    EXPECT_EQ(lastFrameId, 500);
    f.grid->ClearPopupMenu();
    EXPECT_EQ(f.grid->GetPopupMenu().GetMenuItemCount(), 0u);
    CGridCtrlBase::SetPopupMenuChooser(nullptr);
}

TEST(GridFitting, BestFitOfAnEmptyColumnAndOfText)
{
    Fixture f;
    f.grid->SetColCount(3);
    f.grid->SetRowCount(4);
    EXPECT_EQ(f.grid->BestFitColumns(0, 0, 20, 0), 0);
    EXPECT_EQ(f.grid->GetColumnWidth(0), 5);
    f.grid->SetCellText(1, 2, "a rather long text for a column");
    EXPECT_EQ(f.grid->BestFitColumns(1, 1, 20, 0), 0);
    EXPECT_GT(f.grid->GetColumnWidth(1), 100);
    EXPECT_EQ(f.grid->BestFitColumns(-2, 0, 20, 0), 1);
    EXPECT_EQ(f.grid->BestFitColumns(0, 3, 20, 0), 2);
    EXPECT_EQ(f.grid->BestFitColumns(2, 1, 20, 0), 3);
}

TEST(GridPainting, SelectedCellsShowInHighlightColours)
{
    Fixture f;
    f.grid->SetColCount(4);
    f.grid->SetRowCount(4);
    f.grid->SetMultiSelectMode(1);
    f.grid->SelectRange(1, 1, 2, 2);
    const CGridSheetData& s = *f.grid->Sheet();
    wxBitmap bmp(s.m_viewWidth, s.m_viewHeight, 24);
    {
        wxMemoryDC dc(bmp);
        f.View()->Hints().Clear();
        f.View()->Hints().AddRange(0, 0, 3, 3);
        f.View()->PaintCells(dc);
    }
    const wxImage img = bmp.ConvertToImage();
    const wxPoint in = f.CellCentre(2, 2);
    const wxPoint out = f.CellCentre(3, 3);
    EXPECT_EQ(MakeGridColor(img.GetRed(in.x, in.y), img.GetGreen(in.x, in.y), img.GetBlue(in.x, in.y)),
              GetSysColor(SysColor::Highlight));
    EXPECT_EQ(MakeGridColor(img.GetRed(out.x, out.y), img.GetGreen(out.x, out.y), img.GetBlue(out.x, out.y)),
              GetSysColor(SysColor::Window));
}

// ---- Headings ---------------------------------------------------------------------

TEST(GridHeadings, HoverFindsBordersByMode)
{
    struct Case {
        int mode;
        int x, y;
        bool hovering;
        bool headingBorder;
        long index;
    };
    // Columns of 75: borders at 75, 150, ...; the heading is 20 high.
    const Case cases[] = {
        {1, 74, 5, true, false, 0},  {1, 77, 5, true, false, 0},  {1, 78, 5, false, false, -1},
        {1, 149, 5, true, false, 1}, {1, 40, 18, true, true, -1}, {0, 75, 5, false, false, -1},
        {0, 40, 19, false, false, -1},
    };
    for (const Case& c : cases) {
        Fixture f;
        f.grid->SetColCount(5);
        f.grid->SetRowCount(5);
        f.grid->SetUserSizingMode(c.mode);
        CGridHeadingWindow* top = f.grid->GetTopHeading();
        Fixture::Mouse(top, wxEVT_MOTION, wxPoint(c.x, c.y));
        EXPECT_EQ(top->IsHovering(), c.hovering) << c.mode << " " << c.x << "," << c.y;
        if (c.hovering) {
            EXPECT_EQ(top->IsHeadingBorder(), c.headingBorder) << c.x << "," << c.y;
            EXPECT_EQ(top->SizingIndex(), c.index) << c.x << "," << c.y;
        }
    }
}

TEST(GridHeadings, ColumnDraggedShutOpensAgainAndDoubleClickFits)
{
    Fixture f;
    f.grid->SetColCount(4);
    f.grid->SetRowCount(4);
    CGridHeadingWindow* top = f.grid->GetTopHeading();
    // Drag the border of column 1 (at 150) left past its left edge.
    Fixture::Mouse(top, wxEVT_MOTION, wxPoint(150, 5));
    ASSERT_TRUE(top->IsHovering());
    Fixture::Mouse(top, wxEVT_LEFT_DOWN, wxPoint(150, 5), true);
    Fixture::Mouse(top, wxEVT_MOTION, wxPoint(100, 5), true);
    Fixture::Mouse(top, wxEVT_MOTION, wxPoint(20, 5), true);
    Fixture::Mouse(top, wxEVT_LEFT_UP, wxPoint(20, 5));
    EXPECT_EQ(f.grid->GetColumnWidth(1), 0);
    // The shared border now selects the hidden column.
    Fixture::Mouse(top, wxEVT_MOTION, wxPoint(75, 5));
    ASSERT_TRUE(top->IsHovering());
    EXPECT_EQ(top->SizingIndex(), 1);
    Fixture::Mouse(top, wxEVT_LEFT_DOWN, wxPoint(75, 5), true);
    Fixture::Mouse(top, wxEVT_MOTION, wxPoint(135, 5), true);
    Fixture::Mouse(top, wxEVT_LEFT_UP, wxPoint(135, 5));
    EXPECT_EQ(f.grid->GetColumnWidth(1), 60);

    // A double click on the border of column 2 fits it (an empty column: 5).
    Fixture::Mouse(top, wxEVT_MOTION, wxPoint(210, 5));
    ASSERT_EQ(top->SizingIndex(), 2);
    Fixture::Mouse(top, wxEVT_LEFT_DCLICK, wxPoint(210, 5));
    EXPECT_EQ(f.grid->GetColumnWidth(2), 5);
}

TEST(GridHeadings, CornerAndUniformRowSizing)
{
    Fixture f;
    f.grid->SetColCount(3);
    f.grid->SetRowCount(100000);  // uniform heights
    // Two heading rows of 20 and 10; drag the corner's bottom edge to y 50.
    f.grid->Sheet()->m_topHeadingHeights = {10, 20};
    f.grid->SetTopHeadingHeight(30);
    f.grid->AdjustComponentLayout();
    CGridCornerButton* corner = f.grid->GetCorner();
    Fixture::Mouse(corner, wxEVT_MOTION, wxPoint(10, 28));
    ASSERT_TRUE(corner->IsHovering());
    Fixture::Mouse(corner, wxEVT_LEFT_DOWN, wxPoint(10, 28), true);
    Fixture::Mouse(corner, wxEVT_MOTION, wxPoint(10, 50), true);
    Fixture::Mouse(corner, wxEVT_LEFT_UP, wxPoint(10, 50));
    EXPECT_EQ(f.grid->GetTopHeadingHeight(), 50);
    EXPECT_EQ(f.grid->GetRowHeight(-2), 33);
    EXPECT_EQ(f.grid->GetRowHeight(-1), 17);
    EXPECT_EQ(f.grid->log, "corner(1,1)corner(0,1)");

    // A press at y 18, just above the first border, divides by one row.
    CGridHeadingWindow* side = f.grid->GetSideHeading();
    Fixture::Mouse(side, wxEVT_MOTION, wxPoint(10, 18));
    ASSERT_TRUE(side->IsHovering());
    Fixture::Mouse(side, wxEVT_LEFT_DOWN, wxPoint(10, 18), true);
    EXPECT_EQ(side->RowDivisor(), 1);
    Fixture::Mouse(side, wxEVT_MOTION, wxPoint(10, 30), true);
    Fixture::Mouse(side, wxEVT_LEFT_UP, wxPoint(10, 30));
    EXPECT_EQ(f.grid->GetRowHeight(5000), 30) << "every row in uniform mode";
    Fixture::Mouse(side, wxEVT_MOTION, wxPoint(10, 45));
    Fixture::Mouse(side, wxEVT_LEFT_DCLICK, wxPoint(10, 45));
    EXPECT_NE(f.grid->log.find("sidedbl(-1,1)"), std::string::npos);
}

TEST(GridHeadings, ColumnSwapMovesAfterTheTarget)
{
    Fixture f;
    f.grid->SetColCount(5);
    f.grid->SetRowCount(3);
    CGridHeadingWindow* top = f.grid->GetTopHeading();
    // Off: a press is a plain click.
    Fixture::Mouse(top, wxEVT_LEFT_DOWN, wxPoint(110, 10), true);
    EXPECT_EQ(top->DragSourceColumn(), -1);
    Fixture::Mouse(top, wxEVT_LEFT_UP, wxPoint(110, 10));
    EXPECT_EQ(f.grid->log, "top(1,-1,1)top(1,-1,0)");
    f.grid->log.clear();

    f.grid->Sheet()->m_columnSwap = 1;
    Fixture::Mouse(top, wxEVT_LEFT_DOWN, wxPoint(110, 10), true);
    EXPECT_EQ(top->DragSourceColumn(), 1);
    Fixture::Mouse(top, wxEVT_MOTION, wxPoint(3 * 75 + 60, 10), true);  // right half of column 3
    EXPECT_EQ(top->InsertionColumn(), 4);
    EXPECT_GE(f.View()->GetTrackLine(), 0);
    Fixture::Mouse(top, wxEVT_LEFT_UP, wxPoint(3 * 75 + 60, 10));
    EXPECT_NE(f.grid->log.find("swapped(1,3)"), std::string::npos);
    std::string order;
    for (int c = 0; c < 5; ++c)
        order += std::to_string(f.grid->GetDataColumn(c));
    EXPECT_EQ(order, "02314");
    EXPECT_EQ(f.View()->GetTrackLine(), -1);
}

// ---- Hint and tabs ----------------------------------------------------------------

TEST(GridHint, KeptInsideTheGrid)
{
    Fixture f;
    CGridHintWnd* hint = f.grid->GetHintWnd();
    ASSERT_NE(hint, nullptr);
    hint->SetText("", false);
    hint->SetPlacement(CGridHintWnd::kCentreOnX);
    hint->MoveTo(10, 100, 60);
    EXPECT_EQ(hint->HintRect().left, 0);
    EXPECT_EQ(hint->HintRect().Width(), 60);
    hint->SetPlacement(CGridHintWnd::kRightAtX | CGridHintWnd::kBottomAtY);
    hint->MoveTo(300, 200, 40);
    EXPECT_EQ(hint->HintRect().right, 300);
    EXPECT_EQ(hint->HintRect().bottom, 200);
    hint->SetPlacement(0);
    hint->MoveTo(630, 470, 40);
    EXPECT_EQ(hint->HintRect().right, 640);
    EXPECT_LE(hint->HintRect().bottom, 480);
    hint->HideHint();
    EXPECT_FALSE(hint->IsShown());
}

TEST(GridTabs, ClickSelectsAndTheStripKeepsItsMinimum)
{
    Fixture f;
    f.grid->SetColCount(3);
    f.grid->SetRowCount(3);
    CGridSheetTabs* tabs = f.grid->GetSheetTabs();
    tabs->SetTabAreaWidth(10);
    EXPECT_EQ(f.grid->Sheet()->m_sheetTabWidth, 40);
    EXPECT_EQ(f.grid->AddSheetTab("First", 7), 0);
    EXPECT_EQ(f.grid->AddSheetTab("Second", 8), 1);
    tabs->SetTabAreaWidth(300);
    PumpEvents(20);
    int x = tabs->ArrowBarWidth();
    while (x < 300 && tabs->TabFromX(x) != 1)
        ++x;
    ASSERT_EQ(tabs->TabFromX(x + 3), 1);
    x += 3;
    Fixture::Mouse(tabs, wxEVT_LEFT_DOWN, wxPoint(x, 5), true);
    Fixture::Mouse(tabs, wxEVT_LEFT_UP, wxPoint(x, 5));
    EXPECT_EQ(tabs->GetCurrentTab(), 1);
    EXPECT_EQ(f.grid->log, "tab(8)");
    tabs->StepArrow(-1);
    EXPECT_EQ(tabs->GetScrollOffset(), 0);
    for (int i = 0; i < 64; ++i)
        f.grid->AddSheetTab("t", i);
    EXPECT_EQ(tabs->GetTabCount(), CGridSheetTabs::kMaxTabs);
}

// ---- Growth while painting, capture loss, drops, track hints ------------------------

namespace {
/// Grows by two rows when the end is reached, and moves the grid there at once
/// (with a redraw), as a source that follows its newest rows might.
class FollowingSource : public CGridDataSource {
public:
    long GetRowCount() override { return m_rows; }
    int GetColCount() override { return 3; }
    int GetCell(int col, long row, CGridCellInfo* cell) override
    {
        if (row >= m_rows)
            return 1;
        cell->SetText(std::to_string(col) + ":" + std::to_string(row));
        return 0;
    }
    int OnReachedLastRow(long rowCount, long, long* found) override
    {
        if (m_rows >= 12)
            return 1;
        m_rows += 2;
        GetGrid()->SetRowCount(rowCount + 2, true);
        GetGrid()->GotoCell(0, m_rows - 1);
        *found = 2;
        return 0;
    }
    long m_rows = 4;
};
}  // namespace

TEST(GridPainting, GrowthDuringAPaintRedrawsAfterThePass)
{
    Fixture f;
    FollowingSource src;
    const int index = f.grid->AddDataSource(&src);
    f.grid->SetDefaultDataSource(index);
    f.grid->SetGridFromDataSource(index);
    f.View()->InvalidateAll();
    f.View()->Update();
    PumpEvents(50);
    EXPECT_EQ(f.grid->GetRowCount(), 12);
    EXPECT_EQ(f.grid->GetCurrentRow(), 11);
    // The buffer ends up showing the last row.
    wxImage img = f.View()->GetBuffer().ConvertToImage();
    GridRect last;
    f.grid->GetCellRect(0, 11, &last);
    int dark = 0;
    for (int y = last.top + 2; y < last.bottom - 2; ++y)
        for (int x = last.left + 2; x < last.right - 2; ++x)
            dark += img.GetRed(x, y) < 100 ? 1 : 0;
    EXPECT_GT(dark, 0);
}

TEST(GridScrolling, CaptureLossEndsTheDrag)
{
    Fixture f;
    f.grid->SetColCount(4);
    f.grid->SetRowCount(1000);
    f.grid->Sheet()->m_dragPause = 20;
    Fixture::Mouse(f.View(), wxEVT_LEFT_DOWN, f.CellCentre(0, 0), true);
    Fixture::Mouse(f.View(), wxEVT_MOTION, wxPoint(10, f.grid->Sheet()->m_viewHeight + 20), true);
    ASSERT_TRUE(f.View()->IsDragScrolling());
    wxMouseCaptureLostEvent lost(f.View()->GetId());
    lost.SetEventObject(f.View());
    f.View()->GetEventHandler()->ProcessEvent(lost);
    EXPECT_FALSE(f.View()->IsDragScrolling());
    const long top = f.grid->GetTopRow();
    PumpEvents(100);
    EXPECT_EQ(f.grid->GetTopRow(), top);
    if (f.View()->HasCapture())
        f.View()->ReleaseMouse();
}

namespace {
class DropGrid : public TestGrid {
public:
    bool OnOleDrop(const wxString&, int col, long row) override { return col >= 0 && row >= 0; }
};
}  // namespace

TEST(GridDrops, DropPastesAndEdgesScroll)
{
    wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "drop", wxDefaultPosition, wxSize(700, 560));
    DropGrid* grid = new DropGrid();
    grid->CreateGrid(0, wxRect(0, 0, 640, 480), frame, wxID_ANY);
    frame->Show();
    PumpEvents(30);
    grid->SetColCount(20);
    grid->SetRowCount(100);
    EXPECT_EQ(grid->GetView()->GetDropTarget(), nullptr) << "no drops until registered";
    ASSERT_EQ(grid->RegisterDropTarget(), 0);
    auto* target = static_cast<CGridDropTarget*>(grid->GetView()->GetDropTarget());
    ASSERT_NE(target, nullptr);
    GridRect r;
    grid->GetCellRect(2, 3, &r);
    EXPECT_TRUE(target->OnDropText(r.left + 5, r.top + 5, "d1\td2"));
    EXPECT_EQ(grid->GetCurrentCol(), 2);
    EXPECT_EQ(grid->GetCellText(3, 3), "d2");
    target->DragScroll(grid->Sheet()->m_viewWidth - 5, 100);
    EXPECT_EQ(grid->GetLeftCol(), 1);
    target->DragScroll(100, grid->Sheet()->m_viewHeight - 5);
    EXPECT_EQ(grid->GetTopRow(), 1);
    target->DragScroll(3, 3);
    EXPECT_EQ(grid->GetLeftCol(), 0) << "the first matching edge only";
    EXPECT_EQ(grid->GetTopRow(), 1);
    frame->Destroy();
    PumpEvents(10);
}

namespace {
class HintGrid : public TestGrid {
public:
    bool GetRowScrollHint(long row, std::string* text) override
    {
        *text = "Row " + std::to_string(row);
        return true;
    }
};
}  // namespace

TEST(GridScrolling, ThumbTrackShowsTheRowItWouldReach)
{
    wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "hint", wxDefaultPosition, wxSize(700, 560));
    HintGrid* grid = new HintGrid();
    grid->CreateGrid(0, wxRect(0, 0, 640, 480), frame, wxID_ANY);
    frame->Show();
    PumpEvents(30);
    grid->SetColCount(3);
    grid->SetRowCount(100000);
    grid->Sheet()->m_vScrollHintsEnabled = 1;
    grid->SetVScrollMode(0);
    CGridVScrollBar* bar = grid->GetVScrollBar();
    bar->OnScroll(kScrollThumbTrack, 250);
    const long reached = bar->ReachedRow();
    EXPECT_NEAR(reached, 25000, 100);
    EXPECT_EQ(grid->GetTopRow(), 0) << "mode 0 waits for the release";
    EXPECT_TRUE(grid->GetHintWnd()->IsShown());
    EXPECT_EQ(grid->GetHintWnd()->GetText(), "Row " + std::to_string(reached));
    EXPECT_LE(grid->GetHintWnd()->HintRect().right, bar->GetPosition().x);
    bar->OnScroll(kScrollThumbRelease, 250);
    EXPECT_FALSE(grid->GetHintWnd()->IsShown());
    EXPECT_EQ(grid->GetTopRow(), reached);
    grid->SetVScrollMode(1);
    bar->OnScroll(kScrollThumbTrack, 500);
    EXPECT_EQ(grid->GetTopRow(), bar->ReachedRow()) << "mode 1 follows the thumb";
    frame->Destroy();
    PumpEvents(10);
}

namespace {
class HelpGrid : public TestGrid {
public:
    int GetHelpContextId(int col, long row, int section) override
    {
        log += "help(" + std::to_string(col) + "," + std::to_string(row) + "," + std::to_string(section) + ")";
        return section == kSectionView ? 0 : 77;
    }
    bool ShowContextHelp(int id) override
    {
        if (id == 0)
            return false;
        shown.push_back(id);
        return true;
    }
    std::vector<int> shown;
};
}  // namespace

TEST(GridHelp, EveryComponentAsksWithItsSection)
{
    wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "help", wxDefaultPosition, wxSize(700, 560));
    HelpGrid* grid = new HelpGrid();
    grid->CreateGrid(0, wxRect(0, 0, 640, 480), frame, wxID_ANY);
    frame->Show();
    PumpEvents(30);
    grid->SetColCount(30);
    grid->SetRowCount(300);
    grid->GotoCell(2, 4);
    auto help = [](wxWindow* w, wxPoint screen, wxHelpEvent::Origin origin) {
        wxHelpEvent ev(wxEVT_HELP, w->GetId(), screen, origin);
        ev.SetEventObject(w);
        w->GetEventHandler()->ProcessEvent(ev);
    };
    help(grid->GetView(), wxDefaultPosition, wxHelpEvent::Origin_Keyboard);
    help(grid->GetHScrollBar(), wxDefaultPosition, wxHelpEvent::Origin_Keyboard);
    help(grid->GetVScrollBar(), wxDefaultPosition, wxHelpEvent::Origin_Keyboard);
    help(grid->GetTopHeading(), grid->GetTopHeading()->ClientToScreen(wxPoint(80, 5)), wxHelpEvent::Origin_HelpButton);
    help(grid->GetCorner(), wxDefaultPosition, wxHelpEvent::Origin_HelpButton);
    EXPECT_EQ(grid->log, "help(2,4,1)help(2,4,5)help(2,4,6)help(1,-1,2)help(-1,-1,4)");
    EXPECT_EQ(grid->shown, (std::vector<int>{77, 77, 77, 77}));

    // Cell tips follow the pointer from cell to cell.
    grid->Sheet()->m_cellHintsEnabled = 1;
    Fixture::Mouse(grid->GetView(), wxEVT_MOTION, wxPoint(80, 25));
    ASSERT_NE(grid->GetView()->GetToolTip(), nullptr);
    EXPECT_EQ(grid->GetView()->GetToolTipText(), "Col:1 Row:1");
    Fixture::Mouse(grid->GetView(), wxEVT_MOTION, wxPoint(160, 45));
    EXPECT_EQ(grid->GetView()->GetToolTipText(), "Col:2 Row:2");
    frame->Destroy();
    PumpEvents(10);
}

TEST(GridHeadings, JoinedHeadingCellsAnswerWithTheirBlock)
{
    Fixture f;
    f.grid->SetColCount(5);
    f.grid->SetRowCount(3);
    f.grid->Sheet()->m_topHeadingHeights = {20, 20};
    f.grid->SetTopHeadingHeight(40);
    f.grid->AdjustComponentLayout();
    // Heading row -2 (the outer one) joins columns 1 and 2.
    CGridCellInfo origin, part;
    origin.SetText("Both");
    origin.SetJoin(1, 1, 0);
    part.SetJoin(0, -1, 0);
    f.grid->SetCell(1, -2, &origin);
    f.grid->SetCell(2, -2, &part);
    CGridHeadingWindow* top = f.grid->GetTopHeading();
    int col = -1;
    long row = 0;
    GridRect rect;
    ASSERT_EQ(top->CellFromPoint(wxPoint(2 * 75 + 10, 5), &col, &row, &rect), 0);
    EXPECT_EQ(col, 1);
    EXPECT_EQ(row, -2);
    EXPECT_EQ(rect, (GridRect{75, 0, 225, 20}));
    ASSERT_EQ(top->CellFromPoint(wxPoint(2 * 75 + 10, 25), &col, &row, &rect), 0);
    EXPECT_EQ(col, 2) << "the inner heading row is not joined";
    EXPECT_EQ(rect, (GridRect{150, 20, 225, 40}));
    top->Refresh();
    top->wxWindow::Update();  // paints without failing over the block
}
