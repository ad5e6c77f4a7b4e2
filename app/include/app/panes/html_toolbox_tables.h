/// @file The HTML toolbox's three lists: tags, character entities and character codes.
#pragma once

#include <string>
#include <vector>

namespace app {

/// One line of a toolbox list: the label shown (columns separated by tabs)
/// and the text a double click inserts ("<%REPLACE%>" marks where the
/// selection goes).
struct ToolboxRow {
    std::string label;
    std::string text;
};

/// The lists in the order of the toolbox's combo ("HTML Tags" 0, "HTML
/// Entities" 1, "Ascii Codes" 2).
enum class ToolboxTable { Tags = 0, Entities = 1, Codes = 2 };

/// The rows of a list, built once and kept for the program's run.
const std::vector<ToolboxRow>& GetToolboxRows(ToolboxTable table);

/// The character of a Windows-1252 code (33..255) as UTF-8; "" for the
/// codes the charset leaves undefined.
std::string Cp1252ToUtf8(int code);

/// The numeric character reference of a code line: "&#%s;" filled with the
/// label's first three characters, blanks as "0" ("&#065;" for 65).
std::string CodeReference(const std::string& label);

}  // namespace app
