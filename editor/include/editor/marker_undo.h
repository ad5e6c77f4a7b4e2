/// @file Markers (bookmarks) of an edit's lines kept across its undo and redo.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace editor {

class CMFCScintilla;

/// Scintilla's undo puts the text of an edit back but not the markers of its
/// lines: undoing a replacement over several lines gathers their bookmarks on
/// its first line. This scope notes the markers of the lines an edit will
/// touch and opens an undo group that starts with a container action
/// (SCI_ADDUNDOACTION); Close notes the markers after the edit and ends the
/// group with a second one. Undo runs the group backwards, so its first
/// action comes last, when the old text is back: the old markers are put
/// back then. Redo runs it forwards and puts the new markers back after the
/// new text. Every editor of the document hears the actions and knows them.
///
/// The noted markers are kept per Scintilla document while their actions can
/// still be reached: a new change after an undo drops the undone ones (their
/// redo is gone), and emptying the undo history or releasing the document
/// drops them all. Main thread.
class CMarkerUndo {
public:
    /// Notes the markers of lines firstLine..lastLine and opens the group.
    CMarkerUndo(CMFCScintilla& editor, intptr_t firstLine, intptr_t lastLine);
    /// Closes the group (markers after the edit as far as lastLine).
    ~CMarkerUndo();
    CMarkerUndo(const CMarkerUndo&) = delete;
    CMarkerUndo& operator=(const CMarkerUndo&) = delete;

    /// The last line the edit left changed; the markers noted at the close
    /// run from the first line to it. Without a call, the first line's.
    void SetLastLineAfter(intptr_t line) { m_lastAfter = line; }

    /// The editor's part, for each of its modification notifications: a
    /// container action of an undo or redo puts markers back; a new change
    /// forgets what was undone.
    static void OnModified(CMFCScintilla& editor, int token, int modificationType);
    /// Forgets every edit noted for a Scintilla document (its undo history
    /// was emptied, or the document is released).
    static void Forget(const void* document);

    /// Edits noted for the editor's document, and for all documents.
    static std::size_t NotedCount(const CMFCScintilla& editor);
    static std::size_t NotedCount();

    using Marks = std::vector<std::pair<intptr_t, int>>;  ///< line, marker mask

private:
    CMFCScintilla& m_editor;
    const void* m_document;
    int m_id;
    intptr_t m_lastAfter;
    /// False in a read-only document: no container action, which would
    /// leave the save point with nothing changed.
    bool m_tracked;
};

}  // namespace editor
