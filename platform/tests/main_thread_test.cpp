/// @file Work posted from threads runs on the main thread, and not after its window died.
#include "platform/main_thread.h"
#include "platform/testing/test_env.h"

#include <gmock/gmock.h>
#include <thread>
#include <wx/frame.h>
#include <wx/thread.h>

namespace {

TEST(PostTarget, RunsPostedWorkOnTheMainThread)
{
    auto* frame = new wxFrame(nullptr, wxID_ANY, "target");
    platform::PostTarget target(frame);
    bool ran = false;
    bool onMain = false;
    std::thread worker([&, target] {
        auto data = std::make_unique<std::string>("owned");
        target.Post([&, d = std::shared_ptr<std::string>(std::move(data))] {
            ran = *d == "owned";
            onMain = wxThread::IsMain();
        });
    });
    worker.join();
    EXPECT_TRUE(platform::testing::PumpUntil([&] { return ran; }));
    EXPECT_TRUE(onMain);
    frame->Destroy();
}

TEST(PostTarget, DropsWorkWhenTheWindowIsGone)
{
    auto* frame = new wxFrame(nullptr, wxID_ANY, "target");
    platform::PostTarget target(frame);
    bool ran = false;
    std::thread worker([&, target] { target.Post([&] { ran = true; }); });
    worker.join();
    delete frame;  // destroyed before the main thread gets to the work
    EXPECT_FALSE(target.IsAlive());
    platform::testing::PumpEvents(50);
    EXPECT_FALSE(ran);
}

}  // namespace
