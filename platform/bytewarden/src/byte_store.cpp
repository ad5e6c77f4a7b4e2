/// @file ByteStore: piece table over the loaded file and an append-only edit buffer.
#include "bytewarden/byte_store.h"
#include "platform/file_replace.h"
#include "platform/inplace_copy.h"
#include "platform/private_temp.h"

#include "file_image.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

namespace bytewarden {

namespace {

// Holds the document as a list of pieces, each naming a range of the loaded file or of the
// append-only edit buffer. Insert, Overwrite and Erase go through Replace, which splices the list
// and records the pieces taken out and put in; Undo and Redo run the same splice with the two
// swapped. Reads and searches find their piece through a table of start offsets, rebuilt on
// demand, so code that changes the list must invalidate it. Saving writes the pieces in order to a
// replacement file or, failing that, over the old one, then notes the top undo step's id as the
// saved state.
void FoldAscii(std::uint8_t* p, std::size_t n)
{
    // Only bytes 0x41 to 0x5A change, so 'J' (0x4A) becomes 'j' (0x6A) while digits and bytes from
    // 0x80 up keep their value. A search folds both the pattern and the buffer, which makes a
    // plain byte comparison enough.
    for (std::size_t i = 0; i < n; ++i)
        if (p[i] >= 'A' && p[i] <= 'Z')
            p[i] = static_cast<std::uint8_t>(p[i] + ('a' - 'A'));
}

// Reads errno, so it has to run before another call can overwrite the value.
std::string Why(const std::string& what) { return what + ": " + std::strerror(errno); }

}  // namespace

ByteStore::ByteStore() : ByteStore(Options{}) {}

ByteStore::ByteStore(const Options& options) : m_options(options)
{
    // With a chunk of 0 both searches would compute an empty window and never advance.
    if (m_options.searchChunk == 0)
        m_options.searchChunk = 1;
}

ByteStore::~ByteStore() = default;

bool ByteStore::IsPaged() const { return m_file && m_file->IsPaged(); }

// m_nextId is deliberately left running, so an id is not handed out twice by the same store. A
// saved id of 0 matches the empty history, which makes the cleared store count as unmodified.
void ByteStore::Clear()
{
    m_file.reset();
    m_added.clear();
    m_pieces.clear();
    m_length = 0;
    InvalidateStarts();
    m_undo.clear();
    m_redo.clear();
    m_open = {};
    m_stepDepth = 0;
    m_savedId = 0;
}

bool ByteStore::Load(const std::string& path, std::string* error)
{
    std::string why;
    // The new image is opened before anything is dropped, so a failed load leaves content and
    // history as they were.
    auto image = FileImage::Open(path, m_options.pageThreshold, why);
    if (!image) {
        if (error)
            *error = why;
        return false;
    }
    Clear();
    m_file = std::move(image);
    // An empty file gets no piece at all: pieces in the list have a length above zero, and an
    // empty list goes with a length of 0.
    if (m_file->Size() > 0)
        m_pieces.push_back({false, 0, m_file->Size()});
    m_length = m_file->Size();
    return true;
}

bool ByteStore::Save(const std::string& requested, std::string* error)
{
    auto fail = [&](const std::string& why) {
        if (error)
            *error = why;
        return false;
    };
    if (requested.empty())
        return fail("no file name");
    // Saving through a symbolic link replaces the file it points to, not the link.
    const std::string path = platform::ResolveSymlinks(requested);
    struct stat st {};
    const bool exists = ::stat(path.c_str(), &st) == 0;
    if (exists && !S_ISREG(st.st_mode))
        return fail(path + " is not a regular file");
    // Temporary files a killed save of this file left behind.
    const auto slash = path.rfind('/');
    platform::RemoveStaleTemporaries(platform::FolderOfPath(path),
                                     slash == std::string::npos ? path : path.substr(slash + 1));

    // A new file gets the same bits as the program's other crash-safe writes.
    platform::ReplaceWriter writer;
    std::string why;
    if (!writer.Begin(path, 0644, &why)) {
        // No sibling can be made (a folder that cannot be written, a name at
        // the length limit): the existing file is written where it is.
        const int cause = writer.LastErrno();
        // Only these causes lead to the in-place path, and only for a file that exists. Other
        // failures end the save here.
        if (exists && (cause == EACCES || cause == EPERM || cause == ENAMETOOLONG))
            return SaveInPlace(path, static_cast<std::uint64_t>(st.st_size), error);
        return fail(why);
    }
    for (const Piece& piece : m_pieces) {
        const bool written = piece.added ? WriteAll(writer.Fd(), m_added.data() + piece.start, piece.length)
                                         : m_file->WriteTo(writer.Fd(), piece.start, piece.length);
        if (!written)
            return fail(Why("cannot write " + path));
    }
    if (!writer.Commit(&why))
        return fail(why);
    // The history survives this kind of save: a held image has its own bytes, and a paged one
    // still reads the replaced file through its open descriptor, so older pieces stay valid.
    m_savedId = m_undo.empty() ? 0 : m_undo.back().id;
    return true;
}

// Works in a strict order: stage the new bytes, copy the old ones, reserve room, overwrite, flush,
// and only then drop the copy. The staging file is also needed because a paged image may read from
// the very file being overwritten; copying pieces straight across could pick up bytes already
// replaced.
bool ByteStore::SaveInPlace(const std::string& path, std::uint64_t oldSize, std::string* error)
{
    auto fail = [&](const std::string& why) {
        if (error)
            *error = why;
        return false;
    };
    // A dry run first: the new bytes are put together in a private staging
    // file, so that a piece that cannot be read fails the save before the
    // file is touched, and the staging file is what gets copied over it.
    const std::string staging = platform::CreatePrivateTempFile("hexsave");
    if (staging.empty())
        return fail("no temporary file could be made for the save");
    // Declared before the closer below, so on return the descriptor is closed first and the name
    // removed after it.
    struct Unlinker {
        std::string path;
        ~Unlinker() { ::unlink(path.c_str()); }
    } unlinkStaging{staging};
    const int stage = ::open(staging.c_str(), O_RDWR | O_CLOEXEC);
    if (stage < 0)
        return fail(Why("cannot open " + staging));
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closeStage{stage};
    for (const Piece& piece : m_pieces) {
        const bool written = piece.added ? WriteAll(stage, m_added.data() + piece.start, piece.length)
                                         : m_file->WriteTo(stage, piece.start, piece.length);
        if (!written)
            return fail(Why("cannot put the new contents together"));
    }
    const std::uint64_t newSize = m_length;

    // A whole copy of the old contents, flushed before the first byte of the
    // file changes: a writer killed midway leaves it for the next start.
    platform::InPlaceCopy safety;
    std::string why;
    if (!safety.Make(path, &why))
        return fail(why);
    const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) {
        safety.Discard();
        return fail(Why("cannot open " + path + " for writing"));
    }
    // A growing file claims its space before the first old byte is overwritten, so a full disk is
    // noticed while the old contents are still in place. posix_fallocate returns its error number
    // instead of setting errno, hence strerror(room). EOPNOTSUPP and EINVAL are let through, and
    // the copy then goes ahead without a reservation.
    if (newSize > oldSize) {
        const int room = ::posix_fallocate(fd, 0, static_cast<off_t>(newSize));
        if (room != 0 && room != EOPNOTSUPP && room != EINVAL) {
            ::close(fd);
            safety.Discard();
            return fail(std::string("there is not enough room for ") + path + ": " + std::strerror(room));
        }
    }
    // Uses explicit offsets, so the file positions play no part: the staging descriptor stands at
    // its end after being written, and `fd` is used again for the restore. The inner loop carries
    // on after a short write. A source that ends before `size` counts as a failure.
    auto copyAll = [](int from, int to, std::uint64_t size) {
        std::vector<std::uint8_t> buffer(1 << 20);
        for (std::uint64_t done = 0; done < size;) {
            const auto want = static_cast<std::size_t>(std::min<std::uint64_t>(buffer.size(), size - done));
            const ssize_t got = ::pread(from, buffer.data(), want, static_cast<off_t>(done));
            if (got <= 0)
                return false;
            for (ssize_t put = 0; put < got;) {
                const ssize_t n = ::pwrite(to, buffer.data() + put, static_cast<std::size_t>(got - put),
                                           static_cast<off_t>(done) + put);
                if (n <= 0)
                    return false;
                put += n;
            }
            done += static_cast<std::uint64_t>(got);
        }
        return true;
    };
    // pwrite does not shorten a file, so ftruncate cuts off the old tail when the new content is
    // smaller. The flush comes before the copy of the old bytes may be discarded.
    bool ok = copyAll(stage, fd, newSize) && ::ftruncate(fd, static_cast<off_t>(newSize)) == 0 && ::fsync(fd) == 0;
    if (!ok) {
        // Built first, since the restore below makes calls that can change errno.
        std::string reason = Why("cannot write " + path);
        // Put the old contents back from the copy.
        const int old = ::open(safety.CopyPath().c_str(), O_RDONLY | O_CLOEXEC);
        const bool restored = old >= 0 && copyAll(old, fd, oldSize) &&
                              ::ftruncate(fd, static_cast<off_t>(oldSize)) == 0 && ::fsync(fd) == 0;
        if (old >= 0)
            ::close(old);
        if (restored)
            safety.Discard();
        else
            reason += "; the old contents are kept in " + safety.CopyPath();
        ::close(fd);
        return fail(reason);
    }
    safety.Discard();
    if (::close(fd) != 0)
        return fail(Why("closing " + path + " reported an error"));
    // A paged image now reads the new bytes: it moves to the staging copy of
    // them, and the history that pointed into the old bytes is gone.
    if (m_file && m_file->IsPaged()) {
        // The open descriptor, or the bytes read into memory for a small file, outlives the
        // unlinking of the staging name when this function returns.
        auto image = FileImage::Open(staging, m_options.pageThreshold, why);
        if (!image)
            image = FileImage::Open(path, m_options.pageThreshold, why);
        if (image) {
            m_file = std::move(image);
            m_added.clear();
            m_pieces.clear();
            if (m_file->Size() > 0)
                m_pieces.push_back({false, 0, m_file->Size()});
            InvalidateStarts();
            m_undo.clear();
            m_redo.clear();
            m_open = {};
            m_stepDepth = 0;
        }
    }
    m_savedId = m_undo.empty() ? 0 : m_undo.back().id;
    return true;
}

