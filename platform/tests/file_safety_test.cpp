/// @file The shared writer and the registry store under injected faults,
/// links, leftovers and killed writers; the XML shape scan on hostile input.
#include "platform/atomic_file.h"
#include "platform/file_replace.h"
#include "platform/inplace_copy.h"
#include "platform/registry_store.h"
#include "platform/testing/test_env.h"
#include "platform/xml_shape.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <filesystem>
#include <gmock/gmock.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace {

using platform::Hive;
using platform::RegistryStore;

// Makes saves fail or die part way and then checks what is left on disk, for the atomic writer,
// the in-place writer and the registry store; it also feeds extreme input to the XML shape check.
// Faults enter through replaceable write, read and flush functions that hold for the whole
// process, so a test has to take its fault out again before other code runs. Files live in a
// temporary folder per test, but leftover safety copies are looked up without naming a folder, so
// a test that leaves one behind would upset the others.
std::string Read(const std::string& path)
{
    std::string bytes;
    platform::ReadWholeFile(path, bytes);
    return bytes;
}

// Sorted because directory order is unspecified. Names starting with a dot are listed too, which
// is how a forgotten temporary would show up.
std::vector<std::string> Names(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// A PID that no process has now: a child that has ended and been reaped.
pid_t DeadPid()
{
    // Until it is reaped, an ended child is a zombie that still holds its number. The child leaves
    // by _exit so that exit handlers inherited from the test program, such as the one removing the
    // test root folder, do not run in it.
    const pid_t child = fork();
    if (child == 0)
        _exit(0);
    waitpid(child, nullptr, 0);
    return child;
}

// Write faults, swapped in through the writer's seam.
std::atomic<int> g_calls{0};
// Neither progress nor an error: a writer that simply retried until all bytes were out would loop
// for ever.
ssize_t WriteNothing(int, const void*, std::size_t) { ++g_calls; return 0; }
ssize_t WriteNoSpace(int, const void*, std::size_t) { errno = ENOSPC; return -1; }
ssize_t WriteEio(int, const void*, std::size_t) { errno = EIO; return -1; }
// Really writes, but one byte per call, so the 12 bytes of "new contents" need 12 calls, each
// going on where the last one stopped.
ssize_t WriteOneByte(int fd, const void* p, std::size_t) { return ::write(fd, p, 1); }
ssize_t ReadEio(int, void*, std::size_t) { errno = EIO; return -1; }

// Ends the fault with the scope, even when a failed ASSERT returns early from the test.
struct WriteFaultGuard {
    explicit WriteFaultGuard(platform::WriteFunction fn) { platform::SetWriteFunctionForTesting(fn); }
    ~WriteFaultGuard() { platform::SetWriteFunctionForTesting(nullptr); }
};
struct ReadFaultGuard {
    explicit ReadFaultGuard(platform::ReadFunction fn) { platform::SetReadFunctionForTesting(fn); }
    ~ReadFaultGuard() { platform::SetReadFunctionForTesting(nullptr); }
};

// A failed save must leave the old bytes, no extra name in the folder and an error text. Short
// writes are no failure and must end in the complete new file.
TEST(SharedWriter, WriteFaultsLeaveTheOldFileAndNoTemporary)
{
    struct Case {
        const char* name;
        platform::WriteFunction fn;
        bool succeeds;
    };
    const Case cases[] = {
        {"zero-length writes", WriteNothing, false},
        {"ENOSPC", WriteNoSpace, false},
        {"EIO", WriteEio, false},
        {"short writes of one byte", WriteOneByte, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        platform::testing::TempDir dir;
        const std::string path = dir.Write("AppSettings.xml", "old contents");
        std::string error;
        bool ok = false;
        {
            WriteFaultGuard fault(c.fn);
            g_calls = 0;
            ok = platform::WriteFileAtomically(path, "new contents", &error);
        }
        EXPECT_EQ(ok, c.succeeds) << error;
        EXPECT_EQ(Read(path), c.succeeds ? "new contents" : "old contents");
        EXPECT_THAT(Names(dir.Path()), ::testing::ElementsAre("AppSettings.xml"));
        if (!c.succeeds) {
            EXPECT_FALSE(error.empty());
        }
    }
    EXPECT_LT(g_calls.load(), 10);  // zero-length writes were given up on, not spun on
}

// Here all bytes are written and just the flush fails. The new file must not take the old one's
// place, since its contents might not survive a crash.
TEST(SharedWriter, AFailedFlushLeavesTheOldFileAndNoTemporary)
{
    platform::testing::TempDir dir;
    const std::string path = dir.Write("AppSettings.xml", "old contents");
    std::string error;
    platform::SetSyncFunctionForTesting([](int) { errno = EIO; return -1; });
    const bool ok = platform::WriteFileAtomically(path, "new contents", &error);
    // Put back by hand, before the checks, as there is no guard for the flush function.
    platform::SetSyncFunctionForTesting(nullptr);
    EXPECT_FALSE(ok);
    EXPECT_THAT(error, ::testing::HasSubstr("flush"));
    EXPECT_EQ(Read(path), "old contents");
    EXPECT_THAT(Names(dir.Path()), ::testing::ElementsAre("AppSettings.xml"));
}

TEST(SharedWriter, ZeroLengthWritesDoNotHangTheRegistry)
{
    platform::testing::TempDir dir;
    RegistryStore store(dir.Path());
    // Saved while writes still work, so that there is an earlier value which the failed save below
    // could damage.
    ASSERT_TRUE(store.SetString(Hive::CurrentUser, "K", "a", "1"));
    {
        WriteFaultGuard fault(WriteNothing);
        EXPECT_FALSE(store.SetString(Hive::CurrentUser, "K", "b", "2"));
    }
    EXPECT_FALSE(store.LastError().empty());
    EXPECT_EQ(store.GetString(Hive::CurrentUser, "K", "a"), "1");
}

TEST(SharedWriter, LinksAreFollowedAndExtendedAttributesKept)
{
    platform::testing::TempDir dir;
    const std::string real = dir.Write("real.xml", "old");
    const std::string link = dir.File("link.xml");
    // The target is relative, so the writer has to resolve it against the link's folder and not
    // the current one.
    ASSERT_EQ(::symlink("real.xml", link.c_str()), 0);
    ::chmod(real.c_str(), 0640);
    // Some file systems refuse user attributes. The check further down is then skipped rather than
    // failed.
    const bool xattrs = ::setxattr(real.c_str(), "user.plumora.test", "kept", 4, 0) == 0;

    // Renaming a new file over this path would replace the link itself, leaving the real file old.
    ASSERT_TRUE(platform::WriteFileAtomically(link, "new"));
    struct stat st {};
    ASSERT_EQ(::lstat(link.c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));  // still a link
    EXPECT_EQ(Read(real), "new");      // and its target changed
    ASSERT_EQ(::stat(real.c_str(), &st), 0);
    // The mask drops the file type and keeps the permission, set-id and sticky bits.
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    if (xattrs) {
        // The attribute is stored as 4 bytes without a terminator; the zeroed buffer supplies it
        // for the string comparison.
        char value[16] = {};
        EXPECT_EQ(::getxattr(real.c_str(), "user.plumora.test", value, sizeof value), 4);
        EXPECT_STREQ(value, "kept");
    }

    // A second name of the same file sees the new contents: written in place.
    const std::string other = dir.File("other.xml");
    // From here on the file has two names. Replacing it by rename would move one name to a new
    // file and leave the other with the old contents.
    ASSERT_EQ(::link(real.c_str(), other.c_str()), 0);
    ASSERT_TRUE(platform::WriteFileAtomically(real, "newer"));
    EXPECT_EQ(Read(other), "newer");
    EXPECT_TRUE(platform::FindLeftoverCopies().empty());
    // The recovery folder may be missing or empty; both mean that the finished in-place save left
    // no safety copy.
    EXPECT_FALSE(std::filesystem::exists(platform::GetRecoveryFolder()) &&
                 !std::filesystem::is_empty(platform::GetRecoveryFolder()));
}

TEST(SharedWriter, TemporariesCarryThePidAndOnlyDeadWritersAreSweptAway)
{
    platform::testing::TempDir dir;
    const std::string target = dir.File("f.bin");
    const std::string mine = platform::TemporarySiblingName(target, 0);
    // The name is a dot, the file's name, ".plumora-", the pid, a dash and the number passed in.
    // The sweep reads the pid back from it to tell whether the writer still lives.
    EXPECT_EQ(mine, dir.File(".f.bin.plumora-" + std::to_string(getpid()) + "-0"));
    const std::string dead = ".f.bin.plumora-" + std::to_string(DeadPid()) + "-3";
    const std::string deadOther = ".g.bin.plumora-" + std::to_string(DeadPid()) + "-0";
    dir.Write(dead, "x");
    dir.Write(deadOther, "x");
    dir.Write(".f.bin.plumora-" + std::to_string(getpid()) + "-0", "live");
    dir.Write(".f.bin.plumora-12x-0", "not ours");
    dir.Write("f.bin", "user");

    // Of the three siblings of f.bin, one has a dead writer. The one with this program's pid
    // stays, and so does "12x", which is no pid.
    EXPECT_EQ(platform::RemoveStaleTemporaries(dir.Path(), "f.bin"), 1);  // only that file's siblings
    EXPECT_TRUE(std::filesystem::exists(dir.File(deadOther)));
    // Without a file name the sweep covers the whole folder, so now the dead sibling of g.bin goes
    // as well.
    EXPECT_EQ(platform::RemoveStaleTemporaries(dir.Path()), 1);
    EXPECT_THAT(Names(dir.Path()), ::testing::UnorderedElementsAre(".f.bin.plumora-12x-0",
                                                          ".f.bin.plumora-" + std::to_string(getpid()) + "-0",
                                                          "f.bin"));
}

// A read error taken for an empty hive would let the next save write a file without a, b and c.
TEST(RegistryStoreSafety, AHiveThatCannotBeReadIsNeverWrittenOver)
{
    platform::testing::TempDir dir;
    RegistryStore store(dir.Path());
    for (const char* name : {"a", "b", "c"})
        ASSERT_TRUE(store.SetString(Hive::CurrentUser, "K", name, name));
    const std::string before = Read(store.HiveFile(Hive::CurrentUser));
    {
        ReadFaultGuard fault(ReadEio);
        EXPECT_FALSE(store.SetString(Hive::CurrentUser, "K", "d", "d"));
        EXPECT_FALSE(store.DeleteValue(Hive::CurrentUser, "K", "a"));
    }
    EXPECT_THAT(store.LastError(), ::testing::HasSubstr("could not be read"));
    EXPECT_EQ(Read(store.HiveFile(Hive::CurrentUser)), before);
    // The same store reads the values again once the fault is gone, so one failed read does not
    // stick.
    EXPECT_THAT(store.EnumValues(Hive::CurrentUser, "K"), ::testing::ElementsAre("a", "b", "c"));
}

TEST(RegistryStoreSafety, CorruptLinesAreKeptAsideAndBadHexIsRefused)
{
    platform::testing::TempDir dir;
    RegistryStore store(dir.Path());
    const std::string hive = store.HiveFile(Hive::CurrentUser);
    // Two of the blobs are bad: "0g" has a character that is no hex digit, and "abc" has an odd
    // number of digits. The last line fits no form at all.
    const std::string text = "[\"K\"]\n"
                             "\"good\"=s:\"1\"\n"
                             "\"blob\"=b:0g\n"
                             "\"odd\"=b:abc\n"
                             "\"fine\"=b:00ff\n"
                             "garbage line\n";
    dir.Write("user.reg", text);
    // The file was written behind the back of a store that already existed, so these reads also
    // show that the store picks up such a change.
    EXPECT_EQ(store.GetBinary(Hive::CurrentUser, "K", "blob"), std::nullopt);  // never turned into ff
    EXPECT_EQ(store.GetBinary(Hive::CurrentUser, "K", "odd"), std::nullopt);
    EXPECT_EQ(store.GetBinary(Hive::CurrentUser, "K", "fine"), (std::vector<std::uint8_t>{0, 0xFF}));

    // Saving rewrites the hive without the lines that could not be parsed, so the whole old file
    // has to be kept first.
    ASSERT_TRUE(store.SetString(Hive::CurrentUser, "K", "new", "2")) << store.LastError();
    EXPECT_EQ(Read(hive + ".bad"), text);  // the lines dropped are kept
    EXPECT_EQ(store.GetString(Hive::CurrentUser, "K", "good"), "1");
    // A second corrupt file gets its own copy; the first stays.
    dir.Write("user.reg", text + "more garbage\n");
    // The hive is corrupt again, with different text. Reusing the first copy's name would destroy
    // what it holds.
    ASSERT_TRUE(store.SetString(Hive::CurrentUser, "K", "new", "3"));
    EXPECT_EQ(Read(hive + ".bad"), text);
    EXPECT_EQ(Read(hive + ".bad.2"), text + "more garbage\n");
    // A clean hive makes no copy.
    ASSERT_TRUE(store.SetString(Hive::CurrentUser, "K", "new", "4"));
    // The save before had already rewritten the hive without bad lines, so there was nothing to
    // set aside.
    EXPECT_FALSE(std::filesystem::exists(hive + ".bad.3"));
}

TEST(XmlShape, RefusesDeepNestingAndCrowdedElements)
{
    // The comment in front holds three tags that must not count. If they did, 256 levels would
    // come to 259 and the case that must pass would fail.
    auto nested = [](std::size_t depth) {
        std::string s = "<?xml version=\"1.0\"?><!-- <a><a><a> -->";
        for (std::size_t i = 0; i < depth; ++i)
            s += "<a>";
        for (std::size_t i = 0; i < depth; ++i)
            s += "</a>";
        return s;
    };
    // Builds one element with n distinct attributes; for 2 it is <r a0="v" a1="v"/>.
    auto attributes = [](std::size_t n) {
        std::string s = "<r";
        for (std::size_t i = 0; i < n; ++i)
            s += " a" + std::to_string(i) + "=\"v\"";
        return s + "/>";
    };
    struct Case {
        const char* name;
        std::string xml;
        bool ok;
    };
    const Case cases[] = {
        {"256 levels", nested(256), true},
        {"257 levels", nested(257), false},
        {"50,000 levels", nested(50000), false},
        {"unclosed 60,000 levels", [] {
             // No tag is ever closed, so the check has to refuse by depth on the way down and
             // cannot rely on finding the end tags.
             std::string s;
             for (int i = 0; i < 60000; ++i)
                 s += "<L a='1'>";
             return s;
         }(), false},
        {"siblings do not add up", [] {
             // 200,000 elements in all, yet never more than two levels deep: a self-closing tag
             // must not add a level, and an end tag must give its level back.
             std::string s = "<r>";
             for (int i = 0; i < 100000; ++i)
                 s += "<k x=\"1\"/><k></k>";
             return s + "</r>";
         }(), true},
        {"4,096 attributes", attributes(4096), true},
        {"40,000 attributes", attributes(40000), false},
        {"markup inside CDATA, comments, quotes", "<r><![CDATA[<a><a><a>]]><!-- <b a='1'> --><c v='>/<' w=\"=\"/></r>",
         true},
        {"doctype with an internal subset", "<!DOCTYPE r [<!ELEMENT r ANY>]><r/>", true},
    };
    // Default limits in spite of the name. The cases of 256 and 257 levels sit right on either
    // side of the default depth, so changing it means changing them.
    platform::XmlShapeLimits tight;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string why;
        EXPECT_EQ(platform::CheckXmlShape(c.xml, &why, tight), c.ok) << why;
        if (!c.ok) {
            EXPECT_THAT(why, ::testing::HasSubstr("line 1"));
        }
    }
}

// Setting a file aside moves it, which frees the path for the next one. The number goes up so that
// an earlier copy is not overwritten.
TEST(XmlShape, FilesSetAsideGetNumberedNames)
{
    platform::testing::TempDir dir;
    const std::string path = dir.File("AppSettings.xml");
    dir.Write("AppSettings.xml", "first");
    EXPECT_EQ(platform::SetFileAside(path), path + ".bad");
    dir.Write("AppSettings.xml", "second");
    EXPECT_EQ(platform::SetFileAside(path), path + ".bad.2");
    EXPECT_EQ(Read(path + ".bad"), "first");
    EXPECT_EQ(Read(path + ".bad.2"), "second");
    EXPECT_EQ(platform::SetFileAside(path), "");  // nothing left to move
}

// Kills its own process once the writes have moved more than a set number
// of bytes: a kill -9 at a chosen point of a save.
std::size_t g_killAfter = 0;
// Bytes let through so far. It stays at or below g_killAfter, because the call that would pass the
// limit does not return; the unsigned subtraction below relies on that.
std::size_t g_written = 0;
ssize_t WriteThenDie(int fd, const void* p, std::size_t n)
{
    if (g_written + n > g_killAfter) {
        // Writes just the bytes still allowed before dying. With a limit of 1 and a first write of
        // 4096 bytes, one byte reaches the file.
        const std::size_t part = g_killAfter - g_written;
        if (part > 0)
            (void)::write(fd, p, part);
        ::kill(::getpid(), SIGKILL);
    }
    g_written += n;
    return ::write(fd, p, n);
}

// A writer killed at points spread over the whole in-place save of a
// hard-linked file (the safety copy, then the file itself): each time the
// file is whole (old or new), or a complete safety copy of the old contents
// is left that names the file and restores it.
TEST(InPlaceCopy, KilledInPlaceWritersLeaveTheFileWholeOrRecoverable)
{
    platform::testing::TempDir dir;
    const std::string path = dir.File("shared.dat");
    const std::size_t size = 1 << 20;
    // Each version repeats a single letter, so a half overwritten file equals neither of them.
    const std::string a(size, 'A'), b(size, 'B');
    dir.Write("shared.dat", a);
    ASSERT_EQ(::link(path.c_str(), dir.File("second-name.dat").c_str()), 0);
    int recovered = 0;
    constexpr int kRuns = 20;
    for (int run = 0; run <= kRuns; ++run) {
        SCOPED_TRACE(run);
        // Read anew in each run, as the run before may have left either version. The child then
        // writes the other one, so that a save always changes the contents.
        const std::string old = Read(path);
        const std::string& next = old == a ? b : a;
        const pid_t child = fork();
        if (child == 0) {
            // Spreads the kill points evenly: run 0 stops after 1 byte, run 10 after 1,048,677,
            // about where the copy is done and the overwrite begins, and run 20 after 2,097,353.
            g_killAfter = (2 * size + 200) * static_cast<std::size_t>(run) / kRuns + 1;
            // Set in the child alone; the parent's own writes stay as they are.
            platform::SetWriteFunctionForTesting(WriteThenDie);
            platform::WriteFileInPlace(path, next, nullptr);
            // Reached when the save finishes before its limit, and skips the inherited exit
            // handlers.
            _exit(0);
        }
        // The exit status is not looked at: a killed child and one that finished are both fine,
        // and the files decide.
        waitpid(child, nullptr, 0);
        const std::string now = Read(path);
        const bool whole = now == a || now == b;
        auto copies = platform::FindLeftoverCopies();
        if (!whole) {
            // Has to stop the test on failure, since the lines below use the first entry.
            ASSERT_EQ(copies.size(), 1u);
            EXPECT_EQ(copies[0].targetPath, path);
            EXPECT_TRUE(copies[0].complete);
            EXPECT_EQ(Read(copies[0].copyPath), old);
            struct stat st {};
            ASSERT_EQ(::stat(copies[0].copyPath.c_str(), &st), 0);
            // Private to the owner, so that the copy does not open the contents to others.
            EXPECT_EQ(st.st_mode & 0777, 0600u);
            ++recovered;
        }
        // A copy may be left beside a whole file too, if the kill came before the overwrite began
        // or after it ended. Restoring must do no harm then.
        for (const auto& copy : copies) {
            std::string why;
            ASSERT_TRUE(platform::RestoreLeftoverCopy(copy, &why)) << why;
        }
        const std::string after = Read(path);
        EXPECT_TRUE(after == a || after == b);
        // Both names must still lead to one file, so restoring has to write in place as well.
        EXPECT_EQ(Read(dir.File("second-name.dat")), after);
        // A restored copy must be gone, or the next run would find two and fail its count.
        EXPECT_TRUE(platform::FindLeftoverCopies().empty());
    }
    // Without this, the test would pass even if no kill ever left a mixed file. The overwrite is
    // roughly the second half of the bytes, so about ten of the 21 runs can be expected to hit it.
    EXPECT_GT(recovered, 5);  // the kills did land inside the overwrite
}

}  // namespace
