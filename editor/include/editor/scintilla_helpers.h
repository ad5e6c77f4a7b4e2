/// @file Editing helpers over the editor control: snippets, tags, indentation, completion, comments, columns, sorting, bookmarks.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace editor {

class CMFCScintilla;
class CLanguageConfig;

/// The editing commands and automatic edits that take more than one Scintilla
/// message, run on one editor control. Holds nothing but the control: make one
/// on the stack wherever a helper is needed. Every edit that touches several
/// places is one undo step. All positions are byte positions. Main thread.
class CScintillaHelpers {
public:
    /// Hands out the function list's names; false when there is no function
    /// list (then completion falls back to the keyword lists alone).
    using FunctionNamesSource = std::function<bool(std::vector<std::string>& names)>;

    /// The placeholder a snippet's selection replaces.
    static constexpr const char* kSnippetPlaceholder = "<%REPLACE%>";
    /// Bookmarks are marker 1.
    static constexpr int kBookmarkMarker = 1;
    static constexpr int kBookmarkMask = 1 << kBookmarkMarker;
    /// Message shown when no other bookmark can be reached.
    static constexpr int kNoBookmarkStringId = 10502;

    explicit CScintillaHelpers(CMFCScintilla& editor) : m_editor(editor) {}

    /// Install the function list's name source (empty: no function list).
    static void SetFunctionNamesSource(FunctionNamesSource source);

    // --- Text of the document
    /// The selection as bytes (also a rectangular one, its lines joined by line ends).
    std::string GetSelectedText() const;
    /// One line with its line end.
    std::string GetLine(intptr_t line) const;
    /// The name of the active lexer ("hypertext", "cpp", ...).
    std::string GetLexerName() const;
    /// True for the lexers that close tags: hypertext, xml, phpscript, asp.
    bool IsTagLexer() const;
    /// True for the HTML lexer's family whose styles pick completion lists.
    bool IsHtmlLexer() const;

    // --- Insertion
    /// Insert text with every placeholder replaced by the selection. Without a
    /// selection the caret stays in front of the text; otherwise the selection
    /// is replaced and the caret goes behind it.
    void InsertSnippet(const std::string& text);
    /// After a typed ">" in an HTML or XML document, append the element's
    /// closing tag with the caret between the tags. enabled is the setting
    /// AutoFinishHtml. True when a tag was inserted.
    bool AutoCloseTag(int ch, bool enabled);
    /// The short date or time of the user's locale as a snippet.
    void InsertDate();
    void InsertTime();

    // --- Indentation and braces
    /// Indent a new line like the last one above (one more level after a "{"
    /// with braceIndent); align a typed "}" with its partner's line.
    void AutoIndent(bool braceIndent, int ch);
    /// The brace just before the caret and its partner (-1 when missing). In
    /// Python a ":" operator pairs with the end of the block it opens.
    void FindMatchingBrace(intptr_t& braceAtCaret, intptr_t& braceOpposite) const;
    /// Highlight the brace before the caret and its partner, and the
    /// indentation guide between them.
    void HighlightBraces();
    /// True when the last brace on the line (read backwards) is "{".
    bool LineEndsWithOpenBrace(intptr_t line) const;

    // --- Auto-completion
    /// Open, narrow or close the completion list after typing ch.
    /// includeKeywords is off after "." and "->" (member completion).
    void UpdateCompletion(const CLanguageConfig& record, int ch, bool includeKeywords);
    /// Build and show the word list for the lexer and the style at the caret.
    void ShowCompletionList(const CLanguageConfig& record, bool includeKeywords, const std::string& lexer,
                            int style);
    /// Replace the word before the caret by the chosen entry. byFillUp: the
    /// entry was committed by a fill-up character, which never replaces the
    /// word by an entry that does not start with it. beforeReplace, when
    /// given, learns the caret and the replaced range [wordStart, end) just
    /// before the replacement.
    using CompletionRangeListener = std::function<void(intptr_t caret, intptr_t wordStart, intptr_t end)>;
    void InsertCompletion(const CLanguageConfig& record, const std::string& text, bool byFillUp = false,
                          const CompletionRangeListener& beforeReplace = {});
    /// The word the completion list narrows to: the bytes before the caret
    /// back to a word separator, a control byte or a byte of 0x80 and above.
    std::string CompletionWordBeforeCaret(const CLanguageConfig& record) const;
    /// The selected entry of the shown completion list ("" when none).
    std::string CurrentCompletionEntry() const;
    /// True when entry starts with word, ignoring ASCII letter case as the list does.
    static bool StartsWithWord(const std::string& entry, const std::string& word);

    // --- Line comments
    void CommentLines(const std::string& comment);
    void UncommentLines(const std::string& comment);

    // --- Column insertion, from the caret's line to the last line
    void InsertColumnText(const std::string& text);
    void InsertColumnNumbers(int start, int step, const std::string& suffix);
    /// text at the columns interval, 2 x interval, ... below limit, counted in
    /// each line as it grows. False (nothing changed) for an interval below 1.
    bool InsertRepeatedText(const std::string& text, int interval, int limit);

    // --- Sorting
    /// Sort the selected lines (or, in block mode, the selected column range
    /// of each line) by byte value.
    void SortLines(bool blockMode, bool ascending);

    // --- Clipboard
    /// Put clipboard text + selection on the clipboard (the selection alone
    /// when the clipboard holds no text). True when the clipboard took it.
    bool AppendToClipboard();
    /// AppendToClipboard, then delete the selection, but only when the
    /// clipboard took the text. True when the selection was cut.
    bool CutAppend();

    // --- Bookmarks
    /// line -1: the caret's line.
    void ToggleBookmark(intptr_t line);
    /// Toggle the bookmark of pos's line; 0 when the line is invalid, else 1.
    int ToggleBookmarkAt(intptr_t pos);
    /// Move to the next (or previous) bookmark, wrapping around; with
    /// extendSelection the old anchor stays. Shows message 10502 and returns
    /// false when there is no bookmark other than the caret's line.
    bool GotoBookmark(bool backward, bool extendSelection);
    bool GotoNextBookmark() { return GotoBookmark(false, false); }

    // --- Small operations
    void SelectWord(intptr_t pos);
    void SelectLine(intptr_t line);
    void DeleteWord();
    void IndentSelection();

private:
    intptr_t Send(int message, uintptr_t wParam = 0, intptr_t lParam = 0) const;
    std::string GetRange(intptr_t start, intptr_t end) const;
    void CommentOrUncomment(const std::string& comment, bool add);
    void InsertPerLine(const std::function<std::string(int lineIndex)>& makeText);

    CMFCScintilla& m_editor;
};

}  // namespace editor
