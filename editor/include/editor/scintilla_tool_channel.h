/// @file ScintillaToolChannel: the redirector that writes a tool's output into an editor.
#pragma once

#include "editor/mfc_scintilla.h"
#include "editor/process_redirector.h"
#include "platform/main_thread.h"

namespace editor {

/// True while the editor's document holds tool output that was never
/// saved. The output is outside the undo history, so undoing the edits made
/// after it brings the control back to its save point: the document stays
/// modified all the same.
bool HoldsUnsavedToolOutput(const CMFCScintilla& editor);

/// The editor's redirector: output goes to the editor's WriteStdOut.
class ScintillaToolChannel : public CProcessRedirector {
public:
    explicit ScintillaToolChannel(CMFCScintilla& editor) : m_editor(editor)
    {
        // Output reaches the editor on the main thread, behind its input and
        // painting, only while it lives.
        SetPoster([target = platform::PostTarget(&editor)](std::function<void()> fn) {
            target.PostAfterInput(std::move(fn));
        });
    }
    void WriteStdOut(const std::string& text) override { m_editor.WriteStdOut(text); }
    void WriteStdError(const std::string& text) override { m_editor.WriteStdError(text); }
    void OnChildTerminated() override
    {
        if (m_editor.m_processEnd)
            m_editor.m_processEnd();
    }

private:
    CMFCScintilla& m_editor;
};

}  // namespace editor
