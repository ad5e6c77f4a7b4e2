/// @file Clipboard text from the editor: bytes that are not UTF-8 never empty it.
#include "editor/clipboard_text.h"

#include "platform/clipboard_state.h"

#include "editor/mfc_scintilla.h"
#include "editor/scintilla_messages.h"
#include "platform/text.h"

#include <wx/clipbrd.h>

namespace editor {

namespace {


/// The length of the well-formed UTF-8 character at pos, 0 when there is none.
std::size_t Utf8CharLength(const std::string& bytes, std::size_t pos)
{
    const auto lead = static_cast<unsigned char>(bytes[pos]);
    // The high bits of the lead byte announce the length: 0xE2 gives 3. A continuation byte such
    // as 0x80 matches no pattern and gives 0.
    const std::size_t length = lead < 0x80 ? 1 : (lead & 0xE0) == 0xC0 ? 2 : (lead & 0xF0) == 0xE0 ? 3 : (lead & 0xF8) == 0xF0 ? 4 : 0;
    if (length == 0 || pos + length > bytes.size())
        return 0;
    // The lead byte only claims a length; the bytes after it still have to form a valid character.
    return platform::IsValidUtf8(std::string_view(bytes).substr(pos, length)) ? length : 0;
}

std::string SelectedBytes(CMFCScintilla& editor)
{
    // The first call passes no buffer and only asks for the size; the second fills the string.
    const intptr_t size = editor.SendDirect(sci::SCI_GETSELTEXT, 0, 0);
    std::string text(size_t(size > 0 ? size : 1), '\0');
    editor.SendDirect(sci::SCI_GETSELTEXT, 0, intptr_t(text.data()));
    text.resize(size_t(size > 0 ? size - 1 : 0));  // without the terminating NUL
    return text;
}

}  // namespace

// Valid text passes through untouched. Otherwise good characters are kept and each stray byte is
// decoded alone in the ANSI charset. With bytes 41 E9 42, E9 claims three bytes where two remain,
// so it is decoded by itself and 42 is then read normally.
std::string ClipboardUtf8(const std::string& bytes)
{
    if (platform::IsValidUtf8(bytes))
        return bytes;
    const auto charset = platform::GetAnsiCharset();
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 2);
    for (std::size_t pos = 0; pos < bytes.size();) {
        const std::size_t length = Utf8CharLength(bytes, pos);
        if (length > 0) {
            out.append(bytes, pos, length);
            pos += length;
        } else {
            out += charset->Decode(std::string_view(bytes).substr(pos, 1));
            ++pos;
        }
    }
    return out;
}

bool SetClipboardText(const std::string& utf8)
{
    // FromUTF8 yields an empty string for malformed input, so callers convert with ClipboardUtf8
    // first. Returning on empty text leaves the clipboard's present content alone.
    const wxString text = wxString::FromUTF8(utf8.data(), utf8.size());
    if (text.empty())
        return false;
    wxClipboard* clipboard = wxTheClipboard;
    if (!clipboard->Open())
        return false;
    // The clipboard takes ownership of the data object, so it is not deleted here.
    const bool taken = clipboard->SetData(new wxTextDataObject(text));
    clipboard->Close();
    if (taken)
        platform::NoteClipboardText(true);
    return taken;
}

// An empty result can mean no text, or a clipboard that could not be opened.
std::string GetClipboardText()
{
    wxClipboard* clipboard = wxTheClipboard;
    if (!clipboard->Open())
        return {};
    wxString text;
    if (clipboard->IsSupported(wxDF_UNICODETEXT) || clipboard->IsSupported(wxDF_TEXT)) {
        wxTextDataObject data;
        if (clipboard->GetData(data))
            text = data.GetText();
    }
    clipboard->Close();
    return text.utf8_string();
}

bool CopySelectionToClipboard(CMFCScintilla& editor, bool cut)
{
    if (!editor.HasSelection())
        return false;
    const std::string bytes = SelectedBytes(editor);
    if (bytes.empty())
        return false;
    bool taken = false;
    if (platform::IsValidUtf8(bytes)) {
        // Only a cut reads the clipboard back, since it goes on to delete the selection; a plain
        // copy is reported as taken without that check.
        editor.SendDirect(sci::SCI_COPY);
        // Scintilla does not say whether the clipboard took it.
        taken = !cut || !GetClipboardText().empty();
    } else {
        taken = SetClipboardText(ClipboardUtf8(bytes));
    }
    if (taken)
        platform::NoteClipboardText(true);
    // Deleting comes last, so when SetClipboardText fails the selection stays in the document.
    if (taken && cut)
        editor.SendDirect(sci::SCI_CLEAR);
    return taken;
}

}  // namespace editor
