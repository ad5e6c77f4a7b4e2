/// @file Compiling and running find-in-files regular expressions.
#include "regexp_engine.h"

#include "char_class.h"

#include <algorithm>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace seekwell {

namespace {

// The program may hold this many 16-bit units, counted as the units each item
// takes in the compiled form (a character 2, a set 33, ...).
constexpr int kMaxUnits = 2006;
// What a set costs in the compiled form. With case ignored, addChar charges the same for any
// unescaped character, letter or not.
constexpr int kSetUnits = 33;

// The value of the character after a backslash: "n" gives 10. Characters outside the list stand
// for themselves, which is how "\]" puts a "]" into a set.
char16_t EscapeValue(char16_t c)
{
    switch (c) {
    case u'a': return 7;
    case u'b': return 8;
    case u'f': return 12;
    case u'n': return 10;
    case u'r': return 13;
    case u't': return 9;
    case u'v': return 11;
    default: return c;
    }
}

// The letters EscapeValue translates. The two lists must agree: outside sets, Compile adds a
// letter missing here as itself, untranslated.
bool IsEscapeLetter(char16_t c)
{
    return c == u'a' || c == u'b' || c == u'f' || c == u'n' || c == u'r' || c == u't' || c == u'v';
}

bool IsAsciiLetter(char16_t c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

// The caller has to check for an ASCII letter first: anything not in a-z is moved up by 32, so "A"
// (65) gives "a" (97), but "[" would give "{".
char16_t OtherCase(char16_t c)
{
    return (c >= u'a' && c <= u'z') ? char16_t(c - 32) : char16_t(c + 32);
}

}  // namespace

// Units below 256 are bits, higher ones are ranges. A unit that directly follows the last range
// extends it, so adding 0x400, 0x401 and 0x402 in turn leaves the single range 0x400 to 0x402.
void CRegExpCharSet::Add(char16_t c)
{
    if (c < 256) {
        m_low.set(c);
        return;
    }
    if (!m_high.empty() && m_high.back().second + 1 == c) {
        m_high.back().second = c;
        return;
    }
    m_high.emplace_back(c, c);
}

// Splits the range at 256: 0xF0 to 0x110 sets the bits 0xF0 to 0xFF and stores the range 0x100 to
// 0x110. The counter is wider than 16 bits, so a range ending at 0xFFFF does not wrap.
void CRegExpCharSet::AddRange(char16_t first, char16_t last)
{
    for (unsigned c = first; c <= last && c < 256; ++c)
        m_low.set(c);
    if (last >= 256)
        m_high.emplace_back(std::max<char16_t>(first, 256), last);
}

// Returns null on success, else the error text. An empty pattern keeps the expression compiled
// before, if there is one. The new program is built in locals and moved into the members at the
// end, so a pattern with an error leaves the previous expression usable.
const char* CRegExpEngine::Compile(const char16_t* pattern, int length, bool matchCase)
{
    if (!pattern || length <= 0)
        return m_compiled ? nullptr : "No previous regular expression";

    std::vector<Node> program;
    std::vector<CRegExpCharSet> sets;
    int units = 0;
    int previous = -1;  // index of the last item written, for closures and null checks
    int groupStack[10];
    int openGroups = 0;
    int nextGroup = 1;
    bool hasBackReference = false;
    int closures = 0;

    auto add = [&](Node node, int nodeUnits) {
        program.push_back(node);
        units += nodeUnits;
        previous = static_cast<int>(program.size()) - 1;
    };
    // `exact` is set for escaped characters: with case ignored, "k" matches both cases but "\k"
    // matches just the small letter.
    auto addChar = [&](char16_t c, bool exact) {
        Node n;
        if (!exact && !matchCase && IsAsciiLetter(c)) {
            n.op = RegExpOp::CharEitherCase;
            n.c1 = c;
            n.c2 = OtherCase(c);
            add(n, kSetUnits);
            return;
        }
        n.op = RegExpOp::Char;
        n.c1 = c;
        add(n, exact || matchCase ? 2 : kSetUnits);
    };

    for (int i = 0; i < length; ++i) {
        if (units > kMaxUnits)
            return "Pattern too long";
        const char16_t c = pattern[i];
        switch (c) {
        case u'.': {
            Node n;
            n.op = RegExpOp::Any;
            add(n, 1);
            break;
        }
        case u'^':
            // The anchors are special by position alone: "^" as the first character of the pattern
            // and "$" as the last. In "a^b" or "a$b" they are ordinary characters.
            if (i == 0) {
                Node n;
                n.op = RegExpOp::StartAnchor;
                add(n, 1);
            } else {
                addChar(c, false);
            }
            break;
        case u'$':
            if (i == length - 1) {
                Node n;
                n.op = RegExpOp::EndAnchor;
                add(n, 1);
            } else {
                addChar(c, false);
            }
            break;
        case u'[': {
            CRegExpCharSet set;
            // With case ignored both cases of a letter go into the set, so that matching needs a
            // single lookup.
            auto addMember = [&](char16_t m) {
                set.Add(m);
                if (!matchCase && IsAsciiLetter(m))
                    set.Add(OtherCase(m));
            };
            ++i;
            bool negate = false;
            if (i < length && pattern[i] == u'^') {
                negate = true;
                ++i;
            }
            // Right after the opening (and its "^") a "-" has no range to start and a "]" does not
            // close the set: "[]a]" holds "]" and "a".
            if (i < length && pattern[i] == u'-')
                addMember(pattern[i++]);
            if (i < length && pattern[i] == u']')
                addMember(pattern[i++]);
            while (i < length && pattern[i] != u']') {
                // A "-" just before the closing "]" is a plain member, as in "[a-]".
                if (pattern[i] == u'-' && i + 1 < length && pattern[i + 1] != u']') {
                    // A range from the character before the "-" (already added).
                    const unsigned first = unsigned(pattern[i - 1]) + 1;
                    const unsigned last = pattern[i + 1];
                    // In "[a-c]" the "a" is already in the set, so this adds "b" to "c". A
                    // reversed range such as "[z-a]" adds nothing and leaves just the "z".
                    // Computing in unsigned keeps 0xFFFF + 1 from wrapping to 0.
                    if (first <= last) {
                        if (matchCase) {
                            set.AddRange(char16_t(first), char16_t(last));
                        } else {
                            for (unsigned m = first; m <= last; ++m)
                                addMember(char16_t(m));
                        }
                    }
                    i += 2;
                } else if (pattern[i] == u'\\' && i + 1 < length) {
                    addMember(EscapeValue(pattern[i + 1]));
                    i += 2;
                } else {
                    addMember(pattern[i++]);
                }
            }
            if (i >= length)
                return "Missing ]";
            if (negate)
                set.Negate();
            sets.push_back(std::move(set));
            Node n;
            n.op = RegExpOp::Set;
            n.arg = static_cast<int>(sets.size()) - 1;
            add(n, kSetUnits);
            break;
        }
        case u'*':
        case u'+': {
            // Past this check at least one item has been written, since each earlier character
            // either added an item or ended the compilation. So `previous` is a valid index below.
            if (i == 0)
                return "Empty closure";
            const Node item = program[static_cast<std::size_t>(previous)];
            if (item.op == RegExpOp::Closure)
                break;  // a** is a*
            // A closure repeats a single character item. Groups, anchors, word tests and back
            // references cannot be repeated, so "\(a\)*" is refused; MatchHere counts on each step
            // of a run being one unit long.
            if (item.op != RegExpOp::Char && item.op != RegExpOp::CharEitherCase && item.op != RegExpOp::Any &&
                item.op != RegExpOp::Set)
                return "Illegal closure";
            // The copy keeps the characters or set index of the item and moves its kind to `item`.
            // The running closureIndex picks the closure's row in the memo.
            Node closure = item;
            closure.item = item.op;
            closure.op = RegExpOp::Closure;
            closure.closureIndex = closures++;
            if (c == u'+') {
                // One copy of the item must match, then the closure repeats it.
                const int itemUnits = item.op == RegExpOp::Any ? 1 : (item.op == RegExpOp::Char ? 2 : kSetUnits);
                program.push_back(closure);
                units += itemUnits;
            } else {
                // "a*" turns the item itself into the closure, while "a+" leaves it in place and
                // appends one: Char a, Closure a.
                program[static_cast<std::size_t>(previous)] = closure;
            }
            units += 2;
            previous = static_cast<int>(program.size()) - 1;
            break;
        }
        case u'\\': {
            if (i + 1 >= length) {
                addChar(u'\\', true);  // a trailing backslash stands for itself
                break;
            }
            const char16_t d = pattern[++i];
            if (d == u'(') {
                if (nextGroup >= 10)
                    return "Too many \\(\\) pairs";
                // Groups are numbered by their opening, 1 to 9, so the stack of ten has room for
                // all of them. A close takes the innermost open group.
                groupStack[openGroups++] = nextGroup;
                Node n;
                n.op = RegExpOp::GroupOpen;
                n.arg = nextGroup++;
                add(n, 2);
            } else if (d == u')') {
                if (openGroups == 0)
                    return "Unmatched \\)";
                if (previous >= 0 && program[static_cast<std::size_t>(previous)].op == RegExpOp::GroupOpen)
                    return "Null pattern inside \\(\\)";
                Node n;
                n.op = RegExpOp::GroupClose;
                n.arg = groupStack[--openGroups];
                add(n, 2);
            } else if (d == u'<') {
                Node n;
                n.op = RegExpOp::WordStart;
                add(n, 1);
            } else if (d == u'>') {
                if (previous >= 0 && program[static_cast<std::size_t>(previous)].op == RegExpOp::WordStart)
                    return "Null pattern inside \\<\\>";
                Node n;
                n.op = RegExpOp::WordEnd;
                add(n, 1);
            } else if (d >= u'1' && d <= u'9') {
                const int group = d - u'0';
                // The innermost open group has no end yet, so its text cannot be repeated inside
                // itself. The next check refuses a number whose group has not been opened.
                if (openGroups > 0 && groupStack[openGroups - 1] == group)
                    return "Cyclical reference";
                if (group >= nextGroup)
                    return "Undetermined reference";
                Node n;
                n.op = RegExpOp::BackReference;
                n.arg = group;
                add(n, 2);
                hasBackReference = true;
            } else if (IsEscapeLetter(d)) {
                addChar(EscapeValue(d), true);
            } else {
                addChar(d, true);
            }
            break;
        }
        default:
            addChar(c, false);
            break;
        }
    }
    if (openGroups > 0)
        return "Unmatched \\(";
    // MatchHere steps through the items with no bound check and stops at an End item, so the
    // default Node must be one.
    program.push_back(Node{});
    m_program = std::move(program);
    m_sets = std::move(sets);
    m_hasBackReference = hasBackReference;
    m_closureCount = closures;
    // Zero ranges makes NextInFirstSet test one character at a time. That also holds for a first
    // set with characters outside ASCII or with too many ranges.
    m_firstRanges = 0;
    if (m_program.front().op == RegExpOp::Set) {
        AsciiSet first;
        if (AsciiItemSet(m_program.front(), RegExpOp::Set, first)) {
            int ranges = 0;
            // Collects the runs of neighbouring members: "[0-9a-f]" gives "0" with span 9 and "a"
            // with span 5. Counting goes one past the limit, so that a set with too many ranges is
            // told from one that just fits.
            for (unsigned c = 0; c < 128 && ranges <= kMaxScanRanges; ++c) {
                if (!first.test(c))
                    continue;
                unsigned last = c;
                while (last + 1 < 128 && first.test(last + 1))
                    ++last;
                if (ranges < kMaxScanRanges) {
                    m_rangeFirst[ranges] = static_cast<char16_t>(c);
                    m_rangeSpan[ranges] = static_cast<char16_t>(last - c);
                }
                ++ranges;
                c = last;
            }
            if (ranges <= kMaxScanRanges)
                m_firstRanges = ranges;
        }
    }
    m_cutShortCount = 0;
    m_compiled = true;
    return nullptr;
}

// A text that each match must contain, or an empty one when there is none. "ab*cd" gives "cd": the
// closure separates it from "a". `exactCase` turns false when the chosen run holds a letter that
// may match in either case, and the caller then has to compare without case.
std::u16string CRegExpEngine::RequiredLiteral(bool& exactCase) const
{
    // Without alternation every character item outside a closure is part of
    // every match, in order; the longest run of adjacent ones (zero-width
    // items between them do not separate them) is the best filter.
    exactCase = true;
    std::u16string best, run;
    bool bestExact = true, runExact = true;
    if (!m_compiled)
        return best;
    for (const Node& node : m_program) {
        switch (node.op) {
        case RegExpOp::StartAnchor:
        case RegExpOp::EndAnchor:
        case RegExpOp::GroupOpen:
        case RegExpOp::GroupClose:
        case RegExpOp::WordStart:
        case RegExpOp::WordEnd:
            continue;  // zero-width
        case RegExpOp::Char:
            run += node.c1;
            continue;
        case RegExpOp::CharEitherCase:
            run += node.c1;
            runExact = false;
            continue;
        default:
            break;
        }
        // A closure, set, "." or back reference ends the run. On equal length the earlier run
        // stays.
        if (run.size() > best.size()) {
            best = run;
            bestExact = runExact;
        }
        run.clear();
        runExact = true;
    }
    if (run.size() > best.size()) {
        best = run;
        bestExact = runExact;
    }
    exactCase = bestExact;
    return best;
}

// Fills `set` with the characters the item can match. False means that it may match something
// outside ASCII or is no character item, and the set is then of no use. `op` is passed separately
// so that a closure can be asked about the item it repeats.
bool CRegExpEngine::AsciiItemSet(const Node& node, RegExpOp op, AsciiSet& set) const
{
    set.reset();
    switch (op) {
    case RegExpOp::Char:
        if (node.c1 >= 0x80)
            return false;
        set.set(node.c1);
        return true;
    case RegExpOp::CharEitherCase:
        set.set(node.c1);
        set.set(node.c2);
        return true;
    case RegExpOp::Set: {
        const CRegExpCharSet& chars = m_sets[static_cast<std::size_t>(node.arg)];
        if (!chars.AsciiOnly())
            return false;
        for (char16_t c = 0; c < 0x80; ++c) {
            if (chars.Contains(c))
                set.set(c);
        }
        return true;
    }
    default:
        return false;  // "." matches anything
    }
}

// Each run is a sequence of character sets that neighbouring characters of a match must fit.
// "ab*c" gives two runs: {a}, and {a,b}{c}, since the character before the "c" is either the "a"
// or a "b" of the closure.
std::vector<AsciiSetRun> CRegExpEngine::RequiredAsciiRuns() const
{
    // Without alternation, items outside closures follow each other in every
    // match; zero-width items between them do not separate them.
    std::vector<AsciiSetRun> runs;
    if (!m_compiled)
        return runs;
    AsciiSetRun run;
    AsciiSet before;           // what the character before the next one may be
    bool beforeKnown = false;  // a character is there and is one of `before`
    auto endRun = [&] {
        if (!run.empty())
            runs.push_back(std::move(run));
        run.clear();
    };
    for (const Node& node : m_program) {
        AsciiSet set;
        switch (node.op) {
        case RegExpOp::StartAnchor:
        case RegExpOp::EndAnchor:
        case RegExpOp::GroupOpen:
        case RegExpOp::GroupClose:
        case RegExpOp::WordStart:
        case RegExpOp::WordEnd:
            break;
        case RegExpOp::Char:
        case RegExpOp::CharEitherCase:
        case RegExpOp::Any:
        case RegExpOp::Set:
            if (AsciiItemSet(node, node.op, set)) {
                // Following a closure, the run gains one more position in front, which makes it a
                // stricter filter.
                if (run.empty() && beforeKnown)
                    run.push_back(before);
                run.push_back(set);
                before = set;
                beforeKnown = true;
            } else {
                endRun();
                beforeKnown = false;
            }
            break;
        case RegExpOp::Closure:
            // It may take nothing: the character before what follows is the
            // one before it or one of its own.
            endRun();
            // At the start of the pattern nothing is known about the character before, and a
            // closure cannot change that: "a*b" gives just {b}.
            if (beforeKnown && AsciiItemSet(node, node.item, set))
                before |= set;
            else
                beforeKnown = false;
            break;
        case RegExpOp::BackReference:
        case RegExpOp::End:
            // A back reference may be empty or hold any text, so nothing is known about the
            // character after which the next item stands.
            endRun();
            beforeKnown = false;
            break;
        }
    }
    endRun();
    return runs;
}

// `op` is the kind to test: node.op for an item of its own, node.item for one repeated by a
// closure.
bool CRegExpEngine::ItemMatches(const Node& node, RegExpOp op, char16_t c) const
{
    switch (op) {
    case RegExpOp::Char:
        return c == node.c1;
    case RegExpOp::CharEitherCase:
        return c == node.c1 || c == node.c2;
    case RegExpOp::Any:
        return true;
    case RegExpOp::Set:
        return m_sets[static_cast<std::size_t>(node.arg)].Contains(c);
    default:
        return false;
    }
}

// Counts one step and tells whether to give up. The callers must then return without recording a
// failure.
bool CRegExpEngine::PollStop()
{
    // The flag is read once in 4096 steps. Execute does not reset m_steps, so a long series of
    // short lines gets to the check as well.
    if ((++m_steps & 0xFFF) == 0 && m_stop && m_stop->load(std::memory_order_relaxed))
        m_stopped = true;
    // Without the memo (back references) a line may take exponential time:
    // past its budget it counts as not matching.
    if (!m_useMemo && ++m_lineSteps > m_stepBudget && !m_stopped) {
        if (!m_cutShort)
            ++m_cutShortCount;
        m_cutShort = true;
    }
    return m_stopped || m_cutShort;
}

// Cell 130 is bit 2 of word 2. A word whose stamp is from an earlier execution counts as empty,
// whatever bits it holds.
bool CRegExpEngine::MemoFailed(std::size_t cell) const
{
    const std::size_t word = cell >> 6;
    return m_memoStamps[word] == m_stamp && (m_memoBits[word] >> (cell & 63) & 1u);
}

void CRegExpEngine::MemoSetFailed(std::size_t cell)
{
    // The first write of an execution to a word has to clear the old bits before it sets the
    // stamp; otherwise failures from another line would come back to life.
    const std::size_t word = cell >> 6;
    if (m_memoStamps[word] != m_stamp) {
        m_memoStamps[word] = m_stamp;
        m_memoBits[word] = 0;
    }
    m_memoBits[word] |= std::uint64_t(1) << (cell & 63);
}

// Matches the program from item `pc` at `pos` and sets `end` on success. Plain items advance in
// the loop; just a closure recurses, for the rest of the program, so the depth is bounded by the
// number of closures. Group marks are not undone when a try fails: with no alternation and no
// repeated groups, the path that reaches End writes each of them again.
bool CRegExpEngine::MatchHere(int pc, int pos, int& end)
{
    const char16_t* const text = m_text;
    for (;;) {
        const Node& node = m_program[static_cast<std::size_t>(pc)];
        switch (node.op) {
        case RegExpOp::End:
            end = pos;
            return true;
        case RegExpOp::Char:
        case RegExpOp::CharEitherCase:
        case RegExpOp::Any:
        case RegExpOp::Set:
            // Items never match at or past the end of the line.
            if (pos >= m_length)
                return AtWindowEnd();
            if (!ItemMatches(node, node.op, text[pos]))
                return false;
            ++pos;
            break;
        case RegExpOp::StartAnchor:
            // Position 0 of a later window lies inside the line, so "^" needs m_atLineStart too.
            if (pos != 0 || !m_atLineStart)
                return false;
            break;
        case RegExpOp::EndAnchor:
            // Past the window the line may end at once, also after a CR at its end.
            if (m_continues && (pos == m_length || (pos + 1 == m_length && text[pos] == u'\r')))
                return AtWindowEnd();
            if (pos != m_contentEnd || m_continues)
                return false;
            break;
        case RegExpOp::GroupOpen:
            m_groupStart[node.arg] = pos;
            break;
        case RegExpOp::GroupClose:
            m_groupEnd[node.arg] = pos;
            break;
        case RegExpOp::WordStart:
            // A word cannot start where no character is left. In a window that goes on the next
            // character is unknown, which AtWindowEnd records.
            if (pos >= m_length)
                return AtWindowEnd();
            if (!IsRegExpWordChar(text[pos]) || (pos > 0 && IsRegExpWordChar(text[pos - 1])))
                return false;
            break;
        case RegExpOp::WordEnd:
            // The end of the line ends a word; the end of a window does not yet, as the next piece
            // may continue it.
            if (pos == 0 || !IsRegExpWordChar(text[pos - 1]) || (pos < m_length && IsRegExpWordChar(text[pos])))
                return false;
            if (pos >= m_length && m_continues)
                return AtWindowEnd();
            break;
        case RegExpOp::BackReference: {
            const int s = m_groupStart[node.arg];
            const int e = m_groupEnd[node.arg];
            // A group that is empty or not set takes up nothing and matches. Otherwise its text
            // must come again unit by unit, also when case is ignored.
            if (s >= 0 && e > s) {
                const int n = e - s;
                if (pos + n > m_length)
                    return AtWindowEnd();
                if (!std::equal(text + s, text + e, text + pos))
                    return false;
                pos += n;
            }
            break;
        }
        case RegExpOp::Closure: {
            const bool memo = m_useMemo;
            ClosureFailure* const failed =
                memo ? &m_closureFailures[static_cast<std::size_t>(node.closureIndex)] : nullptr;
            // An entry inside a run that already failed from an earlier entry
            // has the same run end and a subset of its tries: it fails too.
            if (failed && failed->stamp == m_stamp && pos >= failed->from && pos <= failed->to)
                return false;
            int run = 0;
            // "." takes any unit, so its run extends to the end of the text at once, over a line
            // break too; the tries below then back off from there.
            if (node.item == RegExpOp::Any) {
                run = m_length - pos;
            } else {
                while (pos + run < m_length && ItemMatches(node, node.item, text[pos + run]))
                    ++run;
            }
            if (pos + run == m_length)
                NoteWindowEnd();  // the run may go on past the window
            // An entry before a failed run that shares its end needs to try
            // only the positions before that run: the rest are known to fail.
            int top = pos + run;
            // If this closure failed from 5 with a run up to 9, an entry at 7 has already returned
            // above. An entry at 3 whose run also ends at 9 tries just 4 and 3.
            const bool joins = failed && failed->stamp == m_stamp && failed->to == pos + run && failed->from > pos;
            if (joins)
                top = failed->from - 1;
            // A row has m_length + 1 cells because a run may end behind the last character.
            const std::size_t row = static_cast<std::size_t>(node.closureIndex) * static_cast<std::size_t>(m_length + 1);
            // Longest run first: for "a*ab" on "aaab" the run is 3, the rest fails at 3 and
            // matches at 2, so the match ends at 4.
            for (int q = top; q >= pos; --q) {
                if (PollStop())
                    return false;
                const std::size_t cell = row + static_cast<std::size_t>(q);
                if (memo && MemoFailed(cell))
                    continue;  // already known to fail from here
                if (MatchHere(pc + 1, q, end))
                    return true;
                // A try broken off by a stop or by the step budget proves nothing, so it must not
                // be entered in the memo as a failure.
                if (m_stopped || m_cutShort)
                    return false;
                if (memo)
                    MemoSetFailed(cell);
            }
            // All tries from `pos` to the run's end have failed, counting those known from a
            // joined run, so the whole stretch can be recorded.
            if (failed) {
                failed->stamp = m_stamp;
                failed->from = pos;
                failed->to = pos + run;
            }
            return false;
        }
        }
        ++pc;
    }
}

// Tries one start position. m_tryStart has to be set first, as NoteWindowEnd takes it from there;
// group 0, the whole match, is set on success.
bool CRegExpEngine::TryAt(int pos)
{
    m_tryStart = pos;
    int end = 0;
    if (!MatchHere(0, pos, end))
        return false;
    m_groupStart[0] = pos;
    m_groupEnd[0] = end;
    return true;
}

// The first position from p on whose character is in the first item's set,
// or the line's length.
int CRegExpEngine::NextInFirstSet(const CRegExpCharSet& set, int p) const
{
    const char16_t* const text = m_text;
    const int length = m_length;
#if defined(__SSE2__)
    if (m_firstRanges > 0) {
        // c is in [first, first + span] when (c - first), wrapped to 16 bits,
        // is below span + 1; the unsigned compare is a signed one of both
        // sides with their top bit flipped.
        const __m128i flip = _mm_set1_epi16(static_cast<short>(0x8000));
        __m128i first[kMaxScanRanges], limit[kMaxScanRanges];
        for (int r = 0; r < m_firstRanges; ++r) {
            first[r] = _mm_set1_epi16(static_cast<short>(m_rangeFirst[r]));
            // For the digits "first" is 0x30 and the limit 10: "5" gives 5 and is in, "/" (0x2F)
            // wraps to 0xFFFF and is out.
            limit[r] = _mm_set1_epi16(static_cast<short>((m_rangeSpan[r] + 1) ^ 0x8000));
        }
        // Full blocks of eight units stay inside the text; the loop at the end takes the remaining
        // ones.
        for (; p + 8 <= length; p += 8) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + p));
            __m128i in = _mm_setzero_si128();
            for (int r = 0; r < m_firstRanges; ++r) {
                const __m128i t = _mm_xor_si128(_mm_sub_epi16(v, first[r]), flip);
                in = _mm_or_si128(in, _mm_cmplt_epi16(t, limit[r]));
            }
            // The mask has two bits per 16-bit unit, so the lowest set bit is halved: mask 0x0030
            // has it at 4, which is unit 2.
            const unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(in));
            if (mask)
                return p + static_cast<int>(static_cast<unsigned>(__builtin_ctz(mask)) / 2);
        }
    }
