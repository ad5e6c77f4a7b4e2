/// @file Text encoding and line-ending codes, encoding detection and block conversion to and from UTF-8.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {
class AnsiCharset;
}

namespace editor {

/// Encoding of a text file. Codes 0 to 4 are what documents and the file
/// dialog use; 5 to 10 are only ever reported by the detector.
enum class TextEncoding : int {
    Utf8 = 0,
    Utf16Le = 1,  ///< "Unicode"
    Utf16Be = 2,  ///< "Unicode (Big Endian)"
    Ansi = 3,     ///< the platform's one single-byte charset; also "nothing recognised"
    Auto = 4,     ///< detect when opening; only an open request carries it
    Utf32Le = 5,
    Utf32Be = 6,
    Scsu = 7,
    Bocu1 = 8,
    Utf7 = 9,
    UtfEbcdic = 10,
};

/// Line endings, numbered as the editing component's end-of-line modes.
enum class LineEnding : int {
    CrLf = 0,
    Cr = 1,
    Lf = 2,
};

/// The file dialog's name of codes 0 to 4 ("UTF-8" ... "Auto"); "" for others.
const char* EncodingDisplayName(TextEncoding encoding);
/// "Windows (CRLF)", "Macintosh (CR)" or "Unix (LF)".
const char* LineEndingDisplayName(LineEnding lineEnding);

/// Bytes of byte-order mark that a chosen encoding writes: 3 for UTF-8, 2 for
/// UTF-16, 0 for every other code.
int GetBomLength(TextEncoding encoding);

/// Result of a detection; also what an open request and a document carry.
struct EncodingInfo {
    TextEncoding encoding = TextEncoding::Ansi;
    int bomLength = 0;    ///< bytes of byte-order mark at the start of the file
    bool hasBom = false;  ///< the file starts with a byte-order mark
    bool operator==(const EncodingInfo&) const = default;
};

/// Classifies a file from its first 1024 bytes: byte-order mark, zero-byte
/// parity of UTF-16, a strict UTF-8 walk, else Ansi; an Ansi file holding a
/// zero byte in those bytes is binary. When the 1024 bytes are the whole file
/// every byte is judged. When they are all ASCII (and hold no zero byte) the
/// whole file decides: valid UTF-8 throughout (plain ASCII included) is UTF-8
/// without a mark, anything else Ansi, so that every byte saves back as it
/// was. A short-lived local object of its caller.
class CEncodingDetector {
public:
    static constexpr std::size_t kSampleSize = 1024;
    /// Block size of the scan over the rest of an ASCII-headed file.
    static constexpr std::size_t kScanBlockSize = 256 * 1024;

    /// Reads and classifies the file. False when it cannot be opened (or is
    /// not a regular file); the results then keep their previous values.
    /// headOnly: only the first kSampleSize bytes are read; an ASCII head
    /// is then left undecided (IsUndecided) for the reader of the file.
    bool Detect(const std::string& path, bool headOnly = false);
    /// The same on an open file, read with pread (its position is untouched).
    bool DetectFile(int fd);
    /// Only the first kSampleSize bytes of an open file (pread).
    bool DetectHead(int fd);
    /// After a head-only detection: the head is plain ASCII and the rest of
    /// the file decides between UTF-8 and Ansi (the result says Ansi until then).
    bool IsUndecided() const { return m_undecided; }
    /// Classifies bytes already in memory: the first kSampleSize as the
    /// sample, all of them when the sample is ASCII. wholeFile: the bytes are
    /// the whole file, so a sequence cut at their end is ill-formed.
    void DetectBytes(std::string_view bytes, bool wholeFile);

    EncodingInfo GetResult() const { return m_result; }
    bool IsBinary() const { return m_binary; }
    const std::string& GetPath() const { return m_path; }

private:
    /// Classifies the sample; true when it is plain ASCII that leaves the
    /// decision to the rest of the file (the result is Ansi until then).
    bool ClassifySample(std::string_view sample, bool wholeFile);

    std::string m_path;
    EncodingInfo m_result;
    bool m_binary = false;
    bool m_undecided = false;
};

/// A strict UTF-8 check fed block by block (the Unicode Standard's
/// well-formed sequences); a sequence cut by a block's end is carried into
/// the next block.
class Utf8Validator {
public:
    void Feed(const char* bytes, std::size_t length);
    /// Every byte fed so far is well-formed. A sequence still cut at the end
    /// counts as ill-formed only when atEndOfFile.
    bool Valid(bool atEndOfFile) const { return !m_bad && !(atEndOfFile && m_carryLength > 0); }
    /// A sequence of more than one byte was fed.
    bool SawMultiByte() const { return m_multiByte; }

private:
    unsigned char m_carry[4] {};
    std::size_t m_carryLength = 0;
    bool m_bad = false;
    bool m_multiByte = false;
};

/// Turns the blocks of a file into UTF-8 for the editor. UTF-8 passes through,
/// UTF-16 is decoded with surrogate pairs joined (a lone surrogate keeps its
/// own three-byte form so that it is written back unchanged), Ansi goes
/// through the platform's Ansi charset. A code unit or a surrogate pair cut by
/// the end of a block is carried into the next block; Finish() flushes what is
/// left at the end of the file. Codes 4 to 10 have no conversion and pass their
/// bytes through the Ansi charset, which keeps every byte for the save.
class CEncodingReader {
public:
    void Init(TextEncoding encoding, int bomLength, bool hasBom);

