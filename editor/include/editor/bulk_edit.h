/// @file A scope in which many edits of one document cost what one edit costs.
#pragma once

#include <wx/event.h>
#include <wx/weakref.h>

#include <cstdint>
#include <vector>

namespace editor {

class CMFCScintilla;

/// Sent (processed at once) to every editor of the document when the
/// outermost bulk edit ends, so that its view refreshes what it keeps from
/// the change notifications it did not get: margin width, status, fold list.
wxDECLARE_EVENT(EVT_BULK_EDIT_DONE, wxCommandEvent);

/// While it lives, every editor showing the editor's document (both panes of
/// a split) reports only fold and style changes instead of every insertion
/// and deletion: wx would otherwise copy and convert the text of each change
/// for its event, which costs most of a large edit. The edits inside are one
/// undo action of the given editor (unless undo is off). On the way out the
/// masks come back and each editor gets EVT_BULK_EDIT_DONE. Nested guards
/// leave the work to the outermost one. Main thread.
class CBulkEdit {
public:
    explicit CBulkEdit(CMFCScintilla& editor, bool undoAction = true);
    ~CBulkEdit();
    CBulkEdit(const CBulkEdit&) = delete;
    CBulkEdit& operator=(const CBulkEdit&) = delete;

    /// True while a bulk edit runs on the editor's document.
    static bool IsActive(const CMFCScintilla& editor);
    /// The modification mask used inside a bulk edit (fold and style changes).
    static constexpr int kBulkEventMask = 0x4 | 0x8;

private:
    struct Narrowed {
        wxWeakRef<CMFCScintilla> editor;
        int mask;
    };
    CMFCScintilla& m_editor;
    bool m_undoAction;
    bool m_outermost = false;
    std::vector<Narrowed> m_narrowed;
};

/// Selects anchor..caret and (with scroll) scrolls the caret into view
/// without handing the selected text to the desktop's primary selection: wx
/// converts the whole selection for it on every programmatic change and
/// talks to the X server, which after a bulk edit of a big selection costs
/// more than the edit, and in a walk over many words more than the walk.
void SelectQuietly(CMFCScintilla& editor, intptr_t anchor, intptr_t caret, bool scroll = true);

/// What a loader allocates (SCI_ALLOCATE) for a text of textBytes: the text
/// and room for edits that grow it by a quarter. Without that room the first
/// edit that makes the text longer (a Replace All, commenting many lines)
/// copies the whole text and style buffers to a bigger block; the room is
/// address space until an edit writes into it.
intptr_t LoadCapacity(std::uint64_t textBytes);

/// Every live editor window that shows the same document as editor (editor itself first).
std::vector<CMFCScintilla*> EditorsOfDocument(CMFCScintilla& editor);

}  // namespace editor
