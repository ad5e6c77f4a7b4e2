/// @file The single-instance lock and the hand-over socket between two checkers.
#include "platform/folders.h"
#include "platform/instance_checker.h"
#include "platform/testing/test_env.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <gmock/gmock.h>
#include <mutex>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace {

using platform::CInstanceChecker;
using platform::HandOverRequest;
using platform::testing::TempDir;

constexpr const char* kName = "Kettlewick Plumora Pro";

/// Points the runtime folder at a private one for the test.
class InstanceCheckerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_saved = platform::GetEnv(platform::kEnvRuntimeDir);
        setenv(platform::kEnvRuntimeDir, m_dir.File("run").c_str(), 1);
    }
    void TearDown() override { setenv(platform::kEnvRuntimeDir, m_saved.c_str(), 1); }

    /// A first instance that keeps what it receives.
    std::unique_ptr<CInstanceChecker> StartFirst()
    {
        auto first = std::make_unique<CInstanceChecker>(kName);
        EXPECT_TRUE(first->LockExecute());
        EXPECT_FALSE(first->IsOtherInstanceRunning());
        EXPECT_TRUE(first->PublishMainWindow([this](HandOverRequest r) {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_received.push_back(std::move(r));
            m_changed.notify_all();
        }));
        EXPECT_FALSE(first->IsLocked());
        return first;
    }

    std::vector<HandOverRequest> Received()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_received;
    }

    /// Writes raw bytes to the running instance and reads its answer byte.
    std::string SendRaw(const CInstanceChecker& checker, const std::string& bytes)
    {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        const std::string path = checker.GetMappingName();
        std::copy(path.begin(), path.end(), addr.sun_path);
        EXPECT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
        (void)!::write(fd, bytes.data(), bytes.size());
        ::shutdown(fd, SHUT_WR);
        std::string answer;
        char c;
        while (::read(fd, &c, 1) == 1)
            answer += c;
        ::close(fd);
        return answer;
    }

    TempDir m_dir;
    std::string m_saved;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<HandOverRequest> m_received;
};

