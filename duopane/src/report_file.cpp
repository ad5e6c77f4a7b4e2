/// @file Mapping a report file and splitting it into lines.
#include "duopane/report_file.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace duopane {

// The report is UTF-16 little endian and is read in place through the mapping.
static_assert(std::endian::native == std::endian::little, "reports are read as native UTF-16");

// Only the first four units decide, blanks included: " -> x" gives kLineMovedSecond, while "-> x"
// and any line shorter than four units are plain.
int ClassifyReportLine(std::u16string_view line)
{
    if (line.size() < 4)
        return kLinePlain;
    const std::u16string_view marker = line.substr(0, 4);
    if (marker == u" <! ")
        return kLineOnlyFirst;
    if (marker == u" !> ")
        return kLineOnlySecond;
    if (marker == u" <- ")
        return kLineMovedFirst;
    if (marker == u" -> ")
        return kLineMovedSecond;
    return kLinePlain;
}

// Offsets and lengths count UTF-16 units, and the lines follow each other without gaps. "ab\r\ncd"
// gives offset 0, length 4, textLength 2, then offset 4, length 2, textLength 2. A break at the
// very end adds no empty line after it.
std::vector<ReportLine> SplitReportLines(std::u16string_view text)
{
    std::vector<ReportLine> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        // A line ends at LF, CR LF or a lone CR, as the file reader ends them.
        const std::size_t brk = text.find_first_of(u"\r\n", start);
        std::size_t end = text.size();
        if (brk != std::u16string_view::npos) {
            end = brk + 1;
            if (text[brk] == u'\r' && end < text.size() && text[end] == u'\n')
                ++end;
        }
        ReportLine line;
        line.offset = start;
        line.length = end - start;
        std::size_t textEnd = end;
        while (textEnd > start && (text[textEnd - 1] == u'\n' || text[textEnd - 1] == u'\r'))
            --textEnd;
        line.textLength = textEnd - start;
        line.kind = ClassifyReportLine(text.substr(start, line.textLength));
        lines.push_back(line);
        start = end;
    }
    return lines;
}

ReportFile::~ReportFile()
{
    Close();
}

// The report already open stays in place until the new file is mapped, so a failure leaves it
// unchanged. The error pointer may be null.
bool ReportFile::Open(const std::string& path, std::string* error)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (error)
            *error = "cannot open " + path + ": " + std::strerror(errno);
        return false;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        if (error)
            *error = path + " is not a readable file";
        ::close(fd);
        return false;
    }
    void* map = nullptr;
    const auto size = static_cast<std::size_t>(st.st_size);
    // mmap refuses a length of zero, so an empty file keeps a null map and ends up with no lines.
    if (size > 0) {
        map = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
        if (map == MAP_FAILED) {
            if (error)
                *error = "cannot map " + path + ": " + std::strerror(errno);
            ::close(fd);
            return false;
        }
    }
    ::close(fd);  // the mapping keeps the file alive

    // The old mapping must go before m_map is overwritten, or nothing could unmap it any more.
    Close();
    m_map = map;
    m_mapSize = size;
    m_units = static_cast<const char16_t*>(map);
    // An odd last byte is left out: 7 bytes give 3 units.
    m_unitCount = size / 2;
    m_lines = SplitReportLines(Text());
    m_longest = 0;
    for (const ReportLine& line : m_lines)
        m_longest = std::max(m_longest, line.length);
    return true;
}

// Views into the text dangle after this. A second call unmaps nothing, because m_map is null by
// then.
void ReportFile::Close()
{
    if (m_map)
        ::munmap(m_map, m_mapSize);
    m_map = nullptr;
    m_mapSize = 0;
    m_units = nullptr;
    m_unitCount = 0;
    m_lines.clear();
    m_longest = 0;
}

}  // namespace duopane
