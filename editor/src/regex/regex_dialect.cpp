/// @file Translation of Scintilla's built-in regular-expression dialect into PCRE2 syntax.
#include "editor/regex/regex_dialect.h"

#include "platform/hex_text.h"

#include <algorithm>
#include <bitset>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <utility>
#include <vector>

namespace editor {
namespace {

using ByteSet = std::bitset<256>;

// Bytes from 0x80 up count as word bytes, so the pieces of a multi-byte character belong to words
// without being decoded. The two class strings below spell out the same rule for PCRE2; a change
// to one needs the same change in the others, or \w and the word edges \< and \> would disagree.
bool IsWordByte(unsigned c)
{
    return c >= 0x80 || std::isalnum(int(c)) || c == '_';
}

const char* const kWordClass = "[0-9A-Za-z_\\x80-\\xff]";
const char* const kWordClassUtf = "[0-9A-Za-z_\\x{80}-\\x{10ffff}]";

/// The character at text[i] in UTF-8: its code point, and in `length` how
/// many bytes it takes. A byte that starts no valid sequence stands for itself.
std::uint32_t DecodeUtf8(const std::string& text, std::size_t i, std::size_t& length)
{
    // The cast matters where char is signed: 0xE2 would otherwise turn negative and fail the range
    // tests below.
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned lead = byte(i);
    length = 1;
    std::size_t need = 0;
    std::uint32_t cp = lead;
    // Leads 0xC0 and 0xC1 are left out because they could only begin overlong forms, and those
    // above 0xF4 because they would pass U+10FFFF.
    if (lead >= 0xC2 && lead <= 0xDF) {
        need = 1;
        cp = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        need = 2;
        cp = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        need = 3;
        cp = lead & 0x07;
    } else {
        return lead;
    }
    // i + need is the index of the last byte wanted: with a lead at index 4, need 2 and a size of
    // 6, index 6 is already past the end.
    if (i + need >= text.size())
        return lead;
    for (std::size_t k = 1; k <= need; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80)
            return lead;
        // Each continuation byte adds six bits: E2 82 AC starts as 0x2, becomes 0x82 and ends as
        // 0x20AC.
        cp = (cp << 6) | (byte(i + k) & 0x3F);
    }
    // Indexed by need: the smallest code point that really takes that many continuation bytes. A
    // lower value is an overlong form; surrogates are refused too, since PCRE2 rejects them as
    // escapes in UTF mode.
    const std::uint32_t least[] = {0, 0x80, 0x800, 0x10000};
    if (cp < least[need] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return lead;
    length = need + 1;
    return cp;
}

/// One byte, with its other ASCII case when folding.
void SetWithCase(ByteSet& set, unsigned c, bool matchCase)
{
    // The mask keeps the index below 256, as bitset::set throws beyond its size.
    set.set(c & 0xFF);
    if (!matchCase && c < 0x80 && std::isalpha(int(c))) {
        set.set(unsigned(std::tolower(int(c))));
        set.set(unsigned(std::toupper(int(c))));
    }
}

/// The escape at text[i] (just after the backslash). Returns the byte it
/// stands for, or -1 when it names a set (\d \D \s \S \w \W), which goes into
/// `set`. `used` is how many characters the escape took beyond the first.
int BackslashExpression(const std::string& text, std::size_t i, ByteSet& set, std::size_t& used)
{
    // Bits are only added to the set, never cleared, so a bracket class can collect several
    // escapes and plain characters in one set.
    used = 0;
    const char c = text[i];
    switch (c) {
    case 'a': return 7;
    case 'b': return 8;
    case 'n': return 10;
    case 'f': return 12;
    case 'r': return 13;
    case 't': return 9;
    case 'v': return 11;
    case 'd':
    case 'D':
        // One loop serves both letters: a byte goes in when "is a digit" equals "the letter is
        // lower case". For \D the right side is false, so the non-digits are taken, including
        // everything from 0x80 up.
        for (unsigned b = 0; b < 256; ++b)
            if ((b >= '0' && b <= '9') == (c == 'd'))
                set.set(b);
        return -1;
    case 's':
    case 'S':
        for (unsigned b = 0; b < 256; ++b)
            if ((b == ' ' || (b >= 0x09 && b <= 0x0D)) == (c == 's'))
                set.set(b);
        return -1;
    case 'w':
    case 'W':
        // The high bytes all fall to \w and none to \W, which is what ClassOfUtf looks at to
        // decide about non-ASCII characters.
        for (unsigned b = 0; b < 256; ++b)
            if (IsWordByte(b) == (c == 'w'))
                set.set(b);
        return -1;
    case 'x': {
        // Exactly two hex digits; otherwise the 'x' stands for itself.
        const int h1 = i + 1 < text.size() ? platform::HexDigitValue(text[i + 1]) : -1;
        const int h2 = i + 2 < text.size() ? platform::HexDigitValue(text[i + 2]) : -1;
        // "\x41" gives 65 with two characters used; "\x4" gives the letter x with none used, and
        // the 4 is then read as an ordinary character.
        if (h1 >= 0 && h2 >= 0) {
            used = 2;
            return h1 * 16 + h2;
        }
        return 'x';
    }
    default:
        // Escaped punctuation such as \. or \] ends up here, and so does a letter without a
        // meaning of its own.
        return static_cast<unsigned char>(c);
    }
}

std::string Hex(unsigned c)
{
    // The fixed width of two digits keeps a digit that follows in the pattern from being read as
    // part of the escape.
    char buf[8];
    std::snprintf(buf, sizeof buf, "\\x%02x", c & 0xFFu);
    return buf;
}

/// One character as a PCRE2 escape of UTF mode.
std::string HexUtf(std::uint32_t c)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "\\x{%x}", unsigned(c));
    return buf;
}

