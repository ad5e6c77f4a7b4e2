/// @file CRulerBar and CEditorPanel: the column ruler above each text editor.
#include "editor/ruler_bar.h"

#include "editor/colour.h"
#include "editor/scintilla_messages.h"
#include "editor/wispen_host.h"

#include <algorithm>
#include <wx/dcbuffer.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/settings.h>
#include <wx/sizer.h>

namespace editor {

// Draws a column ruler above a text editor, with the caret's column filled in and a thin line that
// follows the mouse. The editor's metrics, sideways scrolling and resizes lead to Sync, which
// builds a RulerState and, if it differs from the last one, drops the cached bitmap and asks for a
// repaint. OnPaint rebuilds the bitmap through DrawRuler, which gets its positions from
// ComputeRulerLayout. The mouse line goes over the bitmap, so moving it keeps the cache valid.
RulerLayout ComputeRulerLayout(const RulerState& state, int innerWidth,
                               const std::function<int(const std::string&)>& textWidth)
{
    RulerLayout layout;
    if (state.charWidth <= 0)
        return layout;
    // Ticks start one pixel left of the text. With margins of 20, characters of 8 and a line caret
    // they fall at 19, 26, 34 and 42; with a block caret at 19, 27, 35 and 43. Without margins the
    // first is at -1, which DrawRuler skips.
    int x = state.marginsWidth - 1;
    int column = state.firstColumn;
    int lastRight = 0;  // right edge of the last number written
    bool first = true;
    while (x < innerWidth) {
        layout.ticks.push_back({x, column});
        if (column % 10 == 0) {
            const int width = textWidth(std::to_string(column));
            const int left = x - width / 2;
            // A number that would touch or overlap the one before it is left out, though its tick
            // stays. As lastRight starts at 0, so is one that would begin at or left of the edge:
            // column 0 at x 0 with a width of 6 gives left -3.
            if (left > lastRight) {
                layout.labels.push_back({left, column});
                lastRight = left + width;
            }
        }
        // With a line caret the first step is one pixel shorter.
        x += first && !state.blockCaret ? state.charWidth - 1 : state.charWidth;
        first = false;
        ++column;
    }
    return layout;
}

int FirstColumnFromOffset(int xOffset, int charWidth)
{
    return charWidth > 0 ? xOffset / charWidth : 0;
}

int ColumnFromX(int x, int marginsWidth, int xOffset, int charWidth)
{
    if (charWidth <= 0)
        return -1;
    // The sign is tested before the division because C++ rounds towards zero: -3 / 8 would pass
    // for column 0. With x 45, margins 20, offset 16 and characters of 8, 41 pixels give column 5.
    const int pixels = x - marginsWidth + xOffset;
    return pixels < 0 ? -1 : pixels / charWidth;
}

platform::ColourRef BlendColour(platform::ColourRef colour, platform::ColourRef background, int alpha)
{
    // Source over with the colour premultiplied by alpha, channel by channel.
    alpha = std::clamp(alpha, 0, 255);
    platform::ColourRef result = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        const unsigned c = (colour >> shift) & 0xFF;
        const unsigned b = (background >> shift) & 0xFF;
        // Adding 127 rounds to the nearest value instead of down. Colour 200 over 101 at alpha 64
        // gives 32091, or 32218 with the 127, and so 126 rather than 125.
        const unsigned v = (c * unsigned(alpha) + b * unsigned(255 - alpha) + 127) / 255;
        result |= (v & 0xFF) << shift;
    }
    return result;
}

// ------------------------------------------------------------------ CRulerBar

