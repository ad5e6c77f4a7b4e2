/// @file CResultsGrid: read-only cells with row numbers, the result menu, the lasting font, status text and exports.
#include "database_wx/results_grid.h"

#include "database/ado_data_source.h"
#include "database/database_ids.h"
#include "database/result_export.h"
#include "database_wx/query_notify_window.h"
#include "database_wx/result_export_dialog.h"
#include "platform/file_chooser_name.h"
#include "platform/message_box.h"
#include "platform/message_window.h"
#include "platform/registry_store.h"

#include <wx/dcclient.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/utils.h>

namespace database_wx {

namespace {

// Shows a query's rows without letting them be edited and adds numbering, a popup menu, shortcuts,
// a lasting font and exports to the base grid. Menu commands and Ctrl keys meet in the same copy
// and select functions, while status text and exports reach the data through ResultSource, so a
// default source must be set first. The font object is loaded in the constructor, named by the
// default cell in OnGridSetup and later changed in place. The static here holds an optional
// function that stands in for the save dialog in ChooseSaveFile.
CResultsGrid::SaveFileChooser& SaveChooserSeam()
{
    static CResultsGrid::SaveFileChooser chooser;
    return chooser;
}

GridLogFont DefaultResultFont()
{
    GridLogFont f;
    f.height = -13;
    f.weight = 200;
    f.faceName = "Arial";
    return f;
}

}  // namespace

CResultsGrid::CResultsGrid(const char* name) : m_name(name ? name : "Results")
{
    // The font of the last Choose Font; anything but our text form (such as
    // another program's binary font record) gives the default.
    auto& store = platform::RegistryStore::Instance();
    const std::string key = SettingsKey(kResultSettingsSection);
    std::optional<GridLogFont> stored;
    if (auto text = store.GetString(platform::Hive::CurrentUser, key, "Font"))
        stored = GridLogFont::FromText(*text);
    m_resultLogFont = stored ? *stored : DefaultResultFont();
    // Read only along with a usable font, so a stored colour never ends up with the default font.
    if (stored)
        m_fontColour = store.GetInt(platform::Hive::CurrentUser, key, "FontColour").value_or(0);
    m_resultFont.m_font = m_resultLogFont.ToWxFont();
}

CResultsGrid::~CResultsGrid() = default;

// Null when the default source is missing or is of another type; callers have to check.
database::CAdoDataSource* CResultsGrid::ResultSource() const
{
    return dynamic_cast<database::CAdoDataSource*>(GetDataSource(GetDefaultDataSourceIndex()));
}

void CResultsGrid::OnGridSetup()
{
    CGridCtrlEx::OnGridSetup();
    grid::CGridCellInfo cell;
    GetGridDefaultCell(&cell);
    // The cell refers to the member by address, so the font must live as long as the grid uses the
    // cell.
    cell.SetFont(&m_resultFont);
    SetGridDefaultCell(cell);
}

void CResultsGrid::OnSheetSetup(int /*sheet*/)
{
    EnablePopupMenu(true);
    SetMultiSelectMode(1);
}

void CResultsGrid::OnFetchCell(int dataCol, long row, grid::CGridCellInfo* cell)
{
    // Data column -1 is the row number at the side. Rows count from 0, so row 0 shows 1; negative
    // rows are headings and get no number.
    if (cell && dataCol == -1 && row >= 0) {
        cell->SetDecimals(0);
        cell->SetNumber(static_cast<double>(row + 1));
    }
    CGridCtrlEx::OnFetchCell(dataCol, row, cell);
}

void CResultsGrid::OnReachedLastRow(long rowCount, long /*rowsPastEnd*/, long rowsFound)
{
    if (rowsFound > 0) {
        SetRowCount(rowCount + rowsFound, false);
        // More rows can mean more digits: 90 rows and 20 found make 110, which needs a wider
        // number column.
        FitRowNumbers();
    }
}

void CResultsGrid::ShowRowCount(long rows)
{
    SetRowCount(rows, true);
    FitRowNumbers();
}

void CResultsGrid::FitRowNumbers()
{
    const long rows = GetRowCount();
    if (rows <= 0 || GetSideHeadingCols() < 1)
        return;
    // The last row has the widest number; it is measured as the side heading
    // draws it (its font and margins). The column only grows, so a width the
    // user chose is kept when it is already wide enough.
    grid::CGridCellInfo cell;
    GetCell(-1, rows - 1, &cell);
    wxClientDC dc(GetView() ? static_cast<wxWindow*>(GetView()) : static_cast<wxWindow*>(this));
    if (grid::CGridFont* font = cell.GetFont())
        dc.SetFont(font->m_font);
    else if (Sheet()->m_font)
        dc.SetFont(Sheet()->m_font->m_font);
    const std::string* text = cell.GetText();
    const int textWidth = text ? dc.GetTextExtent(wxString::FromUTF8(*text)).x : 0;
    // A text of 21 pixels with margins of 3 needs 21 + 6 + 2 = 29.
    const int needed = textWidth + 2 * Sheet()->m_textMargin + 2;  // both margins and the cell's border
    if (needed > GetSideHeadingWidth())
        SetSideHeadingWidth(needed);
}

// Refuses every cell, which is what keeps the results read-only.
bool CResultsGrid::OnBeginEdit(int /*col*/, long /*row*/, wxWindow** /*editor*/) { return false; }

void CResultsGrid::OnGridSetFocus(int /*section*/)
{
    // The count and the window are read at the first focus and used again from the members
    // afterwards, so the source has to be attached before then. The flag is set even when there is
    // no source.
    if (!m_statusRead) {
        m_statusRead = true;
        if (database::CAdoDataSource* source = ResultSource()) {
            m_rowCount = source->GetRecordCount();
            m_statusWindow = GetNotifyWindow(*source);
        }
    }
    if (m_statusWindow) {
        const std::string text = std::to_string(m_rowCount) + " rows";
        // The message carries a pointer into the local string, so the receiver must not keep it
        // after the call.
        platform::SendMessage(m_statusWindow, WM_SET_STATUS_TEXT, ID_PANE_ROWS,
                              reinterpret_cast<std::intptr_t>(text.c_str()));
    }
}

bool CResultsGrid::OnPopupMenuStart(int col, long row, int section)
{
    if (col == -1 && row == -1)
        return false;  // no menu on the corner
    // The menu is built anew at each opening; without clearing, entries would pile up.
    ClearPopupMenu();
    AddPopupMenuItem(kCmdCopy, "Copy");
    AddPopupMenuItem(kCmdCopyWithNames, "Copy With Column Names");
    AddPopupMenuItem(kCmdSelectAll, "Select All");
    AddPopupMenuItem(kCmdSeparator, "");
    AddPopupMenuItem(kCmdChooseFont, "Choose Font");
    AddPopupMenuItem(kCmdSeparator, "");
    AddPopupMenuItem(kCmdExportText, "Export...");
    AddPopupMenuItem(kCmdExportXml, "Export As XML...");
    // Sorting needs a column, so it is offered on the column headings alone.
    if (section == grid::kSectionTopHeading) {
        AddPopupMenuItem(kCmdSeparator, "");
        AddPopupMenuItem(kCmdSortAscending, "Sort Ascending");
        AddPopupMenuItem(kCmdSortDescending, "Sort Descending");
    }
    return true;
}

void CResultsGrid::OnPopupMenuCommand(int col, long /*row*/, int /*section*/, int id)
{
    switch (id) {
    case kCmdCopy: CopySelection(); break;
    case kCmdCopyWithNames: CopySelectionWithHeadings(); break;
    case kCmdSelectAll: SelectAll(); break;
    case kCmdSortAscending:
    case kCmdSortDescending: {
        // The menu gives the displayed column and sorting takes the data column. A col outside the
        // range, such as -1, is passed on unmapped.
        const int dataCol = col >= 0 && col < GetColCount() ? GetDataColumn(col) : col;
        SortByDataColumn(dataCol, id == kCmdSortAscending ? 1 : grid::kSortDescending);
        RedrawAll();
        break;
    }
    case kCmdChooseFont: ChooseResultFont(); break;
    case kCmdExportText: ExportText(); break;
    case kCmdExportXml: ExportXml(); break;
    default: break;
    }
}

void CResultsGrid::ChooseResultFont()
{
    // The chooser edits a copy, so a cancelled choice changes neither the grid nor the registry.
    GridLogFont font = m_resultLogFont;
    if (!ChooseFont(this, font))
        return;
    // Every cell names this one font object: re-created in place, it reaches them all.
    m_resultLogFont = font;
    m_fontColour = 0;
    m_resultFont.m_font = font.ToWxFont();
    auto& store = platform::RegistryStore::Instance();
    const std::string key = SettingsKey(kResultSettingsSection);
    store.SetString(platform::Hive::CurrentUser, key, "Font", font.ToText());
    store.SetInt(platform::Hive::CurrentUser, key, "FontColour", 0);
    RedrawAll();
}

CResultsGrid::SaveFileChooser CResultsGrid::SetSaveFileChooser(SaveFileChooser chooser)
{
    SaveFileChooser old = std::move(SaveChooserSeam());
    SaveChooserSeam() = std::move(chooser);
    return old;
}

// With the real dialog, a cancel returns false and leaves path as it was. An installed chooser
// gets neither the default name nor the filter, and its result is returned as it is.
bool CResultsGrid::ChooseSaveFile(wxWindow* owner, const std::string& defaultExtension, const std::string& defaultName,
                                  const std::string& filter, std::string& path)
{
    if (SaveChooserSeam())
        return SaveChooserSeam()(owner, defaultExtension, path);
    wxFileDialog dialog(owner, wxFileSelectorPromptStr, wxEmptyString, wxString(), wxString::FromUTF8(filter),
                        wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
    platform::ProposeSaveName(dialog, defaultName);
    std::string chosen;
    if (!platform::RunSaveChooser(dialog, chosen, owner))
        return false;
    // A name without an extension (a leading dot is part of the name) gets the default one.
    const std::string name = chosen.substr(chosen.rfind('/') + 1);
    // The name is checked without its folders: for the extension txt, /tmp/a.b/report becomes
    // /tmp/a.b/report.txt, .hidden becomes .hidden.txt, and data.csv stays. Without a slash, npos
    // + 1 is 0 and the whole text is the name.
    const std::size_t dot = name.rfind('.');
    if ((dot == std::string::npos || dot == 0) && !defaultExtension.empty())
        chosen += "." + defaultExtension;
    path = chosen;
    return true;
}

bool CResultsGrid::ExportText()
{
    database::CAdoDataSource* source = ResultSource();
    // No rows means no dialog at all. False also stands for a cancel and for a failed write; the
    // message box appears just for the failure.
    if (!source || source->GetRecordCount() < 1)
        return false;
    CResultDataExportDialog dialog(this);
    if (dialog.Run() != wxID_OK)
        return false;
    wxBusyCursor wait;
    database::DelimitedTextOptions options;
    options.delimiter = dialog.GetDelimiter();
    options.includeHeaders = dialog.GetIncludeHeaders() != 0;
    options.quoteFields = dialog.GetQuoteFields() != 0;
    std::string error;
    if (!database::ExportDelimitedText(*source, dialog.GetFileName(), options, &error)) {
        platform::ShowMessageBox(database::IDS_DB_SAVE_FAILED, wxOK | wxICON_STOP, {error}, this);
        return false;
    }
    return true;
}

bool CResultsGrid::ExportXml()
{
    database::CAdoDataSource* source = ResultSource();
    if (!source || source->GetRecordCount() < 1)
        return false;
    std::string path;
    if (!ChooseSaveFile(this, "xml", "", "XML Files (*.xml)|*.xml|All Files (*.*)|*.*", path))
        return false;
    wxBusyCursor wait;
    std::string error;
    // The source writes the file itself here, whereas ExportText goes through ExportDelimitedText.
    if (!source->SaveAsXml(path, &error)) {
        platform::ShowMessageBox(database::IDS_DB_SAVE_FAILED, wxOK | wxICON_STOP, {error}, this);
        return false;
    }
    return true;
}

void CResultsGrid::OnGridKeyDown(unsigned int* key, bool processed)
{
    const int keys = Sheet()->m_selectionKeys;
    // Ctrl with Shift goes to the base class. A key handled here doesn't, even when RunEditCommand
    // refuses it because the grid is empty.
    if (key && (keys & grid::kMkControl) && !(keys & grid::kMkShift)) {
        if (*key == 'C' || *key == WXK_INSERT) {
            RunEditCommand(EditCommand::Copy);
            return;
        }
        if (*key == 'A') {
            RunEditCommand(EditCommand::SelectAll);
            return;
        }
    }
    CGridCtrlEx::OnGridKeyDown(key, processed);
}

// The same test serves every command: without at least one column and one row there is nothing to
// act on.
bool CResultsGrid::CanRunEditCommand(EditCommand)
{
    return GetColCount() > 0 && GetRowCount() > 0;
}

void CResultsGrid::RunEditCommand(EditCommand command)
{
    if (!CanRunEditCommand(command))
        return;
    switch (command) {
    case EditCommand::Copy:
        CopySelection();
        break;
    case EditCommand::SelectAll:
        SelectAll();
        RefreshHeadings();
        RedrawAll();
        break;
    case EditCommand::Find:
        // Open once: a second Find brings the open dialog forward.
        if (ShowFindDialog() != 0 && GetFindDialog())
            GetFindDialog()->Raise();
        break;
    }
}

}  // namespace database_wx
