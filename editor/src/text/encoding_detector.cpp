/// @file Encoding codes and the detector that classifies a file from its first bytes.
#include "editor/text/encoding.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace editor {

const char* EncodingDisplayName(TextEncoding encoding)
{
    switch (encoding) {
    case TextEncoding::Utf8: return "UTF-8";
    case TextEncoding::Utf16Le: return "Unicode";
    case TextEncoding::Utf16Be: return "Unicode (Big Endian)";
    case TextEncoding::Ansi: return "Ansi";
    case TextEncoding::Auto: return "Auto";
    default: return "";
    }
}

const char* LineEndingDisplayName(LineEnding lineEnding)
{
    switch (lineEnding) {
    case LineEnding::CrLf: return "Windows (CRLF)";
    case LineEnding::Cr: return "Macintosh (CR)";
    case LineEnding::Lf: return "Unix (LF)";
    }
    return "";
}

int GetBomLength(TextEncoding encoding)
{
    switch (encoding) {
    case TextEncoding::Utf8: return 3;
    case TextEncoding::Utf16Le:
    case TextEncoding::Utf16Be: return 2;
    default: return 0;
    }
}

namespace {

struct BomRule {
    const char* bytes;
    std::size_t length;
    TextEncoding encoding;
};

// Checked in this order; the first match wins (FF FE 00 00 before FF FE).
const BomRule kBomRules[] = {
    {"\xFE\xFF", 2, TextEncoding::Utf16Be},
    {"\xFF\xFE\x00\x00", 4, TextEncoding::Utf32Le},
    {"\xFF\xFE", 2, TextEncoding::Utf16Le},
    {"\xEF\xBB\xBF", 3, TextEncoding::Utf8},
    {"\x00\x00\xFE\xFF", 4, TextEncoding::Utf32Be},
    {"\x0E\xFE\xFF", 3, TextEncoding::Scsu},
    {"\xFB\xEE\x28", 3, TextEncoding::Bocu1},
    {"\x2B\x2F\x76\x38\x2D", 5, TextEncoding::Utf7},
    {"\x2B\x2F\x76\x38", 4, TextEncoding::Utf7},
    {"\x2B\x2F\x76\x39", 4, TextEncoding::Utf7},
    {"\x2B\x2F\x76\x2B", 4, TextEncoding::Utf7},
    {"\x2B\x2F\x76\x2F", 4, TextEncoding::Utf7},
    {"\xDD\x73\x66\x73", 4, TextEncoding::UtfEbcdic},
};

// Length of one well-formed UTF-8 sequence at p (at most `left` bytes
// available), or 0 when it is ill-formed or cut short.
std::size_t WellFormedLength(const unsigned char* p, std::size_t left)
{
    const unsigned char b = p[0];
    if (b < 0x80)
        return 1;
    std::size_t length;
    unsigned char lo = 0x80, hi = 0xBF;
    if (b >= 0xC2 && b <= 0xDF) {
        length = 2;
    } else if (b >= 0xE0 && b <= 0xEF) {
        length = 3;
        if (b == 0xE0) lo = 0xA0;
        if (b == 0xED) hi = 0x9F;
    } else if (b >= 0xF0 && b <= 0xF4) {
        length = 4;
        if (b == 0xF0) lo = 0x90;
        if (b == 0xF4) hi = 0x8F;
    } else {
        return 0;
    }
    if (left < length)
        return 0;
    if (p[1] < lo || p[1] > hi)
        return 0;
    for (std::size_t i = 2; i < length; ++i)
        if (p[i] < 0x80 || p[i] > 0xBF)
            return 0;
    return length;
}

bool LooksLikeUtf8(const unsigned char* p, std::size_t count)
{
    if (count < 7)
        return false;
    // The last six bytes may hold a character cut by the sample's end: the
    // walk stops once it has covered count - 6 bytes.
    std::size_t pos = 0;
    bool multiByte = false;
    while (pos < count - 6) {
        const std::size_t length = WellFormedLength(p + pos, count - pos);
        if (length == 0)
            return false;
        multiByte = multiByte || length > 1;
        pos += length;
    }
    return multiByte;
}

}  // namespace

void CEncodingDetector::DetectBytes(std::string_view sample)
{
    const auto* p = reinterpret_cast<const unsigned char*>(sample.data());
    const std::size_t count = sample.size() < kSampleSize ? sample.size() : kSampleSize;
    EncodingInfo result;

    bool matched = false;
    for (const BomRule& rule : kBomRules) {
        if (count >= rule.length && sample.compare(0, rule.length, std::string_view(rule.bytes, rule.length)) == 0) {
            result = {rule.encoding, static_cast<int>(rule.length), true};
            matched = true;
            break;
        }
    }
    if (!matched && count >= 2) {
        const std::size_t half = count / 2;
        std::size_t oddZeros = 0, evenZeros = 0;
        for (std::size_t i = 0; i < count; ++i)
            if (p[i] == 0)
                ++(i % 2 ? oddZeros : evenZeros);
        // Zero bytes alone are no text in any encoding (a disk image, a
        // sparse file): they stay Ansi, and so binary.
        const bool onlyZeros = oddZeros + evenZeros == count;
        if (!onlyZeros && oddZeros == half) {
            result.encoding = TextEncoding::Utf16Le;
            matched = true;
        } else if (!onlyZeros && evenZeros == half) {
            result.encoding = TextEncoding::Utf16Be;
            matched = true;
        }
    }
    if (!matched && LooksLikeUtf8(p, count))
        result.encoding = TextEncoding::Utf8;

    m_result = result;
    m_binary = false;
    if (result.encoding == TextEncoding::Ansi)
        for (std::size_t i = 0; i < count && !m_binary; ++i)
            m_binary = p[i] == 0;
}

bool CEncodingDetector::Detect(const std::string& path)
{
    m_path = path;
    // Only regular files, opened without blocking: a FIFO or a device would
    // hang the open or the read (the loader refuses them the same way).
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return false;
    }
    char buffer[kSampleSize];
    std::size_t count = 0;
    while (count < sizeof buffer) {
        const ssize_t got = ::read(fd, buffer + count, sizeof buffer - count);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        count += std::size_t(got);
    }
    ::close(fd);
    DetectBytes(std::string_view(buffer, count));
    return true;
}

}  // namespace editor
