/// @file CGridCore: sheets, sizes, the cell fetch and store pipeline, data sources, locks, joins and originals.
#include "grid/grid_core.h"

#include "grid/grid_mem_data_source.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace grid {

// Keeps the sheets of a grid and runs sizes, cell access, data sources, locks, joins and originals
// on the current one, reached through m_sheet. A cell is fetched in layers: column or heading
// defaults, then the data source, the fetch hook, the formatter and the style cell. Storing goes
// through the store hook to the source. Negative columns and rows address headings, with -1 at
// index 0 of the heading sizes. Setters check their input first and return nonzero on refusal, and
// changes to counts, sizes or locks also refresh the cached locked sizes and scroll limits that
// depend on them.
CGridSheetData::CGridSheetData() : m_memSource(std::make_unique<CGridMemDataSource>())
{
    m_currentSource = m_memSource.get();
    m_headingDefaultCell.SetBackColor(GetSysColor(SysColor::BtnFace));
    m_headingDefaultCell.SetBorderStyle(kBorderRaised);
    m_headingDefaultCell.SetAlignment(kAlignCenter | kAlignVCenter);
    m_headingDefaultCell.SetVisualStyleElement(kElementHeadingDefault);
}

// Deleting the memory source through its unique_ptr needs the complete type, which this file
// includes.
CGridSheetData::~CGridSheetData() = default;

CGridCore::CGridCore()
{
    // Slot 0 stays unused because index 0 stands for a sheet's own memory source; AddDataSource
    // hands out indexes from 1.
    m_sources.resize(16, nullptr);
    // Most methods use m_sheet without a null test, so at least one sheet must exist from here on.
    // Virtual functions called during construction run CGridCore's own versions, not those of a
    // derived class.
    SetSheetCount(1);
}

CGridCore::~CGridCore() = default;

// Id 0 matches the index under which GetDataSource returns the memory source. The multi-select
// object receives plain pointers to the grid and the sheet, and the sheet owns it.
std::unique_ptr<CGridSheetData> CGridCore::MakeSheet()
{
    auto sheet = std::make_unique<CGridSheetData>();
    sheet->m_memSource->SetGrid(this);
    sheet->m_memSource->SetId(0);
    sheet->m_multiSelect = std::make_unique<CGridMultiSelect>();
    sheet->m_multiSelect->SetGrid(this, sheet.get());
    return sheet;
}

// ---- Sheets ---------------------------------------------------------------

int CGridCore::SetSheetCount(int count)
{
    if (count < 1 || count > kMaxSheetCount)
        return 1;
    // m_sheet is still null on the first call, from the constructor, so there is no selection to
    // keep.
    const int previous = m_sheet ? m_currentSheet : 0;
    const int oldCount = GetSheetCount();
    // Shrinking destroys the last sheets at once, and m_sheet may point to one of them until it is
    // set again below. Nothing in between may use it.
    m_sheets.resize(static_cast<std::size_t>(count));
    for (int i = oldCount; i < count; ++i) {
        m_sheets[static_cast<std::size_t>(i)] = MakeSheet();
        // Made current for the moment so that setup calls act on it.
        m_currentSheet = i;
        m_sheet = m_sheets[static_cast<std::size_t>(i)].get();
        OnCurrentSheetSwitched();
        OnSheetSetup(i);
        // A sheet added while m_created is unset starts with 0, which makes RedrawAllIfEnabled
        // skip it.
        m_sheet->m_layoutEnabled = m_created ? 1 : 0;
    }
    // The selection survives if its sheet does; otherwise the last sheet is taken. With sheet 4
    // current and a new count of 3, sheet 2 becomes current.
    m_currentSheet = previous < count ? previous : count - 1;
    m_sheet = m_sheets[static_cast<std::size_t>(m_currentSheet)].get();
    OnCurrentSheetSwitched();
    return 0;
}

int CGridCore::SelectSheet(int sheet, bool redraw)
{
    if (sheet < 0 || sheet >= GetSheetCount())
        return 1;
    // With redraw off, updates are blocked during the switch and then put back to what they were,
    // so a caller that had already disabled them finds them still disabled.
    const bool update = m_updateEnabled;
    if (!redraw)
        m_updateEnabled = false;
    // The tab width is stored per sheet but carried along, so it stays the same as the user moves
    // between sheets.
    const int tabWidth = m_sheet->m_sheetTabWidth;
    m_currentSheet = sheet;
    m_sheet = m_sheets[static_cast<std::size_t>(sheet)].get();
    m_sheet->m_sheetTabWidth = tabWidth;
    // -1 is no valid scroll position, so values from an earlier visit to this sheet are not taken
    // for the present one.
    m_sheet->m_prevLeftCol = -1;
    m_sheet->m_prevTopRow = -1;
    OnCurrentSheetSwitched();
    AdjustComponentLayout();
    m_updateEnabled = update;
    return 0;
}

