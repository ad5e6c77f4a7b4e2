/// @file Editing helpers over the editor control: snippets, tags, indentation, completion, comments, columns, sorting, bookmarks.
#include "editor/scintilla_helpers.h"

#include "editor/bulk_edit.h"
#include "editor/clipboard_text.h"
#include "editor/language_config.h"
#include "editor/line_rewrite.h"
#include "editor/mfc_scintilla.h"
#include "editor/scintilla_messages.h"
#include "platform/message_box.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <deque>
#include <string_view>
#include <wx/clipbrd.h>
#include <wx/datetime.h>
#include <wx/msgdlg.h>

namespace editor {

namespace {

// The Scintilla messages used here come from the wrapper's one table.
namespace msg = sci;

constexpr int kFoldLevelNumberMask = 0x0FFF;
constexpr intptr_t kTagLookBack = 511;
constexpr intptr_t kCompletionLookBack = 99;
constexpr int kAutoCGetCurrent = 2445;      // SCI_AUTOCGETCURRENT
constexpr int kAutoCGetCurrentText = 2610;  // SCI_AUTOCGETCURRENTTEXT

/// The HTML lexer's comment and string styles: no completion inside them.
constexpr int kHtmlQuietStyles[] = {6,  7,  9,  24, 25, 29,  42,  43,  44,  45,  48,  49,  51,  57,  58,  59,  63,
                                    64, 72, 75, 77, 82, 85, 87, 92, 94, 95, 107, 109, 110, 119, 120, 124, 125};

bool IsAsciiAlnum(int c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool IsTagNameChar(int c)
{
    return IsAsciiAlnum(c) || c == ':' || c == '_' || c == '-' || c == '.';
}

bool Contains(const std::string& set, int c)
{
    // The sets are ASCII; a typed character beyond it never belongs to one.
    return c > 0 && c < 0x80 && set.find(char(c)) != std::string::npos;
}

/// A byte that ends a completion word: a control byte, a blank, any byte of
/// 0x80 and above (they count as below "!") or a word separator.
bool EndsWord(unsigned char c, const std::string& separators)
{
    return c < '!' || c >= 0x80 || Contains(separators, c);
}

/// The keyword list that an HTML-family style asks for.
int KeywordListForHtmlStyle(int style)
{
    if (style == 18 || style == 104 || (style >= 118 && style <= 127))
        return 4;  // PHP
    if (style == 15 || style == 16 || (style >= 70 && style <= 87))
        return 2;  // VBScript
    if (style == 20 || (style >= 40 && style <= 67))
        return 1;  // JavaScript
    if ((style >= 90 && style <= 102) || (style >= 105 && style <= 117))
        return 3;  // Python
    return 0;      // HTML
}

std::string RemoveLineEnds(std::string text)
{
    text.erase(std::remove_if(text.begin(), text.end(), [](char c) { return c == '\r' || c == '\n'; }),
               text.end());
    return text;
}

CScintillaHelpers::FunctionNamesSource& NamesSource()
{
    static CScintillaHelpers::FunctionNamesSource source;
    return source;
}

}  // namespace

void CScintillaHelpers::SetFunctionNamesSource(FunctionNamesSource source)
{
    NamesSource() = std::move(source);
}

intptr_t CScintillaHelpers::Send(int message, uintptr_t wParam, intptr_t lParam) const
{
    return m_editor.SendDirect(message, wParam, lParam);
}

std::string CScintillaHelpers::GetRange(intptr_t start, intptr_t end) const
{
    if (end <= start)
        return {};
    std::string buffer(size_t(end - start + 1), '\0');
    m_editor.GetTextRange(start, end, buffer.data());
    buffer.resize(size_t(end - start));
    return buffer;
}

// --- Text of the document

std::string CScintillaHelpers::GetSelectedText() const
{
    // Ask for the length first: a rectangular selection is longer than the
    // distance between its ends (every line brings a line end).
    const intptr_t withTerminator = Send(msg::SCI_GETSELTEXT, 0, 0);
    if (withTerminator <= 1)
        return {};
    std::string buffer(size_t(withTerminator + 1), '\0');
    Send(msg::SCI_GETSELTEXT, 0, intptr_t(buffer.data()));
    buffer.resize(strnlen(buffer.data(), size_t(withTerminator)));
    return buffer;
}

std::string CScintillaHelpers::GetLine(intptr_t line) const
{
    const intptr_t length = Send(msg::SCI_LINELENGTH, uintptr_t(line));
    if (length <= 0)
        return {};
    std::string buffer(size_t(length + 1), '\0');
    Send(msg::SCI_GETLINE, uintptr_t(line), intptr_t(buffer.data()));
    buffer.resize(size_t(length));
    return buffer;
}

std::string CScintillaHelpers::GetLexerName() const
{
    char name[128] = {};
    const intptr_t length = Send(msg::SCI_GETLEXERLANGUAGE, 0, 0);
    if (length <= 0 || length >= intptr_t(sizeof name))
        return {};
    Send(msg::SCI_GETLEXERLANGUAGE, 0, intptr_t(name));
    return name;
}

// The loaded component of the original program numbered its lexers its own
// way (98 meant HTML there, Markdown in stock Scintilla): the family is told
// by the lexer's name.
bool CScintillaHelpers::IsTagLexer() const
{
    const std::string name = GetLexerName();
    return name == "hypertext" || name == "xml" || name == "phpscript" || name == "asp";
}

bool CScintillaHelpers::IsHtmlLexer() const
{
    const std::string name = GetLexerName();
    return name == "hypertext" || name == "phpscript" || name == "asp";
}

// --- Insertion

void CScintillaHelpers::InsertSnippet(const std::string& text)
{
    const std::string selection = GetSelectedText();
    std::string snippet = text;
    const std::string placeholder = kSnippetPlaceholder;
    for (size_t at = snippet.find(placeholder); at != std::string::npos;
         at = snippet.find(placeholder, at + selection.size()))
        snippet.replace(at, placeholder.size(), selection);

    if (m_editor.GetSelectionStart() == m_editor.GetSelectionEnd())
        Send(msg::SCI_INSERTTEXT, uintptr_t(m_editor.GetCurrentPos()), intptr_t(snippet.c_str()));
    else
        m_editor.ReplaceSel(snippet.c_str());
}

bool CScintillaHelpers::AutoCloseTag(int ch, bool enabled)
{
    if (!enabled || ch != '>' || !IsTagLexer())
        return false;
    const intptr_t pos = m_editor.GetCurrentPos();
    const intptr_t start = std::max<intptr_t>(pos - kTagLookBack, 0);
    if (pos - start < 3)
        return false;
    const std::string bytes = GetRange(start, pos);
    const intptr_t last = intptr_t(bytes.size()) - 1;  // the ">" just typed
    if (bytes[size_t(last - 1)] == '/')
        return false;  // an empty element "<br/>"

    intptr_t open = -1;
    for (intptr_t i = last - 1; i >= 0; --i) {
        if (bytes[size_t(i)] == '<') {
            open = i;
            break;
        }
        if (bytes[size_t(i)] == '>')
            break;
    }
    if (open < 0)
        return false;
    std::string name;
    for (intptr_t i = open + 1; i < last && IsTagNameChar(static_cast<unsigned char>(bytes[size_t(i)])); ++i)
        name += bytes[size_t(i)];
    if (name.empty())
        return false;  // an end tag, a comment or a processing instruction

    const std::string closing = "</" + name + ">";
    m_editor.BeginUndoAction();
    m_editor.ReplaceSel(closing.c_str());
    m_editor.SetSel(pos, pos);
    m_editor.EndUndoAction();
    return true;
}

void CScintillaHelpers::InsertDate()
{
    const wxString text = wxDateTime::Now().FormatDate();
    if (!text.empty())
        InsertSnippet(text.utf8_string());
}

void CScintillaHelpers::InsertTime()
{
    const wxString text = wxDateTime::Now().FormatTime();
    if (!text.empty())
        InsertSnippet(text.utf8_string());
}

// --- Indentation and braces

bool CScintillaHelpers::LineEndsWithOpenBrace(intptr_t line) const
{
    const intptr_t end = m_editor.GetLineEndPosition(line);
    const intptr_t stop = line > 0 ? m_editor.GetLineEndPosition(line - 1) : 0;
    for (intptr_t pos = end; pos >= stop; --pos) {
        const int c = m_editor.GetCharAt(pos);
        if (c == '}')
            return false;
        if (c == '{')
            return true;
    }
    return false;
}

void CScintillaHelpers::FindMatchingBrace(intptr_t& braceAtCaret, intptr_t& braceOpposite) const
{
    braceAtCaret = -1;
    braceOpposite = -1;
    const intptr_t caret = m_editor.GetCurrentPos();
    if (m_editor.GetLength() <= 0 || caret <= 0 || m_editor.PositionBefore(caret) != caret - 1)
        return;
    const int c = m_editor.GetCharAt(caret - 1);
    const int style = int(m_editor.GetStyleAt(caret - 1)) & 0x1F;
    bool colonMode = false;
    if (CMFCScintilla::IsBraceChar(c)) {
        braceAtCaret = caret - 1;
    } else if (c == ':' && style == 10 && GetLexerName() == "python") {
        braceAtCaret = caret - 1;
        colonMode = true;
    }
    if (braceAtCaret < 0)
        return;
    if (colonMode) {
        const intptr_t line = m_editor.LineFromPosition(braceAtCaret);
        braceOpposite = m_editor.GetLineEndPosition(m_editor.GetLastChild(line, -1));
    } else {
        braceOpposite = m_editor.BraceMatch(braceAtCaret);
    }
}

void CScintillaHelpers::HighlightBraces()
{
    intptr_t brace = -1;
    intptr_t partner = -1;
    FindMatchingBrace(brace, partner);
    if (brace >= 0 && partner < 0) {
        Send(msg::SCI_BRACEBADLIGHT, uintptr_t(brace));
        Send(msg::SCI_SETHIGHLIGHTGUIDE, 0);
        return;
    }
    Send(msg::SCI_BRACEHIGHLIGHT, uintptr_t(brace), partner);
    const intptr_t caretColumn = m_editor.GetColumn(m_editor.GetCurrentPos());
    intptr_t colA = brace >= 0 ? m_editor.GetColumn(brace) : caretColumn;
    intptr_t colB = partner >= 0 ? m_editor.GetColumn(partner) : caretColumn;
    if (brace >= 0 && m_editor.GetCharAt(brace) == ':') {
        const intptr_t line = m_editor.LineFromPosition(brace);
        const intptr_t indentSize = Send(msg::SCI_GETINDENT);
        const intptr_t inner = m_editor.GetColumn(Send(msg::SCI_GETLINEINDENTPOSITION, uintptr_t(line + 1)));
        colA = inner - indentSize > 1 ? inner - indentSize
                                      : m_editor.GetColumn(Send(msg::SCI_GETLINEINDENTPOSITION, uintptr_t(line)));
        if (colB == 0)
            colB = colA;
    }
    Send(msg::SCI_SETHIGHLIGHTGUIDE, uintptr_t(std::min(colA, colB)));
}

void CScintillaHelpers::AutoIndent(bool braceIndent, int ch)
{
    const intptr_t line = m_editor.GetCaretLine();
    if (ch == '}') {
        // The control pairs only braces of one style, and text changed since
        // the lexer last ran has none yet: a "}" typed into a document that
        // was already modified (after Enter's indentation, say) met no "{"
        // of the operator style. The text up to the caret is styled first.
        const intptr_t caret = m_editor.GetCurrentPos();
        const intptr_t styledTo = Send(msg::SCI_GETENDSTYLED);
        if (styledTo < caret)
            Send(msg::SCI_COLOURISE, uintptr_t(m_editor.PositionFromLine(m_editor.LineFromPosition(styledTo))),
                 caret);
        intptr_t brace = -1;
        intptr_t partner = -1;
        FindMatchingBrace(brace, partner);
        if (brace >= 0 && partner >= 0) {
            const intptr_t partnerLine = m_editor.LineFromPosition(partner);
            if (line > partnerLine)
                m_editor.SetLineIndentation(line, m_editor.GetLineIndentation(partnerLine));
        }
        return;
    }
    const int mode = m_editor.GetEOLMode();
    const bool newLine = (ch == '\n' && (mode == 0 || mode == 2)) || (ch == '\r' && mode == 1);
    if (!newLine)
        return;
    intptr_t prev = line > 0 ? line - 1 : 0;
    while (prev > 0 && Send(msg::SCI_LINELENGTH, uintptr_t(prev)) == 0)
        --prev;
    intptr_t indent = m_editor.GetLineIndentation(prev);
    if (braceIndent && LineEndsWithOpenBrace(prev))
        indent += Send(msg::SCI_GETINDENT);
    if (indent > 0) {
        m_editor.SetLineIndentation(line, indent);
        const intptr_t pos = Send(msg::SCI_GETLINEINDENTPOSITION, uintptr_t(line));
        m_editor.SetSel(pos, pos);
    }
}

// --- Auto-completion

void CScintillaHelpers::UpdateCompletion(const CLanguageConfig& record, int ch, bool includeKeywords)
{
    const std::string lexer = GetLexerName();
    const bool html = IsHtmlLexer();
    const intptr_t caret = m_editor.GetCurrentPos();
    const int style = static_cast<signed char>(m_editor.GetStyleAt(caret));

    if (html) {
        if (style != 8 && m_editor.GetFillUpsFlag()) {
            m_editor.SetFillUpsFlag(0);
            m_editor.AutoCSetFillUps(record.GetFillUps().c_str());
        }
        if (std::find(std::begin(kHtmlQuietStyles), std::end(kHtmlQuietStyles), style) !=
                std::end(kHtmlQuietStyles) ||
            ch == '>') {
            m_editor.AutoCCancel();
            return;
        }
    }
    if (Contains(record.GetCancelChars(), ch)) {
        m_editor.AutoCCancel();
        return;
    }
    const bool member = Contains(record.GetMemberChars(), ch);
    if (!includeKeywords && member)
        m_editor.AutoCCancel();  // a member list is built afresh

    if (!Send(msg::SCI_AUTOCACTIVE)) {
        if (!IsAsciiAlnum(ch) && ch != '_' && !member)
            return;
        std::string fillUps = record.GetFillUps();
        if (html && lexer == "hypertext") {
            // Inside a tag a blank ends the word too.
            m_editor.SetFillUpsFlag(1);
            fillUps += ' ';
        }
        m_editor.AutoCSetFillUps(fillUps.c_str());
        ShowCompletionList(record, includeKeywords, lexer, style);
    }

    // Narrow the list to the word before the caret. Scintilla must not be
    // asked to select in a list it does not show (an empty word list).
    if (!Send(msg::SCI_AUTOCACTIVE))
        return;
    const std::string word = CompletionWordBeforeCaret(record);
    // An empty word (the byte before the caret ends it) leaves the list's
    // selection where it is.
    if (word.empty())
        return;
    m_editor.AutoCSelect(word.c_str());
    // A word that no entry starts with closes the list, so that no fill-up
    // character can commit an entry the user never asked for.
    if (!StartsWithWord(CurrentCompletionEntry(), word))
        m_editor.AutoCCancel();
}

std::string CScintillaHelpers::CompletionWordBeforeCaret(const CLanguageConfig& record) const
{
    const intptr_t caret = m_editor.GetCurrentPos();
    const intptr_t start = std::max<intptr_t>(caret - kCompletionLookBack, 0);
    if (start == caret)
        return {};
    const std::string bytes = GetRange(start, caret);
    size_t wordStart = 0;
    for (size_t i = bytes.size(); i-- > 0;) {
        if (i == 0)
            break;  // the first byte read begins the word untested
        if (EndsWord(static_cast<unsigned char>(bytes[i]), record.GetWordSeparators())) {
            wordStart = i + 1;
            break;
        }
    }
    std::string word = bytes.substr(wordStart);
    if (!word.empty() && !IsAsciiAlnum(static_cast<unsigned char>(word[0])))
        word.erase(0, 1);
    return word;
}

std::string CScintillaHelpers::CurrentCompletionEntry() const
{
    // With no entry selected the list has no current text to ask for.
    if (!Send(msg::SCI_AUTOCACTIVE) || Send(kAutoCGetCurrent) < 0)
        return {};
    const intptr_t length = Send(kAutoCGetCurrentText, 0, 0);
    if (length <= 0)
        return {};
    std::string text(size_t(length) + 1, '\0');
    Send(kAutoCGetCurrentText, 0, intptr_t(text.data()));
    text.resize(std::strlen(text.c_str()));
    return text;
}

bool CScintillaHelpers::StartsWithWord(const std::string& entry, const std::string& word)
{
    // The list ignores letter case (as the editor's defaults set it up).
    if (entry.size() < word.size())
        return false;
    for (size_t i = 0; i < word.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(entry[i])) != std::tolower(static_cast<unsigned char>(word[i])))
            return false;
    return true;
}

void CScintillaHelpers::ShowCompletionList(const CLanguageConfig& record, bool includeKeywords,
                                           const std::string& lexer, int style)
{
    std::vector<std::string> words;
    bool done = false;
    if (lexer == "hypertext" || lexer == "phpscript" || lexer == "asp") {
        const int index = KeywordListForHtmlStyle(style);
        if (record.GetKeywordListCount() > index) {
            record.SplitKeywords(index, words);
            done = true;
        }
    }
    if (!done) {
        bool haveFunctionList = false;
        if (NamesSource())
            haveFunctionList = NamesSource()(words);
        if (includeKeywords || !haveFunctionList)
            for (int i = 0; i < record.GetKeywordListCount(); ++i)
                record.SplitKeywords(i, words);
    }
    std::sort(words.begin(), words.end());  // byte order: char_traits<char> compares as unsigned
    // Only the entries that start with the word typed so far; Scintilla is
    // told its length, so the list opens on the first of them.
    const std::string typed = CompletionWordBeforeCaret(record);
    std::string list;
    for (const std::string& word : words) {
        if (word.empty() || !StartsWithWord(word, typed))
            continue;
        if (!list.empty())
            list += ' ';
        list += word;
    }
    if (!list.empty())
        Send(msg::SCI_AUTOCSHOW, uintptr_t(typed.size()), intptr_t(list.c_str()));
}

void CScintillaHelpers::InsertCompletion(const CLanguageConfig& record, const std::string& text, bool byFillUp,
                                         const CompletionRangeListener& beforeReplace)
{
    if (text.empty())
        return;
    // A fill-up character typed behind a word never turns it into an entry
    // that does not start with it: the word stays as typed.
    if (byFillUp && !StartsWithWord(text, CompletionWordBeforeCaret(record))) {
        m_editor.AutoCCancel();
        return;
    }
    const intptr_t caret = m_editor.GetCurrentPos();
    intptr_t end = caret;
    if (caret > 0 && Contains(record.GetFillUps(), m_editor.GetCharAt(caret - 1)))
        end = caret - 1;
    const intptr_t start = std::max<intptr_t>(end - kCompletionLookBack, 0);
    const std::string bytes = GetRange(start, end);
    intptr_t wordStart = end;
    while (wordStart > start &&
           !EndsWord(static_cast<unsigned char>(bytes[size_t(wordStart - 1 - start)]), record.GetWordSeparators()))
        --wordStart;
    if (beforeReplace)
        beforeReplace(caret, wordStart, end);
    m_editor.SetSel(wordStart, end);
    m_editor.ReplaceSel(text.c_str());
    m_editor.AutoCCancel();
}

// --- Line comments

void CScintillaHelpers::CommentLines(const std::string& comment)
{
    CommentOrUncomment(comment, true);
}

void CScintillaHelpers::UncommentLines(const std::string& comment)
{
    CommentOrUncomment(comment, false);
}

// Lines of any length are handled (the original left lines of 1,000 bytes
// and more silently alone).
void CScintillaHelpers::CommentOrUncomment(const std::string& comment, bool add)
{
    const std::string prefix = comment + " ";
    intptr_t s = m_editor.GetSelectionStart();
    intptr_t e = m_editor.GetSelectionEnd();
    const bool caretFirst = m_editor.GetCurrentPos() < e;
    const intptr_t first = m_editor.LineFromPosition(s);
    intptr_t last = m_editor.LineFromPosition(e);
    if (last > first && e == m_editor.PositionFromLine(last))
        --last;  // a selection ending at a line start does not take that line

    // The new text of all lines is built and put in place at once.
    const CBulkEdit bulk(m_editor);
    RewriteLines(m_editor, first, last, [&](intptr_t index, std::string_view line, std::string& out) {
        if (add) {
            out += prefix;
            out += line;
            e += intptr_t(prefix.size());
            return;
        }
        const std::string_view head = line.substr(0, prefix.size());
        const intptr_t removed =
            head.compare(0, comment.size(), comment) != 0 ? 0 : intptr_t(head == prefix ? prefix.size() : comment.size());
        out += line.substr(size_t(removed));
        e -= removed;
        if (index == 0)
            s -= removed;
    });
    if (!add) {
        const intptr_t firstStart = m_editor.PositionFromLine(first);
        if (s < firstStart) {
            s = firstStart;
            if (s >= e - intptr_t(comment.size()) + 1)
                e = s;
        }
        e = std::max(e, s);
    }
    if (caretFirst)
        SelectQuietly(m_editor, e, s);
    else
        SelectQuietly(m_editor, s, e);
}

// --- Column insertion

void CScintillaHelpers::InsertPerLine(const std::function<std::string(int lineIndex)>& makeText)
{
    const intptr_t caret = m_editor.GetCurrentPos();
    const intptr_t column = m_editor.GetColumn(caret);
    const intptr_t firstLine = m_editor.LineFromPosition(caret);
    const intptr_t lastLine = m_editor.GetLineCount() - 1;
    const CBulkEdit bulk(m_editor);
    RewriteLines(m_editor, firstLine, lastLine, [&](intptr_t index, std::string_view text, std::string& out) {
        const intptr_t line = firstLine + index;
        // The line's width in columns (its bytes, for plain text).
        const intptr_t width = m_editor.GetColumn(m_editor.GetLineEndPosition(line));
        intptr_t at = column;
        std::string piece;
        if (width < column) {
            at = width;
            piece.assign(size_t(column - width), ' ');
        }
        piece += makeText(int(index));
        const auto offset = size_t(Send(msg::SCI_FINDCOLUMN, uintptr_t(line), at) - m_editor.PositionFromLine(line));
        out.append(text.substr(0, offset));
        out += piece;
        out.append(text.substr(offset));
    });
    m_editor.GotoPos(caret);
}

void CScintillaHelpers::InsertColumnText(const std::string& text)
{
    InsertPerLine([&text](int) { return text; });
}

void CScintillaHelpers::InsertColumnNumbers(int start, int step, const std::string& suffix)
{
    // Counted in 64 bits: a long run past INT_MAX goes on counting instead of wrapping.
    InsertPerLine([&](int index) { return std::to_string(std::int64_t(start) + std::int64_t(index) * step) + suffix; });
}

bool CScintillaHelpers::InsertRepeatedText(const std::string& text, int interval, int limit)
{
    if (interval < 1)
        return false;  // would insert at the same column for ever
    const intptr_t caret = m_editor.GetCurrentPos();
    const intptr_t firstLine = m_editor.LineFromPosition(caret);
    const intptr_t lastLine = m_editor.GetLineCount() - 1;
    m_editor.BeginUndoAction();
    for (intptr_t line = firstLine; line <= lastLine; ++line) {
        for (intptr_t column = interval; column < limit; column += interval) {
            const intptr_t width = m_editor.GetColumn(m_editor.GetLineEndPosition(line));
            std::string piece;
            intptr_t at = column;
            if (width < column) {
                at = width;
                piece.assign(size_t(column - width), ' ');
            }
            piece += text;
            const intptr_t pos = Send(msg::SCI_FINDCOLUMN, uintptr_t(line), at);
            Send(msg::SCI_INSERTTEXT, uintptr_t(pos), intptr_t(piece.c_str()));
        }
    }
    m_editor.GotoPos(caret);
    m_editor.EndUndoAction();
    return true;
}

// --- Sorting

void CScintillaHelpers::SortLines(bool blockMode, bool ascending)
{
    const intptr_t s = m_editor.GetSelectionStart();
    const intptr_t e = m_editor.GetSelectionEnd();
    const intptr_t first = m_editor.LineFromPosition(s);
    intptr_t last = m_editor.LineFromPosition(e);
    // A selection that ends at a line start (Select All over a text ending
    // with a line end, say) does not take that line, whichever end the caret
    // is at: the empty line would sort to the top and take the line end along.
    if (last > first && e == m_editor.PositionFromLine(last))
        --last;

    auto order = [ascending](const std::string& a, const std::string& b) { return ascending ? a < b : b < a; };
    const CBulkEdit bulk(m_editor);
    if (blockMode) {
        intptr_t c1 = m_editor.GetColumn(s);
        intptr_t c2 = m_editor.GetColumn(e);
        if (c2 < c1)
            std::swap(c1, c2);
        std::vector<std::string> pieces;
        for (intptr_t line = first; line <= last; ++line)
            pieces.push_back(RemoveLineEnds(GetRange(Send(msg::SCI_FINDCOLUMN, uintptr_t(line), c1),
                                                     Send(msg::SCI_FINDCOLUMN, uintptr_t(line), c2))));
        std::stable_sort(pieces.begin(), pieces.end(), order);
        for (intptr_t line = first; line <= last; ++line) {
            m_editor.SetSel(Send(msg::SCI_FINDCOLUMN, uintptr_t(line), c1),
                            Send(msg::SCI_FINDCOLUMN, uintptr_t(line), c2));
            m_editor.ReplaceSel(pieces[size_t(line - first)].c_str());
        }
    } else {
        // Each line's text between its start and its line end is replaced;
        // the line ends stay where they are. One replacement of the whole
        // range does the same as one per line, in a single pass.
        const intptr_t base = m_editor.PositionFromLine(first);
        const std::string all = GetRange(base, m_editor.GetLineEndPosition(last));
        const std::string_view text(all);
        std::vector<std::string_view> lines;
        std::vector<std::string_view> ends;
        std::deque<std::string> cleaned;  // lines holding a stray CR or LF (a deque keeps them in place)
        lines.reserve(size_t(last - first + 1));
        ends.reserve(size_t(last - first + 1));
        for (intptr_t line = first; line <= last; ++line) {
            const size_t ls = size_t(m_editor.PositionFromLine(line) - base);
            const size_t le = size_t(m_editor.GetLineEndPosition(line) - base);
            const size_t next = line < last ? size_t(m_editor.PositionFromLine(line + 1) - base) : le;
            std::string_view content = text.substr(ls, le - ls);
            if (content.find_first_of("\r\n") != std::string_view::npos) {
                cleaned.push_back(RemoveLineEnds(std::string(content)));
                content = cleaned.back();
            }
            lines.push_back(content);
            ends.push_back(text.substr(le, next - le));
        }
        std::stable_sort(lines.begin(), lines.end(),
                         [ascending](std::string_view a, std::string_view b) { return ascending ? a < b : b < a; });
        std::string sorted;
        sorted.reserve(all.size());
        for (size_t i = 0; i < lines.size(); ++i) {
            sorted += lines[i];
            sorted += ends[i];
        }
        if (sorted != all) {
            // Markers (bookmarks) stay on their line numbers, as they would
            // with one replacement per line; one big replacement would merge
            // them all onto the first line.
            std::vector<std::pair<intptr_t, int>> markers;
            for (intptr_t line = first; line <= last; ++line)
                if (const int mask = int(Send(msg::SCI_MARKERGET, uintptr_t(line))))
                    markers.emplace_back(line, mask);
            m_editor.SetTargetStart(base);
            m_editor.SetTargetEnd(base + intptr_t(all.size()));
            Send(msg::SCI_REPLACETARGET, sorted.size(), intptr_t(sorted.data()));
            // The merged markers land on the first or the last line of the range.
            for (const intptr_t line : {first, last}) {
                const int merged = int(Send(msg::SCI_MARKERGET, uintptr_t(line)));
                for (int marker = 0; marker < 32; ++marker)
                    if (merged & (1 << marker))
                        Send(msg::SCI_MARKERDELETE, uintptr_t(line), marker);
            }
            for (const auto& [line, mask] : markers)
                Send(msg::SCI_MARKERADDSET, uintptr_t(line), mask);
        }
    }
    SelectQuietly(m_editor, s, e);
}

// --- Clipboard

bool CScintillaHelpers::AppendToClipboard()
{
    const std::string selection = GetSelectedText();
    if (selection.empty())
        return false;
    wxClipboard* clipboard = wxTheClipboard;
    if (!clipboard->Open())
        return false;
    wxString text;
    if (clipboard->IsSupported(wxDF_UNICODETEXT) || clipboard->IsSupported(wxDF_TEXT)) {
        wxTextDataObject data;
        if (clipboard->GetData(data))
            text = data.GetText();
    }
    // Bytes that are not UTF-8 would make the whole text empty.
    const std::string added = ClipboardUtf8(selection);
    const wxString addedText = wxString::FromUTF8(added.data(), added.size());
    if (addedText.empty()) {
        clipboard->Close();
        return false;
    }
    text += addedText;
    const bool taken = clipboard->SetData(new wxTextDataObject(text));
    clipboard->Close();
    return taken;
}

bool CScintillaHelpers::CutAppend()
{
    // The selection goes only once the clipboard holds it.
    if (!AppendToClipboard())
        return false;
    m_editor.ReplaceSel("");
    return true;
}

// --- Bookmarks

void CScintillaHelpers::ToggleBookmark(intptr_t line)
{
    if (line == -1)
        line = m_editor.GetCaretLine();
    if (Send(msg::SCI_MARKERGET, uintptr_t(line)) & kBookmarkMask)
        Send(msg::SCI_MARKERDELETE, uintptr_t(line), kBookmarkMarker);
    else
        Send(msg::SCI_MARKERADD, uintptr_t(line), kBookmarkMarker);
}

int CScintillaHelpers::ToggleBookmarkAt(intptr_t pos)
{
    const intptr_t line = m_editor.LineFromPosition(pos);
    if (line < 0)
        return 0;
    ToggleBookmark(line);
    return 1;
}

bool CScintillaHelpers::GotoBookmark(bool backward, bool extendSelection)
{
    const intptr_t line = m_editor.GetCaretLine();
    const intptr_t anchor = Send(msg::SCI_GETANCHOR);
    intptr_t found;
    if (backward) {
        found = Send(msg::SCI_MARKERPREVIOUS, uintptr_t(line - 1), kBookmarkMask);
        if (found == -1)
            found = Send(msg::SCI_MARKERPREVIOUS, uintptr_t(m_editor.GetLineCount()), kBookmarkMask);
    } else {
        found = Send(msg::SCI_MARKERNEXT, uintptr_t(line + 1), kBookmarkMask);
        if (found == -1)
            found = Send(msg::SCI_MARKERNEXT, 0, kBookmarkMask);
    }
    if (found == -1 || found == line) {
        platform::ShowMessageBox(kNoBookmarkStringId, wxOK | wxICON_EXCLAMATION);
        return false;
    }
    Send(msg::SCI_ENSUREVISIBLEENFORCEPOLICY, uintptr_t(found));
    m_editor.GotoLine(found);
    if (extendSelection)
        Send(msg::SCI_SETANCHOR, uintptr_t(anchor));
    return true;
}

// --- Small operations

void CScintillaHelpers::SelectWord(intptr_t pos)
{
    const intptr_t start = Send(msg::SCI_WORDSTARTPOSITION, uintptr_t(pos), 0);
    const intptr_t end = Send(msg::SCI_WORDENDPOSITION, uintptr_t(pos), 0);
    m_editor.SetSel(start, end);
}

void CScintillaHelpers::SelectLine(intptr_t line)
{
    m_editor.SetSel(m_editor.PositionFromLine(line), m_editor.GetLineEndPosition(line));
}

void CScintillaHelpers::DeleteWord()
{
    m_editor.SetCurrentPos(Send(msg::SCI_WORDENDPOSITION, uintptr_t(m_editor.GetCurrentPos()), 1));
    Send(msg::SCI_DELWORDLEFT);
}

void CScintillaHelpers::IndentSelection()
{
    if (!m_editor.HasSelection())
        m_editor.GotoPos(m_editor.PositionFromLine(m_editor.GetCaretLine()));
    Send(msg::SCI_TAB);
}

}  // namespace editor
