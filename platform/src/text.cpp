/// @file UTF conversions and the built-in Windows-1252 table.
#include "platform/text.h"

#include <array>
#include <atomic>
#include <cerrno>
#include <iconv.h>
#include <mutex>
#include <unordered_map>

namespace platform {

// Converts text between UTF-8, UTF-16 and a single-byte ANSI charset, and path bytes to UTF-16 and
// back. UTF-8 input is read through DecodeUtf8At, which needs pos inside the text, returns one
// code point or U+FFFD for an error, and moves pos forward by at least one byte, so the callers'
// loops end even on broken input. The ANSI conversions use one process-wide charset object, which
// SetAnsiCharset swaps under a mutex while conversions already running keep the object they
// started with.
char32_t DecodeUtf8At(std::string_view s, std::size_t& pos)
{
    const auto b0 = static_cast<unsigned char>(s[pos]);
    if (b0 < 0x80) {
        ++pos;
        return b0;
    }
    int extra = 0;
    char32_t cp = 0;
    char32_t min = 0;
    // The lead byte gives the number of continuation bytes, and min is the smallest code point
    // that needs that length. A lone continuation byte or a lead of F8 and above matches no
    // pattern and is skipped alone.
    if ((b0 & 0xE0) == 0xC0) { extra = 1; cp = b0 & 0x1F; min = 0x80; }
    else if ((b0 & 0xF0) == 0xE0) { extra = 2; cp = b0 & 0x0F; min = 0x800; }
    else if ((b0 & 0xF8) == 0xF0) { extra = 3; cp = b0 & 0x07; min = 0x10000; }
    else { ++pos; return 0xFFFD; }
    std::size_t p = pos + 1;
    for (int i = 0; i < extra; ++i, ++p) {
        if (p >= s.size() || (static_cast<unsigned char>(s[p]) & 0xC0) != 0x80) {
            // Stops at the byte that broke the sequence without consuming it, so it is decoded
            // afresh: E2 82 41 gives U+FFFD, then "A".
            pos = p;
            return 0xFFFD;
        }
        cp = (cp << 6) | (static_cast<unsigned char>(s[p]) & 0x3F);
    }
    pos = p;
    // Overlong forms, surrogates and values past the Unicode range are errors although their bytes
    // are well shaped: C0 80 decodes to 0, below the min of 0x80. The whole sequence has been
    // consumed by then.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return 0xFFFD;
    return cp;
}

// The code point is not checked here, so callers must not pass surrogates or values above
// 0x10FFFF. U+20AC takes the third branch and becomes E2 82 AC.
void AppendUtf8(std::string& out, char32_t cp)
{
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

namespace {

constexpr char32_t kPathBytePlane = 0x100000;  // + the byte, as wx maps bytes that are no UTF-8

void AppendUtf16(std::u16string& out, char32_t cp)
{
    if (cp >= 0x10000) {
        // The 20 bits left after the subtraction are split ten and ten: U+1F600 leaves 0xF600 and
        // becomes D83D DE00.
        cp -= 0x10000;
        out += static_cast<char16_t>(0xD800 + (cp >> 10));
        out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
    } else {
        out += static_cast<char16_t>(cp);
    }
}

/// The code point at `i` (a pair of surrogates read whole, advancing `i`
/// past the first); an unpaired surrogate is U+FFFD.
char32_t DecodeUtf16At(std::u16string_view utf16, std::size_t& i)
{
    char32_t cp = utf16[i];
    if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00 && utf16[i + 1] <= 0xDFFF) {
        // Undoes the split of AppendUtf16: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200, which
        // is U+1F600.
        cp = 0x10000 + ((cp - 0xD800) << 10) + (utf16[i + 1] - 0xDC00);
        ++i;
    } else if (cp >= 0xD800 && cp <= 0xDFFF) {
        cp = 0xFFFD;
    }
    return cp;
}

}  // namespace

std::u16string Utf8ToUtf16(std::string_view utf8)
{
    std::u16string out;
    // Enough for any input: a sequence of up to three bytes gives one unit, one of four bytes
    // gives at most two.
    out.reserve(utf8.size());
    std::size_t pos = 0;
    while (pos < utf8.size())
        AppendUtf16(out, DecodeUtf8At(utf8, pos));
    return out;
}

std::string Utf16ToUtf8(std::u16string_view utf16)
{
    std::string out;
    out.reserve(utf16.size() * 3 / 2);
    // DecodeUtf16At steps over the second half of a pair itself, so the loop adds just one for
    // each code point.
    for (std::size_t i = 0; i < utf16.size(); ++i)
        AppendUtf8(out, DecodeUtf16At(utf16, i));
    return out;
}

// Maps path bytes to UTF-16 so that PathFromUtf16 can restore them exactly, even where they are
// not UTF-8. Such a byte becomes kPathBytePlane plus its value: FF turns into U+1000FF, the pair
// DBC0 DCFF.
std::u16string PathToUtf16(std::string_view bytes)
{
    std::u16string out;
    out.reserve(bytes.size());
    std::size_t pos = 0;
    while (pos < bytes.size()) {
        if (static_cast<unsigned char>(bytes[pos]) < 0x80) {
            out += static_cast<char16_t>(bytes[pos++]);
            continue;
        }
        const std::size_t start = pos;
        const char32_t cp = DecodeUtf8At(bytes, pos);
        // Well-formed exactly when the character's UTF-8 is the bytes read.
        std::string again;
        AppendUtf8(again, cp);
        const bool wellFormed = bytes.substr(start, pos - start) == again;
        // A real character from the range used for raw bytes is not passed through, since
        // PathFromUtf16 would shrink it to a single byte.
        if (wellFormed && (cp < kPathBytePlane || cp > kPathBytePlane + 0xFF)) {
            AppendUtf16(out, cp);
            continue;
        }
        // A well-formed character of that range is mapped byte by byte as a whole. In a broken
        // sequence only the first byte is mapped and decoding resumes at the next, so that valid
        // text right after it is not swallowed.
        const std::size_t end = wellFormed ? pos : start + 1;
        for (std::size_t i = start; i < end; ++i)
            AppendUtf16(out, kPathBytePlane + static_cast<unsigned char>(bytes[i]));
        pos = end;
    }
    return out;
}

std::string PathFromUtf16(std::u16string_view utf16)
{
    std::string out;
    out.reserve(utf16.size());
    for (std::size_t i = 0; i < utf16.size(); ++i) {
        const char32_t cp = DecodeUtf16At(utf16, i);
        // Must cover the same range as the test in PathToUtf16, or paths would no longer survive
        // the round trip. An unpaired surrogate has no byte to return to and is written as U+FFFD.
        if (cp >= kPathBytePlane && cp <= kPathBytePlane + 0xFF)
            out += static_cast<char>(cp - kPathBytePlane);
        else
            AppendUtf8(out, cp);
    }
    return out;
}

// Relies on DecodeUtf8At reporting each error as U+FFFD. An empty input is valid.
bool IsValidUtf8(std::string_view bytes)
{
    std::size_t pos = 0;
    while (pos < bytes.size()) {
        const auto b0 = static_cast<unsigned char>(bytes[pos]);
        if (b0 < 0x80) {
            ++pos;
            continue;
        }
        const std::size_t start = pos;
        const char32_t cp = DecodeUtf8At(bytes, pos);
        if (cp == 0xFFFD) {
            // A real U+FFFD is EF BF BD; anything else decoding to it is an error.
            if (pos - start != 3 || bytes.substr(start, 3) != "\xEF\xBF\xBD")
                return false;
        }
    }
    return true;
}

namespace {

// Windows-1252 bytes 0x80..0x9F. The five bytes the charset leaves undefined
// keep their C1 code point so that every byte survives a load and save.
constexpr std::array<char16_t, 32> kCp1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// Windows-1252 from the built-in table, without iconv. The tables are filled in the constructor
// and only read afterwards, so threads can share one object.
class Cp1252Charset final : public AnsiCharset {
public:
    Cp1252Charset()
    {
        for (int b = 0; b < 256; ++b) {
            const char16_t cp = (b >= 0x80 && b < 0xA0) ? kCp1252High[b - 0x80] : static_cast<char16_t>(b);
            m_decode[b] = cp;
            // The 256 code points are all different, so no entry overwrites another and each byte
            // has an exact way back.
            m_encode[cp] = static_cast<unsigned char>(b);
        }
    }
    std::string Name() const override { return "windows-1252"; }
    std::string Decode(std::string_view bytes) const override
    {
        std::string out;
        out.reserve(bytes.size() + bytes.size() / 8);
        for (unsigned char b : bytes) {
            if (b < 0x80)
                out += static_cast<char>(b);
            else
                AppendUtf8(out, m_decode[b]);
        }
        return out;
    }
    // Stops at the first character the charset lacks and reports its byte offset and code point if
    // bad is given; out then holds the part converted so far. Malformed UTF-8 fails the same way,
    // as U+FFFD is not in the map.
    bool Encode(std::string_view utf8, std::string& out, UnmappableChar* bad) const override
    {
        out.clear();
        out.reserve(utf8.size());
        std::size_t pos = 0;
        while (pos < utf8.size()) {
            const auto b = static_cast<unsigned char>(utf8[pos]);
            if (b < 0x80) {
                out += static_cast<char>(b);
                ++pos;
                continue;
            }
            const std::size_t at = pos;
            const char32_t cp = DecodeUtf8At(utf8, pos);
            // The range test comes before the cast, which would otherwise cut U+120AC down to
            // 0x20AC and store it as the euro sign.
            auto it = cp < 0x10000 ? m_encode.find(static_cast<char16_t>(cp)) : m_encode.end();
            if (it == m_encode.end()) {
                if (bad) {
                    bad->byteOffset = at;
                    bad->codePoint = cp;
                }
                return false;
            }
            out += static_cast<char>(it->second);
        }
        return true;
    }

private:
    std::array<char16_t, 256> m_decode{};
    std::unordered_map<char16_t, unsigned char> m_encode;
};

// Any other single-byte charset through iconv. Each call opens its own
// descriptors, so the object is safe to share between threads.
class IconvCharset final : public AnsiCharset {
public:
    explicit IconvCharset(std::string name) : m_name(std::move(name)) {}
    std::string Name() const override { return m_name; }
    std::string Decode(std::string_view bytes) const override
    {
        std::string out;
        iconv_t cd = iconv_open("UTF-8", m_name.c_str());
        if (cd == reinterpret_cast<iconv_t>(-1))
            return out;
        // Going byte by byte lets an undefined byte be replaced on its own without losing the
        // place in the input.
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            char in[1] = {bytes[i]};
            char buf[8];
            char* ip = in;
            char* op = buf;
            std::size_t il = 1, ol = sizeof buf;
            if (iconv(cd, &ip, &il, &op, &ol) == static_cast<std::size_t>(-1)) {
                // Byte undefined in this charset: keep it as its C1/Latin-1 code point.
                AppendUtf8(out, static_cast<unsigned char>(bytes[i]));
                // Puts the descriptor back into its initial state after the error, before the next
                // byte.
                iconv(cd, nullptr, nullptr, nullptr, nullptr);
            } else {
                out.append(buf, op - buf);
            }
        }
        iconv_close(cd);
        return out;
    }
    bool Encode(std::string_view utf8, std::string& out, UnmappableChar* bad) const override
    {
        out.clear();
        // If the descriptor cannot be opened, the result is false with bad left untouched.
        iconv_t cd = iconv_open(m_name.c_str(), "UTF-8");
        if (cd == reinterpret_cast<iconv_t>(-1))
            return false;
        std::size_t pos = 0;
        bool ok = true;
        while (pos < utf8.size()) {
            const std::size_t at = pos;
            const char32_t cp = DecodeUtf8At(utf8, pos);
            std::string one(utf8.substr(at, pos - at));
            char buf[8];
            char* ip = one.data();
            char* op = buf;
            std::size_t il = one.size(), ol = sizeof buf;
            // U+FFFD is refused even where iconv might accept it, because it also stands for
            // malformed input. The result must be exactly one byte.
            if (cp != 0xFFFD && iconv(cd, &ip, &il, &op, &ol) != static_cast<std::size_t>(-1) && op - buf == 1) {
                // Decode keeps an undefined byte as the code point of the same value. Decoding
                // that byte again proves this is such a case, and not a character whose byte means
                // something else.
                out += buf[0];
            } else if (cp >= 0x80 && cp <= 0xFF && Decode(std::string(1, static_cast<char>(cp))) == one) {
                out += static_cast<char>(cp);  // the undefined-byte round trip of Decode
            } else {
                if (bad) {
                    bad->byteOffset = at;
                    bad->codePoint = cp;
                }
                ok = false;
                break;
            }
        }
        iconv_close(cd);
        return ok;
    }

private:
    std::string m_name;
};

std::mutex g_charsetMutex;
std::shared_ptr<const AnsiCharset> g_charset;  // guarded by g_charsetMutex

std::shared_ptr<const AnsiCharset> Current()
{
    // The caller gets its own shared pointer, so the lock covers only the lookup and the charset
    // outlives a later swap.
    std::lock_guard lock(g_charsetMutex);
    if (!g_charset)
        g_charset = std::make_shared<Cp1252Charset>();
    return g_charset;
}

}  // namespace

