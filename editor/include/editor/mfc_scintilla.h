/// @file The program's editor control: wxStyledTextCtrl driven by Scintilla's message numbers.
#pragma once

#include "editor/colour.h"
#include "platform/id_table.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <memory>
#include <string>
#include <utility>
#include <vector>
#include <wx/stc/stc.h>
#include <wx/timer.h>

class wxMenu;

namespace app {
struct ViewSettingsRec;
class CSettingsStore;
}

namespace editor {

class CLanguageConfig;
class CDocumentRegex;

/// Why the last search of the editor gave no answer.
struct SearchFault {
    enum Kind { None, TooComplex, Invalid };
    Kind kind = None;
    intptr_t line = 0;   ///< TooComplex: the 1-based line where the budget ran out
    std::string reason;  ///< Invalid: what is wrong with the expression
};

/// What the rulers need to know of the editor (the ruler window listens for it).
struct RulerMetrics {
    bool shown = false;      ///< the rulers are switched on
    bool blockCaret = false; ///< the caret is a block
    int charWidth = 0;       ///< width of "9" in the default style
    int marginsWidth = 0;    ///< total width of margins 0 to 4
    int caretColumn = 0;     ///< x of the caret column handed by the view
};

/// One message on its way through SendDirect.
struct DirectCall {
    int message = 0;  ///< 0 when no call is in progress
    uintptr_t wParam = 0;
    intptr_t lParam = 0;
};

/// The editor control of every text view, the SQL view and the function list's
/// hidden editor. Each member sends one Scintilla message (named after it) or a
/// short fixed sequence of them; wxStyledTextCtrl::SendMsg calls straight into
/// Scintilla, so no member pays a window-message round trip. The few messages of
/// the program's original editing component that stock Scintilla lacks (block
/// selection 2900, indexed margin colours 10001) are served here in SendDirect,
/// which the macro player also replays through.
///
/// Lives on the main thread: every member must be called there.
class ScintillaToolChannel;

class CMFCScintilla : public wxStyledTextCtrl {
    friend class ScintillaToolChannel;

public:
    /// The program's child id of an editor (the window gets its wx form).
    static constexpr int kEditorId = 32785;
    /// The context menu resource.
    static constexpr int kContextMenuId = 141;

    CMFCScintilla();
    explicit CMFCScintilla(wxWindow* parent, wxWindowID id = platform::ToWxId(kEditorId));
    ~CMFCScintilla() override;
    /// Every editor created and not yet destroyed, oldest first (main thread).
    static const std::vector<CMFCScintilla*>& LiveEditors();

    /// Create the window (named "Editor") and run the creation steps: the
    /// indicator message, scroll width tracking and the ruler seam.
    bool Create(wxWindow* parent, wxWindowID id = platform::ToWxId(kEditorId), const wxPoint& pos = wxDefaultPosition,
                const wxSize& size = wxDefaultSize, long style = 0, const wxString& name = "Editor");

    /// The general form: one message with its parameters, the result as intptr_t.
    /// SCI_SETCODEPAGE 0 and character-set settings are swallowed (the control
    /// holds UTF-8 only); 2900 and 10001 are served by the wrapper. Lexer
    /// properties outlive a change of lexer.
    intptr_t SendDirect(int message, uintptr_t wParam = 0, intptr_t lParam = 0);
    /// The SendDirect call being served, for handlers of the notifications it
    /// raises: a macro-record notification carries its lParam only as an int,
    /// so a recorder reads the text pointer here.
    const DirectCall& GetCallInProgress() const { return m_callInProgress; }

