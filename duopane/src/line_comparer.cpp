/// @file Pairing the lines of two files, cutting them into blocks and merging the blocks into runs.
///
/// Lines and blocks live in plain vectors indexed by position, so a whole
/// comparison costs a handful of allocations and needs no shared pool or lock.
/// The comparer is made for one comparison on the calling thread and keeps
/// nothing afterwards.
#include "duopane/compare_engine.h"

#include <algorithm>

namespace duopane {

namespace {

constexpr std::size_t kNone = static_cast<std::size_t>(-1);

constexpr std::uint32_t kNoLine = static_cast<std::uint32_t>(-1);

/// Eight bytes a line: the text stays in the caller's views.
struct DiffLine {
    std::uint32_t hash = 0;
    std::uint32_t partner = kNoLine;  // index into the other file's lines
};

/// Consecutive lines [first, last] of one file.
struct DiffBlock {
    std::size_t first = 0;
    std::size_t last = 0;
    std::size_t partner = kNone;    // paired block of the other file
    std::size_t neighbour = kNone;  // unpaired block of the other file it was matched against
    int kind = kRunSame;

    std::size_t Size() const { return last - first + 1; }
};

struct LineRange {
    std::size_t first = 0;
    std::size_t last = 0;  // inclusive; only used for non-empty ranges
};

class LineComparer {
public:
    LineComparer(const LineViews& first, const LineViews& second) : m_texts{&first, &second}
    {
        Load(m_lines[0], first);
        Load(m_lines[1], second);
    }

    std::vector<DiffRun> Run()
    {
        const bool bothHaveLines = !m_lines[0].empty() && !m_lines[1].empty();
        bool paired = true;
        while (paired) {
            paired = bothHaveLines && MatchBlocks({0, m_lines[0].size() - 1}, {0, m_lines[1].size() - 1});
            CutBlocks(0, kRunOnlyFirst);
            CutBlocks(1, kRunOnlySecond);
            paired = BlockPass() || paired;
        }
        return Merge();
    }

private:
    static void Load(std::vector<DiffLine>& lines, const LineViews& texts)
    {
        lines.resize(texts.size());
        for (std::size_t i = 0; i < texts.size(); ++i)
            lines[i].hash = LineHash(texts[i]);
    }

    bool Pair(std::size_t i, std::size_t j)
    {
        DiffLine& a = m_lines[0][i];
        DiffLine& b = m_lines[1][j];
        if (a.partner != kNoLine || b.partner != kNoLine || a.hash != b.hash || (*m_texts[0])[i] != (*m_texts[1])[j])
            return false;
        a.partner = static_cast<std::uint32_t>(j);
        b.partner = static_cast<std::uint32_t>(i);
        return true;
    }

    /// Pairs forward from (p, q) within the blocks, then backward from the
    /// lines before them when p ended up paired.
    bool Extend(LineRange blockP, LineRange blockQ, std::size_t p, std::size_t q)
    {
        bool made = false;
        for (std::size_t i = p, j = q; i <= blockP.last && j <= blockQ.last && Pair(i, j); ++i, ++j)
            made = true;
        if (m_lines[0][p].partner == kNoLine || p == 0 || q == 0)
            return made;
        for (std::size_t i = p - 1, j = q - 1; i >= blockP.first && j >= blockQ.first && Pair(i, j); --i, --j) {
            made = true;
            if (i == 0 || j == 0)
                break;
        }
        return made;
    }

    /// The unpaired lines of a block as (hash, line) sorted by hash, so that
    /// a hash's count is the length of its run.
    void CollectUnpaired(int side, LineRange block, std::vector<std::pair<std::uint32_t, std::uint32_t>>& out) const
    {
        out.clear();
        for (std::size_t i = block.first; i <= block.last; ++i)
            if (m_lines[side][i].partner == kNoLine)
                out.emplace_back(m_lines[side][i].hash, static_cast<std::uint32_t>(i));
        std::sort(out.begin(), out.end());
    }

    /// The only line with `hash` in a sorted list, or kNone when it has none or several.
    static std::size_t UniqueLine(const std::vector<std::pair<std::uint32_t, std::uint32_t>>& sorted, std::uint32_t hash)
    {
        auto it = std::lower_bound(sorted.begin(), sorted.end(), std::make_pair(hash, std::uint32_t{0}));
        if (it == sorted.end() || it->first != hash)
            return kNone;
        auto next = it + 1;
        return next != sorted.end() && next->first == hash ? kNone : it->second;
    }

    bool MatchBlocks(LineRange blockP, LineRange blockQ)
    {
        bool made = Extend(blockP, blockQ, blockP.first, blockQ.first);
        made = Extend(blockP, blockQ, blockP.last, blockQ.last) || made;
        // Counted once, before any unique line is paired.
        CollectUnpaired(0, blockP, m_sortedP);
        CollectUnpaired(1, blockQ, m_sortedQ);
        if (m_sortedP.empty() || m_sortedQ.empty())
            return made;
        for (std::size_t i = blockP.first; i <= blockP.last; ++i) {
            const DiffLine& line = m_lines[0][i];
            if (line.partner != kNoLine || UniqueLine(m_sortedP, line.hash) == kNone)
                continue;
            const std::size_t other = UniqueLine(m_sortedQ, line.hash);
            if (other != kNone)
                made = Extend(blockP, blockQ, i, other) || made;
        }
        return made;
    }

