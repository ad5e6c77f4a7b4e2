/// @file A named pipe for tests of code that must never read one: should the
/// code under test block on it, a writer comes by after a while and ends the
/// wait, so that the test fails instead of hanging.
#pragma once

#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

class FifoWatchdog {
public:
    /// Makes the pipe at `path`; Made() tells whether that worked.
    explicit FifoWatchdog(std::string path, std::chrono::milliseconds patience = std::chrono::seconds(2))
        : m_path(std::move(path)), m_made(::mkfifo(m_path.c_str(), 0600) == 0)
    {
        if (!m_made)
            return;
        m_thread = std::thread([this, patience] {
            const auto until = std::chrono::steady_clock::now() + patience;
            while (!m_done && std::chrono::steady_clock::now() < until)
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            // A reader blocked on the pipe lets a writer in; opening and
            // closing it gives that reader the end of the file. Without a
            // reader the open fails at once (ENXIO).
            while (!m_done) {
                const int fd = ::open(m_path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
                if (fd >= 0) {
                    ::close(fd);
                    m_released = true;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
        });
    }
    ~FifoWatchdog()
    {
        m_done = true;
        if (m_thread.joinable())
            m_thread.join();
    }
    FifoWatchdog(const FifoWatchdog&) = delete;
    FifoWatchdog& operator=(const FifoWatchdog&) = delete;

    bool Made() const { return m_made; }
    /// True when something was found blocked on the pipe and let go.
    bool Released() const { return m_released; }

private:
    std::string m_path;
    bool m_made;
    std::atomic<bool> m_done{false};
    std::atomic<bool> m_released{false};
    std::thread m_thread;
};
