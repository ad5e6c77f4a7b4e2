/// @file Hexadecimal text: numbers and byte patterns typed as hex digits.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

/// The value of one hex digit, -1 for any other character.
int HexDigitValue(char c);
/// Skips a leading "0x"/"0X", then reads hex digits up to the first other
/// character; 0 for empty text. Bits shifted out at the top are lost.
std::uint32_t HexToUInt(std::string_view text);
/// Pairs of hex digits with blanks (space, tab, line ends) between them.
/// nullopt for any other character or a digit left without its pair.
std::optional<std::vector<std::uint8_t>> HexTextToBytes(std::string_view text);
/// "4A 6F 00": upper-case pairs separated by one blank.
std::string BytesToHexText(const std::uint8_t* data, std::size_t count);

}  // namespace platform
