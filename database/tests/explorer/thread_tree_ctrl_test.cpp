/// @file The threaded tree: fills once on its worker, ignores clicks while busy, never waits when destroyed.
#include "database_explorer/thread_tree_ctrl.h"

#include "database/background_closer.h"

#include "platform/testing/test_env.h"

#include <gtest/gtest.h>
#include <wx/frame.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

using database_explorer::CThreadTreeCtrl;
using platform::testing::PumpUntil;

namespace {

// Jobs block until the gate opens; each adds one child named after the node.
struct Gate {
    std::mutex mutex;
    std::condition_variable cv;
    bool open = false;
    std::atomic<int> jobsEntered{0};  ///< jobs the worker has begun
    std::atomic<int> jobsRun{0};
    void Open()
    {
        {
            std::lock_guard<std::mutex> lock(mutex);
            open = true;
        }
        cv.notify_all();
    }
    void Wait()
    {
        std::unique_lock<std::mutex> lock(mutex);
        cv.wait(lock, [&] { return open; });
    }
};

class GatedTree : public CThreadTreeCtrl {
public:
    GatedTree(wxWindow* parent, std::shared_ptr<Gate> gate)
        : CThreadTreeCtrl(parent, wxID_ANY, wxTR_HAS_BUTTONS | wxTR_HIDE_ROOT | wxTR_LINES_AT_ROOT), m_gate(gate)
    {
        AddRoot("root");
    }
    int prepared = 0;

protected:
    ExpandJob PrepareExpand(const wxTreeItemId& item) override
    {
        ++prepared;
        std::string label = GetItemText(item).ToStdString();
        return [gate = m_gate, label]() -> ApplyStep {
            ++gate->jobsEntered;
            gate->Wait();
            ++gate->jobsRun;
            return [label](CThreadTreeCtrl& tree, const wxTreeItemId& target) {
                tree.AppendItem(target, wxString::FromUTF8("child of " + label));
            };
        };
    }

private:
    std::shared_ptr<Gate> m_gate;
};

struct TreeFixture : ::testing::Test {
    void SetUp() override
    {
        frame = new wxFrame(nullptr, wxID_ANY, "tree", wxDefaultPosition, wxSize(400, 300));
        gate = std::make_shared<Gate>();
        tree = new GatedTree(frame, gate);
        first = tree->AppendItem(tree->GetRootItem(), "first");
        second = tree->AppendItem(tree->GetRootItem(), "second");
        tree->SetItemHasChildren(first);
        tree->SetItemHasChildren(second);
        frame->Show();
        platform::testing::PumpEvents(50);
    }
    void TearDown() override
    {
        gate->Open();
        if (frame)
            frame->Destroy();
        platform::testing::PumpEvents(20);
    }
    void Click(const wxTreeItemId& item)
    {
        wxRect rect;
        ASSERT_TRUE(tree->GetBoundingRect(item, rect, true));
        wxMouseEvent down(wxEVT_LEFT_DOWN);
        down.SetPosition(rect.GetPosition() + wxPoint(3, rect.height / 2));
        down.SetEventObject(tree);
        tree->GetEventHandler()->ProcessEvent(down);
    }
    wxFrame* frame = nullptr;
    std::shared_ptr<Gate> gate;
    GatedTree* tree = nullptr;
    wxTreeItemId first, second;
};

}  // namespace

TEST_F(TreeFixture, AClickShowsTheSuffixThenFillsOnceAndASecondClickDoesNothing)
{
    Click(first);
    EXPECT_EQ(tree->GetItemText(first), "first (expanding...)");
    EXPECT_TRUE(tree->IsBusy());
    EXPECT_EQ(tree->GetSelection(), first);

    gate->Open();
    ASSERT_TRUE(PumpUntil([&] { return !tree->IsBusy(); }));
    EXPECT_EQ(tree->GetItemText(first), "first");
    EXPECT_EQ(tree->GetChildrenCount(first, false), 1u);
    EXPECT_TRUE(tree->IsExpanded(first));
    EXPECT_TRUE(tree->GetRecord(first)->IsExpandedOnce());

    Click(first);
    platform::testing::PumpEvents(50);
    EXPECT_EQ(tree->prepared, 1);
    EXPECT_EQ(tree->GetItemText(first), "first");
    EXPECT_EQ(tree->GetChildrenCount(first, false), 1u);

    // Keyboard or button expansion of an unfilled node fills it too.
    tree->Expand(second);
    EXPECT_EQ(tree->prepared, 2);
    ASSERT_TRUE(PumpUntil([&] { return tree->GetChildrenCount(second, false) == 1; }));
    EXPECT_TRUE(tree->IsExpanded(second));
}

TEST_F(TreeFixture, AClickWhileBusyStartsNothingAndTheFirstNodeStillFills)
{
    Click(first);
    Click(second);  // selects, starts nothing
    EXPECT_EQ(tree->GetSelection(), second);
    EXPECT_EQ(tree->prepared, 1);
    EXPECT_EQ(tree->GetItemText(second), "second");

    gate->Open();
    ASSERT_TRUE(PumpUntil([&] { return !tree->IsBusy(); }));
    // The result went to the node that asked for it, not to the selection.
    ASSERT_EQ(tree->GetChildrenCount(first, false), 1u);
    wxTreeItemIdValue cookie;
    EXPECT_EQ(tree->GetItemText(tree->GetFirstChild(first, cookie)), "child of first");
    EXPECT_EQ(tree->GetChildrenCount(second, false), 0u);
    EXPECT_FALSE(tree->GetRecord(second) && tree->GetRecord(second)->IsExpandedOnce());
}

TEST_F(TreeFixture, ANodeDeletedWhileFillingDropsTheResultAndFreesTheTree)
{
    tree->StartExpand(first);
    tree->Delete(first);
    gate->Open();
    ASSERT_TRUE(PumpUntil([&] { return gate->jobsRun == 1 && !tree->IsBusy(); }));
    EXPECT_EQ(tree->GetChildrenCount(tree->GetRootItem(), false), 1u);
    tree->StartExpand(second);  // not stuck busy
    EXPECT_EQ(tree->prepared, 2);
}

TEST_F(TreeFixture, ClosingDuringABlockedExpansionReturnsAtOnceAndDropsTheLateResult)
{
    tree->StartExpand(first);
    ASSERT_TRUE(tree->IsBusy());
    // The worker is inside the job (a job still queued would be dropped).
    ASSERT_TRUE(PumpUntil([&] { return gate->jobsEntered == 1; }));
    // Should closing wait for the worker, the gate opens after a minute.
    platform::testing::LetGoAfter letGo([gate = gate] { gate->Open(); });
    frame->Destroy();
    platform::testing::PumpEvents(20);
    frame = nullptr;
    EXPECT_EQ(gate->jobsRun, 0) << "closing waited for the worker";

    // The program's exit would wait for the worker, which is still in its job.
    EXPECT_EQ(database::PendingBackgroundClosers(), 1);
    gate->Open();  // the worker now finishes alone; its post must go nowhere
    ASSERT_TRUE(PumpUntil([&] { return gate->jobsRun == 1; }));
    EXPECT_TRUE(database::WaitForBackgroundClosers(30000));
    platform::testing::PumpEvents(100);
}
