/// @file Text file reading shared by the search and compare libraries: encoding detection and a UTF-16 line reader.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace seekwell {

/// The encodings the detector tells apart (codes of this library; 1 is unused).
enum class DetectedEncoding : int {
    Ansi = 0,       ///< no mark and not UTF-8: the configurable Ansi charset
    Scsu = 2,
    Bocu1 = 3,
    UtfEbcdic = 4,
    Utf7 = 5,
    Utf8 = 6,
    Utf16Le = 7,
    Utf16Be = 8,
    Utf32Le = 9,
    Utf32Be = 10,
};

/// The name shown for an encoding in result banners: "ANSI", "UTF7", "UTF-8",
/// "UTF-16LE", "UTF-16BE", or empty for the others.
const char16_t* EncodingDisplayName(DetectedEncoding encoding);

/// What the first bytes of a file tell.
struct DetectionResult {
    DetectedEncoding encoding = DetectedEncoding::Ansi;
    int bomLength = 0;  ///< bytes of the byte-order mark to skip
    /// Ansi only: every byte that was judged was plain ASCII, so lines further
    /// on may still turn out to be UTF-8 (each is checked when it is read).
    bool maybeUtf8Later = false;
};

/// Classifies the start of a file. `head` holds the file's first bytes (up to
/// 1,024 are looked at; fewer when the file is shorter).
/// Order: byte-order marks, then the UTF-16 parity test, then the UTF-8 test.
/// A file of fewer than 2 bytes is Ansi. wholeFile: `head` is the whole file
/// (of at most 1,024 bytes), so the UTF-8 test judges every byte, a character
/// cut by the end included, and an illegal byte anywhere makes the file Ansi.
DetectionResult DetectEncoding(const unsigned char* head, std::size_t size, bool wholeFile = false);

/// Detection on an open file descriptor: reads the head, then leaves the file
/// position just after a byte-order mark, else at the start.
class CFileEncodingDetector {
public:
    /// Returns false when the file could not be read or repositioned.
    bool Detect(int fd);
    const DetectionResult& Result() const { return m_result; }
    DetectedEncoding Encoding() const { return m_result.encoding; }

private:
    DetectionResult m_result;
};

/// Tells where a match may stand in the raw bytes of an 8-bit (Ansi or UTF-8)
/// file, so that the reader can pass over the lines without one undecoded.
/// Finders look for ASCII bytes only, which read the same in both encodings:
/// every match holds a candidate that starts on the match's own line.
class CByteCandidateFinder {
public:
    virtual ~CByteCandidateFinder() = default;
    /// First position in [begin, end) where a candidate starts (the whole
    /// candidate inside the range), or end.
    virtual const unsigned char* Find(const unsigned char* begin, const unsigned char* end) const = 0;
};

/// Reads one text file line by line as UTF-16 (char16_t), whatever its
/// encoding. A line ends after LF, after CR LF, or after a CR not followed by
/// LF, and includes its line break; the last line needs none. Lines are not
/// split unless a piece size is set (SetPieceBytes): then a line longer than
/// that comes in pieces, so that memory stays bounded whatever the line's
/// length. A NUL character reads as "." (texts handed on are
/// zero-terminated). UTF-32 is decoded to UTF-16 (surrogate pairs above
/// U+FFFF); SCSU, BOCU-1, UTF-EBCDIC and UTF-7 are read as UTF-16 little endian. Memory grows only with the
/// longest line, or the piece size when one is set. Not thread-safe; one reader per thread.
class CTextFileReader {
public:
    enum class ReadResult { Line, End, Error };

    CTextFileReader();
    ~CTextFileReader();
    CTextFileReader(const CTextFileReader&) = delete;
    CTextFileReader& operator=(const CTextFileReader&) = delete;

    /// Opens a regular file (UTF-8 byte path) and detects its encoding.
    /// Anything else (missing file, folder, FIFO, device) fails without blocking.
    bool Open(const std::string& path);
    /// The same for `name` inside the open folder `folderFd` (AT_FDCWD: a path).
    bool OpenAt(int folderFd, const char* name);
    void Close();

