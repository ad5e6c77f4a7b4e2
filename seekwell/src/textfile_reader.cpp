/// @file Encoding detection and the UTF-16 line reader over a file descriptor.
#include "seekwell/textfile_reader.h"

#include "platform/text.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace seekwell {

namespace {

constexpr std::size_t kHeadSize = 1024;
constexpr std::size_t kInitialBuffer = 64 * 1024;
constexpr char16_t kReplacement = 0xFFFD;

struct ByteOrderMark {
    unsigned char bytes[5];
    int length;
    DetectedEncoding encoding;
};

// Checked in this order; the first that fits wins (FF FE 00 00 before FF FE).
constexpr ByteOrderMark kMarks[] = {
    {{0xFE, 0xFF}, 2, DetectedEncoding::Utf16Be},
    {{0xFF, 0xFE, 0x00, 0x00}, 4, DetectedEncoding::Utf32Le},
    {{0xFF, 0xFE}, 2, DetectedEncoding::Utf16Le},
    {{0xEF, 0xBB, 0xBF}, 3, DetectedEncoding::Utf8},
    {{0x00, 0x00, 0xFE, 0xFF}, 4, DetectedEncoding::Utf32Be},
    {{0x0E, 0xFE, 0xFF}, 3, DetectedEncoding::Scsu},
    {{0xFB, 0xEE, 0x28}, 3, DetectedEncoding::Bocu1},
    {{0x2B, 0x2F, 0x76, 0x38, 0x2D}, 5, DetectedEncoding::Utf7},
    {{0x2B, 0x2F, 0x76, 0x38}, 4, DetectedEncoding::Utf7},
    {{0x2B, 0x2F, 0x76, 0x39}, 4, DetectedEncoding::Utf7},
    {{0x2B, 0x2F, 0x76, 0x2B}, 4, DetectedEncoding::Utf7},
    {{0x2B, 0x2F, 0x76, 0x2F}, 4, DetectedEncoding::Utf7},
    {{0xDD, 0x73, 0x66, 0x73}, 4, DetectedEncoding::UtfEbcdic},
};

// Length of the UTF-8 sequence a lead byte announces (5 and 6 are never legal).
int Utf8SequenceLength(unsigned char lead)
{
    if (lead < 0xC0)
        return 1;
    if (lead < 0xE0)
        return 2;
    if (lead < 0xF0)
        return 3;
    if (lead < 0xF8)
        return 4;
    if (lead < 0xFC)
        return 5;
    return 6;
}

// The legality rules of the reference UTF-8 converter for one sequence.
bool IsLegalUtf8Sequence(const unsigned char* s, int length)
{
    if (length < 1 || length > 4)
        return false;
    const unsigned char lead = s[0];
    if ((lead >= 0x80 && lead <= 0xC1) || lead > 0xF4)
        return false;
    for (int i = length - 1; i >= 1; --i) {
        if (s[i] < 0x80 || s[i] > 0xBF)
            return false;
    }
    if (length >= 2) {
        const unsigned char second = s[1];
        if (lead == 0xE0 && second < 0xA0)
            return false;
        if (lead == 0xED && second > 0x9F)
            return false;
        if (lead == 0xF0 && second < 0x90)
            return false;
        if (lead == 0xF4 && second > 0x8F)
            return false;
    }
    return true;
}

// UTF-8 to UTF-16; every invalid sequence becomes one U+FFFD. Returns the
// number of units written; `clean` tells whether no sequence was invalid.
std::size_t DecodeUtf8(const unsigned char* b, std::size_t n, char16_t* out, bool& clean)
{
    clean = true;
    char16_t* o = out;
    std::size_t i = 0;
    while (i < n) {
        const unsigned char c = b[i];
        if (c < 0x80) {
            *o++ = c;
            ++i;
            continue;
        }
        int len = 0;
        char32_t cp = 0;
        unsigned char lo = 0x80, hi = 0xBF;
        if (c >= 0xC2 && c <= 0xDF) {
            len = 2;
            cp = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            len = 3;
            cp = c & 0x0F;
            if (c == 0xE0)
                lo = 0xA0;
            if (c == 0xED)
                hi = 0x9F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            len = 4;
            cp = c & 0x07;
            if (c == 0xF0)
                lo = 0x90;
            if (c == 0xF4)
                hi = 0x8F;
        } else {
            *o++ = kReplacement;
            clean = false;
            ++i;
            continue;
        }
        int j = 1;
        bool ok = true;
        for (; j < len; ++j) {
            if (i + j >= n) {
                ok = false;
                break;
            }
            const unsigned char d = b[i + j];
            const bool inRange = j == 1 ? (d >= lo && d <= hi) : (d >= 0x80 && d <= 0xBF);
            if (!inRange) {
                ok = false;
                break;
            }
            cp = (cp << 6) | (d & 0x3F);
        }
        if (!ok) {
            *o++ = kReplacement;
            clean = false;
            i += j;
            continue;
        }
        if (cp >= 0x10000) {
            cp -= 0x10000;
            *o++ = static_cast<char16_t>(0xD800 + (cp >> 10));
            *o++ = static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
        } else {
            *o++ = static_cast<char16_t>(cp);
        }
        i += len;
    }
    return static_cast<std::size_t>(o - out);
}

using AnsiTable = std::array<char16_t, 256>;

// The current Ansi charset as a byte -> UTF-16 table, rebuilt only when the
// charset changes (the charset object is immutable once made).
std::shared_ptr<const AnsiTable> CurrentAnsiTable()
{
    static std::mutex lock;
    static std::shared_ptr<const platform::AnsiCharset> cachedCharset;
    static std::shared_ptr<const AnsiTable> cachedTable;
    std::shared_ptr<const platform::AnsiCharset> charset = platform::GetAnsiCharset();
    std::lock_guard<std::mutex> guard(lock);
    if (cachedTable && charset == cachedCharset)
        return cachedTable;
    auto table = std::make_shared<AnsiTable>();
    for (int byte = 0; byte < 256; ++byte) {
        const char in = static_cast<char>(byte);
        const std::string utf8 = charset ? charset->Decode(std::string_view(&in, 1)) : std::string();
        std::size_t pos = 0;
        const char32_t cp = utf8.empty() ? char32_t(kReplacement) : platform::DecodeUtf8At(utf8, pos);
        (*table)[byte] = cp <= 0xFFFF ? static_cast<char16_t>(cp) : kReplacement;
    }
    cachedCharset = charset;
    cachedTable = table;
    return cachedTable;
}

// Number of LF bytes in [p, end), 16 bytes at a time where SSE2 is there.
std::size_t CountLf(const unsigned char* p, const unsigned char* end)
{
    std::size_t count = 0;
#if defined(__SSE2__)
    const __m128i lf = _mm_set1_epi8('\n');
    for (; end - p >= 64; p += 64) {
        const auto* v = reinterpret_cast<const __m128i*>(p);
        const unsigned m0 = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_loadu_si128(v), lf)));
        const unsigned m1 = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_loadu_si128(v + 1), lf)));
        const unsigned m2 = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_loadu_si128(v + 2), lf)));
        const unsigned m3 = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_loadu_si128(v + 3), lf)));
        const unsigned long long bits = m0 | (m1 << 16) | (static_cast<unsigned long long>(m2 | (m3 << 16)) << 32);
        count += static_cast<std::size_t>(__builtin_popcountll(bits));
    }
    for (; end - p >= 16; p += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        count += static_cast<std::size_t>(__builtin_popcount(static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, lf)))));
    }