    // --- Document and undo
    intptr_t GetText(intptr_t length, char* buffer);
    intptr_t GetTextLength() const;
    intptr_t GetLength() const;
    /// Fills buffer (end - start + 1 bytes) with the bytes from start to end.
    intptr_t GetTextRange(intptr_t start, intptr_t end, char* buffer);
    /// Insert at the caret (which moves behind it); a length of 0 takes the whole NUL-terminated text.
    intptr_t AddText(const char* text, intptr_t length = 0);
    intptr_t ClearAll();
    intptr_t Allocate(intptr_t bytes);
    intptr_t SetCodePage(int codePage);
    bool GetReadOnly() const;
    intptr_t SetReadOnly(bool readOnly);
    void* GetDocPointer() const;
    intptr_t SetDocPointer(void* document);
    intptr_t SetSavePoint();
    int GetEOLMode() const;
    intptr_t BeginUndoAction();
    intptr_t EndUndoAction();
    bool GetUndoCollection() const;
    intptr_t SetUndoCollection(bool collect);
    void EmptyUndoBuffer() override;
    /// True only when Scintilla answers exactly 1.
    bool CanUndo() const override;
    bool CanRedo() const override;

    // --- Editing commands
    void Undo() override;
    void Redo() override;
    void Cut() override;
    void Copy() override;
    void Paste() override;
    /// True for any non-zero answer.
    bool CanPaste() const override;
    void SelectAll() override;
    intptr_t ReplaceSel(const char* text);
    intptr_t LineCut();
    intptr_t LineCopy();
    intptr_t LineDelete();
    intptr_t LineTranspose();
    intptr_t DelLineRight();
    intptr_t UpperCase();
    intptr_t LowerCase();
    /// SCI_UPPERCASE and SCI_LOWERCASE as this program does them: every
    /// letter of each selected range mapped by Unicode's simple case mapping
    /// (MapLetterCase), as one undo step; each range then covers its
    /// converted text, whose byte length may differ. Recorded in a macro as
    /// the message.
    void ChangeSelectionCase(bool upper);
    intptr_t BackTab();
    intptr_t ZoomIn();
    intptr_t ZoomOut();
    intptr_t ResetZoom();

    // --- Positions, lines and selection
    intptr_t GetCurrentPos() const;
    intptr_t SetCurrentPos(intptr_t pos);
    intptr_t GotoPos(intptr_t pos);
    intptr_t GetSelectionStart() const;
    intptr_t GetSelectionEnd() const;
    intptr_t SetSel(intptr_t start, intptr_t end);
    bool SelectionIsRectangle() const;
    intptr_t LineFromPosition(intptr_t pos) const;
    intptr_t PositionFromLine(intptr_t line) const;
    intptr_t GetLineEndPosition(intptr_t line) const;
    intptr_t PositionBefore(intptr_t pos) const;
    intptr_t PositionAfter(intptr_t pos) const;
    intptr_t GetLineCount() const;
    intptr_t GetStyleAt(intptr_t pos) const;
    intptr_t ScrollCaret();
    intptr_t LinesOnScreen() const;
    intptr_t GetFirstVisibleLine() const;
    intptr_t VisibleFromDocLine(intptr_t line) const;

    // --- Indentation
    intptr_t GetLineIndentation(intptr_t line) const;
    intptr_t SetLineIndentation(intptr_t line, intptr_t indentation);
    /// Tabs as the settings ask, except in a language that needs real tabs
    /// (CLanguageConfig::RequiresTabs), which always gets them.
    intptr_t SetUseTabs(bool useTabs);
    intptr_t SetIndentationGuides(int mode);

    // --- Search target
    intptr_t SetTargetStart(intptr_t pos);
    intptr_t SetTargetEnd(intptr_t pos);
    intptr_t GetTargetStart() const;
    intptr_t GetTargetEnd() const;
    intptr_t SetSearchFlags(int flags);
    intptr_t SearchInTarget(const char* text, intptr_t length);
    intptr_t BraceMatch(intptr_t pos);

    // --- Folding
    int GetFoldLevel(intptr_t line) const;
    intptr_t GetFoldParent(intptr_t line) const;
    intptr_t GetLastChild(intptr_t line, int level) const;
    intptr_t SetFoldExpanded(intptr_t line, bool expanded);
    bool GetFoldExpanded(intptr_t line) const;
    intptr_t ShowLines(intptr_t start, intptr_t end);
    intptr_t HideLines(intptr_t start, intptr_t end);
    bool GetLineVisible(intptr_t line) const;

