/// @file Reading a result whole into a result set: blocks of rows into bound arrays where the driver allows it, else row by row.
///
/// Numbers cross as numbers (bound or read as 64-bit integers and doubles),
/// binary values as bytes, and everything else as text: UTF-8 bytes straight
/// from the driver where its narrow text is UTF-8 (SQLite; psqlODBC when its
/// narrow text has proved to be UTF-8), else UTF-16 turned into UTF-8.
#include "odbc_api.h"
#include "odbc_internal.h"

#include "platform/text.h"

#include <sql.h>
#include <sqlext.h>
#include <sqlucode.h>

#include <charconv>
#include <cstring>
#include <string_view>

namespace database::odbc {

namespace {

bool IsNumberKind(ValueKind kind)
{
    return kind == ValueKind::Bool || kind == ValueKind::Integer || kind == ValueKind::Real ||
           kind == ValueKind::Double;
}

// Reads one text or binary cell whole through SQLGetData, in as many pieces
// as the driver needs. Its buffers live as long as the reader, so a result
// of a million cells allocates them once.
class CellReader {
public:
    explicit CellReader(bool utf8) : m_utf8(utf8), m_narrow(16384), m_wide(4096) {}

    // The text of a cell as UTF-8 into `out`; SQL_SUCCESS also for NULL.
    SQLRETURN Text(SQLHSTMT h, SQLUSMALLINT col, std::string& out, bool& isNull)
    {
        return m_utf8 ? Pieces(h, col, SQL_C_CHAR, out, isNull) : WideText(h, col, out, isNull);
    }
    // The bytes of a binary cell into `out`.
    SQLRETURN Bytes(SQLHSTMT h, SQLUSMALLINT col, std::string& out, bool& isNull)
    {
        return Pieces(h, col, SQL_C_BINARY, out, isNull);
    }

private:
    static constexpr SQLLEN kFirstPiece = 256;

    SQLRETURN Pieces(SQLHSTMT h, SQLUSMALLINT col, SQLSMALLINT cType, std::string& out, bool& isNull)
    {
        isNull = false;
        out.clear();
        // The first piece is asked for in a small buffer: SQLite's driver
        // pads the whole buffer it is given with zeros after the value.
        for (SQLLEN size = kFirstPiece;; size = static_cast<SQLLEN>(m_narrow.size())) {
            // A character piece ends in a terminator the driver writes.
            const SQLLEN room = size - (cType == SQL_C_CHAR ? 1 : 0);
            SQLLEN ind = 0;
            SQLRETURN rc = SQLGetData(h, col, cType, m_narrow.data(), size, &ind);
            if (rc == SQL_NO_DATA)
                break;
            if (!SQL_SUCCEEDED(rc))
                return rc;
            if (ind == SQL_NULL_DATA) {
                isNull = true;
                return SQL_SUCCESS;
            }
            const SQLLEN got = (ind == SQL_NO_TOTAL || ind > room) ? room : ind;
            out.append(m_narrow.data(), static_cast<std::size_t>(got));
            if (rc == SQL_SUCCESS)
                break;
        }
        return SQL_SUCCESS;
    }

    SQLRETURN WideText(SQLHSTMT h, SQLUSMALLINT col, std::string& out, bool& isNull)
    {
        isNull = false;
        out.clear();
        m_pieces.clear();
        const SQLLEN room = static_cast<SQLLEN>(m_wide.size()) - 1;  // room for the terminator
        for (bool first = true;; first = false) {
            SQLLEN ind = 0;
            SQLRETURN rc = SQLGetData(h, col, SQL_C_WCHAR, m_wide.data(),
                                      static_cast<SQLLEN>(m_wide.size() * sizeof(SQLWCHAR)), &ind);
            if (rc == SQL_NO_DATA)
                break;
            if (!SQL_SUCCEEDED(rc))
                return rc;
            if (ind == SQL_NULL_DATA) {
                isNull = true;
                return SQL_SUCCESS;
            }
            SQLLEN units = ind == SQL_NO_TOTAL ? room : ind / static_cast<SQLLEN>(sizeof(SQLWCHAR));
            if (units > room)
                units = room;
            if (rc == SQL_SUCCESS && first) {
                // The common case: the whole value in one call.
                out = FromWide(m_wide.data(), static_cast<std::size_t>(units));
                return SQL_SUCCESS;
            }
            m_pieces.append(reinterpret_cast<const char16_t*>(m_wide.data()), static_cast<std::size_t>(units));
            if (rc == SQL_SUCCESS)
                break;
        }
        out = FromWide(reinterpret_cast<const SQLWCHAR*>(m_pieces.data()), m_pieces.size());
        return SQL_SUCCESS;
    }

