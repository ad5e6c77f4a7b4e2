/// @file Tests of the navigation history: bounds, stepping, duplicates and removal of a view.
#include "editor/navigation_history.h"

#include <gtest/gtest.h>

using editor::CNavigationHistory;
using editor::CWispenView;
using editor::NavigationEntry;

namespace {

// Views are only compared, never followed: distinct addresses suffice.
CWispenView* FakeView(int n)
{
    // The storage is static, so FakeView(0) yields the same address on each call and equal views
    // compare equal. Valid arguments run from 0 to 3.
    static char storage[4];
    return reinterpret_cast<CWispenView*>(&storage[n]);
}

}  // namespace

TEST(CNavigationHistory, KeepsTheNewestTwentyAndStepsBackFromTheNewest)
{
    CNavigationHistory history;
    // Adds positions 0 to 200, one more than the twenty that are kept. The oldest drops out and
    // the rest move down, so index 0 holds 10 and index 19 holds 200.
    for (int i = 0; i < 21; ++i)
        history.Add(FakeView(0), i * 10);
    ASSERT_EQ(history.GetCount(), 20);
    EXPECT_EQ(history.GetAt(0).position, 10);  // position 0 fell out
    EXPECT_EQ(history.GetCurrent(), 19);
    EXPECT_TRUE(history.CanGoBack());
    EXPECT_FALSE(history.CanGoForward());

    // A step moves first and then returns the entry it lands on: from index 19 (200) to 18 (190),
    // then 17 (180).
    EXPECT_EQ(history.GoBack().position, 190);
    EXPECT_EQ(history.GoBack().position, 180);
    EXPECT_TRUE(history.CanGoForward());
    EXPECT_EQ(history.GoForward().position, 190);
}

TEST(CNavigationHistory, AddAfterGoingBackAppendsAndKeepsTheLaterEntries)
{
    CNavigationHistory history;
    for (int pos : {1, 2, 3, 4, 5})
        history.Add(FakeView(0), pos);
    history.GoBack();
    history.GoBack();
    EXPECT_EQ(history.GoBack().position, 2);

    // Three steps back left the current index at 1. Adding does not cut off the entries after it:
    // 99 goes to the end, and the current index jumps there.
    history.Add(FakeView(0), 99);
    ASSERT_EQ(history.GetCount(), 6);
    EXPECT_EQ(history.GetCurrent(), 5);
    const int expected[] = {1, 2, 3, 4, 5, 99};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(history.GetAt(i).position, expected[i]) << "index " << i;
    EXPECT_EQ(history.GetAt(6).view, nullptr);
}

TEST(CNavigationHistory, RecordedPlaceIsNotAddedAgain)
{
    CNavigationHistory history;
    history.Add(FakeView(0), 5);
    history.Add(FakeView(0), 7);
    history.GoBack();
    // The current entry is position 5, so comparing with the current entry alone would append 7 a
    // second time. The skipped add also leaves the current index at 0.
    history.Add(FakeView(0), 7);  // the step's own caret notification
    EXPECT_EQ(history.GetCount(), 2);
    EXPECT_EQ(history.GetCurrent(), 0);

    history.Add(FakeView(1), 5);  // same position, other view
    EXPECT_EQ(history.GetCount(), 3);
}

TEST(CNavigationHistory, ForwardStopsAtTheNewestEntry)
{
    CNavigationHistory history;
    history.Add(FakeView(0), 1);
    history.Add(FakeView(0), 2);
    // A refused step returns an entry with a null view and leaves the index at 1, so the next step
    // back still reaches position 1.
    const NavigationEntry none = history.GoForward();
    EXPECT_EQ(none.view, nullptr);
    EXPECT_EQ(history.GetCurrent(), 1);
    EXPECT_EQ(history.GoBack().position, 1);
    EXPECT_EQ(history.GoForward().position, 2);
}

TEST(CNavigationHistory, SingleOrNoEntryOffersNeitherDirection)
{
    CNavigationHistory history;
    EXPECT_FALSE(history.CanGoBack());
    EXPECT_FALSE(history.CanGoForward());
    EXPECT_EQ(history.GoBack().view, nullptr);
    EXPECT_EQ(history.GoForward().view, nullptr);

    history.Add(FakeView(0), 3);
    EXPECT_FALSE(history.CanGoBack());
    EXPECT_FALSE(history.CanGoForward());
    EXPECT_EQ(history.GoBack().view, nullptr);
    EXPECT_EQ(history.GoForward().view, nullptr);
    EXPECT_EQ(history.GetCurrent(), 0);
}

TEST(CNavigationHistory, RemoveViewForgetsItsEntriesAndPointsAtTheNewest)
{
    CNavigationHistory history;
    history.Add(FakeView(0), 1);
    history.Add(FakeView(1), 2);
    history.Add(FakeView(0), 3);
    history.Add(FakeView(1), 4);
    history.GoBack();
    history.GoBack();

    // Two steps back left the current index at 1, on an entry of the removed view. Positions 1 and
    // 3 remain, and the index goes to the last of them.
    history.RemoveView(FakeView(1));
    ASSERT_EQ(history.GetCount(), 2);
    EXPECT_EQ(history.GetCurrent(), 1);
    EXPECT_EQ(history.GetAt(1).position, 3);

    // An emptied history has index -1, and the next add must start again at 0.
    history.RemoveView(FakeView(0));
    EXPECT_EQ(history.GetCount(), 0);
    EXPECT_EQ(history.GetCurrent(), -1);
    EXPECT_EQ(history.GoForward().view, nullptr);
    EXPECT_EQ(history.GoBack().view, nullptr);
    history.Add(FakeView(0), 8);
    EXPECT_EQ(history.GetCurrent(), 0);
}
