/// @file The ranges of a block (or multiple) selection, followed through a Replace All in it.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

namespace editor {

class CMFCScintilla;

/// The selected ranges of an editor in text order: of a block selection one
/// per line, of a multiple selection one per range. A Replace All in the
/// selection notes each replacement here; afterwards every range is selected
/// again as it reads after the replacements, so that a further replace in
/// the selection stays inside the same pieces. Uppercase and Lowercase
/// follow their ranges the same way.
class CSelectionPieces {
public:
    /// Reads the editor's selection.
    explicit CSelectionPieces(CMFCScintilla& editor);

    /// Where each piece began and ended when read, in text order.
    std::vector<std::pair<intptr_t, intptr_t>> Ranges() const;
    /// A rectangular selection, or more than one range.
    bool IsBlock() const { return m_rectangular || m_pieces.size() > 1; }
    /// The first and last position of the selection as read.
    intptr_t Start() const { return m_start; }
    intptr_t End() const { return m_end; }

    /// matchLength bytes at pos, inside one piece and behind every earlier
    /// noted replacement, were replaced by newLength bytes.
    void NoteReplacement(intptr_t pos, intptr_t matchLength, intptr_t newLength);

    /// Selects the pieces as they read now: the block as it was when no
    /// piece changed its length, else one range per piece (the main one
    /// stays main).
    void Reselect();

private:
    struct Piece {
        intptr_t start = 0;  ///< where it began before the replacements
        intptr_t end = 0;
        intptr_t grown = 0;  ///< bytes the replacements inside it added
        bool caretFirst = false;
        bool main = false;
    };

    CMFCScintilla& m_editor;
    std::vector<Piece> m_pieces;
    bool m_rectangular = false;
    intptr_t m_start = 0;
    intptr_t m_end = 0;
    // The block's corners, put back when nothing moved.
    intptr_t m_anchor = 0, m_caret = 0;
    int m_anchorSpace = 0, m_caretSpace = 0;
    // Replacements come in text order: the piece the last one was in, and
    // what the pieces before it grew.
    size_t m_at = 0;
    intptr_t m_grownBefore = 0;
};

}  // namespace editor
