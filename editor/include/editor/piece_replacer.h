/// @file Replace All's writer: the matches of an unchanged text put in place piece by piece, markers kept on their lines.
#pragma once

#include "editor/bulk_edit.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace editor {

class CMFCScintilla;

/// Takes the matches of a Replace All in the order of the text (positions of
/// the text as it was before the first replacement) and writes the new text
/// into the editor front to back: each piece of about pieceBytes of new text
/// replaces the old text from the end of the previous piece to the end of its
/// last match with one SCI_REPLACETARGET. A 20 MB document then never needs a
/// second 20 MB copy of its new text; with pieceBytes 0 everything is one
/// replacement at Finish (for callers that search the unchanged document
/// between matches).
///
/// A replacement over several lines gathers their markers (bookmarks) on one
/// line: the markers of the lines it touches are noted before and put back
/// on the line where each line's first surviving character went (a line
/// start inside a match follows the end of that match's replacement).
///
/// All pieces are one undo step inside one bulk edit, which ends when the
/// object goes (after the caller has set the selection). Main thread.
class CPieceReplacer {
public:
    /// Replacements of matches up to rangeEnd (a position of the unchanged text).
    CPieceReplacer(CMFCScintilla& editor, std::string replacement, intptr_t rangeEnd, size_t pieceBytes);
    CPieceReplacer(const CPieceReplacer&) = delete;
    CPieceReplacer& operator=(const CPieceReplacer&) = delete;

    /// The unchanged text from Origin() on: Text()[0] is the byte at
    /// Origin(). Valid until the next Take; Origin() is never behind the end
    /// of the last match taken.
    const char* Text() const { return m_text; }
    intptr_t Origin() const { return m_origin; }

    /// Room for the new text when it is put in place at Finish in one piece.
    void Reserve(size_t bytes) { m_piece.reserve(bytes); }
    /// One match [start, end), behind the previous one.
    void Take(intptr_t start, intptr_t end);
    /// Puts the last piece in place and the noted markers back. Returns the
    /// number of matches taken.
    intptr_t Finish();

    /// Where the end of the last match is now (its replacement's end).
    intptr_t EndOfLastReplacement() const { return m_copied + m_shift; }
    /// How much longer the text got.
    intptr_t Growth() const { return m_shift; }

private:
    struct Noted {
        intptr_t lineStart;  ///< in the unchanged text
        int mask;
        intptr_t newPosition = -1;
    };
    void NoteMarkers(intptr_t from);
    void Flush();
    void RefreshText();
    void PutMarkersBack();

    CMFCScintilla& m_editor;
    std::string m_replacement;
    intptr_t m_rangeEnd;
    size_t m_pieceBytes;
    std::optional<CBulkEdit> m_bulk;
    const char* m_text = nullptr;
    intptr_t m_origin = 0;
    std::string m_piece;
    intptr_t m_first = -1;       ///< start of the first match (unchanged text)
    intptr_t m_pieceStart = 0;   ///< where the pending piece starts (unchanged text)
    intptr_t m_copied = 0;       ///< end of the last match (unchanged text)
    intptr_t m_flushedShift = 0; ///< growth of the text by the pieces in place
    intptr_t m_shift = 0;        ///< growth by every match taken
    intptr_t m_count = 0;
    std::vector<Noted> m_marks;
    size_t m_nextMark = 0;
};

}  // namespace editor