#endif
    for (; p < end; ++p)
        count += *p == '\n';
    return count;
}

}  // namespace

const char16_t* EncodingDisplayName(DetectedEncoding encoding)
{
    switch (encoding) {
    case DetectedEncoding::Ansi:
        return u"ANSI";
    case DetectedEncoding::Utf7:
        return u"UTF7";
    case DetectedEncoding::Utf8:
        return u"UTF-8";
    case DetectedEncoding::Utf16Le:
        return u"UTF-16LE";
    case DetectedEncoding::Utf16Be:
        return u"UTF-16BE";
    default:
        return u"";
    }
}

DetectionResult DetectEncoding(const unsigned char* head, std::size_t size, bool wholeFile)
{
    DetectionResult result;
    // Byte-order marks; bytes missing from a short file count as 0xA5, which
    // no mark holds.
    unsigned char first[5];
    for (std::size_t i = 0; i < 5; ++i)
        first[i] = i < size ? head[i] : 0xA5;
    for (const ByteOrderMark& mark : kMarks) {
        if (std::memcmp(first, mark.bytes, static_cast<std::size_t>(mark.length)) == 0) {
            result.encoding = mark.encoding;
            result.bomLength = mark.length;
            return result;
        }
    }

    const std::size_t n = size < kHeadSize ? size : kHeadSize;
    // Too short to tell anything: read as Ansi (a one-byte file is still text).
    if (n < 2) {
        result.maybeUtf8Later = true;
        return result;
    }

    // UTF-16 without a mark: all odd bytes zero (little endian) or all even
    // bytes zero (big endian).
    bool oddZero = true, evenZero = true;
    for (std::size_t i = 0; i < n; ++i) {
        if (head[i] != 0) {
            if (i & 1)
                oddZero = false;
            else
                evenZero = false;
        }
    }
    if (oddZero) {
        result.encoding = DetectedEncoding::Utf16Le;
        return result;
    }
    if (evenZero) {
        result.encoding = DetectedEncoding::Utf16Be;
        return result;
    }

    // UTF-8: walk whole sequences, leaving the last six bytes unjudged (a
    // sequence may be cut at the end of what was read) unless what was read
    // is the whole file: then every byte is judged, and a sequence cut by the
    // end of the file is illegal.
    wholeFile = wholeFile && size <= kHeadSize;
    bool legal = true, multiByte = false;
    std::size_t i = 0;
    while (wholeFile ? i < n : n - i > 6) {
        const int length = Utf8SequenceLength(head[i]);
        if (static_cast<std::size_t>(length) > n - i || !IsLegalUtf8Sequence(head + i, length)) {
            legal = false;
            break;
        }
        if (length > 1)
            multiByte = true;
        i += static_cast<std::size_t>(length);
    }
    if (legal && multiByte) {
        result.encoding = DetectedEncoding::Utf8;
        return result;
    }
    result.maybeUtf8Later = legal;
    return result;
}

