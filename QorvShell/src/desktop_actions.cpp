/// @file Action files for Dolphin, Nemo, Thunar, Caja and PCManFM, and their manifest.
#include "desktop_actions.h"

#include "server_module.h"
#include "thunar_actions.h"

#include "platform/atomic_file.h"
#include "platform/file_replace.h"
#include "platform/folders.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <optional>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace qorvshell {

namespace {

constexpr const char* kActionId = "plumora-pro-qorvshell";

std::string MenuText() { return ServerString(kStringMenuText); }
std::string HelpText() { return FillText(kHelpText, {MenuText()}); }
std::string Icon() { return ServerIconName(kBitmapMenu); }

int MakeParent(const std::string& path)
{
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    return ec ? ec.value() : 0;
}

int WriteFile(const std::string& path, const std::string& bytes, unsigned mode, std::string* error)
{
    if (const int e = MakeParent(path); e != 0) {
        if (error)
            *error = path + ": " + std::strerror(e);
        return e;
    }
    std::string why;
    errno = 0;
    if (!platform::WriteFileAtomically(path, bytes, &why, mode)) {
        const int e = errno ? errno : EIO;
        if (error)
            *error = path + ": " + why;
        return e;
    }
    // A service menu must be executable for Dolphin to trust it.
    if (chmod(path.c_str(), mode) != 0) {
        const int e = errno;
        if (error)
            *error = path + ": " + std::strerror(e);
        return e;
    }
    return 0;
}

/// uca.xml as it was before our action went in: "absent" or "file", a tab,
/// the path and a line end, then the bytes.
std::string ThunarRecordPath() { return platform::GetXdgDataHome() + "/plumora-pro/qorvshell-thunar-before"; }

struct ThunarRecord {
    bool absent = false;
    std::string bytes;
};

std::optional<ThunarRecord> ReadThunarRecord(const std::string& path)
{
    std::string text;
    if (!platform::ReadWholeFile(ThunarRecordPath(), text))
        return std::nullopt;
    const std::size_t tab = text.find('\t');
    const std::size_t eol = text.find('\n');
    if (tab == std::string::npos || eol == std::string::npos || tab > eol ||
        text.compare(tab + 1, eol - tab - 1, path) != 0)
        return std::nullopt;
    const std::string kind = text.substr(0, tab);
    if (kind != "absent" && kind != "file")
        return std::nullopt;
    return ThunarRecord{kind == "absent", text.substr(eol + 1)};
}

std::string DolphinPath() { return platform::GetXdgDataHome() + "/kio/servicemenus/plumora-pro.desktop"; }
std::string NemoPath() { return platform::GetXdgDataHome() + "/nemo/actions/plumora-pro.nemo_action"; }
std::string FileManagerPath() { return platform::GetXdgDataHome() + "/file-manager/actions/plumora-pro.desktop"; }
std::string ThunarPath() { return platform::GetXdgConfigHome() + "/Thunar/uca.xml"; }

}  // namespace

std::string QuoteExecArgument(const std::string& argument)
{
    // Exec quoting: inside double quotes, \ " ` $ are escaped with a backslash;
    // then the key file's own escaping doubles every backslash. % is doubled
    // so that no field code is read into the path.
    std::string quoted = "\"";
    for (char c : argument) {
        if (c == '"' || c == '`' || c == '$' || c == '\\')
            quoted += '\\';
        if (c == '%')
            quoted += '%';
        quoted += c;
    }
    quoted += '"';
    std::string out;
    for (char c : quoted) {
        if (c == '\\')
            out += "\\\\";
        else if (c == '\n')
            out += "\\n";
        else
            out += c;
    }
    return out;
}

std::string DolphinServiceMenu(const std::string& helper)
{
    std::ostringstream s;
    s << "[Desktop Entry]\n"
      << "Type=Service\n"
      << "MimeType=all/allfiles;\n"
      << "X-KDE-ServiceTypes=KonqPopupMenu/Plugin\n"
      << "Actions=" << kActionId << ";\n\n"
      << "[Desktop Action " << kActionId << "]\n"
      << "Name=" << MenuText() << "\n"
      << "Icon=" << Icon() << "\n"
      << "Exec=" << QuoteExecArgument(helper) << " %F\n";
    return s.str();
}

std::string NemoAction(const std::string& helper)
{
    std::ostringstream s;
    s << "[Nemo Action]\n"
      << "Active=true\n"
      << "Name=" << MenuText() << "\n"
      << "Comment=" << HelpText() << "\n"
      << "Exec=" << QuoteExecArgument(helper) << " %F\n"
      << "Icon-Name=" << Icon() << "\n"
      << "Selection=notnone\n"
      << "Extensions=nodirs;\n";
    return s.str();
}

std::string FileManagerAction(const std::string& helper)
{
    std::ostringstream s;
    s << "[Desktop Entry]\n"
      << "Type=Action\n"
      << "Name=" << MenuText() << "\n"
      << "Tooltip=" << HelpText() << "\n"
      << "Icon=" << Icon() << "\n"
      << "Profiles=open;\n\n"
      << "[X-Action-Profile open]\n"
      << "Exec=" << QuoteExecArgument(helper) << " %F\n"
      << "MimeTypes=all/allfiles;\n"
      << "SelectionCount=>0\n";
    return s.str();
}

