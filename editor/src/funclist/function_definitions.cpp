/// @file The table of function-list language definitions.
#include "editor/funclist/function_definitions.h"

#include <initializer_list>

namespace editor {
namespace {

// Maps language numbers to the regular expressions by which the function list finds comments and
// functions. LoadDefinitions copies the first kRows entry that lists the requested number into a
// LanguageDefinitions, and SupportedLanguages gathers the numbers of the same table, so a new row
// shows up in both without further code. CFunctionParser joins a kind's prefix, name and
// parameters into one search, then uses the body expressions to find where the function ends.
struct KindRow {
    // ExtractName searches this again inside the match and starts the name where it ends.
    const char* prefix;
    // With an escaped \( and an escaped \) after it, the search expression stops right after the
    // first \( and CheckParameterList tests the rest line by line, so a parameter list may span
    // lines. Without such a pair the whole text joins the search. Bare parentheses in a character
    // class do not count.
    const char* parameters;
    // Whatever this matches after the identifier stays in the name: the trailing class in the C
    // row is what lets "operator ==" come out whole.
    const char* name;
    // Searched from the end of the signature; no hit drops the match. Exactly \{ is a special case
    // that FindFunctions pairs through BraceMatch, going on to bodyClose if that returns -1. Other
    // expressions go straight to bodyClose.
    const char* bodyOpen;
    // Searched when BraceMatch has not already given the end. If this and bodyOpen are empty, the
    // entry ends with its signature.
    const char* bodyClose;
    // Alternatives that mark a mere declaration when found outside comments between signature and
    // bodyOpen: in "int f(int); int g() {" the ; before the brace drops f. CountMatches splits the
    // text at each |, so a bar inside brackets would cut an expression in two. Not used when
    // bodyOpen is empty.
    const char* terminators;
    bool endOfClass;
};

// Delimits text in which CountMatches ignores its words. Some rows also list quotes here, so a ;
// inside a string is passed over like one in a comment.
struct CommentRow {
    const char* start;
    // Empty means the comment ends with its line. Otherwise the search begins one character after
    // the start, which keeps an opening quote from closing itself, and without a hit the range
    // runs to the end of the text.
    const char* end;
};

// Has to stay an aggregate: initializing kRows in place extends the life of the arrays behind the
// initializer_list members to that of the table, while a constructor taking such lists would leave
// them pointing at arrays already gone.
struct LanguageRow {
    std::initializer_list<int> numbers;
    bool matchCase;
    // Alternatives that open an inner block with a bodyClose of its own. In the Lua text "function
    // f() if x then end end" one "if" stands before the first "end", so that one closes the "if"
    // and the second closes the function.
    const char* blockOpeners;
    // Alternatives that begin an inner routine ahead of the body. If a signature is followed by
    // FUNCTION, BEGIN, BEGIN, the first BEGIN is taken as the inner routine's and the second as
    // its own.
    const char* nestedDeclarations;
    std::initializer_list<CommentRow> comments;
    // Order matters for matches on the same line: the stable sort keeps the earlier kind first,
    // and FilterResults then drops a later one that does not end beyond it.
    std::initializer_list<KindRow> kinds;
};

// Expressions as C string literals: "\\(" is the expression \( .
const LanguageRow kRows[] = {
    // PHP
    {{1}, true, "\\{", "",
     {{"#", ""}, {"//", ""}, {"/\\*", "\\*/"}},
     {
         {"function[ \\t&]+", "[ \\t]*\\([0-9A-Za-z_\\-\\*#$&='/\",;:<> \\t()\\.]*\\)", "[\"0-9A-Za-z_]+", "\\{", "\\}", ";", false},
     }},
    // C and C++
    {{2, 3}, true, "\\{", "",
     {{"#", ""}, {"//", ""}, {"/\\*", "\\*/"}, {"\"", "\""}},
     {
         {"", "[ \\t]*\\([:0-9A-Za-z_\\-&<>/\\*, \\t.\\[\\]\\(\\)=]*\\)[ \\t]*[const]*", "~*[0-9A-Za-z_]+[ =<>+\\-\\*/\\[\\]]*", "\\{", "\\}", "[;\\\"]", false},
     }},
    // methods of class-based brace languages without a function keyword
    {{4, 6}, true, "\\{", "",
     {{"//", ""}, {"/\\*", "\\*/"}},
     {
         {"\\<", "[ \\t]*\\([0-9A-Za-z_\\.<>\\[\\], \\t]*\\)", "~*[0-9A-Za-z_]+", "\\{", "\\}", ";|\\]", false},
     }},
    // Objective-C methods
    {{5}, true, "\\{", "",
     {{"//", ""}, {"/\\*", "\\*/"}},
     {
         {"[\\+-][ \\t]*\\([0-9A-Za-z\\*& \\t]+\\)[ \\t]*", "[ \\t]*:", "[0-9A-Za-z_]+", "\\{", "\\}", "#;", false},
         {"[\\+-][ \\t]*\\([0-9A-Za-z\\*& \\t]+\\)[ \\t]*", "[ \\t]*$", "[0-9A-Za-z_]+", "\\{", "\\}", "#;", false},
         {"[\\+-][ \\t]*", "[ \\t]*:", "[0-9A-Za-z_]+", "\\{", "\\}", "#;", false},
         {"[\\+-][ \\t]*", "[ \\t]*$", "[0-9A-Za-z_]+", "\\{", "\\}", "#;", false},
     }},
    // Windows resource scripts (dialogs, version information, menus)
    {{7}, true, "\\<BEGIN\\>", "",
     {{"//", ""}, {"/\\*", "\\*/"}},
     {
         {"^[ \\t/]*", "[ \\t]+DIALOG", "[0-9A-Za-z_]+", "\\<BEGIN\\>", "\\<END\\>", "", false},
         {"^[ \\t/]*", "[ \\t]+VERSIONINFO", "[0-9A-Za-z_]+", "\\<BEGIN\\>", "\\<END\\>", "", false},
         {"^[ \\t/]*", "[ \\t]+MENU", "[0-9A-Za-z_]+", "\\<BEGIN\\>", "\\<END\\>", "", false},
     }},
    // JavaScript
    {{8, 19}, true, "\\{", "",
     {{"#", ""}, {"//", ""}, {"/\\*", "\\*/"}},
     {
         {"function[ \\t&]+", "[ \\t]*\\([0-9A-Za-z_$&='\",;:<> \\t()]*\\)", "[\"0-9A-Za-z_]+", "\\{", "\\}", ";", false},
         {"^[ \\t]*", "[ \\t]*[=:][ \\t]*function[ \\t]*\\([0-9A-Za-z_$&=', \\t]*\\)", "[\"0-9A-Za-z_.]+", "\\{", "\\}", ";", false},
         {"^[ \\t]*var[ \\t]*", "[ \\t]*[=:][ \\t]*function[ \\t]*\\([0-9A-Za-z_$&=', \\t]*\\)", "[\"0-9A-Za-z_.]+", "\\{", "\\}", ";", false},
     }},
    // Pascal
    {{11}, false, "\\<begin\\>", "",
     {{"//", ""}, {"'", "'"}, {"{", "}"}, {"\\(\\*", "\\*\\)"}},
     {
         {"procedure[ \\t]+", "[ \\t]*.*;", "[0-9A-Za-z_]*\\.*[0-9A-Za-z_]+", "\\<begin\\>", "\\<end\\>", "function|procedure|destructor|constructor|", false},
         {"function[ \\t]+", "[ \\t]*.*;", "[0-9A-Za-z_]*\\.*[0-9A-Za-z_]+", "\\<begin\\>", "\\<end\\>", "function|procedure|destructor|constructor|", false},
         {"constructor[ \\t]+", "[ \\t]*.*;", "[0-9A-Za-z_]*\\.*[0-9A-Za-z_]+", "\\<begin\\>", "\\<end\\>", "function|procedure|destructor|constructor|", false},
         {"destructor[ \\t]+", "[ \\t]*.*;", "[0-9A-Za-z_]*\\.*[0-9A-Za-z_]+", "\\<begin\\>", "\\<end\\>", "function|procedure|destructor|constructor|", false},
     }},
    // batch-file labels
    {{12}, true, "", "",
     {{"::", ""}},
     {
         {"^[ \\t]*:", "$", "[0-9A-Za-z_]+", "", "", "", false},
     }},
    // INI-file sections
    {{13}, true, "", "",
     {{"^[ \\t]*;", ""}},
     {
         {"^[ \\t;]*[\\[\"]+", "[\\]\"]+[ \\t]*$", "[0-9A-Za-z_.; \\(\\)-]+", "", "", "", false},
     }},
    // Basic-style scripts with functions and subs
    {{16}, false, "", "",
     {{"'", ""}, {"//", ""}},
     {
         {"\\<function[ \\t]+", "[ \\t]*\\(.*\\)", "[0-9A-Za-z_]+", "", "\\<end[ \\t]+function\\>", "", false},
         {"\\<sub[ \\t]+", "[ \\t]*\\(.*\\)", "[0-9A-Za-z_]+", "", "\\<end[ \\t]+sub\\>", "", false},
     }},
    // SQL
    {{17}, false, "", "",
     {{"--", ""}, {"/\\*", "\\*/"}},
     {
         {"^[ \\t]*create[ \\t]+function[ \\t]+", "[ \\t]*\\(.*\\)", "[0-9A-Za-z_]+[\\.[0-9A-Za-z_]*", "\\<AS\\>", "\\<GO\\>", ";", false},
         {"^[ \\t]*create[ \\t]+procedure[ \\t]+", "", "[0-9A-Za-z_]+[\\.[0-9A-Za-z_]*", "\\<AS\\>", "\\<GO\\>", ";", false},
         {"^[ \\t]*function[ \\t]+", "[ \\t]*\\(.*\\)", "[0-9A-Za-z_]+[\\.[0-9A-Za-z_]*", "\\<IS\\>", "\\<END\\>", ";", false},
         {"^[ \\t]*proc[edur]*[ \\t]+", "[ \\t]*\\(.*\\)", "[0-9A-Za-z_]+[\\.[0-9A-Za-z_]*", "\\<IS\\>", "\\<END\\>", ";", false},
     }},
    // Visual Basic
    {{18}, false, "", "",
     {{"'", ""}},
     {
         {"sub[ \\t]+", "[ \\t]*\\(.*\\)", "[0-9A-Za-z_]+", "", "\\<end[ \\t]+sub\\>", "", false},
         {"function[ \\t]+", "[ \\t]*\\(.*\\)", "[0-9A-Za-z_]+", "", "\\<end[ \\t]+function\\>", "", false},
         {"class[ \\t]+", "[ \\t]*", "[0-9A-Za-z_]+", "", "", "", false},
         {"end[ \\t]+", "class", "", "", "", "", true},
     }},
    // Perl
    {{21}, true, "\\{", "",
     {{"#", ""}},
     {
         {"\\<sub[ \\t]+", "\\>", "[0-9A-Za-z_]+", "\\{", "\\}", "", false},
     }},
    // Python
    {{22}, true, "", "",
     {{"#", ""}},
     {
         {"def[ \\t]+", "[ \\t]*\\(.*\\)[ \\t]*:", "[0-9A-Za-z_]+", "", "", "", false},
     }},
    // Lua
    {{23}, true, "\\<do\\>|\\<if\\>|\\<function\\>", "",
     {{"\"", "\""}, {"'", "'"}, {"--", ""}, {"--\\[\\[", "\\]\\]"}},
     {
         {"^[- \\t]*function[ \\t]+", "[ \\t]*\\([0-9A-Za-z_,. \\t]*\\)", "[0-9A-Za-z_:.]+", "", "\\<end\\>", "", false},
         {"^[- \\t]*", "[ \\t]*=[ \\t]*function[ \\t]*\\([0-9A-Za-z_, \\t]*\\)", "[0-9A-Za-z_:.]+", "", "\\<end\\>", "", false},
     }},
    // Fortran
    {{25}, false, "", "",
     {{"^C", ""}},
     {
         {"[ \\t]*subroutine[ \\t]*", "[ \\t]*\\(.*\\)", "[0-9A-Za-z_]+", "", "^[ \\t]*end", "", false},
         {"[ \\t]*subroutine[ \\t]*", "[ \\t]*\\(.*\\)", "[0-9A-Za-z_]+", "", "^[ \\t]*end[ \\t]*subroutine", "", false},
         {"[ \\t]*function[ \\t]*", "[ \\t]*\\(.*\\)", "[0-9A-Za-z_]+", "", "^[ \\t]*end", "", false},
         {"[ \\t]*function[ \\t]*", "[ \\t]*\\(.*\\)", "[0-9A-Za-z_]+", "", "^[ \\t]*end[ \\t]*function", "", false},
         {"[ \\t]*program[ \\t]*", "[ \\t]*\\(.*\\)", "[0-9A-Za-z_]+", "", "^[ \\t]*end", "", false},
         {"[ \\t]*program[ \\t]*", "[ \\t]*\\(.*\\)", "[0-9A-Za-z_]+", "", "^[ \\t]*end[ \\t]*program", "", false},
         {"[ \\t]*subroutine[ \\t]*", "", "[0-9A-Za-z_]+", "", "^[ \\t]*end", "", false},
         {"[ \\t]*subroutine[ \\t]*", "", "[0-9A-Za-z_]+", "", "^[ \\t]*end[ \\t]*subroutine", "", false},
         {"[ \\t]*function[ \\t]*", "", "[0-9A-Za-z_]+", "", "^[ \\t]*end", "", false},
         {"[ \\t]*function[ \\t]*", "", "[0-9A-Za-z_]+", "", "^[ \\t]*end[ \\t]*function", "", false},
         {"[ \\t]*program[ \\t]*", "", "[0-9A-Za-z_]+", "", "^[ \\t]*end", "", false},
         {"[ \\t]*program[ \\t]*", "", "[0-9A-Za-z_]+", "", "^[ \\t]*end[ \\t]*program", "", false},
     }},
    // Unix shell scripts
    {{26}, true, "\\{", "",
     {{"#", ""}},
     {
         {"^[ \\t]*function[ \\t]+", "[ \\t]+[() \\t]*", "[0-9A-Za-z_]+", "\\{", "\\}", "", false},
         {"^[ \\t]*", "[ \\t]+\\([ \\t]*\\)", "[0-9A-Za-z_]+", "\\{", "\\}", "", false},
     }},
    // functions with typed parameters
    {{27}, true, "\\{", "",
     {{"#", ""}, {"//", ""}, {"/\\*", "\\*/"}},
     {
         {"function[ \\t&]+", "[ \\t]*\\([0-9A-Za-z_:, \\t]*\\)", "[\"0-9A-Za-z_]+", "\\{", "\\}", ";", false},
     }},
    // NSIS installer scripts
    {{28}, true, "", "",
     {{"#", ""}, {";", ""}, {"\"", "\""}},
     {
         {"^Function\\>.*[ \\t]+", "", "[-.0-9A-Za-z_]+$", "", "\\<FunctionEnd\\>", "", false},
         {"^Section\\>.*[ \\t]+", "", "[-.0-9A-Za-z_]+$", "", "\\<SectionEnd\\>", "", false},
         {"^SubSection\\>.*[ \\t]+", "", "[-.0-9A-Za-z_]+$", "", "\\<SubSectionEnd\\>", "", false},
         {"^Function\\>[ \\t]*\\\"", "\\\"$", "[-.0-9A-Za-z_ ]+", "", "\\<FunctionEnd\\>", "", false},
         {"^Section\\>[ \\t]*\\\"", "\\\"$", "[-.0-9A-Za-z_ ]+", "", "\\<SectionEnd\\>", "", false},
         {"^SubSection\\>[ \\t]*\\\"", "\\\"$", "[-.0-9A-Za-z_ ]+", "", "\\<SubSectionEnd\\>", "", false},
     }},
    // Tcl
    {{29}, true, "\\{>", "",
     {{"#", ""}, {"\"", "\""}},
     {
         {"^[ \\t]*proc[ \\t]+", "[ \\t]+\\{[0-9A-Za-z_\\-$&='/\" \\t\\{\\}]+\\}", "[0-9A-Za-z_\\-+&|]+", "\\{", "\\}", ":", false},
         {"^[ \\t]*proc[ \\t]+", "[ \\t]+[0-9A-Za-z_\\-+$&='/\" \\t]*", "[0-9A-Za-z_\\-+&|]+", "\\{", "\\}", ":", false},
         {"^[ \\t]*proc[ \\t]+[0-9A-Za-z_\\-+&|]+[ \\t]*::[ \\t]*", "[ \\t]+\\{[0-9A-Za-z_\\-$&='/\" \\t\\{\\}]+\\}", "[0-9A-Za-z_\\-+&|]+", "\\{", "\\}", ":", false},
         {"^[ \\t]*proc[ \\t]+[0-9A-Za-z_\\-+&|]+[ \\t]*::[ \\t]*", "[ \\t]+[0-9A-Za-z_\\-+$&='/\" \\t]*", "[0-9A-Za-z_\\-+&|]+", "\\{", "\\}", ":", false},
     }},
    // Lisp
    {{30}, false, "", "",
     {},
     {
         {"[ \\t]*defun[ \\t]*", "", "[0-9A-Za-z_\\-:]+", "", "", "", false},
     }},
    // assembler labels
    {{32}, true, "", "",
     {{";", ""}},
     {
         {"^", "[ \\t]*:", "[0-9A-Za-z_]+", "", "", "", false},
     }},
    // VHDL
    {{38}, false, "\\<IF\\>|\\<COMPONENT\\>|\\<LOOP\\>|\\<CASE\\>|\\<BEGIN\\>", "\\<FUNCTION\\>|\\<PROCEDURE\\>",
     {{"--", ""}},
     {
         {"^[ \\t]*", "[ \\t]*[:\\(]+[.,0-9A-Za-z_ \\t()]+$", "[0-9A-Za-z_]+", "\\<port[ \\t]+map\\>", "\\)[ \\t]*;", "\\<END\\>.*;", false},
         {"^[ \\t]*", "[ \\t]*[:\\(]+[.,0-9A-Za-z_ \\t()]+$", "[0-9A-Za-z_]+", "\\<BEGIN\\>", "\\<END\\>.*;", "^[ \\t]*\\)[ \\t]*;", false},
         {"ENTITY[ \\t]+", "[ \\t]+IS", "[0-9A-Za-z_]+", "", "\\<END\\>.*;", "", false},
         {"function[ \\t]+", "[ \\t]*\\([0-9A-Za-z_,;: \\t()]*\\)", "[a-zA-Z0-9_\"\\+-\\*/]+", "\\<BEGIN\\>", "\\<END\\>.*;", "", false},
         {"procedure[ \\t]+", "[ \\t]*\\([0-9A-Za-z_,;: \\t()]*\\)", "[a-zA-Z0-9_\"\\+-\\*/]+", "\\<BEGIN\\>", "\\<END\\>.*;", "", false},
     }},
};

}  // namespace

// For an unknown number this returns false with unsupported set and both lists empty, but
// matchCase, blockOpeners and nestedDeclarations keep what an earlier call left there. Test the
// result before using defs.
bool LoadDefinitions(int language, LanguageDefinitions& defs)
{
    // The loops below append, so a reused defs would otherwise keep the previous language's
    // expressions.
    defs.comments.clear();
    defs.kinds.clear();
    for (const LanguageRow& row : kRows) {
        bool found = false;
        for (int number : row.numbers)
            found = found || number == language;
        if (!found)
            continue;
        defs.unsupported = false;
        // A number instead of a bool because FindFunctions ORs it into the search flags as it is.
        defs.matchCase = row.matchCase ? 4 : 0;
        defs.blockOpeners = row.blockOpeners;
        defs.nestedDeclarations = row.nestedDeclarations;
        // The 0 fills next, which the comment scan sets by a search of its own before reading it.
        for (const CommentRow& c : row.comments)
            defs.comments.push_back(CommentDef{0, c.start, c.end});
        for (const KindRow& k : row.kinds)
            defs.kinds.push_back(
                FunctionKind{k.prefix, k.parameters, k.name, k.bodyOpen, k.bodyClose, k.terminators, k.endOfClass});
        return true;
    }
    defs.unsupported = true;
    return false;
}

// The numbers come in table order, which is not ascending: 6 stands before 5.
std::vector<int> SupportedLanguages()
{
    std::vector<int> numbers;
    for (const LanguageRow& row : kRows)
        numbers.insert(numbers.end(), row.numbers.begin(), row.numbers.end());
    return numbers;
}

}  // namespace editor
