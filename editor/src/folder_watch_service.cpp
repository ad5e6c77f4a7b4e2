/// @file CFolderWatchService over wxFileSystemWatcher (inotify on the main loop).
#include "editor/folder_watch_service.h"

#include "platform/native_path.h"

#include <algorithm>
#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/filename.h>
#include <wx/fswatcher.h>
#include <wx/log.h>

namespace editor {

namespace {

/// What subscribers hear of; reads (access) are left out, or every load of
/// a watched file would wake its watchers.
constexpr int kWatchedEvents = wxFSW_EVENT_CREATE | wxFSW_EVENT_DELETE | wxFSW_EVENT_RENAME | wxFSW_EVENT_MODIFY |
                               wxFSW_EVENT_ATTRIB | wxFSW_EVENT_WARNING | wxFSW_EVENT_ERROR;

std::string ParentOf(const std::string& path)
{
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return {};
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

}  // namespace

/// Receives the watcher's events for the service.
class CFolderWatchService::Handler : public wxEvtHandler {
public:
    explicit Handler(CFolderWatchService& service) : m_service(service)
    {
        Bind(wxEVT_FSWATCHER, &Handler::OnEvent, this);
    }

private:
    void OnEvent(wxFileSystemWatcherEvent& event) { m_service.OnSystemEvent(event); }
    CFolderWatchService& m_service;
};

CFolderWatchService& CFolderWatchService::Get()
{
    static CFolderWatchService service;
    return service;
}

CFolderWatchService::CFolderWatchService() : m_handler(std::make_unique<Handler>(*this)) {}

CFolderWatchService::~CFolderWatchService()
{
    *m_alive = false;
    // The system watcher goes before the handler it reports to.
    Shutdown();
}

std::string CFolderWatchService::Normalise(const std::string& folder)
{
    std::string result = folder;
    while (result.size() > 1 && result.back() == '/')
        result.pop_back();
    return result;
}

bool CFolderWatchService::EnsureWatcher()
{
    if (m_watcher)
        return true;
    // inotify's descriptor joins the running loop: none yet, none made.
    if (!wxEventLoopBase::GetActive() || !wxTheApp)
        return false;
    m_watcher = std::make_unique<wxFileSystemWatcher>();
    m_watcher->SetOwner(m_handler.get());
    return true;
}

void CFolderWatchService::AddSystemWatch(const std::string& folder, Folder& state)
{
    // wx expands "$NAME" and "$(...)" in the paths it is given, so such a
    // folder would be watched under another name (or not at all, with a
    // warning box): it is not watched.
    if (state.watched || folder.find('$') != std::string::npos || !EnsureWatcher())
        return;
    // A missing or unreadable folder is not watched; wx would log an error box.
    wxLogNull quiet;
    state.watched = m_watcher->Add(wxFileName::DirName(platform::PathToWx(folder)), kWatchedEvents);
}

CFolderWatchService::SubscriptionId CFolderWatchService::Watch(const std::string& folder, Callback callback)
{
    const std::string key = Normalise(folder);
    const SubscriptionId id = m_nextId++;
    m_subscribers[id] = Subscriber{key, std::move(callback)};
    Folder& state = m_folders[key];
    ++state.references;
    if (!key.empty())
        AddSystemWatch(key, state);
    return id;
}

void CFolderWatchService::Unwatch(SubscriptionId id)
{
    const auto found = m_subscribers.find(id);
    if (found == m_subscribers.end())
        return;
    const std::string folder = found->second.folder;
    m_subscribers.erase(found);
    const auto state = m_folders.find(folder);
    if (state == m_folders.end() || --state->second.references > 0)
        return;
    if (state->second.watched)
        RemoveSystemWatch(folder);
    m_folders.erase(state);
}

void CFolderWatchService::RemoveSystemWatch(const std::string& folder)
{
    if (!m_watcher)
        return;
    wxLogNull quiet;
    // wx drops the watch of a folder that was deleted by itself, and asserts
    // when asked to remove a watch it no longer has.
    const wxFileName name = wxFileName::DirName(platform::PathToWx(folder));
    wxArrayString paths;
    m_watcher->GetWatchedPaths(&paths);
    for (const wxString& path : paths) {
        if (wxFileName::DirName(path) == name) {
            m_watcher->Remove(name);
            return;
        }
    }
}

void CFolderWatchService::OnEventLoopEnter()
{
    for (auto& [folder, state] : m_folders)
        if (!folder.empty())
            AddSystemWatch(folder, state);
}

void CFolderWatchService::Shutdown()
{
    if (m_watcher) {
        wxLogNull quiet;
        m_watcher->RemoveAll();
        m_watcher.reset();
    }
    for (auto& entry : m_folders)
        entry.second.watched = false;
    m_pending.clear();
    m_pendingKeys.clear();
}

bool CFolderWatchService::IsWatching(const std::string& folder) const
{
    const auto state = m_folders.find(Normalise(folder));
    return state != m_folders.end() && state->second.watched;
}

void CFolderWatchService::OnSystemEvent(wxFileSystemWatcherEvent& event)
{
    const int type = event.GetChangeType();
    if (type & (wxFSW_EVENT_WARNING | wxFSW_EVENT_ERROR)) {
        // Changes were lost (queue overflow) or a watch broke: every
        // subscriber looks again.
        for (const auto& entry : m_folders)
            Queue(entry.first, {FolderChange::Lost, entry.first, entry.first});
        return;
    }
    FolderChange change;
    change.path = platform::PathFromWx(event.GetPath().GetFullPath());
    change.newPath = platform::PathFromWx(event.GetNewPath().GetFullPath());
    if (change.newPath.empty())
        change.newPath = change.path;
    change.path = Normalise(change.path);
    change.newPath = Normalise(change.newPath);
    switch (type) {
    case wxFSW_EVENT_CREATE: change.kind = FolderChange::Created; break;
    case wxFSW_EVENT_DELETE: change.kind = FolderChange::Deleted; break;
    case wxFSW_EVENT_RENAME: change.kind = FolderChange::Renamed; break;
    case wxFSW_EVENT_ATTRIB: change.kind = FolderChange::Attributes; break;
    case wxFSW_EVENT_MODIFY: change.kind = FolderChange::Modified; break;
    default: change.kind = FolderChange::Lost; break;
    }
    std::string folder = ParentOf(change.path);
    if (!m_folders.count(folder) && m_folders.count(change.path)) {
        // The watched folder itself went away (or was moved).
        folder = change.path;
        change.kind = FolderChange::Lost;
        if (Folder& state = m_folders[folder]; state.watched) {
            RemoveSystemWatch(folder);
            state.watched = false;
        }
    }
    Queue(folder, change);
    if (change.kind == FolderChange::Renamed) {
        // A file moved in from elsewhere in the same folder also counts
        // for the folder of its new name.
        const std::string target = ParentOf(change.newPath);
        if (target != folder)
            Queue(target, change);
    }
}

void CFolderWatchService::Queue(const std::string& folder, FolderChange change)
{
    if (!m_folders.count(folder))
        return;
    // A burst (truncate, write, write, close) is one change for the subscriber.
    std::string key = folder;
    key += '\0';
    key += std::to_string(int(change.kind));
    key += '\0';
    key += change.path;
    key += '\0';
    key += change.newPath;
    if (m_pendingKeys.insert(std::move(key)).second)
        m_pending.emplace_back(folder, std::move(change));
    if (m_flushQueued || !wxTheApp)
        return;
    m_flushQueued = true;
    // After the current event: every change read in this pass is gathered first.
    wxTheApp->CallAfter([this, alive = std::weak_ptr<bool>(m_alive)] {
        if (alive.lock())
            Flush();
    });
}

void CFolderWatchService::Flush()
{
    m_flushQueued = false;
    std::vector<std::pair<std::string, FolderChange>> batch;
    batch.swap(m_pending);
    m_pendingKeys.clear();
    for (const auto& [folder, change] : batch) {
        // Subscribers may come and go inside a callback: walk a copy of the ids.
        std::vector<SubscriptionId> ids;
        for (const auto& [id, subscriber] : m_subscribers)
            if (subscriber.folder == folder)
                ids.push_back(id);
        for (SubscriptionId id : ids) {
            const auto found = m_subscribers.find(id);
            if (found == m_subscribers.end())
                continue;
            const Callback callback = found->second.callback;  // a copy: Unwatch may erase it
            if (callback)
                callback(change);
        }
    }
}

}  // namespace editor
