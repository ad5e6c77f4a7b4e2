/// @file Translation of Scintilla's built-in regular-expression dialect into PCRE2 syntax.
#include "editor/funclist/regex_dialect.h"

#include "platform/hex_text.h"

#include <bitset>
#include <cctype>
#include <cstdio>
#include <vector>

namespace editor {
namespace {

using ByteSet = std::bitset<256>;

// Bytes from 0x80 up count as word bytes, so a multi-byte UTF-8 letter is part of a word. That
// test comes first, so isalnum is asked about ASCII values alone.
bool IsWordByte(unsigned c)
{
    return c >= 0x80 || std::isalnum(int(c)) || c == '_';
}

// The same set as IsWordByte, spelled for use inside the lookarounds of "\<" and "\>". Change the
// two together, or "\w" and the word edges would disagree about what a word is.
const char* const kWordClass = "[0-9A-Za-z_\\x80-\\xff]";

/// One byte, with its other ASCII case when folding.
void SetWithCase(ByteSet& set, unsigned c, bool matchCase)
{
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
    // Callers must make sure that i lies inside the text; this function checks bounds just for the
    // two digits after 'x'.
    used = 0;
    const char c = text[i];
    switch (c) {
    case 'a': return 7;
    // Here "\b" is the backspace byte, not a word boundary as in PCRE2.
    case 'b': return 8;
    case 'n': return 10;
    case 'f': return 12;
    case 'r': return 13;
    case 't': return 9;
    case 'v': return 11;
    case 'd':
    case 'D':
        // One loop serves both letters: a byte is added when its being a digit agrees with the
        // letter being the lower-case one. The set is added to, not replaced, so "[a\d]" keeps its
        // 'a'.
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
        for (unsigned b = 0; b < 256; ++b)
            if (IsWordByte(b) == (c == 'w'))
                set.set(b);
        return -1;
    case 'x': {
        // Exactly two hex digits; otherwise the 'x' stands for itself.
        const int h1 = i + 1 < text.size() ? platform::HexDigitValue(text[i + 1]) : -1;
        const int h2 = i + 2 < text.size() ? platform::HexDigitValue(text[i + 2]) : -1;
        // "\x41" gives 4 * 16 + 1 = 65 with used = 2. For "\x4g" the result is 'x' with used = 0,
        // and the caller goes on to read "4g" as ordinary text.
        if (h1 >= 0 && h2 >= 0) {
            used = 2;
            return h1 * 16 + h2;
        }
        return 'x';
    }
    default:
        // An escaped character without a meaning of its own stands for itself, so "\." is a
        // literal dot. The cast keeps bytes above 0x7F positive, since a negative result would
        // mean a set.
        return static_cast<unsigned char>(c);
    }
}

// Two digits are written even for small values. PCRE2 reads at most two after "\x", so a literal
// that follows, such as 'b' after "\x0a", cannot be drawn into the number.
std::string Hex(unsigned c)
{
    char buf[8];
    std::snprintf(buf, sizeof buf, "\\x%02x", c & 0xFFu);
    return buf;
}

/// A byte set as one PCRE2 class.
std::string ClassOf(const ByteSet& set)
{
    // A set can become empty through negation, as in "[^\d\D]". PCRE2 has no empty class, since it
    // takes a leading ']' as a member, so the complement of all byte values is written, which
    // matches nothing.
    if (set.none())
        return "[^\\x00-\\xff]";
    std::string out = "[";
    for (unsigned b = 0; b < 256;) {
        if (!set.test(b)) {
            ++b;
            continue;
        }
        // Neighbouring bytes are joined into one range: the set a, b, c, x becomes
        // "[\x61-\x63\x78]". With both ends in hex, members such as ']', '^' or '-' need no
        // escaping.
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
    // With folding, 'a' becomes the class "[\x41\x61]". Spelling out both cases here means the
    // pattern needs no caseless option, which would also reach the parts that must stay exact,
    // such as escaped bytes.
    if (fold && c < 0x80 && std::isalpha(int(c))) {
        ByteSet set;
        SetWithCase(set, c, false);
        return ClassOf(set);
    }
    // Letters and digits have no special meaning unescaped, so they are copied. Everything else
    // goes out in hex, which keeps a character like '{' or '|' from turning into PCRE2 syntax.
    if (c < 0x80 && std::isalnum(int(c)))
        return std::string(1, char(c));
    return Hex(c);
}

// What the last translated piece was. It decides whether a closure may follow (after Single
// alone), whether a group is empty (GroupClose right after GroupOpen) and whether "\<\>" encloses
// nothing.
enum class Item { None, Single, Closure, Anchor, WordStart, GroupOpen, GroupClose, Reference };

bool Fail(std::string* error, const char* why)
{
    if (error)
        *error = why;
    return false;
}

}  // namespace

bool TranslateScintillaRegex(const std::string& expression, bool posix, bool matchCase, DialectPattern& out,
                             std::string* error)
{
    out = DialectPattern();
    if (expression.empty())
        return Fail(error, "No previous regular expression");
    std::string& pcre = out.pcre;
    Item last = Item::None;
    std::vector<int> openGroups;
    int groupCount = 0;
    std::vector<bool> groupClosed;
    const std::size_t n = expression.size();

    auto openGroup = [&]() {
        // References are a single digit, "\1" to "\9", so a tenth group could not be named.
        if (groupCount >= 9)
            return Fail(error, "Too many () pairs");
        // Groups are numbered in the order they open, which is also how PCRE2 numbers captures; a
        // reference can therefore keep its digit.
        ++groupCount;
        groupClosed.push_back(false);
        openGroups.push_back(groupCount);
        pcre += "(";
        last = Item::GroupOpen;
        return true;
    };
    auto closeGroup = [&]() {
        // This test comes before the one for an open group, and it catches "()" while the opening
        // is still the last piece.
        if (last == Item::GroupOpen)
            return Fail(error, "Null pattern inside ()");
        if (openGroups.empty())
            return Fail(error, "Unmatched )");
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
            // As the first character '^' is an anchor; anywhere else it is a plain byte. "a^b"
            // thus looks for the three characters a, ^, b.
            if (i == 0) {
                pcre += "^";
                out.anchoredStart = true;
                last = Item::Anchor;
            } else {
                pcre += Hex(c);
                last = Item::Single;
            }
            break;
        case '$':
            if (i + 1 == n) {
                // "\z" is the very end of the subject, while PCRE2's own "$" would also match
                // before a final newline. A '$' that is not the last character is a literal.
                pcre += "\\z";
                out.onlyEndOfLine = (n == 1);
                last = Item::Anchor;
            } else {
                pcre += Hex(c);
                last = Item::Single;
            }
            break;
        case '*':
        case '+':
        case '?': {
            if (i == 0)
                return Fail(error, "Empty closure");
            // Dropping it is more than tidying: passed on, the second sign of "a*+" would make
            // PCRE2 read a possessive closure, which matches differently.
            if (last == Item::Closure)
                break;  // a closure on a closure is dropped
            // A closure applies to one single-character piece. After a group, a reference, an
            // anchor or a word start it is refused, so "(ab)*" fails here although PCRE2 would
            // accept it.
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
            bool negative = false;
            std::size_t p = i + 1;
            if (p < n && expression[p] == '^') {
                negative = true;
                ++p;
            }
            // `prev` is the last single byte added, from which a following '-' can start a range.
            // It is -1 after a set such as "\d", which cannot start one.
            int prev = 0;
            if (p < n && expression[p] == '-') {
                set.set('-');
                prev = '-';
                ++p;
            }
            // A ']' in first place, also after '^' or a leading '-', is a member and not the end:
            // "[]a]" holds ']' and 'a'.
            if (p < n && expression[p] == ']') {
                set.set(']');
                prev = ']';
                ++p;
            }
            while (p < n && expression[p] != ']') {
                const unsigned char pc = static_cast<unsigned char>(expression[p]);
                if (pc == '-') {
                    if (prev < 0) {
                        set.set('-');
                        prev = '-';
                    } else if (p + 1 < n) {
                        if (expression[p + 1] != ']') {
                            // The range starts one past `prev`, because that byte is already in
                            // the set. For "[a-d]" prev is 'a' and the loop below adds b, c and d.
                            // In a reversed range such as "[d-a]" the loop does not run, so just
                            // 'd' stays.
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
                            // The range ended in a set, as in "[a-\d]". No range can be formed, so
                            // the hyphen becomes a member beside 'a' and the digits that
                            // BackslashExpression has already added.
                            if (prev < 0) {
                                set.set('-');
                                prev = '-';
                            } else {
                                for (int b = c1; b <= c2; ++b)
                                    SetWithCase(set, unsigned(b), matchCase);
                            }
                        } else {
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
                    // Escaped bytes are entered exactly as given, without their other case, unlike
                    // plain characters in the same class.
                    if (e >= 0) {
                        set.set(unsigned(e));
                        prev = e;
                    } else {
                        prev = -1;
                    }
                } else {
                    prev = pc;
                    SetWithCase(set, pc, matchCase);
                }
                ++p;
            }
            if (p >= n)
                return Fail(error, "Missing ]");
            // Negation comes after folding: without case matching, "[^a]" first collects both 'a'
            // and 'A' and then excludes both.
            if (negative)
                set.flip();
            pcre += ClassOf(set);
            last = Item::Single;
            // Leaves i on the closing ']', which the loop's own increment steps over.
            i = p;
            break;
        }
        case '\\': {
            if (i + 1 >= n) {
                // A trailing backslash stands for itself.
                pcre += Hex('\\');
                last = Item::Single;
                break;
            }
            const unsigned char e = static_cast<unsigned char>(expression[++i]);
            if (e == '<') {
                // Two lookarounds consume nothing: no word byte before, a word byte after. At the
                // subject's start nothing lies before, so the first half holds there.
                pcre += std::string("(?<!") + kWordClass + ")(?=" + kWordClass + ")";
                last = Item::WordStart;
            } else if (e == '>') {
                if (last == Item::WordStart)
                    return Fail(error, "Null pattern inside \\<\\>");
                pcre += std::string("(?<=") + kWordClass + ")(?!" + kWordClass + ")";
                last = Item::Anchor;
            } else if (e >= '1' && e <= '9') {
                const int ref = e - '0';
                // A group cannot refer to itself while it is the innermost open one, as in
                // "\(a\1\)".
                if (!openGroups.empty() && openGroups.back() == ref)
                    return Fail(error, "Cyclical reference");
                if (ref > groupCount)
                    return Fail(error, "Undetermined reference");
                // The braces end the number. Digits are copied as plain text, so "\1" followed by
                // '0' would otherwise turn into a reference to group 10.
                pcre += "(?:\\g{" + std::to_string(ref) + "})";
                last = Item::Reference;
            } else if (!posix && e == '(') {
                if (!openGroup())
                    return false;
            } else if (!posix && e == ')') {
                if (!closeGroup())
                    return false;
            } else {
                // Anything else is a literal or a set, including "\(" and "\)" in POSIX mode.
                // Literals written with a backslash are not folded: "\x41" matches 'A' alone even
                // when case is ignored.
                ByteSet set;
                std::size_t used = 0;
                const int v = BackslashExpression(expression, i, set, used);
                i += used;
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
            pcre += Hex(c);
            last = Item::Single;
            break;
        case ')':
            if (posix) {
                if (!closeGroup())
                    return false;
                break;
            }
            pcre += Hex(c);
            last = Item::Single;
            break;
        default:
            pcre += Literal(c, !matchCase && IsWordByte(c));
            last = Item::Single;
            break;
        }
    }
    // An open group can be recognised as unclosed here at the earliest, once the whole expression
    // has been read.
    if (!openGroups.empty())
        return Fail(error, "Unmatched (");
    return true;
}

}  // namespace editor