    bool m_utf8;
    std::vector<char> m_narrow;
    std::vector<SQLWCHAR> m_wide;
    std::u16string m_pieces;
};

// Adds the text of a cell of a number column as its number; false when the
// text is no number of the column's kind. The text is what the driver shows
// for the value, so the number is the one the driver would convert to.
bool AddParsedNumber(CResultSetBuilder& builder, int column, std::string_view text)
{
    const ValueKind kind = builder.Columns()[column].kind;
    const char* b = text.data();
    const char* e = b + text.size();
    if (text.empty())
        return false;
    if (kind == ValueKind::Real || kind == ValueKind::Double) {
        double v = 0;
        auto r = std::from_chars(b, e, v);
        if (r.ec != std::errc() || r.ptr != e)
            return false;
        builder.AddDouble(column, v);
        return true;
    }
    if (kind == ValueKind::Bool || kind == ValueKind::Integer) {
        long long v = 0;
        auto r = std::from_chars(b, e, v);
        if (r.ec != std::errc() || r.ptr != e)
            return false;
        builder.AddInteger(column, v);
        return true;
    }
    return false;
}

// Text cells into the result set. SQLite keeps any bytes as text; its
// driver's UTF-16 road reads a byte that starts no well-formed UTF-8
// character as the character of that number (Latin-1), and so does the
// UTF-8 road (`latin1Repair`), so that such a cell shows as it always did.
class TextCells {
public:
    TextCells(CResultSetBuilder& builder, bool latin1Repair) : m_builder(builder), m_latin1Repair(latin1Repair) {}

    // A number where the column holds numbers and the text is one, else text
    // (the column turning into a text column).
    void Add(int column, std::string_view text, bool parseNumber)
    {
        if (parseNumber) {
            if (AddParsedNumber(m_builder, column, text))
                return;
            m_builder.DemoteToText(column);
        }
        if (m_latin1Repair && !platform::IsValidUtf8(text))
            text = Repaired(text);
        m_builder.AppendBytes(column, text);
        m_builder.FinishBytes(column);
    }

private:
    std::string_view Repaired(std::string_view bytes)
    {
        m_repaired.clear();
        for (std::size_t pos = 0; pos < bytes.size();) {
            const std::size_t start = pos;
            const char32_t cp = platform::DecodeUtf8At(bytes, pos);
            if (cp != 0xFFFD || bytes.substr(start, pos - start) == "\xEF\xBF\xBD") {
                m_repaired.append(bytes.substr(start, pos - start));
            } else {
                pos = start + 1;
                platform::AppendUtf8(m_repaired, static_cast<unsigned char>(bytes[start]));
            }
        }
        return m_repaired;
    }

