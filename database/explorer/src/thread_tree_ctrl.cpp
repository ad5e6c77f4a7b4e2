/// @file CThreadTreeCtrl: one worker thread per tree, results posted to the main thread.
#include "database_explorer/thread_tree_ctrl.h"

#include "database/background_closer.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace database_explorer {

// The worker's state is shared between the tree and the thread, so the tree
// can go away while a job still runs: the thread then finishes that job,
// finds the abort flag and ends; a background closer waits for that end, so
// the program's exit waits for it too (for a bounded time).
struct CThreadTreeCtrl::Worker {
    struct Item {
        std::uint64_t serial;
        ExpandJob job;
    };
    std::mutex mutex;  // guards queue and abort
    std::condition_variable wake;
    std::deque<Item> queue;
    bool abort = false;
    std::thread thread;  ///< handed to a background closer when the tree goes

    static void Run(std::shared_ptr<Worker> self, platform::PostTarget post, CThreadTreeCtrl* tree)
    {
        for (;;) {
            Item item;
            {
                std::unique_lock<std::mutex> lock(self->mutex);
                self->wake.wait(lock, [&] { return self->abort || !self->queue.empty(); });
                if (self->abort)
                    return;
                item = std::move(self->queue.front());
                self->queue.pop_front();
            }
            ApplyStep step = item.job ? item.job() : ApplyStep();
            // The post runs only while the tree lives; `tree` is not touched here.
            post.Post([tree, serial = item.serial, step = std::move(step)] {
                wxTreeItemId target = tree->FindBySerial(serial);
                if (!target.IsOk()) {  // the node went away meanwhile
                    tree->m_busy = false;
                    return;
                }
                if (step)
                    step(*tree, target);
                tree->FinishExpanding(target);
            });
        }
    }
};

CThreadTreeItemData::~CThreadTreeItemData()
{
    if (m_tree)
        m_tree->m_bySerial.erase(m_serial);
}

CThreadTreeCtrl::CThreadTreeCtrl(wxWindow* parent, wxWindowID id, long style)
    : wxTreeCtrl(parent, id, wxDefaultPosition, wxDefaultSize, style), m_worker(std::make_shared<Worker>())
{
    m_post = platform::PostTarget(this);
    m_worker->thread = std::thread(&Worker::Run, m_worker, m_post, this);
    Bind(wxEVT_LEFT_DOWN, &CThreadTreeCtrl::OnLeftDown, this);
    Bind(wxEVT_TREE_ITEM_EXPANDING, &CThreadTreeCtrl::OnItemExpanding, this);
}

CThreadTreeCtrl::~CThreadTreeCtrl()
{
    {
        std::lock_guard<std::mutex> lock(m_worker->mutex);
        m_worker->abort = true;
        m_worker->queue.clear();
    }
    m_worker->wake.notify_all();
    // A job may still be talking to a server: the tree does not wait for it.
    if (m_worker->thread.joinable())
        database::CloseInBackground([thread = std::make_shared<std::thread>(std::move(m_worker->thread))] {
            thread->join();
        });
    // The base deletes the items after this body: their records must not
    // reach back into the serial map, which is gone by then.
    for (auto& [serial, item] : m_bySerial)
        if (auto* record = dynamic_cast<CThreadTreeItemData*>(GetItemData(item)))
            record->m_tree = nullptr;
    m_bySerial.clear();
}

void CThreadTreeCtrl::SetRecord(const wxTreeItemId& item, CThreadTreeItemData* record)
{
    wxTreeItemData* old = GetItemData(item);
    if (old && old != record) {
        SetItemData(item, nullptr);
        delete old;  // its serial leaves the map with it
    }
    record->m_tree = this;
    record->m_serial = m_nextSerial++;
    m_bySerial[record->m_serial] = item;
    SetItemData(item, record);
}

CThreadTreeItemData* CThreadTreeCtrl::GetRecord(const wxTreeItemId& item) const
{
    return item.IsOk() ? dynamic_cast<CThreadTreeItemData*>(GetItemData(item)) : nullptr;
}

wxTreeItemId CThreadTreeCtrl::FindBySerial(std::uint64_t serial) const
{
    auto found = m_bySerial.find(serial);
    return found == m_bySerial.end() ? wxTreeItemId() : found->second;
}

void CThreadTreeCtrl::ClearExpandedOnce(const wxTreeItemId& item)
{
    if (auto* record = GetRecord(item))
        record->SetExpandedOnce(false);
}

CThreadTreeCtrl::ExpandJob CThreadTreeCtrl::PrepareExpand(const wxTreeItemId&) { return {}; }

void CThreadTreeCtrl::StartExpand(const wxTreeItemId& item)
{
    if (m_busy || !item.IsOk())
        return;
    SelectItem(item);
    CThreadTreeItemData* record = GetRecord(item);
    if (!record) {  // a node without a record cannot be found again: give it one
        record = new CThreadTreeItemData;
        SetRecord(item, record);
    }
    if (record->IsExpandedOnce())
        return;
    ExpandJob job = PrepareExpand(item);
    MarkExpanding(item);
    {
        std::lock_guard<std::mutex> lock(m_worker->mutex);
        m_worker->queue.push_back({record->Serial(), std::move(job)});
    }
    m_worker->wake.notify_one();
}

void CThreadTreeCtrl::MarkExpanding(const wxTreeItemId& item)
{
    SetItemText(item, GetItemText(item) + wxString::FromUTF8(kExpandingSuffix));
    m_busy = true;
}

void CThreadTreeCtrl::FinishExpanding(const wxTreeItemId& item)
{
    wxString text = GetItemText(item);
    int at = text.Find(wxString::FromUTF8(kExpandingSuffix));
    if (at > 0)
        SetItemText(item, text.Left(at));
    m_busy = false;
    if (auto* record = GetRecord(item))
        record->SetExpandedOnce(true);
    if (GetChildrenCount(item, false) > 0)
        Expand(item);
}

void CThreadTreeCtrl::OnLeftDown(wxMouseEvent& event)
{
    int flags = 0;
    wxTreeItemId item = HitTest(event.GetPosition(), flags);
    if (item.IsOk() && (flags & (wxTREE_HITTEST_ONITEMLABEL | wxTREE_HITTEST_ONITEMICON | wxTREE_HITTEST_ONITEMBUTTON)))
        StartExpand(item);
    event.Skip();
}

void CThreadTreeCtrl::OnItemExpanding(wxTreeEvent& event)
{
    // Keyboard expansion (and the button) fill a node the first time.
    CThreadTreeItemData* record = GetRecord(event.GetItem());
    if (!record || !record->IsExpandedOnce()) {
        event.Veto();
        StartExpand(event.GetItem());
        return;
    }
    event.Skip();
}

}  // namespace database_explorer
