/// @file The function list's fixed language definitions: function kinds, comments and block expressions per language number.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace editor {

/// One way a function is written in a language. All six are expressions of
/// Scintilla's dialect (POSIX mode); empty means "none".
struct FunctionKind {
    std::string prefix;       ///< what stands before the name
    std::string parameters;   ///< what follows the name; from `\(` to the last `\)` a parameter list
    std::string name;         ///< the name itself
    std::string bodyOpen;     ///< the opening of the body
    std::string bodyClose;    ///< the closing of the body
    std::string terminators;  ///< "|"-separated; one before the opening marks a declaration
    bool endOfClass = false;  ///< the end-of-class marker of language 18
};

/// One kind of comment (or quoted string) whose matches do not count.
struct CommentDef {
    intptr_t next = 0;  ///< position of the next occurrence, -1 for none (the scan's state)
    std::string start;
    std::string end;    ///< empty: the comment ends at the end of its line
};

/// One function found by a parse. Positions are byte positions of the
/// parsed copy, which are the source editor's positions as well.
struct FunctionEntry {
    int line = 0;  ///< 0-based line of the match start
    std::string name;
    intptr_t matchStart = 0;  ///< the signature's match
    intptr_t matchEnd = 0;    ///< after a parameter-list check: just past the ')'
    intptr_t lineStart = 0;   ///< start of the match's line
    intptr_t bodyEnd = 0;     ///< end of the function (end of the closing, or matchEnd)
    bool inComment = false;
    bool isClass = false;     ///< the kind's search expression holds "class" (any case)
    bool endOfClass = false;
};

/// The definitions of one language number.
struct LanguageDefinitions {
    bool unsupported = true;
    int matchCase = 0;  ///< 4 (SCFIND_MATCHCASE) or 0
    std::string blockOpeners;
    std::string nestedDeclarations;
    std::vector<CommentDef> comments;
    std::vector<FunctionKind> kinds;
};

/// Fills `defs` with the row of a language number. A number without a row
/// gives unsupported, no kinds and no comments; returns !unsupported.
bool LoadDefinitions(int language, LanguageDefinitions& defs);

/// Every language number that has a row, in table order.
std::vector<int> SupportedLanguages();

}  // namespace editor