#endif
    while (p < length && !set.Contains(text[p]))
        ++p;
    return p;
}

// Finds the leftmost match that starts at or after `start`. The text before `start` still counts
// for "^" and the word tests, so callers pass the line with an offset and not its tail. Starts lie
// before the end of the text, so on an empty line just a pattern beginning with "^" or consisting
// of "$" can match. A search that is stopped or over its budget returns false as well.
bool CRegExpEngine::Execute(const char16_t* text, int length, int start)
{
    m_matchLength = -1;
    m_stopped = false;
    if (!m_compiled || !text || length < 0)
        return false;
    m_text = text;
    m_length = length;
    m_searchStart = start < 0 ? 0 : start;
    for (int g = 0; g < 10; ++g)
        m_groupStart[g] = m_groupEnd[g] = -1;
    m_reachedEnd = false;
    m_tryStart = m_searchStart;
    m_contentEnd = length;
    // "$" matches before the line break: for "abc\r\n" m_contentEnd goes from 5 to 3. A window
    // that goes on has no line end yet, so nothing is taken off.
    if (!m_continues && m_contentEnd > 0 && text[m_contentEnd - 1] == u'\n')
        --m_contentEnd;
    if (!m_continues && m_contentEnd > 0 && text[m_contentEnd - 1] == u'\r')
        --m_contentEnd;

    // The memo is sound only without back references (nothing else makes the
    // rest of a match depend on how it was reached). One bit per (closure,
    // position), with a stamp per 64 bits so that a new execution starts
    // clean without clearing: long lines are covered too, up to kMaxMemoCells.
    m_cutShort = false;
    m_lineSteps = 0;
    // Two closures on a line of 99 units need 200 cells, which fit into 4 words of 64 bits.
    const std::size_t cells = static_cast<std::size_t>(m_closureCount) * static_cast<std::size_t>(length + 1);
    // Without the memo the step budget applies: 5 items on 99 units allow 5 * 100 * 16 = 8000
    // steps, or kMinStepBudget if that is larger.
    m_useMemo = m_closureCount > 0 && !m_hasBackReference && cells <= kMaxMemoCells;
    if (m_useMemo) {
        if (m_closureFailures.size() < static_cast<std::size_t>(m_closureCount))
            m_closureFailures.resize(static_cast<std::size_t>(m_closureCount));
        const std::size_t words = (cells + 63) / 64;
        if (m_memoBits.size() < words) {
            m_memoBits.resize(words, 0);
            m_memoStamps.resize(words, 0);
        }
        // New words get stamp 0, so 0 must not be a current stamp: after a wrap the old stamps are
        // cleared and counting restarts at 1.
        if (++m_stamp == 0) {  // wrapped: forget every old stamp
            std::fill(m_memoStamps.begin(), m_memoStamps.end(), 0);
            for (ClosureFailure& f : m_closureFailures)
                f.stamp = 0;
            m_stamp = 1;
        }
    } else {
        // Steps a line may take before it counts as not matching.
        m_stepBudget = std::max<std::uint64_t>(kMinStepBudget, static_cast<std::uint64_t>(m_program.size()) *
                                                                   static_cast<std::uint64_t>(length + 1) * 16);
    }

    // The first item decides which starts are worth a try, so that most of the matching work is
    // spared where it cannot succeed.
    const Node& first = m_program.front();
    switch (first.op) {
    case RegExpOp::End:
        return false;
    case RegExpOp::StartAnchor:
        return m_searchStart == 0 && m_atLineStart && TryAt(0);
    case RegExpOp::EndAnchor:
        if (m_continues)
            return AtWindowEnd();
        // After an empty match here the caller searches on from a later position; this test keeps
        // "$" from being found a second time.
        return m_contentEnd >= m_searchStart && TryAt(m_contentEnd);
    case RegExpOp::Char:
    case RegExpOp::CharEitherCase:
        for (int p = m_searchStart; p < length; ++p) {
            // Comparing the first character here spares a call of MatchHere for starts that would
            // fail at once.
            if (text[p] != first.c1 && (first.op == RegExpOp::Char || text[p] != first.c2))
                continue;
            if (TryAt(p))
                return true;
            if (m_stopped || m_cutShort || PollStop())
                return false;
        }
        return false;
    case RegExpOp::Set: {
        const CRegExpCharSet& set = m_sets[static_cast<std::size_t>(first.arg)];
        for (int p = NextInFirstSet(set, m_searchStart); p < length; p = NextInFirstSet(set, p + 1)) {
            if (TryAt(p))
                return true;
            if (m_stopped || m_cutShort || PollStop())
                return false;
        }
        return false;
    }
    default:
        // Groups, word tests, "." and closures give no simple test for the first character, so
        // each position is tried.
        for (int p = m_searchStart; p < length; ++p) {
            if (TryAt(p))
                return true;
            if (m_stopped || m_cutShort || PollStop())
                return false;
        }
        return false;
    }
}

