/// @file CFindInFilesResults: the list of a find-results pane, its hits and their export.
#pragma once

#include "editor/wispen_view_commands.h"

#include <memory>
#include <string>
#include <vector>
#include <wx/docview.h>
#include <wx/listctrl.h>
#include <wx/timer.h>
#include <wx/weakref.h>

namespace editor {

/// What one hit of the list remembers. Positions are those of the editor:
/// the match's byte offset within its line and its length in bytes; the
/// column is the one the line shows.
struct FindResultItem {
    std::string path;   ///< UTF-8, whole
    int line = 0;       ///< 1-based
    int column = 0;     ///< as shown
    int matchStart = 0;
    int matchLength = 0;
    wxWeakRef<wxWindow> frame;      ///< the open document's frame (hits of open documents)
    wxWeakRef<wxDocument> document;
};

/// The list of one find-results pane: text lines (header, banners, errors,
/// summary) and hits, one line each; a hit opens on its match. A virtual
/// list without header or horizontal scroll bar, so that long searches
/// stay fast. Implements the view's IFindResultsWindow so the text view's
/// Find All lists into it. Main thread only.
class CFindInFilesResults : public wxListCtrl, public IFindResultsWindow {
public:
    static constexpr int kCmdGoToNextResult = 6255;
    static constexpr int kContextMenu = 6256;
    static constexpr int kCmdExport = 6257;
    static constexpr int kCmdCopy = 6258;

    /// id: the pane's id (59601 and up).
    CFindInFilesResults(wxWindow* parent, int id);
    ~CFindInFilesResults() override;

    using wxListCtrl::Show;

    // IFindResultsWindow
    void Clear() override;
    void AddResult(wxView* view, const std::string& path, const std::string& lineText, int line, int column,
                   int matchOffset, int matchLength) override;
    /// Shows the pane that holds the list.
    void Show() override;

    /// Appends a text line (its line breaks removed) and scrolls it to the top.
    void AddTextLine(const std::string& text);
    /// Appends a hit "%s (%d): %s" (column < 0) or "%s (%d,%d): %s"; CR, LF
    /// and TAB are removed from the line text. frame and document are null
    /// for hits in files.
    void AddHit(wxWindow* frame, wxDocument* document, const std::string& path, const std::string& lineText,
                int line, int column, int matchStart, int matchLength);

    /// While a batch is open, adding defers the list's refresh to its end.
    void BeginBatch() { ++m_batch; }
    void EndBatch();

    int GetLineCount() const { return int(m_lines.size()); }
    bool IsEmpty() const { return m_lines.empty(); }
    const std::string& GetLineText(int index) const { return m_lines[size_t(index)].text; }
    /// The hit of a line, null for text lines.
    const FindResultItem* GetItem(int index) const;

    /// Opens the hit of a line on its match; text lines do nothing.
    void OpenResult(int index);
    /// Selects the next hit after the selected line (wrapping to the first)
    /// and opens it.
    void GoToNextResult();

    /// "FileName,Line,Column\r\n" then a line per hit; empty for an empty list.
    std::string BuildCsv() const;
    /// Writes the list to a file: Ansi when every character fits, else UTF-8
    /// with a byte-order mark. False when it cannot be written.
    bool ExportTo(const std::string& path) const;
    /// Export (6257): asks for the file, then ExportTo.
    void Export();
    /// Copy (6258): the list to the clipboard.
    bool CopyToClipboard() const;

    /// A field of the list, quoted when it holds a comma, a quote, CR or LF.
    static std::string CsvField(const std::string& field);

protected:
    wxString OnGetItemText(long item, long column) const override;

private:
    struct Line {
        std::string text;
        std::unique_ptr<FindResultItem> item;
    };

    void Append(Line line, bool textLine);
    /// The list shows what was added at the next refresh tick, so that a
    /// stream of hits costs one repaint per tick, not one per hit.
    void ScheduleSync();
    void Sync();
    void SelectLine(int index);
    void FitColumn();
    void OnActivated(wxListEvent& event);
    void OnContextMenu(wxContextMenuEvent& event);
    void OnExport(wxCommandEvent& event);
    void OnCopy(wxCommandEvent& event);
    void OnSize(wxSizeEvent& event);

    std::vector<Line> m_lines;
    int m_batch = 0;
    wxTimer m_syncTimer;
    int m_scrollTo = -1;    ///< the line to bring into view at the next sync
    bool m_scrollToTop = false;  ///< ... as the top line (text lines)
};

}  // namespace editor