std::uint64_t ByteStore::Total(const std::vector<Piece>& pieces)
{
    std::uint64_t total = 0;
    for (const Piece& p : pieces)
        total += p.length;
    return total;
}

// Needs `offset` below m_length, which also means at least one piece; otherwise the index would
// underflow. The search finds the first start beyond `offset` and steps back one. With pieces of
// 4, 3 and 5 bytes the starts are 0, 4 and 7, so offset 5 gives index 1 and pieceStart 4.
std::size_t ByteStore::PieceIndexAt(std::uint64_t offset, std::uint64_t& pieceStart) const
{
    if (!m_startsValid) {
        m_starts.resize(m_pieces.size());
        std::uint64_t pos = 0;
        for (std::size_t i = 0; i < m_pieces.size(); ++i) {
            m_starts[i] = pos;
            pos += m_pieces[i].length;
        }
        m_startsValid = true;
    }
    auto it = std::upper_bound(m_starts.begin(), m_starts.end(), offset);
    const auto index = static_cast<std::size_t>(it - m_starts.begin()) - 1;
    pieceStart = m_starts[index];
    return index;
}

std::size_t ByteStore::Read(std::uint64_t offset, std::uint8_t* out, std::size_t count) const
{
    if (offset >= m_length || count == 0)
        return 0;
    count = static_cast<std::size_t>(std::min<std::uint64_t>(count, m_length - offset));
    std::uint64_t pieceStart = 0;
    std::size_t i = PieceIndexAt(offset, pieceStart);
    std::size_t copied = 0;
    std::uint64_t within = offset - pieceStart;
    while (copied < count && i < m_pieces.size()) {
        const Piece& p = m_pieces[i];
        // `within` is nonzero only for the first piece; later ones are read from their beginning.
        // Bytes a shortened paged file no longer has arrive as zeros and still count as copied.
        const auto n = static_cast<std::size_t>(std::min<std::uint64_t>(p.length - within, count - copied));
        if (p.added)
            std::memcpy(out + copied, m_added.data() + p.start + within, n);
        else
            m_file->Read(p.start + within, out + copied, n);
        copied += n;
        within = 0;
        ++i;
    }
    return copied;
}

