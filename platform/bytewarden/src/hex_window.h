/// @file HexWindow: the "BytewardenWin" control that shows and edits a ByteStore.
#pragma once

#include "bytewarden/byte_store.h"
#include "bytewarden/protocol.h"
#include "platform/message_window.h"

#include <wx/colour.h>
#include <wx/font.h>
#include <wx/clipbrd.h>
#include <wx/window.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace bytewarden {

/// Offset, hex and character columns over the bytes of one file, with a
/// caret in either column, a selection, insert and overwrite typing, undo,
/// the clipboard and find. The host drives it with the messages of
/// protocol.h and hears back through three notifications. Main thread only.
class HexWindow : public wxWindow, public platform::MessageTarget {
public:
    HexWindow(wxWindow* parent, int id, const std::string& name, long style);
    ~HexWindow() override;

    std::intptr_t OnMessage(unsigned msg, std::uintptr_t wParam, std::intptr_t lParam) override;

    static constexpr int kBytesPerLine = 16;

private:
    enum class Column { Hex, Text };

    // Layout, in character cells.
    int OffsetDigits() const;
    int HexStart() const { return OffsetDigits() + 2; }
    int TextStart() const { return HexStart() + kBytesPerLine * 3 + 1; }
    int TotalColumns() const { return TextStart() + kBytesPerLine + 1; }
    std::uint64_t LineCount() const { return m_store.Length() / kBytesPerLine + 1; }
    std::uint64_t VisibleLines() const;
    std::uint64_t MaxTopLine() const;

    void UpdateMetrics();
    void UpdateScrollbars();
    void SetTopLine(std::uint64_t line);
    void EnsureVisible(std::uint64_t offset);
    /// The byte cell under a point; false outside the hex and character columns' rows.
    void HitTest(const wxPoint& point, std::uint64_t& offset, Column& column, bool& lowNibble) const;

    std::uint64_t SelStart() const { return std::min(m_anchor, m_caret); }
    std::uint64_t SelEnd() const { return std::max(m_anchor, m_caret); }
    bool HasSelection() const { return m_anchor != m_caret; }
    /// Put the caret at `offset` (clamped); without `extend` the selection collapses.
    void MoveCaret(std::uint64_t offset, bool extend);
    bool Editable() const { return (m_options & kOptionEditable) != 0; }

    void TypeHexDigit(int digit);
    void TypeByte(std::uint8_t byte);
    void DeleteBytes(bool backwards);
    bool CopySelection();
    bool CutSelection();
    bool PasteClipboard();
    bool CanPaste() const;
    bool LoadFile(const char* path);
    bool SaveFile(const char* path);
    bool SetFindPattern(const FindPattern* pattern);
    bool FindNext(FindRequest* request);
    bool UndoOrRedo(bool redo);
    void ReportChanges();
    void ContentChanged();

    void OnPaint(wxPaintEvent& event);
    void OnSize(wxSizeEvent& event);
    void OnKeyDown(wxKeyEvent& event);
    void OnChar(wxKeyEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void OnMotion(wxMouseEvent& event);
    void OnLeftUp(wxMouseEvent& event);
    void OnCaptureLost(wxMouseCaptureLostEvent& event);
    void OnScroll(wxScrollWinEvent& event);
    void OnMouseWheel(wxMouseEvent& event);
    void OnFocusChange(wxFocusEvent& event);
    /// The answer of an asynchronous ask for the clipboard's formats.
    void OnClipboardFormats(wxClipboardEvent& event);

    ByteStore m_store;
    std::uint64_t m_caret = 0;
    std::uint64_t m_anchor = 0;
    bool m_lowNibble = false;     ///< the caret is on a byte's second hex digit
    bool m_nibblePending = false; ///< the first digit of the caret's byte was just typed
    Column m_column = Column::Hex;
    bool m_insertMode = false;
    std::uintptr_t m_options = kOptionEditable;
    std::array<wxColour, 8> m_colours;

    std::uint64_t m_topLine = 0;
    int m_leftColumn = 0;
    std::uint64_t m_scrollScale = 1;  ///< lines per scroll-bar unit (the bar's range is an int)
    wxFont m_font;
    int m_charWidth = 8;
    int m_lineHeight = 16;
    bool m_dragging = false;
    std::uint64_t m_dragOrigin = 0;  ///< the byte where a drag started

    int m_wheelRest = 0;  ///< wheel rotation (times 3) not yet turned into lines

    // The paste state: asked of the clipboard once after a change of focus,
    // then kept fresh by asynchronous asks (at most one every
    // kPasteAskIntervalMs), never by a round trip on every update pass.
    mutable bool m_pasteKnown = false;
    mutable bool m_pasteState = false;
    mutable bool m_pasteAsking = false;
    mutable wxLongLong m_pasteAskedAt = 0;

    std::vector<std::uint8_t> m_findPattern;
    bool m_findMatchCase = true;

    // What the parent was last told.
    std::uint64_t m_reportedCaret = 0;
    bool m_reportedModified = false;
    bool m_reportedInsert = false;

    wxDECLARE_EVENT_TABLE();
};

}  // namespace bytewarden
