/// @file The background closer: detached jobs counted so that exit can wait for them a little.
#include "database/background_closer.h"

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

namespace database {

namespace {

// Never destroyed: a job may still run while the process ends.
struct Pending {
    std::mutex mutex;
    std::condition_variable done;
    int count = 0;
};

Pending& State()
{
    static auto* state = new Pending;
    return *state;
}

}  // namespace

void CloseInBackground(std::function<void()> job)
{
    Pending& state = State();
    {
        std::lock_guard<std::mutex> lock(state.mutex);
        ++state.count;
    }
    auto finish = [&state] {
        std::lock_guard<std::mutex> lock(state.mutex);
        --state.count;
        state.done.notify_all();
    };
    // What the job holds (a connection, whose destructor disconnects inside
    // the driver) is let go before the count drops, so that a wait that
    // returns means nothing of it is still being freed. The job sits in one
    // shared place, so it is there still for the fallback below when the
    // thread cannot start.
    auto work = std::make_shared<std::function<void()>>(std::move(job));
    auto run = [work, finish] {
        (*work)();
        *work = nullptr;
        finish();
    };
    try {
        std::thread(run).detach();
    } catch (const std::system_error&) {
        run();
    }
}

bool WaitForBackgroundClosers(int milliseconds)
{
    Pending& state = State();
    std::unique_lock<std::mutex> lock(state.mutex);
    return state.done.wait_for(lock, std::chrono::milliseconds(milliseconds), [&state] { return state.count == 0; });
}

int PendingBackgroundClosers()
{
    Pending& state = State();
    std::lock_guard<std::mutex> lock(state.mutex);
    return state.count;
}

}  // namespace database
