/// @file Tests of the check-box, side-arrows and drop-list cell types: toggling, drawing, opening and choosing.
#include "grid_edit_fixture.h"

#include <gtest/gtest.h>
#include <wx/dcmemory.h>
#include <wx/dcsvg.h>
#include <wx/filename.h>
#include <fstream>
#include <iterator>

using namespace grid;
using namespace grid::testing;
using platform::testing::PumpEvents;
using platform::testing::PumpUntil;

namespace {

// These numbers are both the type stored in a cell and the index for GetCellTypeByIndex. Index 0
// is the normal cell.
enum { kDropList = 1, kCheckBox = 2, kSideArrows = 3 };

// Builds a complete cell and stores it in one go. Without a label argument the label is left
// unset, which is not the same as setting an empty one.
void PutTyped(EditFixture& f, int col, long row, int type, int style, double value, bool readOnly = false,
              const char* label = nullptr)
{
    CGridCellInfo cell;
    cell.SetNumber(value);
    cell.SetCellType(type);
    cell.SetCellTypeStyle(style);
    cell.SetReadOnly(readOnly);
    if (label)
        cell.SetLabel(label);
    f.grid->SetCell(col, row, &cell);
}

// Reads through GetCell, the view a user of the grid gets. Tests that care about what is really
// stored call GetSourceCell instead.
double Value(EditFixture& f, int col, long row)
{
    CGridCellInfo cell;
    f.grid->GetCell(col, row, &cell);
    return cell.GetNumber();
}

// Sends the two events straight to the view without moving the real pointer, then lets follow-up
// work run, so callers can read the cell at once.
void Click(EditFixture& f, wxPoint pt)
{
    Fixture::Mouse(f.View(), wxEVT_LEFT_DOWN, pt, true);
    Fixture::Mouse(f.View(), wxEVT_LEFT_UP, pt, false);
    PumpEvents(10);
}

/// Draw one cell alone into a white bitmap of its size.
wxImage DrawAlone(CGridCellType* type, CGridCellInfo& cell, int width, int height, int selected = 0)
{
    wxBitmap bmp(width, height, 24);
    {
        // The inner block ends the memory DC, which releases the bitmap. The image is taken from
        // it only after that.
        wxMemoryDC dc(bmp);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        type->DrawCell(dc, GridRect{0, 0, width, height}, 0, 0, cell, selected, false);
    }
    return bmp.ConvertToImage();
}

/// What one cell draws, as the SVG text of a drawing of it alone.
std::string DrawnSvg(CGridCellType* type, CGridCellInfo& cell, int width, int height)
{
    const std::string path = wxFileName::CreateTempFileName("cellsvg").utf8_string();
    {
        // The SVG file is complete once its DC has been destroyed, so the block must close before
        // the file is read.
        wxSVGFileDC dc(wxString::FromUTF8(path), width, height);
        type->DrawCell(dc, GridRect{0, 0, width, height}, 0, 0, cell, 0, false);
    }
    std::ifstream in(path, std::ios::binary);
    std::string svg{std::istreambuf_iterator<char>(in), {}};
    wxRemoveFile(wxString::FromUTF8(path));
    return svg;
}

}  // namespace

// ---- Normal cells ----------------------------------------------------------------