    /// The next line; `text` (zero-terminated) and `length` stay valid until
    /// the next call. Error means a read failed: the lines before it stand.
    ReadResult ReadLine(const char16_t*& text, int& length);
    /// 1-based number of the line ReadLine returned last.
    int LineNumber() const { return m_lineNumber; }

    /// Bytes of a line handed over at most at once; 0 (the default) hands
    /// every line over whole. A piece is cut where no character is split and
    /// holds no line break; the pieces of one line share its line number.
    void SetPieceBytes(std::size_t bytes) { m_pieceBytes = bytes == 0 ? 0 : std::max<std::size_t>(bytes, kMinPieceBytes); }
    static constexpr std::size_t kMinPieceBytes = 16;
    /// The text ReadLine returned last is a piece of a longer line: more of
    /// the same line follows (its last piece reports false).
    bool LineContinues() const { return m_continues; }

    /// With a finder, ReadLine returns only lines that may hold a candidate
    /// (LineNumber still counts every line). It is used when the file is 8-bit
    /// and reads ASCII bytes as ASCII and no other byte as ASCII, and ignored
    /// otherwise; set it after Open.
    void SetCandidateFinder(const CByteCandidateFinder* finder);

    DetectedEncoding Encoding() const { return m_detection.encoding; }
    /// The display name; "UTF-8" once a file that looked like Ansi at its
    /// start has produced a UTF-8 line.
    const char16_t* EncodingName() const;

private:
    bool Fill();  // reads more bytes behind the kept ones; false on a read error
    std::size_t FindLineEnd8(bool& needMore);
    void ListLineBreaks(std::size_t from);
    bool SkipToCandidate(bool& atEnd);
    void ReplaceNuls(std::size_t from, std::size_t to);
    std::size_t CountLineEnds(std::size_t from, std::size_t to) const;
    std::size_t PieceLength(std::size_t known) const;
    std::size_t FindLineEndWide(bool& needMore);
    void DecodeEightBit(unsigned char* bytes, std::size_t count);
    void DecodeWide(const unsigned char* bytes, std::size_t count);

    int m_fd = -1;
    DetectionResult m_detection;
    int m_unitSize = 1;     // 1 (8-bit), 2 (UTF-16) or 4 (UTF-32) bytes
    bool m_swap = false;    // big endian units
    bool m_eof = false;
    bool m_sawUtf8 = false;
    unsigned long long m_fileSize = 0;    // at open
    unsigned long long m_fileOffset = 0;  // bytes read so far
    std::vector<unsigned char> m_buffer;  // raw bytes [m_pos, m_end) unread
    std::size_t m_pos = 0;
    std::size_t m_end = 0;
    std::size_t m_scanned = 0;            // bytes from m_pos known to hold no line break
    std::size_t m_nextLf = 0;             // 8-bit: offset of the next LF when m_lfKnown
    bool m_lfKnown = false;
    bool m_noLf = false;                  // 8-bit: no LF in [m_pos, m_end)
    std::vector<std::size_t> m_breaks;    // 8-bit without a finder: CR and LF offsets in the block
    std::size_t m_nextBreak = 0;          // the first of m_breaks not yet passed
    bool m_breaksListed = false;
    std::vector<char16_t> m_line;         // converted line, grown on demand
    std::size_t m_lineLength = 0;
    int m_lineNumber = 0;
    std::size_t m_pieceBytes = 0;         // 0: lines are handed over whole
    bool m_lineOpen = false;              // pieces of the current line were handed over, not yet its end
    bool m_continues = false;             // the last text handed over was a piece that more follows
    const CByteCandidateFinder* m_finder = nullptr;
    bool m_nulToDot = false;
    std::shared_ptr<const std::array<char16_t, 256>> m_ansiTable;  // the Ansi charset as a byte table
};

}  // namespace seekwell
