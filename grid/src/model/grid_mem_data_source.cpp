/// @file CGridMemDataSource: positional rows of optional cells, heading cells apart, find, stable sort.
#include "grid/grid_mem_data_source.h"

#include "grid/grid_core.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>

namespace grid {

namespace {

/// A sort key taken from a cell once, for the grid's own cell comparison:
/// the number, and the text with its first eight bytes as one big-endian
/// number, so most comparisons never reach the cell.
struct SortKey {
    std::uint64_t prefix = 0;
    double number = 0;
    const char* text = nullptr;  ///< null: the cell has no text
    std::uint32_t length = 0;
    bool numeric = false;        ///< number, boolean or currency: compared by value
};

/// The number of a text cell is read (parsed) only when a column also holds
/// numeric cells, the only case in which it is compared.
SortKey MakeSortKey(CGridCellInfo& cell)
{
    SortKey key;
    const int type = cell.GetDataType();
    key.numeric = type == kTypeNumber || type == kTypeBool || type == kTypeCurrency;
    if (key.numeric)
        key.number = cell.GetNumber();
    if (const std::string* t = cell.GetText()) {
        key.text = t->data();
        key.length = static_cast<std::uint32_t>(t->size());
        for (std::size_t i = 0; i < 8; ++i)
            key.prefix = (key.prefix << 8) | (i < t->size() ? static_cast<unsigned char>((*t)[i]) : 0u);
    }
    return key;
}

/// The grid's default cell comparison over sort keys (missing cells never
/// occur here: an absent cell takes part as an empty record).
int CompareSortKeys(const SortKey* a, const SortKey* b, int flags)
{
    if (flags & kSortDescending)
        std::swap(a, b);
    if (a->numeric)
        return a->number < b->number ? -1 : (a->number > b->number ? 1 : 0);
    if (!a->text)
        return 1;
    if (!b->text)
        return -1;
    if (a->prefix != b->prefix)
        return a->prefix < b->prefix ? -1 : 1;
    const int c = std::memcmp(a->text, b->text, std::min(a->length, b->length));
    if (c != 0)
        return c < 0 ? -1 : 1;
    return a->length < b->length ? -1 : (a->length > b->length ? 1 : 0);
}

/// True when `grid` compares cells with the grid's own default comparison,
/// which sort keys reproduce; a grid that overrides it is asked for every pair.
bool UsesDefaultComparison(CGridCore* grid)
{
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpmf-conversions"
    using Compare = int (*)(CGridCore*, CGridCellInfo*, CGridCellInfo*, int);
    static CGridCore plain;
    const Compare base = reinterpret_cast<Compare>(plain.*(&CGridCore::CompareCellsForSort));
    const Compare actual = reinterpret_cast<Compare>(grid->*(&CGridCore::CompareCellsForSort));
#pragma GCC diagnostic pop
    return base == actual;
#else
    (void)grid;
    return false;
#endif
}

}  // namespace

CGridMemDataSource::~CGridMemDataSource() = default;

int CGridMemDataSource::GetNodeCount(long row) const
{
    if (row < 0 || row >= static_cast<long>(m_rows.size()))
        return 0;
    return static_cast<int>(m_rows[static_cast<std::size_t>(row)].size());
}

int CGridMemDataSource::InsertRow(long row)
{
    if (row < 0 || row >= static_cast<long>(m_rows.size()))
        return 1;
    m_rows.insert(m_rows.begin() + row, Row{});
    return 0;
}

int CGridMemDataSource::InsertCol(int col)
{
    if (m_rows.empty())
        return 1;
    CGridCore* grid = GetGrid();
    int index = col;
    if (grid) {
        for (int c = 0; c < grid->GetColCount(); ++c) {
            if (grid->GetDataColumn(c) == col && grid->SourceForColumn(c) == this) {
                index = c;
                break;
            }
        }
    }
    if (index < 0)
        return 1;
    for (Row& row : m_rows)
        if (index < static_cast<int>(row.size()))
            row.insert(row.begin() + index, nullptr);
    if (grid) {
        for (int c = 0; c < grid->GetColCount(); ++c) {
            const int dc = grid->GetDataColumn(c);
            if (dc >= index && grid->SourceForColumn(c) == this)
                grid->SetDataColumn(c, dc + 1);
        }
    }
    return 0;
}

int CGridMemDataSource::DeleteRow(long row)
{
    if (row >= 0 && row < static_cast<long>(m_rows.size()))
        m_rows.erase(m_rows.begin() + row);
    return 0;
}

int CGridMemDataSource::DeleteCol(int col)
{
    if (m_rows.empty())
        return 1;
    if (col < 0)
        return 1;
    for (Row& row : m_rows) {
        if (col >= static_cast<int>(row.size()))
            continue;
        if (col == static_cast<int>(row.size()) - 1)
            row[static_cast<std::size_t>(col)].reset();  // the last node is only emptied
        else
            row.erase(row.begin() + col);
    }
    if (CGridCore* grid = GetGrid()) {
        for (int c = 0; c < grid->GetColCount(); ++c) {
            if (grid->SourceForColumn(c) != this)
                continue;
            const int dc = grid->GetDataColumn(c);
            // The column that showed the deleted data shows nothing rather
            // than its neighbour's data.
            if (dc == col)
                grid->SetDataColumn(c, kNoDataColumn);
            else if (dc > col)
                grid->SetDataColumn(c, dc - 1);
        }
    }
    return 0;
}

int CGridMemDataSource::DeleteCell(int col, long row)
{
    if (col < 0 || row < 0) {
        return m_headingCells.erase({col, row}) ? 0 : 1;
    }
    if (row >= static_cast<long>(m_rows.size()))
        return 1;
    Row& r = m_rows[static_cast<std::size_t>(row)];
    if (col >= static_cast<int>(r.size()))
        return 1;
    r[static_cast<std::size_t>(col)].reset();
    return 0;
}

int CGridMemDataSource::DeleteAll()
{
    m_rows.clear();
    m_headingCells.clear();
    return 0;
}

int CGridMemDataSource::GetCell(int col, long row, CGridCellInfo* cell)
{
    if (!cell)
        return 1;
    if (col < 0 || row < 0) {
        auto it = m_headingCells.find({col, row});
        if (it == m_headingCells.end())
            return 1;
        it->second.MergeTo(*cell);
        return 0;
    }
    if (row >= static_cast<long>(m_rows.size()))
        return 1;
    const Row& r = m_rows[static_cast<std::size_t>(row)];
    if (col >= static_cast<int>(r.size()) || !r[static_cast<std::size_t>(col)])
        return 1;
    r[static_cast<std::size_t>(col)]->MergeTo(*cell);
    return 0;
}

int CGridMemDataSource::SetCell(int col, long row, CGridCellInfo* cell)
{
    if (!cell)
        return 1;
    if (col < 0 || row < 0) {
        // Heading cells live apart: storing one never inserts a data row or column.
        m_headingCells[{col, row}].CopyFrom(*cell);
        return 0;
    }
    if (row >= static_cast<long>(m_rows.size()))
        m_rows.resize(static_cast<std::size_t>(row) + 1);
    Row& r = m_rows[static_cast<std::size_t>(row)];
    if (col >= static_cast<int>(r.size()))
        r.resize(static_cast<std::size_t>(col) + 1);
    auto& node = r[static_cast<std::size_t>(col)];
    if (!node)
        node = std::make_unique<CGridCellInfo>();
    node->CopyFrom(*cell);
    return 0;
}

int CGridMemDataSource::ColumnCountForFind() const
{
    if (CGridCore* grid = GetGrid())
        return grid->GetColCount();
    std::size_t widest = 0;
    for (const Row& r : m_rows)
        widest = std::max(widest, r.size());
    return static_cast<int>(widest);
}

long CGridMemDataSource::RowCountForFind() const
{
    if (CGridCore* grid = GetGrid())
        return grid->GetRowCount();
    return static_cast<long>(m_rows.size());
}

int CGridMemDataSource::FindFirst(std::string* text, int* col, long* row, int flags)
{
    if (!text || !col || !row)
        return 1;
    if (flags & kFindAllColumns) {
        *col = -1;
        *row = 0;
    } else {
        *row = -1;
    }
    return FindNext(text, col, row, flags);
}

int CGridMemDataSource::FindNext(std::string* text, int* col, long* row, int flags)
{
    if (!text || !col || !row)
        return 1;
    return FindNextCell(ColumnCountForFind(), RowCountForFind(), *text, col, row, flags,
                        [this](long r, int c, std::string& out) {
                            if (r >= static_cast<long>(m_rows.size()) || c < 0)
                                return false;
                            const Row& cells = m_rows[static_cast<std::size_t>(r)];
                            if (c >= static_cast<int>(cells.size()) || !cells[static_cast<std::size_t>(c)])
                                return false;
                            const std::string* shown = cells[static_cast<std::size_t>(c)]->GetText();
                            if (!shown)
                                return false;
                            out = *shown;
                            return true;
                        });
}

int CGridMemDataSource::SortBy(int* cols, int count, int flags)
{
    if (m_rows.empty())
        return 1;
    if (!cols || count <= 0)
        return 0;
    CGridCore* grid = GetGrid();
    CGridCellInfo empty;
    empty.Reset();
    // Key cells of all rows in one array; a missing cell takes part as an
    // empty record. Each sort entry carries a pointer to its row's keys, so
    // a comparison reaches the cells without another lookup.
    const std::size_t n = m_rows.size();
    const std::size_t k = static_cast<std::size_t>(count);
    std::vector<CGridCellInfo*> keys(n * k);
    for (std::size_t i = 0; i < n; ++i) {
        Row& r = m_rows[i];
        for (std::size_t j = 0; j < k; ++j) {
            const int c = cols[j];
            CGridCellInfo* cell = (c >= 0 && c < static_cast<int>(r.size())) ? r[static_cast<std::size_t>(c)].get() : nullptr;
            keys[i * k + j] = cell ? cell : &empty;
        }
    }
    CGridCore fallback;  // the default comparison when no grid is attached
    CGridCore* cmp = grid ? grid : &fallback;
    // With the default comparison every cell is read once into a sort key.
    const bool keyed = UsesDefaultComparison(cmp);
    std::vector<SortKey> sortKeys;
    if (keyed) {
        sortKeys.resize(n * k);
        std::vector<char> anyNumeric(k, 0);
        for (std::size_t i = 0; i < n * k; ++i) {
            sortKeys[i] = MakeSortKey(*keys[i]);
            anyNumeric[i % k] |= sortKeys[i].numeric ? 1 : 0;
        }
        for (std::size_t j = 0; j < k; ++j)
            if (anyNumeric[j])
                for (std::size_t i = j; i < n * k; i += k)
                    if (!sortKeys[i].numeric)
                        sortKeys[i].number = keys[i]->GetNumber();
    }
    struct Entry {
        CGridCellInfo* first;  // the first key, kept inline: most sorts have one
        CGridCellInfo* const* keys;
        std::size_t row;
        SortKey firstKey;      // the same, read out (keyed sorts)
    };
    // A row goes before an earlier one only when it compares below it: the
    // order an insertion that keeps equal rows in place would give.
    auto before = [&](const Entry& later, const Entry& earlier) {
        if (keyed) {
            int r = CompareSortKeys(&later.firstKey, &earlier.firstKey, flags);
            if (r == 0 && k > 1) {
                const SortKey* a = &sortKeys[later.row * k];
                const SortKey* b = &sortKeys[earlier.row * k];
                for (std::size_t j = 1; r == 0 && j < k; ++j)
                    r = CompareSortKeys(a + j, b + j, flags);
            }
            return r < 0;
        }
        int r = cmp->CompareCellsForSort(later.first, earlier.first, flags);
        for (std::size_t j = 1; r == 0 && j < k; ++j)
            r = cmp->CompareCellsForSort(later.keys[j], earlier.keys[j], flags);
        return r < 0;
    };
    // Bottom-up merge sort: stable, O(n log n), and safe with a comparison
    // that is not a strict ordering (mixed types).
    std::vector<Entry> order(n), tmp(n);
    for (std::size_t i = 0; i < n; ++i)
        order[i] = Entry{keys[i * k], &keys[i * k], i, keyed ? sortKeys[i * k] : SortKey{}};
    // Short runs first by stable insertion (their records stay in cache),
    // then merges of doubling width.
    constexpr std::size_t kRun = 16;
    for (std::size_t lo = 0; lo < n; lo += kRun) {
        const std::size_t hi = std::min(lo + kRun, n);
        for (std::size_t i = lo + 1; i < hi; ++i) {
            const Entry e = order[i];
            std::size_t j = i;
            while (j > lo && before(e, order[j - 1])) {
                order[j] = order[j - 1];
                --j;
            }
            order[j] = e;
        }
    }
    for (std::size_t width = kRun; width < n; width *= 2) {
        for (std::size_t lo = 0; lo < n; lo += 2 * width) {
            const std::size_t mid = std::min(lo + width, n);
            const std::size_t hi = std::min(lo + 2 * width, n);
            std::size_t a = lo, b = mid, o = lo;
            if (mid >= hi || !before(order[mid], order[mid - 1])) {
                // Already in order: copy the run as it is.
                std::copy(order.begin() + static_cast<std::ptrdiff_t>(lo), order.begin() + static_cast<std::ptrdiff_t>(hi),
                          tmp.begin() + static_cast<std::ptrdiff_t>(lo));
                continue;
            }
            while (a < mid && b < hi) {
                // The records of the next candidates are scattered in memory:
                // ask for them while this comparison runs.
                if (!keyed) {
                    if (a + 1 < mid)
                        __builtin_prefetch(order[a + 1].first);
                    if (b + 1 < hi)
                        __builtin_prefetch(order[b + 1].first);
                }
                tmp[o++] = before(order[b], order[a]) ? order[b++] : order[a++];
            }
            while (a < mid)
                tmp[o++] = order[a++];
            while (b < hi)
                tmp[o++] = order[b++];
        }
        order.swap(tmp);
    }
    std::vector<Row> sorted;
    sorted.reserve(n);
    for (const Entry& e : order)
        sorted.push_back(std::move(m_rows[e.row]));
    m_rows.swap(sorted);
    return 0;
}

int CGridMemDataSource::SortByColumn(int col, int flags)
{
    return SortBy(&col, 1, flags);
}

int CGridMemDataSource::FindPrevNonEmptyCol(int* col, long row)
{
    if (!col || row < 0 || row >= static_cast<long>(m_rows.size()))
        return 1;
    Row& r = m_rows[static_cast<std::size_t>(row)];
    if (r.empty())
        return 1;
    for (int c = std::min(*col, static_cast<int>(r.size()) - 1); c >= 0; --c) {
        if (c == *col || !r[static_cast<std::size_t>(c)])
            continue;
        const std::string* text = r[static_cast<std::size_t>(c)]->GetText();
        if (text && !text->empty()) {
            *col = c;
            return 0;
        }
    }
    return 1;
}

}  // namespace grid
