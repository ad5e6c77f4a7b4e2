/// @file The byte store: piece-table edits, undo, the modified flag, loading, saving and find.
#include "bytewarden/byte_store.h"

#include "platform/atomic_file.h"
#include "platform/file_replace.h"
#include "platform/testing/test_env.h"

#include <gmock/gmock.h>

#include <csignal>
#include <dirent.h>
#include <random>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace {

using bytewarden::ByteStore;
using platform::testing::TempDir;

std::string Content(const ByteStore& store)
{
    const auto bytes = store.Read(0, static_cast<std::size_t>(store.Length()));
    return std::string(bytes.begin(), bytes.end());
}

std::string FileText(const std::string& path)
{
    std::string bytes;
    EXPECT_TRUE(platform::ReadWholeFile(path, bytes)) << path;
    return bytes;
}

const std::uint8_t* U8(const char* s) { return reinterpret_cast<const std::uint8_t*>(s); }

std::vector<std::string> FolderEntries(const std::string& dir)
{
    std::vector<std::string> names;
    if (DIR* d = opendir(dir.c_str())) {
        while (dirent* e = readdir(d))
            if (std::string(e->d_name) != "." && std::string(e->d_name) != "..")
                names.push_back(e->d_name);
        closedir(d);
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Every edit kind at random places, checked against a plain string after each
// step; then the whole history is undone and redone step by step. A small
// page threshold makes the original bytes come from the open file.
TEST(ByteStore, RandomEditsMatchAPlainStringThroughUndoAndRedo)
{
    TempDir dir;
    std::string model;
    for (int i = 0; i < 300; ++i)
        model += static_cast<char>(i * 7);
    const std::string path = dir.Write("data.bin", model);
    ByteStore store({/*pageThreshold*/ 64, /*searchChunk*/ 16});
    ASSERT_TRUE(store.Load(path));
    ASSERT_TRUE(store.IsPaged());

    std::mt19937 rng(1234);
    std::vector<std::string> history{model};
    for (int step = 0; step < 400; ++step) {
        const std::uint64_t at = rng() % (model.size() + 1);
        const std::string bytes(1 + rng() % 5, static_cast<char>('a' + step % 26));
        bool recorded = true;  // every edit that names bytes is a step, even one that changes nothing
        switch (rng() % 3) {
        case 0:
            store.Insert(at, U8(bytes.data()), bytes.size());
            model.insert(at, bytes);
            break;
        case 1:
            store.Overwrite(at, U8(bytes.data()), bytes.size());
            model.replace(at, std::min(bytes.size(), model.size() - at), bytes);
            break;
        default: {
            const std::uint64_t n = rng() % 7;
            store.Erase(at, n);
            recorded = std::min<std::uint64_t>(n, model.size() - at) > 0;
            model.erase(at, n);
            break;
        }
        }
        if (recorded)
            history.push_back(model);
        ASSERT_EQ(Content(store), model) << "after edit " << step;
        ASSERT_EQ(store.Length(), model.size());
    }
    for (std::size_t i = history.size() - 1; i > 0; --i) {
        ASSERT_TRUE(store.Undo());
        ASSERT_EQ(Content(store), history[i - 1]) << "undo to state " << i - 1;
    }
    EXPECT_FALSE(store.CanUndo());
    EXPECT_EQ(store.PieceCount(), 1u);  // undone edits leave the original piece whole again
    for (std::size_t i = 1; i < history.size(); ++i) {
        ASSERT_TRUE(store.Redo());
        ASSERT_EQ(Content(store), history[i]) << "redo to state " << i;
    }
    EXPECT_FALSE(store.CanRedo());
}

TEST(ByteStore, HoldsSmallFilesAndPagesLargeOnes)
{
    TempDir dir;
    ByteStore store({/*pageThreshold*/ 8, /*searchChunk*/ 4});
    ASSERT_TRUE(store.Load(dir.Write("small.bin", "1234567")));
    EXPECT_FALSE(store.IsPaged());
    EXPECT_EQ(Content(store), "1234567");
    ASSERT_TRUE(store.Load(dir.Write("large.bin", "123456789")));
    EXPECT_TRUE(store.IsPaged());
    EXPECT_EQ(Content(store), "123456789");
    ASSERT_TRUE(store.Load(dir.Write("empty.bin", "")));
    EXPECT_EQ(store.Length(), 0u);
    EXPECT_TRUE(store.Read(0, 10).empty());
}

TEST(ByteStore, FailedLoadKeepsTheContentAndHistory)
{
    TempDir dir;
    ByteStore store;
    ASSERT_TRUE(store.Load(dir.Write("kept.bin", "kept")));
    store.Insert(4, U8("!"), 1);
    ASSERT_EQ(mkfifo(dir.File("fifo").c_str(), 0600), 0);
    for (const std::string& path : {dir.File("missing.bin"), dir.Path(), dir.File("fifo"), std::string()}) {
        SCOPED_TRACE(path);
        std::string error;
        EXPECT_FALSE(store.Load(path, &error));
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(Content(store), "kept!");
        EXPECT_TRUE(store.IsModified());
        EXPECT_TRUE(store.CanUndo());
    }
}

TEST(ByteStore, SaveOverThePagedOriginalIsByteIdenticalAndKeepsHistory)
{
    TempDir dir;
    std::string all;
    for (int i = 0; i < 256; ++i)
        all += static_cast<char>(i);
    const std::string path = dir.Write("all.bin", all);
    chmod(path.c_str(), 0640);
    ByteStore store({/*pageThreshold*/ 16, /*searchChunk*/ 16});
    ASSERT_TRUE(store.Load(path));
    ASSERT_TRUE(store.Save(dir.File("copy.bin")));
    EXPECT_EQ(FileText(dir.File("copy.bin")), all);

    store.Overwrite(0, U8("\xAA"), 1);
    store.Insert(256, U8("end"), 3);
    ASSERT_TRUE(store.Save(path));
    std::string expected = all;
    expected[0] = '\xAA';
    expected += "end";
    EXPECT_EQ(FileText(path), expected);
    struct stat st {};
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    EXPECT_FALSE(store.IsModified());

    // The replaced file's bytes stay readable: undo reaches back into them.
    ASSERT_TRUE(store.Undo());
    ASSERT_TRUE(store.Undo());
    EXPECT_EQ(Content(store), all);
    EXPECT_TRUE(store.IsModified());
    EXPECT_THAT(FolderEntries(dir.Path()), testing::ElementsAre("all.bin", "copy.bin"));
}

TEST(ByteStore, SaveKeepsOwnerAndModeAndWritesInPlaceWhenNoSiblingCanBeMade)
{
    // A name at the length limit leaves no room for a temporary sibling: the
    // file is written where it is, under a copy of its old bytes that goes
    // once the new ones are flushed. Paged and in-memory images alike.
    for (std::uint64_t threshold : {std::uint64_t(16), std::uint64_t(1) << 20}) {
        SCOPED_TRACE(threshold);
        TempDir dir;
        const std::string path = dir.Write(std::string(250, 'n'), "0123456789abcdefghij");
        ASSERT_EQ(chmod(path.c_str(), 0604), 0);
        const bool root = geteuid() == 0;
        if (root) {
            ASSERT_EQ(chown(path.c_str(), 4321, 4322), 0);
        }
        struct stat before {};
        ASSERT_EQ(stat(path.c_str(), &before), 0);
        ByteStore store({threshold, 16});
        ASSERT_TRUE(store.Load(path));
        store.Erase(0, 10);
        store.Insert(10, U8("+tail"), 5);
        std::string error;
        ASSERT_TRUE(store.Save(path, &error)) << error;
        EXPECT_EQ(FileText(path), "abcdefghij+tail");
        EXPECT_EQ(Content(store), "abcdefghij+tail");
        EXPECT_FALSE(store.IsModified());
        struct stat after {};
        ASSERT_EQ(stat(path.c_str(), &after), 0);
        EXPECT_EQ(after.st_ino, before.st_ino);  // the same file, written in place
        EXPECT_EQ(after.st_mode & 07777, 0604u);
        if (root) {
            EXPECT_EQ(after.st_uid, 4321u);
            EXPECT_EQ(after.st_gid, 4322u);
        }
        // Nothing left beside it; a second save still works.
        EXPECT_EQ(FolderEntries(dir.Path()).size(), 1u);
        store.Insert(0, U8(">"), 1);
        ASSERT_TRUE(store.Save(path, &error)) << error;
        EXPECT_EQ(FileText(path), ">abcdefghij+tail");
    }
}

TEST(ByteStore, ReplacingSaveKeepsTheOwner)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "changing a file's owner needs root";
    TempDir dir;
    const std::string path = dir.Write("owned.bin", "abc");
    ASSERT_EQ(chown(path.c_str(), 4321, 4322), 0);
    ByteStore store;
    ASSERT_TRUE(store.Load(path));
    store.Insert(3, U8("d"), 1);
    ASSERT_TRUE(store.Save(path));
    struct stat st {};
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, 4321u);
    EXPECT_EQ(st.st_gid, 4322u);
    EXPECT_EQ(FileText(path), "abcd");
}

