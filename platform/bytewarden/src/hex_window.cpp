/// @file HexWindow: drawing, keys, mouse, clipboard and the message protocol of the hex control.
#include "hex_window.h"

#include "bytewarden/hex_text.h"
#include "platform/hex_text.h"
#include "platform/scroll_bars.h"

#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/dcbuffer.h>
#include <wx/settings.h>
#include <wx/time.h>

#include <algorithm>
#include <climits>

namespace bytewarden {

namespace {

/// The clipboard format that carries the selected bytes unchanged.
const char kBytesFormat[] = "application/x-bytewarden-bytes";
/// Larger selections are not copied: their hex text alone would take three
/// times their size in memory.
constexpr std::uint64_t kMaxClipboardBytes = 64u << 20;
constexpr long kPasteAskIntervalMs = 500;

// The red part sits in the lowest byte: 0x00FF8000 becomes red 0, green 128, blue 255.
wxColour FromColorRef(std::intptr_t ref)
{
    const auto v = static_cast<std::uint32_t>(ref);
    return wxColour(v & 0xFF, (v >> 8) & 0xFF, (v >> 16) & 0xFF);
}


long WxStyle(long style)
{
    // The host passes its window style bits: WS_VSCROLL and WS_HSCROLL.
    constexpr long kVScroll = 0x00200000, kHScroll = 0x00100000;
    // wxWANTS_CHARS lets Tab and the arrow keys reach OnKeyDown instead of moving the focus
    // between controls.
    long wx = wxWANTS_CHARS | wxFULL_REPAINT_ON_RESIZE;
    // A style of 0 gets both scroll bars; any other value gets just the bars whose bits it
    // carries. UpdateScrollbars tests the same flags before it touches a bar.
    if (style == 0 || (style & kVScroll))
        wx |= wxVSCROLL;
    if (style == 0 || (style & kHScroll))
        wx |= wxHSCROLL;
    return wx;
}

}  // namespace

wxBEGIN_EVENT_TABLE(HexWindow, wxWindow)
    EVT_PAINT(HexWindow::OnPaint)
    EVT_SIZE(HexWindow::OnSize)
    EVT_KEY_DOWN(HexWindow::OnKeyDown)
    EVT_CHAR(HexWindow::OnChar)
    EVT_LEFT_DOWN(HexWindow::OnLeftDown)
    EVT_MOTION(HexWindow::OnMotion)
    EVT_LEFT_UP(HexWindow::OnLeftUp)
    EVT_MOUSE_CAPTURE_LOST(HexWindow::OnCaptureLost)
    EVT_SCROLLWIN(HexWindow::OnScroll)
    EVT_MOUSEWHEEL(HexWindow::OnMouseWheel)
    EVT_SET_FOCUS(HexWindow::OnFocusChange)
    EVT_KILL_FOCUS(HexWindow::OnFocusChange)
wxEND_EVENT_TABLE()

HexWindow::HexWindow(wxWindow* parent, int id, const std::string& name, long style)
    : wxWindow(parent, id, wxDefaultPosition, wxDefaultSize, WxStyle(style), name.empty() ? kWindowName : name)
{
    // OnPaint fills the whole background itself, and its auto-buffered DC requires this style to
    // be set.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    // Overlay scroll bars would repaint the whole view at every frame of their fading.
    platform::UseClassicScrollBars(this);
    m_colours[kColourBackground] = wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW);
    const wxColour text = wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT);
    // Slots from 1 up start with the system text colour until the host sets them through
    // kSetColour.
    for (unsigned i = 1; i < m_colours.size(); ++i)
        m_colours[i] = text;
    m_font = wxFont(wxFontInfo(10).Family(wxFONTFAMILY_TELETYPE));
    // The font must be set before UpdateMetrics, which measures text in the window's current font.
    // UpdateScrollbars in turn divides by the cell size measured there.
    SetFont(m_font);
    UpdateMetrics();
    UpdateScrollbars();
    Bind(wxEVT_CLIPBOARD_CHANGED, &HexWindow::OnClipboardFormats, this);
}

void HexWindow::OnClipboardFormats(wxClipboardEvent& event)
{
    // This is the answer to the ask that CanPaste started. Clearing the flag lets CanPaste send
    // the next one.
    m_pasteAsking = false;
    m_pasteState = event.SupportsFormat(wxDataFormat(kBytesFormat)) || event.SupportsFormat(wxDF_UNICODETEXT) ||
                   event.SupportsFormat(wxDF_TEXT);
    m_pasteKnown = true;
}

HexWindow::~HexWindow()
{
    // The host may close the view in the middle of a drag.
    if (HasCapture())
        ReleaseMouse();
}

// ---- layout and scrolling --------------------------------------------------

int HexWindow::OffsetDigits() const
{
    // Eight digits cover lengths below 4 GiB, and each further four bits of the length add one: a
    // length of 0x100000000 gives nine. The hex and text columns start after these digits, so they
    // shift right when the data grows past such a limit.
    int digits = 8;
    for (std::uint64_t len = m_store.Length() >> 32; len != 0; len >>= 4)
        ++digits;
    return digits;
}

std::uint64_t HexWindow::VisibleLines() const
{
    // A partly visible line at the bottom is not counted: 410 pixels with 16-pixel lines give 25.
    // The result is at least 1, so paging and scrolling still advance in a tiny window.
    const int h = GetClientSize().GetHeight();
    return static_cast<std::uint64_t>(std::max(1, h / std::max(1, m_lineHeight)));
}

