/// @file CWispenView: the text view, a thin window around one editor control.
#pragma once

#include "settings/view_settings_rec.h"
#include "editor/macro_step.h"
#include "editor/mfc_scintilla.h"

#include <deque>

#include <functional>
#include <list>
#include <memory>
#include <string>
#include <wx/docview.h>
#include <wx/weakref.h>

class wxAuiMDIParentFrame;
class wxPrintDialogData;
class wxPrintPreviewBase;
class wxPrintout;

namespace editor {

class CLanguageConfig;
class CMFCScintilla;
class CScintillaFrame;
class CWispenDoc;
class CWispenFrame;
class CWispenPrintout;
class CRulerBar;

/// The view of the text template. Its editor shares the document's Scintilla
/// document with every other view of the same document (the two panes of a
/// split frame). Settings are copied from the host each time they are
/// applied; the view keeps none of its own. Main thread only.
class CWispenView : public wxView {
public:
    CWispenView();
    ~CWispenView() override;

    /// Creates the frame (when the template makes the view) and the editor.
    bool OnCreate(wxDocument* doc, long flags) override;
    void OnDraw(wxDC*) override {}
    void OnUpdate(wxView* sender, wxObject* hint) override;
    bool OnClose(bool deleteWindow) override;
    void OnActivateView(bool activate, wxView* activeView, wxView* deactiveView) override;

    /// Creates the editor as a child of parent, shares the document and
    /// applies every view setting. False when the window cannot be made.
    bool CreateEditor(wxWindow* parent);

    CMFCScintilla* GetScintilla() const { return m_editor.get(); }
    /// The window that holds the editor and its ruler (what the splitter holds).
    wxWindow* GetEditorWindow() const;
    CRulerBar* GetRuler() const;
    CWispenDoc* GetTextDocument() const;
    CScintillaFrame* GetScintillaFrame() const;
    /// Set on the second pane's view, which its frame owns.
    void SetSecondary(CScintillaFrame* frame) { m_secondaryOf = frame; }
    bool IsSecondary() const { return m_secondaryOf != nullptr; }
    /// The pane the text view's commands act on: the frame's active text
    /// view (the pane that last had the focus), this view when it has no
    /// frame or its frame shows another document.
    CWispenView* GetActivePane() const;
    /// Whether this view is the pane its frame's commands and status follow.
    bool IsActivePane() const { return GetActivePane() == this; }

    // One view setting each, applied to this view's editor.
    void SetWordWrap(int mode);
    void SetViewWhitespace(int mode);
    void SetViewEol(bool on);
    void SetCaretLine(bool on);
    void UpdateLineNumberMargin(bool on);
    void SetFolding(bool on);
    void SetRulers(bool on);
    void SetBlockSelect(bool on);
    void SetDefaultFont(const std::string& face, int size, bool bold, bool italic, int charset);
    void SetLanguage(int index);
    void ApplyTabSettings(bool tabsAsSpaces, bool tabGuides, int tabWidth, app::ColourRef caretLineColour,
                          int caretLineTransparency);
    void SetFrameLanguageIndex(int index);
    void GoToPosition(intptr_t position);
    /// The long-line marker and the caret style and width.
    void SetLongLine(bool on, int column);
    void SetCaretStyle(int style, int size);
    void SetFoldUnderline(bool on);

    /// Language record index applied to the editor (index kept by the frame).
    void ApplyLanguageRecord(int index, const CLanguageConfig& record);
    /// Fold header lines the user collapsed in this view.
    void AddCollapsedFold(int line) { m_collapsedFolds.push_back(line); }
    const std::list<int>& GetCollapsedFolds() const { return m_collapsedFolds; }
    // Scintilla notifications (CViewNotifications, wispen_view_notify.cpp)
    void RemoveCollapsedFold(int line) { m_collapsedFolds.remove(line); }
    // End of Scintilla notifications

    // Editing commands
    // (wispen_view_commands.cpp) The find operations the find tools call and
    // the command table; see ViewCommandHooks for what the program supplies.
    std::string ExpandLineEndMarker(const std::string& text) const;
    void SetSearchFlags(bool matchCase, bool wholeWord, bool regExp);
    intptr_t FindText(const std::string& text, bool backward, bool wrap);
    intptr_t ReplaceNext(const std::string& find, const std::string& replace, bool regExp, intptr_t lastMatch);
    /// The count, -1 when nothing was found, -2 in an empty selection.
    intptr_t ReplaceAll(const std::string& find, const std::string& replace, bool inSelection, bool regExp);
    std::string GetFindText(bool useLast);
    /// Every match listed in the find-results window (emptied first with clear); the count.
    int FindAll(const std::string& text, bool clear);
    int BookmarkAllMatches(const std::string& text);
    /// The HTML table of the table picker (command 6056) at the caret.
    void InsertHtmlTable(int columns, int rows);

    /// The font dialog's choice: into the settings, onto this view, hint 97 to the others.
    void ApplyFontChoice(const wxFont& font);
    /// One view toggle's setting applied to this view.
    void ApplyToggle(int command, const app::ViewSettingsRec& settings);

    // Macros (wispen_view_macro.cpp): the recording flag and playback.
    bool IsRecording() const { return m_recording; }
    /// Sets the flag and tells the editor to start or stop recording.
    void SetRecording(bool on);
    /// Sends each step to the editor in order (nothing between steps).
    void PlayMacro(const std::deque<MacroStep>& steps);

protected:
    /// The frame OnCreate puts the view in (the SQL view makes its own).
    virtual CWispenFrame* MakeFrame(wxDocument* doc, wxAuiMDIParentFrame* parent);

private:
    void OnEditCommand(wxCommandEvent& event);
    void OnUpdateEditCommand(wxUpdateUIEvent& event);
    /// The macro commands through the program's hook; false for other ids.
    bool OnMacroCommand(int id);
    bool OnUpdateMacroCommand(wxUpdateUIEvent& event, int id);
    wxDECLARE_EVENT_TABLE();
    // end Editing commands

public:
    // Printing (wispen_view_print.cpp)
    /// A print job of this view: the whole text, or the selection when there is one.
    std::unique_ptr<CWispenPrintout> MakePrintout();
    /// Prints through wx's printer (with GTK's dialog when prompt); false
    /// when cancelled or failed.
    bool Print(bool prompt);
    /// Opens the modeless preview; null (after message 61705) when it cannot start.
    wxWindow* PrintPreview();
    wxWindow* GetPreviewFrame() const { return m_previewFrame.get(); }
    /// Makes the preview of two printouts (it owns them); tests put a failing one in.
    using PreviewFactory = std::function<wxPrintPreviewBase*(wxPrintout*, wxPrintout*, wxPrintDialogData*)>;
    static PreviewFactory SetPreviewFactory(PreviewFactory factory);
    // End of printing

private:
    void BindPrintCommands();
    void ApplyAllSettings();
    void ApplyFrameLanguage();
    void OnEditorFocus(wxFocusEvent& event);

    bool m_recording = false;
    std::list<int> m_collapsedFolds;
    wxWeakRef<CMFCScintilla> m_editor;
    CScintillaFrame* m_secondaryOf = nullptr;
    wxWeakRef<wxWindow> m_previewFrame;  ///< the open print preview of this view

    wxDECLARE_DYNAMIC_CLASS(CWispenView);
};

}  // namespace editor
