/// @file The compare window of class "CompareWin": compares two files and shows the marked report.
#pragma once

#include "duopane/compare_engine.h"
#include "duopane/protocol.h"
#include "duopane/report_file.h"

#include "platform/message_window.h"

#include <wx/font.h>
#include <wx/timer.h>
#include <wx/window.h>

#include <cstdint>
#include <string>
#include <vector>

namespace duopane {

/// A position in the report: line index and character column.
struct ReportPos {
    long line = -1;
    long column = -1;
    bool operator==(const ReportPos&) const = default;
};

/// Shows one report read-only with marker colours, a caret and a selection.
/// Owns the mapped report and the autoscroll timer. Main thread only.
class CompareWindow : public wxWindow, public platform::MessageTarget {
public:
    CompareWindow(wxWindow* parent, wxWindowID id, const wxString& name);
    ~CompareWindow() override;

    std::intptr_t OnMessage(unsigned msg, std::uintptr_t wParam, std::intptr_t lParam) override;

    /// Runs the comparison and shows its report; false (window unchanged) on failure.
    bool CompareFiles(CompareFilesRequest& request);
    /// Shows a report file; false (window unchanged) when it cannot be mapped.
    bool LoadReport(const std::string& path);

    bool HasSelection() const { return m_selStart.line >= 0; }
    void CopySelection();
    void SelectAll();
    /// The selected text exactly as it stands in the report (markers and line breaks included).
    std::u16string SelectedText() const;

    const ReportFile& Report() const { return m_report; }
    long LineCount() const { return static_cast<long>(m_report.LineCount()); }
    ReportPos Caret() const { return m_caret; }
    ReportPos SelectionStart() const { return m_selStart; }
    ReportPos SelectionEnd() const { return m_selEnd; }
    long TopLine() const { return m_topLine; }
    long FirstColumn() const { return m_firstColumn; }
    long PageLines() const { return m_pageLines; }
    wxSize CellSize() const { return {m_cellWidth, m_cellHeight}; }
    bool IsAutoscrolling() const { return m_timer.IsRunning(); }

    /// Paints the rows that meet `area` (client coordinates) onto `dc`.
    void Draw(wxDC& dc, const wxRect& area);

    static constexpr int kAutoscrollMs = 30;

private:
    enum class CaretOnScroll { MovesWithText, KeepsScreenPlace };

    void OnPaint(wxPaintEvent& event);
    void OnSize(wxSizeEvent& event);
    void OnKeyDown(wxKeyEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void OnLeftUp(wxMouseEvent& event);
    void OnMotion(wxMouseEvent& event);
    void OnCaptureLost(wxMouseCaptureLostEvent& event);
    void OnWheel(wxMouseEvent& event);
    void OnTimer(wxTimerEvent& event);
    void OnScroll(wxScrollWinEvent& event);

    long TextLength(long line) const;
    long MaxTopLine() const;
    long HorizontalRange() const;
    long HorizontalPage() const;
    void UpdateLayout();
    void UpdateScrollBars();
    void UpdateCaret();
    void ScrollToLine(long top, CaretOnScroll caret);
    void ScrollToColumn(long column);
    void RefreshLines(long from, long to);
    void ClearSelection();
    void BeginMovement(bool shift);
    void EndMovement(ReportPos oldEnd);
    void MoveSelectionEnd(ReportPos to);
    ReportPos HitTest(wxPoint point, int* direction);
    void StopAutoscroll();
    void DrawLine(wxDC& dc, long line, int y);
    /// The line's columns from the first shown one, as painted.
    wxString VisibleText(long line) const;
    /// Left edges of the shown columns of a line in pixels (one more than columns).
    std::vector<int> ColumnEdges(long line) const;
    /// Left edge of a column of a line, measured from its text.
    int ColumnX(long line, long column) const;

    ReportFile m_report;
    wxFont m_font;
    int m_cellWidth = 8;
    int m_cellHeight = 13;
    int m_clientWidth = 0;
    int m_clientHeight = 0;
    long m_visibleColumns = 4;
    long m_pageLines = 0;
    long m_topLine = 0;
    long m_firstColumn = 0;
    ReportPos m_caret{0, 0};
    ReportPos m_selStart;  // line -1 when there is no selection
    ReportPos m_selEnd;
    bool m_extending = false;
    bool m_dragging = false;
    wxTimer m_timer;
    int m_autoscrollDirection = 0;
    bool m_caretHidden = false;
};

}  // namespace duopane