bool CRegExpEngine::AtWindowEnd()
{
    NoteWindowEnd();
    return false;
}

// Records that the answer may change with more of the line. Starts are tried from left to right,
// so the first one to get to the window's end is the lowest, and those before it failed without
// depending on what follows. Later calls must therefore not overwrite it.
void CRegExpEngine::NoteWindowEnd()
{
    if (!m_continues || m_reachedEnd)
        return;
    m_reachedEnd = true;
    m_reachedEndFrom = m_tryStart;
}

// Searches a part of a line. m_reachedEnd may be set even when a match is found, since a closure
// that ran up to the window's end could take more.
int CRegExpEngine::SearchWindow(const char16_t* text, int length, int start, bool atLineStart, bool continues)
{
    m_atLineStart = atLineStart;
    m_continues = continues;
    const int pos = Search(text, length, start);
    // Back to the values for a whole line, which a direct call of Search expects.
    m_atLineStart = true;
    m_continues = false;
    return pos;
}

// Returns the position of the match or -1. An empty match has length 0, as "a*" on "b" does at 0,
// so a caller looking for the next match has to move on by at least one unit.
int CRegExpEngine::Search(const char16_t* text, int length, int start)
{
    if (!Execute(text, length, start))
        return -1;
    m_matchLength = m_groupEnd[0] - m_groupStart[0];
    return m_groupStart[0];
}

}  // namespace seekwell
