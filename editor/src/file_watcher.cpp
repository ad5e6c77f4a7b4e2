/// @file CFileWatcher: a document's file judged by its stamp on every change of its folder.
#include "editor/file_watcher.h"

#include <sys/stat.h>

namespace editor {

CFileWatcher::CFileWatcher(Notify notify, CFolderWatchService* service)
    : m_notify(std::move(notify)), m_service(service ? service : &CFolderWatchService::Get())
{
}

CFileWatcher::~CFileWatcher()
{
    Stop();
}

FileStamp CFileWatcher::GetFileStamp(const std::string& path)
{
    struct stat st {};
    if (path.empty() || ::stat(path.c_str(), &st) != 0)
        return {};
    FileStamp stamp;
    stamp.exists = true;
    stamp.modifiedNs = std::int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    stamp.size = std::uint64_t(st.st_size);
    stamp.device = std::uint64_t(st.st_dev);
    stamp.inode = std::uint64_t(st.st_ino);
    return stamp;
}

bool CFileWatcher::HasTimeChanged()
{
    const FileStamp now = GetFileStamp(m_path);
    if (now == m_lastStamp)
        return false;
    m_lastStamp = now;
    return true;
}

bool CFileWatcher::Start(const std::string& path)
{
    Stop();
    m_path = path;
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return false;
    m_folder = slash == 0 ? std::string("/") : path.substr(0, slash);
    m_name = path.substr(slash + 1);
    m_lastStamp = GetFileStamp(path);
    m_subscription = m_service->Watch(m_folder, [this](const FolderChange& change) { OnFolderChange(change); });
    return true;
}

void CFileWatcher::Stop()
{
    if (m_subscription == 0)
        return;
    m_service->Unwatch(m_subscription);
    m_subscription = 0;
}

void CFileWatcher::OnFolderChange(const FolderChange& change)
{
    // Other files of the folder wake the watcher too; only this file's
    // entries (or lost events) are looked at, and only a new stamp counts.
    const bool mine = change.kind == FolderChange::Lost || change.path == m_path || change.newPath == m_path;
    if (!mine)
        return;
    if (HasTimeChanged() && !m_reported) {
        m_reported = true;
        if (m_notify)
            m_notify(m_path);
    }
}

}  // namespace editor