bool CFileEncodingDetector::Detect(int fd)
{
    unsigned char head[kHeadSize];
    std::size_t got = 0;
    while (got < kHeadSize) {
        const ssize_t r = pread(fd, head + got, kHeadSize - got, static_cast<off_t>(got));
        if (r < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (r == 0)
            break;
        got += static_cast<std::size_t>(r);
    }
    m_result = DetectEncoding(head, got, got < kHeadSize);
    return lseek(fd, m_result.bomLength, SEEK_SET) == m_result.bomLength;
}

CTextFileReader::CTextFileReader() = default;

CTextFileReader::~CTextFileReader()
{
    Close();
}

void CTextFileReader::Close()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

bool CTextFileReader::Open(const std::string& path)
{
    return OpenAt(AT_FDCWD, path.c_str());
}

bool CTextFileReader::OpenAt(int folderFd, const char* name)
{
    Close();
    // O_NONBLOCK so that a FIFO cannot hang the open; only regular files pass.
    const int fd = ::openat(folderFd, name, O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        return false;
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return false;
    }
    // Files that one read takes whole gain nothing from the hint.
    if (static_cast<unsigned long long>(st.st_size) > kInitialBuffer)
        posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
    m_fd = fd;
    m_fileSize = static_cast<unsigned long long>(st.st_size);
    m_fileOffset = 0;
    m_eof = false;
    m_sawUtf8 = false;
    m_pos = m_end = m_scanned = 0;
    m_lfKnown = m_noLf = false;
    m_breaksListed = false;
    m_lineNumber = 0;
    m_lineOpen = m_continues = false;
    m_finder = nullptr;
    m_nulToDot = false;
    if (m_buffer.size() < kInitialBuffer)
        m_buffer.resize(kInitialBuffer);

    // The first block serves detection and reading alike.
    if (!Fill()) {
        Close();
        return false;
    }
    m_detection = DetectEncoding(m_buffer.data(), m_end, static_cast<off_t>(m_end) >= st.st_size);
    m_pos = static_cast<std::size_t>(m_detection.bomLength);
    switch (m_detection.encoding) {
    case DetectedEncoding::Ansi:
    case DetectedEncoding::Utf8:
        m_unitSize = 1;
        break;
    case DetectedEncoding::Utf32Le:
    case DetectedEncoding::Utf32Be:
        m_unitSize = 4;
        break;
    default:
        m_unitSize = 2;
        break;
    }
    m_swap = m_detection.encoding == DetectedEncoding::Utf16Be || m_detection.encoding == DetectedEncoding::Utf32Be;
    if (m_detection.encoding == DetectedEncoding::Ansi)
        m_ansiTable = CurrentAnsiTable();
    if (m_unitSize == 1) {
        // From now on every 8-bit block shows NUL as "." as soon as it is read,
        // so that skipping by raw bytes sees what the matchers see.
        m_nulToDot = true;
        ReplaceNuls(m_pos, m_end);
    }
    return true;
}

void CTextFileReader::ReplaceNuls(std::size_t from, std::size_t to)
{
    unsigned char* const base = m_buffer.data();
    for (void* nul = std::memchr(base + from, 0, to - from); nul;
         nul = std::memchr(base + from, 0, to - from)) {
        *static_cast<unsigned char*>(nul) = '.';
        from = static_cast<std::size_t>(static_cast<unsigned char*>(nul) - base) + 1;
    }
}

void CTextFileReader::SetCandidateFinder(const CByteCandidateFinder* finder)
{
    m_finder = nullptr;
    if (!finder || m_fd < 0 || m_unitSize != 1)
        return;
    if (m_detection.encoding == DetectedEncoding::Ansi) {
        // The finder looks for ASCII bytes: the charset must read them as
        // ASCII, and nothing else as ASCII.
        for (int c = 1; c < 256; ++c) {
            const char16_t decoded = (*m_ansiTable)[static_cast<std::size_t>(c)];
            if (c < 128 ? decoded != c : decoded < 128)
                return;
        }
    }
    m_finder = finder;
}

std::size_t CTextFileReader::CountLineEnds(std::size_t from, std::size_t to) const
{
    const unsigned char* const base = m_buffer.data();
    std::size_t count = CountLf(base + from, base + to);
    // A CR ends a line too unless an LF follows it.
    for (const void* cr = std::memchr(base + from, '\r', to - from); cr;) {
        const std::size_t at = static_cast<std::size_t>(static_cast<const unsigned char*>(cr) - base);
        if (at + 1 >= m_end || base[at + 1] != '\n')
            ++count;
        cr = at + 1 < to ? std::memchr(base + at + 1, '\r', to - at - 1) : nullptr;
    }
    return count;
}

// Moves m_pos to the start of the next line that holds a candidate, counting
// the lines passed over. atEnd: the file holds no further candidate.
bool CTextFileReader::SkipToCandidate(bool& atEnd)
{
    atEnd = false;
    // A long line already handed over in part is read to its end piece by
    // piece: a match may cross from one piece into the next.
    if (m_lineOpen)
        return true;
    for (;;) {
        unsigned char* const base = m_buffer.data();
        const unsigned char* const begin = base + m_pos;
        const unsigned char* const end = base + m_end;
        const unsigned char* const hit = m_finder->Find(begin, end);
        auto lineStartBefore = [&](std::size_t limit) {
            const void* lf = memrchr(begin, '\n', limit - m_pos);
            const std::size_t afterLf = lf ? static_cast<std::size_t>(static_cast<const unsigned char*>(lf) - base) + 1 : m_pos;
            const void* cr = memrchr(base + afterLf, '\r', limit - afterLf);
            return cr ? static_cast<std::size_t>(static_cast<const unsigned char*>(cr) - base) + 1 : afterLf;
        };
        if (hit != end) {
            const std::size_t start = lineStartBefore(static_cast<std::size_t>(hit - base));
            m_lineNumber += static_cast<int>(CountLineEnds(m_pos, start));
            m_pos = start;
            m_scanned = 0;
            return true;
        }
        if (m_eof) {
            m_pos = m_end;
            atEnd = true;
            return true;
        }
        // Keep the last line, which may be cut short; a CR at the very end
        // may still get its LF, so its line is kept too.
        std::size_t keep = lineStartBefore(m_end);
        if (keep == m_end && m_end > m_pos && base[m_end - 1] == '\r')
            keep = lineStartBefore(m_end - 1);
        m_lineNumber += static_cast<int>(CountLineEnds(m_pos, keep));
        m_pos = keep;
        m_scanned = 0;
        // A line longer than a piece is not kept whole to be passed over:
        // it is read in pieces like any line that holds a candidate.
        if (m_pieceBytes > 0 && m_end - keep >= m_pieceBytes)
            return true;
        if (!Fill())
            return false;
    }
}

const char16_t* CTextFileReader::EncodingName() const
{
    if (m_detection.encoding == DetectedEncoding::Ansi && m_sawUtf8)
        return EncodingDisplayName(DetectedEncoding::Utf8);
    return EncodingDisplayName(m_detection.encoding);
}

bool CTextFileReader::Fill()
{
    if (m_eof)
        return true;
    if (m_pos > 0) {
        std::memmove(m_buffer.data(), m_buffer.data() + m_pos, m_end - m_pos);
        m_end -= m_pos;
        m_pos = 0;
    }
    if (m_end == m_buffer.size())
        m_buffer.resize(m_buffer.size() * 2);  // one line fills the buffer: grow
    // Read until the buffer is full or the file ends, so that a file that
    // fits is known to be whole after one fill and its lines without a
    // candidate are never counted.
    const std::size_t before = m_end;
    while (m_end < m_buffer.size()) {
        const ssize_t r = ::read(m_fd, m_buffer.data() + m_end, m_buffer.size() - m_end);
        if (r < 0) {
            if (errno == EINTR)
                continue;
            if (m_end > before)
                break;  // what was read stands; the next fill reports the error
            return false;
        }
        if (r == 0) {
            m_eof = true;
            break;
        }
        const std::size_t wanted = m_buffer.size() - m_end;
        m_end += static_cast<std::size_t>(r);
        m_fileOffset += static_cast<unsigned long long>(r);
        // A short read that reaches the size seen at open is the end: the
        // file held no more when it was read, so no read is spent on that.
        if (static_cast<std::size_t>(r) < wanted && m_fileOffset == m_fileSize) {
            m_eof = true;
            break;
        }
    }
    if (m_nulToDot)
        ReplaceNuls(before, m_end);
    m_noLf = false;
    m_lfKnown = false;
    m_breaksListed = false;
    return true;
}

// Length in bytes of the next 8-bit line from m_pos, or 0 with needMore set
// when the buffered bytes do not yet show where it ends.
std::size_t CTextFileReader::FindLineEnd8(bool& needMore)
{
    needMore = false;
    unsigned char* const base = m_buffer.data();
    const std::size_t from = m_pos + m_scanned;
    // A line that ends at the CR at `at`: CR LF counts as one break, which a
    // CR at the end of the buffered bytes does not show yet.
    const auto endAtCr = [&](std::size_t at) -> std::size_t {
        if (at + 1 < m_end)
            return (base[at + 1] == '\n' ? at + 2 : at + 1) - m_pos;
        if (m_eof)
            return at + 1 - m_pos;
        m_scanned = at - m_pos;
        needMore = true;
        return 0;
    };
    if (!m_finder) {
        // Every line is read: the line breaks of the whole block are listed
        // once, in one pass, and taken one after the other.
        if (!m_breaksListed)
            ListLineBreaks(from);
        const std::size_t count = m_breaks.size();
        while (m_nextBreak < count && m_breaks[m_nextBreak] < from)
            ++m_nextBreak;
        if (m_nextBreak < count) {
            const std::size_t at = m_breaks[m_nextBreak];
            if (base[at] == '\n')
                return at + 1 - m_pos;
            return endAtCr(at);
        }
        m_scanned = m_end - m_pos;
        if (m_eof)
            return m_end - m_pos;
        needMore = true;
        return 0;
    }
    // Lines with a candidate are few: their ends are looked for one by one.
    // The next LF is remembered between lines so that CR-only files do not
    // rescan the whole buffer for every line.
    if (!(m_lfKnown && m_nextLf >= from) && !m_noLf) {
        const void* lf = std::memchr(base + from, '\n', m_end - from);
        m_lfKnown = lf != nullptr;
        m_noLf = lf == nullptr;
        if (lf)
            m_nextLf = static_cast<std::size_t>(static_cast<const unsigned char*>(lf) - base);
    }
    const std::size_t limit = m_lfKnown ? m_nextLf : m_end;
    const void* cr = std::memchr(base + from, '\r', limit - from);
    if (cr)
        return endAtCr(static_cast<std::size_t>(static_cast<const unsigned char*>(cr) - base));
    if (m_lfKnown)
        return m_nextLf + 1 - m_pos;
    m_scanned = m_end - m_pos;
    if (m_eof)
        return m_end - m_pos;
    needMore = true;
    return 0;
}

void CTextFileReader::ListLineBreaks(std::size_t from)
{
    m_breaks.clear();
    m_nextBreak = 0;
    m_breaksListed = true;
    const unsigned char* const base = m_buffer.data();
    std::size_t at = from;
#if defined(__SSE2__)
    const __m128i lf = _mm_set1_epi8('\n');
    const __m128i cr = _mm_set1_epi8('\r');
    for (; at + 16 <= m_end; at += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(base + at));
        unsigned mask =
            static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(v, lf), _mm_cmpeq_epi8(v, cr))));
        while (mask) {
            m_breaks.push_back(at + static_cast<unsigned>(__builtin_ctz(mask)));
            mask &= mask - 1;
        }
    }
