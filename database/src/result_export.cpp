/// @file Results as delimited text.
#include "database/result_export.h"

#include "database/ado_data_source.h"
#include "database/growing_array.h"
#include "platform/atomic_file.h"

namespace database {

namespace {

bool NeedsQuotes(std::string_view value, const DelimitedTextOptions& options)
{
    return options.quoteFields &&
           (value.find_first_of("\"\r\n") != std::string_view::npos ||
            (!options.delimiter.empty() && value.find(options.delimiter) != std::string_view::npos));
}

void AppendQuoted(GrowingArray<char>& out, std::string_view value)
{
    out.push_back('"');
    for (char c : value) {
        if (c == '"')
            out.push_back('"');
        out.push_back(c);
    }
    out.push_back('"');
}

void Append(GrowingArray<char>& out, std::string_view text) { out.append(text.data(), text.size()); }

// The whole text in one array that grows without copies (a million rows
// make tens of megabytes).
GrowingArray<char> DelimitedBytes(CAdoDataSource& source, const DelimitedTextOptions& options)
{
    GrowingArray<char> out;
    const int cols = source.GetColCount();
    if (cols < 1)
        return out;
    const long records = source.VisibleRowCount();  // rows written back included
    std::string text;
    auto field = [&](std::string_view value) {
        if (NeedsQuotes(value, options))
            AppendQuoted(out, value);
        else
            Append(out, value);
    };
    if (options.includeHeaders) {
        for (int c = 0; c < cols; ++c) {
            if (c)
                Append(out, options.delimiter);
            text.clear();
            source.GetColumnName(c, &text);
            field(text);
        }
        Append(out, "\r\n");
    }
    COwnedValue holder;
    CellValue value;
    for (long r = 0; r < records; ++r) {
        for (int c = 0; c < cols; ++c) {
            if (c)
                Append(out, options.delimiter);
            if (!source.PeekCell(c, r, holder, &value))
                continue;
            text.clear();
            value.AppendText(text);
            field(text);
        }
        Append(out, "\r\n");
    }
    return out;
}

}  // namespace

std::string DelimitedField(const std::string& value, const DelimitedTextOptions& options)
{
    if (!NeedsQuotes(value, options))
        return value;
    GrowingArray<char> out;
    AppendQuoted(out, value);
    return std::string(out.data(), out.size());
}

std::string BuildDelimitedText(CAdoDataSource& source, const DelimitedTextOptions& options)
{
    const GrowingArray<char> bytes = DelimitedBytes(source, options);
    return std::string(bytes.data(), bytes.size());
}

bool ExportDelimitedText(CAdoDataSource& source, const std::string& path, const DelimitedTextOptions& options,
                         std::string* error)
{
    const GrowingArray<char> bytes = DelimitedBytes(source, options);
    return platform::WriteFileAtomically(path, std::string_view(bytes.data(), bytes.size()), error);
}

}  // namespace database
