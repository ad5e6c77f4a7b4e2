/// @file The tree base under Xvfb: drop rules, branch copies, drag steps, hover expansion, label edits.
#include "app/panes/base_tree_ctrl.h"

#include "platform/testing/test_env.h"

#include <gmock/gmock.h>
#include <map>
#include <wx/frame.h>
#include <wx/textctrl.h>

namespace {

using app::CBaseTreeCtrl;
using app::CTreeItemRecord;
using platform::testing::PumpEvents;
using platform::testing::PumpUntil;

/// A tree whose hooks only record what they were asked.
class RecordingTree : public CBaseTreeCtrl {
public:
    // Passes the label-edit style on, so the control under test is set up for editing as well as
    // for dragging.
    explicit RecordingTree(wxWindow* parent) : CBaseTreeCtrl(parent, wxID_ANY, wxTR_EDIT_LABELS) {}

    // An invalid parent makes the root, so the first call passes an empty id and later calls pass
    // an item. The record goes to the tree, which deletes item data together with its item.
    wxTreeItemId Add(const wxTreeItemId& parent, const wxString& text, bool folder)
    {
        const wxTreeItemId item = parent.IsOk() ? AppendItem(parent, text, -1, -1, new CTreeItemRecord(folder))
                                                : AddRoot(text, -1, -1, new CTreeItemRecord(folder));
        // Marks a folder as expandable even while it has no child, so a folder can be told from a
        // file before anything is added below it.
        if (folder)
            SetItemHasChildren(item, true);
        return item;
    }

    std::vector<wxString> copied;   ///< texts of OnItemCopied's new items
    std::vector<wxString> labels;   ///< texts given to SetItemLabel
    bool dropAnswer = true;
    // Counts the hook calls. It tells a drop refused by the target rules (no call) from one
    // refused by the hook (one call).
    int drops = 0;

protected:
    // The source's data belongs to the source item, so the copy gets a record of its own; sharing
    // one pointer would delete it twice. Source data that is no CTreeItemRecord gives a file
    // record.
    void OnItemCopied(const wxTreeItemId&, const wxTreeItemId& newItem, const wxTreeItemData* source) override
    {
        const auto* record = dynamic_cast<const CTreeItemRecord*>(source);
        SetItemData(newItem, new CTreeItemRecord(record && record->IsFolder()));
        copied.push_back(GetItemText(newItem));
    }
    // Only answers and moves nothing itself. When the tree has changed after a release, the base
    // class did the move because the answer was true.
    bool OnItemDropped(const wxTreeItemId&, const wxTreeItemId&) override
    {
        ++drops;
        return dropAnswer;
    }
    // Records the text and then passes it on, so a test can check both how often the label was set
    // and what the item shows in the end.
    void SetItemLabel(const wxTreeItemId& item, const wxString& text) override
    {
        labels.push_back(text);
        CBaseTreeCtrl::SetItemLabel(item, text);
    }
};

class BaseTreeCtrlTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_frame = new wxFrame(nullptr, wxID_ANY, "tree", wxDefaultPosition, wxSize(400, 600));
        // The frame is the parent and deletes the tree with itself, so the fixture keeps a plain
        // pointer and TearDown destroys only the frame.
        m_tree = new RecordingTree(m_frame);
        m_frame->Show();
        // root
        //   A/ (A1/ (A1f), Af)
        //   B/ (Bf)
        //   f1, f2
        root = m_tree->Add({}, "root", true);
        // Siblings are appended, so the order of these calls is the order the tests expect, for
        // example A, B, f1, f2 under the root.
        A = m_tree->Add(root, "A", true);
        A1 = m_tree->Add(A, "A1", true);
        A1f = m_tree->Add(A1, "A1f", false);
        Af = m_tree->Add(A, "Af", false);
        B = m_tree->Add(root, "B", true);
        Bf = m_tree->Add(B, "Bf", false);
        f1 = m_tree->Add(root, "f1", false);
        f2 = m_tree->Add(root, "f2", false);
        // B and the files under the root must be on screen, since the mouse test asks for B's
        // rectangle.
        m_tree->Expand(root);
        PumpEvents(20);
    }
    void TearDown() override
    {
        // Destroying a top-level window only queues its deletion, so the events are pumped to let
        // it go before the next test.
        m_frame->Destroy();
        PumpEvents(20);
    }

    // Reads the direct children only, in tree order. The cookie carries the position from call to
    // call, and an invalid id ends the loop, so an item without children gives an empty list.
    std::vector<wxString> ChildTexts(const wxTreeItemId& parent) const
    {
        std::vector<wxString> texts;
        wxTreeItemIdValue cookie;
        for (wxTreeItemId c = m_tree->GetFirstChild(parent, cookie); c.IsOk(); c = m_tree->GetNextChild(parent, cookie))
            texts.push_back(m_tree->GetItemText(c));
        return texts;
    }

    wxFrame* m_frame = nullptr;
    RecordingTree* m_tree = nullptr;
    // An id names an item only while that item exists, so the tests that complete a drop check the
    // result by texts and not by the old id.
    wxTreeItemId root, A, A1, A1f, Af, B, Bf, f1, f2;
};