std::uint64_t HexWindow::MaxTopLine() const
{
    // LineCount includes the line of the append position, so 160 bytes make 11 lines; with 4
    // visible the last top line is 7. The comparison keeps the unsigned subtraction from wrapping
    // when everything fits.
    const std::uint64_t lines = LineCount(), visible = VisibleLines();
    return lines > visible ? lines - visible : 0;
}

void HexWindow::UpdateMetrics()
{
    int w = 0, h = 0;
    // Measuring ten digits and dividing averages out rounding in the width of one. Both sizes are
    // kept at 1 or more because layout and hit testing divide by them.
    GetTextExtent("0000000000", &w, &h);
    m_charWidth = std::max(1, w / 10);
    m_lineHeight = std::max(1, h);
}

void HexWindow::UpdateScrollbars()
{
    const std::uint64_t lines = LineCount();
    // The bar takes int positions, so huge files are scaled down. With 2^31 lines the scale is 3
    // and the range below becomes 715827883, which fits; up to 2^30 lines the scale stays 1.
    m_scrollScale = lines > (1u << 30) ? lines / (1u << 30) + 1 : 1;
    // The data may have shrunk or the window grown since the top line was set, so it is clamped
    // before the bar position is derived from it.
    m_topLine = std::min(m_topLine, MaxTopLine());
    if (HasFlag(wxVSCROLL)) {
        const int range = static_cast<int>(lines / m_scrollScale) + 1;
        const int thumb = static_cast<int>(std::max<std::uint64_t>(1, VisibleLines() / m_scrollScale));
        SetScrollbar(wxVERTICAL, static_cast<int>(m_topLine / m_scrollScale), thumb, range);
    }
    const int visibleColumns = std::max(1, GetClientSize().GetWidth() / m_charWidth);
    const int total = TotalColumns();
    // Callers may leave any value in m_leftColumn and rely on this clamp; OnScroll does so for
    // steps past either edge.
    m_leftColumn = std::clamp(m_leftColumn, 0, std::max(0, total - visibleColumns));
    // When all columns fit, the range is 0 and there is nothing to scroll.
    if (HasFlag(wxHSCROLL))
        SetScrollbar(wxHORIZONTAL, m_leftColumn, visibleColumns, total > visibleColumns ? total : 0);
}

void HexWindow::SetTopLine(std::uint64_t line)
{
    // Callers may pass a line past the end. If the clamped line is already on top, nothing is
    // redrawn.
    line = std::min(line, MaxTopLine());
    if (line == m_topLine)
        return;
    m_topLine = line;
    UpdateScrollbars();
    Refresh();
}

void HexWindow::EnsureVisible(std::uint64_t offset)
{
    const std::uint64_t line = offset / kBytesPerLine, visible = VisibleLines();
    if (line < m_topLine)
        SetTopLine(line);
    else if (line >= m_topLine + visible)
        SetTopLine(line - visible + 1);
}

void HexWindow::HitTest(const wxPoint& point, std::uint64_t& offset, Column& column, bool& lowNibble) const
{
    // During a drag the point can lie outside the window. Negative coordinates count as 0, which
    // gives the first visible line and the leftmost visible cell.
    const int y = std::max(0, point.y);
    const std::uint64_t line = m_topLine + static_cast<std::uint64_t>(y / m_lineHeight);
    const int cell = std::max(0, point.x) / m_charWidth + m_leftColumn;
    int byte = 0;
    lowNibble = false;
    // The blank cell before the text column counts as text. With eight offset digits the hex cells
    // are 10 to 57, cell 58 is the gap and the characters start at 59.
    if (cell >= TextStart() - 1) {
        column = Column::Text;
        byte = std::clamp(cell - TextStart(), 0, kBytesPerLine - 1);
    } else {
        column = Column::Hex;
        const int inHex = std::max(0, cell - HexStart());
        // A byte takes three cells: two digits and a space. Cell 4 of the hex area gives byte 1
        // with its low digit; the space after a byte also counts as its low digit.
        byte = std::min(inHex / 3, kBytesPerLine - 1);
        lowNibble = inHex < kBytesPerLine * 3 && inHex % 3 != 0;
    }
    const std::uint64_t lineStart = line * kBytesPerLine;
    // Points past the data land on the append position, which equals the length. No byte is there,
    // so it has no low digit to point at.
    offset = std::min<std::uint64_t>(lineStart + static_cast<std::uint64_t>(byte), m_store.Length());
    if (offset == m_store.Length())
        lowNibble = false;
}

// ---- caret, selection and notifications ------------------------------------

void HexWindow::MoveCaret(std::uint64_t offset, bool extend)
{
    // The caret may equal the length, which is where appending starts. This method neither scrolls
    // nor notifies the parent; callers follow it with EnsureVisible or ContentChanged and with
    // ReportChanges where they need them.
    m_caret = std::min(offset, m_store.Length());
    if (!extend)
        m_anchor = m_caret;
    // With extend the anchor stays where it was, but an erase may have left it beyond the end.
    m_anchor = std::min(m_anchor, m_store.Length());
    // Any move gives up a half-typed byte, so the next hex digit is a high one again. Code that
    // wants the low digit must set m_lowNibble after this call.
    m_lowNibble = false;
    m_nibblePending = false;
    Refresh();
}

