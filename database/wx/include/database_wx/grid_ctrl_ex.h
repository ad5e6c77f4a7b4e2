/// @file CGridCtrlEx: the grid with the look of query results, Tab moves, a font cache and hidden columns.
#pragma once

#include "grid/grid_ctrl.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace database_wx {

class CResultsTopHeading;
class CResultsSideHeading;

/// Window ids of the two result headings (through platform::ToWxId).
constexpr int kIdResultsTopHeading = 234752;
constexpr int kIdResultsSideHeading = 234753;

/// The description a font is made from and compared by (the fields of a
/// Windows font description; the face compares byte for byte).
struct GridLogFont {
    int height = 0;  ///< negative: character height in pixels
    int width = 0;
    int escapement = 0;
    int orientation = 0;
    int weight = 0;
    int italic = 0;
    int underline = 0;
    int strikeOut = 0;
    int charSet = 0;
    int outPrecision = 0;
    int clipPrecision = 0;
    int quality = 0;
    int pitchAndFamily = 0;
    std::string faceName;
    friend bool operator==(const GridLogFont&, const GridLogFont&) = default;

    /// Kept as one text line: the thirteen numbers, then the face.
    std::string ToText() const;
    /// Nothing for a text that is not exactly such a line.
    static std::optional<GridLogFont> FromText(std::string_view text);
    wxFont ToWxFont() const;
    static GridLogFont FromWxFont(const wxFont& font);
};

/// The grid of query results (base of CResultsGrid). Main thread only.
class CGridCtrlEx : public grid::CGridCtrlBase {
public:
    CGridCtrlEx();
    ~CGridCtrlEx() override;

    /// Channel by channel: the smaller colour (by value) plus the difference
    /// times `factor`, truncated.
    static grid::GridColor BlendColors(grid::GridColor a, grid::GridColor b, double factor);
    /// The shown column that displays a data column (0 when none does).
    int ShownColumnOf(int dataCol) const;

    grid::CGridFont* GetOrCreateFont(int height, int width, int escapement, int orientation, int weight, int italic,
                                     int underline, int strikeOut, int charSet, int outPrecision, int clipPrecision,
                                     int quality, int pitchAndFamily, const std::string& faceName);
    /// The cached font of exactly this description, made and cached when new.
    grid::CGridFont* FindOrAddFont(const GridLogFont& font);
    int FontCacheSize() const { return static_cast<int>(m_fonts.size()); }
    /// The description a cached font was made from (null for another font).
    const GridLogFont* LogFontOf(const grid::CGridFont* font) const;
    /// The font dialog started from the cell's font: 1 chosen, 0 cancelled.
    int ChooseCellFont(grid::CGridCellInfo* cell, GridLogFont* chosen, grid::GridColor* textColour);

    int HideColumn(int dataCol);
    int UnhideColumn(int dataCol, int width);
    /// The next hidden data column, -1 after the last (then from the head again).
    int EnumHiddenColumns();
    const std::vector<int>& HiddenColumns() const { return m_hidden; }

    int GetColumnDefaultCellByData(int dataCol, grid::CGridCellInfo* out) const;
    int SetColumnDefaultCellByData(int dataCol, const grid::CGridCellInfo& cell);
    void RedrawDataColumn(int dataCol);
    int SortByDataColumn(int dataCol, int flags);
    int GetColumnWidthByData(int dataCol) const;
    int EnumFirstSelectedShown(int* col, long* row);
    /// Every cell from shown column 0, row 0 to the last.
    void SelectAll();
    /// Puts back the original cells over the selection's last block.
    void ResetSelectedCells();

    /// Seams of the two dialogs (tests answer them): true when confirmed.
    using FontChooser = std::function<bool(wxWindow* owner, GridLogFont& font)>;
    using ColourChooser = std::function<bool(wxWindow* owner, grid::GridColor& colour)>;
    static FontChooser SetFontChooser(FontChooser chooser);
    static ColourChooser SetColourChooser(ColourChooser chooser);
    static bool ChooseFont(wxWindow* owner, GridLogFont& font);
    static bool ChooseColour(wxWindow* owner, grid::GridColor& colour);

    // Notifications.
    void OnGridSetup() override;
    grid::GridColor GetDefaultBackColor(int section) override;
    void OnFetchCell(int dataCol, long row, grid::CGridCellInfo* cell) override;
    void OnCurrentColumnChanged(int oldCol, int newCol) override;
    void OnCurrentRowChanged(long oldRow, long newRow) override;
    void OnCellMouseMove(int col, long row, wxPoint* pt, int flags, bool processed) override;
    void OnCornerLeftClick(bool down, wxRect* rect, wxPoint* pt, bool processed) override;
    void OnGridKeyDown(unsigned int* key, bool processed) override;
    bool CanResizeColumn(int col) override;
    int FitColumnsToWindow(int startCol, int endCol) override;
    int BestFitColumns(int startCol, int endCol, int rowsToCheck, int flags) override;
    bool GetCellHintText(int col, long row, int section, std::string* text) override;
    int CompareCellsForSort(grid::CGridCellInfo* a, grid::CGridCellInfo* b, int flags) override;
    int DrawFocusFrame(wxDC& dc, const grid::GridRect& rect) override;
    bool OnPopupMenuStart(int col, long row, int section) override;
    void OnPopupMenuCommand(int col, long row, int section, int id) override;

protected:
    /// Both headings repaint (their tint follows the current cell).
    void RefreshHeadings();
    /// Sets a property of every selected cell through its source.
    void ForEachSelectedCell(const std::function<void(grid::CGridCellInfo&)>& change);

    grid::CGridPen m_borderPen;

private:
    struct CachedFont {
        GridLogFont description;
        std::unique_ptr<grid::CGridFont> font;
    };
    std::vector<CachedFont> m_fonts;
    std::vector<int> m_hidden;
    std::size_t m_hiddenCursor = 0;
    bool m_hiddenRestart = true;
};

}  // namespace database_wx