// ---- Sizes ----------------------------------------------------------------

int CGridCore::SetColCount(int count, bool redraw)
{
    if (count < 0 || count > kMaxColCount)
        return 1;
    CGridSheetData& s = *m_sheet;
    // Leaves at least one column unlocked: five locked columns and a new count of 3 give two
    // locked ones.
    if (count > 0 && count <= s.m_lockedCols)
        s.m_lockedCols = count - 1;
    const int old = s.m_colCount;
    // Shrinking also destroys the default cells of the removed columns. If the count grows again,
    // those columns start fresh.
    s.m_columns.resize(static_cast<std::size_t>(count));
    for (int c = old; c < count; ++c) {
        GridColumnInfo& info = s.m_columns[static_cast<std::size_t>(c)];
        info.width = s.m_defaultColWidth;
        info.dataSource = s.m_currentSource;
        info.defaultCell = std::make_unique<CGridCellInfo>();
        // Each column gets its own copy, so a later SetGridDefaultCell affects only columns added
        // after it. The data column starts equal to the grid column.
        s.m_gridDefaultCell.CopyTo(*info.defaultCell);
        info.dataColumn = c;
    }
    s.m_colCount = count;
    ComputeMaxLeftCol();
    // The current column moves to the last one left. A count of 0 makes it -1, and the block near
    // the end picks a cell again once columns exist.
    if (s.m_currentCol >= count) {
        s.m_currentCol = count - 1;
        s.m_pendingCol = count - 1;
    }
    if (s.m_leftCol >= std::max(count, 1))
        s.m_leftCol = std::max(s.m_lockedCols, 0);
    RecomputeLockedWidth();
    if (s.m_currentCol < 0 && count >= 1) {
        // GotoCell needs a row to go to. Without rows only the column is recorded, and SetRowCount
        // moves to the cell when rows arrive.
        if (s.m_rowCount > 0)
            GotoCell(0, std::max(s.m_currentRow, 0L));
        else
            s.m_currentCol = s.m_pendingCol = 0;
    }
    if (redraw)
        RedrawAllIfEnabled();
    return 0;
}

int CGridCore::SetRowCount(long count, bool redraw)
{
    if (count < 0)
        return 1;
    CGridSheetData& s = *m_sheet;
    if (count > 0 && count <= s.m_lockedRows)
        s.m_lockedRows = count - 1;
    // Past the threshold one shared height replaces the list of heights. This comes before the
    // resize below, so the large list is never allocated. Lowering the count later does not switch
    // back.
    if (count > kUniformRowThreshold && !s.m_uniformHeight) {
        s.m_uniformHeight = 1;
        s.m_rowHeights.clear();
        s.m_rowHeights.shrink_to_fit();
    }
    // Rows that stay keep their height, and added ones get the default.
    if (!s.m_uniformHeight)
        s.m_rowHeights.resize(static_cast<std::size_t>(count), s.m_defaultRowHeight);
    s.m_rowCount = count;
    const long oldTop = s.m_topRow;
    ComputeMaxTopRow();
    // ComputeMaxTopRow may have moved the top row to fit the new count; AfterMove runs only in
    // that case.
    if (s.m_topRow != oldTop)
        AfterMove(false);
    if (s.m_currentRow >= count) {
        s.m_currentRow = count - 1;
        s.m_prevCurrentRow = count - 1;
        s.m_pendingRow = count - 1;
    }
    if (s.m_pendingRow >= count)
        s.m_pendingRow = count - 1;
    RecomputeLockedHeight();
    if (s.m_currentRow < 0 && count > 0) {
        if (s.m_colCount > 0)
            GotoCell(std::max(s.m_currentCol, 0), 0);
        else
            s.m_currentRow = s.m_pendingRow = 0;
    }
    if (redraw)
        RedrawAllIfEnabled();
    return 0;
}