// A cell holding a megabyte of text was laid out whole on every
// paint (a second per cursor move) and drawn smeared.
TEST(GridNormalCell, AMegabyteOfTextIsDrawnAndMeasuredByItsShownPart)
{
    EditFixture f;
    CGridCellType* type = f.grid->GetCellTypeByIndex(0);
    // Three shapes of about a megabyte: a single line, some 21,000 lines of 50 bytes each, and
    // two-byte characters. They test the limit on a line, the limit on lines, and a cut that could
    // fall inside a character.
    std::string oneLine(1 << 20, 'x');
    std::string manyLines;
    while (manyLines.size() < (1u << 20))
        manyLines += std::string(49, 'y') + "\n";
    std::string accented;
    while (accented.size() < (1u << 20))
        accented += "\xC3\xA9";  // U+00E9, two bytes each
    for (const std::string* text : {&oneLine, &manyLines, &accented}) {
        // Two bytes are enough to tell the texts apart, and for the accented one they are exactly
        // one whole character.
        SCOPED_TRACE(text->substr(0, 2));
        CGridCellInfo cell;
        cell.SetText(*text);
        cell.SetAlignment(kAlignLeft | kAlignVCenter);
        const std::string svg = DrawnSvg(type, cell, 300, 20);
        // The text is over ten times this limit, so drawing it whole, even as a single run, would
        // fail.
        EXPECT_LT(svg.size(), 100u * 1024u) << "only what a cell can show is drawn";
        // Forty bytes lie within the first line of 49 'y' and are 20 whole accented characters, so
        // the same search suits all three texts.
        EXPECT_NE(svg.find(text->substr(0, 40)), std::string::npos) << "the text starts as it is";
        if (text == &manyLines) {
            const std::string line(49, 'y');
            std::size_t lines = 0;
            // Each search resumes behind the match before it, so the count is of separate lines
            // and not of overlapping runs of 'y'.
            for (std::size_t at = svg.find(line); at != std::string::npos; at = svg.find(line, at + line.size()))
                ++lines;
            EXPECT_GE(lines, 1u);
            EXPECT_LE(lines, 2u) << "a cell 20 pixels high draws the lines that fit, from the first";
        }

        // Measured by the same shown part: a best fit does not lay out a megabyte.
        CGridCellInfo shown;
        // Cutting by hand what the cell type should cut for itself gives a second cell to measure,
        // and the two sizes have to agree.
        shown.SetText(ShownCellText(*text));
        shown.SetAlignment(kAlignLeft | kAlignVCenter);
        wxMemoryDC dc;
        wxSize whole(10, 10), part(10, 10);
        type->GetBestSize(dc, &whole, cell);
        type->GetBestSize(dc, &part, shown);
        EXPECT_EQ(whole, part);
        // Both sizes start equal at 10 x 10, so equality alone would also hold if nothing were
        // measured. A width over 300 shows that the text was.
        EXPECT_GT(part.x, 300);
    }
    // Short texts are shown whole; a cut never splits a character.
    EXPECT_EQ(ShownCellText("a\nb"), "a\nb");
    // The text consists of two-byte characters, so a cut at this exact size must fall between two
    // of them.
    EXPECT_EQ(ShownCellText(accented).size(), kShownLineBytes);
    // Each line is 50 bytes with its newline, and the last one shown has none. Three lines, for
    // instance, would make 149 bytes.
    EXPECT_EQ(ShownCellText(manyLines).size(), kShownTextLines * 50 - 1);
}

// ---- Check box ------------------------------------------------------------------

