/// @file The bulk-edit scope: narrowed change notifications on every editor of a document.
#include "editor/bulk_edit.h"

#include "editor/mfc_scintilla.h"
#include "editor/scintilla_messages.h"

#include <algorithm>
#include <wx/app.h>

namespace editor {

wxDEFINE_EVENT(EVT_BULK_EDIT_DONE, wxCommandEvent);

namespace {

/// Documents (Scintilla document pointers) with a bulk edit running.
std::vector<void*>& ActiveDocuments()
{
    static std::vector<void*> documents;
    return documents;
}

}  // namespace

std::vector<CMFCScintilla*> EditorsOfDocument(CMFCScintilla& editor)
{
    // The live editors rather than a walk over every window: opening many
    // documents would walk all the others' windows for each one.
    std::vector<CMFCScintilla*> editors{&editor};
    void* document = editor.GetDocPointer();
    for (CMFCScintilla* each : CMFCScintilla::LiveEditors())
        if (each != &editor && each->GetDocPointer() == document)
            editors.push_back(each);
    return editors;
}

CBulkEdit::CBulkEdit(CMFCScintilla& editor, bool undoAction) : m_editor(editor), m_undoAction(undoAction)
{
    void* document = editor.GetDocPointer();
    auto& active = ActiveDocuments();
    m_outermost = std::find(active.begin(), active.end(), document) == active.end();
    if (m_outermost) {
        active.push_back(document);
        for (CMFCScintilla* each : EditorsOfDocument(editor)) {
            const int mask = int(each->SendMsg(sci::SCI_GETMODEVENTMASK));
            m_narrowed.push_back({each, mask});
            each->SendMsg(sci::SCI_SETMODEVENTMASK, kBulkEventMask);
        }
    }
    if (m_undoAction)
        m_editor.BeginUndoAction();
}

CBulkEdit::~CBulkEdit()
{
    if (m_undoAction)
        m_editor.EndUndoAction();
    if (!m_outermost)
        return;
    auto& active = ActiveDocuments();
    active.erase(std::remove(active.begin(), active.end(), m_editor.GetDocPointer()), active.end());
    for (const Narrowed& n : m_narrowed)
        if (n.editor)
            n.editor->SendMsg(sci::SCI_SETMODEVENTMASK, n.mask);
    for (const Narrowed& n : m_narrowed) {
        if (!n.editor)
            continue;
        wxCommandEvent done(EVT_BULK_EDIT_DONE, n.editor->GetId());
        done.SetEventObject(n.editor.get());
        n.editor->ProcessWindowEvent(done);
    }
}

void SelectQuietly(CMFCScintilla& editor, intptr_t anchor, intptr_t caret, bool scroll)
{
    editor.SendDirect(sci::SCI_SETSELECTION, uintptr_t(caret), anchor);
    if (scroll)
        editor.ScrollCaret();
}

intptr_t LoadCapacity(std::uint64_t textBytes)
{
    // The control's sizes are 32-bit: a larger request would wrap negative.
    return intptr_t(std::min<std::uint64_t>(textBytes + textBytes / 4 + 1000, 0x7FFFFFFF));
}

bool CBulkEdit::IsActive(const CMFCScintilla& editor)
{
    const auto& active = ActiveDocuments();
    return std::find(active.begin(), active.end(), editor.GetDocPointer()) != active.end();
}

}  // namespace editor