CRulerBar::CRulerBar(wxWindow* parent, CMFCScintilla& editor)
    : wxWindow(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxBORDER_NONE | wxFULL_REPAINT_ON_RESIZE),
      m_editor(editor), m_editorAlive(&editor)
{
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    SetMinSize(wxSize(-1, FromDIP(kRulerHeight + kGapHeight)));
    SetCursor(wxCursor(wxCURSOR_ARROW));
    Bind(wxEVT_PAINT, &CRulerBar::OnPaint, this);
    Bind(wxEVT_SIZE, [this](wxSizeEvent& e) {
        e.Skip();
        m_cacheValid = false;
    });
    editor.SetRulerListener([this](const RulerMetrics& metrics) { OnMetrics(metrics); });
    // wxSTC keeps its own scroll bars: the offset is read when it scrolled
    // sideways and after a resize. Member handlers: wx unbinds them when
    // this bar goes first.
    editor.Bind(wxEVT_STC_UPDATEUI, &CRulerBar::OnEditorUpdateUI, this);
    editor.Bind(wxEVT_SIZE, &CRulerBar::OnEditorSize, this);
    editor.Bind(wxEVT_MOTION, &CRulerBar::OnEditorMotion, this);
    editor.Bind(wxEVT_LEAVE_WINDOW, &CRulerBar::OnEditorLeave, this);
    // Starts hidden so that OnMetrics sees a change if the ruler is wanted, and then shows it and
    // lays out the parent.
    Hide();
    OnMetrics(editor.GetRulerMetrics());
}

CRulerBar::~CRulerBar()
{
    // The listener captures this bar, so it has to be removed before the bar goes. The editor may
    // have been destroyed first, and then must not be touched.
    if (m_editorAlive)
        m_editor.SetRulerListener(nullptr);
}

void CRulerBar::OnEditorUpdateUI(wxStyledTextEvent& event)
{
    event.Skip();
    if (event.GetUpdated() & sci::SC_UPDATE_H_SCROLL)
        Sync();
}

void CRulerBar::OnEditorSize(wxSizeEvent& event)
{
    event.Skip();
    // The offset settles once the editor has laid itself out.
    CallAfter([this] { Sync(); });
}

void CRulerBar::OnMetrics(const RulerMetrics& metrics)
{
    m_metrics = metrics;
    // The parent is laid out again just when visibility changes, since a hidden window gives up
    // its room in the sizer. Showing comes before Sync, which does nothing for a hidden bar.
    if (metrics.shown != IsShown()) {
        Show(metrics.shown);
        if (GetParent())
            GetParent()->Layout();
    }
    Sync();
}

void CRulerBar::Sync()
{
    if (!IsShown() || !m_editorAlive)
        return;
    const int xOffset = int(m_editor.SendDirect(sci::SCI_GETXOFFSET));
    RulerState next;
    next.blockCaret = m_metrics.blockCaret;
    next.charWidth = m_metrics.charWidth;
    next.marginsWidth = m_metrics.marginsWidth;
    next.firstColumn = FirstColumnFromOffset(xOffset, m_metrics.charWidth);
    // The caret arrives as a pixel position and becomes a column here, so a move within one column
    // leaves the state equal and causes no repaint.
    next.caretColumn = ColumnFromX(m_metrics.caretColumn, m_metrics.marginsWidth, xOffset, m_metrics.charWidth);
    if (next == m_state && m_cacheValid)
        return;
    m_state = next;
    m_cacheValid = false;
    Refresh(false);
}

wxFont CRulerBar::RulerFont() const
{
    wxFont font = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
    font.SetPixelSize(wxSize(0, FromDIP(10)));
    font.SetWeight(wxFONTWEIGHT_NORMAL);
    return font;
}

void CRulerBar::DrawRuler(wxDC& dc, const wxRect& rect, const RulerColours& colours) const
{
    const wxColour window = wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW);
    const wxColour text = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNTEXT);
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(window));
    dc.DrawRectangle(rect);
    const wxRect inner = wxRect(rect).Deflate(2);
    // The font must be set before the layout is computed, because the label widths are measured on
    // this same DC.
    dc.SetFont(RulerFont());
    dc.SetTextForeground(text);
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);

    const RulerLayout layout = ComputeRulerLayout(
        m_state, inner.width, [&dc](const std::string& label) { return dc.GetTextExtent(label).x; });
    const ColourRef cell = colours.useTransparency
                               ? BlendColour(colours.caretLine, FromWxColour(window), colours.transparency)
                               : colours.caretLine;
    const int tickLength = inner.height / 4;
    std::size_t nextLabel = 0;
    for (const RulerLayout::Tick& tick : layout.ticks) {
        const int x = inner.x + tick.x;
        if (tick.column == m_state.caretColumn && tick.x >= 0) {
            dc.SetPen(*wxTRANSPARENT_PEN);
            dc.SetBrush(wxBrush(ToWxColour(cell)));
            dc.DrawRectangle(x, inner.y, m_state.charWidth, inner.height);
        }
        if (tick.x >= 0 && x < inner.GetRight()) {
            dc.SetPen(wxPen(text, 1));
            // DrawLine leaves out its end point, hence the + 1. With inner.y 2 and a height of 16,
            // bottom is 16 and tickLength 4, so the line covers rows 13 to 16.
            const int bottom = inner.GetBottom() - 1;
            dc.DrawLine(x, bottom - tickLength + 1, x, bottom + 1);
        }
        if (nextLabel < layout.labels.size() && layout.labels[nextLabel].column == tick.column) {
            dc.DrawText(std::to_string(tick.column), inner.x + layout.labels[nextLabel].left, inner.y);
            ++nextLabel;
        }
    }
}

