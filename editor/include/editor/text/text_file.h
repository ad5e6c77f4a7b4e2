/// @file Loading a text file into an editor and saving it back, block by block, through a sink and a source.
#pragma once

#include "editor/text/encoding.h"
#include "editor/text/file_access.h"

#include <cstdint>
#include <ctime>
#include <functional>
#include <optional>
#include <string>

namespace editor {

/// Bytes read or written per block.
inline constexpr std::size_t kTextBlockSize = 262144;
/// What a large-file mode keeps of a bigger file.
inline constexpr std::int64_t kLargeFilePart = 1024000;
/// Message shown when a save fails: the path and the reason.
inline constexpr int kSaveFailedMessageId = 10500;
/// Message shown when a file is too large for the editor: the path and its size.
inline constexpr int kTooLargeMessageId = 6398;
/// The editor's positions are 32-bit: its text stays below 2^31 - 1 bytes,
/// with the room that a load allocates beyond the text.
inline constexpr std::uint64_t kMaxEditorBytes = 0x7FFFFFFF;
inline constexpr std::uint64_t kEditorReserve = 1000;
/// The longest line the editor is given, in UTF-8 bytes (16 MiB). The control
/// lays a line out whole, at about 8 bytes of memory per character (128 MiB
/// here), and its drawing rounds pixel positions to int: at the largest zoom
/// (+20 points on the default 10-point font) a byte takes up to 96 pixels (a
/// tab of four blanks; a control character's mark 75, a letter 24), so a line
/// of 22.4 million bytes would pass 2^31 pixels. 16 MiB keeps a quarter of
/// that range free.
inline constexpr std::uint64_t kMaxLineBytes = std::uint64_t(16) << 20;
/// Message shown when a file has a line too long for the editor: the line's
/// number, the path and the limit.
inline constexpr int kLineTooLongMessageId = 6399;

/// 0 whole file, 1 only the first 1,024,000 bytes, 2 only the last 1,024,000 bytes.
enum class LargeFileMode : int {
    Whole = 0,
    First = 1,
    Last = 2,
};

/// Where a load puts the text: the document hands the editor control's
/// calls behind it (clear and allocate, append, progress).
class TextSink {
public:
    virtual ~TextSink() = default;
    /// Before the first block: the text is about to be replaced; `sizeHint`
    /// is the number of file bytes that will be read.
    virtual void Begin(std::uint64_t sizeHint) = 0;
    /// One block of UTF-8.
    virtual void Append(const char* utf8, std::size_t length) = 0;
    /// File bytes read so far, of `total`.
    virtual void Progress(std::uint64_t bytesRead, std::uint64_t total) { (void)bytesRead, (void)total; }
};

/// Where a save takes the text from: the editor control's text by range.
class TextSource {
public:
    virtual ~TextSource() = default;
    /// Length of the text in UTF-8 bytes.
    virtual std::uint64_t Length() = 0;
    /// Copies the bytes [start, end) into `out` (replacing its contents).
    virtual void GetRange(std::uint64_t start, std::uint64_t end, std::string& out) = 0;
};

/// A sink that collects the text in a string.
class StringTextSink final : public TextSink {
public:
    void Begin(std::uint64_t sizeHint) override;
    void Append(const char* utf8, std::size_t length) override
    {
        m_text.append(utf8, length);
        ++m_blocks;
    }
    const std::string& Text() const { return m_text; }
    int Blocks() const { return m_blocks; }

private:
    std::string m_text;
    int m_blocks = 0;
};

/// A source over a string.
class StringTextSource final : public TextSource {
public:
    explicit StringTextSource(std::string text) : m_text(std::move(text)) {}
    std::uint64_t Length() override { return m_text.size(); }
    void GetRange(std::uint64_t start, std::uint64_t end, std::string& out) override
    {
        out.assign(m_text, static_cast<std::size_t>(start), static_cast<std::size_t>(end - start));
    }

private:
    std::string m_text;
};

/// What the opening route asks for.
struct LoadRequest {
    std::string path;
    /// Encoding to read with; Auto detects it from the file.
    EncodingInfo encoding{TextEncoding::Auto, 0, false};
    LargeFileMode largeFileMode = LargeFileMode::Whole;
};

/// What a load found.
struct LoadResult {
    bool ok = false;
    /// The encoding read with (after detection for Auto).
    EncodingInfo encoding;
    /// From the first line's end; empty when the first line has none.
    std::optional<LineEnding> lineEnding;
    /// The file has the read-only attribute.
    bool readOnly = false;
    /// Only part of the file was loaded (a large-file mode on a bigger file).
    bool partlyLoaded = false;
    /// A UTF-16 file ended in half a code unit: that byte, not part of the
    /// text, is trailingByteValue (the document writes it back on save).
    bool trailingByte = false;
    int trailingByteValue = -1;
    std::uint64_t fileSize = 0;
    std::uint64_t bytesRead = 0;
    /// On failure: the system's text and the path, "%s\n\n%s".
    std::string errorText;
    /// The text does not fit in the editor; nothing was given to the sink,
    /// or the sink holds a part to be thrown away. errorText says so.
    bool tooLarge = false;
    /// A line is longer than kMaxLineBytes: the sink holds a part to be
    /// thrown away; longLine is its 1-based number. errorText says so.
    bool lineTooLong = false;
    std::uint64_t longLine = 0;
};

/// At most how many UTF-8 bytes fileBytes of this encoding give in the editor
/// (Ansi is counted as its size: the load counts what it converts).
std::uint64_t EditorBytesAtMost(TextEncoding encoding, std::uint64_t fileBytes);
/// A text of textBytes fits in the editor with a load's reserve.
bool FitsInEditor(std::uint64_t textBytes);
/// "2.0 GiB, 2,147,483,648 bytes"; "512 bytes".
std::string FormatFileSize(std::uint64_t bytes);
/// The message for a file too large to open whole, naming it and its size.
std::string FormatTooLargeToOpen(const std::string& path, std::uint64_t fileSize);
/// The message for a file with a line longer than kMaxLineBytes.
std::string FormatLineTooLong(const std::string& path, std::uint64_t line);

/// Reads the file in blocks through the encoding reader into the sink.
LoadResult LoadTextFile(const LoadRequest& request, TextSink& sink, const FileOps& ops = FileOps::System());

/// What the saving routine asks for.
struct SaveRequest {
    std::string path;
    TextEncoding encoding = TextEncoding::Utf8;
    bool writeBom = false;
    /// The file a partly loaded document came from; saving over it is refused
    /// because only part of its text is in the editor. Empty otherwise.
    std::string partlyLoadedFrom;
    /// Raw bytes written after the converted text (a UTF-16 file's odd last byte).
    std::string trailingBytes;
    FileOps ops = FileOps::System();
    RetryPolicy retry;
};

/// What a save did.
struct SaveResult {
    bool ok = false;
    /// The file written (the target of a symbolic link).
    std::string writtenPath;
    /// The file was written in place rather than replaced (folder not
    /// writable, several hard links, owner or group not keepable).
    bool inPlace = false;
    /// Write time of the saved file, for the file watcher.
    timespec writeTime{};
    /// On failure: why, in words (the reason of message 10500).
    std::string reason;
    /// Written in place and flushed whole, but close(2) failed: reported as a
    /// warning with `ok` false, so the document stays modified.
    bool closeFailedAfterWrite = false;
    /// Written in place, failed, and the old contents could not be put back:
    /// the file on disk is damaged (part old, part new). recoveryCopy names
    /// the whole copy of its old contents, which the next start offers back.
    bool damaged = false;
    std::string recoveryCopy;
    /// On an unmappable Ansi character: where (1-based).
    int errorLine = 0;
    int errorColumn = 0;
};

/// Writes the source's text to the file in the request's encoding without
/// ever leaving a damaged file: a sibling temporary file is written, checked,
/// flushed and renamed over the original, or, where that would lose the
/// file's folder rights, links or owner, the file is written in place with
/// its old contents restored on failure, under a flushed safety copy of them
/// that a killed save leaves for the next start (platform/inplace_copy.h).
/// Extended attributes are kept; temporaries of killed saves of the same
/// file are removed first. On failure the original is unchanged.
SaveResult SaveTextFile(const SaveRequest& request, TextSource& source);

/// Message 10500 for a failed save, formatted with the path and the reason.
std::string FormatSaveFailure(const std::string& path, const std::string& reason);

/// The lengths of the lines of a text streamed in blocks: a line longer than
/// the limit is known as soon as its bytes arrive, without keeping them. A
/// line ends at LF, CR or CR LF.
class LineLengthWatch {
public:
    explicit LineLengthWatch(std::uint64_t limit) : m_limit(limit) {}
    /// False once a line has passed the limit (and for every block after).
    bool Feed(const char* text, std::size_t length);
    /// The 1-based number of the line that passed the limit; 0 while none has.
    std::uint64_t LongLine() const { return m_over ? m_line : 0; }

private:
    std::uint64_t m_limit;
    std::uint64_t m_open = 0;  ///< bytes of the line not yet ended
    std::uint64_t m_line = 1;
    bool m_afterCr = false;    ///< the last byte was a CR: an LF now ends nothing
    bool m_over = false;
};

/// Line ending of the first line of a text streamed in blocks.
class LineEndingScanner {
public:
    void Feed(const char* text, std::size_t length);
    /// The result once the text has ended.
    std::optional<LineEnding> Result() const;
    bool Done() const { return m_done; }

private:
    bool m_done = false;
    bool m_sawCr = false;
    std::optional<LineEnding> m_result;
};

}  // namespace editor