    void CutBlocks(int side, int unpairedKind)
    {
        const std::vector<DiffLine>& lines = m_lines[side];
        std::vector<DiffBlock>& blocks = m_blocks[side];
        blocks.clear();
        for (std::size_t i = 0; i < lines.size();) {
            DiffBlock block;
            block.first = i;
            if (lines[i].partner != kNoLine) {
                while (i + 1 < lines.size() && lines[i + 1].partner != kNoLine && lines[i + 1].partner == lines[i].partner + 1)
                    ++i;
            } else {
                block.kind = unpairedKind;
                while (i + 1 < lines.size() && lines[i + 1].partner == kNoLine)
                    ++i;
            }
            block.last = i++;
            blocks.push_back(block);
        }
    }

    static LineRange RangeOf(const DiffBlock& block) { return {block.first, block.last}; }

    /// Links partner blocks, then matches every unpaired block of the first
    /// file against the unpaired block of the second file in the same gap.
    bool BlockPass()
    {
        std::vector<DiffBlock>& firstBlocks = m_blocks[0];
        std::vector<DiffBlock>& secondBlocks = m_blocks[1];

        std::vector<std::size_t> secondBlockAt(m_lines[1].size(), kNone);
        for (std::size_t b = 0; b < secondBlocks.size(); ++b)
            if (secondBlocks[b].kind == kRunSame)
                secondBlockAt[secondBlocks[b].first] = b;
        for (std::size_t b = 0; b < firstBlocks.size(); ++b) {
            DiffBlock& block = firstBlocks[b];
            if (block.kind != kRunSame)
                continue;
            const std::size_t other = secondBlockAt[m_lines[0][block.first].partner];
            if (other == kNone)
                continue;
            block.partner = other;
            secondBlocks[other].partner = b;
        }

        bool made = false;
        const std::size_t count = firstBlocks.size();
        for (std::size_t u = 0; u < count; ++u) {
            if (firstBlocks[u].kind == kRunSame)
                continue;
            const bool hasBefore = u > 0;
            const bool hasAfter = u + 1 < count;
            if ((hasBefore && firstBlocks[u - 1].kind != kRunSame) || (hasAfter && firstBlocks[u + 1].kind != kRunSame))
                continue;
            std::size_t v = kNone;
            if (hasBefore) {
                const std::size_t a = firstBlocks[u - 1].partner;
                if (a == kNone || a + 1 >= secondBlocks.size())
                    continue;
                v = a + 1;
                if (secondBlocks[v].kind == kRunSame)
                    continue;
                if (hasAfter ? firstBlocks[u + 1].partner != v + 1 : v + 1 >= secondBlocks.size())
                    continue;
            } else if (hasAfter) {
                const std::size_t b = firstBlocks[u + 1].partner;
                if (b == kNone || b == 0)
                    continue;
                v = b - 1;
                if (secondBlocks[v].kind == kRunSame || v == 0)
                    continue;
            } else {
                if (secondBlocks.empty())
                    continue;
                v = 0;
            }
            firstBlocks[u].neighbour = v;
            secondBlocks[v].neighbour = u;
            made = MatchBlocks(RangeOf(firstBlocks[u]), RangeOf(secondBlocks[v])) || made;
        }
        return made;
    }

    /// Marks the paired blocks that keep their order: the heaviest chain of
    /// first-file blocks whose partners rise in the second file (weighted by
    /// lines). Only the blocks off that chain moved; a block that crossed a
    /// far move stays unchanged when its neighbours kept their order.
    std::vector<char> BlocksInOrder() const
    {
        const std::vector<DiffBlock>& firstBlocks = m_blocks[0];
        const std::size_t keys = m_blocks[1].size();
        // Fenwick tree over partner index: best chain weight ending below a key.
        std::vector<std::pair<std::size_t, std::size_t>> tree(keys + 1, {0, kNone});
        std::vector<std::size_t> previous(firstBlocks.size(), kNone);
        std::size_t bestWeight = 0, bestEnd = kNone;
        for (std::size_t b = 0; b < firstBlocks.size(); ++b) {
            const DiffBlock& block = firstBlocks[b];
            if (block.kind != kRunSame || block.partner == kNone)
                continue;
            std::pair<std::size_t, std::size_t> below{0, kNone};
            for (std::size_t k = block.partner; k > 0; k -= k & (~k + 1))
                if (tree[k].first > below.first)
                    below = tree[k];
            const std::size_t weight = below.first + block.Size();
            previous[b] = below.second;
            for (std::size_t k = block.partner + 1; k <= keys; k += k & (~k + 1))
                if (weight > tree[k].first)
                    tree[k] = {weight, b};
            if (weight > bestWeight) {
                bestWeight = weight;
                bestEnd = b;
            }
        }
        std::vector<char> inOrder(firstBlocks.size(), 0);
        for (std::size_t b = bestEnd; b != kNone; b = previous[b])
            inOrder[b] = 1;
        return inOrder;
    }