void CRulerBar::OnPaint(wxPaintEvent&)
{
    wxPaintDC paint(this);
    const wxSize size = GetClientSize();
    const int rulerHeight = std::min(size.y, FromDIP(kRulerHeight));
    if (size.x <= 0 || size.y <= 0)
        return;
    if (!m_cacheValid || m_cache.GetWidth() != size.x || m_cache.GetHeight() != rulerHeight) {
        m_cache = wxBitmap(size.x, std::max(1, rulerHeight), 24);
        // This DC ends with the block and so releases the bitmap before it is drawn below; wx does
        // not allow drawing a bitmap that is still selected into another DC.
        wxMemoryDC memory(m_cache);
        const app::ViewSettingsRec s = GetWispenHost().GetViewSettings();
        DrawRuler(memory, wxRect(0, 0, size.x, rulerHeight),
                  {s.CaretLineColour, s.CaretLineTransparency, s.UseCaretLineTransparency});
        m_cacheValid = true;
        ++m_rulerDraws;
    }
    paint.DrawBitmap(m_cache, 0, 0);
    // The gap: a button-shadow row under the ruler, then a black one.
    paint.SetPen(wxPen(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNSHADOW), 1));
    paint.DrawLine(0, rulerHeight, size.x, rulerHeight);
    paint.SetPen(*wxBLACK_PEN);
    paint.DrawLine(1, rulerHeight + 1, size.x, rulerHeight + 1);
    if (m_markerX >= 0) {
        paint.SetPen(wxPen(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNTEXT), 1));
        paint.DrawLine(m_markerX, 2, m_markerX, rulerHeight - 2);
    }
}

void CRulerBar::RefreshMarker(int x)
{
    if (x >= 0)
        RefreshRect(wxRect(x, 0, 1, FromDIP(kRulerHeight)), false);
}

void CRulerBar::SetMarker(int x)
{
    if (x == m_markerX)
        return;
    // Only the old and the new strip are painted again, from the cache.
    RefreshMarker(m_markerX);
    m_markerX = x;
    RefreshMarker(m_markerX);
}

void CRulerBar::OnEditorMotion(wxMouseEvent& event)
{
    event.Skip();
    // The x is in the editor's coordinates but is used as the ruler's own, which relies on
    // CEditorPanel giving both the same left edge.
    if (IsShown())
        SetMarker(event.GetX());
}

void CRulerBar::OnEditorLeave(wxMouseEvent& event)
{
    event.Skip();
    SetMarker(-1);
}

// --------------------------------------------------------------- CEditorPanel

CEditorPanel::CEditorPanel(wxWindow* parent)
    : wxWindow(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxBORDER_NONE, "EditorPanel")
{
    // The rulers and the editor cover the panel: nothing of its own is
    // seen, and the caret's blink repaints through it twice a second.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
}

void CEditorPanel::Attach(CMFCScintilla& editor)
{
    m_ruler = new CRulerBar(this, editor);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    // Proportion 0 keeps the ruler at its minimum height, and the editor takes the rest.
    sizer->Add(m_ruler, 0, wxEXPAND);
    sizer->Add(&editor, 1, wxEXPAND);
    SetSizer(sizer);
    // The editor takes the focus a click on the panel would have had.
    Bind(wxEVT_SET_FOCUS, [&editor](wxFocusEvent&) { editor.SetFocus(); });
}

}  // namespace editor