/// Characters beyond the byte set of a class (UTF mode): ranges of code points.
using WideRanges = std::vector<std::pair<std::uint32_t, std::uint32_t>>;

/// A class of UTF mode: the ASCII members of the byte set, every character
/// from U+0080 up when the set holds all bytes from 0x80 up (a word or
/// negated escape: each such byte is part of a non-ASCII character), else
/// its bytes from 0x80 up as the characters U+0080-U+00FF (\x escapes);
/// then the wide ranges.
std::string ClassOfUtf(const ByteSet& set, const WideRanges& wide, bool negative)
{
    std::string items;
    bool allHigh = true;
    for (unsigned b = 0x80; b < 256; ++b)
        allHigh = allHigh && set.test(b);
    for (unsigned b = 0; b < 256;) {
        // When all high bytes are present they are passed over here and in the run below, because
        // one range up to U+10FFFF replaces them. For \D this gives 0x00-0x2F, 0x3A-0x7F and then
        // 0x80-0x10FFFF.
        if (!set.test(b) || (allHigh && b >= 0x80)) {
            ++b;
            continue;
        }
        unsigned e = b;
        while (e + 1 < 256 && set.test(e + 1) && !(allHigh && e + 1 >= 0x80))
            ++e;
        items += HexUtf(b);
        if (e > b)
            items += "-" + HexUtf(e);
        b = e + 1;
    }
    if (allHigh)
        items += HexUtf(0x80) + "-" + HexUtf(0x10FFFF);
    for (const auto& [first, last] : wide) {
        items += HexUtf(first);
        if (last > first)
            items += "-" + HexUtf(last);
    }
    // PCRE2 takes a ']' right after the opening bracket as a member, so "[]" cannot express an
    // empty class. Excluding the full range matches nothing; its negation is the full range
    // itself.
    if (items.empty())
        return negative ? "[\\x{0}-\\x{10ffff}]" : "[^\\x{0}-\\x{10ffff}]";
    return (negative ? "[^" : "[") + items + "]";
}

/// A byte set as one PCRE2 class.
std::string ClassOf(const ByteSet& set)
{
    // Reached, for example, by "[^\d\D]" in byte mode: the set is full, and flipping it leaves no
    // member.
    if (set.none())
        return "[^\\x00-\\xff]";
    std::string out = "[";
    for (unsigned b = 0; b < 256;) {
        if (!set.test(b)) {
            ++b;
            continue;
        }
        unsigned e = b;
        while (e + 1 < 256 && set.test(e + 1))
            ++e;
        out += Hex(b);
        if (e > b)
            out += "-" + Hex(e);
        b = e + 1;
    }
    return out + "]";
}

/// One literal byte; a word character is folded when the case does not matter.
std::string Literal(unsigned c, bool fold)
{
    // In byte mode the folding is written into the pattern itself: 'a' becomes [\x41\x61].
    if (fold && c < 0x80 && std::isalpha(int(c))) {
        ByteSet set;
        SetWithCase(set, c, false);
        return ClassOf(set);
    }
    // Letters and digits alone are copied as they are; the rest goes out as hex, so no character
    // of the expression can act as a PCRE2 operator by accident.
    if (c < 0x80 && std::isalnum(int(c)))
        return std::string(1, char(c));
    return Hex(c);
}

