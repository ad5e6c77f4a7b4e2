/// @file The editor's regular-expression dialect (Scintilla's built-in one) rewritten as a PCRE2 pattern.
#pragma once

#include <string>

namespace editor {

/// What a Scintilla expression needs beyond its PCRE2 form: the line-by-line
/// search treats a leading "^" and a trailing "$" specially.
struct DialectPattern {
    std::string pcre;            ///< the PCRE2 pattern (byte mode, DOTALL, no caseless flag)
    bool anchoredStart = false;  ///< starts with "^": tried only at the start of the searched line part
    bool onlyEndOfLine = false;  ///< the whole expression is "$": an empty match at the part's end
};

/// How an expression is rewritten.
struct DialectOptions {
    bool posix = false;      ///< plain parentheses group; `\(` `\)` are literal
    bool matchCase = true;   ///< false: letters match in either case
    /// false: byte mode, as Scintilla reads the expression (a character
    /// beyond ASCII is its bytes, ASCII letters folded into classes).
    /// true: PCRE2's UTF mode (PCRE2_UTF): a character beyond ASCII is one
    /// item of the pattern, in a class too, "." and classes match whole
    /// characters, and without matchCase the pattern is meant to be compiled
    /// caseless (PCRE2_CASELESS), which folds every Unicode letter; an
    /// escaped letter keeps its case.
    bool utf = false;
};

/// Rewrites an expression of Scintilla's built-in dialect. posix: plain
/// parentheses group and `\(` `\)` are literal (else the other way round).
/// matchCase false folds ASCII letters into explicit classes, except escaped
/// characters, which Scintilla keeps case-sensitive. Word characters are
/// ASCII letters, digits, '_' and every byte from 0x80 up. Returns false with
/// a reason for an expression that Scintilla would refuse to compile.
bool TranslateScintillaRegex(const std::string& expression, bool posix, bool matchCase, DialectPattern& out,
                             std::string* error = nullptr);
bool TranslateScintillaRegex(const std::string& expression, const DialectOptions& options, DialectPattern& out,
                             std::string* error = nullptr);

}  // namespace editor
