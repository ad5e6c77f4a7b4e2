/// @file CFileWatcher: tells the program when another program changes an open document's file.
#pragma once

#include "editor/folder_watch_service.h"
#include "editor/wispen_host.h"

#include <cstdint>
#include <functional>
#include <string>

namespace editor {

/// What a file looked like on disk: a write, a truncation or a replacement
/// by rename each change it. A missing file is all zeros.
struct FileStamp {
    bool exists = false;
    std::int64_t modifiedNs = 0;  ///< last write, nanoseconds since the epoch
    std::uint64_t size = 0;
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    bool operator==(const FileStamp&) const = default;
};

/// Watches one document's file through the folder watch service. A change
/// is judged by the file's stamp against the one taken at the last load or
/// save, so the events of the document's own save (which arrive after it)
/// match and stay silent. The first change is reported; later ones are not
/// until the document re-arms the watcher. Main thread only.
class CFileWatcher {
public:
    /// Called with the watched path when a change is reported.
    using Notify = std::function<void(const std::string& path)>;

    explicit CFileWatcher(Notify notify, CFolderWatchService* service = nullptr);
    ~CFileWatcher();
    CFileWatcher(const CFileWatcher&) = delete;
    CFileWatcher& operator=(const CFileWatcher&) = delete;

    /// Starts watching a file: its folder is watched and its stamp taken now.
    /// A running watch is stopped first. False for a path without a folder.
    bool Start(const std::string& path);
    /// Stops watching (nothing when not running).
    void Stop();
    /// Re-arms the watcher after the document reacted to a report (false),
    /// or silences it (true).
    void SetReported(bool value) { m_reported = value; }
    bool IsReported() const { return m_reported; }
    /// Takes the stamp again (after the document read the file anew).
    void TakeStamp() { m_lastStamp = GetFileStamp(m_path); }
    bool IsRunning() const { return m_subscription != 0; }

    std::string GetPath() const { return m_path; }
    std::string GetFolder() const { return m_folder; }

    /// The file's stamp now (all zeros when it cannot be found).
    static FileStamp GetFileStamp(const std::string& path);
    /// True when the stamp differs from the last one seen, which it then becomes.
    bool HasTimeChanged();

private:
    void OnFolderChange(const FolderChange& change);

    Notify m_notify;
    CFolderWatchService* m_service;
    std::string m_path;
    std::string m_folder;
    std::string m_name;
    FileStamp m_lastStamp;
    bool m_reported = false;
    CFolderWatchService::SubscriptionId m_subscription = 0;
};

/// The file-watch part of a text document's hooks; the program's hooks
/// object adds the backups to it.
class CFileWatchHooks : public IDocumentFileHooks {
public:
    explicit CFileWatchHooks(CFileWatcher::Notify notify) : m_watcher(std::move(notify)) {}
    void WatchStart(const std::string& path) override { m_watcher.Start(path); }
    void WatchStop() override { m_watcher.Stop(); }
    void WatchRearm(bool reloaded) override
    {
        if (reloaded)
            m_watcher.TakeStamp();
        m_watcher.SetReported(false);
    }
    CFileWatcher& GetWatcher() { return m_watcher; }

private:
    CFileWatcher m_watcher;
};

}  // namespace editor