    CResultSetBuilder& m_builder;
    const bool m_latin1Repair;
    std::string m_repaired;
};

/// Reads one fixed-size cell (a number) with SQLGetData and hands it to
/// `add`, or calls `addNull` for NULL; returns SQLGetData's answer.
template <class T, class Add, class AddNull>
SQLRETURN GetNumber(SQLHSTMT h, SQLUSMALLINT col, SQLSMALLINT cType, Add add, AddNull addNull)
{
    T value{};
    SQLLEN ind = 0;
    const SQLRETURN rc = SQLGetData(h, col, cType, &value, sizeof value, &ind);
    if (SQL_SUCCEEDED(rc)) {
        if (ind == SQL_NULL_DATA)
            addNull();
        else
            add(value);
    }
    return rc;
}

}  // namespace

bool Statement::ReadResult(CResultSetBuilder& builder, const std::atomic<bool>& cancel, Diagnostic* error)
{
    if (m_fetchRows > 0) {
        int handled = ReadBound(builder, cancel, error);
        if (handled >= 0)
            return handled == 1;
    }
    return ReadRows(builder, cancel, error);
}

// Bound reads: every column bound to a buffer of its own type, one SQLFetch
// per block of rows (arrays of m_fetchRows elements) or per row, where the
// driver reads no blocks. A value longer than its buffer is read whole with
// SQLGetData (after SQLSetPos to its row in a block). Returns 1 read, 0
// failed, -1 not possible here (the caller reads row by row; nothing has been
// fetched yet).
int Statement::ReadBound(CResultSetBuilder& builder, const std::atomic<bool>& cancel, Diagnostic* error)
{
    const SQLULEN kBlockRows = static_cast<SQLULEN>(m_fetchRows);
    const auto& columns = builder.Columns();
    const int count = static_cast<int>(columns.size());
    struct Bound {
        SQLSMALLINT cType = SQL_C_WCHAR;
        SQLLEN width = 0;  // bytes per element
        std::vector<unsigned char> data;
        std::vector<SQLLEN> ind;
        bool parseNumber = false;  // text that should be a number (loose types)
    };
    std::vector<Bound> bound(count);
    const bool blocks = kBlockRows > 1;
    const SQLSMALLINT textType = m_utf8Text ? SQL_C_CHAR : SQL_C_WCHAR;
    const SQLLEN unitBytes = m_utf8Text ? 1 : static_cast<SQLLEN>(sizeof(SQLWCHAR));
    for (int c = 0; c < count; ++c) {
        Bound& b = bound[c];
        const ValueKind kind = columns[c].kind;
        const unsigned long long size = columns[c].size;
        if (IsNumberKind(kind) && !m_looseTypes) {
            b.cType = (kind == ValueKind::Real || kind == ValueKind::Double) ? SQL_C_DOUBLE : SQL_C_SBIGINT;
            b.width = 8;
        } else if (IsNumberKind(kind)) {
            b.cType = textType;
            b.width = 32 * unitBytes;  // any number's text, else read whole
            b.parseNumber = true;
        } else if (kind == ValueKind::Binary) {
            b.cType = SQL_C_BINARY;
            b.width = static_cast<SQLLEN>(size == 0 || size > 1024 ? 1024 : size);
        } else {
            // A character takes up to four bytes of UTF-8 and two code units
            // of UTF-16. A row fetched alone gets a smaller buffer: SQLite's
            // driver fills the whole of it, and longer values are read whole
            // with SQLGetData at no extra cost.
            const unsigned long long most = blocks ? 1024 : 256;
            unsigned long long units = size == 0 || size > 512 ? 512 : size;
            units *= m_utf8Text ? 4 : 2;
            if (units > most)
                units = most;
            b.cType = textType;
            b.width = static_cast<SQLLEN>(units + 1) * unitBytes;
        }
        b.data.resize(static_cast<std::size_t>(b.width) * kBlockRows);
        b.ind.resize(kBlockRows);
    }
    SQLULEN fetched = 0;
    std::vector<SQLUSMALLINT> status(kBlockRows, SQL_ROW_SUCCESS);
    SQLRETURN rc = SQL_SUCCESS;
    if (blocks) {
        if (!SQL_SUCCEEDED(SQLSetStmtAttr(m_handle, SQL_ATTR_ROW_BIND_TYPE,
                                          reinterpret_cast<SQLPOINTER>(SQL_BIND_BY_COLUMN), 0)))
            return -1;
        rc = SQLSetStmtAttr(m_handle, SQL_ATTR_ROW_ARRAY_SIZE, reinterpret_cast<SQLPOINTER>(kBlockRows), 0);
        SQLULEN arraySize = 0;
        if (!SQL_SUCCEEDED(rc) ||
            !SQL_SUCCEEDED(SQLGetStmtAttr(m_handle, SQL_ATTR_ROW_ARRAY_SIZE, &arraySize, 0, nullptr)) ||
            arraySize < 2 || arraySize > kBlockRows) {
            SQLSetStmtAttr(m_handle, SQL_ATTR_ROW_ARRAY_SIZE, reinterpret_cast<SQLPOINTER>(1), 0);
            return -1;
        }
        SQLSetStmtAttr(m_handle, SQL_ATTR_ROWS_FETCHED_PTR, &fetched, 0);
        SQLSetStmtAttr(m_handle, SQL_ATTR_ROW_STATUS_PTR, status.data(), 0);
    }
    auto unbind = [&] {
        SQLFreeStmt(m_handle, SQL_UNBIND);
        if (!blocks)
            return;
        SQLSetStmtAttr(m_handle, SQL_ATTR_ROW_ARRAY_SIZE, reinterpret_cast<SQLPOINTER>(1), 0);
        SQLSetStmtAttr(m_handle, SQL_ATTR_ROWS_FETCHED_PTR, nullptr, 0);
        SQLSetStmtAttr(m_handle, SQL_ATTR_ROW_STATUS_PTR, nullptr, 0);
    };
    for (int c = 0; c < count; ++c) {
        Bound& b = bound[c];
        if (!SQL_SUCCEEDED(SQLBindCol(m_handle, static_cast<SQLUSMALLINT>(c + 1), b.cType, b.data.data(), b.width,
                                      b.ind.data()))) {
            unbind();
            return -1;
        }
    }
    CellReader reader(m_utf8Text);
    TextCells cells(builder, m_utf8Text && m_looseTypes);
    std::string text;
    auto fail = [&] {
        SetError(error, SQL_HANDLE_STMT, m_handle);
        unbind();
        return 0;
    };
    for (;;) {
        if (cancel.load(std::memory_order_relaxed)) {
            unbind();
            return 0;
        }
        fetched = blocks ? 0 : 1;
        rc = SQLFetch(m_handle);
        if (rc == SQL_NO_DATA)
            break;
        if (!SQL_SUCCEEDED(rc))
            return fail();
        for (SQLULEN r = 0; r < fetched; ++r) {
            if (status[r] == SQL_ROW_NOROW)
                continue;
            if (status[r] == SQL_ROW_ERROR)
                return fail();
            bool positioned = false;
            for (int c = 0; c < count; ++c) {
                Bound& b = bound[c];
                const SQLLEN ind = b.ind[r];
                const unsigned char* cell = b.data.data() + static_cast<std::size_t>(b.width) * r;
                if (ind == SQL_NULL_DATA) {
                    builder.AddNull(c);
                    continue;
                }
                if (b.cType == SQL_C_SBIGINT) {
                    SQLBIGINT v;
                    std::memcpy(&v, cell, sizeof v);
                    builder.AddInteger(c, v);
                    continue;
                }
                if (b.cType == SQL_C_DOUBLE) {
                    double v;
                    std::memcpy(&v, cell, sizeof v);
                    builder.AddDouble(c, v);
                    continue;
                }
                const bool binary = b.cType == SQL_C_BINARY;
                const SQLLEN room = binary ? b.width : b.width - unitBytes;
                if (ind == SQL_NO_TOTAL || ind > room) {
                    // Longer than its buffer: read the whole value at its row
                    // (a row fetched alone is the current one already).
                    if (blocks && !positioned &&
                        !SQL_SUCCEEDED(SQLSetPos(m_handle, static_cast<SQLSETPOSIROW>(r + 1), SQL_POSITION,
                                                 SQL_LOCK_NO_CHANGE)))
                        return fail();
                    positioned = true;
                    bool null = false;
                    const SQLUSMALLINT col = static_cast<SQLUSMALLINT>(c + 1);
                    if (!SQL_SUCCEEDED(binary ? reader.Bytes(m_handle, col, text, null)
                                              : reader.Text(m_handle, col, text, null)))
                        return fail();
                    if (binary) {
                        builder.AppendBytes(c, text);
                        builder.FinishBytes(c);
                    } else {
                        cells.Add(c, text, b.parseNumber);
                    }
                    continue;
                }
                if (binary) {
                    builder.AppendBytes(c, std::string_view(reinterpret_cast<const char*>(cell), static_cast<std::size_t>(ind)));
                    builder.FinishBytes(c);
                } else if (m_utf8Text) {
                    cells.Add(c, std::string_view(reinterpret_cast<const char*>(cell), static_cast<std::size_t>(ind)),
                              b.parseNumber);
                } else {
                    text = FromWide(reinterpret_cast<const SQLWCHAR*>(cell), static_cast<std::size_t>(ind) / sizeof(SQLWCHAR));
                    cells.Add(c, text, b.parseNumber);
                }
            }
            builder.EndRow();
        }
    }
    unbind();
    return 1;
}

bool Statement::ReadRows(CResultSetBuilder& builder, const std::atomic<bool>& cancel, Diagnostic* error)
{
    const auto& columns = builder.Columns();
    const int count = static_cast<int>(columns.size());
    CellReader reader(m_utf8Text);
    TextCells cells(builder, m_utf8Text && m_looseTypes);
    std::string text;
    for (;;) {
        if (cancel.load(std::memory_order_relaxed))
            return false;
        SQLRETURN rc = SQLFetch(m_handle);
        if (rc == SQL_NO_DATA)
            return true;
        if (!SQL_SUCCEEDED(rc)) {
            SetError(error, SQL_HANDLE_STMT, m_handle);
            return false;
        }
        for (int c = 0; c < count; ++c) {
            const SQLUSMALLINT col = static_cast<SQLUSMALLINT>(c + 1);
            const ValueKind kind = columns[c].kind;
            bool null = false;
            if (m_looseTypes && IsNumberKind(kind)) {
                // The declared type promises nothing: read the text, keep it as
                // a number when it is one, else the column becomes text.
                rc = reader.Text(m_handle, col, text, null);
                if (!SQL_SUCCEEDED(rc))
                    break;
                if (null)
                    builder.AddNull(c);
                else
                    cells.Add(c, text, true);
                continue;
            }
            switch (kind) {
            case ValueKind::Bool:
            case ValueKind::Integer:
                rc = GetNumber<SQLBIGINT>(m_handle, col, SQL_C_SBIGINT, [&](SQLBIGINT v) { builder.AddInteger(c, v); },
                                          [&] { builder.AddNull(c); });
                break;
            case ValueKind::Real:
            case ValueKind::Double:
                rc = GetNumber<double>(m_handle, col, SQL_C_DOUBLE, [&](double v) { builder.AddDouble(c, v); },
                                       [&] { builder.AddNull(c); });
                break;
            case ValueKind::Binary:
                rc = reader.Bytes(m_handle, col, text, null);
                if (SQL_SUCCEEDED(rc)) {
                    if (null) {
                        builder.AddNull(c);
                    } else {
                        builder.AppendBytes(c, text);
                        builder.FinishBytes(c);
                    }
                }
                break;
            default:
                // Text, decimals and dates are kept as UTF-8.
                rc = reader.Text(m_handle, col, text, null);
                if (SQL_SUCCEEDED(rc)) {
                    if (null)
                        builder.AddNull(c);
                    else
                        cells.Add(c, text, false);
                }
                break;
            }
            if (!SQL_SUCCEEDED(rc))
                break;
        }
        if (!SQL_SUCCEEDED(rc)) {
            SetError(error, SQL_HANDLE_STMT, m_handle);
            return false;
        }
        builder.EndRow();
    }
}

}  // namespace database::odbc
