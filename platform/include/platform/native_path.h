/// @file File paths between their native bytes and wx's strings.
#pragma once

#include <string>
#include <wx/strconv.h>
#include <wx/string.h>

namespace platform {

/// File names on Linux are bytes and need not be valid UTF-8. wx strings
/// carry them losslessly: bytes that are no UTF-8 map to private-use
/// characters and back. Valid UTF-8 converts exactly as FromUTF8 does.
inline const wxMBConv& NativePathConv()
{
    static const wxMBConvUTF8 conv(wxMBConvUTF8::MAP_INVALID_UTF8_TO_PUA);
    return conv;
}

/// A path's bytes as a wx string (for wx's document and file calls).
inline wxString PathToWx(const std::string& path)
{
    return wxString(path.c_str(), NativePathConv(), path.size());
}

/// The bytes of a path that PathToWx made (or any wx string).
inline std::string PathFromWx(const wxString& path)
{
    const wxCharBuffer bytes = path.mb_str(NativePathConv());
    return std::string(bytes.data(), bytes.length());
}

}  // namespace platform