void HexWindow::ReportChanges()
{
    // Each new value is stored before the parent is told. If the parent sends a message from its
    // handler, the nested ReportChanges at the end of OnMessage then finds no difference and does
    // not repeat the notification.
    if (m_caret != m_reportedCaret) {
        m_reportedCaret = m_caret;
        platform::NotifyParent(this, kCaretMoved);
    }
    if (m_store.IsModified() != m_reportedModified) {
        m_reportedModified = m_store.IsModified();
        platform::NotifyParent(this, kModifiedChanged);
    }
    if (m_insertMode != m_reportedInsert) {
        m_reportedInsert = m_insertMode;
        platform::NotifyParent(this, kInsertModeChanged);
    }
}

void HexWindow::ContentChanged()
{
    // The data may have become shorter, so both ends of the selection are clamped first.
    // EnsureVisible then works with a valid caret and with a top line that UpdateScrollbars has
    // already limited.
    m_caret = std::min(m_caret, m_store.Length());
    m_anchor = std::min(m_anchor, m_store.Length());
    UpdateScrollbars();
    EnsureVisible(m_caret);
    Refresh();
}

// ---- editing ----------------------------------------------------------------

void HexWindow::TypeHexDigit(int digit)
{
    m_store.BeginStep();  // a typed byte that replaces a selection undoes as one step
    // In overwrite mode the selected bytes are kept and typing starts over the first of them.
    // MoveCaret clears m_lowNibble, so the digit that follows a selection goes to the high half.
    if (HasSelection()) {
        const std::uint64_t start = SelStart();
        if (m_insertMode)
            m_store.Erase(start, SelEnd() - start);
        MoveCaret(start, false);
    }
    const std::uint64_t length = m_store.Length();
    // The second digit replaces the low half in insert mode too: 0x40 and digit 1 give 0x41. A
    // click on a low digit also leads here, but then m_nibblePending is false and the change is
    // not joined to an earlier one.
    if (m_lowNibble && m_caret < length) {
        const std::uint8_t old = m_store.Read(m_caret, 1).front();
        const auto byte = static_cast<std::uint8_t>((old & 0xF0) | digit);
        const bool join = m_nibblePending;
        // This branch runs without a selection, since replacing one clears m_lowNibble. The step
        // opened above is therefore still empty when it is closed, and the Replace below runs
        // outside it.
        m_store.EndStep();
        m_store.Replace(m_caret, 1, &byte, 1, join);
        MoveCaret(m_caret + 1, false);
    } else {
        // In insert mode or at the end a new byte is added with a low half of 0, so typing 4 gives
        // 0x40. In overwrite mode the old low half stays until the second digit: 4 typed over 0x7F
        // gives 0x4F.
        const bool hasByte = !m_insertMode && m_caret < length;
        const std::uint8_t old = hasByte ? m_store.Read(m_caret, 1).front() : 0;
        const auto byte = static_cast<std::uint8_t>((digit << 4) | (old & 0x0F));
        m_store.Replace(m_caret, hasByte ? 1 : 0, &byte, 1);
        m_store.EndStep();
        // The caret stays on this byte and just its digit position advances; the next digit
        // completes the byte and moves on.
        m_lowNibble = true;
        m_nibblePending = true;
        m_anchor = m_caret;
    }
    ContentChanged();
}

void HexWindow::TypeByte(std::uint8_t byte)
{
    m_store.BeginStep();
    if (HasSelection()) {
        const std::uint64_t start = SelStart();
        // As with hex digits, overwrite mode keeps the selected bytes and starts at the first one.
        if (m_insertMode)
            m_store.Erase(start, SelEnd() - start);
        MoveCaret(start, false);
    }
    if (m_insertMode)
        m_store.Insert(m_caret, &byte, 1);
    else
        m_store.Overwrite(m_caret, &byte, 1);
    m_store.EndStep();
    // The caret moves after the store has changed because MoveCaret clamps to the current length.
    // Appending to 5 bytes needs the new length of 6 before the caret can stand at 6.
    MoveCaret(m_caret + 1, false);
    ContentChanged();
}

void HexWindow::DeleteBytes(bool backwards)
{
    // A selection is erased whatever the direction and, unlike in typing, in overwrite mode as
    // well. Editable is not checked here, so each caller has to do it.
    if (HasSelection()) {
        const std::uint64_t start = SelStart();
        m_store.Erase(start, SelEnd() - start);
        MoveCaret(start, false);
    } else if (backwards && m_caret > 0) {
        m_store.Erase(m_caret - 1, 1);
        MoveCaret(m_caret - 1, false);
    } else if (!backwards && m_caret < m_store.Length()) {
        m_store.Erase(m_caret, 1);
        MoveCaret(m_caret, false);
    }
    // This runs even when nothing was erased, such as Backspace at offset 0, and then still
    // scrolls the caret into view.
    ContentChanged();
}

