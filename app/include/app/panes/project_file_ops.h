/// @file File operations of the project pane: renames and moves that never
/// replace, deletes that never follow links, copies that never overwrite, and
/// the text a file gives for the clipboard.
#pragma once

#include <cstddef>
#include <string>

namespace app {

/// A folder and a name joined with one "/".
std::string JoinPath(const std::string& folder, const std::string& name);
/// The folder part of a path ("/" for a top-level entry, "" for a bare name).
std::string ParentFolderOf(const std::string& path);
/// The last component of a path.
std::string NameOfPath(const std::string& path);

/// A name the pane may create or give: not empty, no "/", not "." or "..".
bool IsValidItemName(const std::string& name);

/// Renames within the file system without ever replacing an existing target
/// (renameat2 RENAME_NOREPLACE). Where the file system does not offer that, a
/// file is moved by link() + unlink() and a folder is refused. False with
/// errno set on failure; the source is then where it was.
bool RenameNoReplace(const std::string& from, const std::string& to);

/// As RenameNoReplace; across file systems the source is copied whole (files
/// written and synced, links recreated as links) and removed only after the
/// copy is complete. A failed copy removes what it made of the target.
bool MoveNoReplace(const std::string& from, const std::string& to);

/// Copies one regular file to a path that must not exist yet; the copy is
/// synced before it counts. A failure removes the partial copy.
bool CopyFileNoReplace(const std::string& from, const std::string& to);

/// Removes a file, a link (never what it points at) or a folder with
/// everything in it, without following any link. True when nothing of it is
/// left.
bool DeletePathNoFollow(const std::string& path);

/// The bytes copy-text reads from a file at most.
inline constexpr std::size_t kCopyTextLimit = 250000;

/// The text of a file for the clipboard or the editor: its first
/// kCopyTextLimit bytes decoded by the encoding the detector finds (the Ansi
/// charset when none) into UTF-8, ending before the first NUL character and
/// never inside a character. "" when the file cannot be read. Only a regular
/// file is read (a FIFO would wait for a writer): for anything else `refused`,
/// when given, gets the reason followed by the path, for the user.
std::string ReadFileTextForCopy(const std::string& path, std::string* refused = nullptr);

}  // namespace app
