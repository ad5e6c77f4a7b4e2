/// @file Character classes of the matchers, independent of the process locale.
#pragma once

namespace seekwell {

/// Lower case for the letters of Latin-1, Latin Extended-A, Greek, Cyrillic and
/// the fullwidth Latin forms; every other character is returned unchanged.
/// A fixed table, so results never depend on the locale of the process.
inline char16_t FoldCase(char16_t c)
{
    if (c < 0x80)
        return (c >= u'A' && c <= u'Z') ? char16_t(c + 32) : c;
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7)
        return char16_t(c + 32);
    if (c >= 0x100 && c <= 0x17F) {
        if (c == 0x130 || c == 0x131 || c == 0x138 || c == 0x149 || c == 0x17F)
            return c;
        if (c == 0x178)
            return 0xFF;
        const bool evenUpper = (c <= 0x137) || (c >= 0x14A && c <= 0x177);
        if (evenUpper)
            return (c & 1) ? c : char16_t(c + 1);
        return (c & 1) ? char16_t(c + 1) : c;  // 0x139-0x148 and 0x179-0x17E: odd upper
    }
    if (c >= 0x391 && c <= 0x3A9 && c != 0x3A2)
        return char16_t(c + 32);
    if (c == 0x386)
        return 0x3AC;
    if (c >= 0x388 && c <= 0x38A)
        return char16_t(c + 37);
    if (c == 0x38C)
        return 0x3CC;
    if (c == 0x38E || c == 0x38F)
        return char16_t(c + 63);
    if (c >= 0x410 && c <= 0x42F)
        return char16_t(c + 32);
    if (c >= 0x400 && c <= 0x40F)
        return char16_t(c + 80);
    if (c >= 0xFF21 && c <= 0xFF3A)
        return char16_t(c + 32);
    return c;
}

/// White space: the C0 controls TAB to CR, blank, and the Unicode spaces.
inline bool IsSpace(char16_t c)
{
    if (c <= 0x20)
        return c == 0x20 || (c >= 0x09 && c <= 0x0D);
    return c == 0x85 || c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 ||
           c == 0x202F || c == 0x205F || c == 0x3000;
}

/// Punctuation that bounds a whole word for the plain matcher.
inline bool IsWordDelimiter(char16_t c)
{
    switch (c) {
    case u'!': case u'"': case u'&': case u'\'': case u'(': case u')': case u'+': case u',': case u'-':
    case u'.': case u':': case u';': case u'<': case u'=': case u'>': case u'?': case u'[': case u']':
    case u'\\':
        return true;
    default:
        return false;
    }
}

/// Word characters of the regular-expression word tests, judged on the low 7 bits.
inline bool IsRegExpWordChar(char16_t c)
{
    const unsigned low = c & 0x7F;
    return (low >= '0' && low <= '9') || (low >= 'A' && low <= 'Z') || (low >= 'a' && low <= 'z') || low == '_';
}

}  // namespace seekwell