bool HexWindow::CopySelection()
{
    const std::uint64_t count = SelEnd() - SelStart();
    // Returning before the clipboard is opened keeps its present contents when the selection is
    // empty or above 64 MiB.
    if (count == 0 || count > kMaxClipboardBytes)
        return false;
    const std::vector<std::uint8_t> bytes = m_store.Read(SelStart(), static_cast<std::size_t>(count));
    auto* both = new wxDataObjectComposite;
    // The text form is marked as preferred, for programs that do not know the byte format.
    // PasteClipboard looks for the byte format first.
    both->Add(new wxTextDataObject(wxString::FromAscii(BytesToHexText(bytes.data(), bytes.size()).c_str())), true);
    auto* raw = new wxCustomDataObject(wxDataFormat(kBytesFormat));
    raw->SetData(bytes.size(), bytes.data());
    both->Add(raw);
    wxClipboardLocker locker;
    if (!locker) {
        // Until SetData is called the composite belongs to this method. After that call the
        // clipboard owns it, so the failure path below must not delete it.
        delete both;
        return false;
    }
    if (!wxTheClipboard->SetData(both))
        return false;
    // What was just put there can be pasted.
    m_pasteKnown = true;
    m_pasteState = true;
    return true;
}

bool HexWindow::CutSelection()
{
    // Editable is tested first so that a read-only view leaves the clipboard alone. If the copy
    // fails, for example because the selection is too large, nothing is erased.
    if (!Editable() || !CopySelection())
        return false;
    // A successful copy implies a selection, so the direction passed here has no effect.
    DeleteBytes(false);
    return true;
}

bool HexWindow::CanPaste() const
{
    if (!Editable())
        return false;
    const wxLongLong now = wxGetLocalTimeMillis();
    // The first call after a focus change asks synchronously. If the clipboard cannot be opened,
    // the state is cached as false until a later ask corrects it.
    if (!m_pasteKnown) {
        wxClipboardLocker locker;
        m_pasteState = !!locker && (wxTheClipboard->IsSupported(wxDataFormat(kBytesFormat)) ||
                                    wxTheClipboard->IsSupported(wxDF_UNICODETEXT) ||
                                    wxTheClipboard->IsSupported(wxDF_TEXT));
        m_pasteKnown = true;
        m_pasteAskedAt = now;
    } else if (!m_pasteAsking && now - m_pasteAskedAt >= kPasteAskIntervalMs) {
        // Another program may have changed the clipboard: ask without waiting.
        m_pasteAskedAt = now;
        // While an ask is running, m_pasteAsking blocks another and callers get the previous
        // state. If no ask could be started, the flag stays false and a call after the next
        // interval tries again.
        m_pasteAsking = wxTheClipboard->IsSupportedAsync(const_cast<HexWindow*>(this));
    }
    return m_pasteState;
}

bool HexWindow::PasteClipboard()
{
    if (!Editable())
        return false;
    std::vector<std::uint8_t> bytes;
    {
        // The inner scope closes the clipboard before the store is changed.
        wxClipboardLocker locker;
        if (!locker)
            return false;
        const wxDataFormat bytesFormat(kBytesFormat);
        if (wxTheClipboard->IsSupported(bytesFormat)) {
            wxCustomDataObject raw(bytesFormat);
            if (!wxTheClipboard->GetData(raw))
                return false;
            // The pointer belongs to the data object, which ends with this block, so the bytes are
            // copied out.
            const auto* p = static_cast<const std::uint8_t*>(raw.GetData());
            bytes.assign(p, p + raw.GetSize());
        } else {
            wxTextDataObject text;
            if (!wxTheClipboard->GetData(text))
                return false;
            const wxString got = text.GetText();  // the buffer below may point into it
            const wxScopedCharBuffer utf8 = got.utf8_str();
            const std::string_view view(utf8.data(), utf8.length());
            // In the hex column, hex-digit text means the bytes it spells.
            auto parsed = m_column == Column::Hex ? HexTextToBytes(view) : std::nullopt;
            // In the hex column "4142" pastes the two bytes 0x41 0x42; in the text column it
            // pastes its four characters. Text that is not pairs of hex digits, such as "hi", is
            // pasted as its UTF-8 bytes in either column.
            if (parsed)
                bytes = std::move(*parsed);
            else
                bytes.assign(view.begin(), view.end());
        }
    }
    // Blank text in the hex column parses to no bytes. It is refused here, before the selection is
    // erased or an undo step is opened.
    if (bytes.empty())
        return false;
    // The erase and the new bytes form one undo step. The selection is removed in overwrite mode
    // too, and the pasted bytes then go over those that followed it.
    m_store.BeginStep();
    std::uint64_t at = m_caret;
    if (HasSelection()) {
        at = SelStart();
        m_store.Erase(at, SelEnd() - at);
    }
    if (m_insertMode)
        m_store.Insert(at, bytes.data(), bytes.size());
    else
        m_store.Overwrite(at, bytes.data(), bytes.size());
    m_store.EndStep();
    MoveCaret(at + bytes.size(), false);
    ContentChanged();
    return true;
}

bool HexWindow::UndoOrRedo(bool redo)
{
    if (!Editable())
        return false;
    // The store returns the offset for the caret, or nothing when there was no step to take.
    const auto where = redo ? m_store.Redo() : m_store.Undo();
    if (!where)
        return false;
    MoveCaret(*where, false);
    // The step may have changed the length, so the scroll bars and the visible lines have to be
    // brought up to date.
    ContentChanged();
    return true;
}

bool HexWindow::LoadFile(const char* path)
{
    // A null or empty path is refused without calling the store, and after any failure the caret
    // and scroll position stay as they were.
    if (!path || !*path || !m_store.Load(path))
        return false;
    // These positions referred to the old contents. The active column, the insert mode and the
    // find pattern are kept across a load.
    m_caret = m_anchor = 0;
    m_lowNibble = m_nibblePending = false;
    m_topLine = 0;
    m_leftColumn = 0;
    UpdateScrollbars();
    Refresh();
    return true;
}

