/// @file Edit > Check XML: whether the document's text is well-formed XML.
#include "editor/tidy_tools.h"

#include "platform/text_format.h"
#include "platform/xml_reader.h"

#include <cstdlib>
#include <tinyxml.h>

namespace editor {

std::string CheckXml(const std::string& text)
{
    std::string why;
    TiXmlDocument document;
    if (platform::ParseXml(document, text, &why))
        return "** document is well formed **";
    if (!document.Error()) {
        // Refused before TinyXML saw it (nested too deep for its recursion):
        // the message names the line.
        int line = 0;
        if (const auto at = why.rfind("(line "); at != std::string::npos) {
            line = std::atoi(why.c_str() + at + 6);
            why.erase(at == 0 ? 0 : at - 1);
        }
        return platform::FormatText("Line: %d Col: %d Error parsing xml := '%s'.", {line, 1, why}).value_or("");
    }
    return platform::FormatText("Line: %d Col: %d Error parsing xml := '%s'.",
                                {document.ErrorRow(), document.ErrorCol(), std::string(document.ErrorDesc())})
        .value_or("");
}

}  // namespace editor
