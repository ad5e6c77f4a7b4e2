/// @file CAdoDataSource's row edits: pending values per row, write-back through a row writer, new and deleted rows.
#include "database/ado_data_source.h"

#include "grid/grid_core.h"
#include "odbc_row_writer.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>

namespace database {

namespace {

// One question is shared by every data source in the process. It starts empty, and
// AskAfterFailedWrite takes an empty one as "no", so the edits are then kept.
CAdoDataSource::WriteBackQuestion& Question()
{
    static CAdoDataSource::WriteBackQuestion question;
    return question;
}

std::string_view TrimSpaces(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

// Accepts one optional sign, digits and at most one dot, with at least one digit. "-1.", ".5" and
// "+7" pass; "1e3", "1,5", "-" and an empty text fail.
bool IsPlainDecimal(std::string_view s)
{
    if (!s.empty() && (s.front() == '-' || s.front() == '+'))
        s.remove_prefix(1);
    bool digit = false, dot = false;
    for (char c : s) {
        if (c >= '0' && c <= '9')
            digit = true;
        else if (c == '.' && !dot)
            dot = true;
        else
            return false;
    }
    return digit;
}

}  // namespace

// ---- owned values and the keyed list ------------------------------------------------

COwnedValue COwnedValue::Of(const CellValue& v)
{
    COwnedValue out;
    out.state = State::Value;
    out.kind = v.kind;
    out.integer = v.integer;
    out.real = v.real;
    out.bytes = std::string(v.bytes);
    return out;
}

// A null counts as a value: the state is Value and only the kind keeps its default. That sets it
// apart from Error, which CellToVariant uses to refuse a cell. The typed makers below start from
// it.
COwnedValue COwnedValue::Null()
{
    COwnedValue out;
    out.state = State::Value;
    return out;
}

COwnedValue COwnedValue::Error()
{
    COwnedValue out;
    out.state = State::Error;
    return out;
}

COwnedValue COwnedValue::Integer(long long v, ValueKind kind)
{
    COwnedValue out = Null();
    out.kind = kind;
    out.integer = v;
    return out;
}

COwnedValue COwnedValue::Real(double v, ValueKind kind)
{
    COwnedValue out = Null();
    out.kind = kind;
    out.real = v;
    return out;
}

COwnedValue COwnedValue::Bytes(std::string v, ValueKind kind)
{
    COwnedValue out = Null();
    out.kind = kind;
    out.bytes = std::move(v);
    return out;
}

// In any state other than Value the result is a default CellValue, so a caller that must tell an
// error from an unset value has to look at the state and not at the view.
CellValue COwnedValue::View() const
{
    CellValue v;
    if (state != State::Value)
        return v;
    v.kind = kind;
    v.integer = integer;
    v.real = real;
    v.bytes = bytes;
    return v;
}

// Keeps one value per key: a second Set for the same key replaces the first in its old place. The
// value is moved out of the caller's variable, which must not be read for its content afterwards.
int CKeyedVariantList::Set(int key, COwnedValue& value)
{
    auto it = std::find_if(m_nodes.begin(), m_nodes.end(), [&](const Node& n) { return n.key == key; });
    if (it != m_nodes.end())
        it->value = std::move(value);
    else
        m_nodes.push_back({key, std::move(value)});
    value = COwnedValue();
    return 0;
}

// A key that is not held gives Error and not Null, because a null may well be a pending edit.
COwnedValue CKeyedVariantList::Get(int key) const
{
    for (const Node& n : m_nodes)
        if (n.key == key)
            return n.value;
    return COwnedValue::Error();
}

int CKeyedVariantList::Contains(int key) const
{
    return std::any_of(m_nodes.begin(), m_nodes.end(), [&](const Node& n) { return n.key == key; }) ? 1 : 0;
}

// Forgets the row as well as the values. The source's m_pendingCount is a separate counter, so
// callers that drop edits reset it next to this call.
void CKeyedVariantList::RemoveAll()
{
    m_nodes.clear();
    m_row = -1;
}

// The order is that of the first Set per key, not of the columns; WritePendingEdits sorts for that
// reason.
std::vector<int> CKeyedVariantList::Keys() const
{
    std::vector<int> keys;
    for (const Node& n : m_nodes)
        keys.push_back(n.key);
    return keys;
}

// ---- the writer -----------------------------------------------------------------------

CAdoDataSource::WriteBackQuestion CAdoDataSource::SetWriteBackQuestion(WriteBackQuestion question)
{
    // The old question is handed back so that a caller can install its own for a while and restore
    // the former one.
    WriteBackQuestion old = std::move(Question());
    Question() = std::move(question);
    return old;
}

void CAdoDataSource::SetRowWriter(std::shared_ptr<IRowWriter> writer)
{
    m_writer = std::move(writer);
    // The earlier test result belonged to the former writer. With 0 here, the next edit, append or
    // delete runs RunUpdateTest again.
    m_updateTested = 0;
}

// Null means that nothing can be written now. A read-only recordset outranks even a writer set
// from outside, and a writer set from outside outranks the ODBC one, which is made on first need
// and then reused.
IRowWriter* CAdoDataSource::Writer()
{
    if (m_recordset.IsReadOnly())
        return nullptr;
    if (m_writer)
        return m_writer.get();
    if (!m_connection)
        return nullptr;
    if (!m_ownWriter) {
        // Writes go through this source's connection, only while no statement runs on it.
        m_ownWriter = MakeOdbcRowWriter(
            [this]() -> odbc::Connection* { return IsExecuting() || !IsConnected() ? nullptr : m_connection.get(); });
    }
    return m_ownWriter.get();
}

std::vector<COwnedValue> CAdoDataSource::CurrentRow(long gridRow)
{
    std::vector<COwnedValue> row;
    const int cols = m_recordset.FieldCount();
    // The stored row: neither the pending edits nor the defaults of a new row.
    CKeyedVariantList saved = m_pending;
    m_pending.RemoveAll();
    for (int c = 0; c < cols; ++c)
        row.push_back(GetCellVariant(c, gridRow));
    // The edits must be back, with their row number, before returning: if the update that follows
    // fails, WritePendingEdits leaves them pending for another try.
    m_pending = std::move(saved);
    return row;
}

// ---- edits ------------------------------------------------------------------------------

COwnedValue CAdoDataSource::CellToVariant(grid::CGridCellInfo* cell, int col)
{
    if (!cell || !m_recordset.IsOpen() || col < 0 || col >= m_recordset.FieldCount())
        return COwnedValue::Error();
    const ValueKind kind = m_recordset.Result()->Columns()[static_cast<std::size_t>(col)].kind;
    // Without a set value property the text stays empty, and the kinds handled below then yield
    // null.
    const bool hasValue = cell->IsPropertySet(grid::kPropValue) != 0;
    std::string text;
    if (hasValue)
        if (const std::string* t = cell->GetText())
            text = *t;
    const std::string_view trimmed = TrimSpaces(text);
    // For Bool, Real and Double an empty text means null only when the cell is not of a numeric
    // type; a numeric cell is read through GetNumber whatever its text.
    const bool numberCell = cell->GetDataType() == grid::kTypeNumber || cell->GetDataType() == grid::kTypeBool ||
                            cell->GetDataType() == grid::kTypeCurrency;
    switch (kind) {
    case ValueKind::Integer: {
        if (!hasValue || trimmed.empty())
            return COwnedValue::Null();
        // Exact digits first: a double would lose integers beyond 2^53.
        std::string digits(trimmed);
        char* end = nullptr;
        // strtoll sets errno on overflow but never clears it, so an old error would otherwise make
        // good digits look out of range.
        errno = 0;
        long long v = std::strtoll(digits.c_str(), &end, 10);
        // The whole text must be digits in range: "9007199254740993" (2^53 + 1) is kept exactly.
        // "12.7" stops at the dot and goes on to GetNumber, where the cast cuts a 12.7 to 12.
        if (end && *end == '\0' && errno == 0)
            return COwnedValue::Integer(v);
        return COwnedValue::Integer(static_cast<long long>(cell->GetNumber()));
    }
    case ValueKind::Bool:
        if (!hasValue || (!numberCell && trimmed.empty()))
            return COwnedValue::Null();
        return COwnedValue::Integer(cell->GetNumber() != 0 ? 1 : 0, ValueKind::Bool);
    case ValueKind::Real:
    case ValueKind::Double:
        if (!hasValue || (!numberCell && trimmed.empty()))
            return COwnedValue::Null();
        return COwnedValue::Real(cell->GetNumber(), kind);
    case ValueKind::Decimal:
        // The exact text is bound, never a rounded double.
        if (!hasValue || trimmed.empty())
            return COwnedValue::Null();
        if (!IsPlainDecimal(trimmed))
            return COwnedValue::Error();
        return COwnedValue::Bytes(std::string(trimmed), ValueKind::Decimal);
    // Text is taken untrimmed, so three spaces stay three spaces, while an empty text is stored as
    // null.
    case ValueKind::Text:
        if (text.empty())
            return COwnedValue::Null();
        return COwnedValue::Bytes(text, ValueKind::Text);
    case ValueKind::DateTime:
        if (trimmed.empty())
            return COwnedValue::Null();
        return COwnedValue::Bytes(std::string(trimmed), ValueKind::DateTime);
    default:
        return COwnedValue::Error();
    }
}

// The test runs only while m_updateTested is 0. After it, the source as a whole and then the
// single column must both allow writing.
bool CAdoDataSource::OnBeginEdit(int col, long /*row*/, wxWindow** /*editor*/)
{
    TakeFinishedRun();
    if (!m_updateTested)
        RunUpdateTest();
    if (!m_updatingAllowed || !m_recordset.IsOpen())
        return false;
    IRowWriter* writer = Writer();
    return writer && writer->IsColumnUpdatable(*m_recordset.Result(), col);
}

void CAdoDataSource::AddGridRow()
{
    if (grid::CGridCore* g = GetGrid())
        g->SetRowCount(g->GetRowCount() + 1);
}

void CAdoDataSource::RemoveGridRow()
{
    if (grid::CGridCore* g = GetGrid())
        g->SetRowCount(std::max(0L, g->GetRowCount() - 1));
}

// Returns 0 when the value is now pending and 1 when it was refused. Nothing reaches the database
// here; that happens in WritePendingEdits.
int CAdoDataSource::SetCell(int col, long row, grid::CGridCellInfo* cell)
{
    TakeFinishedRun();
    // A result that cannot be written keeps no edits (a paste into a
    // read-only copy must not end in a failed write-back question).
    if (!m_updateTested)
        RunUpdateTest();
    IRowWriter* writer = Writer();
    if (!m_updatingAllowed || !writer || !m_recordset.IsOpen() ||
        !writer->IsColumnUpdatable(*m_recordset.Result(), col))
        return 1;
    // A value in the append row turns that row into the new one and opens another below it: with
    // m_appendRow 10, m_newRow becomes 10, the grid grows by one and m_appendRow becomes 11.
    if (m_appendMode && row >= 0 && row == m_appendRow) {
        m_newRow = row;
        AddGridRow();
        m_appendRow = row + 1;
    }
    COwnedValue v = CellToVariant(cell, col);
    if (v.IsError())
        return 1;
    // The list holds the edits of a single row, so a value for another row starts it afresh.
    if (m_pending.m_row != row) {
        m_pending.RemoveAll();
        m_pendingCount = 0;
    }
    m_pending.m_row = row;
    m_pending.Set(col, v);
    // Counts calls and not columns: two edits of one cell add 2 here, while the list keeps one
    // value.
    ++m_pendingCount;
    return 0;
}

// The first key in the append row already makes it the new row, before any value exists. SetCell
// then finds m_appendRow moved on and adds no second row.
bool CAdoDataSource::OnValidateEditKey(int /*col*/, long row, wxWindow* /*editor*/, unsigned int* /*key*/)
{
    if (m_appendMode && row >= 0 && row == m_appendRow) {
        if (m_pending.m_row != row) {
            m_pending.RemoveAll();
            m_pendingCount = 0;
        }
        m_newRow = row;
        AddGridRow();
        m_appendRow = row + 1;
    }
    return true;
}

bool CAdoDataSource::OnFinishEdit(int /*col*/, long row, wxWindow* /*editor*/, const std::string& /*text*/,
                                  bool cancelled)
{
    // Undoes the row that OnValidateEditKey opened, but only if no value is pending. With m_newRow
    // 10 and m_appendRow 11 in append mode, the append row goes back to 10; m_newRow is read for
    // that before it is cleared.
    if (cancelled && row >= 0 && row == m_newRow && m_pending.GetCount() == 0) {
        RemoveGridRow();
        m_appendRow = m_appendMode ? m_newRow : -1;
        m_newRow = -1;
        FetchRowBlock(m_cacheFirst + m_cacheSize / 2);
    }
    return true;
}

// True means that the edits may be dropped. The grid's handler gets the message by pointer and can
// reword it; if it empties the text, nobody is asked and the edits stay.
bool CAdoDataSource::AskAfterFailedWrite()
{
    std::string message = "An error occured while updating the database.\n";
    message += "Do you want to lose changes and continue to another record?";
    if (grid::CGridCore* g = GetGrid())
        g->OnDataSourceEvent(GetId(), grid::kSourceWriteBackFailed, &message);
    if (message.empty() || !Question())
        return false;
    return Question()(message, "Error while updating.", GetGrid());
}

bool CAdoDataSource::LeaveEditedRow(long oldRow)
{
    // The handler receives the row number in this variable and can overwrite it. A negative number
    // calls the write off: the edits are dropped and false is returned.
    int answer = static_cast<int>(oldRow);
    if (grid::CGridCore* g = GetGrid())
        g->OnDataSourceEvent(GetId(), grid::kSourceBeforeWriteBack, &answer);
    if (answer < 0) {
        m_pending.RemoveAll();
        m_pendingCount = 0;
        return false;
    }
    if (WritePendingEdits() == 0) {
        m_newRow = -1;
        return true;
    }
    if (AskAfterFailedWrite()) {
        // Yes: the edits are dropped; a new row that was never stored goes.
        const bool newRow = m_pending.m_row == m_newRow && m_newRow >= 0;
        // RemoveAll resets m_row to -1, so whether this was the new row had to be worked out
        // beforehand.
        m_pending.RemoveAll();
        m_pendingCount = 0;
        if (newRow) {
            RemoveGridRow();
            m_appendRow = m_appendMode ? m_newRow : -1;
            m_newRow = -1;
        }
        return true;
    }
    return false;
}

// Returns 1 to allow the move. Only edits of the row being left cause a write; moving within the
// row leaves them pending.
int CAdoDataSource::CanMoveTo(int /*oldCol*/, long oldRow, int /*newCol*/, long newRow)
{
    if (m_leavingRow || newRow == oldRow || m_pending.GetCount() == 0 || m_pending.m_row != oldRow)
        return 1;
    m_leavingRow = true;
    const bool go = LeaveEditedRow(oldRow);
    m_leavingRow = false;
    return go ? 1 : 0;
}

void CAdoDataSource::OnRowChanged(long oldRow, long /*newRow*/)
{
    if (m_leavingRow)
        return;
    if (m_pending.GetCount() > 0) {
        // The flag stays set across GotoRow too, so row changes reported meanwhile do not start a
        // second write or question.
        m_leavingRow = true;
        const bool go = LeaveEditedRow(oldRow);
        // After a handler called the write off the list is empty, and there is nothing to go back
        // for.
        if (!go && m_pending.GetCount() > 0) {
            // No: the grid goes back to the row whose edits are kept.
            if (grid::CGridCore* g = GetGrid())
                g->GotoRow(oldRow);
        }
        m_leavingRow = false;
        return;
    }
    // Outside append mode, a new row that is left with nothing pending disappears again.
    if (!m_appendMode) {
        if (m_newRow >= 0)
            RemoveGridRow();
        m_appendRow = -1;
        m_newRow = -1;
    }
}

// Returns 0 only after a successful write; 1 covers both a failure and an empty list. On failure
// the edits stay and m_lastError holds the reason, so LeaveEditedRow can ask what to do.
int CAdoDataSource::WritePendingEdits()
{
    if (m_pending.GetCount() == 0)
        return 1;
    IRowWriter* writer = Writer();
    if (!writer || !m_recordset.IsOpen()) {
        m_lastError = m_editRefusal;
        return 1;
    }
    const CResultSet& result = *m_recordset.Result();
    std::vector<std::pair<int, COwnedValue>> values;
    for (int key : m_pending.Keys())
        if (writer->IsColumnUpdatable(result, key))
            values.emplace_back(key, m_pending.Get(key));
    std::sort(values.begin(), values.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    const long row = m_pending.m_row;
    std::string error;
    // Rows of the result come first, rows added here follow. With 12 visible rows and 2 added,
    // resultRows is 10, and grid rows 10 and 11 are m_added[0] and m_added[1].
    const long resultRows = VisibleRowCount() - static_cast<long>(m_added.size());
    if (row == m_newRow && m_newRow >= 0) {
        if (!writer->InsertRow(result, values, &error)) {
            m_lastError = error;
            return 1;
        }
        // The local copy of the inserted row starts as all nulls, so columns without an edit are
        // held as null.
        std::vector<COwnedValue> added(static_cast<std::size_t>(result.ColumnCount()), COwnedValue::Null());
        for (auto& [col, v] : values)
            added[static_cast<std::size_t>(col)] = v;
        m_added.push_back(std::move(added));
        if (m_appendRow >= 0)
            m_appendRow = resultRows + static_cast<long>(m_added.size());
    } else {
        std::vector<COwnedValue> current = CurrentRow(row);
        if (!writer->UpdateRow(result, current, values, &error)) {
            m_lastError = error;
            return 1;
        }
        // The stored row is patched with the new values only after the update succeeded, and then
        // serves as the local copy.
        for (auto& [col, v] : values)
            current[static_cast<std::size_t>(col)] = v;
        // Keyed by the recordset's base row, not the grid row, whose number shifts when rows above
        // it are deleted. DeleteRow removes the entry by the same key.
        if (row < resultRows)
            m_written[m_recordset.BaseRow(CursorRow(row))] = std::move(current);
        else if (row - resultRows < static_cast<long>(m_added.size()))
            m_added[static_cast<std::size_t>(row - resultRows)] = std::move(current);
    }
    m_pending.RemoveAll();
    m_pendingCount = 0;
    m_lastError.clear();
    grid::CGridCore* g = GetGrid();
    FetchRowBlock(g ? g->GetTopRow() : 0);
    if (g)
        g->RedrawAll();
    return 0;
}

// Returns 1 if the result cannot take rows, 0 if adding is switched off, and -1 once the new row
// is open.
int CAdoDataSource::AppendNewRow()
{
    TakeFinishedRun();
    if (!m_updateTested)
        RunUpdateTest();
    IRowWriter* writer = Writer();
    if (!m_updatingAllowed || !writer || !m_recordset.IsOpen() || !writer->CanAdd(*m_recordset.Result()))
        return 1;
    if (!m_addingAllowed)
        return 0;
    const long count = VisibleRowCount();
    if (grid::CGridCore* g = GetGrid()) {
        g->SetRowCount(count + 1);
        g->GotoCell(0, count);
    }
    // Set after GotoCell, because a row change handled by OnRowChanged can reset m_newRow to -1.
    m_newRow = count;
    m_appendRow = m_appendMode ? count + 1 : -1;
    return -1;
}

int CAdoDataSource::DeleteRow(long row)
{
    TakeFinishedRun();
    if (!m_updateTested)
        RunUpdateTest();
    IRowWriter* writer = Writer();
    if (!m_updatingAllowed || !writer || !m_recordset.IsOpen())
        return 1;
    const bool pendingNew = m_pending.m_row == row && row == m_newRow && m_newRow >= 0;
    if (m_pending.m_row == row) {
        m_pending.RemoveAll();
        m_pendingCount = 0;
    }
    grid::CGridCore* g = GetGrid();
    // Such a row exists only in the grid, so the writer is not called.
    if (pendingNew || row == m_newRow) {
        // Never stored: only forgotten.
        RemoveGridRow();
        m_appendRow = m_appendMode ? row : -1;
        m_newRow = -1;
    } else {
        const long resultRows = VisibleRowCount() - static_cast<long>(m_added.size());
        if (row < 0 || row >= VisibleRowCount())
            return 1;
        std::vector<COwnedValue> current = CurrentRow(row);
        std::string error;
        if (!writer->DeleteRow(*m_recordset.Result(), current, &error)) {
            m_lastError = error;
            return 1;
        }
        if (row < resultRows) {
            // The base row must be looked up before RebuildVisibleRows, which renews the mapping
            // from visible rows.
            const long base = m_recordset.BaseRow(CursorRow(row));
            // Inserting at the lower bound keeps the list sorted: 5 added to {3, 9} gives {3, 5,
            // 9}.
            m_deletedBase.insert(std::lower_bound(m_deletedBase.begin(), m_deletedBase.end(), base), base);
            m_written.erase(base);
            RebuildVisibleRows();
        } else {
            // Uses resultRows from before the erase: with 10 result rows, grid row 11 is index 1.
            m_added.erase(m_added.begin() + (row - resultRows));
        }
        RemoveGridRow();
        // The append row follows the last row, so it is computed anew from the reduced count.
        if (m_appendRow >= 0)
            m_appendRow = VisibleRowCount();
    }
    FetchRowBlock(g ? g->GetTopRow() : 0);
    if (g)
        g->RedrawAll();
    return 0;
}

}  // namespace database