TEST(GridCheckBox, ClicksOnTheBoxCycleTheValue)
{
    // The rows that must ignore clicks list two zeros, so a second click is checked too. The
    // three-state row goes 1, 2, 0 and 1 again to show the cycle closing.
    struct Row {
        const char* name;
        int style;
        bool readOnly;
        bool onBox;
        std::vector<int> values;  ///< after each click
    } rows[] = {
        {"two states", 0, false, true, {1, 0, 1}},
        {"three states", kCheckThreeState, false, true, {1, 2, 0, 1}},
        {"beside the box", 0, false, false, {0, 0}},
        {"read-only", 0, true, true, {0, 0}},
        {"disabled", kCheckDisabled, false, true, {0, 0}},
        {"placed at the right", kCheckPlaced | 2, false, true, {1, 0}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        EditFixture f;
        PutTyped(f, 1, 1, kCheckBox, r.style, 0, r.readOnly, "label");
        CGridCellInfo cell;
        // Read back because the alignment the cell ends up with, and not one assumed here, decides
        // where the box is drawn.
        f.grid->GetCell(1, 1, &cell);
        GridRect rect;
        f.grid->GetCellRect(1, 1, &rect);
        GridRect box = rect;
        const int size = CGridCheckBoxCellType::BoxSize(rect.Height());
        // Turns the cell's rectangle into the box's in place. The box is centred by height: in a
        // 30-pixel row a 12-pixel box gets an offset of 9. Using the cell type's own function
        // keeps the click on the box for each placement.
        CGridCheckBoxCellType::GetCheckBoxRect(&box, cell.GetAlignment(), r.style, (rect.Height() - size) / 2, size);
        // Either the middle of the box or a point 4 pixels from the cell's right edge, which for a
        // box at the left is well clear of it.
        const wxPoint pt = r.onBox ? wxPoint((box.left + box.right) / 2, (box.top + box.bottom) / 2)
                                   : wxPoint(rect.right - 4, (rect.top + rect.bottom) / 2);
        std::vector<int> seen, notified;
        for (std::size_t i = 0; i < r.values.size(); ++i) {
            Click(f, pt);
            seen.push_back(static_cast<int>(Value(f, 1, 1)));
        }
        // Other messages may be recorded too, so the changes are picked out by their number before
        // they are compared.
        for (const auto& e : f.grid->typeEvents)
            if (e.msg == kMsgCheckBoxChanged)
                notified.push_back(static_cast<int>(e.value));
        EXPECT_EQ(seen, r.values);
        // A row whose first click changes nothing expects no change at all, and then no message
        // either.
        const bool changes = r.values.front() != 0;
        EXPECT_EQ(notified, changes ? r.values : std::vector<int>{}) << "message 53 carries each new value";
    }
}

TEST(GridCheckBox, SpaceAndDoubleClickToggle)
{
    EditFixture f;
    PutTyped(f, 1, 1, kCheckBox, 0, 0, false, "label");
    GridRect rect;
    f.grid->GetCellRect(1, 1, &rect);
    // This makes the cell current, which Space needs, and the centre of the cell is label and not
    // box, so the value must stay at 0.
    f.ClickCell(1, 1);  // the label: no toggle
    EXPECT_EQ(Value(f, 1, 1), 0.0);
    f.Press(WXK_SPACE);
    EXPECT_EQ(Value(f, 1, 1), 1.0);
    // One toggle gives one message. The click on the label before it must not have sent any.
    ASSERT_EQ(f.grid->typeEvents.size(), 1u);
    EXPECT_EQ(f.grid->typeEvents[0].msg, 53);
    EXPECT_EQ(f.grid->typeEvents[0].value, 1);
    f.Press('a');
    EXPECT_EQ(Value(f, 1, 1), 1.0) << "only Space toggles";
    // Nine pixels from the left edge is inside the box. The double-click event comes alone, with
    // no button-down before it, so it has to toggle by itself.
    Fixture::Mouse(f.View(), wxEVT_LEFT_DCLICK, wxPoint(rect.left + 9, (rect.top + rect.bottom) / 2));
    EXPECT_EQ(Value(f, 1, 1), 0.0);
}

TEST(GridCheckBox, StoresTheSourceRecordWithoutFetchTints)
{
    EditFixture f;
    PutTyped(f, 0, 0, kCheckBox, 0, 0);
    // Switched on after the cell is stored: from here a fetched cell has a background that the
    // stored one lacks.
    f.grid->tint = true;
    GridRect rect;
    f.grid->GetCellRect(0, 0, &rect);
    Click(f, wxPoint(rect.left + 9, (rect.top + rect.bottom) / 2));
    CGridCellInfo stored;
    // The toggle must change the number in the source's own record. Writing back the fetched cell
    // would have stored the tint along with it.
    f.grid->GetSourceCell(0, 0, &stored);
    EXPECT_EQ(stored.GetNumber(), 1.0);
    EXPECT_EQ(stored.GetCellType(), kCheckBox);
    EXPECT_NE(stored.GetBackColor(), 0x0000FFu) << "the fetch's tint stays out of the store";
}

TEST(GridCheckBox, BoxSizeFollowsTheRowHeight)
{
    // These values agree with a box 6 pixels smaller than the row and at most 12: 10 gives 4, 16
    // gives 10, and 30 stops at 12.
    EXPECT_EQ(CGridCheckBoxCellType::BoxSize(10), 4);
    EXPECT_EQ(CGridCheckBoxCellType::BoxSize(30), 12);
    EXPECT_EQ(CGridCheckBoxCellType::BoxSize(16), 10);
    EditFixture f;
    CGridCellType* type = f.grid->GetCellTypeByIndex(kCheckBox);
    CGridCellInfo cell;
    // The value is 1, so a mark would be due if there were room for a box. An unchecked cell would
    // prove less.
    cell.SetNumber(1);
    cell.SetCellTypeStyle(0);
    // Ten pixels: no box and no mark at all.
    const wxImage small = DrawAlone(type, cell, 60, 10);
    // Counts dark pixels in the leftmost 20 columns, where a box would be. The red channel is
    // enough to find black on white.
    int dark = 0;
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 20; ++x)
            dark += small.GetRed(x, y) < 128 ? 1 : 0;
    EXPECT_EQ(dark, 0);
}

