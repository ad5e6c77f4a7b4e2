/// @file Small shared helpers.
#include "app/application/app_helpers.h"

#include "platform/child_process.h"
#include "platform/folders.h"

#include <cctype>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>
#include <wx/clipbrd.h>
#include <wx/filedlg.h>
#include <wx/utils.h>

// Stateless helpers for delimited text, paths, the clipboard and the user's folders. The special
// folders are found in two steps: GetSpecialFolder maps an id to a name or a fixed path, and
// XdgUserDir looks the name up in the desktop's user-dirs.dirs, read afresh on each call.
std::string GetDelimitedField(int index, const std::string& text, char delimiter)
{
    if (index < 0)
        return {};
    std::size_t start = 0;
    for (int i = 0;; ++i) {
        const std::size_t end = text.find(delimiter, start);
        // Only a field closed by a delimiter counts: with ';', "a;b" gives "a" for index 0 but an
        // empty string for index 1.
        if (end == std::string::npos)
            return {};
        if (i == index)
            return text.substr(start, end - start);
        start = end + 1;
    }
}

std::string CanonicalPath(const std::string& path)
{
    std::error_code ec;
    const std::filesystem::path absolute = std::filesystem::absolute(path, ec);
    if (ec)
        return path;
    // Links are resolved in the part of the path that exists, so a file not yet created still gets
    // a usable name. If that fails, "." and ".." are removed from the text alone.
    const std::filesystem::path canonical = std::filesystem::weakly_canonical(absolute, ec);
    return ec ? absolute.lexically_normal().string() : canonical.string();
}

bool IsFileReadOnly(const std::string& path)
{
    struct stat st {};
    if (stat(path.c_str(), &st) != 0)
        return false;
    // Read-only means that no write bit is set for anyone: 0444 counts, 0644 does not, even when
    // the current user is not the owner.
    return (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
}

bool CopyTextToClipboard(const std::string& text)
{
    wxClipboardLocker lock;
    if (!lock)
        return false;
    wxTheClipboard->Clear();
    // The clipboard takes ownership of the data object, so it must not be deleted here.
    return wxTheClipboard->SetData(new wxTextDataObject(wxString::FromUTF8(text)));
}

void OpenContainingFolder(const std::string& path)
{
    const auto slash = path.rfind('/');
    // The slash is kept so that a file in the root, "/a.txt", gives "/" and not an empty name.
    const std::string folder = slash == std::string::npos ? std::string(".") : path.substr(0, slash + 1);
    platform::StartProgram({"xdg-open", folder});
}

namespace {
// Reads XDG_<NAME>_DIR from user-dirs.dirs ("$HOME/Documents" form).
std::string XdgUserDir(const char* name, const char* fallback)
{
    const std::string home = platform::GetHomeFolder();
    std::ifstream in(platform::GetXdgConfigHome() + "/user-dirs.dirs");
    const std::string key = std::string("XDG_") + name + "_DIR=";
    std::string line;
    while (std::getline(in, line)) {
        if (!line.starts_with(key))
            continue;
        std::string v = line.substr(key.size());
        if (v.size() >= 2 && v.front() == '"' && v.back() == '"')
            v = v.substr(1, v.size() - 2);
        // The file is not run through a shell, so $HOME is replaced by hand: "$HOME/Music" with
        // home /home/u becomes /home/u/Music.
        if (v.starts_with("$HOME"))
            v = home + v.substr(5);
        if (!v.empty())
            return v;
    }
    // Reached when the file is missing, has no such key or gives it only empty values.
    return home + "/" + fallback;
}
}  // namespace

bool GetSpecialFolder(int folderId, std::string& out)
{
    switch (folderId) {
    case kFolderDesktop: out = XdgUserDir("DESKTOP", "Desktop"); return true;
    case kFolderDocuments: out = XdgUserDir("DOCUMENTS", "Documents"); return true;
    case kFolderTemplates: out = XdgUserDir("TEMPLATES", "Templates"); return true;
    case kFolderMusic: out = XdgUserDir("MUSIC", "Music"); return true;
    case kFolderPictures: out = XdgUserDir("PICTURES", "Pictures"); return true;
    case kFolderVideos: out = XdgUserDir("VIDEOS", "Videos"); return true;
    case kFolderAppData: out = platform::GetXdgConfigHome(); return true;
    case kFolderLocalAppData: out = platform::GetXdgDataHome(); return true;
    case kFolderProfile: out = platform::GetHomeFolder(); return true;
    case kFolderWindows: out = "/"; return true;
    case kFolderSystem: out = "/usr/bin"; return true;
    case kFolderProgramFiles: out = "/usr"; return true;
    default: out.clear(); return false;
    }
}

void GetMyDocumentsFolder(std::string& out) { GetSpecialFolder(kFolderDocuments, out); }

bool CreateFolderPath(const std::string& path) { return platform::MakeFolders(path, 0755); }

std::string GetModuleFilePath() { return platform::GetExecutablePath(); }

void GetCurrentFolder(std::string& out)
{
    std::vector<char> buf(4096);
    // On failure, such as a path longer than the buffer, `out` keeps what the caller had in it.
    if (getcwd(buf.data(), buf.size()))
        out = buf.data();
}

long GetFileDialogFlags(bool open)
{
    return open ? (wxFD_OPEN | wxFD_FILE_MUST_EXIST | wxFD_MULTIPLE) : (wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
}