#endif
    for (; at < m_end; ++at) {
        if (base[at] == '\n' || base[at] == '\r')
            m_breaks.push_back(at);
    }
}

std::size_t CTextFileReader::FindLineEndWide(bool& needMore)
{
    needMore = false;
    const std::size_t unit = static_cast<std::size_t>(m_unitSize);
    const std::size_t whole = (m_end - m_pos) / unit * unit;
    const unsigned char* const p = m_buffer.data() + m_pos;
    auto valueAt = [&](std::size_t offset) -> std::uint32_t {
        const unsigned char* b = p + offset;
        if (unit == 2)
            return m_swap ? (std::uint32_t(b[0]) << 8 | b[1]) : (b[0] | std::uint32_t(b[1]) << 8);
        return m_swap ? (std::uint32_t(b[0]) << 24 | std::uint32_t(b[1]) << 16 | std::uint32_t(b[2]) << 8 | b[3])
                      : (b[0] | std::uint32_t(b[1]) << 8 | std::uint32_t(b[2]) << 16 | std::uint32_t(b[3]) << 24);
    };
    for (std::size_t at = m_scanned; at < whole; at += unit) {
        const std::uint32_t v = valueAt(at);
        if (v == '\n')
            return at + unit;
        if (v == '\r') {
            if (at + unit < whole)
                return valueAt(at + unit) == '\n' ? at + 2 * unit : at + unit;
            if (m_eof)
                return at + unit;
            m_scanned = at;
            needMore = true;
            return 0;
        }
    }
    m_scanned = whole;
    if (m_eof)
        return whole;  // a trailing partial unit is dropped
    needMore = true;
    return 0;
}

