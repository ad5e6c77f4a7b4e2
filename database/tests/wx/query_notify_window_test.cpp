/// @file Query completions reach the notify window on the main thread as messages 2024 and 2026.
#include "database_wx/query_notify_window.h"

#include "../core/db_test_env.h"
#include "platform/message_window.h"
#include "platform/testing/test_env.h"

#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/thread.h>

using namespace database;

namespace {

// Records the messages it receives and on which thread.
class NotifyFrame : public wxFrame, public platform::MessageTarget {
public:
    NotifyFrame() : wxFrame(nullptr, wxID_ANY, "notify") {}
    // Reads lParam as a pointer to a QueryCompletion and copies out the text and generation, so
    // the records do not depend on how long that object lives. The thread is noted here because
    // this is where delivery happens.
    std::intptr_t OnMessage(unsigned msg, std::uintptr_t wParam, std::intptr_t lParam) override
    {
        const auto* completion = reinterpret_cast<const QueryCompletion*>(lParam);
        m_messages.push_back({msg, wParam, completion->errorText, completion->generation, wxIsMainThread()});
        return 0;
    }
    struct Received {
        unsigned msg;
        // Holds wParam as it came: 1 for a statement that succeeded, 0 for one that failed.
        std::uintptr_t success;
        std::string errorText;
        std::uint64_t generation;
        bool onMainThread;
    };
    std::vector<Received> m_messages;
};

}  // namespace

TEST(QueryNotifyWindow, CompletionsArriveOnTheMainThread)
{
    platform::testing::TempDir dir;
    std::string text = database::testing::SqliteConnectionString(dir.File("n.db"));
    // Created with new because wxWidgets deletes a frame itself after Destroy.
    auto* frame = new NotifyFrame;
    CAdoDataSource source;
    ASSERT_EQ(source.OpenConnection(&text, -1), 0) << source.GetLastError();
    EXPECT_EQ(database_wx::GetNotifyWindow(source), nullptr);
    source.SetNotifySink(database_wx::MakeWindowNotifySink(frame));
    EXPECT_EQ(database_wx::GetNotifyWindow(source), frame);

    ASSERT_EQ(source.ExecuteSql("SELECT 1"), 0);
    // Messages are delivered only while events are pumped, so the test waits on the count of
    // records. The count grows by one per statement, which makes the indexes 0, 1 and 2 below
    // reliable.
    ASSERT_TRUE(platform::testing::PumpUntil([&] { return frame->m_messages.size() == 1; }));
    EXPECT_EQ(frame->m_messages[0].msg, WM_QUERY_FINISHED);
    EXPECT_EQ(frame->m_messages[0].success, 1u);
    // The generation ties a completion to the statement that is current in the source.
    EXPECT_EQ(frame->m_messages[0].generation, source.GetGeneration());
    EXPECT_TRUE(frame->m_messages[0].onMainThread);

    // ExecuteSql still returns 0 for a missing table: it reports that the statement was started,
    // and the SQL error arrives with the completion.
    ASSERT_EQ(source.ExecuteSql("SELECT * FROM missing_table"), 0);
    ASSERT_TRUE(platform::testing::PumpUntil([&] { return frame->m_messages.size() == 2; }));
    EXPECT_EQ(frame->m_messages[1].success, 0u);
    EXPECT_NE(frame->m_messages[1].errorText.find("missing_table"), std::string::npos);

    // Counting to a hundred million takes the driver minutes: a cancel that
    // fails leaves a statement that ends by itself.
    ASSERT_EQ(source.ExecuteSql("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 100000000) "
                                "SELECT count(*) FROM n"),
              0);
    // Gives the statement time to start, so that Cancel meets a running query.
    platform::testing::PumpEvents(100);
    source.Cancel();
    ASSERT_TRUE(platform::testing::PumpUntil([&] { return frame->m_messages.size() == 3; }));
    EXPECT_EQ(frame->m_messages[2].msg, WM_QUERY_CANCELLED);
    frame->Destroy();
    // Destroy only marks the frame; it is deleted while events are processed.
    platform::testing::PumpEvents();
}

TEST(QueryNotifyWindow, NothingIsSentToADestroyedWindow)
{
    platform::testing::TempDir dir;
    std::string text = database::testing::SqliteConnectionString(dir.File("n.db"));
    auto* frame = new NotifyFrame;
    CAdoDataSource source;
    ASSERT_EQ(source.OpenConnection(&text, -1), 0);
    source.SetNotifySink(database_wx::MakeWindowNotifySink(frame));
    ASSERT_EQ(source.ExecuteSql("SELECT 1"), 0);
    source.WaitForCompletion();  // posted, not yet delivered
    // No events are pumped between the wait and this call, so the completion is still pending when
    // the window goes.
    frame->Destroy();
    platform::testing::PumpEvents(200);  // must not touch the dead frame
    // Reaching this line is the whole check: a delivery to the deleted frame would show as a
    // crash.
    SUCCEED();
}