TEST(ByteStore, SavingThroughASymbolicLinkReplacesItsTarget)
{
    TempDir dir;
    const std::string target = dir.Write("target.bin", "old");
    ASSERT_EQ(symlink(target.c_str(), dir.File("link.bin").c_str()), 0);
    ByteStore store;
    ASSERT_TRUE(store.Load(dir.File("link.bin")));
    store.Overwrite(0, U8("new"), 3);
    ASSERT_TRUE(store.Save(dir.File("link.bin")));
    struct stat st {};
    ASSERT_EQ(lstat(dir.File("link.bin").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ(FileText(target), "new");
}

// A write that fails half way (the file-size limit stands in for a full disk)
// must leave the old file as it was and no temporary file behind.
TEST(ByteStore, FailedSaveLeavesTheFileUntouched)
{
    TempDir dir;
    const std::string original(1000, 'o');
    const std::string path = dir.Write("keep.bin", original);
    ByteStore store;
    ASSERT_TRUE(store.Load(path));
    const std::string bigger(64 * 1024, 'n');
    store.Overwrite(0, U8(bigger.data()), bigger.size());

    rlimit old {};
    getrlimit(RLIMIT_FSIZE, &old);
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = old;
    small.rlim_cur = 8 * 1024;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    std::string error;
    const bool saved = store.Save(path, &error);
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, previous);

    EXPECT_FALSE(saved);
    EXPECT_THAT(error, testing::HasSubstr("cannot write"));
    EXPECT_EQ(FileText(path), original);
    EXPECT_THAT(FolderEntries(dir.Path()), testing::ElementsAre("keep.bin"));
    EXPECT_TRUE(store.IsModified());

    EXPECT_FALSE(store.Save(dir.File("no/such/folder.bin")));
    EXPECT_FALSE(store.Save(dir.Path()));  // a folder is not replaced by a file
    EXPECT_FALSE(store.Save(""));
}

ssize_t WriteNothing(int, const void*, std::size_t) { return 0; }

// A device that keeps answering 0 to write() hung the save for ever.
TEST(ByteStore, ZeroLengthWritesFailTheSaveInsteadOfSpinning)
{
    TempDir dir;
    const std::string path = dir.Write("keep.bin", "original");
    ByteStore store;
    ASSERT_TRUE(store.Load(path));
    store.Overwrite(0, U8("changed!"), 8);
    platform::SetWriteFunctionForTesting(WriteNothing);
    std::string error;
    const bool saved = store.Save(path, &error);
    platform::SetWriteFunctionForTesting(nullptr);
    EXPECT_FALSE(saved);
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(FileText(path), "original");
    EXPECT_THAT(FolderEntries(dir.Path()), testing::ElementsAre("keep.bin"));
}

TEST(ByteStore, SavesKeepExtendedAttributesAndSweepDeadTemporaries)
{
    TempDir dir;
    const std::string path = dir.Write("data.bin", "0123456789");
    const bool xattrs = ::setxattr(path.c_str(), "user.plumora.tag", "red", 3, 0) == 0;
    const pid_t dead = fork();
    if (dead == 0)
        _exit(0);
    waitpid(dead, nullptr, 0);
    dir.Write(".data.bin.plumora-" + std::to_string(dead) + "-0", std::string(4096, 'x'));
    dir.Write(".other.bin.plumora-" + std::to_string(dead) + "-0", "another file's");
    ByteStore store;
    ASSERT_TRUE(store.Load(path));
    store.Overwrite(0, U8("AB"), 2);
    ASSERT_TRUE(store.Save(path));
    EXPECT_EQ(FileText(path), "AB23456789");
    EXPECT_THAT(FolderEntries(dir.Path()),
                testing::ElementsAre(".other.bin.plumora-" + std::to_string(dead) + "-0", "data.bin"));
    if (xattrs) {
        char value[8] = {};
        EXPECT_EQ(::getxattr(path.c_str(), "user.plumora.tag", value, sizeof value), 3);
        EXPECT_STREQ(value, "red");
    }
}

// Another program cuts a large file short while it is open: the lost bytes
// read as zeros (no crash), and a save that would need them fails.
TEST(ByteStore, FileShortenedBehindItsBackReadsZerosAndRefusesToSave)
{
    TempDir dir;
    const std::string path = dir.Write("shrinks.bin", "0123456789");
    ByteStore store({/*pageThreshold*/ 4, /*searchChunk*/ 4});
    ASSERT_TRUE(store.Load(path));
    ASSERT_TRUE(store.IsPaged());
    ASSERT_EQ(truncate(path.c_str(), 4), 0);
    EXPECT_EQ(Content(store), std::string("0123\0\0\0\0\0\0", 10));
    std::string error;
    EXPECT_FALSE(store.Save(dir.File("copy.bin"), &error));
    EXPECT_THAT(error, testing::HasSubstr("cannot write"));
    EXPECT_THAT(FolderEntries(dir.Path()), testing::ElementsAre("shrinks.bin"));
}

TEST(ByteStore, ModifiedFlagFollowsTheHistoryAndTheSavePoint)
{
    TempDir dir;
    ByteStore store;
    ASSERT_TRUE(store.Load(dir.Write("m.bin", "abc")));
    EXPECT_FALSE(store.IsModified());
    store.Insert(0, U8("x"), 1);
    EXPECT_TRUE(store.IsModified());
    store.Undo();
    EXPECT_FALSE(store.IsModified());
    store.Redo();
    EXPECT_TRUE(store.IsModified());
    ASSERT_TRUE(store.Save(dir.File("m.bin")));
    EXPECT_FALSE(store.IsModified());
    store.Undo();
    EXPECT_TRUE(store.IsModified());
    // A new edit after undoing past the save point can never get back to it.
    store.Insert(0, U8("x"), 1);
    EXPECT_EQ(Content(store), "xabc");
    EXPECT_TRUE(store.IsModified());
    store.Erase(0, 0);  // no change: no step
    EXPECT_TRUE(store.CanUndo());
    store.Undo();
    EXPECT_FALSE(store.CanUndo());
    EXPECT_TRUE(store.IsModified());
}

TEST(ByteStore, StepsGroupEditsForUndo)
{
    ByteStore store;
    store.Insert(0, U8("abcdef"), 6);
    store.BeginStep();
    store.Erase(1, 2);
    store.BeginStep();  // nested steps belong to the outer one
    store.Insert(1, U8("XY"), 2);
    store.EndStep();
    store.Overwrite(5, U8("Z"), 1);
    store.EndStep();
    EXPECT_EQ(Content(store), "aXYdeZ");
    EXPECT_EQ(store.Undo(), 1u);
    EXPECT_EQ(Content(store), "abcdef");
    EXPECT_EQ(store.Redo(), 6u);
    EXPECT_EQ(Content(store), "aXYdeZ");

    // A joined change becomes part of the newest step.
    store.Overwrite(0, U8("1"), 1);
    store.Replace(1, 1, U8("2"), 1, /*joinLastStep*/ true);
    EXPECT_EQ(Content(store), "12YdeZ");
    store.Undo();
    EXPECT_EQ(Content(store), "aXYdeZ");
}

// A chunk of 4 bytes and pieces from edits make matches straddle both kinds
// of boundary.
TEST(ByteStore, FindsForwardAndBackwardAcrossChunksAndPieces)
{
    ByteStore store({/*pageThreshold*/ 16, /*searchChunk*/ 4});
    store.Insert(0, U8("xxABxxabxxAB"), 12);  // AB at 2 and 10, ab at 6
    store.Insert(3, U8(""), 0);
    store.Overwrite(3, U8("B"), 1);  // a piece boundary inside the first match
    using P = std::vector<std::uint8_t>;
    const P ab{'A', 'B'};
    struct Case {
        const char* name;
        bool up;
        std::uint64_t from;
        bool matchCase;
        std::optional<std::uint64_t> found;
    } cases[] = {
        {"down from 0", false, 0, true, 2},
        {"down from a match", false, 2, true, 2},
        {"down past the first", false, 3, true, 10},
        {"down ignoring case", false, 3, false, 6},
        {"down past the last", false, 11, true, std::nullopt},
        {"up from the end", true, 12, true, 10},
        {"up before a match start", true, 10, true, 2},
        {"up ignoring case", true, 10, false, 6},
        {"up before the first", true, 2, true, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.up ? store.FindBackward(ab, c.from, c.matchCase) : store.FindForward(ab, c.from, c.matchCase),
                  c.found);
    }
    EXPECT_EQ(store.FindForward({}, 0, true), std::nullopt);
    EXPECT_EQ(store.FindForward(P(13, 'x'), 0, true), std::nullopt);  // longer than the data
    EXPECT_EQ(store.FindBackward(P{'x', 'x', 'A'}, 100, true), 8u);
}

}  // namespace
