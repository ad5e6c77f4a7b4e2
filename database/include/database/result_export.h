/// @file Results as delimited text: one line per record, "\r\n" after each, optional header line.
#pragma once

#include <string>

namespace database {

class CAdoDataSource;

struct DelimitedTextOptions {
    std::string delimiter = ",";  ///< the whole text; may be longer than one character
    bool includeHeaders = false;
    /// Fields holding the delimiter, a quote, CR or LF are put in quotes with
    /// their quotes doubled; others are written byte for byte either way.
    bool quoteFields = true;
};

/// One field as it goes into the file.
std::string DelimitedField(const std::string& value, const DelimitedTextOptions& options);

/// The whole text of a source's result: the header (when asked), then every
/// record in the result's order, each field the value's text untrimmed (the
/// UTF-8 bytes as they are, NULL empty). Empty without columns.
std::string BuildDelimitedText(CAdoDataSource& source, const DelimitedTextOptions& options);

/// Writes that text to `path` through the crash-safe replace: a failure
/// (disk full, folder gone) leaves the old file whole and says why.
bool ExportDelimitedText(CAdoDataSource& source, const std::string& path, const DelimitedTextOptions& options,
                         std::string* error);

}  // namespace database
