/// @file The bulk-edit scope: narrowed change notifications on every editor of a document.
#include "editor/bulk_edit.h"

#include "editor/mfc_scintilla.h"
#include "editor/scintilla_messages.h"

#include <algorithm>
#include <wx/app.h>
#include <wx/toplevel.h>

namespace editor {

wxDEFINE_EVENT(EVT_BULK_EDIT_DONE, wxCommandEvent);

namespace {

/// Documents (Scintilla document pointers) with a bulk edit running.
std::vector<void*>& ActiveDocuments()
{
    static std::vector<void*> documents;
    return documents;
}

void CollectEditors(wxWindow* window, void* document, std::vector<CMFCScintilla*>& out)
{
    if (auto* editor = dynamic_cast<CMFCScintilla*>(window)) {
        if (editor->GetDocPointer() == document && std::find(out.begin(), out.end(), editor) == out.end())
            out.push_back(editor);
    }
    for (wxWindow* child : window->GetChildren())
        CollectEditors(child, document, out);
}

}  // namespace

std::vector<CMFCScintilla*> EditorsOfDocument(CMFCScintilla& editor)
{
    std::vector<CMFCScintilla*> editors{&editor};
    void* document = editor.GetDocPointer();
    for (wxWindow* top : wxTopLevelWindows)
        CollectEditors(top, document, editors);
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
    return intptr_t(textBytes + textBytes / 4 + 1000);
}

bool CBulkEdit::IsActive(const CMFCScintilla& editor)
{
    const auto& active = ActiveDocuments();
    return std::find(active.begin(), active.end(), editor.GetDocPointer()) != active.end();
}

}  // namespace editor
