/// @file CGridCtrlEx: setup, tint, keys, fonts, hidden columns, sorting comparison, focus frame and context menu.
#include "database_wx/grid_ctrl_ex.h"

#include "database_wx/results_headings.h"
#include "platform/id_table.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <wx/colordlg.h>
#include <wx/dcclient.h>
#include <wx/fontdlg.h>
#include <wx/settings.h>

namespace database_wx {

using grid::GridColor;

namespace {

constexpr GridColor kHeadingBack = 0xDEEDEF;
constexpr GridColor kHeadingHighlightBack = 0xF8C0A2;
constexpr GridColor kBorderPenColour = 0xA19D9D;
// The right and bottom edges are enough to rule a whole block of cells, because each cell's left
// and top neighbours draw the other two.
constexpr std::uint16_t kBorderRightBottom = grid::kBorderRight | grid::kBorderBottom;

enum MenuId : int {
    kIdHideCol = 15101,
    kIdChangeFont = 15102,
    kIdChangeBackColor = 15103,
    kIdChangeColumnFont = 15104,
    kIdChangeColumnBackColor = 15105,
    kIdResetCells = 15106,
    // Start of an open range: the id is 16000 plus the data column, so data column 3 gets 16003.
    // OnPopupMenuCommand takes any unlisted id from 16000 up as such a column, so new fixed
    // commands need numbers below it.
    kIdUnhideFirst = 16000,
};

// The static is built on first use. While it holds an empty function, ChooseFont shows the real
// dialog; ChooseColour treats its own seam the same way.
CGridCtrlEx::FontChooser& FontChooserSeam()
{
    static CGridCtrlEx::FontChooser chooser;
    return chooser;
}

CGridCtrlEx::ColourChooser& ColourChooserSeam()
{
    static CGridCtrlEx::ColourChooser chooser;
    return chooser;
}

}  // namespace

// ---- font descriptions --------------------------------------------------------------

std::string GridLogFont::ToText() const
{
    // Thirteen numbers, each followed by a comma, then the face name: the grid's own font gives
    // "-11,0,0,0,200,0,0,0,0,0,0,0,0,Arial". The name goes last so that a comma in it can't be
    // mistaken for a field end.
    std::string out;
    for (int v : {height, width, escapement, orientation, weight, italic, underline, strikeOut, charSet, outPrecision,
                  clipPrecision, quality, pitchAndFamily})
        out += std::to_string(v) + ",";
    return out + faceName;
}

// Reads back what ToText writes. Any malformed field refuses the whole text, so a caller gets
// either a complete description or nullopt.
std::optional<GridLogFont> GridLogFont::FromText(std::string_view text)
{
    GridLogFont f;
    // The order here must match the list in ToText, because the fields carry no names in the text.
    int* fields[] = {&f.height, &f.width, &f.escapement, &f.orientation, &f.weight, &f.italic, &f.underline,
                     &f.strikeOut, &f.charSet, &f.outPrecision, &f.clipPrecision, &f.quality, &f.pitchAndFamily};
    for (int* field : fields) {
        const std::size_t comma = text.find(',');
        if (comma == std::string_view::npos || comma == 0)
            return std::nullopt;
        // from_chars accepts neither leading blanks nor a plus sign, and reports numbers too large
        // for an int. Comparing the end pointer with the comma also refuses leftovers such as
        // "12x".
        auto [ptr, ec] = std::from_chars(text.data(), text.data() + comma, *field);
        if (ec != std::errc() || ptr != text.data() + comma)
            return std::nullopt;
        text.remove_prefix(comma + 1);
    }
    // What remains after the thirteenth comma is the face name: 1 to 31 bytes, the room a Windows
    // LOGFONT has beside its terminator.
    if (text.empty() || text.size() > 31 || text.find('\0') != std::string_view::npos)
        return std::nullopt;
    f.faceName = std::string(text);
    return f;
}

wxFont GridLogFont::ToWxFont() const
{
    // The sign of the height is dropped and 0 stands for 13 pixels: -11 gives 11, 20 gives 20.
    const int pixels = std::max(1, height < 0 ? -height : (height == 0 ? 13 : height));
    wxFontInfo info(wxSize(0, pixels));
    info.FaceName(wxString::FromUTF8(faceName)).Italic(italic != 0).Underlined(underline != 0).Strikethrough(strikeOut != 0);
    // A weight of 0 or less leaves the wxFontInfo default; others are held to the 1 to 1000 that
    // wxWidgets allows.
    if (weight > 0)
        info.Weight(std::clamp(weight, 1, 1000));
    return wxFont(info);
}

GridLogFont GridLogFont::FromWxFont(const wxFont& font)
{
    GridLogFont f;
    int pixels = font.GetPixelSize().y;
    // Without a usable pixel size the point size is converted at 96 dpi and rounded: 10 points are
    // 13.33, so 13 pixels.
    if (pixels <= 0)
        pixels = static_cast<int>(font.GetFractionalPointSize() * 96.0 / 72.0 + 0.5);
    // Stored as a negative height, which ToWxFont turns back into the same number of pixels.
    f.height = -pixels;
    f.weight = font.GetNumericWeight();
    // A slanted style is stored as italic too, so the difference between the two is lost in the
    // description.
    f.italic = font.GetStyle() != wxFONTSTYLE_NORMAL ? 1 : 0;
    f.underline = font.GetUnderlined() ? 1 : 0;
    f.strikeOut = font.GetStrikethrough() ? 1 : 0;
    f.faceName = font.GetFaceName().utf8_string();
    return f;
}

// ---- the grid ---------------------------------------------------------------------------

CGridCtrlEx::CGridCtrlEx() : m_borderPen(wxPen(grid::ToWxColour(kBorderPenColour), 1, wxPENSTYLE_SOLID)) {}

CGridCtrlEx::~CGridCtrlEx() = default;

// The two colours are ordered by their packed value, not by argument, so swapping a and b changes
// nothing: factor 0 gives the smaller value and 1 the larger. Single channels may still fall: at
// 0.6, a channel going from 100 to 200 becomes 160, one going from 200 to 100 becomes 140.
GridColor CGridCtrlEx::BlendColors(GridColor a, GridColor b, double factor)
{
    const GridColor lo = std::min(a, b);
    const GridColor hi = std::max(a, b);
    auto channel = [&](int l, int h) { return (l + static_cast<int>((h - l) * factor)) & 0xFF; };
    return grid::MakeGridColor(channel(grid::GridColorRed(lo), grid::GridColorRed(hi)),
                               channel(grid::GridColorGreen(lo), grid::GridColorGreen(hi)),
                               channel(grid::GridColorBlue(lo), grid::GridColorBlue(hi)));
}

// Translates a data column, which stays the same when columns are moved, into its present
// position. The answer 0 means either the first position or "not shown", so a caller that must
// tell these apart has to search itself, as HideColumn does.
int CGridCtrlEx::ShownColumnOf(int dataCol) const
{
    const int count = GetColCount();
    // Data columns are numbered across shown and hidden ones together, so the limit is the sum of
    // both.
    if (dataCol < 0 || dataCol >= count + static_cast<int>(m_hidden.size()))
        return 0;
    // Shortcut for a column still at its own number; the loop below is needed once columns were
    // moved or hidden.
    if (dataCol < count && GetDataColumn(dataCol) == dataCol)
        return dataCol;
    for (int c = 0; c < count; ++c)
        if (GetDataColumn(c) == dataCol)
            return c;
    return 0;
}

grid::CGridFont* CGridCtrlEx::GetOrCreateFont(int height, int width, int escapement, int orientation, int weight,
                                              int italic, int underline, int strikeOut, int charSet, int outPrecision,
                                              int clipPrecision, int quality, int pitchAndFamily,
                                              const std::string& faceName)
{
    GridLogFont f{height,         width,        escapement,    orientation, weight,         italic, underline,
                  strikeOut,      charSet,      outPrecision,  clipPrecision, quality,      pitchAndFamily, faceName};
    return FindOrAddFont(f);
}

// Equal descriptions share one font object. The unique_ptr keeps that object at its address when
// the vector grows, so pointers returned earlier stay valid.
grid::CGridFont* CGridCtrlEx::FindOrAddFont(const GridLogFont& font)
{
    for (const CachedFont& cached : m_fonts)
        if (cached.description == font)  // the face byte for byte, case-sensitive
            return cached.font.get();
    m_fonts.push_back({font, std::make_unique<grid::CGridFont>(font.ToWxFont())});
    return m_fonts.back().font.get();
}

// Finds the font by address, not by look; a font made elsewhere gives null. The result points into
// the vector, so copy it before FindOrAddFont can add another entry.
const GridLogFont* CGridCtrlEx::LogFontOf(const grid::CGridFont* font) const
{
    for (const CachedFont& cached : m_fonts)
        if (cached.font.get() == font)
            return &cached.description;
    return nullptr;
}

// Returns the previous chooser so that the caller can put it back; installing an empty one brings
// back the dialog.
CGridCtrlEx::FontChooser CGridCtrlEx::SetFontChooser(FontChooser chooser)
{
    FontChooser old = std::move(FontChooserSeam());
    FontChooserSeam() = std::move(chooser);
    return old;
}

CGridCtrlEx::ColourChooser CGridCtrlEx::SetColourChooser(ColourChooser chooser)
{
    ColourChooser old = std::move(ColourChooserSeam());
    ColourChooserSeam() = std::move(chooser);
    return old;
}

bool CGridCtrlEx::ChooseFont(wxWindow* owner, GridLogFont& font)
{
    // An installed chooser replaces the dialog entirely, and its answer is passed on as it is.
    if (FontChooserSeam())
        return FontChooserSeam()(owner, font);
    wxFontData data;
    data.EnableEffects(false);  // no colour: the text stays black
    if (!font.faceName.empty())
        data.SetInitialFont(font.ToWxFont());
    wxFontDialog dialog(owner, data);
    if (dialog.ShowModal() != wxID_OK)
        return false;
    font = GridLogFont::FromWxFont(dialog.GetFontData().GetChosenFont());
    return true;
}

bool CGridCtrlEx::ChooseColour(wxWindow* owner, GridColor& colour)
{
    if (ColourChooserSeam())
        return ColourChooserSeam()(owner, colour);
    wxColourData data;
    data.SetColour(grid::ToWxColour(colour));
    wxColourDialog dialog(owner, &data);
    if (dialog.ShowModal() != wxID_OK)
        return false;
    colour = grid::FromWxColour(dialog.GetColourData().GetColour());
    return true;
}

int CGridCtrlEx::ChooseCellFont(grid::CGridCellInfo* cell, GridLogFont* chosen, GridColor* textColour)
{
    GridLogFont font;
    // The cached description is preferred because it keeps all thirteen numbers, while a
    // conversion from the wxFont recovers just a few of them. A cell without a font of its own
    // starts from the default description.
    if (cell && cell->IsPropertySet(grid::kPropFont)) {
        if (const GridLogFont* known = LogFontOf(cell->GetFont()))
            font = *known;
        else if (cell->GetFont())
            font = GridLogFont::FromWxFont(cell->GetFont()->m_font);
    }
    // On cancel the method returns 0 before touching either output.
    if (!ChooseFont(this, font))
        return 0;
    if (chosen)
        *chosen = font;
    // The dialog offers no colour, so the text colour reported with a new font is 0, black.
    if (textColour)
        *textColour = 0;
    return 1;
}

// ---- setup and look -----------------------------------------------------------------

void CGridCtrlEx::OnGridSetup()
{
    // The headings are child windows of the grid, and wxWidgets deletes children together with
    // their parent; hence the plain new without a matching delete.
    auto* top = new CResultsTopHeading();
    top->SetGrid(this);
    top->Create(this, platform::ToWxId(kIdResultsTopHeading));
    SetTopHeadingWindow(top);
    auto* side = new CResultsSideHeading();
    side->SetGrid(this);
    side->Create(this, platform::ToWxId(kIdResultsSideHeading));
    SetSideHeadingWindow(side);

    // Headings and cells share this one cached font; ToWxFont makes it 11 pixels high.
    grid::CGridFont* font = GetOrCreateFont(-11, 0, 0, 0, 200, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
    grid::CGridCellInfo heading;
    // The defaults are read, changed and written back, so that properties not set here keep their
    // values.
    GetHeadingDefaultCell(&heading);
    heading.SetBorderStyle(kBorderRightBottom);
    heading.SetBackColor(kHeadingBack);
    heading.SetHighlightBackColor(kHeadingHighlightBack);
    // The pen is a member of the grid, so the address handed out here holds as long as the grid
    // does.
    heading.SetBorderPen(&m_borderPen);
    heading.SetFont(font);
    SetHeadingDefaultCell(heading);

    grid::CGridCellInfo cell;
    GetGridDefaultCell(&cell);
    cell.SetFont(font);
    cell.SetBorderPen(&m_borderPen);
    cell.SetBorderStyle(kBorderRightBottom);
    SetGridDefaultCell(cell);

    EnablePopupMenu(true);
    // The right and bottom borders set above already rule the cells, so separate grid lines aren't
    // needed.
    EnableGridLines(false);
    // The row and column selection of both headings, the new block in OnGridKeyDown and the block
    // frame in DrawFocusFrame depend on this mode.
    SetMultiSelectMode(1);
    EnableDoubleBuffer(1);
    SetVScrollMode(1);
    SetHScrollMode(1);
    SetUserSizingMode(2);
}

GridColor CGridCtrlEx::GetDefaultBackColor(int /*section*/)
{
    return grid::FromWxColour(wxSystemSettings::GetColour(wxSYS_COLOUR_APPWORKSPACE));
}

// Tints the cells and headings that lie in line with a selection. With a block over columns 2 to 3
// and rows 5 to 7, the cell at column 2, row 0 is tinted, as are the headings of column 3 and row
// 6, but not the cell at column 0, row 0.
void CGridCtrlEx::OnFetchCell(int dataCol, long row, grid::CGridCellInfo* cell)
{
    grid::CGridMultiSelect* ms = GetMultiSelect();
    if (!cell || !ms || ms->GetBlockCount() == 0)
        return;
    // Block by block: a cell shares a row or a column with a selected block.
    const int shown = dataCol >= 0 ? ShownColumnOf(dataCol) : dataCol;
    bool shares = false;
    int left = 0, right = 0;
    long top = 0, bottom = 0;
    // The enumeration answers 0 as long as it finds a block; one match is enough to end the loop.
    for (int found = ms->EnumFirstBlock(&left, &top, &right, &bottom); found == 0 && !shares;
         found = ms->EnumNextBlock(&left, &top, &right, &bottom)) {
        // A block dragged upwards or to the left has its corners reversed, so both directions are
        // put in order before comparing.
        const bool inRows = row >= std::min(top, bottom) && row <= std::max(top, bottom);
        const bool inCols = shown >= std::min(left, right) && shown <= std::max(left, right);
        // A negative index marks a heading. It is left out of the test for its own direction, so a
        // column heading is matched by columns and a row heading by rows.
        shares = (row >= 0 && inRows) || (shown >= 0 && inCols);
    }
    if (!shares)
        return;
    // In the grid itself the highlight colours are changed and the normal ones stay; a heading
    // gets its normal back colour blended.
    if (dataCol >= 0 && row >= 0) {
        cell->SetHighlightBackColor(BlendColors(cell->GetBackColor(), cell->GetHighlightBackColor(), 0.6));
        cell->SetHighlightTextColor(BlendColors(cell->GetTextColor(), cell->GetHighlightTextColor(), 0.2));
    } else if (dataCol == -1 || row == -1) {
        cell->SetBackColor(BlendColors(cell->GetBackColor(), cell->GetHighlightBackColor(), 0.6));
    }
}

// The tint of the headings follows the selected blocks, so whatever may change the blocks has to
// repaint both headings.
void CGridCtrlEx::RefreshHeadings()
{
    if (GetTopHeading())
        GetTopHeading()->Refresh(true);
    if (GetSideHeading())
        GetSideHeading()->Refresh(true);
}

void CGridCtrlEx::OnCurrentColumnChanged(int /*oldCol*/, int /*newCol*/) { RefreshHeadings(); }
void CGridCtrlEx::OnCurrentRowChanged(long /*oldRow*/, long /*newRow*/) { RefreshHeadings(); }

void CGridCtrlEx::OnCellMouseMove(int /*col*/, long /*row*/, wxPoint* /*pt*/, int flags, bool /*processed*/)
{
    // With the left button held, the movement may be extending a selection.
    if (flags & grid::kMkLButton)
        RefreshHeadings();
}

void CGridCtrlEx::SelectAll()
{
    if (GetColCount() < 1 || GetRowCount() < 1)
        return;
    // Older blocks are dropped first so that they don't remain beside the one covering the grid.
    if (grid::CGridMultiSelect* ms = GetMultiSelect())
        ms->Clear();
    SelectRange(0, 0, GetColCount() - 1, GetRowCount() - 1);
}

void CGridCtrlEx::OnCornerLeftClick(bool down, wxRect* /*rect*/, wxPoint* /*pt*/, bool processed)
{
    // Acts on the release of the button, and leaves clicks that were already handled alone.
    if (down || processed)
        return;
    SelectAll();
    RefreshHeadings();
}

// Works out a target cell for Tab, the Ctrl+arrow jumps, Home and End. If the target equals the
// current cell, as with a plain arrow key, nothing is changed here.
void CGridCtrlEx::OnGridKeyDown(unsigned int* key, bool /*processed*/)
{
    if (!key || GetColCount() < 1 || GetRowCount() < 1)
        return;
    const int keys = Sheet()->m_selectionKeys;
    const bool shift = (keys & grid::kMkShift) != 0;
    const bool ctrl = (keys & grid::kMkControl) != 0;
    const int lastCol = GetColCount() - 1;
    const long lastRow = GetRowCount() - 1;
    // Without a current cell the move starts from the first column and row.
    const int col = GetCurrentCol() < 0 ? 0 : ShownColumnOf(GetDataColumn(GetCurrentCol()));
    const long row = std::max(GetCurrentRow(), 0L);
    int targetCol = col;
    long targetRow = row;
    switch (*key) {
    case WXK_TAB:
        // Tab wraps within the row: with four columns it goes from column 3 to 0, and Shift+Tab
        // from 0 to 3.
        if (shift)
            targetCol = col > 0 ? col - 1 : lastCol;
        else
            targetCol = col < lastCol ? col + 1 : 0;
        break;
    case WXK_LEFT:
        if (ctrl)
            targetCol = 0;
        break;
    case WXK_RIGHT:
        if (ctrl)
            targetCol = lastCol;
        break;
    case WXK_UP:
        if (ctrl)
            targetRow = 0;
        break;
    case WXK_DOWN:
        if (ctrl)
            targetRow = lastRow;
        break;
    case WXK_HOME:
        // Home goes to the first row just when the cell is already in the first column; End does
        // the same for the last row from the last column.
        if (col == 0)
            targetRow = 0;
        break;
    case WXK_END:
        if (col == lastCol)
            targetRow = lastRow;
        break;
    default:
        return;
    }
    if (targetCol == col && targetRow == row)
        return;
    // The old selection goes before the new block starts at the target, so no block from the old
    // place survives the jump.
    ClearSelection();
    if (grid::CGridMultiSelect* ms = GetMultiSelect(); ms && Sheet()->m_multiSelectMode)
        ms->StartBlock(targetCol, targetRow);
    SetSelectionOp(grid::kOpKey, 0);
    GotoCell(targetCol, targetRow);
}

// A column of width 0 can be resized as long as some column to its left is visible. With widths 0,
// 0, 80, 0 this holds for column 3 but not for column 1.
bool CGridCtrlEx::CanResizeColumn(int col)
{
    if (GetColumnWidth(col) > 0)
        return true;
    for (int c = col - 1; c >= 0; --c)
        if (GetColumnWidth(c) > 0)
            return true;
    return false;
}

// Takes data columns and hands their present positions to the base class; BestFitColumns does the
// same.
int CGridCtrlEx::FitColumnsToWindow(int startCol, int endCol)
{
    return CGridCtrlBase::FitColumnsToWindow(ShownColumnOf(startCol), ShownColumnOf(endCol));
}

int CGridCtrlEx::BestFitColumns(int startCol, int endCol, int rowsToCheck, int flags)
{
    return CGridCtrlBase::BestFitColumns(ShownColumnOf(startCol), ShownColumnOf(endCol), rowsToCheck, flags);
}

bool CGridCtrlEx::GetCellHintText(int col, long row, int /*section*/, std::string* text)
{
    if (text) {
        // The hint names the data column, so it stays the same after a column is moved; heading
        // indexes are shown unchanged.
        const int dataCol = col >= 0 && col < GetColCount() ? GetDataColumn(col) : col;
        *text = "Col:" + std::to_string(dataCol) + " Row:" + std::to_string(row);
    }
    return true;
}

int CGridCtrlEx::CompareCellsForSort(grid::CGridCellInfo* a, grid::CGridCellInfo* b, int flags)
{
    // Missing cells are settled before the swap for descending order, so they come last in both
    // directions.
    if (!a)
        return b ? 1 : 0;
    if (!b)
        return -1;
    // Swapping the cells reverses every comparison below, including the one for missing text: such
    // cells come last when ascending and first when descending.
    if (flags == grid::kSortDescending)
        std::swap(a, b);
    // The type of the first cell decides how both are compared.
    const int type = a->GetDataType();
    if (type == grid::kTypeNumber || type == grid::kTypeBool || type == grid::kTypeCurrency) {
        const double x = a->GetNumber(), y = b->GetNumber();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    const std::string* ta = a->GetText();
    const std::string* tb = b->GetText();
    if (!ta && !tb)
        return 0;
    if (!ta)
        return 1;
    if (!tb)
        return -1;
    // Compares byte by byte: "10" comes before "9", and "B" before "a".
    const int c = std::strcmp(ta->c_str(), tb->c_str());
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

// Draws the frame around the last selected block when there are one or two, otherwise around the
// rectangle passed in. Returns 0 if the block is out of view and nothing was drawn.
int CGridCtrlEx::DrawFocusFrame(wxDC& dc, const grid::GridRect& rect)
{
    grid::CGridMultiSelect* ms = GetMultiSelect();
    grid::GridRect frame = rect;
    const int blocks = ms ? ms->GetBlockCount() : 0;
    if (Sheet()->m_multiSelectMode && ms && blocks >= 1 && blocks <= 2) {
        int left = 0, right = 0;
        long top = 0, bottom = 0;
        if (ms->GetLastBlock(&left, &top, &right, &bottom) != 0)
            return 0;
        const int l = std::min(left, right), r = std::max(left, right);
        const long t = std::min(top, bottom), b = std::max(top, bottom);
        // A block counts as visible if it reaches the scrolled part or begins in the locked rows.
        // With top row 20 and 2 locked rows, rows 5 to 10 are out of view, but rows 1 to 10 still
        // show through locked row 1.
        const bool rowsVisible = b >= std::max(GetTopRow(), GetLockedRows()) || t < GetLockedRows();
        const bool colsVisible = r >= std::max(GetLeftCol(), GetLockedColumns()) || l < GetLockedColumns();
        if (!rowsVisible || !colsVisible || t > GetBottomRow() || l > GetRightCol())
            return 0;
        // The far corner is held to the existing cells, as a block may reach past the last row or
        // column.
        if (GetRangeRect(l, t, std::min(r, GetColCount() - 1), std::min(b, GetRowCount() - 1), &frame) != 0)
            return 0;
        // The outer line falls on neighbouring cells, so one cell more on every side is listed for
        // redrawing: for columns 2 to 3 and rows 5 to 7, that is columns 1 to 4 and rows 4 to 8.
        AddToRedrawList(std::max(l - 1, 0), std::max(t - 1, 0L), r + 1, b + 1);
    } else {
        AddToRedrawList(std::max(GetCurrentCol() - 1, 0), std::max(GetCurrentRow() - 1, 0L), GetCurrentCol() + 1,
                        GetCurrentRow() + 1);
    }
    // Both changers restore the DC's pen and brush on return, which also undoes the SetPen calls
    // below.
    wxDCPenChanger keepPen(dc, *wxBLACK_PEN);
    wxDCBrushChanger keepBrush(dc, *wxTRANSPARENT_BRUSH);
    // For a frame from 10,20 to 110,40 the black rectangle starts at 10,20 and measures 100 by 20,
    // the white one inside it starts at 11,21 with 98 by 18, and the outer black one starts at
    // 8,18 with 103 by 23. The limits keep the lines on the window when the frame touches its left
    // or top edge.
    const int left = std::max(frame.left, 1), top = std::max(frame.top, 1);
    const int w = std::max(frame.right - left, 2), h = std::max(frame.bottom - top, 2);
    dc.DrawRectangle(left, top, w, h);
    dc.SetPen(*wxWHITE_PEN);
    dc.DrawRectangle(left + 1, top + 1, std::max(w - 2, 0), std::max(h - 2, 0));
    // With three or more blocks the outer line is left out.
    if (blocks <= 2) {
        dc.SetPen(*wxBLACK_PEN);
        const int ol = std::max(frame.left - 1, 2) - 1, ot = std::max(frame.top - 1, 2) - 1;
        dc.DrawRectangle(ol, ot, frame.right + 1 - ol, frame.bottom + 1 - ot);
    }
    return 1;
}

// ---- hidden columns ------------------------------------------------------------------

int CGridCtrlEx::HideColumn(int dataCol)
{
    const int count = GetColCount();
    if (count < 1)
        return 1;
    // Searches here because ShownColumnOf would answer 0 for an unknown column, and the first
    // column would be hidden instead.
    int shown = -1;
    for (int c = 0; c < count; ++c)
        if (GetDataColumn(c) == dataCol)
            shown = c;
    if (shown < 0)
        return 1;
    // Updates stay off while the column count and the order disagree; the layout and the redraw
    // follow once they are on again.
    EnableUpdate(false);
    m_hidden.push_back(dataCol);
    // Columns can be cut off at the end only, so the column is moved there first: hiding 2 of
    // 0,1,2,3,4 gives 0,1,3,4,2 and then 0,1,3,4.
    MoveColumn(shown, count - 1, false);
    SetColCount(count - 1, false);
    EnableUpdate(true);
    AdjustComponentLayout();
    RedrawAll();
    return 0;
}

int CGridCtrlEx::UnhideColumn(int dataCol, int width)
{
    auto it = std::find(m_hidden.begin(), m_hidden.end(), dataCol);
    if (it == m_hidden.end())
        return 1;
    m_hidden.erase(it);
    // Erasing shifts the later entries under the cursor of EnumHiddenColumns, so its next call
    // starts again.
    m_hiddenRestart = true;
    EnableUpdate(false);
    const int count = GetColCount() + 1;
    SetColCount(count, false);
    // The regained column appears at the end and moves to the position of its own number: with
    // 0,1,3,4 shown, data column 2 goes to position 2. The clamp covers numbers beyond the columns
    // now shown.
    const int position = std::clamp(dataCol, 0, count - 1);
    MoveColumn(count - 1, position, true);
    // Writes the mapping explicitly, so that the position refers to this data column whatever the
    // added column carried.
    SetDataColumn(position, dataCol);
    if (dataCol < 0)
        SetSideHeadingColWidth(dataCol, width < 0 ? GetDefaultColumnWidth() : width);
    else
        SetColumnWidth(position, width < 0 ? GetDefaultColumnWidth() : width);
    UpdateScrollBars();
    EnableUpdate(true);
    AdjustComponentLayout();
    RedrawAll();
    return 0;
}

// Gives one hidden data column per call, then -1, after which the next call starts over: with 2
// and 5 hidden the answers are 2, 5, -1, 2. A caller that stops early leaves the cursor where it
// is.
int CGridCtrlEx::EnumHiddenColumns()
{
    if (m_hiddenRestart) {
        m_hiddenCursor = 0;
        m_hiddenRestart = false;
    }
    if (m_hiddenCursor >= m_hidden.size()) {
        m_hiddenRestart = true;
        return -1;
    }
    return m_hidden[m_hiddenCursor++];
}

// ---- data-column wrappers ---------------------------------------------------------------

int CGridCtrlEx::GetColumnDefaultCellByData(int dataCol, grid::CGridCellInfo* out) const
{
    return GetColumnDefaultCell(ShownColumnOf(dataCol), out);
}

int CGridCtrlEx::SetColumnDefaultCellByData(int dataCol, const grid::CGridCellInfo& cell)
{
    return SetColumnDefaultCell(ShownColumnOf(dataCol), cell);
}

void CGridCtrlEx::RedrawDataColumn(int dataCol) { RedrawColumn(ShownColumnOf(dataCol)); }

int CGridCtrlEx::SortByDataColumn(int dataCol, int flags) { return SortByColumn(ShownColumnOf(dataCol), flags); }

int CGridCtrlEx::GetColumnWidthByData(int dataCol) const
{
    // Negative numbers are columns of the side heading, which have their own widths.
    if (dataCol < 0)
        return GetSideHeadingColWidth(dataCol);
    const int count = GetColCount();
    for (int c = 0; c < count; ++c)
        if (GetDataColumn(c) == dataCol)
            return GetColumnWidth(c);
    return GetSideHeadingWidth();
}

int CGridCtrlEx::EnumFirstSelectedShown(int* col, long* row)
{
    const int found = EnumFirstSelected(col, row);
    // The column is translated only if a cell was found.
    if (found == 0 && col)
        *col = ShownColumnOf(*col);
    return found;
}

// Restores the last block alone, even if several are selected; without a block nothing happens.
void CGridCtrlEx::ResetSelectedCells()
{
    grid::CGridMultiSelect* ms = GetMultiSelect();
    int left = 0, right = 0;
    long top = 0, bottom = 0;
    if (!ms || ms->GetLastBlock(&left, &top, &right, &bottom) != 0)
        return;
    RestoreOriginalCells(std::min(top, bottom), std::max(top, bottom), std::min(left, right), std::max(left, right));
    RedrawAll();
}

// ---- context menu ----------------------------------------------------------------------

bool CGridCtrlEx::OnPopupMenuStart(int /*col*/, long /*row*/, int section)
{
    // The menu is built anew on every opening, because the Un-Hide entries depend on the columns
    // hidden at that moment.
    ClearPopupMenu();
    if (section == grid::kSectionView) {
        AddPopupMenuItem(kIdChangeFont, "Change Font");
        AddPopupMenuItem(kIdChangeBackColor, "Change Back Color");
        AddPopupMenuItem(kIdResetCells, "Reset cells");
    } else if (section == grid::kSectionTopHeading) {
        AddPopupMenuItem(kIdResetCells, "Reset cells");
        AddPopupMenuItem(kIdHideCol, "Hide Col");
        for (int d : m_hidden)
            AddPopupMenuItem(kIdUnhideFirst + d, "Un-Hide col " + std::to_string(d));
        AddPopupMenuItem(-1, "");
        AddPopupMenuItem(kIdChangeColumnFont, "Change Column Font");
        AddPopupMenuItem(kIdChangeColumnBackColor, "Change Column Back Color");
    }
    return true;
}

// The cell object is reused, and GetSourceCell fills it before each change. The enumeration is
// still running when the callback is called, so the callback must leave the selection alone.
void CGridCtrlEx::ForEachSelectedCell(const std::function<void(grid::CGridCellInfo&)>& change)
{
    int col = 0;
    long row = 0;
    grid::CGridCellInfo cell;
    for (int found = EnumFirstSelected(&col, &row); found == 0; found = EnumNextSelected(&col, &row)) {
        GetSourceCell(col, row, &cell);
        change(cell);
        SetCell(col, row, &cell);
    }
}

void CGridCtrlEx::OnPopupMenuCommand(int col, long row, int /*section*/, int id)
{
    // The menu reports a position, while hiding and the column defaults work with data columns;
    // heading indexes pass through unchanged.
    const int dataCol = col >= 0 && col < GetColCount() ? GetDataColumn(col) : col;
    switch (id) {
    case kIdHideCol:
        HideColumn(dataCol);
        return;
    case kIdChangeFont: {
        grid::CGridCellInfo clicked;
        // The clicked cell supplies the font the dialog starts with; the choice then goes to all
        // selected cells.
        GetCell(col, row, &clicked);
        GridLogFont font;
        GridColor text = 0;
        if (!ChooseCellFont(&clicked, &font, &text))
            return;
        // Looked up once before the loop, so that all changed cells share one font object.
        grid::CGridFont* chosen = FindOrAddFont(font);
        ForEachSelectedCell([&](grid::CGridCellInfo& cell) {
            cell.SetFont(chosen);
            cell.SetTextColor(0);
        });
        RedrawAll();
        return;
    }
    case kIdChangeBackColor: {
        grid::CGridCellInfo clicked;
        GetCell(col, row, &clicked);
        GridColor colour = clicked.GetBackColor();
        if (!ChooseColour(this, colour))
            return;
        ForEachSelectedCell([&](grid::CGridCellInfo& cell) { cell.SetBackColor(colour); });
        RedrawAll();
        return;
    }
    case kIdChangeColumnFont: {
        grid::CGridCellInfo def;
        // Changes the default cell of the column instead of its single cells, so the selection
        // plays no part.
        GetColumnDefaultCellByData(dataCol, &def);
        GridLogFont font;
        GridColor text = 0;
        if (!ChooseCellFont(&def, &font, &text))
            return;
        def.SetFont(FindOrAddFont(font));
        def.SetTextColor(0);
        SetColumnDefaultCellByData(dataCol, def);
        RedrawAll();
        return;
    }
    case kIdChangeColumnBackColor: {
        grid::CGridCellInfo def;
        GetColumnDefaultCellByData(dataCol, &def);
        GridColor colour = def.GetBackColor();
        if (!ChooseColour(this, colour))
            return;
        def.SetBackColor(colour);
        SetColumnDefaultCellByData(dataCol, def);
        RedrawDataColumn(dataCol);
        return;
    }
    case kIdResetCells:
        ResetSelectedCells();
        return;
    default:
        // Turns the id back into the data column, 16003 into 3, and -1 asks for the default width.
        // Other unknown ids are ignored.
        if (id >= kIdUnhideFirst)
            UnhideColumn(id - kIdUnhideFirst, -1);
        return;
    }
}

}  // namespace database_wx
