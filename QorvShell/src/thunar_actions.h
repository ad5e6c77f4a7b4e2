/// @file Our action in Thunar's uca.xml, added and removed without touching the user's own.
///
/// The file is read as XML: only the one <action> element (a child of the
/// <actions> root) whose <unique-id> is ours is added or removed, and every
/// other byte of the file stays as it stands. A file that cannot be read as
/// such a list is never written.
#pragma once

#include <optional>
#include <string>

namespace qorvshell {

/// The unique id of our action in uca.xml.
inline constexpr const char* kThunarActionId = "plumora-pro-qorvshell";

/// uca.xml with our action as the last one (an older copy of ours removed);
/// an empty text gives a new file. Nothing when the text is no list of actions.
std::optional<std::string> MergeThunarAction(const std::string& ucaXml, const std::string& helper);
/// uca.xml without our action; `found` says whether it was there. An empty
/// text stays empty; nothing when the text is no list of actions.
std::optional<std::string> RemoveThunarAction(const std::string& ucaXml, bool* found = nullptr);

/// True when `rest` (uca.xml with our action removed) is what adding our
/// action to `before` and removing it again gives: nothing else in the file
/// changed meanwhile, so `before` can take its place byte for byte.
bool ThunarFileUnchangedSince(const std::string& before, const std::string& rest);

/// The message for a uca.xml that was left alone because it could not be read.
std::string ThunarFileNotUnderstoodText(const std::string& path);

}  // namespace qorvshell