// Turning it on discards individual heights, and turning it off gives every row the default
// height. Turning it off when heights are already individual changes nothing. SetRowCount turns it
// on again when called with a count above kUniformRowThreshold.
int CGridCore::SetUniformRowHeight(bool on)
{
    CGridSheetData& s = *m_sheet;
    if (on) {
        s.m_rowHeights.clear();
        s.m_rowHeights.shrink_to_fit();
        s.m_uniformHeight = 1;
    } else if (s.m_rowHeights.empty()) {
        s.m_rowHeights.assign(static_cast<std::size_t>(s.m_rowCount), s.m_defaultRowHeight);
        s.m_uniformHeight = 0;
    }
    RecomputeLockedHeight();
    ComputeMaxTopRow();
    return 0;
}

// Returns 1 for an unknown source and 2 if it reports no columns. Both counts are set without
// redrawing, and one layout pass follows.
int CGridCore::SetGridFromDataSource(int index)
{
    CGridDataSource* source = GetDataSource(index);
    if (!source)
        return 1;
    const int cols = source->GetColCount();
    if (cols < 1)
        return 2;
    SetColCount(std::min(cols, kMaxColCount), false);
    const long rows = source->GetRowCount();
    // A negative count from the source leaves the present number of rows in place.
    if (rows >= 0)
        SetRowCount(rows, false);
    AdjustComponentLayout();
    return 0;
}

int CGridCore::SetDefaultColumnWidth(int width)
{
    // Zero would divide by zero where widths are averaged or stepped through.
    if (width < 1)
        return 1;
    // Existing columns keep their widths; SetColCount uses this value for new ones.
    m_sheet->m_defaultColWidth = width;
    return 0;
}

int CGridCore::SetDefaultRowHeight(int height)
{
    if (height < 1)
        return 1;
    // With uniform height this resizes every row at once, hence the two recalculations. Individual
    // heights stay as they are.
    m_sheet->m_defaultRowHeight = height;
    RecomputeLockedHeight();
    ComputeMaxTopRow();
    return 0;
}

int CGridCore::SetColumnWidth(int col, int width)
{
    CGridSheetData& s = *m_sheet;
    if (width < 0)
        return 1;
    if (col < 0) {
        // Heading columns count outward from the cells, so column -1 is entry 0 and -2 is entry 1.
        // They change without a notification.
        const int k = -col;
        if (k > GetSideHeadingCols())
            return 1;
        s.m_sideHeadingWidths[static_cast<std::size_t>(k - 1)] = width;
        return 0;
    }
    if (col >= s.m_colCount)
        return 1;
    // Both calls get the address of width, in this order, so the second sees what the first left
    // there. The value is therefore limited to zero or more again before it is stored.
    NotifyColumnWidthChanged(col, &width);
    OnColumnResized(col, &width);
    s.m_columns[static_cast<std::size_t>(col)].width = std::max(width, 0);
    if (col < s.m_lockedCols)
        RecomputeLockedWidth();
    return 0;
}

int CGridCore::GetColumnWidth(int col) const
{
    const CGridSheetData& s = *m_sheet;
    if (col < 0) {
        const int k = -col;
        return k <= GetSideHeadingCols() ? s.m_sideHeadingWidths[static_cast<std::size_t>(k - 1)] : 0;
    }
    return col < s.m_colCount ? s.m_columns[static_cast<std::size_t>(col)].width : 0;
}

int CGridCore::SetRowHeight(long row, int height)
{
    CGridSheetData& s = *m_sheet;
    if (height < 0)
        return 1;
    if (row < 0) {
        const long k = -row;
        if (k > GetTopHeadingRows())
            return 1;
        s.m_topHeadingHeights[static_cast<std::size_t>(k - 1)] = height;
        return 0;
    }
    if (row >= s.m_rowCount)
        return 1;
    NotifyRowHeightChanged(row, &height);
    OnRowResized(row, &height);
    height = std::max(height, 0);
    // With uniform height, a change to one row changes them all.
    if (s.m_uniformHeight) {
        // The one height of every row: zero would hide all rows and divide by zero.
        if (height < 1)
            return 1;
        s.m_defaultRowHeight = height;
        RecomputeLockedHeight();
        ComputeMaxTopRow();
        return 0;
    }
    s.m_rowHeights[static_cast<std::size_t>(row)] = height;
    if (row < s.m_lockedRows)
        RecomputeLockedHeight();
    return 0;
}