    /// Converts one block; the result lies at GetOutput() until the next call.
    std::size_t ConvertBlock(const char* bytes, std::size_t length);
    /// Converts what is still carried at the end of the file (a high surrogate
    /// without its partner, a single byte left of a UTF-16 code unit).
    std::size_t Finish();

    const char* GetOutput() const { return m_output; }
    /// True when Finish() met a single byte that could not form a UTF-16 code
    /// unit; it is not part of the text (GetTrailingByte gives it).
    bool HadTrailingByte() const { return m_trailingByte; }
    /// That byte (0-255), -1 when there was none.
    int GetTrailingByte() const { return m_trailingByteValue; }

private:
    std::size_t DecodeUtf16(const unsigned char* p, std::size_t length);
    void Reserve(std::size_t size);

    TextEncoding m_encoding = TextEncoding::Ansi;
    int m_bomLength = 0;
    bool m_hasBom = false;
    bool m_firstBlock = true;
    std::shared_ptr<const platform::AnsiCharset> m_charset;
    const char* m_output = nullptr;
    std::vector<char> m_buffer;
    std::string m_decoded;  // Ansi output
    // UTF-16 decoder state carried between blocks.
    int m_pendingByte = -1;         // first byte of a cut code unit, or -1
    std::uint16_t m_pendingHigh = 0;  // high surrogate waiting for its partner, or 0
    bool m_trailingByte = false;
    int m_trailingByteValue = -1;
};

/// Where converted bytes go: a file, or memory in tests and size passes.
class ByteSink {
public:
    virtual ~ByteSink() = default;
    /// Writes every byte or fails; a failure is final for the sink.
    virtual bool WriteAll(const char* bytes, std::size_t length) = 0;
};

/// A ByteSink that appends to a string; with no string it only counts.
class StringByteSink final : public ByteSink {
public:
    explicit StringByteSink(std::string* out = nullptr) : m_out(out) {}
    bool WriteAll(const char* bytes, std::size_t length) override;
    std::uint64_t Count() const { return m_count; }

private:
    std::string* m_out;
    std::uint64_t m_count = 0;
};

/// Why a CEncodingWriter stopped.
enum class WriteError {
    None,
    NoSink,
    SinkFailed,   ///< the sink refused the bytes (see the file's error)
    Unmappable,   ///< a character the Ansi charset cannot hold
};

/// Turns the editor's UTF-8 back into the file's encoding and hands it to a
/// sink. UTF-8 passes through; UTF-16 is encoded with surrogate pairs for
/// characters beyond U+FFFF, and an invalid UTF-8 byte becomes the code unit
/// of its own value without swallowing the bytes after it; Ansi goes through
/// the platform's Ansi charset and refuses a character it cannot hold, naming
/// its line and column. A sequence cut by the end of a block is carried into
/// the next Write; Close() writes what is left. Codes 4 to 10 write as Ansi,
/// mirroring the reader.
class CEncodingWriter {
public:
    void Init(TextEncoding encoding, bool writeBom);
    /// The sink for the following writes (not owned); the next write is the first.
    void SetSink(ByteSink* sink);

    /// Converts and writes one block of UTF-8. False on the first failure;
    /// every later call fails too.
    bool Write(const char* utf8, std::size_t length);
    /// Writes what is still carried (a byte-order mark for empty text, a cut
    /// sequence) and forgets the sink. False on failure.
    bool Close();

    WriteError GetError() const { return m_error; }
    /// Where the unmappable character was: 1-based line and column (in
    /// characters) of the text written so far, and the character.
    int GetErrorLine() const { return m_errorLine; }
    int GetErrorColumn() const { return m_errorColumn; }
    char32_t GetErrorChar() const { return m_errorChar; }
    /// Bytes handed to the sink for the text (a byte-order mark not counted).
    std::uint64_t GetBytesWritten() const { return m_written; }

private:
    bool WriteBomIfFirst();
    bool Emit(const char* bytes, std::size_t length);
    bool WriteUtf16(const unsigned char* p, std::size_t length, bool final);
    bool WriteAnsi(const char* p, std::size_t length, bool final);
    void Advance(std::string_view text);
    void FailUnmappable(std::string_view block, std::size_t offset, char32_t cp);

    TextEncoding m_encoding = TextEncoding::Utf8;
    bool m_writeBom = false;
    bool m_firstWrite = true;
    ByteSink* m_sink = nullptr;
    std::shared_ptr<const platform::AnsiCharset> m_charset;
    std::vector<unsigned char> m_buffer;  // only grows
    std::string m_carry;                  // start of a sequence cut by the block's end
    std::string m_joined;                 // carry + block, reused
    std::string m_encoded;                // Ansi output, reused
    WriteError m_error = WriteError::None;
    std::uint64_t m_written = 0;
    // Position of the next character, for naming an unmappable one.
    int m_line = 1;
    int m_column = 1;
    bool m_afterCr = false;
    int m_errorLine = 0;
    int m_errorColumn = 0;
    char32_t m_errorChar = 0;
};

}  // namespace editor
