/// @file The settings store against hostile files and linked settings files.
#include "settings/settings_store.h"

#include "platform/atomic_file.h"
#include "platform/testing/test_env.h"

#include <gmock/gmock.h>

#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

using app::CSettingsStore;
using app::SettingsLoadProblem;
using platform::testing::TempDir;

namespace {

// Reports no read error itself; a caller sees a failed read only when it compares the bytes.
std::string ReadBack(const std::string& path)
{
    std::string bytes;
    platform::ReadWholeFile(path, bytes);
    return bytes;
}

// Opens depth elements and closes none, not even the root, so the text is malformed at any depth:
// Nested(2) leaves three elements open.
std::string Nested(std::size_t depth)
{
    std::string s = "<?xml version=\"1.0\" ?>\n<appSettings>";
    for (std::size_t i = 0; i < depth; ++i)
        s += "<a>";
    return s;
}

// The text is well-formed, since the numbered names a0, a1 and so on do not repeat, and a repeated
// attribute would be an error of its own. Only the number of attributes is left to refuse.
std::string Crowded(std::size_t attributes)
{
    std::string s = "<?xml version=\"1.0\" ?>\n<appSettings><S><K";
    for (std::size_t i = 0; i < attributes; ++i)
        s += " a" + std::to_string(i) + "='1'";
    return s + "/></S></appSettings>\n";
}

}  // namespace

// A file nested 50,000 deep overflowed TinyXML's stack at every start; one
// with 40,000 attributes on an element took seconds to parse.
TEST(CSettingsStoreSafety, HostileFilesAreSetAsideWithNumberedNames)
{
    TempDir dir;
    const std::string path = dir.File("AppSettings.xml");
    const std::string hostile[] = {Nested(50000), Crowded(40000), Nested(300)};
    for (std::size_t i = 0; i < std::size(hostile); ++i) {
        SCOPED_TRACE(i);
        dir.Write("AppSettings.xml", hostile[i]);
        std::vector<SettingsLoadProblem> problems;
        CSettingsStore store(path);
        // Has to come before the first read, because the store loads on first access and not in
        // its constructor; the load would otherwise report to nobody.
        store.SetProblemHandler([&](const SettingsLoadProblem& p) { problems.push_back(p); });
        EXPECT_EQ(store.GetInt("S", "K", 3), 3);
        ASSERT_EQ(problems.size(), 1u);
        EXPECT_EQ(problems[0].What, SettingsLoadProblem::Kind::Malformed);
        // The rounds share one folder, so the names count up: .bad for round 0, .bad.2 for round 1
        // and .bad.3 for round 2.
        const std::string expected = path + ".bad" + (i == 0 ? std::string() : "." + std::to_string(i + 1));
        EXPECT_EQ(problems[0].KeptAs, expected);
        EXPECT_EQ(ReadBack(expected), hostile[i]);  // every earlier one is kept too
        ASSERT_TRUE(store.WriteInt("S", "K", 1));
        ASSERT_TRUE(store.Save());
    }
    EXPECT_EQ(CSettingsStore(path).GetInt("S", "K", 0), 1);
}

TEST(CSettingsStoreSafety, ASettingsFileThatIsAFifoNeitherHangsNorIsReplaced)
{
    TempDir dir;
    const std::string path = dir.File("AppSettings.xml");
    // Nothing opens the other end, so a plain blocking open for reading would wait forever.
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    std::vector<SettingsLoadProblem> problems;
    CSettingsStore store(path);
    store.SetProblemHandler([&](const SettingsLoadProblem& p) { problems.push_back(p); });
    EXPECT_EQ(store.GetInt("S", "K", 3), 3);
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0].What, SettingsLoadProblem::Kind::Unreadable);
    // A rename over a FIFO would succeed and leave a regular file there, so the store itself has
    // to refuse after the unreadable load.
    EXPECT_FALSE(store.Save());
    struct stat st {};
    ASSERT_EQ(::lstat(path.c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

TEST(CSettingsStoreSafety, LinkedSettingsFilesAreWrittenThroughTheirLinks)
{
    TempDir dir;
    // A symbolic link (settings kept in a dotfiles folder): the target changes, the link stays.
    const std::string real = dir.Write("dotfiles-AppSettings.xml", "<?xml version=\"1.0\" ?>\n<appSettings/>\n");
    const std::string link = dir.File("AppSettings.xml");
    ASSERT_EQ(::symlink("dotfiles-AppSettings.xml", link.c_str()), 0);
    {
        CSettingsStore store(link);
        ASSERT_TRUE(store.WriteInt("S", "K", 7));
        ASSERT_TRUE(store.Save());
    }
    struct stat st {};
    ASSERT_EQ(::lstat(link.c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ(CSettingsStore(real).GetInt("S", "K", 0), 7);

    // A hard link: both names see the new settings.
    const std::string second = dir.File("second-name.xml");
    // Both names now share one inode. Renaming a new file over the first name would leave the
    // second with the old 7 and drop the link count to 1, so the save has to write into the
    // existing file.
    ASSERT_EQ(::link(real.c_str(), second.c_str()), 0);
    {
        CSettingsStore store(real);
        ASSERT_TRUE(store.WriteInt("S", "K", 8));
        ASSERT_TRUE(store.Save());
    }
    EXPECT_EQ(CSettingsStore(second).GetInt("S", "K", 0), 8);
    ASSERT_EQ(::stat(real.c_str(), &st), 0);
    EXPECT_EQ(st.st_nlink, 2u);
}

TEST(CSettingsStoreSafety, TemporariesOfKilledSavesAreRemovedAtLoad)
{
    TempDir dir;
    const std::string path = dir.Write("AppSettings.xml", "<?xml version=\"1.0\" ?>\n<appSettings/>\n");
    const pid_t dead = fork();
    if (dead == 0)
        _exit(0);
    // Reaping the child matters: as a zombie it would still count as an existing process when its
    // number is checked.
    waitpid(dead, nullptr, 0);
    const std::string leftover = dir.Write(".AppSettings.xml.plumora-" + std::to_string(dead) + "-0", "half");
    // A leftover that belongs to another file in the same folder has to go as well, not just those
    // of the store's own path.
    const std::string layout = dir.Write(".WinSettings.cfg.plumora-" + std::to_string(dead) + "-1", "half");
    CSettingsStore store(path);
    EXPECT_EQ(store.GetInt("S", "K", 2), 2);
    EXPECT_FALSE(std::filesystem::exists(leftover));
    EXPECT_FALSE(std::filesystem::exists(layout));
}