int CGridCore::GetRowHeight(long row) const
{
    const CGridSheetData& s = *m_sheet;
    if (row < 0) {
        const long k = -row;
        return k <= GetTopHeadingRows() ? s.m_topHeadingHeights[static_cast<std::size_t>(k - 1)] : 0;
    }
    if (row >= s.m_rowCount)
        return 0;
    return s.m_uniformHeight ? s.m_defaultRowHeight : s.m_rowHeights[static_cast<std::size_t>(row)];
}

namespace {
/// Scale sizes so they add up to `total`, rounding to the nearest pixel.
void ScaleSizes(std::vector<int>& sizes, int total)
{
    // Each size keeps its share: 20 and 40 scaled to 90 become 30 and 60.
    long sum = 0;
    for (int v : sizes)
        sum += v;
    // A total of 0 sets every size to 0 and loses the proportions, so the next larger total
    // arrives here. back() needs at least one entry.
    if (sum <= 0) {
        // Nothing to scale from: the outermost heading takes everything.
        std::fill(sizes.begin(), sizes.end(), 0);
        sizes.back() = total;
        return;
    }
    for (int& v : sizes)
        v = static_cast<int>(std::lround(static_cast<double>(v) * total / static_cast<double>(sum)));
}
}  // namespace

int CGridCore::SetTopHeadingHeight(int height)
{
    if (height < 0 || height > kMaxHeadingSize)
        return 1;
    m_sheet->m_topHeadingHeight = height;
    ScaleSizes(m_sheet->m_topHeadingHeights, height);
    AdjustComponentLayout();
    return 0;
}

int CGridCore::SetSideHeadingWidth(int width)
{
    if (width < 0 || width > kMaxHeadingSize)
        return 1;
    m_sheet->m_sideHeadingWidth = width;
    ScaleSizes(m_sheet->m_sideHeadingWidths, width);
    AdjustComponentLayout();
    return 0;
}

// Takes rows from -1 outward. Returns 1 for a row that is not a heading and 2 for a height out of
// range.
int CGridCore::SetTopHeadingRowHeight(int row, int height)
{
    if (row > -1 || -row > GetTopHeadingRows())
        return 1;
    if (height < 0 || height > kMaxHeadingSize)
        return 2;
    m_sheet->m_topHeadingHeights[static_cast<std::size_t>(-row - 1)] = height;
    // A single heading row is the whole heading, so the stored total follows it.
    if (GetTopHeadingRows() == 1)
        m_sheet->m_topHeadingHeight = height;
    return 0;
}

int CGridCore::SetSideHeadingColWidth(int col, int width)
{
    if (col > -1 || -col > GetSideHeadingCols())
        return 1;
    if (width < 0 || width > kMaxHeadingSize)
        return 2;
    m_sheet->m_sideHeadingWidths[static_cast<std::size_t>(-col - 1)] = width;
    if (GetSideHeadingCols() == 1)
        m_sheet->m_sideHeadingWidth = width;
    return 0;
}

// Zero or a positive row stands for the innermost heading row, -1.
int CGridCore::GetTopHeadingRowHeight(int row) const { return GetRowHeight(row < 0 ? row : -1); }
int CGridCore::GetSideHeadingColWidth(int col) const { return GetColumnWidth(col < 0 ? col : -1); }

void CGridCore::RecomputeLockedWidth()
{
    CGridSheetData& s = *m_sheet;
    int sum = 0;
    // Both limits are needed: setting the column count to 0 leaves m_lockedCols unchanged, so it
    // can exceed the number of columns.
    for (int c = 0; c < s.m_lockedCols && c < s.m_colCount; ++c)
        sum += s.m_columns[static_cast<std::size_t>(c)].width;
    s.m_lockedWidth = sum;
}

void CGridCore::RecomputeLockedHeight()
{
    CGridSheetData& s = *m_sheet;
    if (s.m_uniformHeight) {
        // Capped at 2 to the power of 30 so that the value fits an int.
        s.m_lockedHeight = static_cast<int>(std::min<long>(s.m_lockedRows * s.m_defaultRowHeight, 1L << 30));
        return;
    }
    long sum = 0;
    for (long r = 0; r < s.m_lockedRows && r < s.m_rowCount; ++r)
        sum += s.m_rowHeights[static_cast<std::size_t>(r)];
    s.m_lockedHeight = static_cast<int>(std::min<long>(sum, 1L << 30));
}

// ---- Cells ----------------------------------------------------------------

CGridDataSource* CGridCore::SourceForColumn(int col) const
{
    const CGridSheetData& s = *m_sheet;
    if (col >= 0 && col < s.m_colCount) {
        CGridDataSource* src = s.m_columns[static_cast<std::size_t>(col)].dataSource;
        if (src)
            return src;
    }
    return s.m_currentSource;
}

