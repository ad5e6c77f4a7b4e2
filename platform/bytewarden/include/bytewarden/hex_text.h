/// @file Bytes to and from hex-digit text (clipboard and find patterns).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace bytewarden {

/// "4A 6F 00": upper-case pairs separated by one blank.
std::string BytesToHexText(const std::uint8_t* data, std::size_t count);

/// Hex digit pairs with any blanks (space, tab, line ends) between them;
/// nothing when another character appears or a digit is left without its pair.
std::optional<std::vector<std::uint8_t>> HexTextToBytes(std::string_view text);

}  // namespace bytewarden
