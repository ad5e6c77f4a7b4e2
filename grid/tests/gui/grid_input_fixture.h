/// @file Shared fixture of the grid GUI tests: a recording grid in a shown frame, a virtual table, event helpers.
#pragma once

#include "grid/grid_ctrl.h"
#include "grid/grid_mem_data_source.h"
#include "platform/testing/test_env.h"

#include <string>
#include <wx/clipbrd.h>
#include <wx/frame.h>

namespace grid::testing {

using platform::testing::PumpEvents;

/// Answers "c:r" for every cell of a large virtual table.
class TableSource : public CGridDataSource {
public:
    explicit TableSource(long rows, int cols = 10) : m_rows(rows), m_cols(cols) {}
    long GetRowCount() override { return m_rows; }
    int GetColCount() override { return m_cols; }
    int GetCell(int col, long row, CGridCellInfo* cell) override
    {
        // Answers 1 for negative indexes and for rows past the end, so the last readable row of a
        // million-row table is 999999.
        if (col < 0 || row < 0 || row >= m_rows)
            return 1;
        // Text names its own position, so cell (3, 7) reads "3:7" and no storage is needed however
        // many rows there are.
        cell->SetText(std::to_string(col) + ":" + std::to_string(row));
        return 0;
    }

private:
    long m_rows;
    int m_cols;
};

/// A grid that records what it is told.
class TestGrid : public CGridCtrlBase {
public:
    int SetClipboardText(const std::string& text) override
    {
        // Refuses before the base class is reached, so the real clipboard keeps its old content
        // while the caller sees a failure.
        if (failClipboard)
            return 1;
        return CGridCtrlBase::SetClipboardText(text);
    }
    void OnPopupMenuCommand(int col, long row, int section, int id) override
    {
        log += "popup(" + std::to_string(col) + "," + std::to_string(row) + "," + std::to_string(section) + "," +
               std::to_string(id) + ")";
    }
    void OnColumnsSwapped(int from, int to) override
    {
        log += "swapped(" + std::to_string(from) + "," + std::to_string(to) + ")";
    }
    void OnTopHeadingLeftClick(int col, long row, bool down, wxRect*, wxPoint*, bool) override
    {
        log += "top(" + std::to_string(col) + "," + std::to_string(row) + "," + (down ? "1" : "0") + ")";
    }
    void OnSideHeadingDoubleClick(int col, long row, wxRect*, wxPoint*, bool) override
    {
        log += "sidedbl(" + std::to_string(col) + "," + std::to_string(row) + ")";
    }
    void OnCornerLeftClick(bool down, wxRect*, wxPoint*, bool processed) override
    {
        log += std::string("corner(") + (down ? "1" : "0") + "," + (processed ? "1" : "0") + ")";
    }
    void OnSheetTabSelected(int id) override { log += "tab(" + std::to_string(id) + ")"; }
    bool failClipboard = false;
    // Callbacks only append here and nothing clears it, so a test that triggers several compares
    // the whole sequence or searches for one entry.
    std::string log;
};

// Owns the frame, and through it the grid as a child window. Declare a data source before the
// fixture so that it is destroyed after the grid.
struct Fixture {
    /// `made`: a grid of a derived class to show instead of a plain TestGrid.
    explicit Fixture(int width = 640, int height = 480, TestGrid* made = nullptr)
    {
        frame = new wxFrame(nullptr, wxID_ANY, "grid", wxDefaultPosition, wxSize(width + 40, height + 80));
        // The frame deletes its children, so `made` must come from new and must not be deleted by
        // the test.
        grid = made ? made : new TestGrid();
        grid->CreateGrid(0, wxRect(0, 0, width, height), frame, wxID_ANY);
        frame->Show();
        // A wxFrame stretches an only child over its client area, so the requested size is set
        // again once the frame is shown.
        grid->SetSize(0, 0, width, height);
        PumpEvents(30);
    }
    ~Fixture()
    {
        // Destroy() deletes a top-level window later, from the event loop. Pumping here lets that
        // happen before the test's remaining locals go.
        frame->Destroy();
        PumpEvents(10);
    }
    CGridView* View() const { return grid->GetView(); }
    // Sends a whole press straight to the window's handler, so it works synchronously and without
    // focus. The key-up matters: it ends the grid's repeat count.
    void Key(int code, bool shift = false, bool ctrl = false, wxWindow* target = nullptr)
    {
        wxWindow* w = target ? target : View();
        for (wxEventType type : {wxEVT_KEY_DOWN, wxEVT_KEY_UP}) {
            wxKeyEvent ev(type);
            ev.m_keyCode = code;
            ev.SetShiftDown(shift);
            ev.SetControlDown(ctrl);
            ev.SetEventObject(w);
            w->GetEventHandler()->ProcessEvent(ev);
        }
    }
    // Without a key-up, successive calls look to the grid like one key held down.
    void KeyDownOnly(int code)
    {
        wxKeyEvent ev(wxEVT_KEY_DOWN);
        ev.m_keyCode = code;
        ev.SetEventObject(View());
        View()->GetEventHandler()->ProcessEvent(ev);
    }
    // `pt` is in the coordinates of `w`. `left` is the button's state during the event: true for a
    // press or a drag motion, false for the release.
    static void Mouse(wxWindow* w, wxEventType type, wxPoint pt, bool left = false, bool ctrl = false, bool shift = false)
    {
        wxMouseEvent ev(type);
        ev.SetPosition(pt);
        ev.m_leftDown = left;
        ev.SetControlDown(ctrl);
        ev.SetShiftDown(shift);
        ev.SetEventObject(w);
        w->GetEventHandler()->ProcessEvent(ev);
    }
    // A rotation of 120 is one notch of three lines, and a negative value scrolls towards later
    // rows: -120 takes top row 100 to 103.
    void Wheel(int rotation)
    {
        wxMouseEvent ev(wxEVT_MOUSEWHEEL);
        ev.m_wheelRotation = rotation;
        ev.m_wheelDelta = 120;
        ev.m_linesPerAction = 3;
        ev.m_wheelAxis = wxMOUSE_WHEEL_VERTICAL;
        ev.SetEventObject(View());
        View()->GetEventHandler()->ProcessEvent(ev);
    }
    /// Centre of a data cell in view coordinates.
    wxPoint CellCentre(int col, long row) const
    {
        GridRect r;
        grid->GetCellRect(col, row, &r);
        return wxPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    }
    wxFrame* frame;
    TestGrid* grid;
};

inline std::string ClipboardText()
{
    // The locker closes the clipboard on every return path. The bracketed markers tell a clipboard
    // that would not open from one without text.
    wxClipboardLocker locker;
    if (!locker)
        return "<closed>";
    wxTextDataObject data;
    if (!wxTheClipboard->GetData(data))
        return "<none>";
    return data.GetText().utf8_string();
}


}  // namespace grid::testing
