/// @file The text view's macro commands: recording flag, playback, and the hook to the program.
#include "editor/wispen_view.h"

#include "editor/scintilla_messages.h"
#include "editor/wispen_view_commands.h"

namespace editor {

namespace {

using namespace sci;

/// True for a text of exactly one UTF-8 character that is not a line end:
/// what one typed key records.
bool IsOneTypedCharacter(const std::string& text)
{
    if (text.empty() || text == "\r" || text == "\n")
        return false;
    const unsigned char lead = static_cast<unsigned char>(text[0]);
    const std::size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
    return length == text.size();
}

/// A typed character is recorded as a replacement of the (empty) selection,
/// which never overstrikes. In overtype mode the key wrote over the next
/// character of the line: the replacement takes that character in too.
void TakeOverstruckCharacter(CMFCScintilla& editor)
{
    const intptr_t caret = editor.SendDirect(SCI_GETSELECTIONSTART);
    if (caret != editor.SendDirect(SCI_GETSELECTIONEND))
        return;
    const intptr_t line = editor.SendDirect(SCI_LINEFROMPOSITION, uintptr_t(caret));
    if (caret >= editor.SendDirect(SCI_GETLINEENDPOSITION, uintptr_t(line)))
        return;
    editor.SendDirect(SCI_SETSEL, uintptr_t(caret), editor.SendDirect(SCI_POSITIONAFTER, uintptr_t(caret)));
}

bool IsMacroId(int id)
{
    return id == cmd::kRecordMacro || id == cmd::kStopMacro || id == cmd::kPlayMacro ||
           (id >= cmd::kFirstMacro && id <= cmd::kLastMacro);
}
}  // namespace

void CWispenView::SetRecording(bool on)
{
    m_recording = on;
    if (CMFCScintilla* editor = m_editor.get()) {
        if (on)
            editor->StartRecord();
        else
            editor->StopRecord();
    }
}

void CWispenView::PlayMacro(const std::deque<MacroStep>& steps)
{
    CMFCScintilla* editor = m_editor.get();
    if (!editor)
        return;
    for (const MacroStep& step : steps) {
        // The store plays nothing else; checked again here, where it is sent.
        if (!IsMacroPlayableMessage(step.message))
            continue;
        uintptr_t wParam = step.wParam;
        intptr_t lParam = step.lParam;
        if (IsMacroTextMessage(step.message)) {
            lParam = intptr_t(step.text.c_str());
            if (IsMacroLengthMessage(step.message))
                wParam = step.text.size();
            // An insertion place recorded in a longer document ends at this one's end.
            if (step.message == SCI_INSERTTEXT) {
                const intptr_t length = editor->GetLength();
                const intptr_t at = intptr_t(wParam);
                if (at < -1 || at > length)
                    wParam = uintptr_t(length);
            }
        }
        if (step.message == SCI_REPLACESEL && editor->GetOvertype() && IsOneTypedCharacter(step.text)) {
            // One undo step, as the typed key was.
            editor->SendDirect(SCI_BEGINUNDOACTION);
            TakeOverstruckCharacter(*editor);
            editor->SendDirect(step.message, wParam, lParam);
            editor->SendDirect(SCI_ENDUNDOACTION);
            continue;
        }
        editor->SendDirect(step.message, wParam, lParam);
    }
}

bool CWispenView::OnMacroCommand(int id)
{
    if (!IsMacroId(id))
        return false;
    const auto& hook = GetViewCommandHooks().macroCommand;
    if (hook)
        hook(*this, id);
    return true;
}

bool CWispenView::OnUpdateMacroCommand(wxUpdateUIEvent& event, int id)
{
    if (!IsMacroId(id))
        return false;
    if (!GetViewCommandHooks().macroCommand)
        event.Enable(false);
    else if (id == cmd::kStopMacro)
        event.Enable(m_recording);
    else if (id == cmd::kRecordMacro || id == cmd::kPlayMacro)
        event.Enable(!m_recording);
    else
        event.Enable(!GetViewCommandHooks().macroCommandEnabled || GetViewCommandHooks().macroCommandEnabled(id));
    return true;
}

}  // namespace editor