TEST(GridCheckBox, MarkPixelsOfEachLook)
{
    // A 30-pixel row: a 12-pixel box at (3, 9); its mark area starts at (5, 11).
    struct Row {
        // The box covers x 3 to 14 and y 9 to 20. The cross has a pixel at the corner (5, 11) but
        // none at (8, 11) between its arms, the dot fills the middle at (9, 15), and the
        // check-mark reaches (15, 8), beyond the box.
        const char* name;
        int style;
        int value;
        int selected;
        wxPoint on;         ///< a pixel of the mark
        GridColor colour;   ///< its colour (0xFFFFFFFF: the shadow colour)
        wxPoint off;        ///< a pixel inside the box the mark leaves alone
    } rows[] = {
        {"cross", 0, 1, 0, {5, 11}, 0x000000, {8, 11}},
        {"cross, highlighted", 0, 1, 1, {5, 11}, 0xFFFFFF, {8, 11}},
        {"third state", kCheckThreeState, 2, 0, {5, 11}, 0xFFFFFFFF, {-1, -1}},
        {"check-mark", kCheckTick, 1, 0, {15, 8}, 0x000000, {5, 11}},
        {"round dot", kCheckRound, 1, 0, {9, 15}, 0x000000, {5, 11}},
    };
    EditFixture f;
    CGridCellType* type = f.grid->GetCellTypeByIndex(kCheckBox);
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        CGridCellInfo cell;
        cell.SetNumber(r.value);
        cell.SetCellTypeStyle(r.style);
        const wxImage img = DrawAlone(type, cell, 60, 30, r.selected);
        // The shadow colour comes from the system and is known only at run time, so the table
        // holds a marker that is replaced here.
        const GridColor colour = r.colour == 0xFFFFFFFF ? GetSysColor(SysColor::BtnShadow) : r.colour;
        EXPECT_TRUE(PixelIs(img, r.on.x, r.on.y, colour))
            << img.GetRed(r.on.x, r.on.y) << "," << img.GetGreen(r.on.x, r.on.y) << "," << img.GetBlue(r.on.x, r.on.y);
        // A negative x means that there is no pixel to check for this look.
        if (r.off.x >= 0) {
            EXPECT_FALSE(PixelIs(img, r.off.x, r.off.y, colour));
        }
        // Unchecked: no mark.
        cell.SetNumber(0);
        // The same drawing without a value: if the pixel had this colour here too, it would belong
        // to the box or the background and would prove nothing about the mark.
        const wxImage empty = DrawAlone(type, cell, 60, 30, r.selected);
        EXPECT_FALSE(PixelIs(empty, r.on.x, r.on.y, colour));
    }
}

TEST(GridCheckBox, BestSize)
{
    EditFixture f;
    CGridCellType* type = f.grid->GetCellTypeByIndex(kCheckBox);
    EXPECT_EQ(type->GetName(), "CheckBox");
    wxMemoryDC dc;
    wxBitmap bmp(10, 10);
    // Text is measured below, so the DC is given a bitmap to work on first.
    dc.SelectObject(bmp);
    CGridCellInfo cell;
    // With no property set the cell has neither value nor label, which gives the size of the bare
    // box.
    cell.SetPropertyMask(0);
    wxSize size(75, 20);
    type->GetBestSize(dc, &size, cell);
    EXPECT_EQ(size, wxSize(18, 2));
    cell.SetNumber(1);
    cell.SetLabel("a label");
    type->GetBestSize(dc, &size, cell);
    // The label's width is added to a fixed 24 pixels, so a longer label asks for a wider column.
    EXPECT_EQ(size.x, dc.GetTextExtent("a label").x + 24);
    cell.SetCellTypeStyle(kCheckPlaced);
    type->GetBestSize(dc, &size, cell);
    // The label is still set but no longer counts, and the result is that of the bare box. The
    // size passed in was the wide one from the call before, so it has no influence either.
    EXPECT_EQ(size, wxSize(18, 2));
}

// ---- Side arrows ------------------------------------------------------------------

