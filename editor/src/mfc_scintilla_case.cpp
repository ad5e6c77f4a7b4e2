/// @file The editor control's Uppercase and Lowercase over every selected range.
#include "editor/mfc_scintilla.h"

#include "editor/case_mapping.h"
#include "editor/scintilla_messages.h"
#include "editor/selection_pieces.h"

namespace editor {

using namespace sci;

namespace {

bool IsContinuationByte(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) == 0x80; }

}  // namespace

void CMFCScintilla::ChangeSelectionCase(bool upper)
{
    if (m_recordingMacro) {
        // Scintilla records the message only when it runs it itself.
        wxStyledTextEvent record(wxEVT_STC_MACRORECORD, GetId());
        record.SetEventObject(this);
        record.SetMessage(upper ? SCI_UPPERCASE : SCI_LOWERCASE);
        GetEventHandler()->ProcessEvent(record);
    }
    if (GetReadOnly())
        return;
    // A block's ranges whose length changes cannot stay one rectangle: they
    // are selected again one by one, each over its converted text.
    CSelectionPieces pieces(*this);
    BeginUndoAction();
    intptr_t shift = 0;
    bool changed = false;
    for (const auto& [readStart, readEnd] : pieces.Ranges()) {
        const intptr_t start = readStart + shift;
        const intptr_t end = readEnd + shift;
        if (start == end)
            continue;
        const wxCharBuffer raw = GetTextRangeRaw(int(start), int(end));
        const std::string text(raw.data(), raw.length());
        const std::string mapped = MapLetterCase(text, upper);
        if (mapped == text)
            continue;
        // Only the part from the first to the last changed character is
        // replaced, so that markers and positions around it stay put.
        size_t prefix = 0;
        while (prefix < text.size() && prefix < mapped.size() && text[prefix] == mapped[prefix])
            ++prefix;
        while (prefix > 0 && IsContinuationByte(text[prefix]))
            --prefix;
        size_t suffix = 0;
        while (suffix < text.size() - prefix && suffix < mapped.size() - prefix &&
               text[text.size() - 1 - suffix] == mapped[mapped.size() - 1 - suffix])
            ++suffix;
        while (suffix > 0 && IsContinuationByte(text[text.size() - suffix]))
            --suffix;
        const intptr_t from = start + intptr_t(prefix);
        const intptr_t oldLength = intptr_t(text.size() - prefix - suffix);
        const intptr_t newLength = intptr_t(mapped.size() - prefix - suffix);
        SendMsg(SCI_SETTARGETSTART, uintptr_t(from));
        SendMsg(SCI_SETTARGETEND, uintptr_t(from + oldLength));
        SendMsg(SCI_REPLACETARGET, uintptr_t(newLength), intptr_t(mapped.data() + prefix));
        pieces.NoteReplacement(from, oldLength, newLength);
        shift += newLength - oldLength;
        changed = true;
    }
    EndUndoAction();
    if (changed)
        pieces.Reselect();
}

}  // namespace editor
