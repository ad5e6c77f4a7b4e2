/// @file CRulerBar: the column ruler above a text editor, and the panel that stacks the two.
#pragma once

#include "editor/mfc_scintilla.h"
#include "platform/colour.h"

#include <functional>
#include <string>
#include <vector>
#include <wx/bitmap.h>
#include <wx/weakref.h>
#include <wx/window.h>

class wxDC;

namespace editor {

/// What the ruler shows, in pixels of the editor and columns of its text.
struct RulerState {
    bool blockCaret = false;
    int charWidth = 0;     ///< width of "9" in the default style
    int marginsWidth = 0;  ///< x of the first text column
    int firstColumn = 0;   ///< the column at the text area's left edge
    int caretColumn = -1;  ///< the caret's column (-1: none)

    bool operator==(const RulerState&) const = default;
};

/// Where the ruler's ticks and numbers go inside its inner rectangle.
struct RulerLayout {
    struct Tick {
        int x;       ///< from the inner rectangle's left
        int column;
    };
    struct Label {
        int left;    ///< the number's left edge, from the inner rectangle's left
        int column;
    };
    std::vector<Tick> ticks;
    std::vector<Label> labels;
};

/// Ticks from marginsWidth - 1 on, one per column (the first step one pixel
/// shorter with a line caret), a number every 10 columns centred on its
/// tick, skipped when it would start left of the last one's right edge.
RulerLayout ComputeRulerLayout(const RulerState& state, int innerWidth,
                               const std::function<int(const std::string&)>& textWidth);
/// The column at the text area's left edge (0 without a char width).
int FirstColumnFromOffset(int xOffset, int charWidth);
/// The column under an x of the editor's window (SCI_POINTXFROMPOSITION).
int ColumnFromX(int x, int marginsWidth, int xOffset, int charWidth);
/// colour composed over background at alpha (0 transparent, 255 opaque).
platform::ColourRef BlendColour(platform::ColourRef colour, platform::ColourRef background, int alpha);

/// The caret cell's colour and blending (the view settings).
struct RulerColours {
    platform::ColourRef caretLine = 0xEED2C1;
    int transparency = 255;
    bool useTransparency = false;
};

/// The ruler strip above one editor: 25 pixels of ruler, then a gap of two
/// one-pixel lines (button shadow, then black). It learns the editor's
/// metrics and caret through the wrapper's ruler listener and reads the
/// horizontal scroll offset at update-UI and after resizes; the ruler is
/// drawn into a cached bitmap again only when metrics, caret column or first
/// column change. The mouse marker is a one-pixel strip over that bitmap.
/// Main thread only.
class CRulerBar : public wxWindow {
public:
    static constexpr int kRulerHeight = 25;
    static constexpr int kGapHeight = 2;

    CRulerBar(wxWindow* parent, CMFCScintilla& editor);
    ~CRulerBar() override;

    bool AcceptsFocus() const override { return false; }

    const RulerState& GetState() const { return m_state; }
    /// How many times the ruler was drawn again (each change repaints once).
    int GetRulerDraws() const { return m_rulerDraws; }
    int GetMarkerX() const { return m_markerX; }

    /// Reads the editor's metrics, caret and scroll offset; repaints when
    /// anything the ruler shows changed.
    void Sync();
    /// Draws the ruler into rect (the whole 25-pixel strip).
    void DrawRuler(wxDC& dc, const wxRect& rect, const RulerColours& colours) const;

private:
    void OnMetrics(const RulerMetrics& metrics);
    void OnPaint(wxPaintEvent& event);
    void OnEditorUpdateUI(wxStyledTextEvent& event);
    void OnEditorSize(wxSizeEvent& event);
    void OnEditorMotion(wxMouseEvent& event);
    void OnEditorLeave(wxMouseEvent& event);
    void SetMarker(int x);
    void RefreshMarker(int x);
    wxFont RulerFont() const;

    CMFCScintilla& m_editor;
    wxWeakRef<CMFCScintilla> m_editorAlive;  ///< the editor may die first (it is the older sibling)
    RulerMetrics m_metrics;
    RulerState m_state;
    bool m_cacheValid = false;
    wxBitmap m_cache;
    int m_rulerDraws = 0;
    int m_markerX = -1;
};

/// A small panel holding an editor with its ruler above it; the splitter of
/// a text frame holds these panels, not the bare editors. With the ruler
/// hidden the editor starts at the panel's top.
class CEditorPanel : public wxWindow {
public:
    explicit CEditorPanel(wxWindow* parent);
    /// Puts the editor (a child of this panel) below a new ruler.
    void Attach(CMFCScintilla& editor);
    CRulerBar* GetRuler() const { return m_ruler; }

private:
    CRulerBar* m_ruler = nullptr;
};

}  // namespace editor