CTextFileReader::ReadResult CTextFileReader::ReadLine(const char16_t*& text, int& length)
{
    text = nullptr;
    length = 0;
    if (m_fd < 0)
        return ReadResult::End;
    for (;;) {
        if (m_finder) {
            bool atEnd = false;
            if (!SkipToCandidate(atEnd))
                return ReadResult::Error;
            if (atEnd)
                return ReadResult::End;
        }
        bool needMore = false;
        std::size_t lineBytes = m_unitSize == 1 ? FindLineEnd8(needMore) : FindLineEndWide(needMore);
        // A line longer than a piece goes out in pieces instead of growing
        // the buffer to its length (or, when its end is in the buffer
        // already, of handing over more than a piece at once).
        const std::size_t known = needMore ? m_scanned : lineBytes;
        const bool piece = m_pieceBytes > 0 && known >= m_pieceBytes && (needMore || lineBytes > m_pieceBytes);
        if (piece) {
            lineBytes = PieceLength(known);
        } else if (needMore) {
            if (!Fill())
                return ReadResult::Error;
            continue;
        }
        if (lineBytes == 0) {
            m_pos = m_end;
            m_continues = m_lineOpen = false;
            return ReadResult::End;
        }
        unsigned char* const start = m_buffer.data() + m_pos;
        if (m_unitSize == 1)
            DecodeEightBit(start, lineBytes);
        else
            DecodeWide(start, lineBytes);
        m_pos += lineBytes;
        m_scanned = 0;
        if (!m_lineOpen)
            ++m_lineNumber;
        m_lineOpen = m_continues = piece;
        text = m_line.data();
        length = static_cast<int>(m_lineLength);
        return ReadResult::Line;
    }
}

