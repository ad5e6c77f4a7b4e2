/// @file The regular-expression engine of find in files: a small compiled program run on UTF-16 lines.
#pragma once

#include <atomic>
#include <bitset>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace seekwell {

/// Program units. Closures repeat one character, any or set item.
enum class RegExpOp : std::uint8_t {
    End = 0,
    Char = 1,
    Any = 2,
    Set = 3,
    StartAnchor = 4,
    EndAnchor = 5,
    GroupOpen = 6,
    GroupClose = 7,
    WordStart = 8,
    WordEnd = 9,
    BackReference = 10,
    Closure = 11,
    CharEitherCase = 12,  ///< a letter matched in both cases (match case off)
};

/// A set of 16-bit characters: a bitmap for 0-255, ranges above.
class CRegExpCharSet {
public:
    void Add(char16_t c);
    void AddRange(char16_t first, char16_t last);
    void Negate() { m_negated = !m_negated; }
    /// True when no character outside ASCII is in the set.
    bool AsciiOnly() const { return !m_negated && m_high.empty() && (m_low >> 128).none(); }
    bool Contains(char16_t c) const
    {
        bool in;
        if (c < 256) {
            in = m_low.test(c);
        } else {
            in = false;
            for (const auto& r : m_high) {
                if (c >= r.first && c <= r.second) {
                    in = true;
                    break;
                }
            }
        }
        return in != m_negated;
    }

private:
    std::bitset<256> m_low;
    std::vector<std::pair<char16_t, char16_t>> m_high;
    bool m_negated = false;
};

/// Sets of ASCII characters, one per place of a run that matches hold.
using AsciiSet = std::bitset<128>;
using AsciiSetRun = std::vector<AsciiSet>;

/// Compiles a pattern once and searches lines with it. Groups \( \) (up to 9),
/// back references \1-\9, word bounds \< \>, sets [...], "." and closures * +
/// over single items. "^" matches at column 0 only; "$" at the end of the line
/// before its line break. Backtracking through closures is memoised (one bit
/// per closure and position) when the pattern has no back reference, so no
/// such pattern makes a line take longer than (program size x line length)
/// steps per search, long lines included; with back references a line has a
/// step budget, past which it counts as not matching (CutShort). The stop
/// flag is polled during long searches. Belongs to the search thread.
class CRegExpEngine {
public:
    CRegExpEngine() = default;

    /// Returns nullptr on success or the error text ("Unmatched \\(", ...).
    /// An empty pattern keeps the previous program, if any.
    const char* Compile(const char16_t* pattern, int length, bool matchCase);
    bool IsCompiled() const { return m_compiled; }

    /// The longest run of characters that every match contains, for passing
    /// over lines without it; empty when there is none. `exactCase` is false
    /// when a letter of it may match in either case.
    std::u16string RequiredLiteral(bool& exactCase) const;

    /// Runs of adjacent characters that every match holds, where each of them
    /// can only be ASCII: for each place of a run, the characters the pattern
    /// allows there, exactly as the program matches them (case included).
    /// Items that may match outside ASCII ("." or a negated set), closures and
    /// back references end a run. A run after closures over ASCII items
    /// starts with the place before them, which holds the last character of
    /// the item before the closures or of one of the closures.
    std::vector<AsciiSetRun> RequiredAsciiRuns() const;

    /// The stop flag polled inside long searches (may be null).
    void SetStopFlag(const std::atomic<bool>* stop) { m_stop = stop; }

