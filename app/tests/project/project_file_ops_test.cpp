/// @file Project file operations on real folders: no replacing, no link following, clipboard text.
#include "app/panes/project_file_ops.h"

#include "platform/testing/test_env.h"
#include "platform/text.h"

#include <filesystem>
#include <fstream>
#include <gmock/gmock.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using platform::testing::TempDir;

// Binary mode keeps the bytes as they are. A missing file gives an empty string, so only a
// non-empty expectation also proves that the file exists.
std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(ProjectFileOps, RenamesAndMovesNeverReplace)
{
    TempDir dir;
    const std::string a = dir.Write("a.txt", "first");
    const std::string b = dir.Write("b.txt", "second");
    fs::create_directories(dir.File("sub/inner"));
    dir.Write("sub/b.txt", "third");
    // All three targets exist, so each call must fail and leave both sides alone; the third tries
    // a folder on the name of a file.
    EXPECT_FALSE(app::RenameNoReplace(a, b));
    EXPECT_FALSE(app::MoveNoReplace(b, dir.File("sub/b.txt")));
    EXPECT_FALSE(app::RenameNoReplace(dir.File("sub/inner"), dir.File("sub/b.txt")));
    EXPECT_EQ(ReadFile(a), "first");
    EXPECT_EQ(ReadFile(b), "second");
    EXPECT_EQ(ReadFile(dir.File("sub/b.txt")), "third");
    EXPECT_TRUE(fs::is_directory(dir.File("sub/inner")));

    EXPECT_TRUE(app::RenameNoReplace(a, dir.File("c.txt")));
    EXPECT_TRUE(app::MoveNoReplace(dir.File("sub"), dir.File("moved")));
    EXPECT_EQ(ReadFile(dir.File("c.txt")), "first");
    EXPECT_EQ(ReadFile(dir.File("moved/b.txt")), "third");
    EXPECT_FALSE(fs::exists(a));
}

TEST(ProjectFileOps, AMoveAcrossFileSystemsCopiesWholeBeforeTheSourceGoes)
{
    TempDir dir;
    struct stat here {}, shm {};
    // A plain rename works within one file system and would never reach the copying path, so the
    // test needs two different device numbers and a writable target.
    if (::stat(dir.Path().c_str(), &here) != 0 || ::stat("/dev/shm", &shm) != 0 || here.st_dev == shm.st_dev ||
        ::access("/dev/shm", W_OK) != 0)
        GTEST_SKIP() << "needs /dev/shm on another file system than the test folder";
    // The process id keeps runs at the same time apart, and the removal clears what an earlier run
    // with the same id left behind.
    const std::string other = "/dev/shm/plumora-move-" + std::to_string(::getpid());
    fs::remove_all(other);
    fs::create_directories(dir.File("tree/deep"));
    dir.Write("tree/deep/file.txt", std::string(100000, 'x'));
    ::symlink("/etc", dir.File("tree/link").c_str());

    ASSERT_TRUE(app::MoveNoReplace(dir.File("tree"), other));
    EXPECT_FALSE(fs::exists(dir.File("tree")));
    EXPECT_EQ(ReadFile(other + "/deep/file.txt"), std::string(100000, 'x'));
    // The link must arrive as a link; following it would copy the whole of /etc.
    EXPECT_TRUE(fs::is_symlink(other + "/link"));
    EXPECT_EQ(fs::read_symlink(other + "/link"), "/etc");

    // Onto an existing name across file systems: refused, both kept.
    dir.Write("back", "kept");
    // The clash has to be noticed before the source is removed, or the only copy of "back" would
    // be lost.
    EXPECT_FALSE(app::MoveNoReplace(dir.File("back"), other + "/deep/file.txt"));
    EXPECT_EQ(ReadFile(dir.File("back")), "kept");
    // This folder lies outside the TempDir, so the test removes it itself.
    fs::remove_all(other);
}

