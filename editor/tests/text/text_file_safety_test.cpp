/// @file In-place saves killed midway, close errors after a complete write,
/// extended attributes and leftovers of killed saves.
#include "editor/text/text_file.h"

#include "platform/atomic_file.h"
#include "platform/file_replace.h"
#include "platform/inplace_copy.h"
#include "platform/testing/test_env.h"

#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace editor {
namespace {

std::string ReadFile(const std::string& path)
{
    std::string bytes;
    platform::ReadWholeFile(path, bytes);
    return bytes;
}

SaveRequest Save(const std::string& path)
{
    SaveRequest request;
    request.path = path;
    request.encoding = TextEncoding::Utf8;
    return request;
}

// Writes that kill their own process after a given number of bytes.
FileOps DieAfter(std::size_t bytes)
{
    FileOps ops = FileOps::System();
    auto written = std::make_shared<std::size_t>(0);
    ops.write = [=](int fd, const void* p, std::size_t n) -> ssize_t {
        if (*written + n > bytes) {
            if (bytes > *written)
                (void)::write(fd, p, bytes - *written);
            ::kill(::getpid(), SIGKILL);
        }
        *written += n;
        return ::write(fd, p, n);
    };
    return ops;
}

// A save of a hard-linked file (written in place) killed at points spread
// over the whole write: the file is whole, or a complete copy of the old
// contents is left that names it and puts it back.
TEST(SaveTextFileSafety, KilledInPlaceSavesLeaveTheFileWholeOrRecoverable)
{
    platform::testing::TempDir dir;
    const std::string path = dir.File("doc.txt");
    std::string a, b;
    while (a.size() < 600000) {
        a += "old line of the document\n";
        b += "NEW LINE OF THE DOCUMENT\n";
    }
    dir.Write("doc.txt", a);
    ASSERT_EQ(::link(path.c_str(), dir.File("second-name.txt").c_str()), 0);
    constexpr int kRuns = 20;
    int recovered = 0;
    for (int run = 0; run <= kRuns; ++run) {
        SCOPED_TRACE(run);
        const std::string old = ReadFile(path);
        const std::string next = old == a ? b : a;
        const pid_t child = fork();
        if (child == 0) {
            SaveRequest request = Save(path);
            request.ops = DieAfter(next.size() * static_cast<std::size_t>(run) / kRuns + 1);
            StringTextSource source(next);
            const SaveResult r = SaveTextFile(request, source);
            _exit(r.ok && r.inPlace ? 0 : 1);
        }
        int status = 0;
        waitpid(child, &status, 0);
        const std::string now = ReadFile(path);
        auto copies = platform::FindLeftoverCopies();
        if (now != a && now != b) {
            ASSERT_EQ(copies.size(), 1u);
            EXPECT_EQ(copies[0].targetPath, path);
            EXPECT_EQ(ReadFile(copies[0].copyPath), old);
            ++recovered;
        } else if (WIFEXITED(status)) {
            EXPECT_EQ(WEXITSTATUS(status), 0);
            EXPECT_TRUE(copies.empty());
        }
        for (const auto& copy : copies)
            ASSERT_TRUE(platform::RestoreLeftoverCopy(copy, nullptr));
        EXPECT_TRUE(ReadFile(path) == a || ReadFile(path) == b);
    }
    EXPECT_GT(recovered, 10);
    EXPECT_EQ(ReadFile(dir.File("second-name.txt")), ReadFile(path));
}

int FailTruncate(int, off_t)
{
    errno = EIO;
    return -1;
}

// Both cuts of an in-place save fail: the one to the new length and the one
// that would give the file its old length back. The file on disk is damaged,
// the result says so and names the whole copy of the old contents, and a
// later start finds that copy and puts it back.
TEST(SaveTextFileSafety, ADoubleFaultLeavesAWholeCopyForTheNextStart)
{
    platform::testing::TempDir dir;
    const std::string oldText = "old contents\n";
    const std::string newText = "new contents, longer than the old ones\n";
    const std::string path = platform::ResolveSymlinks(dir.Write("doc.txt", oldText));
    ASSERT_EQ(::link(path.c_str(), dir.File("other.txt").c_str()), 0);  // written in place
    // The save runs in a process that then ends, as the program would.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        platform::SetTruncateFunctionForTesting(&FailTruncate);
        StringTextSource source(newText);
        const SaveResult r = SaveTextFile(Save(path), source);
        const bool reported = !r.ok && r.inPlace && r.damaged && ReadFile(r.recoveryCopy) == oldText;
        _exit(reported ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the save did not report the damage and its copy";
    const std::string damaged = ReadFile(path);
    EXPECT_NE(damaged, oldText);
    EXPECT_NE(damaged, newText);

    std::vector<platform::LeftoverCopy> found;
    for (const platform::LeftoverCopy& copy : platform::FindLeftoverCopies())
        if (copy.targetPath == path)
            found.push_back(copy);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_TRUE(found[0].complete);
    std::string why;
    ASSERT_TRUE(platform::RestoreLeftoverCopy(found[0], &why)) << why;
    EXPECT_EQ(ReadFile(path), oldText);
}

TEST(SaveTextFileSafety, ACloseErrorAfterACompleteInPlaceWriteIsAWarning)
{
    platform::testing::TempDir dir;
    const std::string path = dir.Write("doc.txt", "old\n");
    ASSERT_EQ(::link(path.c_str(), dir.File("other.txt").c_str()), 0);
    SaveRequest request = Save(path);
    request.ops = FileOps::System();
    request.ops.close = [](int fd) {
        ::close(fd);
        errno = EIO;
        return -1;
    };
    StringTextSource source("new\n");
    const SaveResult r = SaveTextFile(request, source);
    EXPECT_FALSE(r.ok);  // the document stays modified
    EXPECT_TRUE(r.closeFailedAfterWrite);
    EXPECT_NE(r.reason.find("Warning"), std::string::npos) << r.reason;
    EXPECT_EQ(ReadFile(path), "new\n");
    EXPECT_TRUE(platform::FindLeftoverCopies().empty());
}

TEST(SaveTextFileSafety, ReplacingSavesKeepExtendedAttributesAndSweepDeadTemporaries)
{
    platform::testing::TempDir dir;
    const std::string path = dir.Write("doc.txt", "old\n");
    const bool xattrs = ::setxattr(path.c_str(), "user.plumora.tag", "blue", 4, 0) == 0;
    // What a killed save of this file and a live one of another process left.
    const pid_t dead = fork();
    if (dead == 0)
        _exit(0);
    waitpid(dead, nullptr, 0);
    const std::string stale = ".doc.txt.plumora-" + std::to_string(dead) + "-0";
    const std::string live = ".doc.txt.plumora-" + std::to_string(getppid()) + "-0";
    dir.Write(stale, std::string(1000, 'x'));
    dir.Write(live, "busy");

    StringTextSource source("new\n");
    const SaveResult r = SaveTextFile(Save(path), source);
    ASSERT_TRUE(r.ok) << r.reason;
    EXPECT_FALSE(r.inPlace);
    EXPECT_EQ(ReadFile(path), "new\n");
    EXPECT_FALSE(std::filesystem::exists(dir.File(stale)));
    EXPECT_TRUE(std::filesystem::exists(dir.File(live)));
    if (xattrs) {
        char value[8] = {};
        EXPECT_EQ(::getxattr(path.c_str(), "user.plumora.tag", value, sizeof value), 4);
        EXPECT_STREQ(value, "blue");
    }
}

}  // namespace
}  // namespace editor