int CGridCore::GetCell(int col, long row, CGridCellInfo* out)
{
    if (!out)
        return 1;
    CGridSheetData& s = *m_sheet;
    // The caller may reuse a cell, so its old bits are cleared; otherwise they would remain for a
    // column without a default cell.
    out->SetPropertyMask(0);
    const bool dataCol = col >= 0 && col < s.m_colCount;
    if (dataCol && row >= 0) {
        const GridColumnInfo& info = s.m_columns[static_cast<std::size_t>(col)];
        if (info.defaultCell)
            info.defaultCell->CopyTo(*out);
    } else {
        s.m_headingDefaultCell.CopyTo(*out);
        if (row == -GetTopHeadingRows())
            out->SetVisualStyleElement(kElementTopHeadingOuter);
        else if (col == -GetSideHeadingCols())
            out->SetVisualStyleElement(kElementSideHeadingOuter);
    }
    // Rows past the end show the defaults and never reach the source, the fetch hook, the
    // formatter or the style cell.
    if (row >= s.m_rowCount)
        return 0;
    CGridDataSource* src = SourceForColumn(col);
    const int sourceCol = dataCol ? s.m_columns[static_cast<std::size_t>(col)].dataColumn : col;
    // A column whose data was deleted shows its defaults: neither the source
    // nor the fetch notification hears of it.
    if (sourceCol != kNoDataColumn) {
        if (src)
            src->GetCell(sourceCol, row, out);
        // Runs after the source, so the hook can override what was fetched. It gets the data
        // column, which can differ from the grid column.
        OnFetchCell(sourceCol, row, out);
    }
    // The formatter is read only now because the defaults, the source or the hook may have set it.
    if (CGridCellFormatter* f = out->GetFormatter())
        f->Format(*out);
    // Merged last, so properties set in the style cell win over all earlier layers. The test
    // against out avoids merging a cell into itself.
    if (CGridCellInfo* style = out->GetStyleCell(); style && style != out)
        style->MergeTo(*out);
    return 0;
}

// Reads only what the source holds, without defaults, hooks, formatter or style. Code that changes
// a cell and stores it back uses this, since GetCell would write the defaults into the data.
int CGridCore::GetSourceCell(int col, long row, CGridCellInfo* out)
{
    if (!out)
        return 1;
    CGridSheetData& s = *m_sheet;
    out->SetPropertyMask(0);
    if (col >= s.m_colCount)
        return 1;
    const bool dataCol = col >= 0;
    const int sourceCol = dataCol ? s.m_columns[static_cast<std::size_t>(col)].dataColumn : col;
    CGridDataSource* src = SourceForColumn(col);
    if (!src || sourceCol == kNoDataColumn)
        return 1;
    return src->GetCell(sourceCol, row, out);
}

int CGridCore::SetCell(int col, long row, CGridCellInfo* cell)
{
    CGridSheetData& s = *m_sheet;
    if (!cell || col < -GetSideHeadingCols() || col >= s.m_colCount || row < -GetTopHeadingRows() || row >= s.m_rowCount)
        return 1;
    // The hook sees the cell before the source does, and also when the column has no data behind
    // it.
    OnStoreCell(col, row, cell);
    const bool dataCol = col >= 0;
    const int sourceCol = dataCol ? s.m_columns[static_cast<std::size_t>(col)].dataColumn : col;
    if (sourceCol == kNoDataColumn)
        return 1;  // the data behind this column was deleted: nothing to store into
    if (CGridDataSource* src = SourceForColumn(col))
        src->SetCell(sourceCol, row, cell);
    // Returns 0 whatever the source's own SetCell returned.
    return 0;
}

std::optional<std::string> CGridCore::GetCellText(int col, long row)
{
    // m_scratch is shared by all calls and overwritten each time, so the text is returned as a
    // copy. No value means the cell has no text, which differs from empty text.
    GetCell(col, row, &m_scratch);
    const std::string* t = m_scratch.GetText();
    if (!t)
        return std::nullopt;
    return *t;
}

int CGridCore::SetCellText(int col, long row, std::string_view text)
{
    CGridCellInfo cell;
    // Starts from the stored cell so that its other properties survive the store. If the read
    // fails without reaching the source, the cell's mask is 0 and only the text is written.
    GetSourceCell(col, row, &cell);
    cell.SetText(text);
    return SetCell(col, row, &cell);
}

