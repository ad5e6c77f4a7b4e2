/// @file The block load and save pipeline between a file and the editor's UTF-8 text.
#include "editor/text/text_file.h"

#include "platform/atomic_file.h"
#include "platform/file_replace.h"
#include "platform/inplace_copy.h"
#include "platform/resources.h"
#include "platform/text.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

namespace editor {

void StringTextSink::Begin(std::uint64_t sizeHint)
{
    m_text.clear();
    m_text.reserve(static_cast<std::size_t>(sizeHint));
    m_blocks = 0;
}

void LineEndingScanner::Feed(const char* text, std::size_t length)
{
    for (std::size_t i = 0; i < length && !m_done; ++i) {
        if (m_sawCr) {
            m_result = text[i] == '\n' ? LineEnding::CrLf : LineEnding::Cr;
            m_done = true;
        } else if (text[i] == '\r') {
            m_sawCr = true;
        } else if (text[i] == '\n') {
            m_result = LineEnding::Lf;
            m_done = true;
        }
    }
}

std::optional<LineEnding> LineEndingScanner::Result() const
{
    if (!m_done && m_sawCr)
        return LineEnding::Cr;  // the text ends in the first line's CR
    return m_result;
}

bool LineLengthWatch::Feed(const char* text, std::size_t length)
{
    const char* p = text;
    const char* const end = text + length;
    while (p < end && !m_over) {
        // memchr twice instead of a loop over both bytes: most lines end in
        // LF, and a line of many megabytes is passed over at memchr's pace.
        const char* lf = static_cast<const char*>(std::memchr(p, '\n', std::size_t(end - p)));
        const char* stop = lf ? lf : end;
        const char* cr = static_cast<const char*>(std::memchr(p, '\r', std::size_t(stop - p)));
        const char* brk = cr ? cr : lf;
        const char* const runEnd = brk ? brk : end;
        if (runEnd > p)
            m_afterCr = false;
        m_open += std::uint64_t(runEnd - p);
        if (m_open > m_limit) {
            m_over = true;
            break;
        }
        if (!brk)
            break;
        if (*brk == '\r' || !m_afterCr)
            ++m_line;
        m_afterCr = *brk == '\r';
        m_open = 0;
        p = brk + 1;
    }
    return !m_over;
}

namespace {

bool IsUtf16(TextEncoding e) { return e == TextEncoding::Utf16Le || e == TextEncoding::Utf16Be; }

std::string SystemErrorText(const CFileAccess& file, const std::string& path)
{
    return file.GetErrorText() + "\n\n" + path;
}

}  // namespace

std::string FormatFileSize(std::uint64_t bytes)
{
    static const char* const units[] = {"bytes", "KiB", "MiB", "GiB", "TiB"};
    std::string grouped = std::to_string(bytes);
    for (int at = int(grouped.size()) - 3; at > 0; at -= 3)
        grouped.insert(std::size_t(at), ",");
    if (bytes < 1024)
        return grouped + " bytes";
    double value = double(bytes);
    int unit = 0;
    while (value >= 1024 && unit < 4) {
        value /= 1024;
        ++unit;
    }
    char text[32];
    std::snprintf(text, sizeof text, "%.1f %s", value, units[unit]);
    return std::string(text) + ", " + grouped + " bytes";
}

std::string FormatTooLargeToOpen(const std::string& path, std::uint64_t fileSize)
{
    const auto& resources = platform::Resources::Instance();
    if (resources.HasString(kTooLargeMessageId))
        return resources.Format(kTooLargeMessageId, {path, FormatFileSize(fileSize)});
    return "The file " + path + " (" + FormatFileSize(fileSize) + ") is too large to open whole.";
}

std::string FormatLineTooLong(const std::string& path, std::uint64_t line)
{
    const auto& resources = platform::Resources::Instance();
    const std::string number = std::to_string(line);
    if (resources.HasString(kLineTooLongMessageId))
        return resources.Format(kLineTooLongMessageId, {number, path, FormatFileSize(kMaxLineBytes)});
    return "Line " + number + " of the file " + path + " is longer than the editor can show (" +
           FormatFileSize(kMaxLineBytes) + ").";
}

std::uint64_t EditorBytesAtMost(TextEncoding encoding, std::uint64_t fileBytes)
{
    // A UTF-16 code unit gives at most three UTF-8 bytes; a surrogate pair
    // (four file bytes) gives four. A UTF-8 file passes through; a byte of
    // the Ansi charset can take up to three bytes, which the load counts as
    // it converts.
    return encoding == TextEncoding::Utf16Le || encoding == TextEncoding::Utf16Be ? fileBytes / 2 * 3 + fileBytes % 2
                                                                                   : fileBytes;
}

bool FitsInEditor(std::uint64_t textBytes)
{
    return textBytes + kEditorReserve < kMaxEditorBytes;
}

LoadResult LoadTextFile(const LoadRequest& request, TextSink& sink, const FileOps& ops)
{
    LoadResult result;
    CFileAccess file(ops);
    if (!file.OpenForRead(request.path)) {
        result.errorText = SystemErrorText(file, request.path);
        return result;
    }

    // Auto reads only the first bytes here. An ASCII head leaves UTF-8 or
    // Ansi to the bytes this load reads anyway (the part a large-file mode
    // takes): they are read as UTF-8 while they are valid UTF-8.
    EncodingInfo encoding = request.encoding;
    bool undecided = false;
    if (encoding.encoding == TextEncoding::Auto) {
        CEncodingDetector detector;
        detector.DetectHead(file.GetHandle());
        encoding = detector.GetResult();
        undecided = detector.IsUndecided();
    }
    result.readOnly = file.IsReadOnly();

    const std::int64_t size = file.GetSize();
    result.fileSize = size > 0 ? static_cast<std::uint64_t>(size) : 0;
    std::int64_t toRead = size;
    std::int64_t startOffset = 0;
    if (request.largeFileMode != LargeFileMode::Whole && size > kLargeFilePart) {
        result.partlyLoaded = true;
        toRead = kLargeFilePart;
        if (request.largeFileMode == LargeFileMode::Last) {
            startOffset = size - kLargeFilePart;
            if (IsUtf16(encoding.encoding) && startOffset % 2)
                ++startOffset;  // start on a whole code unit
            if (!file.Seek(startOffset, false)) {
                result.errorText = SystemErrorText(file, request.path);
                return result;
            }
        }
    }
    // The editor holds at most 2^31 - 1 bytes: a file that cannot fit is
    // not read at all.
    if (!result.partlyLoaded && !FitsInEditor(EditorBytesAtMost(encoding.encoding, result.fileSize))) {
        result.tooLarge = true;
        result.errorText = FormatTooLargeToOpen(request.path, result.fileSize);
        return result;
    }

    // A part taken from the middle does not start with the mark.
    const bool fromMiddle = startOffset > 0;
    CEncodingReader reader;
    auto startReading = [&](TextEncoding readAs) {
        reader.Init(readAs, encoding.bomLength, encoding.hasBom && !fromMiddle);
        sink.Begin(static_cast<std::uint64_t>(toRead > 0 ? toRead : 0));
    };
    startReading(undecided ? TextEncoding::Utf8 : encoding.encoding);

    // Blocks of the file's size when it is smaller than a block (one more
    // byte shows its end): a small file does not pay for clearing a whole block.
    const std::size_t blockSize = std::clamp<std::size_t>(std::size_t(std::max<std::int64_t>(toRead, 0)) + 1, 4096,
                                                          kTextBlockSize);
    std::vector<char> buffer(blockSize + 1, 0);
    LineEndingScanner lineEnding;
    std::uint64_t bytesRead = 0;
    std::uint64_t delivered = 0;
    bool tooLarge = false;
    // The control lays a line out whole: a line past the limit is refused
    // while the file is read, before the editor gets more of it.
    LineLengthWatch lines(kMaxLineBytes);
    auto refused = [&] { return tooLarge || lines.LongLine() != 0; };
    auto deliver = [&](std::size_t n) {
        if (n == 0 || refused())
            return;
        // An Ansi text grows as it turns into UTF-8: counted as it goes.
        delivered += n;
        if (!FitsInEditor(delivered)) {
            tooLarge = true;
            return;
        }
        if (!lines.Feed(reader.GetOutput(), n))
            return;
        sink.Append(reader.GetOutput(), n);
        if (!lineEnding.Done())
            lineEnding.Feed(reader.GetOutput(), n);
    };
    Utf8Validator utf8;
    // A part from the middle may start inside a character: its first
    // continuation bytes are not judged.
    bool skipContinuation = fromMiddle;
    // Not UTF-8 after all: Ansi from here on. Text already given to the
    // sink stays when it was ASCII (the same in both); otherwise the part
    // is read again as Ansi.
    auto readAsAnsi = [&]() -> bool {
        undecided = false;
        encoding = {TextEncoding::Ansi, 0, false};
        if (!utf8.SawMultiByte()) {
            reader.Init(TextEncoding::Ansi, 0, false);
            return true;
        }
        if (!file.Seek(startOffset, false))
            return false;
        startReading(TextEncoding::Ansi);
        lineEnding = LineEndingScanner();
        lines = LineLengthWatch(kMaxLineBytes);
        bytesRead = 0;
        delivered = 0;
        return true;
    };
    const TextEncoding cutAs = undecided ? TextEncoding::Utf8 : encoding.encoding;
    while (!refused() && file.ReadBlock(buffer.data(), blockSize, cutAs)) {
        const std::size_t length = file.GetBlockLength();
        if (undecided) {
            std::size_t from = 0;
            for (; skipContinuation && from < length && from < 3 &&
                   (static_cast<unsigned char>(buffer[from]) & 0xC0) == 0x80;
                 ++from) {
            }
            skipContinuation = false;
            utf8.Feed(buffer.data() + from, length - from);
            if (!utf8.Valid(false)) {
                const bool again = utf8.SawMultiByte();
                if (!readAsAnsi()) {
                    result.errorText = SystemErrorText(file, request.path);
                    return result;
                }
                if (again)
                    continue;
            }
        }
        deliver(reader.ConvertBlock(buffer.data(), length));
        bytesRead += length;
        sink.Progress(bytesRead, static_cast<std::uint64_t>(toRead));
        if (request.largeFileMode == LargeFileMode::First && result.partlyLoaded &&
            bytesRead >= static_cast<std::uint64_t>(kLargeFilePart))
            break;
    }
    if (file.GetError() != 0) {
        result.errorText = SystemErrorText(file, request.path);
        return result;
    }
    // A character cut by the end of the file is no UTF-8: read as Ansi.
    const bool toTheEnd = request.largeFileMode != LargeFileMode::First || !result.partlyLoaded;
    if (!refused() && undecided && !utf8.Valid(toTheEnd)) {
        if (!readAsAnsi()) {
            result.errorText = SystemErrorText(file, request.path);
            return result;
        }
        while (!refused() && file.ReadBlock(buffer.data(), blockSize, TextEncoding::Ansi)) {
            deliver(reader.ConvertBlock(buffer.data(), file.GetBlockLength()));
            bytesRead += file.GetBlockLength();
            sink.Progress(bytesRead, static_cast<std::uint64_t>(toRead));
        }
    } else if (undecided) {
        encoding = {TextEncoding::Utf8, 0, false};
    }
    deliver(reader.Finish());
    if (tooLarge) {
        result.tooLarge = true;
        result.errorText = FormatTooLargeToOpen(request.path, result.fileSize);
        return result;
    }
    if (lines.LongLine() != 0) {
        result.lineTooLong = true;
        result.longLine = lines.LongLine();
        result.errorText = FormatLineTooLong(request.path, result.longLine);
        return result;
    }
    result.encoding = encoding;
    result.trailingByte = reader.HadTrailingByte();
    result.trailingByteValue = reader.GetTrailingByte();
    result.bytesRead = bytesRead;
    result.lineEnding = lineEnding.Result();
    result.ok = true;
    return result;
}

std::string FormatSaveFailure(const std::string& path, const std::string& reason)
{
    const auto& resources = platform::Resources::Instance();
    if (resources.HasString(kSaveFailedMessageId))
        return resources.Format(kSaveFailedMessageId, {path, reason});
    return "The file " + path + " could not be saved.\n\n" + reason;
}

namespace {

bool SameFile(const std::string& a, const std::string& b)
{
    struct stat sa {}, sb {};
    if (::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0)
        return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
    return platform::ResolveSymlinks(a) == platform::ResolveSymlinks(b);
}

std::string UnmappableReason(const CEncodingWriter& writer)
{
    char code[16];
    std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(writer.GetErrorChar()));
    return std::string("The character ") + code + " at line " + std::to_string(writer.GetErrorLine()) + ", column " +
           std::to_string(writer.GetErrorColumn()) + " cannot be stored in the Ansi character set (" +
           platform::GetAnsiCharset()->Name() + "). Remove it or save the file as UTF-8.";
}

// Converts the whole source into the sink; on failure says why in `reason`.
bool Convert(const SaveRequest& request, TextSource& source, ByteSink& sink, const CFileAccess* file,
             std::string& reason, SaveResult& result)
{
    CEncodingWriter writer;
    writer.Init(request.encoding, request.writeBom);
    writer.SetSink(&sink);
    const std::uint64_t length = source.Length();
    std::string block;
    bool ok = true;
    for (std::uint64_t pos = 0; pos < length && ok;) {
        const std::uint64_t end = pos + std::min<std::uint64_t>(length - pos, kTextBlockSize);
        source.GetRange(pos, end, block);
        ok = writer.Write(block.data(), block.size());
        pos = end;
    }
    if (ok)
        ok = writer.Close();
    if (ok && !request.trailingBytes.empty())
        ok = sink.WriteAll(request.trailingBytes.data(), request.trailingBytes.size());
    if (ok)
        return true;
    if (writer.GetError() == WriteError::Unmappable) {
        reason = UnmappableReason(writer);
        result.errorLine = writer.GetErrorLine();
        result.errorColumn = writer.GetErrorColumn();
    } else {
        reason = file ? file->GetErrorText() : "the text could not be converted";
    }
    return false;
}

bool SaveByReplacing(const SaveRequest& request, TextSource& source, const std::string& target,
                     const struct stat* old, SaveResult& result, bool& tryInPlace)
{
    tryInPlace = false;
    const std::string base = target.substr(target.rfind('/') == std::string::npos ? 0 : target.rfind('/') + 1);
    const std::string folder = platform::FolderOfPath(target);
    CFileAccess file(request.ops, request.retry);
    std::string temp;
    for (int attempt = 0;; ++attempt) {
        temp = folder + "/." + base + ".plumora-" + std::to_string(::getpid()) + "-" + std::to_string(attempt);
        if (file.CreateWithRetry(temp, O_WRONLY | O_CREAT | O_EXCL, 0666))
            break;
        if (file.GetError() == EEXIST && attempt < 100)
            continue;
        // No sibling can be made (rights, or a name at the length limit):
        // the existing file can still be written where it is.
        const int error = file.GetError();
        if (old && (error == EACCES || error == EPERM || error == ENAMETOOLONG)) {
            tryInPlace = true;
            return false;
        }
        result.reason = "No file could be created in " + folder + ": " + file.GetErrorText();
        return false;
    }
    auto abandon = [&](const std::string& why) {
        file.Close();
        ::unlink(temp.c_str());
        result.reason = why;
        return false;
    };
    if (old) {
        struct stat made {};
        const bool sameOwner = ::fstat(file.GetHandle(), &made) == 0 && made.st_uid == old->st_uid &&
                               made.st_gid == old->st_gid;
        if (!sameOwner && ::fchown(file.GetHandle(), old->st_uid, old->st_gid) != 0) {
            // A new file would change hands: write the old one in place instead.
            file.Close();
            ::unlink(temp.c_str());
            tryInPlace = true;
            return false;
        }
        // After the owner: changing hands clears the set-id bits.
        if (::fchmod(file.GetHandle(), old->st_mode & 07777) != 0)
            return abandon(std::string("The file's permissions could not be kept: ") + std::strerror(errno));
        // Extended attributes (ACLs, security labels) go with the contents;
        // one that cannot be copied does not fail the save.
        const int oldFd = ::open(target.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (oldFd >= 0) {
            platform::CopyExtendedAttributes(oldFd, file.GetHandle());
            ::close(oldFd);
        }
    }
    std::string reason;
    if (!Convert(request, source, file, &file, reason, result))
        return abandon(reason);
    if (!file.Sync() || !file.Close())
        return abandon("The data could not be flushed to the disk: " + file.GetErrorText());
    if (::rename(temp.c_str(), target.c_str()) != 0)
        return abandon(std::string("The file could not be replaced: ") + std::strerror(errno));
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

bool SaveInPlace(const SaveRequest& request, TextSource& source, const std::string& target, SaveResult& result)
{
    result.inPlace = true;
    // A dry run first: an unmappable character must be found before the
    // file is touched, and the size tells how much room to claim.
    StringByteSink counter;
    std::string reason;
    if (!Convert(request, source, counter, nullptr, reason, result)) {
        result.reason = reason;
        return false;
    }
    std::string original;
    if (!platform::ReadWholeFile(target, original)) {
        result.reason = std::string("The file could not be read before writing it: ") + std::strerror(errno);
        return false;
    }
    // A whole copy of the old contents, flushed before the first byte of the
    // file changes: a writer killed midway leaves it for the next start.
    platform::InPlaceCopy safety;
    std::string why;
    if (!safety.Make(target, &why)) {
        result.reason = why;
        return false;
    }
    CFileAccess file(request.ops, request.retry);
    if (!file.CreateWithRetry(target, O_WRONLY, 0666)) {
        result.reason = "The file could not be opened for writing: " + file.GetErrorText();
        safety.Discard();
        return false;
    }
    const off_t newSize = static_cast<off_t>(counter.Count());
    if (newSize > static_cast<off_t>(original.size())) {
        const int error = ::posix_fallocate(file.GetHandle(), 0, newSize);
        if (error != 0 && error != EOPNOTSUPP && error != EINVAL) {
            result.reason = std::string("There is not enough room for the file: ") + std::strerror(error);
            file.Close();
            safety.Discard();
            return false;
        }
    }
    bool ok = Convert(request, source, file, &file, reason, result);
    if (ok && platform::Truncate(file.GetHandle(), newSize) != 0) {
        reason = std::string("The file could not be cut to its new length: ") + std::strerror(errno);
        ok = false;
    }
    if (ok && !file.Sync()) {
        reason = "The data could not be flushed to the disk: " + file.GetErrorText();
        ok = false;
    }
    if (!ok) {
        // Put the old contents back; the room they took is still there.
        const int fd = file.GetHandle();
        std::size_t done = 0;
        while (done < original.size()) {
            const ssize_t n = ::pwrite(fd, original.data() + done, original.size() - done, static_cast<off_t>(done));
            if (n <= 0)
                break;
            done += static_cast<std::size_t>(n);
        }
        const bool restored = platform::Truncate(fd, static_cast<off_t>(original.size())) == 0 &&
                              done == original.size() && ::fsync(fd) == 0;
        if (restored) {
            safety.Discard();
        } else {
            // The file now holds part of the old and part of the new text.
            // The whole copy stays on disk: it is the user's good file, and
            // the next start offers it back.
            result.damaged = true;
            result.recoveryCopy = safety.CopyPath();
        }
        file.Close();
        result.reason = reason;
        return false;
    }
    // The new contents are whole and flushed: the copy has served.
    safety.Discard();
    if (!file.Close()) {
        // Written and flushed; only the close complained. Not a success the
        // user should trust blindly: the document stays modified.
        result.reason = "Warning: the new contents were written and flushed to the disk, but closing the file "
                        "reported an error (" + file.GetErrorText() +
                        "). The document stays modified; save it again to be sure.";
        result.closeFailedAfterWrite = true;
        return false;
    }
    return true;
}

}  // namespace

SaveResult SaveTextFile(const SaveRequest& request, TextSource& source)
{
    SaveResult result;
    const std::string target = platform::ResolveSymlinks(request.path);
    result.writtenPath = target;

    if (!request.partlyLoadedFrom.empty() && SameFile(target, request.partlyLoadedFrom)) {
        result.reason = "Only part of this file is loaded (large-file mode); saving would replace the whole file "
                        "with that part. Use Save As to write the loaded part to another file.";
        return result;
    }

    // Temporary files that a killed save of this file left behind.
    const auto slash = target.rfind('/');
    platform::RemoveStaleTemporaries(platform::FolderOfPath(target), slash == std::string::npos ? target : target.substr(slash + 1));

    struct stat old {};
    const bool exists = ::stat(target.c_str(), &old) == 0;
    if (exists && !S_ISREG(old.st_mode)) {
        result.reason = "It is not a regular file.";
        return result;
    }
    if (exists && ((old.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 || ::access(target.c_str(), W_OK) != 0)) {
        result.reason = "The file is read-only.";
        return result;
    }

    bool inPlace = exists && (old.st_nlink > 1 || ::access(platform::FolderOfPath(target).c_str(), W_OK | X_OK) != 0);
    bool ok = false;
    if (!inPlace)
        ok = SaveByReplacing(request, source, target, exists ? &old : nullptr, result, inPlace);
    if (inPlace) {
        result.reason.clear();
        ok = SaveInPlace(request, source, target, result);
    }
    if (!ok)
        return result;

    struct stat now {};
    if (::stat(target.c_str(), &now) == 0)
        result.writeTime = now.st_mtim;
    result.ok = true;
    return result;
}

}  // namespace editor