TEST_F(InstanceCheckerTest, ASecondStartHandsItsFilesAndTokenOverInOrder)
{
    auto first = StartFirst();
    struct stat st {};
    ASSERT_EQ(::stat(first->GetFolder().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    CInstanceChecker second(kName);
    ASSERT_TRUE(second.LockExecute());
    ASSERT_TRUE(second.IsOtherInstanceRunning());
    HandOverRequest request;
    request.paths = {"/tmp/a b.txt", "/tmp/\xe9t\xe9.txt", "/tmp/c"};
    request.activationToken = "token-42";
    EXPECT_TRUE(second.ActivateRunningInstance(request, 30000));
    EXPECT_FALSE(second.IsLocked());
    // With no files, only the window is raised: an empty request.
    EXPECT_TRUE(second.ActivateRunningInstance(HandOverRequest{}, 30000));

    const auto received = Received();
    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(received[0].paths, request.paths);
    EXPECT_EQ(received[0].activationToken, "token-42");
    EXPECT_TRUE(received[1].paths.empty());
}

TEST_F(InstanceCheckerTest, ASecondStartWaitsForTheFirstToPublish)
{
    CInstanceChecker first(kName);
    ASSERT_TRUE(first.LockExecute());
    std::atomic<bool> secondLocked{false};
    std::atomic<bool> sawRunning{false};
    std::atomic<pid_t> secondThread{0};
    std::thread second([&] {
        secondThread = ::gettid();
        CInstanceChecker checker(kName);
        checker.LockExecute();
        secondLocked = true;
        sawRunning = checker.IsOtherInstanceRunning();
    });
    // The second start has reached the lock and waits there.
    const auto waitsForLock = [&] {
        return secondThread != 0 && platform::testing::BlockedCall("/proc/self/task/" + std::to_string(secondThread))
                                             .rfind(std::to_string(SYS_flock) + " ", 0) == 0;
    };
    EXPECT_TRUE(platform::testing::PumpUntil(waitsForLock, 30000));
    EXPECT_FALSE(secondLocked);
    ASSERT_TRUE(first.PublishMainWindow([](HandOverRequest) {}));
    second.join();
    EXPECT_TRUE(secondLocked);
    EXPECT_TRUE(sawRunning);
}

TEST_F(InstanceCheckerTest, ASocketNobodyListensOnIsRemovedAndTheNextStartIsFirst)
{
    std::string socketPath;
    {
        CInstanceChecker probe(kName);
        ASSERT_TRUE(probe.LockExecute());
        socketPath = probe.GetMappingName();
    }
    // What a killed instance leaves behind: a bound socket file, no listener.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::copy(socketPath.begin(), socketPath.end(), addr.sun_path);
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    ::close(fd);

    auto first = StartFirst();
    EXPECT_TRUE(first->IsPublished());
    CInstanceChecker second(kName);
    ASSERT_TRUE(second.LockExecute());
    EXPECT_TRUE(second.IsOtherInstanceRunning());
}

TEST_F(InstanceCheckerTest, AFolderOthersCanEnterIsRefused)
{
    auto first = StartFirst();
    ASSERT_EQ(::chmod(first->GetFolder().c_str(), 0755), 0);
    CInstanceChecker second(kName);
    EXPECT_FALSE(second.LockExecute());
    HandOverRequest request;
    request.paths = {"/tmp/x"};
    EXPECT_FALSE(second.ActivateRunningInstance(request, 1000));
    EXPECT_TRUE(Received().empty());
    ::chmod(first->GetFolder().c_str(), 0700);
}

// A start from a terminal whose DISPLAY named the screen too
// looked for another socket and opened a second editor.
TEST_F(InstanceCheckerTest, OneXDisplayHasOneSocketWhateverItsNameCarries)
{
    const std::string savedDisplay = platform::GetEnv("DISPLAY");
    const std::string savedWayland = platform::GetEnv("WAYLAND_DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    auto socketFor = [](const char* display) {
        setenv("DISPLAY", display, 1);
        return CInstanceChecker(kName).GetMappingName();
    };
    const std::string plain = socketFor(":0");
    for (const char* same : {":0.0", "unix:0", "unix:0.1"})
        EXPECT_EQ(socketFor(same), plain) << same;
    for (const char* other : {":1", "host:0", ":10.0"})
        EXPECT_NE(socketFor(other), plain) << other;
    if (savedDisplay.empty())
        unsetenv("DISPLAY");
    else
        setenv("DISPLAY", savedDisplay.c_str(), 1);
    if (!savedWayland.empty())
        setenv("WAYLAND_DISPLAY", savedWayland.c_str(), 1);
}

TEST_F(InstanceCheckerTest, MalformedRequestsAreRefusedAndTheListenerGoesOn)
{
    auto first = StartFirst();
    auto withPaths = [](std::vector<std::string> paths) {
        HandOverRequest r;
        r.paths = std::move(paths);
        return platform::EncodeHandOver(r);
    };
    std::string hugeCount = withPaths({});
    hugeCount.replace(hugeCount.size() - 4, 4, std::string("\xff\xff\xff\x7f", 4));
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"garbage", "GET / HTTP/1.0\r\n\r\n"},
        {"empty path", withPaths({""})},
        {"NUL inside", withPaths({std::string("/tmp/a\0b", 8)})},
        {"relative", withPaths({"a.txt"})},
        {"too long", withPaths({"/" + std::string(platform::kHandOverMaxPath, 'a')})},
        {"cut short", withPaths({"/tmp/abc"}).substr(0, 20)},
        {"count too large", hugeCount},
    };
    for (const auto& [what, bytes] : cases)
        EXPECT_EQ(SendRaw(*first, bytes), "") << what;
    EXPECT_TRUE(Received().empty());

    EXPECT_EQ(SendRaw(*first, withPaths({"/tmp/good"})), std::string(1, '\1'));
    ASSERT_EQ(Received().size(), 1u);
    EXPECT_EQ(Received()[0].paths, std::vector<std::string>{"/tmp/good"});
}

TEST_F(InstanceCheckerTest, UnpublishingRemovesTheSocket)
{
    auto first = StartFirst();
    const std::string path = first->GetMappingName();
    EXPECT_EQ(::access(path.c_str(), F_OK), 0);
    first.reset();
    EXPECT_NE(::access(path.c_str(), F_OK), 0);
    CInstanceChecker next(kName);
    ASSERT_TRUE(next.LockExecute());
    EXPECT_FALSE(next.IsOtherInstanceRunning());
}