TEST(GridSideArrows, BestWidthAndGlyphs)
{
    // The last style, 0x50, is 0x10 and 0x40 together. It gets width 10 and not 14, so 0x10
    // decides when both are set.
    EditFixture f;
    CGridCellType* type = f.grid->GetCellTypeByIndex(kSideArrows);
    EXPECT_EQ(type->GetName(), "Side Arrows");
    wxMemoryDC dc;
    struct Row {
        int style;
        int width;
    } rows[] = {{0x10, 10}, {0x20, 10}, {0x40, 14}, {0x80, 14}, {0x50, 10}};
    std::vector<std::vector<bool>> glyphs;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.style);
        CGridCellInfo cell;
        cell.SetCellTypeStyle(r.style);
        wxSize size(75, 20);
        type->GetBestSize(dc, &size, cell);
        // Only the width is the type's own. The height of 20 that went in comes back unchanged.
        EXPECT_EQ(size, wxSize(r.width, 20));
        const wxImage img = DrawAlone(type, cell, 20, 20);
        std::vector<bool> dark;
        int count = 0;
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 20; ++x) {
                // Keeps the picture as 400 yes-or-no values, row by row, so two glyphs can be
                // compared whole whatever shade they are drawn in.
                dark.push_back(img.GetRed(x, y) < 128);
                count += dark.back() ? 1 : 0;
            }
        EXPECT_GT(count, 0);
        glyphs.push_back(dark);
    }
    // Compares the six pairs among the four single styles. The combined fifth is left out, as it
    // is no arrow of its own.
    for (std::size_t a = 0; a < 4; ++a)
        for (std::size_t b = a + 1; b < 4; ++b)
            EXPECT_NE(glyphs[a], glyphs[b]) << "four different glyphs";
    CGridCellInfo cell;
    const wxImage narrow = DrawAlone(type, cell, 3, 20);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_GE(narrow.GetRed(x, y), 128) << "nothing drawn in a cell narrower than 4 pixels";
}

// ---- Drop list ---------------------------------------------------------------------

TEST(GridDropList, OptionsAreTheLabelLinesEndedByANewline)
{
    // A line counts once its newline is there: "Blue" without one is not an option, while two
    // newlines alone give two empty options.
    struct Row {
        const char* label;
        std::vector<std::string> options;
    } rows[] = {
        {"Red\nGreen\nBlue\n", {"Red", "Green", "Blue"}},
        {"Red\nGreen\nBlue", {"Red", "Green"}},
        {"", {}},
        {"\n\n", {"", ""}},
    };
    for (const Row& r : rows)
        EXPECT_EQ(CGridDropListCellType::SplitOptions(r.label), r.options) << r.label;
}

namespace {

// A grid with one drop-list cell at (1, 1) that holds "Red" and offers three colours. The cell's
// text is the choice and its label is the list of options.
struct DropFixture : EditFixture {
    DropFixture()
    {
        // The cast gives null if index 1 holds some other type, which the first test checks before
        // using it.
        type = dynamic_cast<CGridDropListCellType*>(grid->GetCellTypeByIndex(kDropList));
        CGridCellInfo cell;
        cell.SetText("Red");
        cell.SetCellType(kDropList);
        cell.SetLabel("Red\nGreen\nBlue\n");
        grid->SetCell(1, 1, &cell);
    }
    bool Closed()
    {
        // A list may close in a later event, after the focus has moved, so tests wait here instead
        // of asking once.
        return PumpUntil([&] { return !type->IsListOpen(); }, 30000);
    }
    wxPoint ButtonPoint()
    {
        GridRect r;
        grid->GetCellRect(1, 1, &r);
        // The button sits at the right end of the cell; 4 pixels in from the edge is on it, at
        // half the cell's height.
        return wxPoint(r.right - 4, (r.top + r.bottom) / 2);
    }
    std::vector<int> Messages() const
    {
        // The message numbers in the order they were sent, so a test can compare a whole exchange
        // at once.
        std::vector<int> out;
        for (const auto& e : grid->typeEvents)
            out.push_back(e.msg);
        return out;
    }
    CGridDropListCellType* type = nullptr;
};

}  // namespace