int CGridCore::SetColumnDefaultCell(int col, const CGridCellInfo& cell)
{
    if (col < 0 || col >= m_sheet->m_colCount)
        return 1;
    GridColumnInfo& info = m_sheet->m_columns[static_cast<std::size_t>(col)];
    if (!info.defaultCell)
        info.defaultCell = std::make_unique<CGridCellInfo>();
    // Stores a copy, so the caller's cell can go away or change freely.
    cell.CopyTo(*info.defaultCell);
    return 0;
}

int CGridCore::GetColumnDefaultCell(int col, CGridCellInfo* out) const
{
    if (!out || col < 0 || col >= m_sheet->m_colCount)
        return 1;
    const GridColumnInfo& info = m_sheet->m_columns[static_cast<std::size_t>(col)];
    if (info.defaultCell)
        info.defaultCell->CopyTo(*out);
    return 0;
}

int CGridCore::SetGridDefaultCell(const CGridCellInfo& cell) { cell.CopyTo(m_sheet->m_gridDefaultCell); return 0; }
int CGridCore::GetGridDefaultCell(CGridCellInfo* out) const { if (out) m_sheet->m_gridDefaultCell.CopyTo(*out); return 0; }
int CGridCore::SetHeadingDefaultCell(const CGridCellInfo& cell) { cell.CopyTo(m_sheet->m_headingDefaultCell); return 0; }
int CGridCore::GetHeadingDefaultCell(CGridCellInfo* out) const { if (out) m_sheet->m_headingDefaultCell.CopyTo(*out); return 0; }

// Headings and columns out of range map to themselves; for a real column the result may be
// kNoDataColumn.
int CGridCore::GetDataColumn(int col) const
{
    if (col < 0 || col >= m_sheet->m_colCount)
        return col;
    return m_sheet->m_columns[static_cast<std::size_t>(col)].dataColumn;
}

int CGridCore::SetDataColumn(int col, int dataCol)
{
    if (col < 0 || col >= m_sheet->m_colCount)
        return 1;
    m_sheet->m_columns[static_cast<std::size_t>(col)].dataColumn = dataCol;
    return 0;
}

// ---- Data sources ---------------------------------------------------------

int CGridCore::AddDataSource(CGridDataSource* source)
{
    if (!source || m_highestSource >= kMaxDataSourceIndex)
        return -1;
    // Takes the first empty slot: with 1 and 3 in use the new source becomes 2, and with no gap it
    // goes one past the highest.
    int index = 1;
    while (index <= m_highestSource && m_sources[static_cast<std::size_t>(index)])
        ++index;
    // The index is at most one past the end, so growing by 16 is enough.
    if (index >= static_cast<int>(m_sources.size()))
        m_sources.resize(m_sources.size() + 16, nullptr);
    // The grid keeps a plain pointer and does not delete it, so the source must outlive its use
    // here.
    m_sources[static_cast<std::size_t>(index)] = source;
    m_highestSource = std::max(m_highestSource, index);
    source->SetGrid(this);
    source->SetId(index);
    return index;
}

CGridDataSource* CGridCore::GetDataSource(int index) const
{
    // Index 0 depends on the current sheet: each sheet has its own memory source.
    if (index == 0)
        return m_sheet->m_memSource.get();
    if (index < 0 || index > m_highestSource)
        return nullptr;
    return m_sources[static_cast<std::size_t>(index)];
}

int CGridCore::SetDefaultDataSource(int index)
{
    CGridDataSource* source = GetDataSource(index);
    if (!source)
        return 1;
    CGridSheetData& s = *m_sheet;
    s.m_currentSourceIndex = index;
    s.m_currentSource = source;
    // Overwrites the source of every existing column, including ones that had their own. New
    // columns pick it up from m_currentSource.
    for (GridColumnInfo& info : s.m_columns)
        info.dataSource = source;
    return 0;
}

long CGridCore::ReachedLastRow(long rowsPastEnd)
{
    const long rowCount = m_sheet->m_rowCount;
    long found = 0;
    if (CGridDataSource* src = m_sheet->m_currentSource) {
        // A negative result means no answer, so anything the source wrote to found is dropped.
        if (src->OnReachedLastRow(rowCount, rowsPastEnd, &found) < 0)
            found = 0;
    }
    // Reads the row count again because the source may have added rows during its call.
    OnReachedLastRow(m_sheet->m_rowCount, rowsPastEnd, found);
    return found;
}

