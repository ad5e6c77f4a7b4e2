/// @file The background closer: detached jobs counted so that exit can wait for them a little.
#include "database/background_closer.h"

#include <chrono>
#include <condition_variable>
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
    try {
        std::thread([job, finish]() mutable {
            job();
            finish();
        }).detach();
    } catch (const std::system_error&) {
        job();
        finish();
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
