/// @file The line comparison engine: pairs the lines of two files and writes the marked report.
#pragma once

#include "duopane/protocol.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace duopane {

/// What a run of report lines says about its lines.
enum DiffRunKind : int {
    kRunSame = 1,          ///< same in both files (lines taken from the second file)
    kRunOnlyFirst = 7,     ///< only in the first file
    kRunOnlySecond = 8,    ///< only in the second file
    kRunMovedFirst = 9,    ///< moved: where the first file has it
    kRunMovedSecond = 10,  ///< moved: where the second file has it
};

/// Consecutive lines of one file written under one marker.
struct DiffRun {
    int kind = kRunSame;
    int file = 0;              ///< 0 the first file, 1 the second
    std::size_t firstLine = 0; ///< 0-based index into that file's lines
    std::size_t lineCount = 0;

    bool operator==(const DiffRun&) const = default;
};

/// The four characters written before every line of a run of `kind`.
std::u16string_view RunMarker(int kind);

/// The line's 32-bit hash: 0 for an empty text, else the wrapping sum of
/// (i + 1) * c(i) * 6293815^(i + 1) over its UTF-16 units.
std::uint32_t LineHash(std::u16string_view text);

/// The lines of one file, each with its own line break.
using LineViews = std::vector<std::u16string_view>;

/// Compares two files given as lines and returns the runs of the report in
/// order. Lines pair only when their texts are equal; the hash is just the
/// quick first check.
std::vector<DiffRun> CompareLines(const LineViews& first, const LineViews& second);
std::vector<DiffRun> CompareLines(const std::vector<std::u16string>& first, const std::vector<std::u16string>& second);

/// The report text for `runs`: every line of every run behind its marker.
std::u16string FormatReport(const LineViews& first, const LineViews& second, const std::vector<DiffRun>& runs);
std::u16string FormatReport(const std::vector<std::u16string>& first, const std::vector<std::u16string>& second,
                            const std::vector<DiffRun>& runs);

/// Reads both files (encoding detected per file), compares them and writes
/// the report to `reportPath` as UTF-16 little endian without a byte-order
/// mark. Paths are native byte paths. On failure nothing is written and
/// `error` (when given) names the cause.
CompareStatus CompareFiles(const std::string& firstPath, const std::string& secondPath, const std::string& reportPath,
                           std::string* error = nullptr);

}  // namespace duopane
