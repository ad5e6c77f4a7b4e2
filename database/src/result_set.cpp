/// @file Materialised results: storage, cursors, sorting and the XML rowset writer.
#include "database/result_set.h"

#include "platform/atomic_file.h"
#include "platform/memory.h"
#include "platform/text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <set>

namespace database {

namespace {

// Stores query results column by column and offers cursors, sorting and an XML form over them. A
// builder appends cells, then Finish trims the arrays and hands the result out as shared and
// const. Recordsets share that result and add only a position and an optional row order, so
// sorting or cloning never copies cell data. Cells are read as views into the result's storage,
// which must therefore outlive them. Sorting and the XML writer both read through Value, the first
// by base row and the second in the cursor's current order.
bool IsRealKind(ValueKind kind) { return kind == ValueKind::Real || kind == ValueKind::Double; }

// Independent of the locale and limited to ASCII, so letters such as "É" and "é" count as
// different in column names.
char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualsNoCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (AsciiLower(a[i]) != AsciiLower(b[i]))
            return false;
    return true;
}

std::string_view Trim(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\n' || s.front() == '\r'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\n' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

// Ordering of two cells of one column: NULL first, then by value.
int CompareCells(const CellValue& a, const CellValue& b)
{
    // NULL counts as 0 and a value as 1: NULL against a value gives 0 - 1 = -1, two NULLs give 0
    // and tie.
    if (a.IsNull() || b.IsNull())
        return (a.IsNull() ? 0 : 1) - (b.IsNull() ? 0 : 1);
    switch (a.kind) {
    case ValueKind::Bool:
    case ValueKind::Integer:
        return a.integer < b.integer ? -1 : (a.integer > b.integer ? 1 : 0);
    case ValueKind::Real:
    case ValueKind::Double:
        return a.real < b.real ? -1 : (a.real > b.real ? 1 : 0);
    case ValueKind::Decimal:
        // Decimals are kept as text, where "10" would sort before "9"; they are compared as
        // numbers without going through a double and losing digits.
        return CompareDecimalText(a.bytes, b.bytes);
    default:
        // Text and binary are compared byte by byte, so "B" comes before "a".
        return a.bytes.compare(b.bytes) < 0 ? -1 : (a.bytes == b.bytes ? 0 : 1);
    }
}

// A plain decimal split into sign, integer digits without leading zeros and
// fraction digits without trailing zeros.
struct DecimalParts {
    bool negative = false;
    std::string_view whole;
    std::string_view fraction;
};

// Both views in `out` point into the caller's text. For " -007.50" the result is negative, whole
// "7" and fraction "5". Exponents and group separators are rejected, so "1e5" and "1,000" are no
// plain decimals.
bool SplitDecimal(std::string_view s, DecimalParts& out)
{
    s = Trim(s);
    if (!s.empty() && (s.front() == '-' || s.front() == '+')) {
        out.negative = s.front() == '-';
        s.remove_prefix(1);
    }
    std::size_t dot = s.find('.');
    // Without a point, `dot` is npos and substr takes everything as the whole part.
    std::string_view whole = s.substr(0, dot);
    std::string_view fraction = dot == std::string_view::npos ? std::string_view() : s.substr(dot + 1);
    // Rejects an empty text, a lone sign and a lone point, while "5." and ".5" pass.
    if (whole.empty() && fraction.empty())
        return false;
    for (char c : whole)
        if (c < '0' || c > '9')
            return false;
    for (char c : fraction)
        if (c < '0' || c > '9')
            return false;
    while (!whole.empty() && whole.front() == '0')
        whole.remove_prefix(1);
    while (!fraction.empty() && fraction.back() == '0')
        fraction.remove_suffix(1);
    out.whole = whole;
    out.fraction = fraction;
    if (whole.empty() && fraction.empty())
        out.negative = false;  // -0 equals 0
    return true;
}

int CompareMagnitude(const DecimalParts& a, const DecimalParts& b)
{
    // Leading zeros are gone, so more digits means a larger number: 123 against 99 is decided by 3
    // digits against 2.
    if (a.whole.size() != b.whole.size())
        return a.whole.size() < b.whole.size() ? -1 : 1;
    if (int c = a.whole.compare(b.whole); c != 0)
        return c < 0 ? -1 : 1;
    // Fractions compare digit by digit; a missing digit is a zero.
    int c = a.fraction.compare(b.fraction);
    // A prefix compares as less, which is right because trailing zeros were cut: 0.5 against 0.51
    // gives -1.
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

}  // namespace

// Gives a full order even for odd input, as a sort needs: plain decimals come before texts that
// are none, and two such texts compare by their bytes.
int CompareDecimalText(std::string_view a, std::string_view b)
{
    DecimalParts x, y;
    const bool okX = SplitDecimal(a, x);
    const bool okY = SplitDecimal(b, y);
    if (!okX || !okY) {
        if (okX != okY)
            return okX ? -1 : 1;
        int c = a.compare(b);
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
    if (x.negative != y.negative)
        return x.negative ? -1 : 1;
    int c = CompareMagnitude(x, y);
    // For two negatives the larger magnitude is the smaller number: -2 against -10 has magnitude
    // order -1, which turns into 1.
    return x.negative ? -c : c;
}

std::string CellValue::ToText() const
{
    std::string out;
    AppendText(out);
    return out;
}

// Appends without clearing `out`, so callers can reuse one buffer. NULL appends nothing and a Bool
// is written as 1 or 0.
void CellValue::AppendText(std::string& out) const
{
    char buf[64];
    switch (kind) {
    case ValueKind::Null:
        return;
    case ValueKind::Bool:
        out += integer ? '1' : '0';
        return;
    case ValueKind::Integer: {
        auto res = std::to_chars(buf, buf + sizeof buf, integer);
        out.append(buf, res.ptr);
        return;
    }
    case ValueKind::Real:
    case ValueKind::Double: {
        // std::to_chars ignores the locale and writes the shortest text that reads back as the
        // same double, so the decimal sign is always a point.
        auto res = std::to_chars(buf, buf + sizeof buf, real);
        out.append(buf, res.ptr);
        return;
    }
    case ValueKind::Binary: {
        static const char kHex[] = "0123456789ABCDEF";
        const std::size_t at = out.size();
        out.resize(at + bytes.size() * 2);
        // Taken after the resize, which may have moved the buffer. Each byte fills two digits,
        // high half first: 0x4F becomes "4F".
        char* p = out.data() + at;
        for (unsigned char c : bytes) {
            *p++ = kHex[c >> 4];
            *p++ = kHex[c & 15];
        }
        return;
    }
    default:
        out.append(bytes);
        return;
    }
}

CResultSet::~CResultSet()
{
    // The heap keeps freed memory for reuse: after a result of a million rows
    // the program would stay hundreds of megabytes larger than it needs.
    constexpr std::size_t kReturnAtBytes = 16u << 20;
    std::size_t bytes = 0;
    // Capacities are counted, not sizes, because the whole allocation is what goes back to the
    // heap.
    for (const ColumnData& d : m_data)
        bytes += d.isNull.capacity() + d.bytes.capacity() +
                 sizeof(std::uint64_t) * (d.integers.capacity() + d.reals.capacity() + d.ends.capacity());
    // The arrays must be freed here and not by the member destructors, which run only after this
    // body and so after the memory has been returned to the system.
    m_data.clear();
    m_data.shrink_to_fit();
    // Handing memory back is kept for results of 16 MB (16,777,216 bytes) and more, so small ones
    // do not pay for it.
    if (bytes >= kReturnAtBytes)
        platform::ReturnFreedMemoryToSystem();
}

// A row or column out of range reads as NULL instead of failing. For text kinds the returned view
// points into this result and is valid only while it lives.
CellValue CResultSet::Value(std::size_t row, int column) const
{
    CellValue v;
    if (row >= m_rowCount || column < 0 || column >= ColumnCount())
        return v;
    const ColumnData& d = m_data[column];
    if (d.isNull[row])
        return v;
    v.kind = m_columns[column].kind;
    if (v.kind == ValueKind::Bool || v.kind == ValueKind::Integer) {
        v.integer = d.integers[row];
    } else if (IsRealKind(v.kind)) {
        v.real = d.reals[row];
    } else {
        // `ends` holds running end offsets. The cells "ab", NULL, "cde" give ends 2, 2, 5, so row
        // 2 starts at 2 and is 5 - 2 = 3 bytes long.
        std::uint64_t begin = row == 0 ? 0 : d.ends[row - 1];
        v.bytes = std::string_view(d.bytes.data() + begin, d.ends[row] - begin);
    }
    return v;
}

int CResultSet::FindColumn(std::string_view name) const
{
    // When several columns share a name, the leftmost one is found.
    for (int i = 0; i < ColumnCount(); ++i)
        if (EqualsNoCase(m_columns[i].name, name))
            return i;
    return -1;
}

CResultSetBuilder::CResultSetBuilder(std::vector<ColumnInfo> columns) : m_result(std::make_shared<CResultSet>())
{
    // The size is read before the vector is moved from on the next line.
    m_result->m_data.resize(columns.size());
    m_result->m_columns = std::move(columns);
}

// A NULL still takes a slot in the array of the column's kind, so that one row number indexes all
// arrays. For byte kinds it repeats the last end offset, a cell of length zero.
void CResultSetBuilder::AddNull(int column)
{
    auto& d = m_result->m_data[column];
    ValueKind kind = m_result->m_columns[column].kind;
    d.isNull.push_back(1);
    if (kind == ValueKind::Bool || kind == ValueKind::Integer)
        d.integers.push_back(0);
    else if (IsRealKind(kind))
        d.reals.push_back(0);
    else
        d.ends.push_back(d.bytes.size());
}

// Meant for Bool and Integer columns only: Value picks the array by the column's kind, so an entry
// made in another kind of column would not be read.
void CResultSetBuilder::AddInteger(int column, long long value)
{
    auto& d = m_result->m_data[column];
    d.isNull.push_back(0);
    d.integers.push_back(value);
}

void CResultSetBuilder::AddDouble(int column, double value)
{
    auto& d = m_result->m_data[column];
    d.isNull.push_back(0);
    d.reals.push_back(value);
}

// A long value may arrive in several pieces. They belong to no row until FinishBytes records the
// end offset.
void CResultSetBuilder::AppendBytes(int column, std::string_view piece)
{
    m_result->m_data[column].bytes.append(piece.data(), piece.size());
}

// Closes the current cell. Called with no piece before it, it records an empty text, which stays
// distinct from NULL through the isNull flag.
void CResultSetBuilder::FinishBytes(int column)
{
    auto& d = m_result->m_data[column];
    d.isNull.push_back(0);
    d.ends.push_back(d.bytes.size());
}

// Lets a column change to text while rows are being added: the cells so far are rewritten as text,
// and later ones must be added as bytes. Integers 7, NULL, 42 become the bytes "742" with ends 1,
// 1, 3.
void CResultSetBuilder::DemoteToText(int column)
{
    ColumnInfo& info = m_result->m_columns[column];
    // The other kinds already live in the byte array and need no conversion.
    if (info.kind != ValueKind::Bool && info.kind != ValueKind::Integer && !IsRealKind(info.kind))
        return;
    auto& d = m_result->m_data[column];
    GrowingArray<char> bytes;
    GrowingArray<std::uint64_t> ends;
    ends.reserve(d.isNull.size());
    std::string text;
    for (std::size_t row = 0; row < d.isNull.size(); ++row) {
        if (!d.isNull[row]) {
            CellValue v;
            v.kind = info.kind;
            if (IsRealKind(info.kind))
                v.real = d.reals[row];
            else
                v.integer = d.integers[row];
            text.clear();
            v.AppendText(text);
            bytes.append(text.data(), text.size());
        }
        // Done for NULL rows too, so `ends` keeps one entry per row; the isNull flags themselves
        // do not change.
        ends.push_back(bytes.size());
    }
    d.bytes = std::move(bytes);
    d.ends = std::move(ends);
    d.integers = GrowingArray<std::int64_t>();
    d.reals = GrowingArray<double>();
    // Changed last, because the loop above still reads the old kind through `info`.
    info.kind = ValueKind::Text;
}

// Ends the building: the builder gives up its result, so no cell may be added afterwards. The
// arrays are trimmed here because a finished result no longer grows.
std::shared_ptr<const CResultSet> CResultSetBuilder::Finish()
{
    for (auto& d : m_result->m_data) {
        d.isNull.shrink_to_fit();
        d.integers.shrink_to_fit();
        d.reals.shrink_to_fit();
        d.bytes.shrink_to_fit();
        d.ends.shrink_to_fit();
    }
    std::shared_ptr<const CResultSet> done = std::move(m_result);
    m_result.reset();
    return done;
}

// ---- cursor ---------------------------------------------------------------

CRecordset::CRecordset(std::shared_ptr<const CResultSet> result) : m_result(std::move(result)) {}

long CRecordset::RecordCount() const { return m_result ? static_cast<long>(m_result->RowCount()) : 0; }

int CRecordset::FieldCount() const { return m_result ? m_result->ColumnCount() : 0; }

std::string CRecordset::FieldName(int column) const
{
    if (!m_result || column < 0 || column >= m_result->ColumnCount())
        return {};
    return m_result->Columns()[column].name;
}

bool CRecordset::MoveFirst()
{
    if (!m_result)
        return false;
    // Succeeds on a result without rows as well; IsEof is then true at position 0, so a read loop
    // should test that.
    m_position = 0;
    return true;
}

bool CRecordset::MoveNext()
{
    // The position may reach RecordCount, one past the last row. With 3 rows the step from 2 to 3
    // returns true and makes IsEof true; only the next step returns false.
    if (!m_result || m_position >= RecordCount())
        return false;
    ++m_position;
    return true;
}

bool CRecordset::Move(long offset)
{
    if (!m_result)
        return false;
    long target = m_position + offset;
    // A target outside 0 to RecordCount is refused and the position stays where it was, with no
    // clamping to the nearest end.
    if (target < 0 || target > RecordCount())
        return false;
    m_position = target;
    return true;
}

bool CRecordset::IsEof() const { return !m_result || m_position >= RecordCount(); }

// A bookmark is a position in the current order, so after another sort the same number can mean
// another row. BaseRow gives the number that does not depend on sorting.
bool CRecordset::SetBookmark(long bookmark)
{
    if (!m_result || bookmark < 0 || bookmark > RecordCount())
        return false;
    m_position = bookmark;
    return true;
}

// Maps a position to a row of the stored result; without a sort the two are equal. The caller must
// have checked the range.
std::size_t CRecordset::RowIndex(long row) const
{
    return m_order ? (*m_order)[static_cast<std::size_t>(row)] : static_cast<std::size_t>(row);
}

CellValue CRecordset::ValueAt(long row, int column) const
{
    if (!m_result || row < 0 || row >= RecordCount())
        return {};
    return m_result->Value(RowIndex(row), column);
}

CellValue CRecordset::Field(int column) const { return ValueAt(m_position, column); }

std::string CRecordset::GetFieldText(int column) const { return Field(column).ToText(); }

// Fills `cells` row by row, so row r, column c is at r * FieldCount() + c. The cursor ends after
// the last row read, and text cells remain views into the result.
long CRecordset::GetRows(long count, std::vector<CellValue>& cells)
{
    cells.clear();
    if (!m_result || count <= 0)
        return 0;
    // Limited to the rows that are left: at position 8 of 10 a request for 5 gives 2, and at the
    // end it gives 0.
    long n = std::min(count, RecordCount() - m_position);
    if (n <= 0)
        return 0;
    int columns = FieldCount();
    cells.reserve(static_cast<std::size_t>(n) * columns);
    for (long r = 0; r < n; ++r)
        for (int c = 0; c < columns; ++c)
            cells.push_back(ValueAt(m_position + r, c));
    m_position += n;
    return n;
}

namespace {

// The end of a bracketed name that starts at item[0] == '[': the index of its
// closing "]" ("]]" inside stands for one "]"), npos when it is not closed.
std::size_t ClosingBracket(std::string_view item, std::string* name)
{
    for (std::size_t i = 1; i < item.size(); ++i) {
        if (item[i] != ']') {
            if (name)
                *name += item[i];
            continue;
        }
        // A doubled bracket is one literal "]", so the item [a]]b] closes at index 5 and has the
        // name a]b.
        if (i + 1 < item.size() && item[i + 1] == ']') {
            if (name)
                *name += ']';
            ++i;
            continue;
        }
        return i;
    }
    return std::string_view::npos;
}

}  // namespace

// Reads a list such as "Name DESC, [a,b]" into sort keys. An unknown column, an unclosed bracket
// or a wrong word after a bracketed name returns false before anything is changed, so the present
// order stays. A blank text yields no keys and removes the sort.
bool CRecordset::SetSort(const std::string& sortText)
{
    if (!m_result)
        return false;
    std::vector<SortKey> keys;
    std::string_view rest(sortText);
    while (!Trim(rest).empty()) {
        // A bracketed name may hold a comma: find the comma after the bracket.
        std::string_view item = Trim(rest);
        std::size_t scanFrom = 0;
        if (!item.empty() && item.front() == '[') {
            std::size_t close = ClosingBracket(item, nullptr);
            // An unclosed bracket takes the rest of the text as one item, which the check on
            // `part` below then refuses.
            scanFrom = close == std::string_view::npos ? item.size() : close;
        }
        std::size_t comma = item.find(',', scanFrom);
        std::string_view part = Trim(item.substr(0, comma));
        rest = comma == std::string_view::npos ? std::string_view() : item.substr(comma + 1);
        bool descending = false;
        std::string name;
        if (!part.empty() && part.front() == '[') {
            std::size_t close = ClosingBracket(part, &name);
            if (close == std::string_view::npos)
                return false;
            std::string_view dir = Trim(part.substr(close + 1));
            if (EqualsNoCase(dir, "DESC"))
                descending = true;
            else if (!dir.empty() && !EqualsNoCase(dir, "ASC"))
                return false;
        } else {
            std::string_view bare = part;
            // Only the last word can be a direction, so an unbracketed name may contain spaces:
            // "Order Date DESC" sorts "Order Date" downwards, and "Order Date" alone is taken
            // whole. A column whose name ends in " desc" needs brackets.
            std::size_t space = part.find_last_of(" \t");
            if (space != std::string_view::npos) {
                std::string_view dir = part.substr(space + 1);
                if (EqualsNoCase(dir, "DESC") || EqualsNoCase(dir, "ASC")) {
                    descending = EqualsNoCase(dir, "DESC");
                    bare = Trim(part.substr(0, space));
                }
            }
            name = std::string(bare);
        }
        int column = m_result->FindColumn(name);
        if (column < 0)
            return false;
        keys.push_back({column, descending});
    }
    return SetSortColumns(keys, sortText);
}

bool CRecordset::SetSortColumns(const std::vector<SortKey>& keys, const std::string& sortText)
{
    if (!m_result)
        return false;
    // All keys are checked before the sort starts, so a bad one leaves order, text and position
    // untouched.
    for (const SortKey& k : keys)
        if (k.column < 0 || k.column >= m_result->ColumnCount())
            return false;
    // No keys means the order in which the rows were stored.
    if (keys.empty()) {
        m_order.reset();
        m_sortText.clear();
        m_position = 0;
        return true;
    }
    // Every sort starts again from the stored order, not from the previous one. Only row numbers
    // are moved, at four bytes each.
    auto order = std::make_shared<std::vector<std::uint32_t>>(m_result->RowCount());
    for (std::size_t i = 0; i < order->size(); ++i)
        (*order)[i] = static_cast<std::uint32_t>(i);
    const CResultSet& rs = *m_result;
    // Stable, so rows that tie on all keys keep their stored order, for descending keys too.
    std::stable_sort(order->begin(), order->end(), [&](std::uint32_t x, std::uint32_t y) {
        for (const SortKey& k : keys) {
            int c = CompareCells(rs.Value(x, k.column), rs.Value(y, k.column));
            // The first key that differs decides. Descending swaps the test, which also moves
            // NULLs from the front to the end.
            if (c != 0)
                return k.descending ? c > 0 : c < 0;
        }
        return false;
    });
    // A new array replaces the old one instead of changing it, so clones that share the old order
    // are not disturbed.
    m_order = std::move(order);
    m_sortText = sortText;
    // The old position would now point to a different row, so the cursor goes back to the start.
    m_position = 0;
    return true;
}

long CRecordset::BaseRow(long row) const
{
    if (!m_result || row < 0 || row >= RecordCount())
        return -1;
    return static_cast<long>(RowIndex(row));
}

// Shares the result and the order with the original and copies no cells. The position is not
// carried over, so the copy moves on its own.
CRecordset CRecordset::Clone() const
{
    CRecordset copy;
    copy.m_result = m_result;
    copy.m_order = m_order;
    copy.m_sortText = m_sortText;
    copy.m_readOnly = m_readOnly;
    return copy;
}

// ---- ADO's persisted XML rowset ----------------------------------------------

namespace {

// The length of the well-formed UTF-8 character at pos, 0 when there is none.
std::size_t Utf8CharLength(std::string_view bytes, std::size_t pos)
{
    const auto lead = static_cast<unsigned char>(bytes[pos]);
    // The lead byte gives the length; a continuation byte (0x80 to 0xBF) fits no pattern and gives
    // 0.
    const std::size_t length = lead < 0x80            ? 1
                               : (lead & 0xE0) == 0xC0 ? 2
                               : (lead & 0xF0) == 0xE0 ? 3
                               : (lead & 0xF8) == 0xF0 ? 4
                                                       : 0;
    // Covers a character cut off at the end of the text, such as the two bytes E2 82 of a
    // three-byte sequence.
    if (length == 0 || pos + length > bytes.size())
        return 0;
    return platform::IsValidUtf8(bytes.substr(pos, length)) ? length : 0;
}

// Cell bytes as UTF-8: a byte that starts no well-formed character is a
// character of the Ansi charset, as the editor reads such text.
std::string_view AsUtf8(std::string_view bytes, std::string& storage)
{
    // The usual case returns the input itself without a copy. Otherwise the view points into
    // `storage`, so the caller must keep both alive.
    if (platform::IsValidUtf8(bytes))
        return bytes;
    const auto charset = platform::GetAnsiCharset();
    storage.clear();
    for (std::size_t pos = 0; pos < bytes.size();) {
        const std::size_t length = Utf8CharLength(bytes, pos);
        if (length > 0) {
            storage.append(bytes.substr(pos, length));
            pos += length;
        } else {
            // Just one byte is decoded before UTF-8 is tried again, so one stray byte does not
            // change the valid characters after it.
            storage += charset->Decode(bytes.substr(pos, 1));
            ++pos;
        }
    }
    return storage;
}

constexpr const char* kReplacement = "\xEF\xBF\xBD";  // U+FFFD

// Output is meant for attribute values in either kind of quotes, so both quote characters are
// escaped.
void AppendEscaped(std::string& out, std::string_view raw)
{
    std::string storage;
    const std::string_view text = AsUtf8(raw, storage);
    std::size_t pos = 0;
    while (pos < text.size()) {
        unsigned char c = static_cast<unsigned char>(text[pos]);
        if (c >= 0x80) {
            // U+FFFE and U+FFFF are no XML characters either (nor are
            // surrogates, which well-formed UTF-8 never holds).
            const std::size_t start = pos;
            // Moves `pos` past the character, which is why this branch skips the increment at the
            // end of the loop.
            const char32_t cp = platform::DecodeUtf8At(text, pos);
            if (cp == 0xFFFE || cp == 0xFFFF)
                out += kReplacement;
            else
                out.append(text.substr(start, pos - start));
            continue;
        }
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '\'': out += "&apos;"; break;
        case '"': out += "&quot;"; break;
        // Written as references because an XML parser turns literal line breaks and tabs in an
        // attribute value into spaces.
        case '\n': out += "&#xA;"; break;
        case '\r': out += "&#xD;"; break;
        case '\t': out += "&#x9;"; break;
        default:
            // Other control characters cannot appear in XML 1.0 at all, not even as references.
            if (c < 0x20)
                out += kReplacement;
            else
                out += static_cast<char>(c);
        }
        ++pos;
    }
}

// XML 1.0 (fifth edition) name characters beyond ASCII.
bool IsNameStartCodePoint(char32_t cp)
{
    // The ranges leave gaps on purpose: 0xD7 and 0xF7, the multiplication and division signs, are
    // no letters.
    return (cp >= 0xC0 && cp <= 0xD6) || (cp >= 0xD8 && cp <= 0xF6) || (cp >= 0xF8 && cp <= 0x2FF) ||
           (cp >= 0x370 && cp <= 0x37D) || (cp >= 0x37F && cp <= 0x1FFF) || (cp >= 0x200C && cp <= 0x200D) ||
           (cp >= 0x2070 && cp <= 0x218F) || (cp >= 0x2C00 && cp <= 0x2FEF) || (cp >= 0x3001 && cp <= 0xD7FF) ||
           (cp >= 0xF900 && cp <= 0xFDCF) || (cp >= 0xFDF0 && cp <= 0xFFFD) || (cp >= 0x10000 && cp <= 0xEFFFF);
}

bool IsNameCodePoint(char32_t cp, bool first)
{
    if (cp < 0x80) {
        if ((cp >= 'A' && cp <= 'Z') || (cp >= 'a' && cp <= 'z') || cp == '_')
            return true;
        // Digits, "-" and "." may follow but not begin a name: "a2" passes and "2a" does not. A
        // colon is not accepted in either place, since in XML it separates a namespace prefix.
        return !first && ((cp >= '0' && cp <= '9') || cp == '-' || cp == '.');
    }
    if (IsNameStartCodePoint(cp))
        return true;
    return !first && (cp == 0xB7 || (cp >= 0x300 && cp <= 0x36F) || cp == 0x203F || cp == 0x2040);
}

// A column name that can stand as an attribute name as it is; any other is
// written as "c<n>" with its real name in rs:name.
bool IsXmlName(std::string_view name)
{
    // Names that begin with "xml" in any case are reserved by the XML standard. Validity is
    // checked here because the loop below decodes characters and relies on well-formed text.
    if (name.empty() || (name.size() >= 3 && EqualsNoCase(name.substr(0, 3), "xml")) || !platform::IsValidUtf8(name))
        return false;
    for (std::size_t pos = 0; pos < name.size();) {
        const bool first = pos == 0;
        if (!IsNameCodePoint(platform::DecodeUtf8At(name, pos), first))
            return false;
    }
    return true;
}

// ODBC SQL type codes that the schema distinguishes.
constexpr int kSqlTinyInt = -6, kSqlSmallInt = 5, kSqlInteger = 4, kSqlBigInt = -5;
constexpr int kSqlTypeDate = 91, kSqlTypeTime = 92, kSqlDate = 9, kSqlTime = 10;

// Describes a column's type in the schema. The text goes into the document unescaped, which works
// because it is made only of fixed words and numbers.
std::string DataTypeAttributes(const ColumnInfo& col)
{
    switch (col.kind) {
    case ValueKind::Bool:
        return "dt:type='boolean' dt:maxLength='2' rs:fixedlength='true'";
    case ValueKind::Integer:
        // Integer columns share one kind in memory, so the SQL type picks the width; any other
        // integer type is described as the 8-byte form.
        if (col.sqlType == kSqlSmallInt)
            return "dt:type='i2' dt:maxLength='2' rs:precision='5' rs:fixedlength='true'";
        if (col.sqlType == kSqlTinyInt)
            return "dt:type='ui1' dt:maxLength='1' rs:precision='3' rs:fixedlength='true'";
        if (col.sqlType == kSqlInteger)
            return "dt:type='int' dt:maxLength='4' rs:precision='10' rs:fixedlength='true'";
        (void)kSqlBigInt;
        return "dt:type='i8' dt:maxLength='8' rs:precision='19' rs:fixedlength='true'";
    case ValueKind::Real:
        return "dt:type='r4' dt:maxLength='4' rs:precision='7' rs:fixedlength='true'";
    case ValueKind::Double:
        return "dt:type='float' dt:maxLength='8' rs:precision='15' rs:fixedlength='true'";
    case ValueKind::Decimal:
        return "dt:type='number' rs:dbtype='numeric' dt:maxLength='19' rs:scale='" + std::to_string(col.decimals) +
               "' rs:precision='" + std::to_string(col.size) + "' rs:fixedlength='true'";
    case ValueKind::DateTime:
        if (col.sqlType == kSqlTypeDate || col.sqlType == kSqlDate)
            return "dt:type='date' dt:maxLength='6' rs:fixedlength='true'";
        if (col.sqlType == kSqlTypeTime || col.sqlType == kSqlTime)
            return "dt:type='time' dt:maxLength='6' rs:fixedlength='true'";
        return "dt:type='dateTime' rs:dbtype='timestamp' dt:maxLength='16' rs:scale='0' rs:precision='19' "
               "rs:fixedlength='true'";
    case ValueKind::Binary:
        // A size of 0 is written as 2147483647, the largest signed 32-bit number. Such columns and
        // those above 8000 are marked long, so 8000 is still a plain column and 8001 is not.
        return "dt:type='bin.hex' dt:maxLength='" + std::to_string(col.size ? col.size : 2147483647ULL) +
               "'" + (col.size == 0 || col.size > 8000 ? " rs:long='true'" : "");
    default:
        return "dt:type='string' rs:dbtype='str' dt:maxLength='" +
               std::to_string(col.size ? col.size : 2147483647ULL) + "'" +
               (col.size == 0 || col.size > 8000 ? " rs:long='true'" : "");
    }
}

// Differs from ToText for two kinds: a Bool becomes True or False instead of 1 or 0, and a
// timestamp gets a "T" between date and time.
std::string XmlValueText(const CellValue& v)
{
    if (v.kind == ValueKind::Bool)
        return v.integer ? "True" : "False";
    if (v.kind == ValueKind::DateTime) {
        std::string t(v.bytes);
        // "2020-01-02 10:00:00" -> "2020-01-02T10:00:00"
        if (t.size() > 10 && t[4] == '-' && t[10] == ' ')
            t[10] = 'T';
        return t;
    }
    return v.ToText();
}

}  // namespace

// Writes a schema with one attribute per column and then one z:row element per row, in the current
// sort order. Without a result both loops run zero times and an empty but complete document comes
// out.
std::string CRecordset::ToXml() const
{
    std::string out =
        "<xml xmlns:s='uuid:BDC6E3F0-6DA3-11d1-A2A3-00AA00C14882'\n"
        "\txmlns:dt='uuid:C2F41010-65B3-11d1-A29F-00AA00C14882'\n"
        "\txmlns:rs='urn:schemas-microsoft-com:rowset'\n"
        "\txmlns:z='#RowsetSchema'>\n"
        "<s:Schema id='RowsetSchema'>\n"
        "\t<s:ElementType name='row' content='eltOnly'>\n";
    int columns = FieldCount();
    std::vector<std::string> attrNames(columns);
    std::set<std::string> used;
    for (int c = 0; c < columns; ++c) {
        const ColumnInfo& col = m_result->Columns()[c];
        std::string name = col.name;
        // The name is used as it is only if it is valid and not taken; a second column "id" at
        // index 1 becomes "c1". The comparison is exact, because XML attribute names differ by
        // case.
        bool plain = IsXmlName(name) && used.insert(name).second;
        if (!plain) {
            name.assign(1, 'c');
            name.append(std::to_string(c));
            // A real column may already be called "c1", so underscores are added until the name is
            // free. XML forbids the same attribute twice in one element.
            while (!used.insert(name).second)
                name += "_";
        }
        attrNames[c] = name;
        out += "\t\t<s:AttributeType name='";
        AppendEscaped(out, name);
        out += "'";
        if (!plain) {
            out += " rs:name='";
            AppendEscaped(out, col.name);
            out += "'";
        }
        // Column numbers in the schema count from 1, while the generated names use the index from
        // 0.
        out += " rs:number='" + std::to_string(c + 1) + "'";
        if (col.nullable)
            out += " rs:nullable='true'";
        out += " rs:writeunknown='true'>\n\t\t\t<s:datatype " + DataTypeAttributes(col) +
               "/>\n\t\t</s:AttributeType>\n";
    }
    out += "\t\t<s:extends type='rs:rowbase'/>\n\t</s:ElementType>\n</s:Schema>\n<rs:data>\n";
    long rows = RecordCount();
    for (long r = 0; r < rows; ++r) {
        out += "\t<z:row";
        for (int c = 0; c < columns; ++c) {
            CellValue v = ValueAt(r, c);
            // NULL is expressed by leaving the attribute out, which keeps it apart from an empty
            // text, written as name=''.
            if (v.IsNull())
                continue;
            out += ' ';
            // Needs no escaping: the name passed IsXmlName or was built from "c", digits and
            // underscores.
            out += attrNames[c];
            out += "='";
            AppendEscaped(out, XmlValueText(v));
            out += '\'';
        }
        out += "/>\n";
    }
    out += "</rs:data>\n</xml>\n";
    return out;
}

// The document is complete in memory before writing starts. `error` may be null when the caller
// does not want the message.
bool CRecordset::SaveAsXml(const std::string& path, std::string* error) const
{
    if (!m_result) {
        if (error)
            *error = "no result to save";
        return false;
    }
    return platform::WriteFileAtomically(path, ToXml(), error);
}

}  // namespace database
