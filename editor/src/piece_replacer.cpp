/// @file Replace All's writer: pieces of new text put in place front to back, markers kept on their lines.
#include "editor/piece_replacer.h"

#include "editor/mfc_scintilla.h"
#include "editor/scintilla_messages.h"

#include <algorithm>
#include <utility>

namespace editor {

using namespace sci;

namespace {
/// Every marker number.
constexpr intptr_t kAllMarkers = -1;
}  // namespace

CPieceReplacer::CPieceReplacer(CMFCScintilla& editor, std::string replacement, intptr_t rangeEnd, size_t pieceBytes)
    : m_editor(editor), m_replacement(std::move(replacement)), m_rangeEnd(rangeEnd), m_pieceBytes(pieceBytes)
{
    m_text = reinterpret_cast<const char*>(m_editor.SendDirect(SCI_GETCHARACTERPOINTER));
    if (m_pieceBytes > 0)
        m_piece.reserve(m_pieceBytes + m_replacement.size() + 4096);
}

void CPieceReplacer::NoteMarkers(intptr_t from)
{
    const intptr_t last = m_editor.LineFromPosition(m_rangeEnd);
    for (intptr_t line = m_editor.LineFromPosition(from); line <= last; ++line) {
        line = m_editor.SendDirect(SCI_MARKERNEXT, uintptr_t(line), kAllMarkers);
        if (line < 0 || line > last)
            break;
        m_marks.push_back({m_editor.PositionFromLine(line), int(m_editor.SendDirect(SCI_MARKERGET, uintptr_t(line)))});
    }
}

void CPieceReplacer::Take(intptr_t start, intptr_t end)
{
    if (m_count == 0) {
        m_first = m_pieceStart = m_copied = start;
        NoteMarkers(start);
    }
    const auto length = intptr_t(m_replacement.size());
    // Line starts before the match keep their place in the text; one inside
    // it goes where the match's replacement ends.
    for (; m_nextMark < m_marks.size() && m_marks[m_nextMark].lineStart < start; ++m_nextMark)
        m_marks[m_nextMark].newPosition = m_marks[m_nextMark].lineStart + m_shift;
    for (; m_nextMark < m_marks.size() && m_marks[m_nextMark].lineStart < end; ++m_nextMark)
        m_marks[m_nextMark].newPosition = start + m_shift + length;

    m_piece.append(m_text + (m_copied - m_origin), size_t(start - m_copied));
    m_piece += m_replacement;
    m_copied = end;
    m_shift += length - (end - start);
    ++m_count;
    if (m_pieceBytes > 0 && m_piece.size() >= m_pieceBytes)
        Flush();
}

void CPieceReplacer::Flush()
{
    if (!m_bulk)
        m_bulk.emplace(m_editor);
    m_editor.SetTargetStart(m_pieceStart + m_flushedShift);
    m_editor.SetTargetEnd(m_copied + m_flushedShift);
    m_editor.SendDirect(SCI_REPLACETARGET, m_piece.size(), intptr_t(m_piece.data()));
    m_flushedShift += intptr_t(m_piece.size()) - (m_copied - m_pieceStart);
    m_pieceStart = m_copied;
    m_piece.clear();
    RefreshText();
}

void CPieceReplacer::RefreshText()
{
    // The text behind the piece just put in place is unchanged and lies
    // behind the control's gap, where asking for it moves nothing.
    const intptr_t at = m_copied + m_flushedShift;
    m_text = reinterpret_cast<const char*>(m_editor.SendDirect(SCI_GETRANGEPOINTER, uintptr_t(at), m_editor.GetLength() - at));
    m_origin = m_copied;
}

intptr_t CPieceReplacer::Finish()
{
    if (m_count == 0)
        return 0;
    if (!m_piece.empty() || m_pieceStart != m_copied)
        Flush();
    PutMarkersBack();
    return m_count;
}

void CPieceReplacer::PutMarkersBack()
{
    if (m_marks.empty())
        return;
    for (; m_nextMark < m_marks.size(); ++m_nextMark)
        m_marks[m_nextMark].newPosition = m_marks[m_nextMark].lineStart + m_shift;
    // The replacement gathered the markers of its lines on its first and last
    // lines: clear the lines it touched and put each marker back.
    const CMFCScintilla::CRepaintBatch repaint(m_editor);
    const intptr_t first = m_editor.LineFromPosition(m_first);
    const intptr_t last = m_editor.LineFromPosition(m_rangeEnd + m_shift);
    for (intptr_t line = first; line <= last; ++line) {
        line = m_editor.SendDirect(SCI_MARKERNEXT, uintptr_t(line), kAllMarkers);
        if (line < 0 || line > last)
            break;
        m_editor.SendDirect(SCI_MARKERDELETE, uintptr_t(line), kAllMarkers);
    }
    std::vector<std::pair<intptr_t, int>> lines;
    lines.reserve(m_marks.size());
    for (const Noted& mark : m_marks)
        lines.emplace_back(m_editor.LineFromPosition(mark.newPosition), mark.mask);
    // Lines that merged get their markers once.
    std::sort(lines.begin(), lines.end());
    for (size_t i = 0; i < lines.size();) {
        int mask = 0;
        size_t j = i;
        for (; j < lines.size() && lines[j].first == lines[i].first; ++j)
            mask |= lines[j].second;
        m_editor.SendDirect(SCI_MARKERADDSET, uintptr_t(lines[i].first), mask);
        i = j;
    }
}

}  // namespace editor