/// Sends a request that names `marker` through a checker of its own; true
/// when an editor acknowledged it.
bool HandOverMarker(const std::string& marker)
{
    CInstanceChecker start(kName);
    if (!start.LockExecute() || !start.IsOtherInstanceRunning())
        return false;
    HandOverRequest request;
    request.paths = {marker};
    return start.ActivateRunningInstance(request, 30000);
}

/// An editor whose socket file vanished, with a second editor bound at the
/// path while the first one could not take the start-up lock; returns once
/// the first editor has looked at the path again with the lock free.
void SecondEditorTakesTheVanishedPath(CInstanceChecker& first, CInstanceChecker& second,
                                      const CInstanceChecker::Receiver& secondReceives)
{
    // The second editor's start holds the lock meanwhile.
    CInstanceChecker startLock(kName);
    ASSERT_TRUE(startLock.LockExecute());
    ASSERT_EQ(::unlink(first.GetMappingName().c_str()), 0);
    ASSERT_FALSE(second.IsOtherInstanceRunning());
    ASSERT_TRUE(second.PublishMainWindow(secondReceives));

    const int watch = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    ASSERT_GE(watch, 0);
    ASSERT_GE(::inotify_add_watch(watch, first.GetFolder().c_str(), IN_OPEN | IN_CLOSE_WRITE), 0);
    const std::string lockName = first.GetLockName().substr(first.GetFolder().size() + 1);
    startLock.UnlockExecute();
    // While the first editor cannot take the lock it opens the lock file
    // again every second; once it has looked with the lock free it is
    // settled and opens it no more. Its look may begin before the start's
    // close and take the lock just after, so no order of the notices tells
    // it: the start's close and one of the first editor's, then a quiet
    // time of more than two of its retries do.
    using Clock = std::chrono::steady_clock;
    constexpr auto kQuiet = std::chrono::milliseconds(2500);
    int closes = 0;
    auto lastNotice = Clock::now();
    bool looked = false;
    const auto deadline = Clock::now() + std::chrono::seconds(30);
    while (!looked && Clock::now() < deadline) {
        pollfd pfd{watch, POLLIN, 0};
        ::poll(&pfd, 1, 200);
        alignas(inotify_event) char buffer[4096];
        const ssize_t got = ::read(watch, buffer, sizeof buffer);
        for (ssize_t at = 0; got > 0 && at < got;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            at += ssize_t(sizeof(inotify_event) + event->len);
            if (event->len == 0 || lockName != event->name)
                continue;
            lastNotice = Clock::now();
            if (event->mask & IN_CLOSE_WRITE)
                ++closes;
        }
        looked = closes >= 2 && Clock::now() - lastNotice >= kQuiet;
    }
    ::close(watch);
    ASSERT_TRUE(looked) << "the first editor never looked at its socket again";
}

// An editor whose socket file had vanished took the socket of an editor
// started meanwhile for its own, and removed it when it closed: the next
// start found no editor and opened a third one.
TEST_F(InstanceCheckerTest, AnEditorNeverTakesAnotherEditorsSocketForItsOwn)
{
    auto first = StartFirst();
    CInstanceChecker second(kName);
    std::atomic<int> secondGot{0};
    SecondEditorTakesTheVanishedPath(*first, second, [&](HandOverRequest) { ++secondGot; });

    first.reset();
    EXPECT_TRUE(HandOverMarker("/tmp/to-the-second")) << "the second editor's socket is gone";
    EXPECT_EQ(secondGot, 1);
    EXPECT_TRUE(Received().empty());
}

TEST_F(InstanceCheckerTest, WhenTheOtherEditorEndsTheFirstIsFoundAgain)
{
    auto first = StartFirst();
    auto second = std::make_unique<CInstanceChecker>(kName);
    SecondEditorTakesTheVanishedPath(*first, *second, [](HandOverRequest) {});
    EXPECT_TRUE(HandOverMarker("/tmp/to-the-second"));
    EXPECT_TRUE(Received().empty());

    second.reset();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!HandOverMarker("/tmp/to-the-first") && std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
    ASSERT_EQ(Received().size(), 1u);
    EXPECT_EQ(Received()[0].paths, std::vector<std::string>{"/tmp/to-the-first"});
}

}  // namespace
