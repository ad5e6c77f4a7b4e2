/// @file CFunctionParser: finds the functions of a text copy with a language's definitions (no GUI, worker thread).
#pragma once

#include "editor/funclist/comment_scanner.h"
#include "editor/funclist/function_definitions.h"
#include "editor/funclist/text_copy_search.h"

#include <atomic>
#include <string>
#include <vector>

namespace editor {

/// What one parse found: the entries that get rows, in order of line.
struct FunctionParseResult {
    int language = 0;
    bool unsupported = false;
    bool stopped = false;  ///< cut short by the stop flag; the results are partial
    std::vector<FunctionEntry> results;
};

/// One row of the list: its text and its item data (the result's index, -1
/// for the "Language not supported" row).
struct FunctionRow {
    std::string text;
    int itemData = 0;
};

/// The rows for a parse's results: one per result except the end-of-class
/// markers; language 18 shows a class's members as "%s.%s" (class, name)
/// until its end marker. Unsupported: the one "Language not supported" row.
std::vector<FunctionRow> MakeFunctionRows(const FunctionParseResult& parse);

/// The index of the first result whose [lineStart, bodyEnd] holds the caret,
/// or -1.
int FindResultAtCaret(const std::vector<FunctionEntry>& results, intptr_t caret);

/// The parse of the function list: loads a language's definitions, scans
/// its comments, searches every function kind and filters the entries that
/// end inside the one before. Owns its text copy and search object, so a
/// worker can run it while the main thread goes on. One thread at a time;
/// `stop` (may be null) is read between kinds and between matches.
class CFunctionParser {
public:
    explicit CFunctionParser(const std::atomic<bool>* stop = nullptr);

    /// Parses a text in a language number.
    FunctionParseResult Parse(std::string text, int language);

    // The steps, each usable alone over the text set with SetText.
    void SetText(std::string text) { m_search.SetText(std::move(text)); }
    /// Drops the last parse's kinds, ranges and comment definitions and loads
    /// those of `language`; false when the number has no row.
    bool LoadDefinitions(int language);
    void ScanComments() { m_comments.Scan(m_stop); }
    /// Every accepted match of every kind, sorted by line.
    void FindFunctions();
    /// Tests the parameter list of a kind's match (the target); on success the
    /// target becomes [match start, closing parenthesis + 1).
    bool CheckParameterList(const FunctionKind& kind);
    /// The name inside [start, end); the target goes back to [start, end).
    std::string ExtractName(const FunctionKind& kind, intptr_t start, intptr_t end);
    /// Matches of the "|"-separated alternatives in [from, to); matches inside
    /// comments count only with inComments. The target is restored.
    int CountMatches(const std::string& alternatives, intptr_t from, intptr_t to, bool inComments);
    /// The body's closing in the current target, skipping closings in comments
    /// unless the signature lies in one; -1 for none. The target is left on it.
    intptr_t FindBodyClose(const FunctionKind& kind, bool signatureInComment);
    /// Entries into results, leaving out each that ends inside the one before.
    void FilterResults();

    const LanguageDefinitions& GetDefinitions() const { return m_defs; }
    const std::vector<FunctionEntry>& GetEntries() const { return m_entries; }
    const std::vector<FunctionEntry>& GetResults() const { return m_results; }
    const CCommentScanner& GetComments() const { return m_comments; }
    CTextCopySearch& GetSearch() { return m_search; }

private:
    bool Stopped() const { return m_stop && m_stop->load(std::memory_order_relaxed); }
    intptr_t Search(const std::string& expression, intptr_t from, intptr_t to);

    const std::atomic<bool>* m_stop;
    CTextCopySearch m_search;
    CCommentScanner m_comments;
    LanguageDefinitions m_defs;
    std::vector<FunctionEntry> m_entries;
    std::vector<FunctionEntry> m_results;
};

}  // namespace editor