    // --- View
    intptr_t SetWrapMode(int mode);
    intptr_t SetWrapVisualFlags(int flags);
    intptr_t SetWrapVisualFlagsLocation(int location);
    intptr_t SetViewWS(int mode);
    intptr_t SetViewEOL(bool visible);

    // --- Printing
    intptr_t SetPrintColourMode(int mode);
    /// range points at a Scintilla RangeToFormat record.
    intptr_t FormatRange(bool draw, void* range);

    // --- Macro recording, lexer, auto-completion, bookmarks
    intptr_t StartRecord();
    intptr_t StopRecord();
    intptr_t GetLexer() const;
    intptr_t AutoCSetFillUps(const char* characters);
    /// Also clears the fill-ups flag.
    intptr_t AutoCCancel();
    intptr_t AutoCSelect(const char* text);
    /// Removes every bookmark (marker 1).
    intptr_t DeleteAllBookmarks();

    // --- Combined members
    /// Rectangular selection for mouse and keyboard selection while on.
    void SetBlockSelection(bool on);
    bool GetBlockSelection() const { return m_blockSelection; }
    void SetFoldUnderline(bool on);
    intptr_t GetSelectionLength() const;
    bool HasSelection() const;
    void GotoLine(intptr_t line, bool ensureVisible = false);
    intptr_t GetCaretLine() const;
    /// pos -1 reads the character at the end of the search target.
    int GetCharAt(intptr_t pos) const;
    /// pos -1 gives the caret's column.
    intptr_t GetColumn(intptr_t pos) const;
    void EnsureRangeVisible(intptr_t a, intptr_t b);
    /// The match position in start..end, or -1; the target becomes the
    /// match. Regular expressions, and plain text with letters beyond ASCII
    /// without match case, are searched by the editor's bounded engine
    /// (mfc_scintilla_regex.cpp); other plain text by the control. -1 with
    /// GetSearchFault set when the expression is invalid or too complex.
    intptr_t SearchInRange(const char* text, intptr_t length, intptr_t start, intptr_t end);
    /// Why the last search (or the last find or replace operation) stopped
    /// without an answer; kind None when it did not.
    const SearchFault& GetSearchFault() const { return m_searchFault; }
    /// Replaces the target (the last match) by text; regex: with the groups
    /// and escapes of the last match expanded. The length of the new text.
    intptr_t ReplaceTargetMatch(const std::string& text, bool regex);
    /// The whole document replaced as one undo step.
    void ReplaceAllText(const char* text);
    void SetEOLMode(int mode, bool convert);
    void SetTabWidth(int width);
    /// Toggles the fold of the line; returns whether it is expanded afterwards.
    bool ToggleFold(intptr_t line);
    void SetCaretLine(bool on, ColourRef colour, int alpha, bool useAlpha);
    void SetLongLineMarker(int column, bool on);
    /// style 0 line caret, 1 block caret.
    void SetCaret(int style, int width);
    int GetTotalMarginWidth() const;
    static bool IsBraceChar(int ch);

    // --- Language, styles and folding
    /// The fixed look of a new editor: markers, margins, selection colours,
    /// modification mask, auto-completion behaviour. Called once by the owner.
    void SetDefaultStyles();
    void SetupMargins();
    /// The four indexed margin colours 1 to 4 (light grey, colour, grey, colour).
    void SetMarginColours(ColourRef colour);
    /// Fold markers and properties; off leaves "fold" as it was.
    void SetupFolding(bool on);
    /// Width of the line-number margin (and its separator margin + 1).
    void SetLineNumberMargin(bool on, int margin = 2);
    /// Default style font; a face the system lacks becomes "Monospace".
    void SetDefaultFont(const std::string& face, int size, bool bold, bool italic, int charset);
    /// Lexer, keyword lists and style colours of a language, on top of the view's font and tabs.
    void ApplyLanguage(const CLanguageConfig& record, const app::ViewSettingsRec& settings);

