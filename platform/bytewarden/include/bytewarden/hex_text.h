/// @file Bytes to and from hex-digit text (clipboard and find patterns).
#pragma once

#include "platform/hex_text.h"

namespace bytewarden {

/// "4A 6F 00": upper-case pairs separated by one blank.
using platform::BytesToHexText;
/// Hex digit pairs with any blanks (space, tab, line ends) between them;
/// nothing when another character appears or a digit is left without its pair.
using platform::HexTextToBytes;

}  // namespace bytewarden
