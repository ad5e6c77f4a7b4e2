/// @file CompareFiles: reads both files through the shared text reader and writes the report.
#include "duopane/compare_engine.h"

#include "platform/atomic_file.h"
#include "platform/file_replace.h"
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

/// Streams the report through one buffered writer into a temporary sibling
/// that replaces the report only when complete: the whole report is never
/// held in memory, and a failed write leaves an old report as it was.
bool WriteReport(const std::string& reportPath, const LineViews& first, const LineViews& second,
                 const std::vector<DiffRun>& runs, std::string& why)
{
    platform::ReplaceWriter writer;
    if (!writer.Begin(platform::ResolveSymlinks(reportPath), 0644, &why))
        return false;
    constexpr std::size_t kBufferUnits = 1u << 18;  // 512 KiB
    std::u16string buffer;
    buffer.reserve(kBufferUnits + 4096);
    auto flush = [&] {
        const bool ok = writer.Write(buffer.data(), buffer.size() * sizeof(char16_t));
        buffer.clear();
        return ok;
    };
    for (const DiffRun& run : runs) {
        const LineViews& lines = run.file == 0 ? first : second;
        const std::u16string_view marker = RunMarker(run.kind);
        for (std::size_t i = 0; i < run.lineCount; ++i) {
            const std::u16string_view line = lines[run.firstLine + i];
            if (buffer.size() + marker.size() + line.size() > kBufferUnits && !buffer.empty() && !flush()) {
                why = std::strerror(writer.LastErrno() ? writer.LastErrno() : EIO);
                return false;
            }
            buffer += marker;
            buffer += line;
        }
    }
    if (!buffer.empty() && !flush()) {
        why = std::strerror(writer.LastErrno() ? writer.LastErrno() : EIO);
        return false;
    }
    return writer.Commit(&why);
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
        if (!WriteReport(reportPath, first.lines, second.lines, runs, why)) {
            why = "cannot write the report " + reportPath + ": " + why;
            status = CompareStatus::ReportNotWritable;
        }
    }
    if (error)
        *error = status == CompareStatus::Ok ? std::string() : why;
    return status;
}

}  // namespace duopane
