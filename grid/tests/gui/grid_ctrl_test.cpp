/// @file Tests of the grid window under Xvfb: cell drawing into a memory DC, incremental scrolling and growth, cell types, system colours.
#include "grid/grid_ctrl.h"
#include "grid/grid_mem_data_source.h"
#include "platform/testing/test_env.h"

#include <gtest/gtest.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/image.h>

using namespace grid;
using platform::testing::PumpEvents;
using platform::testing::PumpUntil;

namespace {

/// Answers "c:r" for every data cell of a large virtual table.
class CountingSource : public CGridDataSource {
public:
    explicit CountingSource(long rows, int cols = 10) : m_rows(rows), m_cols(cols) {}
    long GetRowCount() override { return m_rows; }
    int GetColCount() override { return m_cols; }
    int GetCell(int col, long row, CGridCellInfo* cell) override
    {
        // Heading cells have negative indices, so they get the answer 1 with the passed cell left
        // untouched, and so do rows past the end.
        if (col < 0 || row < 0 || row >= m_rows)
            return 1;
        cell->SetText(std::to_string(col) + ":" + std::to_string(row));
        return 0;
    }
    /// The first time the end is reached, two more rows turn up.
    int OnReachedLastRow(long rowCount, long, long* found) override
    {
        // Growth needs m_growOnce, which a test sets, and happens at most once; otherwise the
        // answer is 1 and no row is added.
        if (!m_growOnce || m_grown)
            return 1;
        // Set before the grid is told, so that a further call, even one made from inside
        // SetRowCount, answers 1 instead of growing again.
        m_grown = true;
        // The source's count rises before the grid's. Starting from 3 rows, GetCell already
        // answers for rows 3 and 4 when the grid learns that it has 5.
        m_rows += 2;
        GetGrid()->SetRowCount(rowCount + 2, false);
        *found = 2;
        return 0;
    }
    bool m_growOnce = false;
    bool m_grown = false;

private:
    long m_rows;
    int m_cols;
};

/// A frame holding one grid, shown under Xvfb.
struct GridFixture {
    GridFixture(int width = 640, int height = 480)
    {
        frame = new wxFrame(nullptr, wxID_ANY, "grid", wxDefaultPosition, wxSize(width + 40, height + 80));
        grid = new CGridCtrlBase();
        grid->CreateGrid(0, wxRect(0, 0, width, height), frame, wxID_ANY);
        frame->Show();
        grid->SetSize(0, 0, width, height);
        PumpEvents(30);
    }
    // The grid is a child of the frame and goes with it. wxWidgets defers the deletion of a
    // top-level window, so events are pumped to let it happen here. A data source has to be
    // declared before the fixture, so that it is destroyed after the grid.
    ~GridFixture() { frame->Destroy(); PumpEvents(10); }
    /// Paint the whole view into a fresh bitmap and return it as an image.
    wxImage PaintAll()
    {
        const CGridSheetData& s = *grid->Sheet();
        wxBitmap bmp(s.m_viewWidth, s.m_viewHeight, 24);
        {
            // The inner scope ends the DC before the conversion, because a bitmap should not be
            // read while it is still selected into a memory DC.
            wxMemoryDC dc(bmp);
            grid->GetView()->Hints().Clear();
            // The range is taken from the counts as they are before painting. If the source grows
            // during PaintCells, the added rows are not part of this request.
            grid->GetView()->Hints().AddRange(0, 0, grid->GetColCount(), grid->GetRowCount());
            grid->GetView()->PaintCells(dc);
        }
        return bmp.ConvertToImage();
    }
    wxFrame* frame;
    CGridCtrlBase* grid;
};

GridColor PixelAt(const wxImage& img, int x, int y)
{
    return MakeGridColor(img.GetRed(x, y), img.GetGreen(x, y), img.GetBlue(x, y));
}

/// Pixels in the rectangle that are darker than mid grey (text).
int DarkPixels(const wxImage& img, const GridRect& r)
{
    // The right and bottom edges are exclusive. A pixel counts when its channels average below
    // 100: black gives 0, while a 0xDCDCDC grid line sums to 660 and is ignored, so an empty cell
    // yields 0 despite its lines.
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x)
            if (img.GetRed(x, y) + img.GetGreen(x, y) + img.GetBlue(x, y) < 3 * 100)
                ++n;
    return n;
}

}  // namespace