bool HexWindow::SaveFile(const char* path)
{
    return path && *path && m_store.Save(path);
}

bool HexWindow::SetFindPattern(const FindPattern* pattern)
{
    // An unusable pattern also clears the stored one, so FindNext fails until a new one is set.
    if (!pattern || !pattern->data || pattern->length <= 0) {
        m_findPattern.clear();
        return false;
    }
    // The bytes are copied, so the caller's buffer may go away after the call.
    m_findPattern.assign(pattern->data, pattern->data + pattern->length);
    m_findMatchCase = pattern->flag != 0;
    return true;
}

bool HexWindow::FindNext(FindRequest* request)
{
    if (!request || !request->foundOffset || m_findPattern.empty())
        return false;
    // A negative start counts as 0 and one past the end as the length. The caret is not moved
    // here; the host gets the offset and decides what to select.
    const std::uint64_t from = std::min<std::uint64_t>(
        static_cast<std::uint64_t>(std::max<std::int64_t>(0, request->fromOffset)), m_store.Length());
    std::optional<std::uint64_t> found;
    if (request->searchUp) {
        // From the end of a selection (where the last match left the caret),
        // look before the selection so that the same match is not found again.
        const std::uint64_t before = HasSelection() && SelEnd() == from ? SelStart() : from;
        found = m_store.FindBackward(m_findPattern, before, m_findMatchCase);
        // Nothing lies before the start, so the search wraps round and goes on from the end of the
        // data.
        if (!found)
            found = m_store.FindBackward(m_findPattern, m_store.Length(), m_findMatchCase);
    } else {
        // If the selection 10 to 14 starts at the requested offset 10, the search begins at 11.
        // This skips the current match but can still find one that overlaps it.
        const std::uint64_t start = HasSelection() && SelStart() == from ? from + 1 : from;
        found = m_store.FindForward(m_findPattern, start, m_findMatchCase);
        // The downward search wraps round to offset 0, so a sole match is found again.
        if (!found)
            found = m_store.FindForward(m_findPattern, 0, m_findMatchCase);
    }
    if (!found)
        return false;
    *request->foundOffset = static_cast<std::int64_t>(*found);
    return true;
}

// ---- the message protocol ----------------------------------------------------

std::intptr_t HexWindow::OnMessage(unsigned msg, std::uintptr_t wParam, std::intptr_t lParam)
{
    // Messages without a result of their own, and unknown ones, return 0.
    std::intptr_t result = 0;
    switch (msg) {
    case kGetPos:
        result = static_cast<std::intptr_t>(m_caret);
        break;
    case kSetPos:
        MoveCaret(wParam, false);
        break;
    case kSetSel: {
        // The length is limited to what remains after the start, which also keeps the sum from
        // overflowing. With 100 bytes, start 90 and length 20, the anchor is 90 and the caret 100.
        const std::uint64_t start = std::min<std::uint64_t>(wParam, m_store.Length());
        const std::uint64_t length = static_cast<std::uint64_t>(std::max<std::intptr_t>(0, lParam));
        MoveCaret(start, false);
        MoveCaret(start + std::min(length, m_store.Length() - start), true);
        break;
    }
    case kLoadFile:
        result = LoadFile(reinterpret_cast<const char*>(wParam)) ? 1 : 0;
        break;
    case kSaveFile:
        result = SaveFile(reinterpret_cast<const char*>(wParam)) ? 1 : 0;
        break;
    case kPasteState:
        result = CanPaste() ? 1 : 0;
        break;
    case kIsModified:
        result = m_store.IsModified() ? 1 : 0;
        break;
    case kSetOption:
        // The old options are returned, so the host can restore them later. Editable reads the new
        // ones from the next call on.
        result = static_cast<std::intptr_t>(m_options);
        m_options = wParam;
        break;
    case kIsInsertMode:
        result = m_insertMode ? 1 : 0;
        break;
    case kUndo:
    case kRedo:
        result = UndoOrRedo(msg == kRedo) ? 1 : 0;
        break;
    case kCanUndo:
        result = Editable() && m_store.CanUndo() ? 1 : 0;
        break;
    case kCanRedo:
        result = Editable() && m_store.CanRedo() ? 1 : 0;
        break;
    case kScrollTo:
        // Scrolls without moving the caret; kSetPos and kSetSel do the opposite.
        EnsureVisible(std::min<std::uint64_t>(wParam, m_store.Length()));
        break;
    case kGetLength:
        result = static_cast<std::intptr_t>(m_store.Length());
        break;
    case kSetColour:
        // An index outside the colour table changes nothing and returns 0.
        if (wParam < m_colours.size()) {
            m_colours[wParam] = FromColorRef(lParam);
            Refresh();
            result = 1;
        }
        break;
    case kSetFindPattern:
        result = SetFindPattern(reinterpret_cast<const FindPattern*>(wParam)) ? 1 : 0;
        break;
    case kFindNext:
        result = FindNext(reinterpret_cast<FindRequest*>(wParam)) ? 1 : 0;
        break;
    case kHasSelection:
        result = HasSelection() ? 1 : 0;
        break;
    case kAfterEdit:
        ContentChanged();
        break;
    case kCut:
        // Cut, copy and paste return 0 for success and 1 for failure, the reverse of load, save,
        // undo and find.
        result = CutSelection() ? 0 : 1;
        break;
    case kCopy:
        result = CopySelection() ? 0 : 1;
        break;
    case kPaste:
        result = PasteClipboard() ? 0 : 1;
        break;
    default:
        break;
    }
    // Every message ends here, so the parent hears of changes before the sender gets its result.
    ReportChanges();
    return result;
}

