/// @file CThreadTreeCtrl: a tree that fills a node's children on a worker thread.
#pragma once

#include "platform/main_thread.h"

#include <functional>
#include <memory>
#include <unordered_map>
#include <wx/treectrl.h>

namespace database_explorer {

class CThreadTreeCtrl;

/// The record every node of a thread tree carries. It knows whether the node
/// has been filled once and gives the node a serial that a finished expansion
/// uses to find its node again (or to learn that it was deleted meanwhile).
class CThreadTreeItemData : public wxTreeItemData {
public:
    CThreadTreeItemData() = default;
    ~CThreadTreeItemData() override;
    CThreadTreeItemData(const CThreadTreeItemData&) = delete;
    CThreadTreeItemData& operator=(const CThreadTreeItemData&) = delete;

    bool IsExpandedOnce() const { return m_expandedOnce; }
    void SetExpandedOnce(bool on) { m_expandedOnce = on; }
    std::uint64_t Serial() const { return m_serial; }

private:
    friend class CThreadTreeCtrl;
    bool m_expandedOnce = false;
    std::uint64_t m_serial = 0;
    CThreadTreeCtrl* m_tree = nullptr;
};

/// A tree control whose node filling runs on one worker thread per tree.
///
/// On the main thread, `PrepareExpand` captures (by value) what the filling
/// needs and returns a job. The worker runs the job; the job returns the
/// step that inserts its results, which is posted back to the main thread
/// and run there, followed by `FinishExpanding`. The job never touches the
/// tree. While a filling runs, the node's text carries " (expanding...)" and
/// the tree is busy: clicks select but start nothing. Destroying the tree
/// does not wait for the worker: a running job finishes alone and its result
/// is dropped.
class CThreadTreeCtrl : public wxTreeCtrl {
public:
    /// Runs on the main thread with the tree still alive.
    using ApplyStep = std::function<void(CThreadTreeCtrl& tree, const wxTreeItemId& item)>;
    /// Runs on the worker thread; must not touch the tree.
    using ExpandJob = std::function<ApplyStep()>;

    static constexpr const char* kExpandingSuffix = " (expanding...)";

    CThreadTreeCtrl(wxWindow* parent, wxWindowID id, long style);
    ~CThreadTreeCtrl() override;

    /// Starts filling `item`: nothing when busy or without an item; selects
    /// the item; nothing more when it was filled once already.
    void StartExpand(const wxTreeItemId& item);
    bool IsBusy() const { return m_busy; }

    /// Gives `item` a record (the tree owns it) and registers its serial.
    void SetRecord(const wxTreeItemId& item, CThreadTreeItemData* record);
    CThreadTreeItemData* GetRecord(const wxTreeItemId& item) const;
    /// The item whose record has `serial`; invalid when it was deleted.
    wxTreeItemId FindBySerial(std::uint64_t serial) const;

    /// Clears the filled-once state (a refresh fills again).
    void ClearExpandedOnce(const wxTreeItemId& item);

protected:
    /// Captures what filling `item` needs (main thread). The default job fills nothing.
    virtual ExpandJob PrepareExpand(const wxTreeItemId& item);

    void MarkExpanding(const wxTreeItemId& item);
    void FinishExpanding(const wxTreeItemId& item);

private:
    friend class CThreadTreeItemData;
    struct Worker;

    void OnLeftDown(wxMouseEvent& event);
    void OnItemExpanding(wxTreeEvent& event);

    bool m_busy = false;
    std::uint64_t m_nextSerial = 1;
    std::unordered_map<std::uint64_t, wxTreeItemId> m_bySerial;
    std::shared_ptr<Worker> m_worker;
    platform::PostTarget m_post;
};

}  // namespace database_explorer
