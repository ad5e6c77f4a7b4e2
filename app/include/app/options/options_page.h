/// @file COptionsPage: the base of the option pages, the spin-edit rule and the pages' shared services.
#pragma once

#include <functional>
#include <string>
#include <vector>
#include <wx/panel.h>

class CMainFrame;
class wxSpinButton;
class wxSpinEvent;
class wxTextCtrl;

namespace editor {
class CWispenDoc;
}

namespace app {

/// One page of the options sheet. A page copies the main frame's records
/// when it is built, marks itself modified on every change and applies only
/// when it was shown.
class COptionsPage : public wxPanel {
public:
    COptionsPage(wxWindow* parent, CMainFrame& frame, int dialogId);

    /// The tab's caption.
    virtual wxString GetCaption() const = 0;
    /// Copies the page's values back into the records, writes its keys and
    /// broadcasts its hint. False keeps the sheet open.
    virtual bool OnApply() { return true; }

    bool WasShown() const { return m_shown; }
    void MarkShown() { m_shown = true; }
    bool IsModified() const { return m_modified; }
    void SetModified(bool on = true);

protected:
    CMainFrame& m_frame;

private:
    bool m_shown = false;
    bool m_modified = false;
};

/// What a number edit with a spin button makes of a changed text: shorter
/// than the digit limit, the text's integer with values below 1 read as 1
/// (the edit then shows "1"); at or above the limit, the last value.
struct SpinEditResult {
    int value = 1;
    bool replaceText = false;  ///< the edit's text becomes `text`
    std::string text;
};
SpinEditResult ApplySpinEditRule(const std::string& text, int digitLimit, int lastValue);

/// A number edit with its spin button (the spin's buddy is the edit).
class CSpinEdit {
public:
    CSpinEdit(wxWindow* parent, int editId, int spinId, int minimum, int maximum, int digitLimit, int value);

    wxTextCtrl* GetEdit() const { return m_edit; }
    wxSpinButton* GetSpin() const { return m_spin; }
    int GetValue() const { return m_value; }
    /// Runs after every change of the value by the edit or the spin.
    void SetOnChange(std::function<void()> onChange) { m_onChange = std::move(onChange); }
    void Enable(bool on);

private:
    void OnText();
    void OnSpin(wxSpinEvent& event);

    wxTextCtrl* m_edit;
    wxSpinButton* m_spin;
    int m_digitLimit;
    int m_value;
    bool m_updating = false;
    std::function<void()> m_onChange;
};

/// Every open text document.
std::vector<editor::CWispenDoc*> OpenTextDocuments();
/// Sends a view-update hint to every text view (no sender view).
void BroadcastOptionsHint(int hint);
/// Sees every hint the option pages broadcast (tests count them).
void SetOptionsHintObserver(std::function<void(int hint)> observer);

}  // namespace app
