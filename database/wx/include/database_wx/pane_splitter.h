/// @file CPaneSplitter: n windows along one direction with draggable bars between them.
#pragma once

#include <vector>
#include <wx/window.h>

namespace database_wx {

/// Lays out n pane windows (not owned) stacked (any orientation but 1) or
/// side by side (1), each with a share of the space in units of 1/32768.
/// Dragging a bar moves it live (drawn in the splitter's own paint).
class CPaneSplitter : public wxWindow {
public:
    static constexpr int kUnits = 32768;

    CPaneSplitter(int panes, int orientation, int minimumPane, int barWidth);
    bool Create(wxWindow* parent, wxWindowID id);

    void SetPaneWeights(const std::vector<int>& weights);
    void SetPane(int index, wxWindow* window);
    void SetFocusPane(int index);
    wxWindow* GetPane(int index) const;
    int GetPaneCount() const { return m_count; }
    const std::vector<int>& Fractions() const { return m_fractions; }
    const std::vector<int>& Edges() const { return m_edges; }
    bool IsVertical() const { return m_orientation == 1; }
    /// The bar being dragged (-1 none) and where it is drawn.
    int DragBar() const { return m_dragBar; }
    int DragPosition() const { return m_dragPos; }

    /// Fractions and edges for an extent: panes at or below the minimum are
    /// held at it and the others share the rest; without room for every
    /// minimum the panes get it from the first on until the space runs out.
    /// Pure: the whole layout arithmetic.
    static void RecalcLayout(std::vector<int>& fractions, int extent, int minimumPane, int barWidth,
                             std::vector<int>& edges);
    void RecalcLayout();
    void MovePanes();

private:
    void OnPaint(wxPaintEvent& event);
    void OnSize(wxSizeEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void OnMotion(wxMouseEvent& event);
    void OnLeftUp(wxMouseEvent& event);
    void OnCaptureLost(wxMouseCaptureLostEvent& event);
    int Along(const wxPoint& pt) const { return IsVertical() ? pt.x : pt.y; }
    int Extent() const;
    int Across() const;

    int m_count;
    int m_orientation;
    int m_minimum;
    int m_bar;
    std::vector<wxWindow*> m_panes;
    std::vector<int> m_fractions;
    std::vector<int> m_edges;
    int m_dragBar = -1;
    int m_dragPos = 0;
    int m_dragLength = 0;
    int m_dragOffset = 0;
};

}  // namespace database_wx