    /// Walks both block lists together: unpaired blocks are only in their
    /// file, paired blocks off the ordered chain are moved, and the chain's
    /// blocks are the same in both.
    std::vector<DiffRun> Merge()
    {
        std::vector<DiffBlock>& firstBlocks = m_blocks[0];
        std::vector<DiffBlock>& secondBlocks = m_blocks[1];
        const std::vector<char> inOrder = BlocksInOrder();
        std::vector<DiffRun> runs;
        runs.reserve(firstBlocks.size() + secondBlocks.size());
        auto emit = [&runs](int file, const DiffBlock& block, int kind) {
            runs.push_back({kind, file, block.first, block.Size()});
        };
        auto paired = [](const DiffBlock& block) { return block.kind == kRunSame && block.partner != kNone; };
        auto ordered = [&](std::size_t firstBlock) { return inOrder[firstBlock] != 0; };

        std::size_t f = 0, s = 0;
        while (f < firstBlocks.size() || s < secondBlocks.size()) {
            if (f < firstBlocks.size() && !paired(firstBlocks[f])) {
                emit(0, firstBlocks[f++], kRunOnlyFirst);
            } else if (f < firstBlocks.size() && !ordered(f)) {
                emit(0, firstBlocks[f++], kRunMovedFirst);
            } else if (s < secondBlocks.size() && !paired(secondBlocks[s])) {
                emit(1, secondBlocks[s++], kRunOnlySecond);
            } else if (s < secondBlocks.size() && !ordered(secondBlocks[s].partner)) {
                emit(1, secondBlocks[s++], kRunMovedSecond);
            } else if (f < firstBlocks.size() && s < secondBlocks.size() && firstBlocks[f].partner == s) {
                emit(1, secondBlocks[s++], kRunSame);
                ++f;
            } else if (f < firstBlocks.size()) {
                // Not reached: chain blocks meet their partners in order.
                emit(0, firstBlocks[f++], kRunMovedFirst);
            } else {
                emit(1, secondBlocks[s++], kRunMovedSecond);
            }
        }
        return runs;
    }

    std::vector<DiffLine> m_lines[2];
    std::vector<DiffBlock> m_blocks[2];
    const LineViews* m_texts[2];
    std::vector<std::pair<std::uint32_t, std::uint32_t>> m_sortedP, m_sortedQ;  // scratch of MatchBlocks
};

LineViews Views(const std::vector<std::u16string>& lines)
{
    return LineViews(lines.begin(), lines.end());
}

}  // namespace

std::u16string_view RunMarker(int kind)
{
    switch (kind) {
    case kRunSame: return u"    ";
    case kRunOnlyFirst: return u" <! ";
    case kRunOnlySecond: return u" !> ";
    case kRunMovedFirst: return u" <- ";
    case kRunMovedSecond: return u" -> ";
    default: return {};
    }
}

std::uint32_t LineHash(std::u16string_view text)
{
    constexpr std::uint32_t kFactor = 6293815u;
    std::uint32_t sum = 0;
    std::uint32_t power = 1;
    for (std::size_t i = 0; i < text.size(); ++i) {
        power *= kFactor;
        sum += static_cast<std::uint32_t>(i + 1) * static_cast<std::uint32_t>(text[i]) * power;
    }
    return sum;
}

std::vector<DiffRun> CompareLines(const LineViews& first, const LineViews& second)
{
    return LineComparer(first, second).Run();
}

std::vector<DiffRun> CompareLines(const std::vector<std::u16string>& first, const std::vector<std::u16string>& second)
{
    return CompareLines(Views(first), Views(second));
}

std::u16string FormatReport(const LineViews& first, const LineViews& second, const std::vector<DiffRun>& runs)
{
    std::size_t total = 0;
    for (const DiffRun& run : runs) {
        const LineViews& lines = run.file == 0 ? first : second;
        for (std::size_t i = 0; i < run.lineCount; ++i)
            total += 4 + lines[run.firstLine + i].size();
    }
    std::u16string report;
    report.reserve(total);
    for (const DiffRun& run : runs) {
        const LineViews& lines = run.file == 0 ? first : second;
        const std::u16string_view marker = RunMarker(run.kind);
        for (std::size_t i = 0; i < run.lineCount; ++i) {
            report += marker;
            report += lines[run.firstLine + i];
        }
    }
    return report;
}

std::u16string FormatReport(const std::vector<std::u16string>& first, const std::vector<std::u16string>& second,
                            const std::vector<DiffRun>& runs)
{
    return FormatReport(Views(first), Views(second), runs);
}

}  // namespace duopane