    /// One of the five indexed margin colours last set (index 0 to 4).
    ColourRef GetIndexedColour(int index) const { return m_indexedColours.at(size_t(index)); }

    // --- Long lines (mfc_scintilla_long_lines.cpp)
    /// A line of more bytes than this makes its document a long-line one.
    static constexpr intptr_t kLongLineBytes = 4096;
    /// The style that plain text's runs on long lines take turns with style 0:
    /// the language record's style 0 copied, so both look the same.
    static constexpr int kPlainTwinStyle = 1;
    /// From now on the editor watches the lengths of its document's lines (the
    /// text views ask for it). Once a line is longer than kLongLineBytes, the
    /// editor keeps what it measures: a position cache that holds every piece
    /// of such a line, the layouts of the lines on the page, styling of the
    /// rest in idle time, and plain text in short runs, so that a line of
    /// megabytes is measured once and a keystroke in it costs what the
    /// caches answer. What shows is styled before it is first measured.
    void WatchLineLengths();
    /// True once the editor is set up for long lines.
    bool IsTunedForLongLines() const { return m_longLines; }

    // --- Rulers (drawn by the ruler window, which listens here)
    void ShowRulers(bool on);
    void UpdateRulerMetrics();
    void SetRulerCaret(int x);
    const RulerMetrics& GetRulerMetrics() const { return m_ruler; }
    void SetRulerListener(std::function<void(const RulerMetrics&)> listener) { m_rulerListener = std::move(listener); }

    // --- Tool output (a tool's reader thread posts its chunks to the main thread)
    /// Append a chunk of tool output at the caret.
    void WriteStdOut(const std::string& text);
    void WriteStdError(const std::string& text);
    /// Runs a tool with its output appended here (a previous run is let go
    /// first); false when it cannot start (the error is written here).
    bool RunProcess(const std::vector<std::string>& argv, const std::string& folder);
    /// Ends the tool running here and its process group.
    void StopProcess();
    bool IsProcessRunning() const;
    /// Called on the main thread whenever a run here is over.
    void SetProcessEndHandler(std::function<void()> handler) { m_processEnd = std::move(handler); }

    /// The auto-completion fill-ups flag: 1 while the fill-ups hold the blank
    /// added for HTML tags.
    int GetFillUpsFlag() const { return m_fillUpsFlag; }
    void SetFillUpsFlag(int flag) { m_fillUpsFlag = flag; }

    // Search and replace
    // (mfc_scintilla_search.cpp) The caller sets the search flags first
    // (SetSearchFlags with SearchFlagsFor); positions are bytes.
    using wxStyledTextCtrl::Replace;
    static constexpr intptr_t kSearchStopped = -3;
    /// The flags for case (4), whole word (2) and regular expression (0x200000).
    static int SearchFlagsFor(bool matchCase, bool wholeWord, bool regExp);
    /// Every "^n" replaced by the line end of an end-of-line mode (0 CRLF, 1 CR, 2 LF).
    static std::string ExpandLineEndMarker(const std::string& text, int eolMode);
    /// The selection (its first line's piece when rectangular), at most 99
    /// bytes cut at a character boundary; a non-empty one is remembered as
    /// FindReplace/LastSelectedValue, an empty one with useStored gives that.
    std::string GetFindText(bool useStored, app::CSettingsStore& store);
    /// Search from the selection on (backward: before it), once more over
    /// the whole text with wrap; selects the match. The position or -1.
    intptr_t FindNext(const std::string& text, bool backward, bool wrap);
    /// current != -1: the selection is replaced when it is a match of find
    /// (an empty match at the caret counts as selected);
    /// then the next match with wrap-around. The position or -1.
    intptr_t Replace(const std::string& find, const std::string& replace, bool regex, intptr_t current);
    /// Replace with "^n" expanded in both texts by the document's line end.
    intptr_t ReplaceNext(const std::string& find, const std::string& replace, bool regex, intptr_t lastMatch);
    /// Every match in the text or the selection, as one undo step: the
    /// count, -2 for inSelection with an empty selection, kSearchStopped
    /// (nothing changed) when the expression is invalid or too complex.
    intptr_t ReplaceAll(const std::string& find, const std::string& replace, bool inSelection, bool regex);
    /// The selection replaced by text (not selected afterwards).
    void ReplaceSelection(const std::string& text);
    /// True when the selection is exactly one match of text under the current flags.
    bool SelectionIsMatch(const std::string& text);
    /// Calls onMatch for every match from the caret on, then those before the
    /// caret; target searches only, so selection, scroll position and folds
    /// stay untouched. The count.
    intptr_t ForEachMatch(const std::string& text, const std::function<void(intptr_t start, intptr_t end)>& onMatch);
    /// Toggles the bookmark (marker 1) of every match's line; true when anything matched.
    bool BookmarkAllMatches(const std::string& text);
    // end Search and replace