std::vector<std::uint8_t> ByteStore::Read(std::uint64_t offset, std::size_t count) const
{
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(
        std::min<std::uint64_t>(count, offset < m_length ? m_length - offset : 0)));
    bytes.resize(Read(offset, bytes.data(), bytes.size()));
    return bytes;
}

// Makes `offset` a piece boundary and returns the index of the piece starting there, or the list's
// size at or past the end. Splitting a piece of 10 bytes at 4 leaves lengths 4 and 6, the tail's
// start moved on by 4. The content does not change.
std::size_t ByteStore::SplitAt(std::uint64_t offset)
{
    if (offset >= m_length)
        return m_pieces.size();
    std::uint64_t pieceStart = 0;
    const std::size_t i = PieceIndexAt(offset, pieceStart);
    if (pieceStart == offset)
        return i;
    const std::uint64_t cut = offset - pieceStart;
    Piece tail = m_pieces[i];
    tail.start += cut;
    tail.length -= cut;
    m_pieces[i].length = cut;
    m_pieces.insert(m_pieces.begin() + static_cast<std::ptrdiff_t>(i) + 1, tail);
    InvalidateStarts();
    return i + 1;
}

std::vector<ByteStore::Piece> ByteStore::Splice(std::uint64_t offset, std::uint64_t removeCount,
                                                const std::vector<Piece>& insert)
{
    const std::size_t first = SplitAt(offset);
    // Runs second because the first split can shift indexes. This one cuts at or after `offset`,
    // so `first` stays valid.
    const std::size_t last = SplitAt(offset + removeCount);
    std::vector<Piece> removed(m_pieces.begin() + static_cast<std::ptrdiff_t>(first),
                               m_pieces.begin() + static_cast<std::ptrdiff_t>(last));
    m_pieces.erase(m_pieces.begin() + static_cast<std::ptrdiff_t>(first),
                   m_pieces.begin() + static_cast<std::ptrdiff_t>(last));
    m_pieces.insert(m_pieces.begin() + static_cast<std::ptrdiff_t>(first), insert.begin(), insert.end());
    m_length = m_length - removeCount + Total(insert);

    // Join pieces that continue each other, so that typing a run of bytes
    // stays one piece.
    auto joinAt = [this](std::size_t right) {
        if (right == 0 || right >= m_pieces.size())
            return;
        Piece& a = m_pieces[right - 1];
        const Piece& b = m_pieces[right];
        if (a.added == b.added && a.start + a.length == b.start) {
            a.length += b.length;
            m_pieces.erase(m_pieces.begin() + static_cast<std::ptrdiff_t>(right));
        }
    };
    // The right-hand seam goes first, as erasing a piece there does not move the index of the
    // left-hand one.
    joinAt(first + insert.size());
    joinAt(first);
    InvalidateStarts();
    return removed;
}

