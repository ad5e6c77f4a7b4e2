/// @file The grid's scroll bars, its sheet tab strip and its hint popup.
#pragma once

#include "grid/grid_core.h"

#include <string>
#include <vector>
#include <wx/font.h>
#include <wx/popupwin.h>
#include <wx/scrolbar.h>

namespace grid {

class CGridCtrlBase;

/// Scroll codes of the bars (the order of the classic scroll messages).
enum GridScrollCode : int {
    kScrollLineBack = 0,
    kScrollLineForward = 1,
    kScrollPageBack = 2,
    kScrollPageForward = 3,
    kScrollThumbRelease = 4,
    kScrollThumbTrack = 5,
    kScrollTop = 6,
    kScrollBottom = 7,
};

/// Common part of the two bars: the range kept as minimum, maximum and page,
/// shown to the toolkit (whose bars start at 0) with the minimum taken off.
class CGridScrollBarBase : public wxScrollBar {
public:
    CGridScrollBarBase(CGridCtrlBase* grid, wxWindow* parent, wxWindowID id, long style);
    int RangeMin() const { return m_min; }
    int RangeMax() const { return m_max; }
    int Page() const { return m_page; }
    /// The position in the bar's own range (minimum included).
    int Position() const { return GetThumbPosition() + m_min; }
    virtual void UpdateBar() = 0;
    /// A scroll code with the bar's position (minimum included).
    virtual void OnScroll(int code, int position) = 0;
    bool IsHorizontal() const { return m_horizontal; }

protected:
    void SetBarRange(int min, int max, int page);
    void SetBarPosition(int position);
    void OnScrollEvent(wxScrollEvent& event);
    void OnRightDown(wxMouseEvent& event);
    void OnHelp(wxHelpEvent& event);
    void ShowTrackHint(const std::string& text);

    CGridCtrlBase* m_grid;
    bool m_horizontal;
    int m_min = 0;
    int m_max = 0;
    int m_page = 1;
};

class CGridHScrollBar : public CGridScrollBarBase {
public:
    CGridHScrollBar(CGridCtrlBase* grid, wxWindow* parent, wxWindowID id);
    void UpdateBar() override;
    void OnScroll(int code, int position) override;
    int ReachedColumn() const { return m_reached; }

private:
    int m_lastMaxLeft = -1;
    int m_lastLocked = -1;
    int m_reached = -1;
};

class CGridVScrollBar : public CGridScrollBarBase {
public:
    CGridVScrollBar(CGridCtrlBase* grid, wxWindow* parent, wxWindowID id);
    void UpdateBar() override;
    void OnScroll(int code, int position) override;
    long ReachedRow() const { return m_reached; }
    double Scale() const { return m_scale; }

private:
    /// The top row a bar position stands for, and the position that shows a
    /// top row; with many rows each position is a stretch of rows, and the
    /// position of the row a position reaches is that position again.
    long RowFromPosition(int position) const;
    int PositionFromRow(long row) const;

    long m_lastMaxTop = -2;
    int m_lastMode = -2;
    long m_lastLocked = -2;
    double m_scale = 1.0;
    double m_inverse = 1.0;
    long m_compressedRows = 0;  ///< the maximum top row spread over 0..1000, 0 when not compressed
    long m_reached = -1;
};

/// The small popup that shows thumb-track hints (and can show any text),
/// kept inside the grid's client area.
class CGridHintWnd : public wxPopupWindow {
public:
    enum Placement : int {
        kRightAtX = 2,
        kCentreOnX = 4,
        kBottomAtY = 16,
        kCentreOnY = 32,
    };
    explicit CGridHintWnd(CGridCtrlBase* grid);
    void SetText(const std::string& text, bool redraw);
    const std::string& GetText() const { return m_text; }
    void SetPlacement(int flags) { m_placement = flags; }
    /// Place by the placement flags at (x, y) of the grid's client area.
    void MoveTo(int x, int y, int minWidth);
    void ShowHint();
    void HideHint();
    /// Where the hint lies, in the grid's client coordinates.
    const GridRect& HintRect() const { return m_rect; }

private:
    void OnPaint(wxPaintEvent& event);
    CGridCtrlBase* m_grid;
    std::string m_text;
    GridColor m_textColor = 0;
    GridColor m_backColor = 0xE0FFFF;
    int m_placement = 0;
    int m_textHeight = 0;
    GridRect m_rect;
};

/// The strip of sheet tabs beside the horizontal bar: self-drawn tabs, two
/// arrows that move them by 5 pixels, and a grip that sizes the strip.
class CGridSheetTabs : public wxWindow {
public:
    static constexpr int kMaxTabs = 64;
    explicit CGridSheetTabs(CGridCtrlBase* grid, wxWindow* parent, wxWindowID id);
    /// Add a tab; its index, or -1 when the strip is full.
    int AddTab(const std::string& name, int id, GridColor text = 0, GridColor back = 0xFFFFFF,
               GridColor currentText = 0, GridColor currentBack = 0xFFFFFF);
    int GetTabCount() const { return static_cast<int>(m_tabs.size()); }
    int GetCurrentTab() const { return m_current; }
    int GetScrollOffset() const { return m_offset; }
    int GetLargestOffset() const;
    /// The strip's width becomes max(width, 40); only the bottom strip is laid out.
    void SetTabAreaWidth(int width);
    void Redraw();
    /// The tab under an x of the strip, -1 for none.
    int TabFromX(int x) const;
    /// The arrows: -1 left, +1 right.
    void StepArrow(int direction);
    int ArrowBarWidth() const { return m_arrowWidth; }

private:
    struct Tab {
        std::string name;
        int width;
        int id;
        GridColor text, back, currentText, currentBack;
    };
    int TabLeft(int index) const;
    void SelectTab(int index);
    void OnPaint(wxPaintEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void OnLeftUp(wxMouseEvent& event);
    void OnMotion(wxMouseEvent& event);
    void OnRightDown(wxMouseEvent& event);
    void OnCaptureLost(wxMouseCaptureLostEvent& event);
    void OnHelp(wxHelpEvent& event);

    CGridCtrlBase* m_grid;
    wxFont m_font;
    std::vector<Tab> m_tabs;
    int m_offset = 0;
    int m_arrowWidth = 32;
    int m_current = -1;
    bool m_gripHover = false;
    bool m_gripDrag = false;
};

}  // namespace grid