TEST(CGridCtrlBase, DefaultCellDrawsGridLinesAndBackground)
{
    GridFixture f;
    f.grid->SetColCount(3);
    f.grid->SetRowCount(3);
    CGridCellInfo raised;
    raised.SetBorderStyle(kBorderRaised);
    f.grid->SetCell(1, 1, &raised);
    const wxImage img = f.PaintAll();
    GridRect r;
    // The rectangle includes its own grid lines: right - 1 and bottom - 1 are the last pixels
    // inside it, and the offset of 5 stays clear of the corners.
    f.grid->GetCellRect(0, 0, &r);
    EXPECT_EQ(PixelAt(img, r.right - 1, r.top + 5), 0xDCDCDCu) << "right grid line";
    EXPECT_EQ(PixelAt(img, r.left + 5, r.bottom - 1), 0xDCDCDCu) << "bottom grid line";
    EXPECT_EQ(PixelAt(img, r.left + 5, r.top + 5), GetSysColor(SysColor::Window));

    f.grid->GetCellRect(1, 1, &r);
    EXPECT_NE(PixelAt(img, r.right - 1, r.top + 5), 0xDCDCDCu) << "a raised frame has no grid lines";
    EXPECT_EQ(PixelAt(img, r.left, r.top + 5), FromWxColour(f.grid->HighlightPen().GetColour()));
    EXPECT_EQ(PixelAt(img, r.right - 1, r.top + 5), FromWxColour(f.grid->ShadowPen().GetColour()));

    const CGridSheetData& s = *f.grid->Sheet();
    // Three default columns of 75 take 225 pixels of a view several times as wide, so a point near
    // the far corner belongs to no cell.
    EXPECT_EQ(PixelAt(img, s.m_viewWidth - 2, s.m_viewHeight - 2), f.grid->GetDefaultBackColor(kSectionView))
        << "the area past the last column and row";
}

