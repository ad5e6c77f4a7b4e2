/// @file Markers of an edit's lines put back after its undo and its redo.
#include "editor/marker_undo.h"

#include "editor/mfc_scintilla.h"
#include "editor/scintilla_messages.h"

#include <unordered_map>

namespace editor {

using namespace sci;

namespace {

constexpr intptr_t kAllMarkers = -1;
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
};

std::unordered_map<int, Noted>& NotedEdits()
{
    static std::unordered_map<int, Noted> edits;
    return edits;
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
    : m_editor(editor), m_id(NextId()), m_lastAfter(firstLine)
{
    Noted& noted = NotedEdits()[m_id];
    noted.first = firstLine;
    noted.lastBefore = lastLine;
    noted.before = MarkersOf(editor, firstLine, lastLine);
    m_editor.BeginUndoAction();
    m_editor.SendDirect(SCI_ADDUNDOACTION, uintptr_t(2 * m_id), 0);
}

CMarkerUndo::~CMarkerUndo()
{
    Noted& noted = NotedEdits()[m_id];
    noted.lastAfter = m_lastAfter;
    noted.after = MarkersOf(m_editor, noted.first, m_lastAfter);
    m_editor.SendDirect(SCI_ADDUNDOACTION, uintptr_t(2 * m_id + 1), 0);
    m_editor.EndUndoAction();
}

void CMarkerUndo::OnContainerAction(CMFCScintilla& editor, int token, int modificationType)
{
    if (!(modificationType & kModContainer))
        return;
    const auto found = NotedEdits().find(token / 2);
    if (found == NotedEdits().end())
        return;
    const Noted& noted = found->second;
    const bool opening = token % 2 == 0;
    // Undo meets the opening action last, redo the closing one.
    if (opening && (modificationType & kPerformedUndo))
        PutBack(editor, noted.first, noted.lastBefore, noted.before);
    else if (!opening && (modificationType & kPerformedRedo))
        PutBack(editor, noted.first, noted.lastAfter, noted.after);
}

}  // namespace editor