// Length of the piece to hand over from m_pos: at most m_pieceBytes of the
// `known` bytes of the line, cut between two characters.
std::size_t CTextFileReader::PieceLength(std::size_t known) const
{
    const std::size_t unit = static_cast<std::size_t>(m_unitSize);
    std::size_t cut = std::min(m_pieceBytes, known) / unit * unit;
    const unsigned char* const p = m_buffer.data() + m_pos;
    if (m_unitSize == 1 && (m_detection.encoding == DetectedEncoding::Utf8 || m_detection.maybeUtf8Later)) {
        // A UTF-8 sequence that the cut would split goes to the next piece.
        for (std::size_t back = 1; back <= 3 && back < cut; ++back) {
            const unsigned char c = p[cut - back];
            if ((c & 0xC0) == 0x80)
                continue;
            if (c >= 0xC0 && static_cast<std::size_t>(Utf8SequenceLength(c)) > back)
                cut -= back;
            break;
        }
    } else if (m_unitSize == 2 && cut >= 4) {
        // So does a high surrogate: the pair stays whole.
        const unsigned last = m_swap ? (unsigned(p[cut - 2]) << 8 | p[cut - 1]) : (p[cut - 2] | unsigned(p[cut - 1]) << 8);
        if ((last & 0xFC00) == 0xD800)
            cut -= 2;
    }
    // A CR LF whose LF the cut would leave behind stays whole too: a piece
    // holds no line break. (Only the line's own break can be CR here.)
    const bool cr = m_unitSize == 1   ? p[cut - 1] == '\r'
                    : m_unitSize == 2 ? (m_swap ? p[cut - 1] == '\r' && p[cut - 2] == 0 : p[cut - 2] == '\r' && p[cut - 1] == 0)
                                      : (m_swap ? p[cut - 1] == '\r' && !p[cut - 2] && !p[cut - 3] && !p[cut - 4]
                                                : p[cut - 4] == '\r' && !p[cut - 3] && !p[cut - 2] && !p[cut - 1]);
    if (cr)
        cut -= unit;
    return cut;
}