TEST(CGridCtrlBase, LeftAlignedTextOverflowsIntoEmptyNeighbours)
{
    GridFixture f;
    f.grid->SetColCount(4);
    f.grid->SetRowCount(3);
    // Forty wide letters are far longer than a default column, so text that is not clipped must
    // reach column 1.
    const std::string longText(40, 'W');
    struct Case {
        const char* name;
        std::uint16_t alignment;
        bool fillNeighbour;
        bool expectOverflow;
    } cases[] = {
        {"left into empty", kAlignLeft, false, true},
        {"right is clipped", kAlignRight, false, false},
        {"centred is clipped", kAlignCenter, false, false},
        {"stopped by a neighbour", kAlignLeft, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this, the cells stored by the previous case would remain and could stop the
        // overflow in the next one.
        f.grid->GetDataSource(0)->DeleteAll();
        CGridCellInfo cell;
        cell.SetText(longText);
        cell.SetAlignment(c.alignment);
        f.grid->SetCell(0, 1, &cell);
        if (c.fillNeighbour) {
            CGridCellInfo n;
            // A single space makes the neighbour non-empty without drawing a dark pixel, so
            // whatever is counted in its rectangle can come only from column 0.
            n.SetText(" ");
            f.grid->SetCell(1, 1, &n);
        }
        const wxImage img = f.PaintAll();
        GridRect r;
        f.grid->GetCellRect(1, 1, &r);
        EXPECT_EQ(DarkPixels(img, r) > 0, c.expectOverflow);
    }
}

TEST(CGridCtrlBase, ScrollingOneRowPaintsAboutOneRow)
{
    CountingSource source(1000000, 8);  // outlives the grid that points at it
    GridFixture f;
    const int id = f.grid->AddDataSource(&source);
    f.grid->SetDefaultDataSource(id);
    // This takes the row and column counts from the source, here 1000000 by 8. With so many rows
    // the grid uses one height for all of them, which the next check confirms.
    ASSERT_EQ(f.grid->SetGridFromDataSource(id), 0);
    EXPECT_TRUE(f.grid->IsUniformRowHeight());
    CGridView* view = f.grid->GetView();
    view->Refresh();
    // The first paint has to be over before the counter is reset below, or its cells would be
    // added to those of the scroll.
    ASSERT_TRUE(PumpUntil([&] { return view->CellsPainted() > 0; }));
    PumpEvents(20);
    // Integer division drops a partly shown bottom row and the + 1 puts it back: a height of 450
    // with rows of 20 gives 22 + 1 = 23.
    const long rowsShown = f.grid->Sheet()->m_viewHeight / f.grid->GetDefaultRowHeight() + 1;
    const int cols = 8;

    view->ResetCellsPainted();
    ASSERT_EQ(f.grid->SetTopRow(f.grid->GetTopRow() + 1), 0);
    // The counter is read without pumping events in between, so SetTopRow has to paint before it
    // returns. The accepted range is 8 to 24 cells.
    EXPECT_GE(view->CellsPainted(), cols);
    EXPECT_LE(view->CellsPainted(), 3 * cols) << "one new row, the half-shown old bottom row and the current cell";

    view->ResetCellsPainted();
    // The jump goes further than the number of rows shown, so no row on screen can be reused.
    f.grid->SetTopRow(f.grid->GetTopRow() + rowsShown + 5);
    EXPECT_GE(view->CellsPainted(), (rowsShown - 1) * cols) << "a page jump paints the page";

    // The scrolled buffer shows the same pixels as a full repaint would.
    view->ResetCellsPainted();
    // A short step back leaves most rows to be moved within the buffer and two to be painted at
    // the top, the opposite direction to the first scroll.
    f.grid->SetTopRow(f.grid->GetTopRow() - 2);
    const wxImage scrolled = view->GetBuffer().ConvertToImage();
    const wxImage fresh = f.PaintAll();
    ASSERT_EQ(scrolled.GetWidth(), fresh.GetWidth());
    int differing = 0;
    for (int y = 0; y < fresh.GetHeight(); ++y)
        for (int x = 0; x < fresh.GetWidth(); ++x)
            if (PixelAt(scrolled, x, y) != PixelAt(fresh, x, y)) {
                // The first five differences are reported with their colours; later ones are just
                // counted, so a bad scroll does not flood the output.
                if (differing < 5)
                    ADD_FAILURE() << "pixel " << x << "," << y << " " << std::hex << PixelAt(scrolled, x, y) << " vs " << PixelAt(fresh, x, y);
                ++differing;
            }
    EXPECT_EQ(differing, 0);
    EXPECT_EQ(f.grid->GetCellText(3, 999999), "3:999999");
}

TEST(CGridCtrlBase, PaintingTheLastRowLetsTheSourceGrow)
{
    CountingSource source(3, 2);  // outlives the grid that points at it
    GridFixture f;
    const int id = f.grid->AddDataSource(&source);
    f.grid->SetDefaultDataSource(id);
    f.grid->SetGridFromDataSource(id);
    ASSERT_EQ(f.grid->GetRowCount(), 3);
    // Switched on after the grid has taken its 3 rows, so that the growth can only be set off by
    // the painting below.
    source.m_growOnce = true;
    f.grid->GetView()->ResetCellsPainted();
    f.PaintAll();
    EXPECT_EQ(f.grid->GetRowCount(), 5);
    // PaintAll asked for the 3 rows known at its start. Ten cells mean that the 2 rows found on
    // the way were added to the running pass.
    EXPECT_EQ(f.grid->GetView()->CellsPainted(), 5 * 2) << "the new rows are painted in the same pass";
}

TEST(CGridCtrlBase, CellTypeRegistry)
{
    GridFixture f;
    f.grid->SetColCount(2);
    f.grid->SetRowCount(2);
    CGridCellType* normal = f.grid->GetCellTypeByIndex(0);
    EXPECT_EQ(normal->GetName(), "Normal Cell Type (default)");
    EXPECT_EQ(f.grid->GetCellTypeByIndex(7), normal) << "a free index reaches the normal type";
    EXPECT_EQ(f.grid->GetCellTypeByIndex(-3), normal);
    EXPECT_EQ(f.grid->GetCellTypeByIndex(2)->GetName(), "CheckBox");
    EXPECT_EQ(f.grid->GetCellTypeByIndex(2)->GetTypeId(), 2);
    CGridCellInfo cell;
    cell.SetCellType(2);
    f.grid->SetCell(1, 1, &cell);
    EXPECT_EQ(f.grid->GetCellType(1, 1), f.grid->GetCellTypeByIndex(2));
    EXPECT_EQ(f.grid->GetCellType(0, 0), normal);
    // Index 7 is free, so the message goes to the normal type, whose answer is 0.
    EXPECT_EQ(f.grid->SendCellTypeMessage(7, 42), 0);

    wxMemoryDC dc;
    wxBitmap bmp(10, 10);
    dc.SelectObject(bmp);
    CGridCellInfo empty;
    // The start value differs from the expected result, so the check fails if GetBestSize leaves
    // the size alone.
    wxSize size(75, 20);
    normal->GetBestSize(dc, &size, empty);
    EXPECT_EQ(size, wxSize(6, 2)) << "best size of an empty normal cell";
}

TEST(CGridCtrlBase, SystemColourChangeResetsHeadingFace)
{
    GridFixture f;
    CGridCellInfo heading;
    f.grid->GetHeadingDefaultCell(&heading);
    // A colour unlike the button face makes the reset visible. The cell is read again after the
    // event, as the local one still holds this colour.
    heading.SetBackColor(0x0000FF);
    f.grid->SetHeadingDefaultCell(heading);
    wxSysColourChangedEvent event;
    event.SetEventObject(f.grid);
    f.grid->GetEventHandler()->ProcessEvent(event);
    f.grid->GetHeadingDefaultCell(&heading);
    EXPECT_EQ(heading.GetBackColor(), GetSysColor(SysColor::BtnFace));
}

TEST(CGridCtrlBase, ComponentsFollowTheLayout)
{
    GridFixture f(400, 300);
    f.grid->SetColCount(3);
    f.grid->SetRowCount(3);
    f.grid->AdjustComponentLayout();
    EXPECT_FALSE(f.grid->GetComponent(kSectionVScroll)->IsShown()) << "everything fits: no bars";
    // The side heading takes 40 pixels of the width and the top heading 20 of the height. Three
    // columns need 225 of the 360 left, and three rows fit as well.
    EXPECT_EQ(f.grid->GetView()->GetSize(), wxSize(400 - 40, 300 - 20));
    f.grid->SetRowCount(500);
    f.grid->AdjustComponentLayout();
    EXPECT_TRUE(f.grid->GetComponent(kSectionVScroll)->IsShown());
    EXPECT_EQ(f.grid->GetView()->GetSize().x, 400 - 40 - f.grid->Sheet()->m_vScrollWidth);
    // Window ids are not simply section numbers: the horizontal bar has id 7, while the help test
    // of the headings logs it as section 5.
    const std::pair<int, int> ids[] = {{kSectionView, 1}, {kSectionTopHeading, 2}, {kSectionSideHeading, 3},
                                       {kSectionCorner, 4}, {kSectionSheetTabs, 5}, {kSectionVScroll, 6},
                                       {kSectionHScroll, 7}};
    for (const auto& [section, id] : ids)
        EXPECT_EQ(f.grid->GetComponent(section)->GetId(), id) << "section " << section;
    EXPECT_FALSE(f.grid->GetTextEditor()->IsShown());
    EXPECT_EQ(f.grid->GetTextEditor()->GetId(), 123);
    EXPECT_EQ(f.grid->GetMaskEditor()->GetId(), 124);
}

TEST(CGridCtrlBase, HeadingObjectsHandedInBeforeCreation)
{
    // A derived grid swaps in heading classes of its own before the window exists.
    struct ResultHeading : CGridTopHeading {};
    auto* frame = new wxFrame(nullptr, wxID_ANY, "grid");
    auto* grid = new CGridCtrlBase();
    auto* heading = new ResultHeading();
    // The heading is still without a window here. CreateGrid has to create this very object as its
    // child with the usual id 2, not one of its own.
    EXPECT_EQ(grid->SetTopHeadingWindow(heading), 0);
    ASSERT_TRUE(grid->CreateGrid(0, wxRect(0, 0, 300, 200), frame, wxID_ANY));
    EXPECT_EQ(grid->GetComponent(kSectionTopHeading), heading);
    EXPECT_EQ(heading->GetParent(), grid);
    EXPECT_EQ(heading->GetId(), 2);
    frame->Destroy();
    PumpEvents(10);

    // One handed in and never created is freed with the grid.
    auto* unused = new CGridCtrlBase();
    unused->SetSideHeadingWindow(new CGridSideHeading());
    delete unused;
}

TEST(CGridCtrlBase, OverflowNeedsASourceThatFindsNeighbours)
{
    // A source without FindPrevNonEmptyCol answers -1: no overflow, and no harm.
    struct PlainSource : CGridDataSource {
        int GetCell(int col, long row, CGridCellInfo* cell) override
        {
            // Column 0 has text in each row; other cells answer 1 and stay empty, so nothing but
            // the missing neighbour search holds the text back.
            if (col != 0 || row < 0)
                return 1;
            cell->SetText(std::string(40, 'W'));
            return 0;
        }
    } source;
    GridFixture f;
    f.grid->SetColCount(3);
    f.grid->SetRowCount(2);
    f.grid->SetDefaultDataSource(f.grid->AddDataSource(&source));
    const wxImage img = f.PaintAll();
    GridRect r;
    f.grid->GetCellRect(1, 0, &r);
    EXPECT_EQ(DarkPixels(img, r), 0);
    f.grid->GetCellRect(0, 0, &r);
    // This proves that the text was drawn, without which the zero above would mean nothing.
    EXPECT_GT(DarkPixels(img, r), 0);
}

TEST(CGridCtrlBase, BitmapsFitTheRow)
{
    GridFixture f;
    CGridCellType* type = f.grid->GetCellTypeByIndex(0);
    wxBitmap target(100, 40, 24);
    wxMemoryDC dc(target);
    // The cell is 100 by 20. The tall bitmap gets a height of 20 - 4 = 16, so its width shrinks
    // from 10 to 10 * 16 / 40 = 4, and the margins make 8. The wide one is cut to 100 - 4 = 96 and
    // uses the full 100.
    struct Case {
        const char* name;
        int w, h;
        int used;  // bitmap width plus two margins of 2
    } cases[] = {
        {"small: own size", 8, 8, 12},
        {"tall: scaled to the row less 4 keeping proportions", 10, 40, 4 + 4},
        {"wide: capped at the cell less its margins", 300, 10, 96 + 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CGridBitmap bmp{wxBitmap(c.w, c.h, 24)};
        EXPECT_EQ(type->DrawBitmap(dc, &bmp, GridRect{0, 0, 100, 20}, 0xFFFFFF), c.used);
    }
}

TEST(CGridCtrlBase, LockedColumnsStayWithABlackSeparator)
{
    GridFixture f;
    f.grid->SetColCount(30);
    f.grid->SetRowCount(5);
    f.grid->AdjustComponentLayout();
    ASSERT_EQ(f.grid->SetLockedColumns(2), 0);
    // Columns 0 and 1 stay in place and columns 2 to 5 are scrolled away, so column 6 starts at 2
    // * 75 = 150.
    f.grid->SetLeftCol(6);
    const wxImage img = f.PaintAll();
    GridRect r;
    f.grid->GetCellRect(6, 0, &r);
    EXPECT_EQ(r.left, 150) << "the first scrolled column follows column 1";
    // The separator takes the last pixel column of the locked part, so it does not shift column 6.
    EXPECT_EQ(PixelAt(img, 149, 5), 0u) << "black separator";
    f.grid->GetCellRect(3, 0, &r);
    EXPECT_EQ(r.Width(), 0);
    int col = -1;
    long row = -1;
    // Dividing 155 by 75 would give column 2. The hit test has to follow the locked and scrolled
    // layout, as GetCellRect does.
    EXPECT_EQ(f.grid->CellFromPoint(155, 5, &col, &row, nullptr), 0);
    EXPECT_EQ(col, 6);
}