// A drop is refused on the item itself, on its parent, inside its own branch and on a file with
// the same parent. f1 on Bf is valid because Bf lies in B, while f1 and f2 both lie in the root.
TEST_F(BaseTreeCtrlTest, DropTargetRules)
{
    struct Row {
        const char* what;
        wxTreeItemId dragged, target;
        bool valid;
    };
    const Row rows[] = {
        {"file on sibling file", f1, f2, false},
        {"file on sibling folder", f1, B, true},
        {"folder on its own sub-folder", A, A1, false},
        {"folder on a file deep inside it", A, A1f, false},
        {"item on its parent", A1, A, false},
        {"item on itself", f1, f1, false},
        {"file on a file elsewhere", f1, Bf, true},
        {"deep file on a folder elsewhere", A1f, B, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(m_tree->IsDropTargetValid(row.dragged, row.target), row.valid);
    }
    // The ancestor comes first: A1f is two levels below A, and the swapped call must be false.
    EXPECT_TRUE(m_tree->IsDescendant(A, A1f));
    EXPECT_FALSE(m_tree->IsDescendant(A1f, A));
}

// A refused begin must leave no drag behind, so the release that follows fails as well and never
// reaches the hook.
TEST_F(BaseTreeCtrlTest, TheRootDoesNotDrag)
{
    EXPECT_FALSE(m_tree->BeginItemDrag(root));
    EXPECT_FALSE(m_tree->IsDragging());
    EXPECT_FALSE(m_tree->ReleaseDrag(A));
    EXPECT_EQ(m_tree->drops, 0);
}

TEST_F(BaseTreeCtrlTest, CopyBranchKeepsTextsAndOrderAndReportsEveryNode)
{
    const wxTreeItemId copy = m_tree->CopyBranch(A, B, CBaseTreeCtrl::InsertPos::AtLast());
    ASSERT_TRUE(copy.IsOk());
    EXPECT_EQ(m_tree->GetItemParent(copy), B);
    EXPECT_THAT(ChildTexts(B), ::testing::ElementsAre("Bf", "A"));
    EXPECT_THAT(ChildTexts(copy), ::testing::ElementsAre("A1", "Af"));
    wxTreeItemIdValue cookie;
    const wxTreeItemId copiedA1 = m_tree->GetFirstChild(copy, cookie);
    EXPECT_THAT(ChildTexts(copiedA1), ::testing::ElementsAre("A1f"));
    // The hook is called depth first, a parent before its children, so A1 is reported before A1f,
    // and A1f before its parent's sibling Af.
    EXPECT_THAT(m_tree->copied, ::testing::ElementsAre("A", "A1", "A1f", "Af"));
    EXPECT_TRUE(m_tree->IsFolderItem(copiedA1));
    EXPECT_EQ(m_tree->GetSelection(), copy);
    EXPECT_TRUE(m_tree->IsModified());
    // "first" puts the copy before every child.
    const wxTreeItemId first = m_tree->CopyBranch(f1, B, CBaseTreeCtrl::InsertPos::AtFirst());
    // B now holds f1, Bf and A: this copy went in front, the earlier one to the end.
    EXPECT_EQ(m_tree->GetItemText(m_tree->GetFirstChild(B, cookie)), "f1");
    EXPECT_EQ(m_tree->GetItemParent(first), B);
}

TEST_F(BaseTreeCtrlTest, AReleaseMovesOnlyWhatTheHookMoved)
{
    // The hook refuses: the tree stays as it was.
    m_tree->dropAnswer = false;
    ASSERT_TRUE(m_tree->BeginItemDrag(f1));
    m_tree->DragOverItem(B);
    // Being allowed is a matter of the target rules alone. The hook is asked only at the release,
    // so this can be true and the release still fail.
    EXPECT_TRUE(m_tree->IsDropAllowed());
    EXPECT_FALSE(m_tree->ReleaseDrag(B));
    EXPECT_EQ(m_tree->drops, 1);
    EXPECT_THAT(ChildTexts(root), ::testing::ElementsAre("A", "B", "f1", "f2"));
    EXPECT_FALSE(m_tree->IsDragging());

    // A refused target is not dropped on, even when released over it.
    m_tree->dropAnswer = true;
    ASSERT_TRUE(m_tree->BeginItemDrag(f1));
    m_tree->DragOverItem(f2);
    EXPECT_FALSE(m_tree->IsDropAllowed());
    EXPECT_FALSE(m_tree->ReleaseDrag(f2));
    // The count stays at 1, because a target that breaks the rules is refused without asking the
    // hook.
    EXPECT_EQ(m_tree->drops, 1);

    // A file dropped on a file of another folder goes into that folder, before it.
    ASSERT_TRUE(m_tree->BeginItemDrag(f1));
    m_tree->DragOverItem(Bf);
    EXPECT_TRUE(m_tree->ReleaseDrag(Bf));
    EXPECT_THAT(ChildTexts(B), ::testing::ElementsAre("f1", "Bf"));
    EXPECT_THAT(ChildTexts(root), ::testing::ElementsAre("A", "B", "f2"));
}

TEST_F(BaseTreeCtrlTest, TheMouseGestureRunsTheSameSteps)
{
    // The events the mouse sends, without a real pointer: begin-drag on f1,
    // a move over B, the release there.
    const auto centre = [this](const wxTreeItemId& item) {
        // Gives a point 2 pixels into the item's text and halfway down its height. The item must
        // be visible, or there is no rectangle to take it from.
        wxRect rect;
        EXPECT_TRUE(m_tree->GetBoundingRect(item, rect, true));
        return rect.GetPosition() + wxPoint(2, rect.GetHeight() / 2);
    };
    wxTreeEvent begin(wxEVT_TREE_BEGIN_DRAG, m_tree, f1);
    m_tree->GetEventHandler()->ProcessEvent(begin);
    EXPECT_TRUE(m_tree->IsDragging());
    wxMouseEvent move(wxEVT_MOTION);
    move.SetPosition(centre(B));
    // A mouse event built by hand has no button pressed, so the held button has to be set for the
    // move to look like part of a drag.
    move.SetLeftDown(true);
    m_tree->GetEventHandler()->ProcessEvent(move);
    EXPECT_EQ(m_tree->GetItemUnderMouse(), B);
    EXPECT_TRUE(m_tree->IsDropAllowed());
    wxMouseEvent up(wxEVT_LEFT_UP);
    up.SetPosition(centre(B));
    m_tree->GetEventHandler()->ProcessEvent(up);
    EXPECT_FALSE(m_tree->IsDragging());
    // A capture left behind would keep sending mouse input to the tree after the drop.
    EXPECT_FALSE(m_tree->HasCapture());
    EXPECT_EQ(m_tree->drops, 1);
    // A folder as target appends, so f1 comes after Bf; dropped on the file Bf itself, it would
    // come before it.
    EXPECT_THAT(ChildTexts(B), ::testing::ElementsAre("Bf", "f1"));
}

TEST_F(BaseTreeCtrlTest, RestingOnACollapsedFolderExpandsIt)
{
    m_tree->Collapse(B);
    ASSERT_FALSE(m_tree->IsExpanded(B));
    ASSERT_TRUE(m_tree->BeginItemDrag(f1));
    m_tree->DragOverItem(B);
    EXPECT_TRUE(m_tree->IsHoverTimerRunning());
    EXPECT_TRUE(PumpUntil([&] { return m_tree->IsExpanded(B); }, 30000));
    // Moving to another item stops the timer for the first one.
    m_tree->Collapse(A);
    m_tree->DragOverItem(A);
    m_tree->DragOverItem(f2);
    // The full delay has to pass before the check. Right after the move A would still be collapsed
    // even if its timer were running.
    ASSERT_TRUE(platform::testing::PumpTimerTicks(CBaseTreeCtrl::kHoverDelayMs));
    EXPECT_FALSE(m_tree->IsExpanded(A));
    m_tree->CancelDrag();
    EXPECT_FALSE(m_tree->IsHoverTimerRunning());
}

TEST_F(BaseTreeCtrlTest, LabelEditsApplyOnlyAcceptedNonEmptyText)
{
    // F2 on the root opens no edit.
    m_tree->SelectItem(root);
    wxKeyEvent f2Up(wxEVT_KEY_UP);
    f2Up.m_keyCode = WXK_F2;
    m_tree->GetEventHandler()->ProcessEvent(f2Up);
    EXPECT_EQ(m_tree->GetEditControl(), nullptr);

    struct Row {
        const char* what;
        const char* typed;
        bool cancel;
        const char* label;  ///< the label afterwards
    };
    // The rows build on each other, since all edit f1: the first one renames it, and the other two
    // must leave "renamed" in place.
    const Row rows[] = {
        {"accepted", "renamed", false, "renamed"},
        {"empty", "", false, "renamed"},
        {"escape", "other", true, "renamed"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // Cleared for each row, so the count below is 1 for the accepted text and 0 for the empty
        // and the cancelled one.
        m_tree->labels.clear();
        m_tree->SelectItem(f1);
        m_tree->GetEventHandler()->ProcessEvent(f2Up);
        wxTextCtrl* edit = m_tree->GetEditControl();
        ASSERT_NE(edit, nullptr);
        edit->SetValue(row.typed);
        // The kept text already matches while the edit is still open, before anything is applied
        // to the item.
        EXPECT_EQ(m_tree->GetLabelEdit().GetKeptText(), row.typed);
        m_tree->EndEditLabel(f1, row.cancel);
        PumpEvents(20);
        EXPECT_EQ(m_tree->GetItemText(f1), row.label);
        EXPECT_EQ(m_tree->labels.size(), std::string(row.what) == "accepted" ? 1u : 0u);
    }
}

}  // namespace