int WriteDesktopActions(const std::string& helper, std::vector<DesktopEntry>& written, std::string* error)
{
    struct File {
        std::string path;
        std::string bytes;
        unsigned mode;
    };
    const File files[] = {
        {DolphinPath(), DolphinServiceMenu(helper), 0755},
        {NemoPath(), NemoAction(helper), 0644},
        {FileManagerPath(), FileManagerAction(helper), 0644},
    };
    for (const File& f : files) {
        if (const int e = WriteFile(f.path, f.bytes, f.mode, error); e != 0) {
            RemoveDesktopActions(written);
            written.clear();
            return e;
        }
        written.push_back({DesktopEntry::Kind::File, f.path});
    }
    const std::string uca = ThunarPath();
    std::string old;
    errno = 0;
    const bool read = platform::ReadWholeFile(uca, old);
    const bool absent = !read && errno == ENOENT;
    if (!read && !absent) {
        const int e = errno ? errno : EIO;
        if (error)
            *error = uca + ": " + std::strerror(e);
        RemoveDesktopActions(written);
        written.clear();
        return e;
    }
    // A uca.xml that is not a list of actions is the user's to mend: it is
    // left as it is, never overwritten.
    const std::optional<std::string> merged = MergeThunarAction(old, helper);
    if (!merged) {
        if (error)
            *error = ThunarFileNotUnderstoodText(uca);
        RemoveDesktopActions(written);
        written.clear();
        return kThunarFileNotUnderstood;
    }
    // The file keeps its mode (also a read-only one) and a link to it stays a link.
    std::string why;
    errno = 0;
    if (const int e = MakeParent(uca); e != 0 || !platform::WriteFileAtomically(uca, *merged, &why, 0644)) {
        const int code = e != 0 ? e : errno ? errno : EIO;
        if (error)
            *error = uca + ": " + (e != 0 ? std::strerror(e) : why);
        RemoveDesktopActions(written);
        written.clear();
        return code;
    }
    written.push_back({DesktopEntry::Kind::ThunarAction, uca});
    // The file as it was, for unregistering to give back byte for byte (a
    // file that already held our action keeps the record of the first time).
    bool ours = false;
    if (!RemoveThunarAction(old, &ours) || !ours)
        WriteFile(ThunarRecordPath(), (absent ? "absent\t" : "file\t") + uca + "\n" + old, 0600, nullptr);
    return 0;
}

std::vector<DesktopEntry> RemoveDesktopActions(const std::vector<DesktopEntry>& entries)
{
    std::vector<DesktopEntry> notUnderstood;
    for (const DesktopEntry& entry : entries) {
        if (entry.kind == DesktopEntry::Kind::File) {
            unlink(entry.path.c_str());
            continue;
        }
        std::string uca;
        if (!platform::ReadWholeFile(entry.path, uca)) {
            unlink(ThunarRecordPath().c_str());
            continue;
        }
        bool found = false;
        const std::optional<std::string> rest = RemoveThunarAction(uca, &found);
        if (!rest) {
            notUnderstood.push_back(entry);  // the record stays for the next try
            continue;
        }
        // Unchanged but for our action: the file goes back to what it was
        // (also `<actions/>`, an empty file or none); otherwise only our
        // action goes. Writing keeps the mode and follows a link.
        const std::optional<ThunarRecord> record = ReadThunarRecord(entry.path);
        if (record && ThunarFileUnchangedSince(record->bytes, *rest)) {
            if (record->absent)
                unlink(platform::ResolveSymlinks(entry.path).c_str());
            else if (uca != record->bytes)
                platform::WriteFileAtomically(entry.path, record->bytes);
        } else if (found) {
            platform::WriteFileAtomically(entry.path, *rest);
        }
        unlink(ThunarRecordPath().c_str());
    }
    return notUnderstood;
}

std::string ManifestPath()
{
    return platform::GetXdgDataHome() + "/plumora-pro/qorvshell-manifest";
}

bool WriteManifest(const std::vector<DesktopEntry>& entries, std::string* error)
{
    std::string text;
    for (const DesktopEntry& e : entries)
        text += (e.kind == DesktopEntry::Kind::File ? "file\t" : "thunar\t") + e.path + "\n";
    return WriteFile(ManifestPath(), text, 0644, error) == 0;
}

std::vector<DesktopEntry> ReadManifest()
{
    std::vector<DesktopEntry> entries;
    std::string text;
    if (!platform::ReadWholeFile(ManifestPath(), text))
        return entries;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        const std::size_t tab = line.find('\t');
        if (tab == std::string::npos)
            continue;
        const std::string kind = line.substr(0, tab);
        const std::string path = line.substr(tab + 1);
        if (kind == "file")
            entries.push_back({DesktopEntry::Kind::File, path});
        else if (kind == "thunar")
            entries.push_back({DesktopEntry::Kind::ThunarAction, path});
    }
    return entries;
}

}  // namespace qorvshell