    /// The context menu: the first popup of menu 141 (null when the resources lack it).
    static std::unique_ptr<wxMenu> MakeContextMenu();

    /// While it lives, the control takes its client size from one answer of
    /// the toolkit and gathers the areas it asks to repaint into one request
    /// at the end. Scintilla asks for both on every marker it adds or removes
    /// (GTK answers the size from its style data each time), which costs most
    /// of a Mark All over many lines. Only for batches that neither resize the
    /// control nor run the event loop. Nested batches leave the work to the
    /// outermost. Main thread.
    class CRepaintBatch {
    public:
        explicit CRepaintBatch(CMFCScintilla& editor);
        ~CRepaintBatch();
        CRepaintBatch(const CRepaintBatch&) = delete;
        CRepaintBatch& operator=(const CRepaintBatch&) = delete;

    private:
        CMFCScintilla& m_editor;
    };

    /// Passes on to the window, or inside a repaint batch notes the area.
    void Refresh(bool eraseBackground = true, const wxRect* rect = nullptr) override;
    /// The theme's colours and font for this kind of control, asked of the
    /// toolkit once and again only when the theme changes: every repaint
    /// (each blink of the caret) asks for them, and the control draws
    /// with its own styles anyway.
    wxVisualAttributes GetDefaultAttributes() const override;

protected:
    /// The toolkit's answer, or inside a repaint batch the one taken at its start.
    void DoGetClientSize(int* width, int* height) const override;

private:
    intptr_t Query(int message, uintptr_t wParam = 0, intptr_t lParam = 0) const
    {
        return SendMsg(message, wParam, lParam);
    }
    /// One find or replace operation: the outermost clears the search fault,
    /// and a fault stops every search of the operation after it.
    class CSearchRun {
    public:
        explicit CSearchRun(CMFCScintilla& editor);
        ~CSearchRun();
        CSearchRun(const CSearchRun&) = delete;
        CSearchRun& operator=(const CSearchRun&) = delete;

