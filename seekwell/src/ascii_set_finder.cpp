/// @file The run-of-sets byte scan of regular expressions.
#include "ascii_set_finder.h"

#include <algorithm>
#include <utility>

namespace seekwell {

namespace {

// Rough share of places in text that hold one of `count` ASCII characters.
double Share(std::size_t count)
{
    return std::min(1.0, static_cast<double>(count) / 96.0);
}

// The set as ranges of consecutive characters.
std::vector<std::pair<unsigned, unsigned>> Ranges(const AsciiSet& set)
{
    std::vector<std::pair<unsigned, unsigned>> ranges;
    for (unsigned c = 0; c < 128; ++c) {
        if (!set.test(c))
            continue;
        if (!ranges.empty() && ranges.back().second + 1 == c)
            ranges.back().second = c;
        else
            ranges.emplace_back(c, c);
    }
    return ranges;
}

}  // namespace

std::optional<AsciiSetRun> CAsciiSetRunFinder::BestRun(const std::vector<AsciiSetRun>& runs)
{
    // Above this share of places the scan stops on nearly every line and
    // only adds to decoding them.
    constexpr double kMaxShare = 0.3;
    std::optional<AsciiSetRun> best;
    double bestShare = kMaxShare;
    for (const AsciiSetRun& run : runs) {
        if (run.empty())
            continue;
        double share = 1.0;
        for (const AsciiSet& set : run)
            share *= Share(set.count());
        if (share < bestShare || (share == bestShare && best && run.size() > best->size())) {
            best = run;
            bestShare = share;
        }
    }
    return best;
}

CAsciiSetRunFinder::CAsciiSetRunFinder(const AsciiSetRun& run) : m_length(run.size())
{
    m_member.assign(m_length * 256, 0);
    for (std::size_t i = 0; i < m_length; ++i) {
        for (unsigned c = 0; c < 128; ++c)
            m_member[i * 256 + c] = run[i].test(c) ? 1 : 0;
    }
    // The rarest places with few enough ranges are compared sixteen at a
    // time; the whole run is checked where they all agree.
    std::vector<std::size_t> order(m_length);
    for (std::size_t i = 0; i < m_length; ++i)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return run[a].count() < run[b].count(); });
#if defined(__SSE2__)
    for (std::size_t i : order) {
        if (static_cast<int>(m_probes.size()) == kMaxProbes)
            break;
        const auto ranges = Ranges(run[i]);
        if (ranges.empty() || static_cast<int>(ranges.size()) > kMaxRanges)
            continue;
        Probe probe;
        probe.offset = i;
        probe.ranges = static_cast<int>(ranges.size());
        for (int r = 0; r < probe.ranges; ++r) {
            probe.first[r] = _mm_set1_epi8(static_cast<char>(ranges[static_cast<std::size_t>(r)].first));
            probe.span[r] = _mm_set1_epi8(static_cast<char>(ranges[static_cast<std::size_t>(r)].second -
                                                             ranges[static_cast<std::size_t>(r)].first));
        }
        m_probes.push_back(probe);
    }
#endif
}

bool CAsciiSetRunFinder::RunAt(const unsigned char* p) const
{
    const unsigned char* member = m_member.data();
    for (std::size_t i = 0; i < m_length; ++i, member += 256) {
        if (!member[p[i]])
            return false;
    }
    return true;
}

const unsigned char* CAsciiSetRunFinder::Find(const unsigned char* begin, const unsigned char* end) const
{
    if (static_cast<std::size_t>(end - begin) < m_length)
        return end;
    const unsigned char* const lastStart = end - m_length;
    const unsigned char* p = begin;
#if defined(__SSE2__)
    if (!m_probes.empty()) {
        // A byte b is in the range [first, first + span] when (b - first),
        // wrapped to a byte, is at most span.
        for (; lastStart - p >= 15; p += 16) {
            __m128i all = _mm_set1_epi8(-1);
            for (const Probe& probe : m_probes) {
                const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + probe.offset));
                __m128i in = _mm_setzero_si128();
                for (int r = 0; r < probe.ranges; ++r) {
                    const __m128i t = _mm_sub_epi8(v, probe.first[r]);
                    in = _mm_or_si128(in, _mm_cmpeq_epi8(_mm_min_epu8(t, probe.span[r]), t));
                }
                all = _mm_and_si128(all, in);
            }
            unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(all));
            while (mask) {
                const unsigned i = static_cast<unsigned>(__builtin_ctz(mask));
                if (RunAt(p + i))
                    return p + i;
                mask &= mask - 1;
            }
        }
    }
#endif
    for (; p <= lastStart; ++p) {
        if (RunAt(p))
            return p;
    }
    return end;
}

}  // namespace seekwell
