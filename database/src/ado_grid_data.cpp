/// @file CAdoDataSource as a grid's data source: row cache, cells by kind, options and sorting.
#include "database/ado_data_source.h"

#include "grid/grid_core.h"
#include "grid/grid_locale.h"
#include "platform/text.h"

#include <algorithm>
#include <cmath>
#include <string_view>

namespace database {

namespace {

// Used by FetchRowBlock when no grid is attached, or when the view height or row height is not
// positive. It then gives a cache of at least 60 rows.
constexpr int kVisibleRowsWithoutGrid = 20;
constexpr long long kExactDoubleLimit = 9007199254740992LL;  // 2^53

// Alignments of the cells: left, right or centred, each vertically centred.
constexpr std::uint16_t kAlignLeftCentre = grid::kAlignLeft | grid::kAlignVCenter;
constexpr std::uint16_t kAlignRightCentre = grid::kAlignRight | grid::kAlignVCenter;
constexpr std::uint16_t kAlignCentreBoth = grid::kAlignCenter | grid::kAlignVCenter;

// Quoting keeps a field name with a space or comma in it as one name in the sort text. The name
// a]b becomes [a]]b].
std::string BracketName(const std::string& name)
{
    std::string out = "[";
    for (char c : name) {
        out += c;
        if (c == ']')
            out += ']';  // a "]" inside the name is doubled
    }
    out += ']';
    return out;
}

// Reads a run of exactly `count` digits (at least `count` when `orMore`).
bool TakeDigits(std::string_view& text, std::size_t count, bool orMore, int* value)
{
    std::size_t n = 0;
    while (n < text.size() && text[n] >= '0' && text[n] <= '9' && (orMore || n < count))
        ++n;
    // Runs over nine digits are refused, so the sum below cannot overflow an int. A refusal leaves
    // both text and value untouched. With count 2 and no orMore, "123" yields 12 and leaves "3"
    // for the next reader.
    if (n < count || n > 9)
        return false;
    int v = 0;
    for (std::size_t i = 0; i < n; ++i)
        v = v * 10 + (text[i] - '0');
    *value = v;
    text.remove_prefix(n);
    return true;
}

// A mismatch consumes nothing, so callers can also use this to test for an optional character.
bool TakeChar(std::string_view& text, char c)
{
    if (text.empty() || text.front() != c)
        return false;
    text.remove_prefix(1);
    return true;
}

// Parses on a copy and commits text and dt only once the whole time is accepted, so a failed try
// leaves both as they were. The seconds are optional: "10:11" gives second 0, but "10:11:" is
// refused because a second colon must be followed by two digits.
bool TakeTime(std::string_view& text, grid::GridDateTime* dt)
{
    std::string_view rest = text;
    int hour = 0, minute = 0, second = 0;
    if (!TakeDigits(rest, 2, false, &hour) || !TakeChar(rest, ':') || !TakeDigits(rest, 2, false, &minute))
        return false;
    if (TakeChar(rest, ':') && !TakeDigits(rest, 2, false, &second))
        return false;
    // Second 60 is accepted, which lets a leap second through.
    if (hour > 23 || minute > 59 || second > 60)
        return false;
    dt->hour = hour;
    dt->minute = minute;
    dt->second = second;
    text = rest;
    return true;
}

// A date or time as the driver writes it ("2024-02-29", "2024-02-29 10:11:12.5",
// "10:11:12") in the form every date of a column shows in: the locale's date
// order and the time, with what follows the seconds (a fraction, a zone, an
// era) kept after them, so a fraction or a year before 100 does not change the
// look of the value. A time alone stays a time; other text stays as it is.
std::string DateTimeDisplayText(std::string_view driverText)
{
    std::string_view rest = driverText;
    grid::GridDateTime dt;
    // A date cannot be taken for a time here: in "2024-02-29" the third character is a digit where
    // TakeTime needs a colon.
    if (TakeTime(rest, &dt))
        return std::string(driverText);  // a time of day: already hh:mm:ss
    // The year may have more than four digits, up to the nine that TakeDigits accepts. Any
    // mismatch returns the driver's text whole, so a partly filled dt is never formatted.
    if (!TakeDigits(rest, 4, true, &dt.year) || !TakeChar(rest, '-') || !TakeDigits(rest, 2, false, &dt.month) ||
        !TakeChar(rest, '-') || !TakeDigits(rest, 2, false, &dt.day))
        return std::string(driverText);
    static constexpr int kDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // The month is checked before it indexes kDays; the order of these conditions keeps the lookup
    // in bounds.
    if (dt.month < 1 || dt.month > 12 || dt.day < 1 || dt.day > kDays[dt.month - 1])
        return std::string(driverText);
    // Only a time that parses is removed from rest. For "2024-02-29 10:11:12.5" the remainder is
    // ".5"; if the time does not parse, rest keeps its separator and everything after it, and is
    // passed on as the trailing text.
    if (!rest.empty() && (rest.front() == ' ' || rest.front() == 'T')) {
        std::string_view time = rest.substr(1);
        if (TakeTime(time, &dt))
            rest = time;
    }
    return grid::FormatGridDate(dt, grid::GetGridLocale()->dateOrder, rest);
}

}  // namespace

// Forgets everything tied to the rows of the previous result. The working flags are reloaded from
// m_updatingOption and m_appendOption, because RunUpdateTest may have cleared them for that
// result, and m_updateTested goes back to 0 so the next result is tested afresh.
void CAdoDataSource::ResetGridState()
{
    m_cacheFirst = 0;
    m_rowsInCache = 0;
    m_cacheValid = false;
    m_cache.clear();
    m_pending.RemoveAll();
    m_pendingCount = 0;
    m_appendRow = -1;
    m_newRow = -1;
    m_updateTested = 0;
    m_updatingAllowed = m_updatingOption;
    m_appendMode = m_appendOption;
    m_editRefusal.clear();
    m_written.clear();
    m_added.clear();
    m_deletedBase.clear();
    m_visible.clear();
    m_ownWriter.reset();  // its analysis belongs to the previous result
}

// Counts the undeleted rows of the result plus the added ones: 100 records with 2 deleted and 3
// added give 101. m_visible is filled only while there are deletions, so it has to be rebuilt
// whenever m_deletedBase changes.
long CAdoDataSource::VisibleRowCount() const
{
    if (!m_recordset.IsOpen())
        return 0;
    const long base = m_deletedBase.empty() ? m_recordset.RecordCount() : static_cast<long>(m_visible.size());
    return base + static_cast<long>(m_added.size());
}

// Translates a grid row to a position in the recordset. With record 1 of 0 to 3 deleted, m_visible
// is {0, 2, 3} and grid row 1 gives 2. Without deletions the row passes through unchecked, so
// callers must keep it in range.
long CAdoDataSource::CursorRow(long gridRow) const
{
    if (m_deletedBase.empty())
        return gridRow;
    if (gridRow < 0 || gridRow >= static_cast<long>(m_visible.size()))
        return -1;
    return m_visible[static_cast<std::size_t>(gridRow)];
}

// Deletions are stored as base rows while m_visible holds cursor positions, so the map must be
// rebuilt after a sort. The binary search requires m_deletedBase to be kept in ascending order.
void CAdoDataSource::RebuildVisibleRows()
{
    m_visible.clear();
    if (m_deletedBase.empty())
        return;
    const long count = m_recordset.RecordCount();
    m_visible.reserve(static_cast<std::size_t>(count));
    for (long r = 0; r < count; ++r)
        if (!std::binary_search(m_deletedBase.begin(), m_deletedBase.end(), m_recordset.BaseRow(r)))
            m_visible.push_back(r);
}

// ---- row cache --------------------------------------------------------------------

int CAdoDataSource::FetchRowBlock(long row)
{
    int visible = kVisibleRowsWithoutGrid;
    if (grid::CGridCore* g = GetGrid()) {
        const int height = g->Sheet()->m_viewHeight;
        const int rowHeight = g->GetDefaultRowHeight();
        if (height > 0 && rowHeight > 0)
            visible = height / rowHeight;
    }
    // The cache spans three screens or the configured minimum, whichever is larger, centred on the
    // requested row. A view of 600 with rows of 20 shows 30, so 90 rows are cached, and a request
    // for row 200 starts the block at 155.
    m_cacheSize = std::max<long>(3L * visible, m_rowsPerFetch);
    long first = row - m_cacheSize / 2;
    if (first < 0)
        first = 0;
    // Emptied before the open check, so a failed fetch leaves no rows of an earlier block behind.
    m_cache.clear();
    m_rowsInCache = 0;
    m_cacheFirst = first;
    if (!m_recordset.IsOpen()) {
        m_cacheValid = false;
        return 1;
    }
    // Added rows live in m_added and are not cached, so only rows of the result count here. If
    // first lies past the end, the clamp gives 0 and the cache is valid but empty.
    const long total = VisibleRowCount() - static_cast<long>(m_added.size());
    const long n = std::clamp<long>(total - first, 0, m_cacheSize);
    const int cols = m_recordset.FieldCount();
    m_cache.reserve(static_cast<std::size_t>(n) * static_cast<std::size_t>(cols));
    for (long r = 0; r < n; ++r) {
        const long cursorRow = CursorRow(first + r);
        // Values are stored row after row with every field present; the index computed in
        // GetCellVariant depends on this layout.
        for (int c = 0; c < cols; ++c)
            m_cache.push_back(m_recordset.ValueAt(cursorRow, c));
    }
    m_rowsInCache = n;
    m_cacheValid = true;
    return 0;
}

// Looks for a value in order of precedence: the pending edit, a written row, the cached result, an
// added row, then the defaults of a new record. An error value means there is no such cell, which
// differs from an empty value or a null.
COwnedValue CAdoDataSource::GetCellVariant(int col, long row)
{
    TakeFinishedRun();
    if (!m_recordset.IsOpen() || col < 0 || col >= m_recordset.FieldCount() || row < 0)
        return COwnedValue::Error();
    if (row == m_pending.m_row && m_pending.Contains(col))
        return m_pending.Get(col);
    const long resultRows = VisibleRowCount() - static_cast<long>(m_added.size());
    if (row != m_appendRow && row != m_newRow && row < resultRows) {
        const long cursorRow = CursorRow(row);
        // Written rows are found by base row, so their values stay with the record when the order
        // changes. They must be checked before the cache, which is filled from the recordset
        // alone.
        if (!m_written.empty()) {
            auto it = m_written.find(m_recordset.BaseRow(cursorRow));
            if (it != m_written.end())
                return it->second[static_cast<std::size_t>(col)];
        }
        if (!m_cacheValid || row < m_cacheFirst || row >= m_cacheFirst + m_rowsInCache) {
            long centre = row;
            // For a row on screen the block is centred on the top row, so reading the rest of the
            // screen normally needs no further fetch.
            if (grid::CGridCore* g = GetGrid()) {
                const long top = g->GetTopRow();
                if (row >= top && row <= g->GetBottomRow())
                    centre = top;
            }
            FetchRowBlock(centre);
            // The block around the top row can end before the requested row, for instance when the
            // grid shows more rows than the default row height suggests. A second fetch then
            // centres on the row itself.
            if (row < m_cacheFirst || row >= m_cacheFirst + m_rowsInCache)
                FetchRowBlock(row);
            if (row < m_cacheFirst || row >= m_cacheFirst + m_rowsInCache)
                return COwnedValue::Error();
        }
        // With 5 fields and a cache starting at row 155, row 157 and column 3 give index 2 * 5 + 3
        // = 13.
        const std::size_t index =
            static_cast<std::size_t>(row - m_cacheFirst) * static_cast<std::size_t>(m_recordset.FieldCount()) +
            static_cast<std::size_t>(col);
        return COwnedValue::Of(m_cache[index]);
    }
    // Added rows follow the rows of the result: with 98 of those, grid row 99 is m_added[1].
    const long addedIndex = row - resultRows;
    if (row != m_appendRow && row != m_newRow && addedIndex < static_cast<long>(m_added.size()))
        return m_added[static_cast<std::size_t>(addedIndex)][static_cast<std::size_t>(col)];
    if (row == m_appendRow || row == m_newRow) {
        // A new record: typed zeros for the numbers of updatable columns.
        IRowWriter* writer = Writer();
        // Returns empty rather than null, so GetCell leaves the cell blank instead of writing
        // "NULL" into it.
        if (!writer || !writer->IsColumnUpdatable(*m_recordset.Result(), col))
            return COwnedValue();
        switch (m_recordset.Result()->Columns()[static_cast<std::size_t>(col)].kind) {
        case ValueKind::Bool: return COwnedValue::Integer(0, ValueKind::Bool);
        case ValueKind::Integer: return COwnedValue::Integer(0);
        case ValueKind::Real: return COwnedValue::Real(0, ValueKind::Real);
        case ValueKind::Double: return COwnedValue::Real(0);
        default: return COwnedValue::Null();
        }
    }
    return COwnedValue::Error();
}

void CAdoDataSource::VariantToCell(const CellValue& v, grid::CGridCellInfo* cell)
{
    switch (v.kind) {
    case ValueKind::Null:
        cell->SetText("NULL");
        cell->SetAlignment(kAlignLeftCentre);
        break;
    case ValueKind::Integer:
        // Cell numbers are doubles: beyond 2^53 the exact digits go in as text.
        if (v.integer >= -kExactDoubleLimit && v.integer <= kExactDoubleLimit) {
            cell->SetNumber(static_cast<double>(v.integer));
            cell->SetDecimals(0);
        } else {
            cell->SetText(std::to_string(v.integer));
        }
        cell->SetAlignment(kAlignRightCentre);
        break;
    case ValueKind::Real:
        // Cuts to four decimals towards zero without rounding: 1.23456 becomes 1.2345 and -1.23456
        // becomes -1.2345.
        cell->SetNumber(std::trunc(v.real * 10000.0) / 10000.0);
        cell->SetAlignment(kAlignRightCentre);
        break;
    case ValueKind::Double:
        cell->SetNumber(v.real);
        cell->SetAlignment(kAlignRightCentre);
        break;
    case ValueKind::Decimal:
        // Set as text so that no digits are lost in a conversion to double.
        cell->SetText(v.bytes);
        cell->SetAlignment(kAlignRightCentre);
        break;
    case ValueKind::DateTime:
        cell->SetText(DateTimeDisplayText(v.bytes));
        cell->SetDataType(grid::kTypeDateTime);
        cell->SetAlignment(kAlignLeftCentre);
        break;
    case ValueKind::Text:
        cell->SetText(v.bytes);
        cell->SetAlignment(kAlignLeftCentre);
        break;
    case ValueKind::Bool:
        cell->SetBool(v.integer != 0);
        cell->SetAlignment(kAlignCentreBoth);
        break;
    case ValueKind::Binary:
        cell->SetText("<unknown>");
        cell->SetAlignment(kAlignLeftCentre);
        break;
    }
}

// ---- the grid data-source operations ----------------------------------------------

long CAdoDataSource::GetRowCount()
{
    TakeFinishedRun();
    if (!m_recordset.IsOpen())
        return -1;
    FetchRowBlock(0);
    // Must run before the append check below, since the test can clear m_appendMode.
    if (!m_updateTested)
        RunUpdateTest();
    // With no rows at all, the append row becomes row 0 and is the only one reported.
    if (m_rowsInCache == 0 && m_added.empty() && m_appendMode) {
        m_appendRow = 0;
        return 1;
    }
    // Reports only the first block, not the whole result: 1000 records with a cache of 90 give 90.
    // OnReachedLastRow hands out the rest.
    return std::min(m_rowsInCache, VisibleRowCount());
}

int CAdoDataSource::FindNext(std::string* text, int* col, long* row, int flags)
{
    TakeFinishedRun();
    if (!text || !m_recordset.IsOpen())
        return 1;
    // The texts as the grid shows them, row by row through the result.
    grid::CGridCore* g = GetGrid();
    // With a grid attached the search stops at the grid's own row count, which can be smaller than
    // the result because rows are reported in blocks.
    const long rows = g ? g->GetRowCount() : VisibleRowCount();
    return FindNextCell(m_recordset.FieldCount(), rows, *text, col, row, flags,
                        [this](long r, int c, std::string& out) {
                            grid::CGridCellInfo cell;
                            if (GetCell(c, r, &cell) != 0)
                                return false;
                            const std::string* shown = cell.GetText();
                            if (!shown)
                                return false;
                            out = *shown;
                            return true;
                        });
}

// Row -1 holds the field names and column -1 the current-row marker. A return of 0 does not mean
// the cell was filled: marker cells of other rows and empty values leave it as it was passed in.
int CAdoDataSource::GetCell(int col, long row, grid::CGridCellInfo* cell)
{
    TakeFinishedRun();
    if (!cell || !m_recordset.IsOpen())
        return 1;
    grid::CGridCore* g = GetGrid();
    if (g && (col >= g->GetColCount() || row >= g->GetRowCount()))
        return 1;
    if (col >= m_recordset.FieldCount())
        return 1;
    if (row == -1) {
        if (col < 0)
            return 1;
        cell->SetText(m_recordset.FieldName(col));
        return 0;
    }
    if (col == -1) {
        if (row >= 0 && g && row == g->GetCurrentRow()) {
            std::string marker;
            platform::AppendUtf8(marker, char32_t(m_marker));
            cell->SetText(marker);
        }
        return 0;
    }
    if (col < 0 || row < 0)
        return 1;
    COwnedValue v = GetCellVariant(col, row);
    if (v.IsError())
        return 1;
    if (v.IsEmpty())
        return 0;
    VariantToCell(v.View(), cell);
    return 0;
}

// The direct path skips the owning copy and leaves holder alone. Otherwise out is a view of
// holder, so the caller must keep holder alive and unchanged while using out. A single written row
// turns the direct path off for all rows, since it does no lookup in m_written.
bool CAdoDataSource::PeekCell(int col, long row, COwnedValue& holder, CellValue* out)
{
    TakeFinishedRun();
    // A row of the result with no edit over it is read where it lies.
    if (m_recordset.IsOpen() && col >= 0 && col < m_recordset.FieldCount() && row >= 0 &&
        row != m_pending.m_row && row != m_appendRow && row != m_newRow && m_written.empty() &&
        row < VisibleRowCount() - static_cast<long>(m_added.size())) {
        *out = m_recordset.ValueAt(CursorRow(row), col);
        return true;
    }
    holder = GetCellVariant(col, row);
    if (holder.IsError())
        return false;
    *out = holder.View();
    return true;
}

bool CAdoDataSource::GetCellText(int col, long row, std::string* text)
{
    // Through the row cache, as the grid reads: the cache follows the rows asked for.
    COwnedValue v = GetCellVariant(col, row);
    if (v.IsError())
        return false;
    // A null text is allowed and makes the call a plain test that the cell exists.
    if (text) {
        text->clear();
        v.View().AppendText(*text);
    }
    return true;
}

bool CAdoDataSource::GetCellInt(int col, long row, int* value)
{
    COwnedValue v = GetCellVariant(col, row);
    if (v.IsError())
        return false;
    int out = 0;
    const CellValue cell = v.View();
    switch (cell.kind) {
    case ValueKind::Bool: out = cell.integer ? 1 : 0; break;
    case ValueKind::Integer: out = static_cast<int>(cell.integer); break;
    // The cast drops the fraction, so 2.9 gives 2.
    case ValueKind::Real:
    case ValueKind::Double: out = static_cast<int>(cell.real); break;
    case ValueKind::Null: out = 0; break;
    // The bytes are copied into a string because atoi needs a terminator. Text that does not start
    // with a number gives 0, and "12abc" gives 12.
    default: out = std::atoi(std::string(cell.bytes).c_str()); break;
    }
    if (value)
        *value = out;
    return true;
}

int CAdoDataSource::OnReachedLastRow(long rowCount, long /*rowsPastEnd*/, long* rowsFound)
{
    TakeFinishedRun();
    long found = 0;
    if (m_cacheValid && m_rowsInCache < m_cacheSize) {
        // The end of the result has been read: only what the grid lacks of it.
        found = std::max(0L, VisibleRowCount() - rowCount);
        if (!m_updateTested)
            RunUpdateTest();
        if (m_appendMode && m_appendRow < 0) {
            // The append row takes the index just after the last row found. The check for a
            // negative m_appendRow makes sure it is counted only once.
            m_appendRow = rowCount + found;
            ++found;
        }
    } else if (FetchRowBlock(rowCount) == 0) {
        // Counts the rows of the new block beyond those the grid has. With rowCount 90 and a cache
        // of 90 the block starts at 45, so 45 - 90 + 90 = 45 new rows.
        found = std::max(0L, m_cacheFirst - rowCount + m_rowsInCache);
        // Once the block reaches the end of the result, the added rows are included too. With 120
        // result rows, 2 added and rowCount 90, the block gives 30 and this raises it to 32.
        if (m_cacheFirst + m_rowsInCache >= VisibleRowCount() - static_cast<long>(m_added.size()))
            found = std::max(found, VisibleRowCount() - rowCount);
        if (!m_updateTested)
            RunUpdateTest();
        if (m_appendMode && m_rowsInCache < m_cacheSize && m_appendRow < 0) {
            m_appendRow = rowCount + found;
            ++found;
        }
    }
    if (rowsFound)
        *rowsFound = found;
    return 0;
}

int CAdoDataSource::SortBy(int* cols, int count, int flags)
{
    TakeFinishedRun();
    if (!m_recordset.IsOpen() || !cols || count < 1)
        return 1;
    std::vector<CRecordset::SortKey> keys;
    std::string text;
    for (int i = 0; i < count; ++i) {
        // A bad column index returns before the recordset is touched, so the current order stays
        // in force.
        if (cols[i] < 0 || cols[i] >= m_recordset.FieldCount())
            return 1;
        if (!text.empty())
            text += ", ";
        // The first column is the primary key, and the one direction flag applies to every column,
        // as in "[City] DESC, [Name] DESC".
        text += BracketName(m_recordset.FieldName(cols[i]));
        if (flags == grid::kSortDescending)
            text += " DESC";
        keys.push_back({cols[i], flags == grid::kSortDescending});
    }
    // Kept for comparison, because the event handler receives a pointer to text and may rewrite
    // it.
    const std::string asked = text;
    if (grid::CGridCore* g = GetGrid())
        g->OnDataSourceEvent(GetId(), grid::kSourceSortApplied, &text);
    // Sorting by position keeps apart two columns of one name; a text the
    // grid changed is applied by its names.
    const bool ok = text == asked ? m_recordset.SetSortColumns(keys, text) : m_recordset.SetSort(text);
    if (!ok)
        return 1;
    // The sort moved the cursor positions, so the map must be renewed before FetchRowBlock reads
    // through CursorRow. The fetch then replaces cached rows that are still in the old order.
    if (!m_deletedBase.empty())
        RebuildVisibleRows();
    grid::CGridCore* g = GetGrid();
    FetchRowBlock(g ? g->GetTopRow() : 0);
    return 0;
}

int CAdoDataSource::SetOption(int option, long value, long /*value2*/)
{
    switch (option) {
    case grid::kOptionUpdatingAllowed:
        // Both the option and the working flag are set, so ResetGridState can restore the choice
        // for a later result. Clearing m_updateTested makes the next row count check the result
        // again.
        m_updatingAllowed = m_updatingOption = value != 0 ? 1 : 0;
        m_updateTested = 0;
        break;
    case grid::kOptionAppendRowMode: m_appendMode = m_appendOption = value != 0 ? 1 : 0; break;
    // Takes effect at the next FetchRowBlock; the present cache keeps its size.
    case grid::kOptionMinRowsPerBlock: m_rowsPerFetch = value; break;
    case grid::kOptionCurrentRowMarker: m_marker = static_cast<unsigned>(value); break;
    case grid::kOptionAddingRowsAllowed: m_addingAllowed = value != 0 ? 1 : 0; break;
    default: break;
    }
    return 0;
}

int CAdoDataSource::GetOption(int option, long* value, long* /*value2*/)
{
    if (!value)
        return 0;
    switch (option) {
    // This is the working flag, so it can read 0 after a failed update test even though the option
    // was set to 1.
    case grid::kOptionUpdatingAllowed: *value = m_updatingAllowed; break;
    case grid::kOptionAppendRowMode: *value = m_appendMode; break;
    case grid::kOptionMinRowsPerBlock: *value = m_rowsPerFetch; break;
    case grid::kOptionCurrentRowMarker: *value = static_cast<long>(m_marker); break;
    case grid::kOptionAddingRowsAllowed: *value = m_addingAllowed; break;
    default: break;
    }
    return 0;
}

// Asks the row writer whether the open result can be updated, and keeps its reason in
// m_editRefusal when it cannot. Callers check m_updateTested first, so the question is asked once
// until a reset or a change of the updating option.
void CAdoDataSource::RunUpdateTest()
{
    if (m_updatingAllowed) {
        IRowWriter* writer = Writer();
        std::string reason;
        if (!writer || !m_recordset.IsOpen() || !writer->CanUpdate(*m_recordset.Result(), &reason)) {
            m_updatingAllowed = 0;
            m_editRefusal = reason;
        }
    }
    m_updateTested = 1;
    // Appending depends on updating, so it is switched off as well. Only the working flag changes;
    // m_appendOption keeps the setting for the next reset.
    if (!m_updatingAllowed)
        m_appendMode = 0;
}

}  // namespace database