    private:
        CMFCScintilla& m_editor;
    };
    /// True when every search of find from start to end stays within the
    /// engine's budget (the walk Replace All makes, over the unchanged text).
    bool SearchesComplete(const std::string& find, intptr_t start, intptr_t end);
    void OnCreated();
    // The caret's blinking (mfc_scintilla_caret.cpp)
    /// The caret blinks as the desktop says: at its pace, not at all when
    /// the user turned blinking off, and only for the desktop's time after
    /// the last key, click, focus, caret move or change; then it stays shown
    /// and an idle editor does no work.
    void FollowDesktopCaretBlink();
    /// A key, click, focus, caret move or change: the caret blinks again.
    void NoteCaretActivity();
    void StartCaretBlink();
    void OnCaretBlinkTimeout(wxTimerEvent& event);
    /// Appends the matches of text (current search flags) that start in
    /// from..limit-1, each searched behind the previous one.
    void WalkMatches(const std::string& text, intptr_t from, intptr_t limit,
                     std::vector<std::pair<intptr_t, intptr_t>>& out);
    void ApplyBlockSelection(bool on);
    void SetIndexedColour(int index, ColourRef colour);
    void NotifyRuler();
    void OnLeftDown(wxMouseEvent& event);
    void OnRightUp(wxMouseEvent& event);
    // Long lines
    /// SCI_GETCOLUMN of pos counted here: the control steps through the line
    /// character by character, milliseconds at every caret move in a line of
    /// megabytes. ASCII is counted in place; every other character is stepped
    /// over by the control, so both count alike.
    intptr_t CountColumns(intptr_t lineStart, intptr_t pos) const;
    /// The first position after line (the text's length after the last line).
    intptr_t LineEndWithBreak(intptr_t line) const;
    /// True when a line from first to last is longer than kLongLineBytes.
    bool HasLongLine(intptr_t first, intptr_t last) const;
    void OnModifiedForLongLines(wxStyledTextEvent& event);
    void CheckAllLineLengths();
    void TuneForLongLines();
    /// Plain text styled by the editor itself (container lexing) in short runs.
    void UsePlainRuns();
    void OnStyleNeeded(wxStyledTextEvent& event);
    /// Styles whole lines from the last styled one on up to end: short lines
    /// in style 0, long ones in short runs.
    void StylePlainRuns(intptr_t end);
    /// Where the short runs of a long line styled up to endStyled may be
    /// styled on from (the start of its last piece, whose turn goes to
    /// piece), or -1 when the line must be styled again from its start.
    intptr_t PlainRunsResumeAt(intptr_t endStyled, int& piece) const;

    const bool m_extension = true;  ///< sent as wParam of message 2500
    int m_fillUpsFlag = 0;
    std::unique_ptr<CDocumentRegex> m_regex;  ///< the bounded search engine, made on first use
    intptr_t m_regexBase = 0;                 ///< where the piece of its last search started
    intptr_t m_regexLength = 0;               ///< and how long it was
    SearchFault m_searchFault;
    int m_searchRuns = 0;                     ///< nesting of CSearchRun
    bool m_blockSelection = false;
    bool m_recordingMacro = false;     ///< between SCI_STARTRECORD and SCI_STOPRECORD
    bool m_languageNeedsTabs = false;  ///< the applied language's RequiresTabs
    bool m_plainText = false;          ///< the applied language has no lexer ("null")
    bool m_watchLineLengths = false;   ///< see WatchLineLengths
    bool m_longLines = false;          ///< tuned for long lines (see WatchLineLengths)
    bool m_tunePending = false;        ///< a tuning waits for the end of a change
    DirectCall m_callInProgress;
    std::array<ColourRef, 5> m_indexedColours{};
    /// Lexer properties set through SendDirect, handed again to every new lexer.
    std::map<std::string, std::string> m_properties;
    RulerMetrics m_ruler;
    std::function<void(const RulerMetrics&)> m_rulerListener;
    std::unique_ptr<ScintillaToolChannel> m_tool;  ///< the tool writing here, made on first run
    std::function<void()> m_processEnd;
    int m_repaintBatches = 0;    ///< depth of CRepaintBatch scopes
    wxSize m_batchClientSize;    ///< the client size while a batch runs
    wxRect m_batchDirty;         ///< the areas asked for while a batch runs
    bool m_batchRefresh = false; ///< anything asked for while a batch runs
    bool m_batchErase = false;
    mutable std::optional<wxVisualAttributes> m_themeLook;     ///< see GetDefaultAttributes
    wxTimer m_blinkTimeout;                                    ///< ends the blinking after the desktop's time
    std::chrono::steady_clock::time_point m_lastCaretActivity; ///< the last key, click, focus or caret move
    bool m_blinkRecheck = false;                               ///< the next action reads the desktop's settings again
};

}  // namespace editor
