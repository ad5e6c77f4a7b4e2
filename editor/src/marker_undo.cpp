/// @file Markers of an edit's lines put back after its undo and its redo.
#include "editor/marker_undo.h"

#include "editor/mfc_scintilla.h"
#include "editor/scintilla_messages.h"

#include <unordered_map>

namespace editor {

using namespace sci;

namespace {

constexpr intptr_t kAllMarkers = -1;
constexpr int kModInsertText = 0x1;        // SC_MOD_INSERTTEXT
constexpr int kModDeleteText = 0x2;        // SC_MOD_DELETETEXT
constexpr int kPerformedUser = 0x10;       // SC_PERFORMED_USER
constexpr int kModContainer = 0x40000;     // SC_MOD_CONTAINER
constexpr int kPerformedUndo = 0x20;       // SC_PERFORMED_UNDO
constexpr int kPerformedRedo = 0x40;       // SC_PERFORMED_REDO

/// The lines an edit touched and their markers before and after it.
struct Noted {
    intptr_t first = 0;
    intptr_t lastBefore = 0;
    intptr_t lastAfter = 0;
    CMarkerUndo::Marks before;
    CMarkerUndo::Marks after;
    bool undone = false;  ///< undone and not redone: only a redo can reach it
};

/// The noted edits of one Scintilla document, by id.
using DocumentEdits = std::unordered_map<int, Noted>;

std::unordered_map<const void*, DocumentEdits>& NotedEdits()
{
    static std::unordered_map<const void*, DocumentEdits> edits;
    return edits;
}

/// A new undo action cuts off the redo of everything undone.
void DropUndone(DocumentEdits& edits)
{
    for (auto it = edits.begin(); it != edits.end();)
        it = it->second.undone ? edits.erase(it) : std::next(it);
}

Noted* FindNoted(const void* document, int id)
{
    const auto edits = NotedEdits().find(document);
    if (edits == NotedEdits().end())
        return nullptr;
    const auto noted = edits->second.find(id);
    return noted == edits->second.end() ? nullptr : &noted->second;
}

int NextId()
{
    static int next = 0;
    next = next >= (1 << 29) ? 1 : next + 1;
    return next;
}

CMarkerUndo::Marks MarkersOf(CMFCScintilla& editor, intptr_t first, intptr_t last)
{
    CMarkerUndo::Marks marks;
    for (intptr_t line = first; line <= last; ++line) {
        line = editor.SendDirect(SCI_MARKERNEXT, uintptr_t(line), kAllMarkers);
        if (line < 0 || line > last)
            break;
        marks.emplace_back(line, int(editor.SendDirect(SCI_MARKERGET, uintptr_t(line))));
    }
    return marks;
}

void PutBack(CMFCScintilla& editor, intptr_t first, intptr_t last, const CMarkerUndo::Marks& marks)
{
    const CMFCScintilla::CRepaintBatch repaint(editor);
    for (intptr_t line = first; line <= last; ++line) {
        line = editor.SendDirect(SCI_MARKERNEXT, uintptr_t(line), kAllMarkers);
        if (line < 0 || line > last)
            break;
        editor.SendDirect(SCI_MARKERDELETE, uintptr_t(line), kAllMarkers);
    }
    for (const auto& [line, mask] : marks)
        editor.SendDirect(SCI_MARKERADDSET, uintptr_t(line), mask);
}

}  // namespace

// The tokens: 2 * id for the action that opens the group, 2 * id + 1 for
// the one that closes it.
CMarkerUndo::CMarkerUndo(CMFCScintilla& editor, intptr_t firstLine, intptr_t lastLine)
    : m_editor(editor), m_document(editor.GetDocPointer()), m_id(NextId()), m_lastAfter(firstLine),
      m_tracked(!editor.GetReadOnly())
{
    m_editor.BeginUndoAction();
    if (!m_tracked)
        return;
    DocumentEdits& edits = NotedEdits()[m_document];
    if (m_editor.GetUndoCollection())
        DropUndone(edits);
    Noted& noted = edits[m_id];
    noted.first = firstLine;
    noted.lastBefore = lastLine;
    noted.before = MarkersOf(editor, firstLine, lastLine);
    m_editor.SendDirect(SCI_ADDUNDOACTION, uintptr_t(2 * m_id), 0);
}

CMarkerUndo::~CMarkerUndo()
{
    if (m_tracked) {
        if (Noted* noted = FindNoted(m_document, m_id)) {
            noted->lastAfter = m_lastAfter;
            noted->after = MarkersOf(m_editor, noted->first, m_lastAfter);
        }
        m_editor.SendDirect(SCI_ADDUNDOACTION, uintptr_t(2 * m_id + 1), 0);
    }
    m_editor.EndUndoAction();
}

void CMarkerUndo::OnModified(CMFCScintilla& editor, int token, int modificationType)
{
    const bool container = (modificationType & kModContainer) != 0;
    const bool userChange = (modificationType & kPerformedUser) && (modificationType & (kModInsertText | kModDeleteText));
    if ((!container && !userChange) || NotedEdits().empty())
        return;
    const void* document = editor.GetDocPointer();
    if (!container) {
        // A change made while undo is collected ends the redo of what was undone.
        const auto edits = NotedEdits().find(document);
        if (edits != NotedEdits().end() && editor.GetUndoCollection()) {
            DropUndone(edits->second);
            if (edits->second.empty())
                NotedEdits().erase(edits);
        }
        return;
    }
    Noted* found = FindNoted(document, token / 2);
    if (!found)
        return;
    Noted& noted = *found;
    const bool opening = token % 2 == 0;
    // Undo meets the opening action last, redo the closing one.
    if (opening && (modificationType & kPerformedUndo)) {
        noted.undone = true;
        PutBack(editor, noted.first, noted.lastBefore, noted.before);
    } else if (!opening && (modificationType & kPerformedRedo)) {
        noted.undone = false;
        PutBack(editor, noted.first, noted.lastAfter, noted.after);
    }
}

void CMarkerUndo::Forget(const void* document)
{
    NotedEdits().erase(document);
}

std::size_t CMarkerUndo::NotedCount(const CMFCScintilla& editor)
{
    const auto edits = NotedEdits().find(editor.GetDocPointer());
    return edits == NotedEdits().end() ? 0 : edits->second.size();
}

std::size_t CMarkerUndo::NotedCount()
{
    std::size_t count = 0;
    for (const auto& [document, edits] : NotedEdits())
        count += edits.size();
    return count;
}

}  // namespace editor