void ByteStore::Record(Change change, bool joinLastStep)
{
    // Undone steps apply to content that this edit has just changed, so they can't be redone any
    // more.
    m_redo.clear();
    if (m_stepDepth > 0) {
        m_open.changes.push_back(std::move(change));
        return;
    }
    if (joinLastStep && !m_undo.empty()) {
        // A new id: the joined step is a state that was never saved.
        m_undo.back().id = m_nextId++;
        m_undo.back().changes.push_back(std::move(change));
        return;
    }
    Step step;
    step.id = m_nextId++;
    step.changes.push_back(std::move(change));
    m_undo.push_back(std::move(step));
}

void ByteStore::BeginStep() { ++m_stepDepth; }

void ByteStore::EndStep()
{
    // Only the outermost EndStep closes the step, and a call without a BeginStep is ignored. A
    // step without changes is dropped, so Undo and Redo can rely on a first and last change.
    if (m_stepDepth == 0 || --m_stepDepth > 0)
        return;
    if (m_open.changes.empty())
        return;
    m_open.id = m_nextId++;
    m_undo.push_back(std::move(m_open));
    m_open = {};
}

void ByteStore::Replace(std::uint64_t offset, std::uint64_t removeCount, const std::uint8_t* data, std::size_t count,
                        bool joinLastStep)
{
    // Both values are clamped: in 10 bytes, removing 5 at offset 8 removes 2.
    offset = std::min(offset, m_length);
    removeCount = std::min(removeCount, m_length - offset);
    if (removeCount == 0 && count == 0)
        return;
    Change change;
    change.offset = offset;
    if (count > 0) {
        // The piece's start is the buffer's size before the append. Earlier pieces, also those
        // held by the history, keep their positions because bytes are only added at the end.
        change.inserted.push_back({true, m_added.size(), count});
        m_added.insert(m_added.end(), data, data + count);
    }
    change.removed = Splice(offset, removeCount, change.inserted);
    Record(std::move(change), joinLastStep);
}

void ByteStore::Insert(std::uint64_t offset, const std::uint8_t* data, std::size_t count)
{
    Replace(offset, 0, data, count);
}

void ByteStore::Overwrite(std::uint64_t offset, const std::uint8_t* data, std::size_t count)
{
    offset = std::min(offset, m_length);
    // With 10 bytes, writing 4 at offset 8 replaces 2 and appends 2, giving a length of 12.
    Replace(offset, std::min<std::uint64_t>(count, m_length - offset), data, count);
}

void ByteStore::Erase(std::uint64_t offset, std::uint64_t count) { Replace(offset, count, nullptr, 0); }

