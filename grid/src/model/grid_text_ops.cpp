/// @file CGridCore selection text, paste, sorting, column moves and fitting to the window.
#include "grid/grid_core.h"

#include <algorithm>

namespace grid {

namespace {
bool IsReadOnly(CGridCore& grid, int col, long row, CGridCellInfo& scratch)
{
    grid.GetCell(col, row, &scratch);
    return scratch.IsPropertySet(kPropReadOnly) && scratch.GetReadOnly();
}

bool IsFieldEnd(char c) { return c == '\t' || c == '\r' || c == '\n'; }

// Several cells go to the clipboard as fields of a tab-separated text. A
// field holding a tab or a line end, or opening with a double quote, would
// break its rows and columns: it goes between double quotes with its quotes
// doubled, the form spreadsheets read back. Others go as they are.
void AppendField(std::string& out, const std::string* text)
{
    if (!text)
        return;
    if (text->find_first_of("\t\r\n") == std::string::npos && (text->empty() || text->front() != '"')) {
        out += *text;
        return;
    }
    out += '"';
    for (char c : *text) {
        if (c == '"')
            out += '"';
        out += c;
    }
    out += '"';
}

// The quoted field opening at `pos`, read back as AppendField would have
// written it: closed by a quote at the end of the field, every inner quote
// doubled, and holding a tab, a line end or a quote (nothing else is ever
// quoted). Answers one past the closing quote with the text in `field`, or
// npos: then the text is not a quoted field and goes in as it stands, so a
// value such as "json" keeps its quotes.
std::size_t ReadQuotedField(std::string_view text, std::size_t pos, std::string* field)
{
    field->clear();
    bool needed = false;
    for (std::size_t k = pos + 1; k < text.size(); ++k) {
        const char c = text[k];
        if (c != '"') {
            needed = needed || IsFieldEnd(c);
            *field += c;
            continue;
        }
        if (k + 1 < text.size() && text[k + 1] == '"') {
            needed = true;
            *field += '"';
            ++k;
            continue;
        }
        const std::size_t end = k + 1;
        return needed && (end == text.size() || IsFieldEnd(text[end])) ? end : std::string_view::npos;
    }
    return std::string_view::npos;  // never closed
}
}  // namespace

void CGridCore::SelectionToText(std::string* out, bool cut, bool withHeadings)
{
    if (!out)
        return;
    CGridMultiSelect& ms = *m_sheet->m_multiSelect;
    std::string head, body;
    CGridCellInfo cell;
    int col = 0;
    long row = 0;
    long firstRow = 0, prevRow = 0;
    bool first = true;
    // One cell alone goes as its exact text: pasted into a text it is the
    // value itself, not a field of a table.
    std::string single;
    int cells = 0;
    for (int rc = ms.EnumFirstCell2(&col, &row); rc == 0; rc = ms.EnumNextCell2(&col, &row)) {
        if (col < 0 || row < 0)
            continue;  // no current cell
        if (first) {
            firstRow = row;
        } else if (row != prevRow) {
            body += '\n';
        } else {
            body += '\t';
            if (row == firstRow)
                head += '\t';
        }
        if (row == firstRow && withHeadings) {
            GetCell(col, -1, &cell);
            AppendField(head, cell.GetText());
        }
        GetCell(col, row, &cell);
        AppendField(body, cell.GetText());
        if (++cells == 1 && cell.GetText())
            single = *cell.GetText();
        if (cut && !(cell.IsPropertySet(kPropReadOnly) && cell.GetReadOnly())) {
            CGridCellInfo empty;
            empty.Reset();
            SetCell(col, row, &empty);
        }
        prevRow = row;
        first = false;
    }
    if (withHeadings)
        *out = head + "\n" + body;
    else
        *out = cells == 1 ? std::move(single) : std::move(body);
}

void CGridCore::ClearSelectedCells()
{
    CGridMultiSelect& ms = *m_sheet->m_multiSelect;
    CGridCellInfo cell;
    int col = 0;
    long row = 0;
    for (int rc = ms.EnumFirstCell2(&col, &row); rc == 0; rc = ms.EnumNextCell2(&col, &row)) {
        if (col < 0 || row < 0 || IsReadOnly(*this, col, row, cell))
            continue;
        CGridCellInfo empty;
        empty.Reset();
        SetCell(col, row, &empty);
    }
}

int CGridCore::PasteText(std::string_view text)
{
    CGridSheetData& s = *m_sheet;
    const int startCol = s.m_currentCol;
    long row = s.m_currentRow;
    if (startCol < 0 || row < 0)
        return 0;
    int col = startCol;
    int maxCol = -1;
    long maxRow = -1;
    CGridCellInfo scratch;
    const std::size_t n = text.size();
    std::size_t i = 0;
    std::string unquoted;
    while (i < n) {
        std::string_view field;
        std::size_t end = text[i] == '"' ? ReadQuotedField(text, i, &unquoted) : std::string_view::npos;
        if (end != std::string_view::npos) {
            field = unquoted;
        } else {
            end = i;
            while (end < n && !IsFieldEnd(text[end]))
                ++end;
            field = text.substr(i, end - i);
        }
        const bool inside = col < s.m_colCount && row < s.m_rowCount;
        if (inside && !IsReadOnly(*this, col, row, scratch)) {
            SetCellText(col, row, field);
            if (!field.empty()) {
                maxCol = std::max(maxCol, col);
                maxRow = std::max(maxRow, row);
            }
        }
        i = end;
        if (i >= n)
            break;
        const char sep = text[i++];
        if (sep == '\t') {
            ++col;
        } else {
            if (sep == '\r' && i < n && text[i] == '\n')
                ++i;  // CR LF is one line end
            col = startCol;
            ++row;
        }
    }
    ClearSelection();
    if (maxCol >= 0)
        SelectRange(s.m_currentCol, s.m_currentRow, std::max(maxCol, s.m_currentCol), std::max(maxRow, s.m_currentRow));
    s.m_pendingCol = s.m_currentCol;
    s.m_pendingRow = s.m_currentRow;
    RedrawAllIfEnabled();
    return 0;
}

int CGridCore::SortByColumn(int col, int flags)
{
    CGridDataSource* src = m_sheet->m_currentSource;
    if (!src)
        return -1;
    int dataCol = col < 0 ? col : GetDataColumn(col);
    return src->SortBy(&dataCol, 1, flags);
}

int CGridCore::MoveColumn(int col, int target, bool before)
{
    CGridSheetData& s = *m_sheet;
    const int index = before ? target : target + 1;
    if (col < 0 || col >= s.m_colCount || index < 0 || index > s.m_colCount)
        return 1;
    if (index == col || index == col + 1)
        return 0;
    GridColumnInfo moved = std::move(s.m_columns[static_cast<std::size_t>(col)]);
    s.m_columns.erase(s.m_columns.begin() + col);
    const int at = index > col ? index - 1 : index;
    s.m_columns.insert(s.m_columns.begin() + at, std::move(moved));
    RecomputeLockedWidth();
    return 0;
}

int CGridCore::FitColumnsToWindow(int startCol, int endCol)
{
    CGridSheetData& s = *m_sheet;
    if (startCol < 0 || endCol < startCol || endCol >= s.m_colCount)
        return 1;
    long sum = 0;
    for (int c = startCol; c <= endCol; ++c)
        sum += s.m_columns[static_cast<std::size_t>(c)].width;
    // Nothing to scale from: every width would be a division by zero.
    if (sum <= 0)
        return 1;
    if (!s.m_layoutEnabled) {
        s.m_layoutEnabled = 1;
        AdjustComponentLayout();
        s.m_layoutEnabled = 0;
    }
    const int target = s.m_viewWidth;
    const float scale = static_cast<float>(target) / static_cast<float>(sum);
    int given = 0;
    for (int c = startCol; c < endCol; ++c) {
        const int w = static_cast<int>(static_cast<float>(s.m_columns[static_cast<std::size_t>(c)].width) * scale);
        SetColumnWidth(c, w);
        given += GetColumnWidth(c);
    }
    SetColumnWidth(endCol, std::max(target - given, 0));
    ComputeMaxLeftCol();
    RedrawAllIfEnabled();
    return 0;
}

}  // namespace grid