    /// Finds the first match starting in [start, length); group 0 holds it.
    bool Execute(const char16_t* text, int length, int start);
    /// Position of the first match at or after start, or -1; see MatchLength.
    int Search(const char16_t* text, int length, int start);
    int MatchLength() const { return m_matchLength; }
    /// Search over a window of a longer line: text[0] is the line's first
    /// character only when atLineStart, and when `continues` the line goes on
    /// past length, so nothing matches at or past it (and "$" never).
    int SearchWindow(const char16_t* text, int length, int start, bool atLineStart, bool continues);
    /// The last SearchWindow looked at or past the end of a window that the
    /// line continues: with more of the line its answer may differ.
    bool ReachedWindowEnd() const { return m_reachedEnd; }
    /// When ReachedWindowEnd: where the first try that reached it started;
    /// every try before it failed within the window.
    int ReachedWindowEndFrom() const { return m_reachedEndFrom; }
    int GroupStart(int group) const { return m_groupStart[group]; }
    int GroupEnd(int group) const { return m_groupEnd[group]; }
    /// True when the last search ended because the stop flag was raised.
    bool Stopped() const { return m_stopped; }
    /// True when the last search gave up on its line: a pattern with back
    /// references ran past the line's step budget. The line counts as not matching.
    bool CutShort() const { return m_cutShort; }
    /// Backtracking steps taken since the engine was made (for tests of the bound).
    std::uint64_t Steps() const { return m_steps; }
    /// Searches cut short since the pattern was compiled.
    int CutShortCount() const { return m_cutShortCount; }

    /// Memo cells one execution may use (one bit each); beyond, the step budget applies.
    static constexpr std::size_t kMaxMemoCells = std::size_t(1) << 31;
    /// The least step budget of a line searched without the memo.
    static constexpr std::uint64_t kMinStepBudget = std::uint64_t(1) << 24;

private:
    struct Node {
        RegExpOp op = RegExpOp::End;
        RegExpOp item = RegExpOp::End;  // the repeated item of a closure
        char16_t c1 = 0;                // the character (lower case for CharEitherCase)
        char16_t c2 = 0;                // the other case of CharEitherCase
        int arg = 0;                    // group number, set index
        int closureIndex = -1;          // memo row of a closure
    };

    bool ItemMatches(const Node& node, RegExpOp op, char16_t c) const;
    int NextInFirstSet(const CRegExpCharSet& set, int p) const;
    bool AsciiItemSet(const Node& node, RegExpOp op, AsciiSet& set) const;
    bool MatchHere(int pc, int pos, int& end);
    bool TryAt(int pos);
    bool PollStop();
    bool AtWindowEnd();
    void NoteWindowEnd();
    bool MemoFailed(std::size_t cell) const;
    void MemoSetFailed(std::size_t cell);

    std::vector<Node> m_program;
    std::vector<CRegExpCharSet> m_sets;
    bool m_compiled = false;
    // The first item's set as up to four ranges of ASCII characters (first,
    // length - 1), for scanning lines eight characters at a time; none when
    // the set holds more or anything outside ASCII.
    static constexpr int kMaxScanRanges = 4;
    int m_firstRanges = 0;
    char16_t m_rangeFirst[kMaxScanRanges] = {};
    char16_t m_rangeSpan[kMaxScanRanges] = {};
    bool m_hasBackReference = false;
    int m_closureCount = 0;

    // State of one execution.
    const char16_t* m_text = nullptr;
    int m_length = 0;
    int m_contentEnd = 0;  // where the line break starts
    int m_searchStart = 0;
    bool m_atLineStart = true;  // text[0] is the line's first character
    bool m_continues = false;   // the line goes on past m_length
    bool m_reachedEnd = false;  // a try looked at or past m_length while m_continues
    int m_reachedEndFrom = 0;   // the start of the first such try
    int m_tryStart = 0;         // the start of the current try
    int m_groupStart[10] = {};
    int m_groupEnd[10] = {};
    int m_matchLength = -1;
    bool m_stopped = false;
    const std::atomic<bool>* m_stop = nullptr;
    std::uint64_t m_steps = 0;
    // Failure memo: (closure, position) pairs known to fail, one bit each;
    // a word's bits count only when its stamp is the execution's.
    std::vector<std::uint64_t> m_memoBits;
    std::vector<std::uint32_t> m_memoStamps;
    std::uint32_t m_stamp = 0;
    bool m_useMemo = false;
    // Step budget of a line searched without the memo.
    std::uint64_t m_lineSteps = 0;
    std::uint64_t m_stepBudget = 0;
    bool m_cutShort = false;
    int m_cutShortCount = 0;
    // Per closure: the run [from, to] of the last entry that failed.
    struct ClosureFailure {
        std::uint32_t stamp = 0;
        int from = 0;
        int to = 0;
    };
    std::vector<ClosureFailure> m_closureFailures;
};

}  // namespace seekwell
