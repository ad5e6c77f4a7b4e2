/// @file CFolderWatchService: one inotify watch per folder for the whole program, shared by reference count.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

class wxFileSystemWatcherBase;
class wxFileSystemWatcherEvent;

namespace editor {

/// One change in a watched folder, as the service hands it on.
struct FolderChange {
    enum Kind { Created = 1, Deleted = 2, Renamed = 4, Modified = 8, Attributes = 0x20, Lost = 0x80 };
    Kind kind = Modified;
    std::string path;     ///< the entry that changed (a rename: its old path)
    std::string newPath;  ///< a rename: its new path; else the same as path
    bool operator==(const FolderChange&) const = default;
};

/// Watches folders (not their subfolders) for the open documents and the
/// folder tree. Every subscriber names a folder and a callback; the folder
/// is watched once however many subscribe, and unwatched with the last one.
/// Watching the folder, not the file, sees a save that replaces the file by
/// a rename. Changes that arrive together are gathered, duplicates dropped,
/// and handed out after the current event, one callback per change.
///
/// Main thread only. The system watch needs a running event loop: folders
/// asked for before it runs are watched once `OnEventLoopEnter` is called.
class CFolderWatchService {
public:
    using Callback = std::function<void(const FolderChange&)>;
    using SubscriptionId = std::uint64_t;

    /// The program's one service.
    static CFolderWatchService& Get();

    CFolderWatchService();
    ~CFolderWatchService();
    CFolderWatchService(const CFolderWatchService&) = delete;
    CFolderWatchService& operator=(const CFolderWatchService&) = delete;

    /// Subscribe to the changes of a folder ("/a/b", no trailing slash
    /// needed). Never 0. A folder that cannot be watched (missing, no
    /// rights) reports nothing; the subscription still counts.
    SubscriptionId Watch(const std::string& folder, Callback callback);
    /// End a subscription (0 and unknown ids are ignored). Safe inside a callback.
    void Unwatch(SubscriptionId id);

    /// Watches folders asked for before the event loop ran.
    void OnEventLoopEnter();
    /// Ends every system watch before the program takes wx down; folders
    /// asked for later wait for the next OnEventLoopEnter.
    void Shutdown();
    /// The system watch of the folder is in place.
    bool IsWatching(const std::string& folder) const;
    /// Folders with at least one subscriber.
    std::size_t GetFolderCount() const { return m_folders.size(); }

private:
    struct Folder {
        int references = 0;
        bool watched = false;
    };
    struct Subscriber {
        std::string folder;
        Callback callback;
    };
    class Handler;

    static std::string Normalise(const std::string& folder);
    bool EnsureWatcher();
    void AddSystemWatch(const std::string& folder, Folder& state);
    void RemoveSystemWatch(const std::string& folder);
    void OnSystemEvent(wxFileSystemWatcherEvent& event);
    void Queue(const std::string& folder, FolderChange change);
    void Flush();

    std::unique_ptr<Handler> m_handler;
    std::unique_ptr<wxFileSystemWatcherBase> m_watcher;
    std::map<std::string, Folder> m_folders;
    std::map<SubscriptionId, Subscriber> m_subscribers;
    SubscriptionId m_nextId = 1;
    /// Gathered changes by folder, in arrival order, not yet handed out.
    std::vector<std::pair<std::string, FolderChange>> m_pending;
    std::unordered_set<std::string> m_pendingKeys;  ///< what m_pending holds, for dropping repeats
    bool m_flushQueued = false;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

}  // namespace editor
