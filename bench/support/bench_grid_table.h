/// @file The table both grid benchmarks show: 1,000,000 rows by 60 columns of
/// short texts made from their position, in a view of 60 columns of 30 pixels
/// by 20 rows of 20 pixels, as our grid's data source and as a wxGrid table.
#pragma once

#include "grid/grid_data_source.h"
#include "interleave.h"

#include <memory>
#include <string>
#include <vector>
#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/grid.h>

namespace bench::grid_table {

constexpr long kRows = 1000000;
constexpr int kCols = 60;
constexpr int kViewRows = 20;
constexpr int kColWidth = 30;
constexpr int kRowHeight = 20;
constexpr int kViewWidth = kCols * kColWidth;
constexpr int kViewHeight = kViewRows * kRowHeight;

inline std::string CellText(int col, long row) { return std::to_string(row % 1000) + "." + std::to_string(col); }

class BenchSource : public grid::CGridDataSource {
public:
    long GetRowCount() override { return kRows; }
    int GetColCount() override { return kCols; }
    int GetCell(int col, long row, grid::CGridCellInfo* cell) override
    {
        if (col < 0 || row < 0 || row >= kRows || col >= kCols)
            return 1;
        cell->SetText(CellText(col, row));
        return 0;
    }
};

class BenchTable : public wxGridTableBase {
public:
    int GetNumberRows() override { return static_cast<int>(kRows); }
    int GetNumberCols() override { return kCols; }
    wxString GetValue(int row, int col) override { return wxString::FromUTF8(CellText(col, row)); }
    void SetValue(int, int, const wxString&) override {}
};


/// One paint of wxGrid's cell window of `width` x `height` into `dc`: the
/// same steps as wxGrid's own paint handler for the whole window.
inline void PaintWxGridView(wxGrid& grid, wxDC& dc, int width, int height)
{
    // The grid window is a wxGridWindow; its full class is private to wx.
    wxGridWindow* win = reinterpret_cast<wxGridWindow*>(grid.GetGridWindow());
    const wxRegion region(0, 0, width, height);
    const wxGridCellCoordsArray cells = grid.CalcCellsExposed(region, win);
    grid.DrawGridCellArea(dc, cells);
    grid.DrawGridSpace(dc, win);
    grid.DrawAllGridWindowLines(dc, region, win);
    grid.DrawHighlight(dc, cells);
}

/// Our grid (named `ours`) and wxGrid painting their whole view `paints`
/// times into a memory DC of the view's size, as the two sides of an
/// interleaved comparison (both in this process).
template <class Grid>
std::vector<bench::Contender> PaintSides(const std::string& ours, Grid& grid, wxGrid& peer, int paints)
{
    auto bitmap = std::make_shared<wxBitmap>(kViewWidth, kViewHeight, 24);
    auto dc = std::make_shared<wxMemoryDC>(*bitmap);
    return {bench::InProcess(ours,
                             [&grid, dc, bitmap, paints] {
                                 for (int i = 0; i < paints; ++i) {
                                     grid.GetView()->Hints().AddRange(0, 0, kCols - 1, kRows - 1);
                                     grid.GetView()->PaintCells(*dc);
                                 }
                                 return true;
                             }),
            bench::InProcess("wxGrid (in-process)", [&peer, dc, bitmap, paints] {
                for (int i = 0; i < paints; ++i)
                    PaintWxGridView(peer, *dc, kViewWidth, kViewHeight);
                return true;
            })};
}

}  // namespace bench::grid_table
