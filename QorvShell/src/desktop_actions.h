/// @file The per-user file-manager actions that call the launch helper.
///
/// Dolphin, Nemo, Caja and PCManFM read action files from the user's data
/// folder; Thunar keeps all its custom actions in one uca.xml, into which our
/// action is merged beside the user's own. Every written file is listed in a
/// manifest so that unregistration removes exactly what registration wrote.
#pragma once

#include <cerrno>
#include <string>
#include <vector>

namespace qorvshell {

/// One thing written: a whole file, or our action inside Thunar's uca.xml.
struct DesktopEntry {
    enum class Kind { File, ThunarAction } kind = Kind::File;
    std::string path;
};

/// Quotes one argument for a desktop-entry Exec line (the value as stored in
/// the file, with the string escapes applied).
std::string QuoteExecArgument(const std::string& argument);

/// The contents of each action file for a helper path.
std::string DolphinServiceMenu(const std::string& helper);
std::string NemoAction(const std::string& helper);
std::string FileManagerAction(const std::string& helper);
/// WriteDesktopActions' answer for a uca.xml that is no list of actions (left as it is).
inline constexpr int kThunarFileNotUnderstood = EBADMSG;

/// Writes every action; on the first failure removes what it wrote and
/// returns the errno (kThunarFileNotUnderstood for a uca.xml it cannot read,
/// with the message in `error`). `written` lists what now stands.
int WriteDesktopActions(const std::string& helper, std::vector<DesktopEntry>& written, std::string* error);
/// Removes the listed entries (missing ones are fine). A uca.xml that cannot
/// be read as a list of actions is left as it is and returned.
std::vector<DesktopEntry> RemoveDesktopActions(const std::vector<DesktopEntry>& entries);

/// The manifest of written entries, in the user's data folder.
std::string ManifestPath();
bool WriteManifest(const std::vector<DesktopEntry>& entries, std::string* error);
std::vector<DesktopEntry> ReadManifest();

}  // namespace qorvshell
