/// @file Passing over lines by raw bytes for regular expressions: a run of ASCII character sets found sixteen places at a time.
#pragma once

#include "regexp_engine.h"

#include "seekwell/textfile_reader.h"

#include <cstddef>
#include <optional>
#include <vector>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace seekwell {

/// Finds, in the raw bytes of an 8-bit file, the places where a run of
/// adjacent ASCII characters that every match of an expression holds could
/// stand (see CRegExpEngine::RequiredAsciiRuns), so that lines without one
/// are never decoded. The engine still decides on each line that is decoded.
class CAsciiSetRunFinder : public CByteCandidateFinder {
public:
    /// The run of `runs` that passes over the most text, or none when every
    /// run's characters are too common for the scan to pay.
    static std::optional<AsciiSetRun> BestRun(const std::vector<AsciiSetRun>& runs);

    /// `run` must not be empty.
    explicit CAsciiSetRunFinder(const AsciiSetRun& run);
    const unsigned char* Find(const unsigned char* begin, const unsigned char* end) const override;

private:
    bool RunAt(const unsigned char* p) const;

    /// Places of the run compared sixteen starts at a time; their sets as
    /// ranges of bytes (first byte, length - 1).
    static constexpr int kMaxProbes = 3;
    static constexpr int kMaxRanges = 4;
    struct Probe {
        std::size_t offset = 0;
        int ranges = 0;
#if defined(__SSE2__)
        __m128i first[kMaxRanges];
        __m128i span[kMaxRanges];
#endif
    };

    std::size_t m_length = 0;
    std::vector<unsigned char> m_member;  // m_length tables of 256: byte in the place's set
    std::vector<Probe> m_probes;
};

}  // namespace seekwell
