/// @file CDocumentRegex: the editor's find and replace search of a text, bounded, on PCRE2.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

namespace editor {

/// What a search came to.
enum class SearchResult {
    Found,
    NotFound,
    /// The expression needed more steps on one line than the budget allows:
    /// the search stopped there without an answer.
    TooComplex,
};

/// Searches a piece of a document's text the way the editor control's
/// target search does, with PCRE2 in UTF mode (invalid UTF-8 never matches
/// but does no harm):
/// - a regular expression of the editor's dialect (regex_dialect.h) runs
///   line by line over the piece: a match never spans a line end; an
///   expression starting "^" skips a first line part that does not start its
///   line, one ending "$" a last part that does not end its line; a search
///   that starts at a line end goes on from the next line (backwards: one
///   that ends at a line start, from the line before); backwards, the last
///   match of the last line that has one is found;
/// - a literal text (a plain search) runs over the piece whole.
/// Without match case every letter matches in any case by Unicode simple
/// case folding (é É, σ ς Σ, ж Ж). Each line (each literal search) has a
/// budget of kMatchLimit steps; past it the search is TooComplex, so no
/// expression holds the caller for long, whatever it backtracks over.
/// The object keeps the compiled expression until the next Prepare and the
/// groups of the last match. One thread at a time.
class CDocumentRegex {
public:
    /// PCRE2's match limit per line: with the JIT, about a fifth of a second
    /// of backtracking at most.
    static constexpr std::uint32_t kMatchLimit = 10'000'000;

    CDocumentRegex();
    ~CDocumentRegex();
    CDocumentRegex(const CDocumentRegex&) = delete;
    CDocumentRegex& operator=(const CDocumentRegex&) = delete;

    /// Compiles text: an expression of the dialect when regex, else a literal
    /// (wholeWord: bounded by characters of another kind, as the control's
    /// whole-word search; the dialect ignores it, as the control does). A
    /// text prepared already with the same options is kept. False with the
    /// reason for an expression that is not valid.
    bool Prepare(const std::string& text, bool regex, bool matchCase, bool wholeWord, std::string* error = nullptr);

    /// Where the searched piece lies: whether its start is the start of a
    /// line and its end the end of one (before the line break or at the
    /// document's end). Positions are offsets into the piece.
    struct Piece {
        const char* text = nullptr;
        std::intptr_t length = 0;
        bool startsLine = true;
        bool endsLine = true;
    };
    /// Searches the piece forwards (the first match) or backwards (the last).
    SearchResult Find(const Piece& piece, bool backward);

    std::intptr_t MatchStart() const { return m_groups[0].first; }
    std::intptr_t MatchEnd() const { return m_groups[0].second; }
    /// Group 0-9 of the last match as offsets into its piece; (-1, -1) when
    /// the group took no part.
    std::pair<std::intptr_t, std::intptr_t> Group(int index) const { return m_groups[index]; }
    /// Where a TooComplex search stopped: the start of the line part.
    std::intptr_t FaultOffset() const { return m_faultOffset; }

    /// The replacement text for the last match: \0-\9 the groups (read from
    /// the match's piece), \a \b \f \n \r \t \v control characters, \\ a
    /// backslash; any other backslash stays as it stands.
    std::string Substitute(const char* pieceText, const std::string& replacement) const;

private:
    struct Compiled;
    SearchResult FindLines(const Piece& piece, bool backward);
    SearchResult FindLiteral(const Piece& piece, bool backward);
    /// One match attempt in text[from, to) from offset `at`; groups set on a match.
    int MatchAt(const char* text, std::intptr_t from, std::intptr_t to, std::intptr_t at);

    std::unique_ptr<Compiled> m_compiled;
    std::pair<std::intptr_t, std::intptr_t> m_groups[10];
    std::intptr_t m_faultOffset = -1;
};

}  // namespace editor