TEST(ProjectFileOps, DeleteNeverFollowsALink)
{
    TempDir outside;
    outside.Write("precious.txt", "keep me");
    TempDir dir;
    fs::create_directories(dir.File("doomed/sub"));
    dir.Write("doomed/sub/x.txt", "x");
    fs::create_directory_symlink(outside.Path(), dir.File("doomed/link-to-outside"));
    fs::create_symlink(outside.File("precious.txt"), dir.File("filelink"));

    EXPECT_TRUE(app::DeletePathNoFollow(dir.File("doomed")));
    EXPECT_TRUE(app::DeletePathNoFollow(dir.File("filelink")));
    // symlink_status looks at the entry itself. A plain exists() follows links and would also
    // report a link left dangling as gone.
    EXPECT_FALSE(fs::exists(fs::symlink_status(dir.File("doomed"))));
    EXPECT_FALSE(fs::exists(fs::symlink_status(dir.File("filelink"))));
    EXPECT_EQ(ReadFile(outside.File("precious.txt")), "keep me");
}

TEST(ProjectFileOps, CopiesNeverOverwrite)
{
    TempDir dir;
    const std::string source = dir.Write("source.txt", "new bytes");
    const std::string existing = dir.Write("existing.txt", "old bytes");
    EXPECT_FALSE(app::CopyFileNoReplace(source, existing));
    EXPECT_EQ(ReadFile(existing), "old bytes");
    EXPECT_TRUE(app::CopyFileNoReplace(source, dir.File("copy.txt")));
    EXPECT_EQ(ReadFile(dir.File("copy.txt")), "new bytes");
    // A folder as source is refused, not copied in part.
    EXPECT_FALSE(app::CopyFileNoReplace(dir.Path(), dir.File("folder-copy")));
}

TEST(ProjectFileOps, NamesThatLeaveTheFolderAreRefused)
{
    for (const char* name : {"", ".", "..", "../x", "a/b", "/abs"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(app::IsValidItemName(name));
    }
    // Only "." and ".." are special, so three dots are an ordinary name, and so are quotes and
    // shell characters: the rule is about leaving the folder, not about shells.
    for (const char* name : {"a.txt", "...", ".hidden", "a \"b\" $(x)"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(app::IsValidItemName(name));
    }
}

TEST(ProjectFileOps, CopyTextIsDecodedAndCut)
{
    TempDir dir;
    struct Row {
        const char* what;
        std::string bytes;
        std::string text;
    };
    const std::string limit(app::kCopyTextLimit, 'a');
    // Texts holding a NUL need an explicit length, as in 10 digits + NUL + 4 letters = 15. In the
    // cut row the bytes are 2 + (limit - 3) + 2 = limit + 1, so the limit splits the last
    // character; it is dropped whole and limit - 1 bytes remain.
    const Row rows[] = {
        {"300,000 bytes give the first 250,000", std::string(300000, 'a'), limit},
        {"a NUL ends the text", std::string("0123456789\0tail", 15), "0123456789"},
        {"Windows-1252 becomes UTF-8", "caf\xE9 \x80 na\xEFve", "caf\xC3\xA9 \xE2\x82\xAC na\xC3\xAFve"},
        {"UTF-16 is decoded", std::string("\xFF\xFEh\0i\0", 6), "hi"},
        {"a character cut by the limit is left out",
         "\xC3\xA9" + std::string(app::kCopyTextLimit - 3, 'a') + "\xC3\xA9",
         "\xC3\xA9" + std::string(app::kCopyTextLimit - 3, 'a')},
        {"UTF-8 with a mark loses the mark", "\xEF\xBB\xBFtext", "text"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const std::string text = app::ReadFileTextForCopy(dir.Write("f", row.bytes));
        EXPECT_EQ(text.size(), row.text.size());
        // Compared inside EXPECT_TRUE so that a failure doesn't print two texts of 250,000
        // characters; the size check above gives the useful hint.
        EXPECT_TRUE(text == row.text);
        EXPECT_TRUE(platform::IsValidUtf8(text));
    }
    // A file that can't be read gives an empty text, the same result as an empty file.
    EXPECT_EQ(app::ReadFileTextForCopy(dir.File("missing")), "");
}

}  // namespace
