/// @file Tests that a failed save never damages the file, and that a save keeps links, mode and owner.
#include "editor/text/text_file.h"

#include "platform/atomic_file.h"
#include "platform/testing/test_env.h"

#include <algorithm>
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace editor {
namespace {

// Saves texts over real files in temporary folders and then checks the disk: bytes, folder
// entries, mode, owner and links. Save builds the request, SaveTextFile carries it out and
// ReadFile fetches the result, failing the test if the file can't be read. Faults come in through
// the request's ops, where a test swaps the write or open function for a failing one before it
// starts the save. A second hard link switches a case from replacing the file to writing it in
// place.
std::string ReadFile(const std::string& path)
{
    std::string bytes;
    EXPECT_TRUE(platform::ReadWholeFile(path, bytes)) << path;
    return bytes;
}

// Sorted, because readdir gives names in no fixed order and the caller compares two listings with
// ==. A folder that can't be opened gives an empty list.
std::vector<std::string> FolderEntries(const std::string& folder)
{
    std::vector<std::string> names;
    if (DIR* d = ::opendir(folder.c_str())) {
        while (const dirent* e = ::readdir(d))
            if (std::string(e->d_name) != "." && std::string(e->d_name) != "..")
                names.emplace_back(e->d_name);
        ::closedir(d);
    }
    std::sort(names.begin(), names.end());
    return names;
}

SaveRequest Save(const std::string& path, TextEncoding encoding = TextEncoding::Utf8)
{
    SaveRequest request;
    request.path = path;
    request.encoding = encoding;
    return request;
}

// A new text of several blocks, so that a failure can strike in the middle.
std::string NewText()
{
    std::string text;
    // Each line takes 17 bytes, 3 of them for the euro sign, so the loop stops after 41177 lines
    // at 700009 bytes.
    while (text.size() < 700000)
        text += "new contents \xE2\x82\xAC\n";
    return text;
}

// ShortWrite reports success for fewer bytes than asked and sets no error; DiskFull returns -1
// with ENOSPC. A saver that looks only for -1 would miss the first.
enum class Fault { ShortWrite, DiskFull };

// Write calls that fail at the n-th call, as a full disk does.
FileOps FailingWrites(Fault fault, int failAt)
{
    FileOps ops = FileOps::System();
    // The count sits behind a shared pointer because the lambda captures by value: copies of ops
    // then share one count, and the lambda can raise it without being mutable.
    auto calls = std::make_shared<int>(0);
    const auto realWrite = ops.write;
    ops.write = [=](int fd, const void* bytes, std::size_t length) -> ssize_t {
        // Calls count from 1 and the fault stays once it strikes: with failAt 2 the first call
        // writes normally, the second and later ones fail.
        if (++*calls < failAt)
            return realWrite(fd, bytes, length);
        if (fault == Fault::ShortWrite)
            return realWrite(fd, bytes, length / 2);
        errno = ENOSPC;
        return -1;
    };
    return ops;
}

TEST(SaveTextFile, FailedWriteLeavesTheOriginalUntouched)
{
    const struct {
        const char* name;
        Fault fault;
        int failAt;
        bool hardLinked;  // written in place
        TextEncoding encoding;
    } cases[] = {
        {"short first write", Fault::ShortWrite, 1, false, TextEncoding::Utf8},
        {"disk full in the middle", Fault::DiskFull, 2, false, TextEncoding::Utf8},
        {"short write of the mark", Fault::ShortWrite, 1, false, TextEncoding::Utf16Le},
        {"disk full in the middle, UTF-16", Fault::DiskFull, 3, false, TextEncoding::Utf16Be},
        {"in place, short write", Fault::ShortWrite, 2, true, TextEncoding::Utf8},
        {"in place, disk full", Fault::DiskFull, 1, true, TextEncoding::Ansi},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        platform::testing::TempDir dir;
        const std::string original = "the old contents\r\nsecond line\r\n";
        const std::string path = dir.Write("doc.txt", original);
        if (c.hardLinked) {
            ASSERT_EQ(::link(path.c_str(), dir.File("other-name.txt").c_str()), 0);
        }
        // Listed after the link is made, so that the second name stands in both listings.
        const auto before = FolderEntries(dir.Path());

        SaveRequest request = Save(path, c.encoding);
        request.writeBom = true;
        request.ops = FailingWrites(c.fault, c.failAt);
        StringTextSource source(NewText());
        const SaveResult r = SaveTextFile(request, source);
        EXPECT_FALSE(r.ok);
        // Without this check a hard-linked case that went through a temporary file would pass the
        // byte comparison and prove nothing about writing in place.
        EXPECT_EQ(r.inPlace, c.hardLinked);
        EXPECT_FALSE(r.reason.empty());
        EXPECT_EQ(ReadFile(path), original);
        EXPECT_EQ(FolderEntries(dir.Path()), before) << "a temporary file was left behind";

        const std::string message = FormatSaveFailure(path, r.reason);
        EXPECT_NE(message.find(path), std::string::npos);
        EXPECT_NE(message.find(r.reason), std::string::npos);
    }
}

TEST(SaveTextFile, RetriesABusyFileTwentyTimes)
{
    // The pair pins the limit from both sides: after 19 busy answers the 20th attempt succeeds,
    // after 20 the save must have given up and left the old bytes.
    for (int failures : {19, 20}) {
        SCOPED_TRACE(failures);
        platform::testing::TempDir dir;
        const std::string path = dir.Write("busy.txt", "old");
        SaveRequest request = Save(path);
        int attempts = 0;
        const auto realOpen = request.ops.open;
        request.ops.open = [&](const char* p, int flags, mode_t mode) {
            // Opens without O_CREAT go straight to the real function: && stops before ++attempts,
            // so they don't use up a failure.
            if ((flags & O_CREAT) && ++attempts <= failures) {
                errno = EBUSY;
                return -1;
            }
            return realOpen(p, flags, mode);
        };
        request.ops.sleep = [](int) {};
        StringTextSource source("new");
        const SaveResult r = SaveTextFile(request, source);
        EXPECT_EQ(r.ok, failures < 20);
        EXPECT_EQ(ReadFile(path), failures < 20 ? "new" : "old");
    }
}

TEST(SaveTextFile, UnmappableAnsiCharacterRefusesTheSave)
{
    platform::testing::TempDir dir;
    const std::string path = dir.Write("ansi.txt", "caf\xE9\n");
    // The unlinked pass comes first, as the link stays once it is made. Both passes share one
    // file, which works because a refused save must leave its bytes alone.
    for (bool hardLinked : {false, true}) {
        SCOPED_TRACE(hardLinked);
        if (hardLinked) {
            ASSERT_EQ(::link(path.c_str(), dir.File("second.txt").c_str()), 0);
        }
        StringTextSource source("caf\xC3\xA9\nsmile \xF0\x9F\x98\x80 here\n");
        const SaveResult r = SaveTextFile(Save(path, TextEncoding::Ansi), source);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.errorLine, 2);
        EXPECT_EQ(r.errorColumn, 7);
        EXPECT_NE(r.reason.find("line 2, column 7"), std::string::npos) << r.reason;
        EXPECT_EQ(ReadFile(path), "caf\xE9\n");
    }
}

TEST(SaveTextFile, KeepsModeLinksAndOwner)
{
    platform::testing::TempDir dir;
    StringTextSource source("fresh\n");

    const std::string moded = dir.Write("moded.txt", "old\n");
    ASSERT_EQ(::chmod(moded.c_str(), 0640), 0);
    ASSERT_TRUE(SaveTextFile(Save(moded), source).ok);
    struct stat st {};
    ASSERT_EQ(::stat(moded.c_str(), &st), 0);
    // The mask drops the file type bits. 0640 differs from the 0644 a new file gets under the
    // common umask of 022, so a mode that wasn't carried over shows.
    EXPECT_EQ(st.st_mode & 07777, 0640u);

    // Through a symbolic link: the target is saved, the link stays a link.
    const std::string target = dir.Write("target.txt", "old\n");
    const std::string link = dir.File("link.txt");
    ASSERT_EQ(::symlink("target.txt", link.c_str()), 0);
    const SaveResult viaLink = SaveTextFile(Save(link), source);
    ASSERT_TRUE(viaLink.ok) << viaLink.reason;
    EXPECT_EQ(viaLink.writtenPath, target);
    // lstat looks at the link itself, where stat would follow it to the target.
    ASSERT_EQ(::lstat(link.c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ(ReadFile(target), "fresh\n");

    // Several hard links: written in place so every name sees the new text.
    const std::string first = dir.Write("first.txt", "old contents that are longer\n");
    ASSERT_EQ(::link(first.c_str(), dir.File("second.txt").c_str()), 0);
    const SaveResult linked = SaveTextFile(Save(first), source);
    ASSERT_TRUE(linked.ok) << linked.reason;
    EXPECT_TRUE(linked.inPlace);
    // 29 old bytes give way to 6 new ones, so the file has to be cut too; otherwise 23 old bytes
    // would follow the new text.
    EXPECT_EQ(ReadFile(dir.File("second.txt")), "fresh\n");

    // A name at the length limit leaves no room for a sibling's name.
    const std::string longName = dir.Write(std::string(255, 'n'), "old\n");
    const SaveResult longSaved = SaveTextFile(Save(longName), source);
    ASSERT_TRUE(longSaved.ok) << longSaved.reason;
    EXPECT_TRUE(longSaved.inPlace);
    EXPECT_EQ(ReadFile(longName), "fresh\n");

    // A file of another owner keeps its owner (only root can hand files over).
    if (::geteuid() == 0) {
        const std::string owned = dir.Write("owned.txt", "old\n");
        ASSERT_EQ(::chown(owned.c_str(), 1234, 2345), 0);
        const SaveResult r = SaveTextFile(Save(owned), source);
        ASSERT_TRUE(r.ok) << r.reason;
        ASSERT_EQ(::stat(owned.c_str(), &st), 0);
        EXPECT_EQ(st.st_uid, 1234u);
        EXPECT_EQ(st.st_gid, 2345u);
    }
}

TEST(SaveTextFile, RefusesReadOnlyFilesAndFolders)
{
    platform::testing::TempDir dir;
    StringTextSource source("fresh\n");
    const std::string readOnly = dir.Write("ro.txt", "old\n");
    // Permission bits don't stop root from opening the file for writing, so in a run as root this
    // refusal has to come from a look at the mode.
    ASSERT_EQ(::chmod(readOnly.c_str(), 0444), 0);
    SaveResult r = SaveTextFile(Save(readOnly), source);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(ReadFile(readOnly), "old\n");

    r = SaveTextFile(Save(dir.Path()), source);
    EXPECT_FALSE(r.ok);

    r = SaveTextFile(Save(dir.File("no-such-folder/new.txt")), source);
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.reason.empty());
}

}  // namespace
}  // namespace editor