/// One literal character of UTF mode. The case of the whole pattern is
/// left to PCRE2 (caseless, Unicode folding); an escaped letter keeps its case.
std::string LiteralUtf(std::uint32_t c, bool escaped, bool matchCase)
{
    if (c < 0x80 && std::isalnum(int(c))) {
        // (?-i:...) switches caseless matching off for this one letter, so "\q" finds q but not Q
        // even when the rest of the pattern ignores case.
        if (escaped && !matchCase && std::isalpha(int(c)))
            return std::string("(?-i:") + char(c) + ")";
        return std::string(1, char(c));
    }
    return HexUtf(c);
}

// What was translated last. It decides whether a closure may follow (after Single only), whether a
// group is empty (GroupOpen directly before the close) and whether \> directly follows \<.
enum class Item { None, Single, Closure, Anchor, WordStart, GroupOpen, GroupClose, Reference };

// Returns false in each case so that callers can report and leave in one statement; a null error
// pointer drops the message.
bool Fail(std::string* error, const char* why)
{
    if (error)
        *error = why;
    return false;
}

}  // namespace

// Options other than these two keep their default values.
bool TranslateScintillaRegex(const std::string& expression, bool posix, bool matchCase, DialectPattern& out,
                             std::string* error)
{
    DialectOptions options;
    options.posix = posix;
    options.matchCase = matchCase;
    return TranslateScintillaRegex(expression, options, out, error);
}

