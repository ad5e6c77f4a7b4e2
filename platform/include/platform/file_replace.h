/// @file The shared road for replacing a file: temporary sibling named with the
/// writer's PID, writes that cannot spin on a zero-length result, extended
/// attributes carried over, links followed, leftovers of killed writers removed.
#pragma once

#include <cstddef>
#include <string>
#include <sys/types.h>

namespace platform {

/// The write(2) the shared road uses; tests swap it to inject faults
/// (EIO, ENOSPC, short and zero-length writes). nullptr restores ::write.
/// While one is installed, ReplaceWriter::CopyFrom writes every byte through
/// it instead of letting the kernel copy.
using WriteFunction = ssize_t (*)(int fd, const void* data, std::size_t size);
void SetWriteFunctionForTesting(WriteFunction fn);
/// The copy_file_range(2) ReplaceWriter::CopyFrom uses; tests swap it to be
/// a file system that answers 0 or fails. nullptr restores ::copy_file_range.
using CopyRangeFunction = ssize_t (*)(int fromFd, off_t* fromOffset, int toFd, off_t* toOffset, std::size_t size,
                                      unsigned flags);
void SetCopyRangeFunctionForTesting(CopyRangeFunction fn);
/// The fsync(2) ReplaceWriter::Commit uses; tests swap it to inject EIO.
/// nullptr restores ::fsync.
using SyncFunction = int (*)(int fd);
void SetSyncFunctionForTesting(SyncFunction fn);
/// The read(2) ReadWholeFile uses; tests swap it to inject EIO. nullptr restores ::read.
using ReadFunction = ssize_t (*)(int fd, void* data, std::size_t size);
void SetReadFunctionForTesting(ReadFunction fn);
ReadFunction GetReadFunction();
/// The ftruncate(2) of in-place writes; tests swap it to make the cut to the
/// new length, and the one that puts the old length back, fail. nullptr
/// restores ::ftruncate.
using TruncateFunction = int (*)(int fd, off_t length);
void SetTruncateFunctionForTesting(TruncateFunction fn);
/// ftruncate(2) through the function tests may have put in place.
int Truncate(int fd, off_t length);

/// Writes all bytes, retrying short writes and EINTR. A write that moves
/// nothing is retried a few times and then fails with EIO, so a device that
/// keeps answering 0 never hangs the caller. errno tells why on failure.
bool WriteAll(int fd, const void* data, std::size_t size);

/// The file a path names after following every symbolic link (also when the
/// last link points at a file that does not exist yet).
std::string ResolveSymlinks(const std::string& path);

/// Folder part of a path ("." when it has none).
std::string FolderOfPath(const std::string& path);

/// Copies the extended attributes (ACLs and security labels among them) of
/// one open file to another as far as the file systems allow; a failure to
/// copy one is not an error. Returns how many could not be copied.
int CopyExtendedAttributes(int fromFd, int toFd);

/// Name of the temporary sibling of `target` for this process and attempt:
/// ".NAME.plumora-PID-N" in the target's folder.
std::string TemporarySiblingName(const std::string& target, int attempt);

/// Removes temporary files ".NAME.plumora-PID-N" in a folder whose writer is
/// no longer running. With a non-empty `name` only the siblings of that file
/// name. Returns how many were removed.
int RemoveStaleTemporaries(const std::string& folder, const std::string& name = {});

/// Writes a new file beside `target` and puts it in the target's place.
/// The target's permission bits, owner (when allowed) and extended
/// attributes are kept. Destruction without Commit removes the temporary file.
class ReplaceWriter {
public:
    ReplaceWriter() = default;
    ~ReplaceWriter();
    ReplaceWriter(const ReplaceWriter&) = delete;
    ReplaceWriter& operator=(const ReplaceWriter&) = delete;

    /// Creates the temporary sibling of `target` (links already resolved by
    /// the caller). False with `error` set when no sibling can be made.
    bool Begin(const std::string& target, unsigned newFileMode, std::string* error);
    int Fd() const { return m_fd; }
    const std::string& TempPath() const { return m_temp; }
    /// errno of the last failure (for callers choosing another road).
    int LastErrno() const { return m_errno; }
    bool Write(const void* data, std::size_t size);
    /// Copies everything from `fromFd`'s offset to its end (a file that grows
    /// meanwhile is copied to its new end). The kernel copies within a file
    /// system; elsewhere, and where it copies nothing before the end the file
    /// had at the start, the bytes are read and written as Write does. A copy
    /// whose length is not the file's at the end fails (EIO).
    bool CopyFrom(int fromFd);
    /// fsync, close, rename over the target, fsync the folder.
    bool Commit(std::string* error);
    void Abandon();

private:
    bool FinishCopy(int fromFd, off_t start, off_t copied);

    std::string m_target;
    std::string m_temp;
    int m_fd = -1;
    int m_errno = 0;
};

}  // namespace platform
