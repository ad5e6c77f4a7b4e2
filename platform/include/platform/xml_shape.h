/// @file A scan of raw XML bytes before they reach TinyXML, whose parser
/// recurses once per nesting level (a deep file overflows the stack) and
/// looks attributes up linearly (thousands on one element take minutes).
/// Every TinyXML parse in the program goes through CheckXmlShape first.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

struct XmlShapeLimits {
    std::size_t maxDepth = 256;            ///< element nesting
    std::size_t maxAttributes = 4096;      ///< attributes on one element
};

/// True when the bytes stay within the limits. Otherwise false with `why`
/// (when given) naming the limit and the line where it was passed. Markup
/// that is not well-formed is left for the parser to report.
bool CheckXmlShape(std::string_view bytes, std::string* why = nullptr, const XmlShapeLimits& limits = {});

/// Renames `path` to the first free name of "PATH.bad", "PATH.bad.2",
/// "PATH.bad.3", ... without ever replacing an existing file. Returns the
/// new name, or "" with errno set when it could not be moved.
std::string SetFileAside(const std::string& path);

}  // namespace platform
