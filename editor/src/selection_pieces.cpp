/// @file The ranges of a block (or multiple) selection, followed through a Replace All in it.
#include "editor/selection_pieces.h"

#include "editor/mfc_scintilla.h"
#include "editor/scintilla_messages.h"

#include <algorithm>

namespace editor {

// Remembers the ranges of a block or multiple selection before a Replace All and selects them
// again afterwards at their new lengths. The constructor copies the ranges sorted by start,
// NoteReplacement adds each change in length to a piece, and Reselect turns those sums into new
// positions. Replacements must be reported from the start of the text towards its end, because
// m_at and m_grownBefore just move forward.
CSelectionPieces::CSelectionPieces(CMFCScintilla& editor) : m_editor(editor)
{
    m_rectangular = editor.SendDirect(sci::SCI_SELECTIONISRECTANGLE) != 0;
    const int count = editor.GetSelections();
    const int main = editor.GetMainSelection();
    for (int r = 0; r < count; ++r) {
        Piece piece;
        piece.start = editor.GetSelectionNStart(r);
        piece.end = editor.GetSelectionNEnd(r);
        piece.caretFirst = editor.GetSelectionNCaret(r) < editor.GetSelectionNAnchor(r);
        piece.main = r == main;
        m_pieces.push_back(piece);
    }
    // Selections need not be numbered by position, but NoteReplacement walks them in text order.
    // The main one is marked in its piece because sorting changes the indexes.
    std::sort(m_pieces.begin(), m_pieces.end(), [](const Piece& a, const Piece& b) { return a.start < b.start; });
    if (m_rectangular) {
        // The block's own limits, as a replace in it has always taken them.
        m_start = editor.GetSelectionStart();
        m_end = editor.GetSelectionEnd();
        m_anchor = editor.GetRectangularSelectionAnchor();
        m_caret = editor.GetRectangularSelectionCaret();
        m_anchorSpace = editor.GetRectangularSelectionAnchorVirtualSpace();
        m_caretSpace = editor.GetRectangularSelectionCaretVirtualSpace();
    } else if (!m_pieces.empty()) {
        m_start = m_pieces.front().start;
        for (const Piece& piece : m_pieces)
            m_end = std::max(m_end, piece.end);
    }
}

std::vector<std::pair<intptr_t, intptr_t>> CSelectionPieces::Ranges() const
{
    std::vector<std::pair<intptr_t, intptr_t>> ranges;
    for (const Piece& piece : m_pieces)
        ranges.emplace_back(piece.start, piece.end);
    return ranges;
}

void CSelectionPieces::NoteReplacement(intptr_t pos, intptr_t matchLength, intptr_t newLength)
{
    // Past the pieces that end before the match (as they read now).
    while (m_at + 1 < m_pieces.size() &&
           pos + matchLength > m_pieces[m_at].end + m_grownBefore + m_pieces[m_at].grown) {
        // With pieces 10-14 and 20-24, turning 3 characters at 11 into 5 grows the first by 2. The
        // next match, at 22 in the changed text, ends at 25, past 14 + 2, so it counts for the
        // second.
        m_grownBefore += m_pieces[m_at].grown;
        ++m_at;
    }
    if (m_at < m_pieces.size())
        m_pieces[m_at].grown += newLength - matchLength;
}

void CSelectionPieces::Reselect()
{
    if (m_pieces.empty())
        return;
    const bool moved = std::any_of(m_pieces.begin(), m_pieces.end(), [](const Piece& p) { return p.grown != 0; });
    if (m_rectangular && !moved) {
        // The replacements may have pulled the block's ranges in where a
        // match ended a piece: the corners are set again.
        m_editor.SetRectangularSelectionCaret(int(m_caret));
        m_editor.SetRectangularSelectionAnchor(int(m_anchor));
        // Virtual space is set last because setting a corner's position clears it.
        m_editor.SetRectangularSelectionAnchorVirtualSpace(m_anchorSpace);
        m_editor.SetRectangularSelectionCaretVirtualSpace(m_caretSpace);
        m_editor.ScrollCaret();
        return;
    }
    intptr_t shift = 0;
    int main = 0;
    for (size_t i = 0; i < m_pieces.size(); ++i) {
        const Piece& piece = m_pieces[i];
        const intptr_t start = piece.start + shift;
        const intptr_t end = piece.end + shift + piece.grown;
        // Added after this piece's own start and end are worked out, so it moves the later ones:
        // with both pieces grown by 2, 10-14 becomes 10-16 and 20-24 becomes 22-28.
        shift += piece.grown;
        const intptr_t caret = piece.caretFirst ? start : end;
        const intptr_t anchor = piece.caretFirst ? end : start;
        if (i == 0)
            m_editor.SendDirect(sci::SCI_SETSELECTION, uintptr_t(caret), anchor);
        else
            m_editor.AddSelection(int(caret), int(anchor));
        if (piece.main)
            main = int(i);
    }
    // AddSelection makes the newest selection the main one, so the remembered main is set after
    // the loop.
    m_editor.SetMainSelection(main);
    m_editor.ScrollCaret();
}

}  // namespace editor
