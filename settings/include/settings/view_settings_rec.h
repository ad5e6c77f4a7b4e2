/// @file The view and edit options every text view copies when it is created.
#pragma once

#include "platform/colour.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace app {

/// Colours are Windows colour values: red in the low byte, then green, then blue.
using ColourRef = platform::ColourRef;

/// The longest editor font face kept, in bytes (a longer stored name is cut
/// at a UTF-8 character boundary).
inline constexpr std::size_t kFontFaceMaxBytes = 31;

/// The view settings block. The main frame owns the one that is read from
/// and written to the section "ViewSettings"; each text view holds a copy
/// and a toggle broadcasts the update hint of the value it changed. Field
/// names are the store keys; the initialisers are the defaults used when a
/// key is missing.
struct ViewSettingsRec {
    bool WordWrap = false;                 ///< wrap long lines
    bool Whitespace = false;               ///< show blanks and tabs
    bool LineEndings = false;              ///< show line-end marks
    bool CaretLine = false;                ///< highlight the caret line
    bool LineNumbers = false;              ///< line-number margin
    bool FontItalic = false;               ///< editor font italic
    bool FontBold = false;                 ///< editor font bold
    bool CodeFolding = false;              ///< fold margin
    std::string FontStyle = "Courier New"; ///< editor font face, at most kFontFaceMaxBytes bytes
    int FontSize = 10;                     ///< editor font size in points
    int Charset = 1;                       ///< editor font character set (1 = default)
    bool TabGuides = false;                ///< indentation guides
    bool TabAsSpaces = true;               ///< Tab key inserts blanks
    int TabWidth = 4;                      ///< tab width in characters
    bool MatchBracket = true;              ///< highlight matching braces
    ColourRef BraceBadColour = 0x0000FF;   ///< colour of an unmatched brace (red)
    ColourRef BraceHighlight = 0xFF0000;   ///< colour of a matched brace (blue)
    ColourRef CaretLineColour = 0xEED2C1;  ///< caret-line background
    int CaretLineTransparency = 126;       ///< caret-line alpha
    bool UseCaretLineTransparency = false; ///< draw the caret line translucent
    bool BlockSelect = false;              ///< rectangular selection mode
    bool LargeTBIcons = true;              ///< large toolbar icons
    int Theme = 721;                       ///< GUI theme, 720 to 724
    bool Rulers = false;                   ///< show the rulers
    bool LongLine = false;                 ///< show the long-line marker
    int LongLinePos = 80;                  ///< column of the long-line marker
    bool TransparentDialogs = true;        ///< translucent search dialogs
    int TransparentPercent = 75;           ///< their opacity in percent
    int CaretStyle = 0;                    ///< caret style
    int CaretSize = 1;                     ///< caret width
    int SeekwellOutputType = 0;            ///< output form of the find-in-files results
    bool ULineCodeFolds = false;           ///< underline folded lines

    bool operator==(const ViewSettingsRec&) const = default;
};

/// Cut a font face to kFontFaceMaxBytes bytes without splitting a UTF-8
/// sequence.
std::string LimitFontFace(const std::string& face);

}  // namespace app