// ---- Locks and joins ------------------------------------------------------

int CGridCore::SetLockedColumns(int count)
{
    CGridSheetData& s = *m_sheet;
    if (count < 0 || count > s.m_colCount)
        return 1;
    if (count == s.m_lockedCols)
        return 0;
    s.m_lockedCols = count;
    RecomputeLockedWidth();
    // Scrolling starts at the first unlocked column: with two locked columns, column 2 is the
    // leftmost scrollable one. Setting the same count again returns earlier and keeps the scroll
    // position.
    s.m_leftCol = count;
    s.m_prevLeftCol = count;
    ComputeMaxLeftCol();
    return 0;
}

int CGridCore::SetLockedRows(long count)
{
    CGridSheetData& s = *m_sheet;
    if (count < 0 || count > s.m_rowCount)
        return 1;
    if (count == s.m_lockedRows)
        return 0;
    s.m_lockedRows = count;
    RecomputeLockedHeight();
    // As with columns, the first row below the locked ones becomes the top row.
    s.m_topRow = count;
    s.m_prevTopRow = count;
    ComputeMaxTopRow();
    return 0;
}

// Returns 0 with col and row moved to the origin and cell holding the origin's contents, 1 if
// joins are off, and 2 if the cell has no usable join or col or row is null.
int CGridCore::GetJoinOrigin(int* col, long* row, CGridCellInfo* cell)
{
    if (!col || !row)
        return 2;
    if (!m_sheet->m_joinsEnabled)
        return 1;
    CGridCellInfo local;
    CGridCellInfo& c = cell ? *cell : local;
    GetCell(*col, *row, &c);
    int origin = 0, dc = 0, dr = 0;
    if (c.GetJoin(&origin, &dc, &dr) != 0)
        return 2;
    if (!origin) {
        // A covered cell at column 5, row 7 with offsets -2 and -1 leads to column 3, row 6.
        // Positive offsets, or two zeros, cannot lead to an origin.
        if (dc > 0 || dr > 0 || (dc == 0 && dr == 0))
            return 2;  // offsets of a non-origin cell point back to the origin
        *col += dc;
        *row += dr;
        GetCell(*col, *row, &c);
    }
    return 0;
}

int CGridCore::GetJoinRange(int* col, long* row, int* endCol, long* endRow)
{
    if (!col || !row)
        return 2;
    CGridCellInfo cell;
    const int r = GetJoinOrigin(col, row, &cell);
    if (r != 0)
        return r;
    // origin stays 0 if the cell reached has no join, so a covered cell that points at a plain
    // cell ends in the return of 2 below.
    int origin = 0, dc = 0, dr = 0;
    cell.GetJoin(&origin, &dc, &dr);
    if (!origin)
        return 2;
    // The end is inclusive: an origin at column 3, row 6 with offsets 2 and 1 ends at column 5,
    // row 7. The caller's col and row now hold the origin.
    if (endCol)
        *endCol = *col + std::max(dc, 0);
    if (endRow)
        *endRow = *row + std::max(dr, 0);
    return 0;
}

// ---- Settings -------------------------------------------------------------

int CGridCore::EnableUpdate(bool on) { m_updateEnabled = on; return 0; }
// This switch and the three after it belong to the current sheet, while m_updateEnabled covers the
// whole grid. None of them redraws.
int CGridCore::EnableGridLines(bool on) { m_sheet->m_gridLines = on ? 1 : 0; return 0; }
int CGridCore::EnablePopupMenu(bool on) { m_sheet->m_popupMenuEnabled = on ? 1 : 0; return 0; }
int CGridCore::EnableJoins(bool on) { m_sheet->m_joinsEnabled = on ? 1 : 0; return 0; }
int CGridCore::EnableTextOverflow(bool on) { m_sheet->m_textOverflow = on ? 1 : 0; return 0; }

void CGridCore::RedrawAll()
{
    if (m_updateEnabled)
        RedrawComponents();
}

// Also requires the current sheet's layout flag, which RedrawAll ignores.
void CGridCore::RedrawAllIfEnabled()
{
    if (m_updateEnabled && m_sheet->m_layoutEnabled)
        RedrawComponents();
}

// ---- Originals ------------------------------------------------------------

