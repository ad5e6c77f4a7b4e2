/// @file CStyleListBox: the syntax colour page's preview list of a language's styles.
#pragma once

#include "editor/colour.h"

#include <string>
#include <vector>
#include <wx/vlbox.h>

namespace app {

/// What a line of the style list draws with besides its text.
struct StyleItemRecord {
    int styleIndex = 0;        ///< index of the style in its language record
    int fillToEndOfLine = 0;   ///< nonzero: the background spans the line
    int italic = 0;
    int bold = 0;              ///< 1: weight 700
    int underline = 0;
    int useListBackground = 0; ///< 1: the line's background is the list's
};

/// Each line's text is "fg\rbg\ntext" (colours as "#RRGGBB"); the line is
/// drawn in its colours and font flags over the list background.
class CStyleListBox : public wxVListBox {
public:
    CStyleListBox(wxWindow* parent, int id);

    /// Adds a line at the end, scrolls it into view and clears the
    /// selection; the line's index.
    int AddItem(editor::ColourRef foreground, editor::ColourRef background, const std::string& text, int styleIndex,
                int fill, int italic, int bold, int underline, int useBackground);
    /// Replaces a line in place; the line's index, -1 when there is no such line.
    int SetItem(int line, const std::string& text, int styleIndex, int fill, int italic, int bold, int underline,
                int useBackground, editor::ColourRef foreground, editor::ColourRef background);
    /// Empties the list.
    void ResetContent();
    void SetBackColour(editor::ColourRef colour, bool redraw);
    editor::ColourRef GetBackColour() const { return m_background; }

    int GetCount() const { return int(m_lines.size()); }
    const std::string& GetLineText(int line) const { return m_lines[std::size_t(line)].text; }
    const StyleItemRecord& GetRecord(int line) const { return m_lines[std::size_t(line)].record; }

    /// The three parts of a line text: foreground, background, visible text.
    static void SplitLine(const std::string& line, std::string& foreground, std::string& background,
                          std::string& text);

protected:
    void OnDrawItem(wxDC& dc, const wxRect& rect, size_t n) const override;
    void OnDrawBackground(wxDC& dc, const wxRect& rect, size_t n) const override;
    wxCoord OnMeasureItem(size_t n) const override;

private:
    struct Line {
        std::string text;
        StyleItemRecord record;
    };
    std::vector<Line> m_lines;
    editor::ColourRef m_background;
};

}  // namespace app