TEST(GridDropList, EnterOpensEscapeClosesUnchanged)
{
    DropFixture f;
    ASSERT_NE(f.type, nullptr);
    EXPECT_EQ(f.type->GetName(), "DropList");
    f.ClickCell(1, 1);
    f.Press(WXK_RETURN);
    ASSERT_TRUE(f.type->IsListOpen());
    CGridDropListBox* list = f.type->GetListBox();
    EXPECT_EQ(list->GetId(), 123);
    EXPECT_EQ(list->GetParent(), f.View());
    ASSERT_EQ(list->GetCount(), 3u);
    EXPECT_EQ(list->GetString(2), "Blue");
    EXPECT_EQ(f.grid->shownOptions, (std::vector<std::string>{"Red", "Green", "Blue"}));
    // Key presses go to the window with the focus. The list must have it before Escape is pressed,
    // or the grid would get the key.
    EXPECT_TRUE(PumpUntil([&] { return wxWindow::FindFocus() == list; }, 30000));
    GridRect cell;
    f.grid->GetCellRect(1, 1, &cell);
    // The list hangs from the cell's lower edge, 10 pixels in from its left.
    EXPECT_EQ(list->GetPosition(), wxPoint(cell.left + 10, cell.bottom));
    // Three options need three row heights, plus 6 pixels that do not depend on the number of
    // rows.
    EXPECT_EQ(list->GetSize().y, f.type->GetItemHeight() * 3 + 6);

    f.Press(WXK_ESCAPE);
    EXPECT_TRUE(f.Closed());
    EXPECT_EQ(f.Text(1, 1), "Red");
    EXPECT_EQ(f.type->GetListCol(), -2) << "closed without a choice";
    // The question before opening is the sole message. The ones about a choice must not follow
    // when there was none.
    EXPECT_EQ(f.Messages(), std::vector<int>{100});

    // Ctrl+Down opens it too; Down and Enter choose.
    EXPECT_TRUE(PumpUntil([&] { return wxWindow::FindFocus() == f.View(); }, 30000));
    f.Press(WXK_DOWN, wxMOD_CONTROL);
    ASSERT_TRUE(f.type->IsListOpen());
    EXPECT_EQ(f.grid->GetCurrentRow(), 1) << "the key opened the list instead of moving";
    // Fetched again, because the earlier pointer belonged to the list that has been closed.
    list = f.type->GetListBox();
    EXPECT_TRUE(PumpUntil([&] { return wxWindow::FindFocus() == list; }, 30000));
    // Sets the row directly, which in wxWidgets sends no selection event, so the Enter below is
    // what makes the choice.
    list->SetSelection(2);
    f.Press(WXK_RETURN);
    EXPECT_TRUE(f.Closed());
    EXPECT_EQ(f.Text(1, 1), "Blue");
}

TEST(GridDropList, AClickOnAnOptionStoresItsText)
{
    DropFixture f;
    // ShowList takes no position and works on the current cell, so the cell has to be made current
    // first.
    f.grid->GotoCell(1, 1);
    f.type->ShowList();
    CGridDropListBox* list = f.type->GetListBox();
    ASSERT_NE(list, nullptr);
    list->SetSelection(1);
    // The event has no position set, so it says (0, 0), which is in the first row. "Green" being
    // stored shows that the choice follows the selected row and not the pointer.
    wxMouseEvent up(wxEVT_LEFT_UP);
    up.SetEventObject(list);
    list->GetEventHandler()->ProcessEvent(up);
    EXPECT_TRUE(f.Closed());
    EXPECT_EQ(f.Text(1, 1), "Green");
    // The order matters: 100 before the list opens, 102 with the chosen index, 101 while the
    // change can still be stopped or altered, and 103 with the final text.
    EXPECT_EQ(f.Messages(), (std::vector<int>{100, 102, 101, 103}));
    EXPECT_EQ(f.grid->typeEvents[1].value, 1) << "102 carries the index";
    EXPECT_EQ(f.grid->typeEvents[3].text, "Green");
    CGridCellInfo stored;
    f.grid->GetSourceCell(1, 1, &stored);
    EXPECT_EQ(stored.GetCellType(), kDropList) << "the cell keeps its type and label";
    // -1 after a choice, where closing without one leaves -2. The two values tell the endings
    // apart.
    EXPECT_EQ(f.type->GetListCol(), -1);
    // Counts list boxes among the view's child windows, which finds one that was closed but never
    // destroyed.
    auto listWindows = [&] {
        int n = 0;
        for (wxWindow* w : f.View()->GetChildren())
            n += dynamic_cast<CGridDropListBox*>(w) ? 1 : 0;
        return n;
    };
    EXPECT_TRUE(PumpUntil([&] { return listWindows() == 0; }, 30000)) << "the list window is gone";
}