std::optional<std::uint64_t> ByteStore::Undo()
{
    if (m_undo.empty())
        return std::nullopt;
    Step step = std::move(m_undo.back());
    m_undo.pop_back();
    // Goes backwards because each offset refers to the content as the changes before it left it.
    // Changes name byte offsets and lengths, not list indexes, so pieces joined or split since
    // then do no harm.
    for (auto it = step.changes.rbegin(); it != step.changes.rend(); ++it)
        Splice(it->offset, Total(it->inserted), it->removed);
    const std::uint64_t where = step.changes.front().offset;
    m_redo.push_back(std::move(step));
    return where;
}

std::optional<std::uint64_t> ByteStore::Redo()
{
    if (m_redo.empty())
        return std::nullopt;
    Step step = std::move(m_redo.back());
    m_redo.pop_back();
    for (const Change& change : step.changes)
        Splice(change.offset, Total(change.removed), change.inserted);
    const Change& last = step.changes.back();
    // Just behind the last inserted bytes, or at the offset itself after a pure removal.
    const std::uint64_t where = last.offset + Total(last.inserted);
    m_undo.push_back(std::move(step));
    return where;
}

// Ids start at 1, so 0 stands for an empty history alone. Saved at id 2, undoing to 1 reads as
// modified and redoing clears it; a new edit after the undo gets a fresh id and can't pass for the
// saved state.
bool ByteStore::IsModified() const { return (m_undo.empty() ? 0 : m_undo.back().id) != m_savedId; }

std::optional<std::uint64_t> ByteStore::FindForward(const std::vector<std::uint8_t>& pattern, std::uint64_t from,
                                                    bool matchCase) const
{
    const std::size_t m = pattern.size();
    if (m == 0 || m > m_length)
        return std::nullopt;
    std::vector<std::uint8_t> pat = pattern;
    if (!matchCase)
        FoldAscii(pat.data(), m);
    const std::uint64_t lastStart = m_length - m;
    std::vector<std::uint8_t> buf;
    for (std::uint64_t lo = from; lo <= lastStart;) {
        const std::uint64_t hi = std::min<std::uint64_t>(lastStart + 1, lo + m_options.searchChunk);
        // The extra m - 1 bytes let a match start in this window and end in the next. With 10
        // bytes, a pattern of 3 and a chunk of 4, the reads cover 0 to 5 and 4 to 9, testing
        // starts 0 to 3 and 4 to 7.
        buf.resize(static_cast<std::size_t>(hi - lo) + m - 1);
        const std::size_t n = Read(lo, buf.data(), buf.size());
        if (!matchCase)
            FoldAscii(buf.data(), n);
        if (const void* hit = ::memmem(buf.data(), n, pat.data(), m))
            return lo + static_cast<std::uint64_t>(static_cast<const std::uint8_t*>(hit) - buf.data());
        lo = hi;
    }
    return std::nullopt;
}

std::optional<std::uint64_t> ByteStore::FindBackward(const std::vector<std::uint8_t>& pattern, std::uint64_t before,
                                                     bool matchCase) const
{
    const std::size_t m = pattern.size();
    if (m == 0 || m > m_length)
        return std::nullopt;
    std::vector<std::uint8_t> pat = pattern;
    if (!matchCase)
        FoldAscii(pat.data(), m);
    // The cap keeps a whole pattern inside the content: with 10 bytes and a pattern of 3, hi is at
    // most 8, so the last start tried is 7.
    std::uint64_t hi = std::min<std::uint64_t>(before, m_length - m + 1);  // match starts lie below hi
    std::vector<std::uint8_t> buf;
    while (hi > 0) {
        const std::uint64_t lo = hi > m_options.searchChunk ? hi - m_options.searchChunk : 0;
        buf.resize(static_cast<std::size_t>(hi - lo) + m - 1);
        const std::size_t n = Read(lo, buf.data(), buf.size());
        if (!matchCase)
            FoldAscii(buf.data(), n);
        std::size_t limit = static_cast<std::size_t>(hi - lo);  // candidate starts are below limit
        while (limit > 0) {
            // Jumps back from one occurrence of the pattern's first byte to the one before. Since
            // k is below hi - lo, the m bytes compared stay within the buffer, and the first full
            // match is the last one in the content below `before`.
            const void* p = ::memrchr(buf.data(), pat[0], limit);
            if (!p)
                break;
            const auto k = static_cast<std::size_t>(static_cast<const std::uint8_t*>(p) - buf.data());
            if (std::memcmp(buf.data() + k, pat.data(), m) == 0)
                return lo + k;
            limit = k;
        }
        hi = lo;
    }
    return std::nullopt;
}

}  // namespace bytewarden