// ---- events --------------------------------------------------------------------

void HexWindow::OnKeyDown(wxKeyEvent& event)
{
    const bool shift = event.ShiftDown();
    const bool ctrl = event.ControlDown();
    // Alt combinations and Ctrl+Tab (switching documents) belong to the host.
    if (event.AltDown() || (ctrl && event.GetKeyCode() == WXK_TAB)) {
        event.Skip();
        return;
    }
    const std::uint64_t line = kBytesPerLine;
    const std::uint64_t page = VisibleLines() * line;
    std::uint64_t to = m_caret;
    bool move = true;
    switch (event.GetKeyCode()) {
    case WXK_LEFT:
    case WXK_NUMPAD_LEFT:
        to = m_caret > 0 ? m_caret - 1 : 0;
        break;
    case WXK_RIGHT:
    case WXK_NUMPAD_RIGHT:
        // This may point past the end; MoveCaret clamps it.
        to = m_caret + 1;
        break;
    case WXK_UP:
    case WXK_NUMPAD_UP:
        to = m_caret >= line ? m_caret - line : m_caret;
        break;
    case WXK_DOWN:
    case WXK_NUMPAD_DOWN:
        // Down may reach the append position but not pass it. With 20 bytes, offset 4 goes to 20,
        // while offset 5 stays because 21 is too far.
        to = m_caret + line <= m_store.Length() ? m_caret + line : m_caret;
        break;
    case WXK_PAGEUP:
    case WXK_NUMPAD_PAGEUP:
        // Less than a page from the top, the caret goes to the first line but keeps its place in
        // the line: 0x25 becomes 5.
        to = m_caret >= page ? m_caret - page : m_caret % line;
        break;
    case WXK_PAGEDOWN:
    case WXK_NUMPAD_PAGEDOWN:
        to = std::min(m_caret + page, m_store.Length());
        break;
    case WXK_HOME:
    case WXK_NUMPAD_HOME:
        to = ctrl ? 0 : m_caret - m_caret % line;
        break;
    case WXK_END:
    case WXK_NUMPAD_END:
        // End goes to the last byte of the line, such as 0x12 to 0x1F, or to the append position
        // when the last line is shorter.
        to = ctrl ? m_store.Length() : std::min(m_caret - m_caret % line + line - 1, m_store.Length());
        break;
    case WXK_TAB:
        m_column = m_column == Column::Hex ? Column::Text : Column::Hex;
        // The half-typed byte keeps its present value, and the next digit starts a new high half.
        m_lowNibble = m_nibblePending = false;
        Refresh();
        move = false;
        break;
    case WXK_INSERT:
    case WXK_NUMPAD_INSERT:
        if (shift || ctrl) {
            event.Skip();
            return;
        }
        m_insertMode = !m_insertMode;
        Refresh();
        move = false;
        break;
    case WXK_DELETE:
    case WXK_NUMPAD_DELETE:
    case WXK_BACK:
        // The key is used up even when the view is read-only, so it does not travel on to the
        // host.
        if (Editable())
            DeleteBytes(event.GetKeyCode() == WXK_BACK);
        move = false;
        break;
    default:
        event.Skip();  // characters arrive as EVT_CHAR; shortcuts go to the host
        return;
    }
    if (move) {
        // Without Shift even a key that cannot move, such as Up on the first line, collapses the
        // selection.
        MoveCaret(to, shift);
        EnsureVisible(m_caret);
    }
    ReportChanges();
}

void HexWindow::OnChar(wxKeyEvent& event)
{
    if (event.ControlDown() || event.AltDown() || !Editable()) {
        event.Skip();
        return;
    }
    const int c = event.GetUnicodeKey() != WXK_NONE ? event.GetUnicodeKey() : event.GetKeyCode();
    if (m_column == Column::Hex) {
        // The range test must come before the narrowing cast. U+0141 cut down to a char would be
        // 0x41, the letter A, and would pass as a hex digit.
        const int digit = c < 0x80 ? platform::HexDigitValue(static_cast<char>(c)) : -1;
        if (digit < 0) {
            event.Skip();
            return;
        }
        TypeHexDigit(digit);
    } else {
        // Just printable ASCII is typed, so each character is exactly one byte. Enter and other
        // control characters are passed on.
        if (c < 0x20 || c > 0x7E) {
            event.Skip();
            return;
        }
        TypeByte(static_cast<std::uint8_t>(c));
    }
    ReportChanges();
}

void HexWindow::OnLeftDown(wxMouseEvent& event)
{
    SetFocus();
    std::uint64_t offset = 0;
    Column column = Column::Hex;
    bool low = false;
    HitTest(event.GetPosition(), offset, column, low);
    m_column = column;
    MoveCaret(offset, event.ShiftDown());
    // MoveCaret has just cleared this flag, so it must be set afterwards. m_nibblePending stays
    // false, because no high digit was typed here.
    m_lowNibble = low;
    m_dragging = true;
    // With Shift the drag grows from the existing anchor instead of from the clicked byte.
    m_dragOrigin = event.ShiftDown() ? m_anchor : offset;
    // Capturing the mouse keeps motion events coming when the pointer leaves the window, which
    // scrolling by drag depends on.
    if (!HasCapture())
        CaptureMouse();
    ReportChanges();
}

