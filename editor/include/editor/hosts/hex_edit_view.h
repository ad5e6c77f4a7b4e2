/// @file CHexEditView: the view of a hex document, the host of the hex control.
#pragma once

#include <cstdint>
#include <string>
#include <wx/docview.h>

namespace platform {
class NotifyEvent;
}

namespace editor {

class CHexDocument;

/// Creates the "BytewardenWin" control as the only child of its window and
/// passes loading, saving, the clipboard, undo, colours, caret and search to
/// it by message. Shows the caret offset (pane 2) and insert mode (pane 3).
class CHexEditView : public wxView {
public:
    CHexEditView();
    ~CHexEditView() override;

    bool OnCreate(wxDocument* doc, long flags) override;
    bool OnClose(bool deleteWindow) override;
    void OnDraw(wxDC* dc) override;
    void OnUpdate(wxView* sender, wxObject* hint) override;
    void OnActivateView(bool activate, wxView* activeView, wxView* deactiveView) override;

    /// The control window (null before creation).
    wxWindow* GetControl() const { return m_control; }
    /// The window that fills the frame and holds the control.
    wxWindow* GetCanvas() const { return m_canvas; }

    /// Control answers: 1 done, 0 failed; nothing is sent for an empty path.
    bool LoadFile(const std::string& path);
    bool SaveFile(const std::string& path);

    /// Searches from the caret: `textIsAscii` takes the text's bytes with
    /// `flag`, otherwise the text is hex digit pairs (flag 1). Text that is
    /// not pairs of hex digits shows message 6330 and finds nothing. A find
    /// selects the match and scrolls to it. Returns nonzero when found.
    int FindBytes(const std::string& text, bool searchUp, int flag, bool textIsAscii);

    /// Sends the default language's colours to the control.
    void ApplyColours();
    /// Pane 2 "Pos: %d" and pane 3 "INS" or "".
    void UpdatePosPane();
    void UpdateInsertPane();

    std::intptr_t Send(unsigned msg, std::uintptr_t wParam = 0, std::intptr_t lParam = 0) const;

    /// Runs the go-to dialog (command 161).
    void GotoOffset();

private:
    void OnNotify(platform::NotifyEvent& event);
    void OnCommand(wxCommandEvent& event);
    void OnUpdateCommand(wxUpdateUIEvent& event);
    void OnCanvasFocus(wxFocusEvent& event);
    void OnControlRightDown(wxMouseEvent& event);
    CHexDocument* GetHexDocument() const;

    wxWindow* m_canvas = nullptr;
    wxWindow* m_control = nullptr;

    wxDECLARE_DYNAMIC_CLASS(CHexEditView);
    wxDECLARE_EVENT_TABLE();
};

}  // namespace editor