void CGridCore::TakeOriginalsSnapshot()
{
    const int current = m_currentSheet;
    for (int i = 0; i < GetSheetCount(); ++i) {
        CGridSheetData& s = *m_sheets[static_cast<std::size_t>(i)];
        s.m_originalColCount = s.m_colCount;
        s.m_originalColWidths.clear();
        for (const GridColumnInfo& c : s.m_columns)
            s.m_originalColWidths.push_back(c.width);
        s.m_originalRowCount = s.m_rowCount;
        // Empty for a sheet with uniform height, which keeps no list of heights.
        s.m_originalRowHeights = s.m_rowHeights;
    }
    SaveOriginalCells();
    // Selecting the sheet anew runs the switch hook and the layout, which SaveOriginalCells skips;
    // false keeps this from redrawing.
    SelectSheet(current < GetSheetCount() ? current : 0, false);
}

// Reads and stores every cell of every sheet, so the cost grows with columns times rows, and each
// store runs the store hook.
void CGridCore::SaveOriginalCells()
{
    const int current = m_currentSheet;
    CGridCellInfo cell;
    for (int i = 0; i < GetSheetCount(); ++i) {
        // GetSourceCell and SetCell work on m_sheet, so it is switched by hand without hooks or
        // layout. Both members must change together and are put back after the loop.
        m_currentSheet = i;
        m_sheet = m_sheets[static_cast<std::size_t>(i)].get();
        for (int c = 0; c < m_sheet->m_colCount; ++c) {
            for (long r = 0; r < m_sheet->m_rowCount; ++r) {
                if (GetSourceCell(c, r, &cell) != 0)
                    continue;  // nothing stored: nothing to remember
                cell.SaveOriginal();
                SetCell(c, r, &cell);
            }
        }
    }
    m_currentSheet = current;
    m_sheet = m_sheets[static_cast<std::size_t>(current)].get();
}

void CGridCore::RestoreOriginalCells(long startRow, long endRow, int startCol, int endCol)
{
    // Ends an open edit before the cells under it are replaced.
    CancelEdit();
    CGridCellInfo cell;
    // Both ends are inclusive and cut to the data area of the current sheet, so headings are left
    // out and a caller may pass very large ends.
    startCol = std::max(startCol, 0);
    startRow = std::max(startRow, 0L);
    endCol = std::min(endCol, m_sheet->m_colCount - 1);
    endRow = std::min(endRow, m_sheet->m_rowCount - 1);
    for (int c = startCol; c <= endCol; ++c) {
        for (long r = startRow; r <= endRow; ++r) {
            if (GetSourceCell(c, r, &cell) != 0 || !cell.HasOriginal())
                continue;
            // The cell keeps its original and is stored with it, so the same range can be restored
            // again.
            cell.RestoreOriginal();
            SetCell(c, r, &cell);
        }
    }
    RedrawAllIfEnabled();
}

// ---- Defaults of the virtuals ---------------------------------------------

bool CGridCore::GetCellHintText(int col, long row, int /*section*/, std::string* text)
{
    if (text)
        *text = "Col:" + std::to_string(col) + " Row:" + std::to_string(row);
    return true;
}

int CGridCore::CompareCellsForSort(CGridCellInfo* a, CGridCellInfo* b, int flags)
{
    // Missing cells sort last. This is settled before the swap, so descending order does not bring
    // them to the front.
    if (!a)
        return b ? 1 : 0;
    if (!b)
        return -1;
    // Swapping the cells reverses the order: 1 against 2 is compared as 2 against 1 and gives 1,
    // placing the larger value first.
    if (flags & kSortDescending)
        std::swap(a, b);
    const int type = a->GetDataType();
    if (type == kTypeNumber || type == kTypeBool || type == kTypeCurrency) {
        const double x = a->GetNumber();
        const double y = b->GetNumber();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    const std::string* ta = a->GetText();
    if (!ta)
        return 1;
    const std::string* tb = b->GetText();
    if (!tb)
        return -1;
    // Compares character codes, so upper and lower case differ, and the result is reduced to -1, 0
    // or 1.
    const int c = ta->compare(*tb);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

GridColor CGridCore::GetDefaultBackColor(int section)
{
    return GetSysColor(section == kSectionView ? SysColor::Window : SysColor::BtnFace);
}

// Each sheet stored the button colour when it was built, so it has to be read again for all
// sheets, not just the current one.
void CGridCore::OnSysColorChange()
{
    for (auto& sheet : m_sheets)
        sheet->m_headingDefaultCell.SetBackColor(GetSysColor(SysColor::BtnFace));
}

}  // namespace grid
