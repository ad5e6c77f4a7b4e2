/// @file A complete copy of a file's old contents, kept on disk while the file
/// is overwritten in place (a file with several hard links, or in a folder
/// that cannot be written), so that a killed writer never leaves the user
/// with old and new bytes mixed and nothing to go back to.
///
/// The copy lies in the recovery folder beside the program's settings (or,
/// when that cannot be made, in the file's own folder) as
/// "NAME.plumora-PID-N.copy" (mode 0600) with a record "NAME.plumora-PID-N.target"
/// naming the file and the copy's size. The record is written only after the
/// copy is complete and flushed; both go once the new contents are flushed.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

/// $PLUMORA_SETTINGS_DIR/Recovery, else $XDG_CONFIG_HOME/Kettlewick/Plumora-Pro/Recovery.
std::string GetRecoveryFolder();

class InPlaceCopy {
public:
    InPlaceCopy() = default;
    ~InPlaceCopy() = default;  // a copy not finished stays on disk on purpose
    InPlaceCopy(const InPlaceCopy&) = delete;
    InPlaceCopy& operator=(const InPlaceCopy&) = delete;

    /// Copies the current contents of `target` and flushes the copy and its
    /// record. False with `error` set when no complete copy could be made;
    /// the caller must then not overwrite the file.
    bool Make(const std::string& target, std::string* error);
    /// Removes the copy and its record (after the new contents are flushed).
    void Discard();
    const std::string& CopyPath() const { return m_copy; }

private:
    std::string m_copy;
    std::string m_record;
};

/// Overwrites `path` in place with `bytes` under an InPlaceCopy: on failure
/// the old contents are put back; a crash leaves the copy for the next start.
bool WriteFileInPlace(const std::string& path, std::string_view bytes, std::string* error);

/// A copy left by a writer that did not finish (its process has ended).
struct LeftoverCopy {
    std::string copyPath;
    std::string recordPath;
    std::string targetPath;
    std::uint64_t size = 0;
    bool complete = false;  ///< the copy has the size its record names
};

/// Copies left in the recovery folder by writers no longer running.
std::vector<LeftoverCopy> FindLeftoverCopies(const std::string& folder = GetRecoveryFolder());
/// Writes the copy's bytes back over its target (in place) and removes the copy.
bool RestoreLeftoverCopy(const LeftoverCopy& copy, std::string* error);
/// Removes a copy and its record (the user declined it).
bool RemoveLeftoverCopy(const LeftoverCopy& copy);

}  // namespace platform