void CTextFileReader::DecodeEightBit(unsigned char* bytes, std::size_t count)
{
    // A NUL would end the line for the matchers and the result list: show "."
    // (already done as the bytes were read once the file is known as 8-bit).
    if (!m_nulToDot) {
        for (void* nul = std::memchr(bytes, 0, count); nul; nul = std::memchr(bytes, 0, count))
            *static_cast<unsigned char*>(nul) = '.';
    }
    if (m_line.size() < count + 1)
        m_line.resize(count + 1);
    char16_t* out = m_line.data();
    std::size_t produced = 0;
    if (m_detection.encoding == DetectedEncoding::Utf8) {
        bool clean = true;
        produced = DecodeUtf8(bytes, count, out, clean);
    } else {
        // Plain ASCII reads the same in every charset; only lines with high
        // bytes need the table, or UTF-8 when the file's start looked ASCII.
        std::size_t i = 0;
#if defined(__SSE2__)
        // Sixteen ASCII bytes at a time, widened to UTF-16.
        const __m128i zero = _mm_setzero_si128();
        for (; i + 16 <= count; i += 16) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i));
            if (_mm_movemask_epi8(v) != 0)
                break;
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_unpacklo_epi8(v, zero));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i + 8), _mm_unpackhi_epi8(v, zero));
        }