// One pass from left to right, appending to out.pcre while `last` and the open groups carry the
// context. In UTF mode "\(a[b-d]*\)\1$" becomes "(a[\x{62}-\x{64}]*)(?:\g{1})\z". On failure out
// may hold a partial translation, so it is usable only after a true result.
bool TranslateScintillaRegex(const std::string& expression, const DialectOptions& options, DialectPattern& out,
                             std::string* error)
{
    const bool posix = options.posix;
    const bool matchCase = options.matchCase;
    const bool utf = options.utf;
    const char* const wordClass = utf ? kWordClassUtf : kWordClass;
    auto hex = [utf](unsigned c) { return utf ? HexUtf(c) : Hex(c); };
    out = DialectPattern();
    if (expression.empty())
        return Fail(error, "No previous regular expression");
    std::string& pcre = out.pcre;
    Item last = Item::None;
    // Numbers of the groups still open, innermost last.
    std::vector<int> openGroups;
    int groupCount = 0;
    std::vector<bool> groupClosed;
    const std::size_t n = expression.size();

    auto openGroup = [&]() {
        // Nine is as far as the single-digit references \1 to \9 reach, and with the whole match
        // it fills the ten group slots of the searcher.
        if (groupCount >= 9)
            return Fail(error, "Too many () pairs");
        // Numbers are given at the opening bracket, as PCRE2 does. The two counts stay equal
        // because the other parentheses written by the translator are "(?" forms that capture
        // nothing.
        ++groupCount;
        groupClosed.push_back(false);
        openGroups.push_back(groupCount);
        pcre += "(";
        last = Item::GroupOpen;
        return true;
    };
    auto closeGroup = [&]() {
        if (last == Item::GroupOpen)
            return Fail(error, posix ? "Null pattern inside ()" : "Null pattern inside \\(\\)");
        if (openGroups.empty())
            return Fail(error, posix ? "Unmatched )" : "Unmatched \\)");
        groupClosed[std::size_t(openGroups.back() - 1)] = true;
        openGroups.pop_back();
        pcre += ")";
        last = Item::GroupClose;
        return true;
    };

    for (std::size_t i = 0; i < n; ++i) {
        const unsigned char c = static_cast<unsigned char>(expression[i]);
        switch (c) {
        case '.':
            pcre += ".";
            last = Item::Single;
            break;
        case '^':
            // An anchor at the very first position only: in "a^b", and also in "\(^a\)", it is a
            // plain character.
            if (i == 0) {
                pcre += "^";
                out.anchoredStart = true;
                last = Item::Anchor;
            } else {
                pcre += hex(c);
                last = Item::Single;
            }
            break;
        case '$':
            if (i + 1 == n) {
                // \z holds only at the very end of the subject, while PCRE2's own $ would also
                // match before a final newline. An escaped "\$" is consumed by the backslash case
                // and does not get here.
                pcre += "\\z";
                out.onlyEndOfLine = (n == 1);
                last = Item::Anchor;
            } else {
                pcre += hex(c);
                last = Item::Single;
            }
            break;
        case '*':
        case '+':
        case '?': {
            if (i == 0)
                return Fail(error, "Empty closure");
            if (last == Item::Closure)
                break;  // a closure on a closure is dropped
            // Groups, references, anchors and word edges cannot be repeated, so "\(ab\)*" and "^*"
            // are errors.
            if (last != Item::Single)
                return Fail(error, "Illegal closure");
            pcre += char(c);
            // "*?" and "+?" are lazy; the '?' is then taken as a dropped closure.
            if (c != '?' && i + 1 < n && expression[i + 1] == '?') {
                pcre += "?";
                ++i;
            }
            last = Item::Closure;
            break;
        }
        case '[': {
            ByteSet set;
            WideRanges wide;
            bool negative = false;
            // p walks the class while i stays on the '['; i catches up once the closing bracket is
            // found.
            std::size_t p = i + 1;
            if (p < n && expression[p] == '^') {
                negative = true;
                ++p;
            }
            // The latest member, from which a following '-' can start a range; -1 after an escape
            // such as \d, which has no single value.
            int prev = 0;
            // A '-' and then a ']' at the front are members, not syntax: "[]a]" matches ']' or
            // 'a', and "[-]a]" adds '-'.
            if (p < n && expression[p] == '-') {
                set.set('-');
                prev = '-';
                ++p;
            }
            if (p < n && expression[p] == ']') {
                set.set(']');
                prev = ']';
                ++p;
            }
            while (p < n && expression[p] != ']') {
                const unsigned char pc = static_cast<unsigned char>(expression[p]);
                if (pc == '-') {
                    // After a set escape there is nothing to range from, so "[\d-z]" means the
                    // digits, '-' and 'z'.
                    if (prev < 0) {
                        set.set('-');
                        prev = '-';
                    } else if (p + 1 < n) {
                        if (expression[p + 1] != ']') {
                            // The start is already a member, so the range begins one above it: for
                            // "[a-d]" this leaves b to d. It is taken before prev is overwritten
                            // by an escaped or multi-byte end.
                            const int c1 = prev + 1;
                            ++p;
                            int c2 = static_cast<unsigned char>(expression[p]);
                            if (c2 == '\\') {
                                if (p + 1 >= n)
                                    return Fail(error, "Missing ]");
                                ++p;
                                std::size_t used = 0;
                                c2 = BackslashExpression(expression, p, set, used);
                                p += used;
                                if (c2 >= 0) {
                                    set.set(unsigned(c2));
                                    prev = c2;
                                } else {
                                    prev = -1;
                                }
                            }
                            else if (utf && c2 >= 0x80) {
                                std::size_t width = 1;
                                c2 = int(DecodeUtf8(expression, p, width));
                                // The increment at the bottom of the loop takes the last byte,
                                // hence one less here.
                                p += width - 1;
                                prev = c2;
                            }
                            // The end was a set escape: "[a-\d]" means 'a', '-' and the digits,
                            // which are in the set by now.
                            if (prev < 0) {
                                set.set('-');
                                prev = '-';
                            } else {
                                // In UTF mode the set takes the part below 0x80 and a wide range
                                // the rest: "[x-é]" adds 0x79-0x7F here and U+0080-U+00E9 below.
                                // With ASCII ends in falling order, as in "[d-a]", the loop does
                                // not run and just the start remains.
                                for (int b = c1; b <= c2 && (!utf || b < 0x80); ++b)
                                    SetWithCase(set, unsigned(b), matchCase);
                                if (utf && c2 >= 0x80)
                                    wide.emplace_back(std::uint32_t(std::max(c1, 0x80)), std::uint32_t(c2));
                            }
                        } else {
                            // A '-' right before the closing bracket is a member, as in "[a-]".
                            set.set('-');
                            prev = '-';
                        }
                    } else {
                        return Fail(error, "Missing ]");
                    }
                } else if (pc == '\\' && p + 1 < n) {
                    ++p;
                    std::size_t used = 0;
                    const int e = BackslashExpression(expression, p, set, used);
                    p += used;
                    if (e >= 0) {
                        // Set without its other case, unlike a plain letter, so in byte mode
                        // "[\x61]" matches 'a' alone.
                        set.set(unsigned(e));
                        prev = e;
                    } else {
                        prev = -1;
                    }
                } else if (utf && pc >= 0x80) {
                    std::size_t width = 1;
                    const std::uint32_t cp = DecodeUtf8(expression, p, width);
                    p += width - 1;
                    prev = int(cp);
                    // No other case is added here; folding beyond ASCII is left to PCRE2's
                    // caseless mode.
                    wide.emplace_back(cp, cp);
                } else {
                    prev = pc;
                    SetWithCase(set, pc, matchCase);
                }
                ++p;
            }
            if (p >= n)
                return Fail(error, "Missing ]");
            // Byte mode can negate by flipping, as the set covers every possible byte. In UTF mode
            // the wide ranges lie outside the set, so the negation has to be written as "[^".
            if (utf) {
                pcre += ClassOfUtf(set, wide, negative);
            } else {
                if (negative)
                    set.flip();
                pcre += ClassOf(set);
            }
            last = Item::Single;
            // Leaves i on the ']', which the loop's own increment then passes.
            i = p;
            break;
        }
        case '\\': {
            if (i + 1 >= n) {
                // A trailing backslash stands for itself.
                pcre += hex('\\');
                last = Item::Single;
                break;
            }
            const unsigned char e = static_cast<unsigned char>(expression[++i]);
            if (e == '<') {
                // Both edges are lookarounds and consume nothing: in "foo bar", "\<b" matches at
                // 4. The lookbehind needs the text before the start position, so a search must
                // pass the whole line and an offset rather than a cut-off tail.
                pcre += std::string("(?<!") + wordClass + ")(?=" + wordClass + ")";
                last = Item::WordStart;
            } else if (e == '>') {
                if (last == Item::WordStart)
                    return Fail(error, "Null pattern inside \\<\\>");
                pcre += std::string("(?<=") + wordClass + ")(?!" + wordClass + ")";
                last = Item::Anchor;
            } else if (e >= '1' && e <= '9') {
                const int ref = e - '0';
                // A group cannot refer to itself while it is being read, as in "\(a\1\)".
                if (!openGroups.empty() && openGroups.back() == ref)
                    return Fail(error, "Cyclical reference");
                // The count covers groups opened so far, so a reference ahead of its group, as in
                // "\1\(a\)", is refused.
                if (ref > groupCount)
                    return Fail(error, "Undetermined reference");
                // The braces end the number: group 1 followed by a literal 0 would otherwise read
                // as \10.
                pcre += "(?:\\g{" + std::to_string(ref) + "})";
                last = Item::Reference;
            } else if (!posix && e == '(') {
                // Without posix the escaped parentheses group and the bare ones are literal; with
                // posix the roles are swapped, and "\(" falls through to the general escape below.
                if (!openGroup())
                    return false;
            } else if (!posix && e == ')') {
                if (!closeGroup())
                    return false;
            } else {
                ByteSet set;
                std::size_t used = 0;
                const int v = BackslashExpression(expression, i, set, used);
                i += used;
                // Both modes keep the case of an escaped letter: LiteralUtf through its inline
                // option, Literal by being told not to fold.
                if (utf)
                    pcre += v >= 0 ? LiteralUtf(unsigned(v), true, matchCase) : ClassOfUtf(set, {}, false);
                else
                    pcre += v >= 0 ? Literal(unsigned(v), false) : ClassOf(set);
                last = Item::Single;
            }
            break;
        }
        case '(':
            if (posix) {
                if (!openGroup())
                    return false;
                break;
            }
            pcre += hex(c);
            last = Item::Single;
            break;
        case ')':
            if (posix) {
                if (!closeGroup())
                    return false;
                break;
            }
            pcre += hex(c);
            last = Item::Single;
            break;
        default:
            if (utf) {
                // The whole sequence becomes one escape, so a closure after it repeats the
                // character and not just its last byte. For ASCII the width stays 1 and i does not
                // move.
                std::size_t width = 1;
                pcre += LiteralUtf(c >= 0x80 ? DecodeUtf8(expression, i, width) : c, false, matchCase);
                i += width - 1;
            } else {
                pcre += Literal(c, !matchCase && IsWordByte(c));
            }
            last = Item::Single;
            break;
        }
    }
    // A group left open shows only at the end, since a later close could still have matched it.
    if (!openGroups.empty())
        return Fail(error, posix ? "Unmatched (" : "Unmatched \\(");
    return true;
}

}  // namespace editor
