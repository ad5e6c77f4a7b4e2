/// @file CompareFiles: reads both files through the shared text reader and writes the report.
#include "duopane/compare_engine.h"

#include "platform/atomic_file.h"
#include "seekwell/textfile_reader.h"

#include <bit>
#include <cerrno>
#include <cstring>
#include <filesystem>

namespace duopane {

namespace {

static_assert(std::endian::native == std::endian::little, "the report is written in the machine's byte order");

/// One file's text in a single buffer and its lines as views into it.
struct LoadedFile {
    std::u16string text;
    LineViews lines;
};

std::string SystemError(const char* what, const std::string& path)
{
    return std::string(what) + " " + path + (errno ? std::string(": ") + std::strerror(errno) : std::string());
}

/// Reads every line of a file (line breaks included) as UTF-16.
bool LoadLines(const std::string& path, LoadedFile& file, std::string& error)
{
    seekwell::CTextFileReader reader;
    errno = 0;
    if (!reader.Open(path)) {
        error = SystemError("cannot open", path);
        return false;
    }
    // A file never has more UTF-16 units than bytes: one allocation, no regrowth.
    std::error_code sizeError;
    const auto size = std::filesystem::file_size(path, sizeError);
    if (!sizeError)
        file.text.reserve(static_cast<std::size_t>(size));
    std::vector<std::size_t> ends;
    for (;;) {
        const char16_t* text = nullptr;
        int length = 0;
        switch (reader.ReadLine(text, length)) {
        case seekwell::CTextFileReader::ReadResult::Line:
            file.text.append(text, static_cast<std::size_t>(length));
            ends.push_back(file.text.size());
            break;
        case seekwell::CTextFileReader::ReadResult::End: {
            // The buffer has stopped growing: the views can point into it now.
            const std::u16string_view all = file.text;
            file.lines.reserve(ends.size());
            std::size_t start = 0;
            for (std::size_t end : ends) {
                file.lines.push_back(all.substr(start, end - start));
                start = end;
            }
            return true;
        }
        case seekwell::CTextFileReader::ReadResult::Error:
            error = SystemError("cannot read", path);
            return false;
        }
    }
}

}  // namespace

CompareStatus CompareFiles(const std::string& firstPath, const std::string& secondPath, const std::string& reportPath,
                           std::string* error)
{
    std::string why;
    LoadedFile first, second;
    CompareStatus status = CompareStatus::Ok;
    if (!LoadLines(firstPath, first, why)) {
        status = CompareStatus::FirstUnreadable;
    } else if (!LoadLines(secondPath, second, why)) {
        status = CompareStatus::SecondUnreadable;
    } else {
        const std::vector<DiffRun> runs = CompareLines(first.lines, second.lines);
        const std::u16string report = FormatReport(first.lines, second.lines, runs);
        first = {};
        second = {};
        const std::string_view bytes(reinterpret_cast<const char*>(report.data()), report.size() * sizeof(char16_t));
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