#endif
        while (i < count && bytes[i] < 0x80) {
            out[i] = bytes[i];
            ++i;
        }
        produced = count;
        if (i < count) {
            bool clean = false;
            if (m_detection.maybeUtf8Later) {
                produced = i + DecodeUtf8(bytes + i, count - i, out + i, clean);
                if (clean)
                    m_sawUtf8 = true;
            }
            if (!clean) {
                const AnsiTable& table = *m_ansiTable;
                for (std::size_t k = i; k < count; ++k)
                    out[k] = table[bytes[k]];
                produced = count;
            }
        }
    }
    out[produced] = 0;
    m_lineLength = produced;
}

void CTextFileReader::DecodeWide(const unsigned char* bytes, std::size_t count)
{
    const std::size_t units = count / static_cast<std::size_t>(m_unitSize);
    // UTF-32 may need two UTF-16 units per character.
    const std::size_t need = (m_unitSize == 4 ? units * 2 : units) + 1;
    if (m_line.size() < need)
        m_line.resize(need);
    char16_t* out = m_line.data();
    if (m_unitSize == 2) {
        for (std::size_t i = 0; i < units; ++i) {
            const unsigned char* b = bytes + 2 * i;
            const char16_t u = static_cast<char16_t>(m_swap ? (b[0] << 8 | b[1]) : (b[0] | b[1] << 8));
            *out++ = u == 0 ? char16_t('.') : u;
        }
    } else {
        for (std::size_t i = 0; i < units; ++i) {
            const unsigned char* b = bytes + 4 * i;
            char32_t cp = m_swap ? (char32_t(b[0]) << 24 | char32_t(b[1]) << 16 | char32_t(b[2]) << 8 | b[3])
                                 : (b[0] | char32_t(b[1]) << 8 | char32_t(b[2]) << 16 | char32_t(b[3]) << 24);
            if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF) || cp == 0) {
                *out++ = cp == 0 ? char16_t('.') : kReplacement;
            } else if (cp >= 0x10000) {
                cp -= 0x10000;
                *out++ = static_cast<char16_t>(0xD800 + (cp >> 10));
                *out++ = static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
            } else {
                *out++ = static_cast<char16_t>(cp);
            }
        }
    }
    *out = 0;
    m_lineLength = static_cast<std::size_t>(out - m_line.data());
}

}  // namespace seekwell
