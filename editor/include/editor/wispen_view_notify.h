/// @file The text view's handling of its editor's notifications: typing aids, status panes, navigation, folds, margins, macro steps.
#pragma once

#include "settings/view_settings_rec.h"
#include "editor/language_config.h"
#include "editor/macro_step.h"

#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <wx/event.h>
#include <wx/weakref.h>

class wxStyledTextEvent;
class wxWindow;

namespace editor {

class CFunctionList;
class CMFCScintilla;
class CNavigationHistory;
class CWispenView;

/// One editing action as the editor reports it while recording a macro.
using MacroRecordStep = MacroStep;

/// What the notifications ask of the rest of the program. The defaults serve
/// a program without a function list or macro store: settings from the host,
/// status texts into the main window's status bar. Main thread.
class ITypingServices {
public:
    virtual ~ITypingServices() = default;

    virtual app::ViewSettingsRec GetViewSettings() const;
    /// The general settings AutoFinishHtml and AutoComplete.
    virtual bool GetAutoFinishHtml() const { return true; }
    virtual bool GetAutoComplete() const { return true; }
    /// The language record of the view's frame (the frame's language index).
    virtual CLanguageConfig GetLanguage(CWispenView* view) const;
    /// Pane 1 shows the character code, pane 2 the caret position.
    virtual void SetStatusPaneText(int pane, const std::string& text);
    /// The function list selects the entry holding the caret line.
    virtual void SyncFunctionList() {}
    /// The function list of the view's document refreshes after 500 ms (not forced).
    virtual void RefreshFunctionList(CWispenView* view) { (void)view; }
    /// The function list while its pane is shown, else null.
    virtual CFunctionList* GetFunctionList() { return nullptr; }
    /// A step for the macro being recorded.
    virtual void RecordMacroStep(const MacroRecordStep& step) { (void)step; }
};

/// The services in use (built-in defaults until one is set).
ITypingServices& GetTypingServices();
/// Install services (null restores the defaults); returns the previous ones.
ITypingServices* SetTypingServices(ITypingServices* services);

/// The program's one navigation history (lives as long as the program).
CNavigationHistory& GetNavigationHistory();

/// Bind the main window's back (9003) and forward (9002) commands and their
/// updates to the navigation history; once per window. Attach does it for the
/// host's main window with the first view.
void BindNavigationCommands(wxWindow* mainWindow);

/// Handles one editor's notifications for its view. Made by Attach and owned
/// by the editor's event bindings, so it lives exactly as long as the editor.
/// A view may go before its editor: the status follows the view only while
/// it lives. Main thread.
class CViewNotifications {
public:
    /// Bind the notifications of the view's editor. Also binds the main
    /// window's back and forward commands the first time.
    static void Attach(CWispenView& view);
    /// Bind the notifications of an editor for a view (null in tests).
    static CViewNotifications& Attach(CMFCScintilla& editor, CWispenView* view);

    CViewNotifications(CMFCScintilla& editor, CWispenView* view);

    /// "Ln %2d Col %2d" (1-based) in status pane 2, then the function list follows.
    void ShowCaretPosition(int line, int column);
    /// The byte as "Hex %s " (two hex digits) in status pane 1.
    void ShowCharacterCode(int byte);
    /// Keeps folded text reachable when fold points appear or vanish.
    void OnFoldChanged(int line, int levelNow, int levelPrev);
    /// Shows or hides the children of the header before line; line ends
    /// behind the walked lines.
    void ExpandFold(int& line, bool expand, bool force, int visibleLevels, int level);

    /// Fold header lines the user collapsed in this editor.
    /// The folds collapsed through the margin (the view's list when there is a view).
    const std::list<int>& GetCollapsedFolds() const;

    // Handlers, one per notification.
    void OnCharAdded(int ch);
    void OnUpdateUI();
    void OnModified(int modificationType, int line, int levelNow, int levelPrev, int linesAdded,
                    const std::string& text);
    /// A bulk edit ended: margin width, status and function list catch up.
    void OnBulkEditDone();
    void OnMarginClick(int margin, intptr_t position);
    void OnMacroRecord(int message, uintptr_t wParam, intptr_t lParam);
    void OnPainted();
    void OnUserListSelection(const std::string& text);
    /// method: Scintilla's completion method (1 a fill-up character).
    void OnAutoCompletionSelection(const std::string& text, int method = 0);

private:
    void TypeAids(int ch);
    void FlushPendingStep(const std::string& text);

    CMFCScintilla& m_editor;
    CWispenView* m_view;
    /// Empties when the view goes (its editor may outlive it).
    wxWeakRef<wxEvtHandler> m_liveView;
    std::list<int> m_collapsedFolds;
    intptr_t m_lastNavigationLine = -1;
    // Macro text recovery: typing reports its text (MODIFIED) before the
    // recorded step; edits made from code report the step first.
    std::string m_lastInsert;
    bool m_charTyped = false;
    int m_typedCompletionEntry = -1;  ///< list entry selected by typing, -1 none
    std::unique_ptr<MacroRecordStep> m_pendingStep;
};

}  // namespace editor