std::shared_ptr<const AnsiCharset> MakeAnsiCharset(const std::string& name)
{
    std::string lower;
    // Only ASCII letters are folded, so the comparison does not depend on the locale. iconv gets
    // the name as it was written.
    for (char c : name)
        lower += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    if (lower.empty() || lower == "windows-1252" || lower == "cp1252")
        return std::make_shared<Cp1252Charset>();
    // Opened only to learn whether iconv knows the name; null tells the caller it does not.
    iconv_t cd = iconv_open("UTF-8", name.c_str());
    if (cd == reinterpret_cast<iconv_t>(-1))
        return nullptr;
    iconv_close(cd);
    return std::make_shared<IconvCharset>(name);
}

std::shared_ptr<const AnsiCharset> GetAnsiCharset() { return Current(); }

bool SetAnsiCharset(const std::string& name)
{
    // Built before the lock is taken. With an unknown name the current charset stays in place.
    auto cs = MakeAnsiCharset(name);
    if (!cs)
        return false;
    std::lock_guard lock(g_charsetMutex);
    g_charset = std::move(cs);
    return true;
}

std::string AnsiToUtf8(std::string_view bytes) { return Current()->Decode(bytes); }

bool Utf8ToAnsi(std::string_view utf8, std::string& out, UnmappableChar* bad)
{
    return Current()->Encode(utf8, out, bad);
}

}  // namespace platform