void HexWindow::OnMotion(wxMouseEvent& event)
{
    if (!m_dragging || !event.LeftIsDown()) {
        event.Skip();
        return;
    }
    std::uint64_t offset = 0;
    Column column = m_column;
    bool low = false;
    wxPoint point = event.GetPosition();
    // Dragging above or below the window scrolls the selection on.
    if (point.y < 0 && m_topLine > 0)
        SetTopLine(m_topLine - 1);
    else if (point.y >= GetClientSize().GetHeight())
        SetTopLine(m_topLine + 1);
    // The column found here is ignored, so a drag across both columns keeps the one where it
    // began.
    HitTest(point, offset, column, low);
    // A drag selects whole bytes: the byte where it started and the byte
    // under the mouse both belong to it, whichever way it goes.
    const std::uint64_t length = m_store.Length();
    // From origin 5 to byte 8 the anchor is 5 and the caret 9, selecting 5 to 8. Back to byte 2
    // the anchor becomes 6 and the caret 2, selecting 2 to 5.
    if (offset >= m_dragOrigin) {
        m_anchor = m_dragOrigin;
        MoveCaret(std::min(offset + 1, length), true);
    } else {
        m_anchor = std::min(m_dragOrigin + 1, length);
        MoveCaret(offset, true);
    }
    ReportChanges();
}

void HexWindow::OnLeftUp(wxMouseEvent& event)
{
    m_dragging = false;
    if (HasCapture())
        ReleaseMouse();
    event.Skip();
}

// The capture is already gone at this point, so it must not be released again. The selection made
// so far stays.
void HexWindow::OnCaptureLost(wxMouseCaptureLostEvent&) { m_dragging = false; }

void HexWindow::OnScroll(wxScrollWinEvent& event)
{
    if (event.GetOrientation() == wxHORIZONTAL) {
        int column = m_leftColumn;
        const wxEventType type = event.GetEventType();
        if (type == wxEVT_SCROLLWIN_LINEUP || type == wxEVT_SCROLLWIN_PAGEUP)
            --column;
        else if (type == wxEVT_SCROLLWIN_LINEDOWN || type == wxEVT_SCROLLWIN_PAGEDOWN)
            ++column;
        else if (type == wxEVT_SCROLLWIN_TOP)
            column = 0;
        else if (type == wxEVT_SCROLLWIN_BOTTOM)
            column = INT_MAX / 2;
        else
            column = event.GetPosition();
        // The value may still be -1 or far too large; UpdateScrollbars clamps it before the
        // repaint uses it.
        m_leftColumn = column;
        UpdateScrollbars();
        Refresh();
        return;
    }
    const wxEventType type = event.GetEventType();
    const std::uint64_t visible = VisibleLines();
    std::uint64_t top = m_topLine;
    if (type == wxEVT_SCROLLWIN_TOP)
        top = 0;
    else if (type == wxEVT_SCROLLWIN_BOTTOM)
        top = MaxTopLine();
    else if (type == wxEVT_SCROLLWIN_LINEUP)
        top = top > 0 ? top - 1 : 0;
    else if (type == wxEVT_SCROLLWIN_LINEDOWN)
        top = top + 1;
    else if (type == wxEVT_SCROLLWIN_PAGEUP)
        top = top > visible ? top - visible : 0;
    else if (type == wxEVT_SCROLLWIN_PAGEDOWN)
        top = top + visible;
    else
        top = static_cast<std::uint64_t>(std::max(0, event.GetPosition())) * m_scrollScale;
    SetTopLine(top);
}

void HexWindow::OnMouseWheel(wxMouseEvent& event)
{
    // Smooth scrolling sends small steps: they add up to whole lines.
    const int delta = std::max(1, event.GetWheelDelta());
    // A full notch scrolls three lines. With a delta of 120, a rotation of 50 adds 150, which
    // gives one line and leaves 30 for the next event. Division truncates towards zero, so
    // downward steps behave the same way.
    m_wheelRest += event.GetWheelRotation() * 3;
    const int lines = m_wheelRest / delta;
    m_wheelRest -= lines * delta;
    if (lines > 0)
        SetTopLine(m_topLine > static_cast<std::uint64_t>(lines) ? m_topLine - static_cast<std::uint64_t>(lines) : 0);
    else if (lines < 0)
        SetTopLine(m_topLine + static_cast<std::uint64_t>(-lines));
}

void HexWindow::OnFocusChange(wxFocusEvent& event)
{
    // Another program may have changed the clipboard while the focus was elsewhere, so the next
    // CanPaste asks anew. The repaint is needed because the overwrite caret's line width depends
    // on the focus.
    m_pasteKnown = false;
    Refresh();
    event.Skip();
}

void HexWindow::OnSize(wxSizeEvent& event)
{
    // A new size changes how many lines and columns fit, and with them the limits of both scroll
    // positions.
    UpdateScrollbars();
    Refresh();
    event.Skip();
}

// ---- drawing ---------------------------------------------------------------------

