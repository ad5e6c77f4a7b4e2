/// @file A comparison report mapped read-only and split into lines for the compare window.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace duopane {

/// Line colour classes taken from a report line's marker.
enum ReportLineKind : int {
    kLinePlain = 0,        ///< "    ", anything unknown, or too short
    kLineOnlyFirst = 1,    ///< " <! "
    kLineOnlySecond = 2,   ///< " !> "
    kLineMovedFirst = 3,   ///< " <- "
    kLineMovedSecond = 4,  ///< " -> "
};

/// One report line: where it starts (in UTF-16 units) and how long it is.
struct ReportLine {
    std::size_t offset = 0;
    std::size_t length = 0;      ///< with its line break
    std::size_t textLength = 0;  ///< without trailing CR and LF
    int kind = kLinePlain;
};

/// The kind of a line from its first four characters (`line` without its break).
int ClassifyReportLine(std::u16string_view line);

/// Splits UTF-16 text into lines at every LF unit (0x000A), each line keeping
/// its LF; a rest after the last LF is the last line. Empty text has no lines.
std::vector<ReportLine> SplitReportLines(std::u16string_view text);

/// A report file mapped read-only while it is shown. The mapping stays valid
/// even when the file is replaced or deleted on disk. Main thread only.
class ReportFile {
public:
    ReportFile() = default;
    ~ReportFile();
    ReportFile(const ReportFile&) = delete;
    ReportFile& operator=(const ReportFile&) = delete;

    /// Maps `path` and splits it; on failure (error set) the previous report stays.
    bool Open(const std::string& path, std::string* error = nullptr);
    void Close();

    std::size_t LineCount() const { return m_lines.size(); }
    const ReportLine& Line(std::size_t i) const { return m_lines[i]; }
    /// A line's characters with its line break.
    std::u16string_view LineText(std::size_t i) const { return Text().substr(m_lines[i].offset, m_lines[i].length); }
    /// The whole report (an odd trailing byte is ignored).
    std::u16string_view Text() const { return {m_units, m_unitCount}; }
    /// The longest line in characters, line break included.
    std::size_t LongestLine() const { return m_longest; }

private:
    void* m_map = nullptr;
    std::size_t m_mapSize = 0;
    const char16_t* m_units = nullptr;
    std::size_t m_unitCount = 0;
    std::vector<ReportLine> m_lines;
    std::size_t m_longest = 0;
};

}  // namespace duopane
