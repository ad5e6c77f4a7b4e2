/// @file Encoding codes and the detector that classifies a file from its first bytes.
#include "editor/text/encoding.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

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

// What one UTF-8 sequence at p (with `left` bytes available) is: its length
// when well-formed, 0 when ill-formed, -1 when the bytes there are a correct
// start that the end of the bytes cuts short.
int JudgeSequence(const unsigned char* p, std::size_t left)
{
    const unsigned char b = p[0];
    if (b < 0x80)
        return 1;
    int length;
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
    for (int i = 1; i < length; ++i) {
        if (std::size_t(i) >= left)
            return -1;
        const unsigned char c = p[i];
        if (i == 1 ? (c < lo || c > hi) : (c < 0x80 || c > 0xBF))
            return 0;
    }
    return length;
}

}  // namespace

void Utf8Validator::Feed(const char* bytes, std::size_t n)
{
    const auto* p = reinterpret_cast<const unsigned char*>(bytes);
    if (m_bad)
        return;
    std::size_t pos = 0;
    if (m_carryLength > 0) {
        while (m_carryLength < sizeof m_carry && pos < n)
            m_carry[m_carryLength++] = p[pos++];
        const int length = JudgeSequence(m_carry, m_carryLength);
        if (length < 0)
            return;  // still cut short (n was tiny)
        if (length == 0) {
            m_bad = true;
            return;
        }
        // The bytes taken beyond the sequence go back to the block.
        pos -= m_carryLength - std::size_t(length);
        m_carryLength = 0;
    }
    while (pos < n) {
        // Plain ASCII eight bytes at a time.
        while (n - pos >= 8) {
            std::uint64_t word;
            std::memcpy(&word, p + pos, 8);
            if (word & 0x8080808080808080ULL)
                break;
            pos += 8;
        }
        if (pos >= n)
            break;
        if (p[pos] < 0x80) {
            ++pos;
            continue;
        }
        const int length = JudgeSequence(p + pos, n - pos);
        if (length == 0) {
            m_bad = true;
            return;
        }
        m_multiByte = true;
        if (length < 0) {
            m_carryLength = n - pos;
            std::memcpy(m_carry, p + pos, m_carryLength);
            return;
        }
        pos += std::size_t(length);
    }
}

bool CEncodingDetector::ClassifySample(std::string_view sample, bool wholeFile)
{
    const auto* p = reinterpret_cast<const unsigned char*>(sample.data());
    const std::size_t count = sample.size() < kSampleSize ? sample.size() : kSampleSize;
    EncodingInfo result;
    bool undecided = false;

    bool matched = false;
    for (const BomRule& rule : kBomRules) {
        if (count >= rule.length && sample.compare(0, rule.length, std::string_view(rule.bytes, rule.length)) == 0) {
            result = {rule.encoding, static_cast<int>(rule.length), true};
            matched = true;
            break;
        }
    }
    bool hasZero = false;
    if (!matched && count >= 2) {
        const std::size_t half = count / 2;
        std::size_t oddZeros = 0, evenZeros = 0;
        for (std::size_t i = 0; i < count; ++i)
            if (p[i] == 0)
                ++(i % 2 ? oddZeros : evenZeros);
        hasZero = oddZeros + evenZeros > 0;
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
    } else if (!matched) {
        hasZero = count == 1 && p[0] == 0;
    }
    if (!matched) {
        // The strict UTF-8 walk. When the sample is the whole file every byte
        // is judged; otherwise the last six bytes, where the read may have cut
        // a character, are left unjudged.
        const std::size_t judged = wholeFile ? count : (count > 6 ? count - 6 : 0);
        bool bad = false, multiByte = false;
        std::size_t pos = 0;
        while (pos < judged) {
            const int length = JudgeSequence(p + pos, count - pos);
            if (length == 0 || (length < 0 && wholeFile)) {
                bad = true;
                break;
            }
            if (length < 0)
                break;  // cut by the end of the read
            multiByte = multiByte || length > 1;
            pos += std::size_t(length);
        }
        if (!bad && multiByte)
            result.encoding = TextEncoding::Utf8;
        else if (!bad && !hasZero) {
            // Nothing but ASCII so far. A whole file of ASCII is UTF-8, so
            // that text typed into it saves as UTF-8; a longer file is
            // decided over all its bytes.
            if (wholeFile)
                result.encoding = TextEncoding::Utf8;
            else
                undecided = true;
        }
    }

    m_result = result;
    m_binary = false;
    if (result.encoding == TextEncoding::Ansi)
        m_binary = hasZero;
    return undecided;
}

void CEncodingDetector::DetectBytes(std::string_view bytes, bool wholeFile)
{
    m_undecided = false;
    if (!ClassifySample(bytes.substr(0, kSampleSize), wholeFile && bytes.size() <= kSampleSize))
        return;
    Utf8Validator judge;
    judge.Feed(bytes.data(), bytes.size());
    if (judge.Valid(wholeFile))
        m_result.encoding = TextEncoding::Utf8;
}

namespace {

ssize_t ReadAt(int fd, char* buffer, std::size_t size, std::uint64_t offset)
{
    std::size_t count = 0;
    while (count < size) {
        const ssize_t got = ::pread(fd, buffer + count, size - count, off_t(offset + count));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return count > 0 ? ssize_t(count) : -1;
        if (got == 0)
            break;
        count += std::size_t(got);
    }
    return ssize_t(count);
}

}  // namespace

bool CEncodingDetector::DetectHead(int fd)
{
    char head[kSampleSize];
    const ssize_t count = ReadAt(fd, head, sizeof head, 0);
    if (count < 0)
        return false;
    const bool wholeFile = std::size_t(count) < sizeof head;
    m_undecided = ClassifySample(std::string_view(head, std::size_t(count)), wholeFile);
    return true;
}

bool CEncodingDetector::DetectFile(int fd)
{
    if (!DetectHead(fd))
        return false;
    if (!m_undecided)
        return true;

    // The first bytes are all ASCII: the rest of the file decides. Valid
    // UTF-8 throughout is UTF-8; anything else stays Ansi, so that every
    // byte loads and saves back unchanged.
    m_undecided = false;
    Utf8Validator judge;
    // Sized to the file (one more byte shows its end): a small file does not
    // pay for clearing the whole scan block.
    struct stat st {};
    std::size_t blockSize = kScanBlockSize;
    if (::fstat(fd, &st) == 0 && st.st_size >= 0)
        blockSize = std::clamp<std::size_t>(std::size_t(st.st_size) + 1, 4096, kScanBlockSize);
    std::vector<char> block(blockSize);
    std::uint64_t offset = 0;
    for (;;) {
        const ssize_t got = ReadAt(fd, block.data(), block.size(), offset);
        if (got < 0)
            return true;  // unreadable further on: the load reports it
        if (got == 0)
            break;
        judge.Feed(block.data(), std::size_t(got));
        if (!judge.Valid(false))
            return true;
        offset += std::uint64_t(got);
    }
    if (judge.Valid(true))
        m_result.encoding = TextEncoding::Utf8;
    return true;
}

bool CEncodingDetector::Detect(const std::string& path, bool headOnly)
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
    const bool read = headOnly ? DetectHead(fd) : DetectFile(fd);
    ::close(fd);
    return read;
}

}  // namespace editor
