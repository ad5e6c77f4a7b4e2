/// @file CompareFiles: reads both files through the shared text reader and writes the report.
#include "duopane/compare_engine.h"

#include "platform/atomic_file.h"
#include "seekwell/textfile_reader.h"

#include <cerrno>
#include <cstring>

namespace duopane {

namespace {

/// Reads every line of a file (line breaks included) as UTF-16.
bool LoadLines(const std::string& path, std::vector<std::u16string>& lines, std::string& error)
{
    seekwell::CTextFileReader reader;
    errno = 0;
    if (!reader.Open(path)) {
        error = "cannot open " + path + (errno ? std::string(": ") + std::strerror(errno) : std::string());
        return false;
    }
    for (;;) {
        const char16_t* text = nullptr;
        int length = 0;
        switch (reader.ReadLine(text, length)) {
        case seekwell::CTextFileReader::ReadResult::Line:
            lines.emplace_back(text, static_cast<std::size_t>(length));
            break;
        case seekwell::CTextFileReader::ReadResult::End:
            return true;
        case seekwell::CTextFileReader::ReadResult::Error:
            error = "cannot read " + path + (errno ? std::string(": ") + std::strerror(errno) : std::string());
            return false;
        }
    }
}

std::string ToLittleEndianBytes(const std::u16string& text)
{
    std::string bytes(text.size() * 2, '\0');
    for (std::size_t i = 0; i < text.size(); ++i) {
        bytes[2 * i] = static_cast<char>(text[i] & 0xFF);
        bytes[2 * i + 1] = static_cast<char>(text[i] >> 8);
    }
    return bytes;
}

}  // namespace

CompareStatus CompareFiles(const std::string& firstPath, const std::string& secondPath, const std::string& reportPath,
                           std::string* error)
{
    std::string why;
    std::vector<std::u16string> first, second;
    CompareStatus status = CompareStatus::Ok;
    if (!LoadLines(firstPath, first, why))
        status = CompareStatus::FirstUnreadable;
    else if (!LoadLines(secondPath, second, why))
        status = CompareStatus::SecondUnreadable;
    else {
        const std::vector<DiffRun> runs = CompareLines(first, second);
        const std::string bytes = ToLittleEndianBytes(FormatReport(first, second, runs));
        if (!platform::WriteFileAtomically(reportPath, bytes, &why)) {
            why = "cannot write the report " + reportPath + ": " + why;
            status = CompareStatus::ReportNotWritable;
        }
    }
    if (error)
        *error = status == CompareStatus::Ok ? std::string() : why;
    return status;
}

}  // namespace duopane
