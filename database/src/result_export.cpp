/// @file Results as delimited text.
#include "database/result_export.h"

#include "database/ado_data_source.h"
#include "platform/atomic_file.h"

namespace database {

std::string DelimitedField(const std::string& value, const DelimitedTextOptions& options)
{
    const bool needsQuotes =
        options.quoteFields && (value.find_first_of("\"\r\n") != std::string::npos ||
                                (!options.delimiter.empty() && value.find(options.delimiter) != std::string::npos));
    if (!needsQuotes)
        return value;
    std::string out = "\"";
    for (char c : value) {
        if (c == '"')
            out += '"';
        out += c;
    }
    out += '"';
    return out;
}

std::string BuildDelimitedText(CAdoDataSource& source, const DelimitedTextOptions& options)
{
    std::string out;
    const int cols = source.GetColCount();
    if (cols < 1)
        return out;
    const long records = source.VisibleRowCount();  // rows written back included
    auto endLine = [&] { out += "\r\n"; };
    if (options.includeHeaders) {
        std::string name;
        for (int c = 0; c < cols; ++c) {
            if (c)
                out += options.delimiter;
            name.clear();
            source.GetColumnName(c, &name);
            out += DelimitedField(name, options);
        }
        endLine();
    }
    std::string text;
    for (long r = 0; r < records; ++r) {
        for (int c = 0; c < cols; ++c) {
            if (c)
                out += options.delimiter;
            text.clear();
            if (source.GetCellText(c, r, &text))
                out += DelimitedField(text, options);
        }
        endLine();
    }
    return out;
}

bool ExportDelimitedText(CAdoDataSource& source, const std::string& path, const DelimitedTextOptions& options,
                         std::string* error)
{
    return platform::WriteFileAtomically(path, BuildDelimitedText(source, options), error);
}

}  // namespace database
