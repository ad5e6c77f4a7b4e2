/// @file CFunctionParser: the function list's search for functions over a text copy.
#include "editor/funclist/function_parser.h"

#include <algorithm>
#include <cctype>

namespace editor {

namespace {

// Finds the functions in a text copy by regular expressions and turns them into rows of the
// function list. Parse keeps a fixed order: load the language's definitions, scan the comments
// they describe, search for functions with those ranges at hand, then filter the entries by where
// they end. The parser and its comment scanner share one m_search, whose target range is both the
// input of a search and its result, so a method that searches overwrites the caller's match unless
// it puts the target back. MakeFunctionRows and FindResultAtCaret work on finished results alone.
constexpr int kSearchFlags =
    CTextCopySearch::kFindRegExp | CTextCopySearch::kFindPosix | CTextCopySearch::kFindWholeWord;
const char kOpenParen[] = "\\(";
const char kCloseParen[] = "\\)";

/// Where a kind's parameter list starts and ends in its parameters
/// expression (first `\(`, last `\)` after it); false when it has none.
bool ParameterListBounds(const std::string& parameters, std::size_t& open, std::size_t& close)
{
    open = parameters.find(kOpenParen);
    if (open == std::string::npos)
        return false;
    close = parameters.rfind(kCloseParen);
    return close != std::string::npos && close > open;
}

std::string Lower(std::string text)
{
    // The cast matters: std::tolower is undefined for negative values other than EOF, which a
    // plain char may hold.
    for (char& c : text)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

}  // namespace

// The scanner is handed the address of m_search, so it works on the same text and moves the same
// target as the parser.
CFunctionParser::CFunctionParser(const std::atomic<bool>* stop) : m_stop(stop)
{
    m_comments.SetEditor(&m_search);
}

// After a hit the target is the match itself, so callers read its end from GetTargetEnd before
// searching again.
intptr_t CFunctionParser::Search(const std::string& expression, intptr_t from, intptr_t to)
{
    m_search.SetTargetStart(from);
    m_search.SetTargetEnd(to);
    return m_search.SearchInTarget(expression);
}

FunctionParseResult CFunctionParser::Parse(std::string text, int language)
{
    SetText(std::move(text));
    FunctionParseResult result;
    result.language = language;
    result.unsupported = !LoadDefinitions(language);
    if (!result.unsupported) {
        ScanComments();
        FindFunctions();
        FilterResults();
    } else {
        // Entries of an earlier Parse would otherwise be returned as this text's results.
        m_entries.clear();
        m_results.clear();
    }
    // Read after the work, so a run cut short hands back what it had found so far, marked as
    // stopped.
    result.stopped = Stopped();
    result.results = m_results;
    return result;
}

bool CFunctionParser::LoadDefinitions(int language)
{
    m_comments.Clear();
    // The qualifier is needed: the plain name would find this member, which takes one argument.
    const bool supported = editor::LoadDefinitions(language, m_defs);
    m_comments.SetDefinitions(m_defs.comments);
    return supported;
}

// Returns the text from the end of the prefix to the end of the name, then sets the target back to
// the whole match. For "def foo(a)" the prefix ends at 4 and the name at 7, which gives "foo". A
// prefix that fills the whole match is not cut off.
std::string CFunctionParser::ExtractName(const FunctionKind& kind, intptr_t start, intptr_t end)
{
    intptr_t from = start;
    if (!kind.prefix.empty() && Search(kind.prefix, start, end) != -1 && m_search.GetTargetEnd() != end)
        from = m_search.GetTargetEnd();
    intptr_t to = end;
    // An empty name expression (the end-of-class marker) takes the rest.
    if (!kind.name.empty() && Search(kind.name, from, end) != -1)
        to = m_search.GetTargetEnd();
    m_search.SetTargetStart(start);
    m_search.SetTargetEnd(end);
    return m_search.GetTextRange(from, to);
}

// Adds up the matches of all alternatives, so text matched by two of them counts twice. The
// caller's target is restored at the end.
int CFunctionParser::CountMatches(const std::string& alternatives, intptr_t from, intptr_t to, bool inComments)
{
    if (alternatives.empty())
        return 0;
    const intptr_t savedStart = m_search.GetTargetStart();
    const intptr_t savedEnd = m_search.GetTargetEnd();
    int count = 0;
    std::size_t pieceStart = 0;
    while (pieceStart <= alternatives.size()) {
        std::size_t bar = alternatives.find('|', pieceStart);
        if (bar == std::string::npos)
            bar = alternatives.size();
        const std::string piece = alternatives.substr(pieceStart, bar - pieceStart);
        pieceStart = bar + 1;
        if (piece.empty())
            continue;
        intptr_t at = from;
        intptr_t pos;
        while (at <= to && (pos = Search(piece, at, to)) != -1) {
            const intptr_t end = m_search.GetTargetEnd();
            if (inComments || !m_comments.IsRangeInComment(pos, end))
                ++count;
            // An empty match has to be stepped over by one, or the loop would find it again
            // forever.
            at = end > pos ? end : pos + 1;
        }
    }
    m_search.SetTargetStart(savedStart);
    m_search.SetTargetEnd(savedEnd);
    return count;
}

// Starts from the target the caller has set and leaves the accepted match in it. For a live
// signature, hits inside comments are skipped; for one in a comment the first hit is returned and
// FindFunctions checks where it lies.
intptr_t CFunctionParser::FindBodyClose(const FunctionKind& kind, bool signatureInComment)
{
    intptr_t pos = m_search.SearchInTarget(kind.bodyClose);
    if (signatureInComment)
        return pos;
    while (pos != -1 && m_comments.IsRangeInComment(pos, m_search.GetTargetEnd())) {
        const intptr_t end = m_search.GetTargetEnd();
        pos = Search(kind.bodyClose, end > pos ? end : pos + 1, m_search.GetLength());
    }
    return pos;
}

// Expects the target to end just past the opening parenthesis, as the shortened search expression
// leaves it. On success the target reaches through the matching closing one; after a failure it
// stays where the last search left it, and FindFunctions resumes from there.
bool CFunctionParser::CheckParameterList(const FunctionKind& kind)
{
    std::size_t openAt = 0;
    std::size_t closeAt = 0;
    if (!ParameterListBounds(kind.parameters, openAt, closeAt))
        return true;
    const intptr_t matchStart = m_search.GetTargetStart();
    const intptr_t open = m_search.GetTargetEnd();  // just past the '('
    const intptr_t close = m_search.BraceMatch(open - 1);
    if (close == -1 || close < open)
        return false;
    // Skips the two characters of \( itself. For [ \t]*\(.*\) the bounds are 6 and 10, so inner is
    // .* and innerAndRest is .*\) with the closing parenthesis.
    const std::size_t innerAt = openAt + 2;
    const std::string inner = kind.parameters.substr(innerAt, closeAt - innerAt);
    const std::string innerAndRest = kind.parameters.substr(innerAt);
    const int openLine = m_search.LineFromPosition(open);
    const int closeLine = m_search.LineFromPosition(close);
    for (int line = openLine; line <= closeLine; ++line) {
        if (Stopped())
            return false;
        const intptr_t from = line == openLine ? open : m_search.PositionFromLine(line);
        const intptr_t lineEnd = m_search.GetLineEndPosition(line);
        const bool last = line == closeLine;
        const std::string& expression = last ? innerAndRest : inner;
        const intptr_t reach = last ? close : lineEnd;
        if (from == lineEnd)
            continue;
        // The match must begin at the first character to be tested and cover the line, or on the
        // last line reach the closing parenthesis; a hit further along means a character the
        // expression does not allow.
        if (Search(expression, from, lineEnd) != from || m_search.GetTargetEnd() < reach)
            return false;
    }
    // Text matched after the closing parenthesis, such as Python's colon, is required above but
    // left out of the range.
    m_search.SetTargetStart(matchStart);
    m_search.SetTargetEnd(close + 1);
    return true;
}

// Makes one pass per kind, continuing behind the body of an accepted function, so functions of the
// same kind nested in it are not listed. A dropped match resumes right after its signature.
void CFunctionParser::FindFunctions()
{
    m_entries.clear();
    const intptr_t length = m_search.GetLength();
    const int flags = kSearchFlags | m_defs.matchCase;
    for (const FunctionKind& kind : m_defs.kinds) {
        if (Stopped())
            return;
        std::size_t openAt = 0;
        std::size_t closeAt = 0;
        const bool testParameters = ParameterListBounds(kind.parameters, openAt, closeAt);
        const std::string combined =
            kind.prefix + kind.name + (testParameters ? kind.parameters.substr(0, openAt + 2) : kind.parameters);
        // Also true for the end-of-class kind, which is why MakeFunctionRows tests endOfClass
        // first.
        const bool isClass = Lower(combined).find("class") != std::string::npos;

        // The comment scan has set its own flags on the shared m_search, without the language's
        // case rule.
        m_search.SetSearchFlags(flags);
        intptr_t pos = Search(combined, 0, length);
        while (pos != -1) {
            if (Stopped())
                return;
            FunctionEntry entry;
            entry.line = m_search.LineFromPosition(pos);
            if (testParameters && !CheckParameterList(kind)) {
                // Go on after the range the check looked at last, and always
                // after the failed match's start.
                const intptr_t resume = std::max(m_search.GetTargetEnd(), pos + 1);
                pos = Search(combined, resume, length);
                continue;
            }
            entry.matchStart = m_search.GetTargetStart();
            entry.matchEnd = m_search.GetTargetEnd();
            entry.lineStart = m_search.PositionFromLine(entry.line);
            entry.bodyEnd = entry.matchEnd;
            entry.inComment = m_comments.IsEntryInComment(entry);
            entry.isClass = isClass;
            entry.endOfClass = kind.endOfClass;
            entry.name = ExtractName(kind, entry.matchStart, entry.matchEnd);

            bool keep = true;
            bool closed = false;
            intptr_t bodyStart = entry.matchEnd;
            m_search.SetTargetStart(entry.bodyEnd);
            m_search.SetTargetEnd(length);
            if (!kind.bodyOpen.empty()) {
                intptr_t opening = m_search.SearchInTarget(kind.bodyOpen);
                intptr_t openingEnd = m_search.GetTargetEnd();
                if (opening == -1) {
                    keep = false;
                } else if (!kind.terminators.empty() &&
                           CountMatches(kind.terminators, entry.matchEnd, opening, false) != 0) {
                    keep = false;  // a declaration without a body
                } else {
                    if (!m_defs.nestedDeclarations.empty()) {
                        intptr_t from = entry.matchEnd;
                        while (opening != -1 && CountMatches(m_defs.nestedDeclarations, from, opening, false) != 0) {
                            from = openingEnd;
                            opening = Search(kind.bodyOpen, from, length);
                            openingEnd = m_search.GetTargetEnd();
                        }
                        keep = opening != -1;
                    }
                    // A signature in a comment may not borrow the body of live code that follows
                    // it.
                    if (keep && entry.inComment && !m_comments.IsRangeInComment(opening, openingEnd))
                        keep = false;
                    if (keep) {
                        intptr_t brace = -1;
                        if (kind.bodyOpen == "\\{")
                            brace = m_search.BraceMatch(openingEnd - 1);
                        if (brace != -1) {
                            entry.bodyEnd = brace + 1;
                            closed = true;
                        } else {
                            m_search.SetTargetStart(openingEnd);
                            m_search.SetTargetEnd(length);
                        }
                        bodyStart = openingEnd;
                    }
                }
            }
            if (keep && !kind.bodyClose.empty() && !closed) {
                intptr_t close = FindBodyClose(kind, entry.inComment);
                intptr_t closeEnd = m_search.GetTargetEnd();
                // Depth is the number of inner blocks still open at this close. For "begin begin
                // end begin end end" counting starts after the first begin: depth is 1 at the
                // first end, 1 - 1 + 1 = 1 at the second and 0 at the third, which ends the
                // function.
                int depth = close == -1 ? 0 : CountMatches(m_defs.blockOpeners, bodyStart, close, false);
                while (close != -1 && depth != 0 && !Stopped()) {
                    const intptr_t from = closeEnd;
                    m_search.SetTargetStart(from);
                    m_search.SetTargetEnd(length);
                    close = FindBodyClose(kind, entry.inComment);
                    closeEnd = m_search.GetTargetEnd();
                    if (close != -1)
                        depth = depth - 1 + CountMatches(m_defs.blockOpeners, from, close, false);
                }
                if (close == -1 || depth != 0)
                    keep = false;
                else if (entry.inComment && !m_comments.IsRangeInComment(close, closeEnd))
                    keep = false;
                else
                    entry.bodyEnd = closeEnd;
            }
            const intptr_t resume = std::max(entry.bodyEnd, entry.matchStart + 1);
            if (keep)
                m_entries.push_back(std::move(entry));
            pos = Search(combined, resume, length);
        }
    }
    // FilterResults and the list need text order, while the passes deliver kind after kind. A stop
    // returns before this point and leaves the entries unsorted.
    std::stable_sort(m_entries.begin(), m_entries.end(),
                     [](const FunctionEntry& a, const FunctionEntry& b) { return a.line < b.line; });
}

// Drops entries that end no later than the last one kept, which removes functions lying inside
// another. Ends at 100, 60 and 150 leave 100 and 150.
void CFunctionParser::FilterResults()
{
    m_results.clear();
    for (const FunctionEntry& entry : m_entries) {
        if (m_results.empty() || entry.bodyEnd > m_results.back().bodyEnd)
            m_results.push_back(entry);
    }
}

// Pairs each text with its index in parse.results, or -1 for the message. End markers get no row,
// so row and result numbers can differ: class A, sub B, end class, sub C give A with 0, A.B with 1
// and C with 3.
std::vector<FunctionRow> MakeFunctionRows(const FunctionParseResult& parse)
{
    std::vector<FunctionRow> rows;
    if (parse.unsupported) {
        rows.push_back({"Language not supported", -1});
        return rows;
    }
    std::string className;
    for (std::size_t i = 0; i < parse.results.size(); ++i) {
        const FunctionEntry& entry = parse.results[i];
        if (entry.endOfClass) {
            className.clear();
            continue;
        }
        std::string text = entry.name;
        if (parse.language == 18) {
            if (entry.isClass)
                className = entry.name;
            else if (!className.empty())
                text = className + "." + entry.name;
        }
        rows.push_back({text, int(i)});
    }
    return rows;
}

// Both ends are inclusive and the range begins at the start of the signature's line, so a caret in
// the indentation counts. The first hit wins where ranges touch; -1 means none.
int FindResultAtCaret(const std::vector<FunctionEntry>& results, intptr_t caret)
{
    for (std::size_t i = 0; i < results.size(); ++i)
        if (results[i].lineStart <= caret && caret <= results[i].bodyEnd)
            return int(i);
    return -1;
}

}  // namespace editor
