/// @file Results as delimited text.
#include "database/result_export.h"

#include "database/ado_data_source.h"
#include "database/growing_array.h"
#include "platform/atomic_file.h"

#include <charconv>

namespace database {

namespace {

// Turns a data source into delimited text, one line per visible row and optionally a header line.
// DelimitedBytes walks the cells in row order and passes each to a FieldWriter, which appends into
// one growing byte array; the public functions return that array as a string or write it to a
// file. Quotes are added only when the options allow them and the field holds a quote, a line
// break or the delimiter. An empty delimiter is left out of that search because it would be found
// in every text.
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
        // A quote inside the field is written twice, so say "hi" becomes "say ""hi""".
        if (c == '"')
            out.push_back('"');
        out.push_back(c);
    }
    out.push_back('"');
}

void Append(GrowingArray<char>& out, std::string_view text) { out.append(text.data(), text.size()); }

// A value's text as it goes into the file: numbers written in place (they
// need quotes only with a delimiter that can occur in a number), texts
// looked at where they lie.
class FieldWriter {
public:
    // The options are held by reference and must outlive the writer. The character set covers
    // digits, sign, point, exponent, inf and nan; a comma or tab is not in it, so numbers then
    // skip the quote check.
    explicit FieldWriter(const DelimitedTextOptions& options)
        : m_options(options),
          m_numbersMayNeedQuotes(options.quoteFields &&
                                 options.delimiter.find_first_of("0123456789+-.einfaINFA") != std::string::npos)
    {
    }

    void Write(GrowingArray<char>& out, const CellValue& value)
    {
        switch (value.kind) {
        case ValueKind::Null:
            // NULL writes nothing and so looks the same in the file as an empty text.
            return;
        case ValueKind::Bool:
        case ValueKind::Integer:
        case ValueKind::Real:
        case ValueKind::Double: {
            if (m_numbersMayNeedQuotes)
                break;
            // Room is taken first and the unused part given back. With 10 bytes present the array
            // grows to 42, "125" is written at offset 10, and truncating to 42 - 32 + 3 leaves 13.
            char* at = out.extend(kNumberRoom);
            const auto res = value.kind == ValueKind::Real || value.kind == ValueKind::Double
                                 ? std::to_chars(at, at + kNumberRoom, value.real)
                                 : std::to_chars(at, at + kNumberRoom, value.kind == ValueKind::Bool
                                                                           ? (value.integer ? 1LL : 0LL)
                                                                           : value.integer);
            out.truncate(out.size() - kNumberRoom + static_cast<std::size_t>(res.ptr - at));
            return;
        }
        case ValueKind::Binary:
            // Binary goes through m_text because its hexadecimal form does not exist in memory
            // yet; the buffer is reused to avoid an allocation per cell.
            break;
        default:
            // The bytes are read where the value points, with no copy in between.
            Field(out, value.bytes);
            return;
        }
        m_text.clear();
        value.AppendText(m_text);
        Field(out, m_text);
    }

    void Field(GrowingArray<char>& out, std::string_view value)
    {
        if (NeedsQuotes(value, m_options))
            AppendQuoted(out, value);
        else
            Append(out, value);
    }

private:
    static constexpr std::size_t kNumberRoom = 32;  // the longest double or 64-bit integer and more
    const DelimitedTextOptions& m_options;
    const bool m_numbersMayNeedQuotes;
    std::string m_text;
};

// The whole text in one array that grows without copies (a million rows
// make tens of megabytes).
GrowingArray<char> DelimitedBytes(CAdoDataSource& source, const DelimitedTextOptions& options)
{
    GrowingArray<char> out;
    const int cols = source.GetColCount();
    // A source without columns gives an empty text, not even a line break for the header.
    if (cols < 1)
        return out;
    const long records = source.VisibleRowCount();  // rows written back included
    FieldWriter writer(options);
    if (options.includeHeaders) {
        std::string name;
        for (int c = 0; c < cols; ++c) {
            if (c)
                Append(out, options.delimiter);
            name.clear();
            source.GetColumnName(c, &name);
            writer.Field(out, name);
        }
        Append(out, "\r\n");
    }
    COwnedValue holder;
    CellValue value;
    for (long r = 0; r < records; ++r) {
        for (int c = 0; c < cols; ++c) {
            // The delimiter is written before the cell is read, so a cell that PeekCell cannot
            // supply leaves an empty field and the later columns stay in place.
            if (c)
                Append(out, options.delimiter);
            if (source.PeekCell(c, r, holder, &value))
                writer.Write(out, value);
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
    // The result is the same as for the field inside a whole export, so single fields and exports
    // can be mixed.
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
    // The whole text is built before the file is touched, so the export needs memory for all of it
    // at once.
    const GrowingArray<char> bytes = DelimitedBytes(source, options);
    return platform::WriteFileAtomically(path, std::string_view(bytes.data(), bytes.size()), error);
}

}  // namespace database
