/// @file CStyleListBox: lines of "fg\rbg\ntext" drawn in their colours and font flags.
#include "app/options/style_list_box.h"

#include "platform/colour.h"

#include <wx/dc.h>
#include <wx/renderer.h>
#include <wx/settings.h>

namespace app {

namespace {
// Shows one line per style, drawn in that style's own colours and font. AddItem and SetItem pack
// both colours and the name into one string and keep the flags beside it in a record; OnDrawItem
// unpacks the string with SplitLine whenever the row is painted. The number of entries in m_lines
// and the item count of the base class have to change together, and m_background supplies the
// colour for lines without one of their own.
constexpr int kTextIndent = 2;
constexpr int kColouredTail = 25;  ///< the coloured area ends this far after the text
}  // namespace

CStyleListBox::CStyleListBox(wxWindow* parent, int id)
    : wxVListBox(parent, id, wxDefaultPosition, wxSize(-1, 200), wxBORDER_SUNKEN),
      m_background(editor::SystemWindowColour())
{
    SetBackgroundColour(editor::ToWxColour(m_background));
}

// Splits at the first CR and the first LF: "a\rb\nc" gives a, b and c. Without a CR the whole line
// becomes the foreground, and the other two are emptied.
void CStyleListBox::SplitLine(const std::string& line, std::string& foreground, std::string& background,
                              std::string& text)
{
    const std::size_t cr = line.find('\r');
    const std::size_t lf = line.find('\n');
    foreground = line.substr(0, cr == std::string::npos ? line.size() : cr);
    if (cr == std::string::npos) {
        background.clear();
        text.clear();
        return;
    }
    // An LF that is missing or stands before the CR does not end the background, which then takes
    // the rest of the line and leaves the text empty.
    const std::size_t bgEnd = lf == std::string::npos || lf < cr ? line.size() : lf;
    background = line.substr(cr + 1, bgEnd - cr - 1);
    text = bgEnd < line.size() ? line.substr(bgEnd + 1) : std::string();
}

// Returns the index of the new line, so the third line gives 2. The line is scrolled into view and
// the selection is cleared, so the caller has to select a line afterwards.
int CStyleListBox::AddItem(editor::ColourRef foreground, editor::ColourRef background, const std::string& text,
                           int styleIndex, int fill, int italic, int bold, int underline, int useBackground)
{
    Line line;
    line.text = platform::FormatHtmlColour(foreground) + "\r" + platform::FormatHtmlColour(background) + "\n" + text;
    line.record = {styleIndex, fill, italic, bold, underline, useBackground};
    m_lines.push_back(std::move(line));
    // The base class must know the new count before it can scroll to the added row.
    SetItemCount(m_lines.size());
    const int index = int(m_lines.size()) - 1;
    ScrollToRow(std::size_t(index));
    SetSelection(wxNOT_FOUND);
    return index;
}

// Replaces the text and the record of an existing line and repaints just that row. The selection
// is left alone, and a line out of range gives -1 with nothing changed.
int CStyleListBox::SetItem(int line, const std::string& text, int styleIndex, int fill, int italic, int bold,
                           int underline, int useBackground, editor::ColourRef foreground,
                           editor::ColourRef background)
{
    if (line < 0 || line >= GetCount())
        return -1;
    Line& item = m_lines[std::size_t(line)];
    item.text = platform::FormatHtmlColour(foreground) + "\r" + platform::FormatHtmlColour(background) + "\n" + text;
    item.record = {styleIndex, fill, italic, bold, underline, useBackground};
    RefreshRow(std::size_t(line));
    return line;
}

void CStyleListBox::ResetContent()
{
    m_lines.clear();
    SetItemCount(0);
    Refresh();
}

// Also changes what lines with useListBackground show, since they read this colour when painted.
// Without redraw they keep the old look until the next repaint.
void CStyleListBox::SetBackColour(editor::ColourRef colour, bool redraw)
{
    m_background = colour;
    SetBackgroundColour(editor::ToWxColour(colour));
    if (redraw)
        Refresh();
}

wxCoord CStyleListBox::OnMeasureItem(size_t) const
{
    // All rows have the same height, the character height plus 4 pixels.
    return GetCharHeight() + 4;
}

void CStyleListBox::OnDrawBackground(wxDC& dc, const wxRect& rect, size_t) const
{
    // Each line paints itself, the selection as a focus frame.
    dc.SetBrush(wxBrush(editor::ToWxColour(m_background)));
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.DrawRectangle(rect);
}

void CStyleListBox::OnDrawItem(wxDC& dc, const wxRect& rect, size_t n) const
{
    if (n >= m_lines.size())
        return;
    const Line& line = m_lines[n];
    std::string fore, back, text;
    SplitLine(line.text, fore, back, text);
    // A line with no name is left blank, without even a focus frame.
    if (text.empty())
        return;

    wxFont font = GetFont();
    font.SetWeight(line.record.bold == 1 ? wxFONTWEIGHT_BOLD : wxFONTWEIGHT_NORMAL);
    font.SetStyle(line.record.italic ? wxFONTSTYLE_ITALIC : wxFONTSTYLE_NORMAL);
    font.SetUnderlined(line.record.underline != 0);
    dc.SetFont(font);
    const wxString shown = wxString::FromUTF8(text);
    const wxSize extent = dc.GetTextExtent(shown);

    // The list colour is used when the line asks for it, and also when the stored colour text
    // cannot be parsed.
    const editor::ColourRef area = line.record.useListBackground == 1
                                       ? m_background
                                       : platform::ParseHtmlColourText(back).value_or(m_background);
    wxRect coloured = rect;
    // A text 100 pixels wide gets a coloured area of 2 + 100 + 25 = 127, or the width of the row
    // if that is less. With the fill flag the area spans the whole row.
    if (!line.record.fillToEndOfLine)
        coloured.width = std::min(rect.width, kTextIndent + extent.x + kColouredTail);
    dc.SetBrush(wxBrush(editor::ToWxColour(area)));
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.DrawRectangle(coloured);

    dc.SetTextForeground(editor::ToWxColour(platform::ParseHtmlColourText(fore).value_or(0)));
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    // Centres the text vertically: in a row of 20 pixels, a text 14 high starts 3 pixels down.
    dc.DrawText(shown, rect.x + kTextIndent, rect.y + (rect.height - extent.y) / 2);

    // The frame is drawn last, or the coloured area would cover it. The cast is needed because
    // this method is const while DrawFocusRect takes a non-const window.
    if (IsSelected(n))
        wxRendererNative::Get().DrawFocusRect(const_cast<CStyleListBox*>(this), dc, rect, 0);
}

}  // namespace app