void HexWindow::OnPaint(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(this);
    const wxColour& back = m_colours[kColourBackground];
    dc.SetBackground(wxBrush(back));
    dc.Clear();
    dc.SetFont(m_font);
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);

    const int cw = m_charWidth, lh = m_lineHeight;
    const int digits = OffsetDigits();
    auto xOf = [&](int column) { return (column - m_leftColumn) * cw; };
    // One more row than fits completely, so that a partly visible line at the bottom is drawn too.
    const std::uint64_t visible = VisibleLines() + 1;
    const std::uint64_t first = m_topLine * kBytesPerLine;
    const std::vector<std::uint8_t> bytes =
        m_store.Read(first, static_cast<std::size_t>(visible * kBytesPerLine));
    const std::uint64_t selStart = SelStart(), selEnd = SelEnd();
    static const char kDigits[] = "0123456789ABCDEF";

    for (std::uint64_t row = 0; row < visible; ++row) {
        const std::uint64_t lineOffset = first + row * kBytesPerLine;
        if (lineOffset > m_store.Length())
            break;  // the last row is the one after the last byte, where appending starts
        const int y = static_cast<int>(row) * lh;
        dc.SetTextForeground(m_colours[kColourOffsets]);
        dc.DrawText(wxString::Format("%0*llX", digits, static_cast<unsigned long long>(lineOffset)), xOf(0), y);

        const std::size_t begin = static_cast<std::size_t>(row * kBytesPerLine);
        // The read may return fewer bytes than asked for near the end. A short last row gets what
        // is left, and the row of the append position gets 0 and shows just its offset.
        const std::size_t count = begin < bytes.size() ? std::min<std::size_t>(kBytesPerLine, bytes.size() - begin) : 0;
        std::string hex, text;
        for (std::size_t i = 0; i < count; ++i) {
            const std::uint8_t b = bytes[begin + i];
            hex += kDigits[b >> 4];
            hex += kDigits[b & 15];
            // Each byte takes exactly three characters here; the selection code below finds a
            // byte's digits at i * 3.
            hex += ' ';
            text += b >= 0x20 && b < 0x7F ? static_cast<char>(b) : '.';
        }
        dc.SetTextForeground(m_colours[kColourHex]);
        dc.DrawText(wxString::FromAscii(hex.c_str()), xOf(HexStart()), y);
        dc.SetTextForeground(m_colours[kColourText]);
        dc.DrawText(wxString::FromAscii(text.c_str()), xOf(TextStart()), y);

        // The selection: the column's colour as background, the background colour as text.
        for (std::size_t i = 0; i < count; ++i) {
            const std::uint64_t at = lineOffset + i;
            if (at < selStart || at >= selEnd)
                continue;
            const int hx = xOf(HexStart() + static_cast<int>(i) * 3), tx = xOf(TextStart() + static_cast<int>(i));
            dc.SetPen(*wxTRANSPARENT_PEN);
            dc.SetBrush(wxBrush(m_colours[kColourHex]));
            // The space after a byte is filled if the next byte in this row is selected as well.
            // Two selected bytes fill 3 + 2 = 5 cells, with no fill after the last.
            dc.DrawRectangle(hx, y, cw * (i + 1 < count && at + 1 < selEnd ? 3 : 2), lh);
            dc.SetBrush(wxBrush(m_colours[kColourText]));
            dc.DrawRectangle(tx, y, cw, lh);
            dc.SetTextForeground(back);
            dc.DrawText(wxString::FromAscii(hex.substr(i * 3, 2).c_str()), hx, y);
            dc.DrawText(wxString(text[i]), tx, y);
        }
    }

    // Column rules and the caret in the caret colour.
    dc.SetPen(wxPen(m_colours[kColourCaret]));
    const int bottom = GetClientSize().GetHeight();
    dc.DrawLine(xOf(HexStart()) - cw, 0, xOf(HexStart()) - cw, bottom);
    dc.DrawLine(xOf(TextStart()) - cw / 2, 0, xOf(TextStart()) - cw / 2, bottom);
    // Without this test the unsigned subtraction below would wrap for a caret above the first
    // visible line.
    if (m_caret / kBytesPerLine >= m_topLine && m_caret / kBytesPerLine < m_topLine + visible) {
        const int y = static_cast<int>(m_caret / kBytesPerLine - m_topLine) * lh;
        const int i = static_cast<int>(m_caret % kBytesPerLine);
        const int hexX = xOf(HexStart() + i * 3 + (m_lowNibble ? 1 : 0));
        const int textX = xOf(TextStart() + i);
        const int activeX = m_column == Column::Hex ? hexX : textX;
        dc.SetBrush(*wxTRANSPARENT_BRUSH);
        // Insert mode shows a bar before the active digit or character. Overwrite mode shows a box
        // around it, with a thinner line when the window lacks the focus.
        if (m_insertMode) {
            dc.SetPen(wxPen(m_colours[kColourCaret], 2));
            dc.DrawLine(activeX, y, activeX, y + lh);
        } else {
            dc.SetPen(wxPen(m_colours[kColourCaret], HasFocus() ? 2 : 1));
            dc.DrawRectangle(activeX, y, cw, lh);
        }
        // The caret's twin in the other column.
        dc.SetPen(wxPen(m_colours[kColourCaret], 1, wxPENSTYLE_DOT));
        // In the hex column the twin frames both digits of the byte, whatever m_lowNibble says.
        if (m_column == Column::Hex)
            dc.DrawRectangle(textX, y, cw, lh);
        else
            dc.DrawRectangle(xOf(HexStart() + i * 3), y, cw * 2, lh);
    }
}

}  // namespace bytewarden
