/// @file CResultsGrid: the read-only grid of one result set, with row numbers, its menu, font and exports.
#pragma once

#include "database_wx/grid_ctrl_ex.h"

#include <functional>
#include <string>

namespace database {
class CAdoDataSource;
}

namespace database_wx {

/// The status text a result grid sends its notify window when it gets the
/// focus: wParam the status pane, lParam a `const char*` (UTF-8 "%d rows")
/// valid during the call.
constexpr unsigned WM_SET_STATUS_TEXT = 2029;
constexpr int ID_PANE_ROWS = 59157;

/// Menu commands of a result grid.
enum ResultsGridCommand : int {
    kCmdCopy = 1001,
    kCmdSortAscending = 1002,
    kCmdSortDescending = 1003,
    kCmdSelectAll = 1006,
    kCmdExportXml = 1007,
    kCmdCopyWithNames = 1008,
    kCmdChooseFont = 1009,
    kCmdExportText = 1010,
    kCmdSeparator = 2000,
};

/// Registry section of the result font.
inline constexpr const char* kResultSettingsSection = "ResultSettings";

class CResultsGrid : public CGridCtrlEx {
public:
    explicit CResultsGrid(const char* name = nullptr);
    ~CResultsGrid() override;

    const std::string& GetResultName() const { return m_name; }
    /// The result source behind the grid (null for the empty grid).
    database::CAdoDataSource* ResultSource() const;
    grid::CGridFont& ResultFont() { return m_resultFont; }
    const GridLogFont& ResultLogFont() const { return m_resultLogFont; }

    /// Sets the row count of the result and widens the row-number column to
    /// the largest number it then shows.
    void ShowRowCount(long rows);

    /// The Edit menu's commands while the grid has the keyboard: Copy copies
    /// the selection, Select All selects every cell, Find opens the grid's
    /// find dialog. Each needs a result with cells.
    enum class EditCommand { Copy, SelectAll, Find };
    bool CanRunEditCommand(EditCommand command);
    void RunEditCommand(EditCommand command);

    /// Export... and Export As XML...; false when nothing was written.
    bool ExportText();
    bool ExportXml();
    void ChooseResultFont();

    /// Seam of the save-file dialogs (tests answer them): the chosen path or
    /// false when cancelled. `defaultExtension` "txt" or "xml".
    using SaveFileChooser = std::function<bool(wxWindow* owner, const std::string& defaultExtension, std::string& path)>;
    static SaveFileChooser SetSaveFileChooser(SaveFileChooser chooser);
    static bool ChooseSaveFile(wxWindow* owner, const std::string& defaultExtension, const std::string& defaultName,
                               const std::string& filter, std::string& path);

    // Notifications.
    void OnGridSetup() override;
    void OnSheetSetup(int sheet) override;
    void OnFetchCell(int dataCol, long row, grid::CGridCellInfo* cell) override;
    void OnReachedLastRow(long rowCount, long rowsPastEnd, long rowsFound) override;
    bool OnBeginEdit(int col, long row, wxWindow** editor) override;
    /// Ctrl+C (and Ctrl+Insert) copies, Ctrl+A selects every cell: the
    /// program leaves the clipboard keys to the window with the keyboard.
    void OnGridKeyDown(unsigned int* key, bool processed) override;
    void OnGridSetFocus(int section) override;
    bool OnPopupMenuStart(int col, long row, int section) override;
    void OnPopupMenuCommand(int col, long row, int section, int id) override;

private:
    void FitRowNumbers();

    std::string m_name;
    grid::CGridFont m_resultFont;
    GridLogFont m_resultLogFont;
    grid::GridColor m_fontColour = 0;
    long m_rowCount = 0;
    wxWindow* m_statusWindow = nullptr;
    bool m_statusRead = false;
};

}  // namespace database_wx
