/// @file CGridMaskEditor: mask templates applied to typing, focusing and pasting.
#include "grid/grid_mask_editor.h"

#include "grid/grid_ctrl.h"

#include <wx/clipbrd.h>

namespace grid {

bool CGridMaskEditor::CreateEditor(wxWindow* parent, wxWindowID id)
{
    if (!CGridCellEditBase::CreateEditor(parent, id, 0))
        return false;
    Bind(wxEVT_KILL_FOCUS, &CGridMaskEditor::OnKillFocusMask, this);
    Bind(wxEVT_TEXT_PASTE, &CGridMaskEditor::OnPasteEvent, this);
    return true;
}

// Sets the cell's mask and length limit before the base class starts the edit.
void CGridMaskEditor::StartEdit()
{
    CGridCellInfo cell;
    m_grid->GetCell(m_grid->GetEditCol(), m_grid->GetEditRow(), &cell);
    SetMask(cell.GetMask());
    CGridCellEditBase::StartEdit();
}

// OnKillFocusMask has lifted the length limit, so the mask is read from the cell and set again.
void CGridMaskEditor::OnFocusRegained()
{
    CGridCellInfo cell;
    m_grid->GetCell(m_grid->GetEditCol(), m_grid->GetEditRow(), &cell);
    SetMask(cell.GetMask());
    CGridCellEditBase::OnFocusRegained();
}

void CGridMaskEditor::SetMask(const std::string* mask)
{
    if (!mask || mask->empty()) {
        // Without a mask the editor accepts everything, and a maximum length of 0 means no limit
        // to wxTextCtrl.
        m_mask.SetMask(L"");
        SetMaxLength(0);
        return;
    }
    const std::wstring wide = wxString::FromUTF8(*mask).ToStdWstring();
    m_mask.SetMask(wide);
    SetMaxLength(static_cast<unsigned long>(wide.size()));
    Reformat();
}

void CGridMaskEditor::Reformat()
{
    if (!m_mask.IsActive() || m_formatting)
        return;
    const wxString text = GetValue();
    // An empty text stays empty, so no mask literals appear before something is typed.
    if (text.empty())
        return;
    long from = 0, to = 0;
    GetSelection(&from, &to);
    m_formatting = 1;
    // ChangeValue sends no text event, unlike SetValue. It moves the caret, though, so the
    // selection is put back afterwards.
    ChangeValue(FormatText(text));
    SetSelection(from, to);
    ShowPosition(from);
    m_formatting = 0;
}

wxString CGridMaskEditor::FormatText(const wxString& text) const
{
    if (!m_mask.IsActive())
        return text;
    return wxString(m_mask.FormatText(text.ToStdWstring()));
}

// Returns 0 to reject the key and 1 to let the control insert it. Literals due before the
// character are written first: with "12" and the caret at 2, a literal "/" gives "12/" with the
// caret at 3, where the typed character then goes.
int CGridMaskEditor::ValidateKey(unsigned int key)
{
    if (!m_mask.IsActive())
        return 1;
    long from = 0, to = 0;
    GetSelection(&from, &to);
    const CGridEditMask::KeyCheck check =
        m_mask.ValidateKey(GetValue().ToStdWstring(), from, to, static_cast<wchar_t>(key));
    if (!check.accept)
        return 0;  // decided on a copy: the text and its selection stay as they were
    if (!check.literals.empty()) {
        m_formatting = 1;
        if (from != to)
            Remove(from, to);
        SetInsertionPoint(from);
        WriteText(wxString(check.literals));
        SetInsertionPoint(from + static_cast<long>(check.literals.size()));
        m_formatting = 0;
        m_typedBefore = true;  // the character follows at the caret, not where the control had it
    }
    return 1;
}

bool CGridMaskEditor::CheckChar(unsigned int key)
{
    // Text the editor writes itself must not be checked as typing.
    if (m_formatting)
        return true;
    return ValidateKey(key) != 0;
}

void CGridMaskEditor::Paste()
{
    if (!m_mask.IsActive()) {
        CGridCellEditBase::Paste();
        return;
    }
    wxString pasted;
    {
        // The locker closes the clipboard at the end of this block, before the text is changed.
        wxClipboardLocker lock;
        if (!lock)
            return;
        wxTextDataObject data;
        if (!wxTheClipboard->IsSupported(wxDF_UNICODETEXT) || !wxTheClipboard->GetData(data))
            return;
        pasted = data.GetText();
    }
    if (!IsEditable())
        return;
    long from = 0, to = 0;
    GetSelection(&from, &to);
    const wxString text = GetValue();
    // The part up to the end of the pasted text is formatted by itself only for its length. That
    // places the caret behind the paste, with any inserted literals counted.
    const wxString head = FormatText(text.Left(static_cast<size_t>(from)) + pasted);
    const wxString merged = FormatText(text.Left(static_cast<size_t>(from)) + pasted + text.Mid(static_cast<size_t>(to)));
    m_formatting = 1;
    ChangeValue(merged);
    SetInsertionPoint(std::min(static_cast<long>(head.length()), GetLastPosition()));
    m_formatting = 0;
}

void CGridMaskEditor::OnPasteEvent(wxClipboardTextEvent& event)
{
    if (!m_mask.IsActive()) {
        event.Skip();
        return;
    }
    Paste();  // through the mask; the control's own paste is dropped
}

void CGridMaskEditor::OnKillFocusMask(wxFocusEvent& event)
{
    // Skipping lets the other focus handlers run as well.
    event.Skip();
    SetMaxLength(0);
}

}  // namespace grid