TEST(GridDropList, AnswersOfTheGridStopTheListOrTheChange)
{
    // The two answers are what the grid returns for messages 100 and 101. An empty `replace`
    // leaves the chosen text alone, and "Teal" is not among the options, so it can come only from
    // the answer to 101.
    struct Row {
        const char* name;
        int answer100, answer101;
        std::string replace;
        bool opens;
        std::string stored;
    } rows[] = {
        {"0 to 100: no list", 0, 1, "", false, "Red"},
        {"0 to 101: no change", 1, 0, "", true, "Red"},
        {"101 may change the text", 1, 1, "Teal", true, "Teal"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        DropFixture f;
        f.grid->answers[100] = r.answer100;
        f.grid->answers[101] = r.answer101;
        f.grid->replaceChoice = r.replace;
        f.grid->GotoCell(1, 1);
        f.type->ShowList();
        EXPECT_EQ(f.type->IsListOpen(), r.opens);
        if (r.opens) {
            f.type->GetListBox()->SetSelection(0);
            // Commits without a mouse or key event, so that the answers alone decide the outcome.
            f.type->GetListBox()->Commit();
            EXPECT_TRUE(f.Closed());
        }
        EXPECT_EQ(f.Text(1, 1), r.stored);
    }
}

TEST(GridDropList, TwentyOptionsShowFifteenRows)
{
    DropFixture f;
    std::string label;
    for (int i = 0; i < 20; ++i)
        label += "option " + std::to_string(i) + "\n";
    CGridCellInfo cell;
    // Starts from the stored record and changes its label, so the cell remains a drop list with
    // "Red" as its text.
    f.grid->GetSourceCell(1, 1, &cell);
    cell.SetLabel(label);
    f.grid->SetCell(1, 1, &cell);
    f.grid->GotoCell(1, 1);
    f.type->ShowList();
    ASSERT_TRUE(f.type->IsListOpen());
    EXPECT_EQ(f.type->GetListBox()->GetCount(), 20u);
    // Twenty options would be 20 rows high. The height stops at 15, and the other five are reached
    // by scrolling.
    EXPECT_EQ(f.type->GetListBox()->GetSize().y, f.type->GetItemHeight() * 15 + 6);
    // Once the toolkit has laid out its rows (later on a loaded machine), fifteen of them show.
    EXPECT_TRUE(PumpUntil([&] { return f.type->GetListBox()->GetCountPerPage() >= 15; }, 30000))
        << f.type->GetListBox()->GetCountPerPage() << " rows show";
    // Checked a second time because the layout awaited above could have changed the height.
    EXPECT_EQ(f.type->GetListBox()->GetSize().y, f.type->GetItemHeight() * 15 + 6);
    EXPECT_EQ(f.type->GetListBox()->GetTopItem(), 0);
}

TEST(GridDropList, TheButtonOpensAndClosesTheList)
{
    DropFixture f;
    Fixture::Mouse(f.View(), wxEVT_LEFT_DOWN, f.ButtonPoint(), true);
    // The list opens when the button goes down, before any release.
    EXPECT_TRUE(f.type->IsListOpen());
    Fixture::Mouse(f.View(), wxEVT_LEFT_UP, f.ButtonPoint());
    EXPECT_FALSE(f.type->IsButtonPressed());
    PumpEvents(30);
    // Pressing the button takes the focus from the list, which can close it, and the same press
    // could then open it anew. The final check comes after the release and a pump so that such a
    // reopening would show.
    Fixture::Mouse(f.View(), wxEVT_LEFT_DOWN, f.ButtonPoint(), true);
    Fixture::Mouse(f.View(), wxEVT_LEFT_UP, f.ButtonPoint());
    PumpEvents(30);
    EXPECT_FALSE(f.type->IsListOpen()) << "the button of the open list closes it";
    EXPECT_EQ(f.Text(1, 1), "Red");

    // Moving to another cell closes an open list too.
    Fixture::Mouse(f.View(), wxEVT_LEFT_DOWN, f.ButtonPoint(), true);
    Fixture::Mouse(f.View(), wxEVT_LEFT_UP, f.ButtonPoint());
    ASSERT_TRUE(f.type->IsListOpen());
    // The open list belongs to (1, 1). Once another cell is current, a choice from it would no
    // longer fit what the user sees.
    f.grid->GotoCell(0, 0);
    EXPECT_TRUE(f.Closed());
}

TEST(GridDropList, TheEditorLeavesTheButtonFree)
{
    DropFixture f;
    ASSERT_EQ(f.grid->BeginCellEdit(1, 1), 0);
    // The usual editor is one pixel narrower than its column. Here the button and one more pixel
    // come off too: a column of 75 with a button of 16 would leave 57.
    EXPECT_EQ(f.grid->GetTextEditor()->GetSize().x, f.grid->GetColumnWidth(1) - 1 - (f.type->GetButtonWidth() + 1));
}

TEST(GridDropList, ReadOnlyCellsAndMultiSelectClicksOpenNoList)
{
    {
        DropFixture f;
        CGridCellInfo cell;
        f.grid->GetSourceCell(1, 1, &cell);
        cell.SetReadOnly(true);
        f.grid->SetCell(1, 1, &cell);
        f.grid->GotoCell(1, 1);
        // 0 means that no list was opened. The refusal comes before message 100, so the grid is
        // not asked about a cell that cannot change.
        EXPECT_EQ(f.type->ShowList(), 0);
        EXPECT_FALSE(f.type->IsListOpen());
        EXPECT_TRUE(f.grid->typeEvents.empty()) << "no message 100 for a read-only cell";
        EXPECT_EQ(f.grid->BeginCellEdit(1, 1), 1);
    }
    {
        DropFixture f;
        f.grid->SetMultiSelectMode(1);
        // The second flag is Ctrl. In multi-select mode that click belongs to the selection, even
        // on the button.
        Fixture::Mouse(f.View(), wxEVT_LEFT_DOWN, f.ButtonPoint(), true, true);
        Fixture::Mouse(f.View(), wxEVT_LEFT_UP, f.ButtonPoint(), false, true);
        EXPECT_FALSE(f.type->IsListOpen()) << "Ctrl+click selects, it opens nothing";
        // The same mode without Ctrl: the button works as usual, so it is the key and not the mode
        // that keeps the list closed.
        Fixture::Mouse(f.View(), wxEVT_LEFT_DOWN, f.ButtonPoint(), true);
        EXPECT_TRUE(f.type->IsListOpen());
        Fixture::Mouse(f.View(), wxEVT_LEFT_UP, f.ButtonPoint());
    }
}

TEST(GridDropList, RealClicksOnTheButtonAndAnOption)
{
    DropFixture f;
    // Another cell is made current first, so the one real click on the button has to move to the
    // cell and open its list.
    f.ClickCell(0, 0);
    f.sim.MouseMove(f.View()->ClientToScreen(f.ButtonPoint()));
    PumpEvents(20);
    f.sim.MouseClick();
    ASSERT_TRUE(PumpUntil([&] { return f.type->IsListOpen(); }, 30000));
    CGridDropListBox* list = f.type->GetListBox();
    EXPECT_TRUE(PumpUntil([&] { return wxWindow::FindFocus() == list; }, 30000));
    PumpEvents(200);  // the rows are measured
    const int rowHeight = f.type->GetItemHeight();
    // One and a half row heights down is the middle of the second row: with rows of 20 pixels, y
    // is 30. That is index 1, "Green".
    const wxPoint option(list->GetClientSize().x / 2, rowHeight + rowHeight / 2);
    // Confirms the computed point against the list's real layout before clicking, so a wrong row
    // height fails here and not as a wrong colour later.
    ASSERT_EQ(list->HitTest(option), 1);
    f.sim.MouseMove(list->ClientToScreen(option));
    PumpEvents(20);
    f.sim.MouseClick();
    EXPECT_TRUE(f.Closed());
    EXPECT_EQ(f.Text(1, 1), "Green");
    // Once the list has closed, the keyboard must return to the grid, or the next key would go
    // nowhere useful.
    EXPECT_TRUE(PumpUntil([&] { return wxWindow::FindFocus() == f.View(); }, 30000));
}
