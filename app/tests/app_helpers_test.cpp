/// @file Path splitting, settings folder rules and the small text helpers.
#include "app/application/app_helpers.h"
#include "platform/path_splitter.h"
#include "app/application/settings_folder.h"
#include "platform/folders.h"
#include "platform/testing/test_env.h"

#include <cstdlib>
#include <gmock/gmock.h>
#include <sys/stat.h>

namespace {

// Checks the small helpers the application builds on, mostly with tables that pair an input with
// its expected result. The row's input goes into SCOPED_TRACE, so a failure names it. The tests
// share no state of their own, but the settings folder tests depend on the environment: one asks
// for the configuration home, the other needs the settings folder variable set before it runs.
TEST(CPathSplitter, SplitsLikeTheCRunTime)
{
    struct Case { const char* path; const char* dir; const char* title; const char* ext; };
    const Case cases[] = {
        {"/a/b.txt", "/a/", "b", ".txt"},
        {"/home/u/.bashrc", "/home/u/", "", ".bashrc"},
        {"b.tar.gz", "", "b.tar", ".gz"},
        {"/a.b/c", "/a.b/", "c", ""},
        {"/dir/", "/dir/", "", ""},
        {"name.", "", "name", "."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        CPathSplitter s(c.path);
        EXPECT_EQ(s.GetDrive(), "");
        EXPECT_EQ(s.GetDir(), c.dir);
        EXPECT_EQ(s.GetFileTitle(), c.title);
        EXPECT_EQ(s.GetExtension(), c.ext);
        EXPECT_EQ(s.GetFolder(), c.dir);
        EXPECT_EQ(s.GetFileName(), std::string(c.title) + c.ext);
    }
    // The cast gives the null a pointer type, so the constructor for C strings is taken. A null
    // path has to give empty parts.
    CPathSplitter empty(static_cast<const char*>(nullptr));
    EXPECT_EQ(empty.GetFileName(), "");
    CPathSplitter kept("/x/y.z");
    kept.Split("");  // an empty path leaves the parts as they were
    EXPECT_EQ(kept.GetFileName(), "y.z");
}

TEST(SettingsFolder, InstalledProgramsKeepSettingsPerUserOthersBesideThemselves)
{
    const std::string configHome = platform::GetXdgConfigHome();
    struct Case { const char* program; std::string settings; };
    // What counts is how the program's path begins: "/home/usr/bin/" contains "/usr/bin/", but not
    // at its start, so its settings stay beside the program.
    const Case cases[] = {
        {"/usr/bin/", configHome + "/Kettlewick/Plumora-Pro"},
        {"/opt/plumora/bin/", configHome + "/Kettlewick/Plumora-Pro"},
        {"/home/u/tools/editor/", "/home/u/tools/editor/"},
        {"/USR/bin/", "/USR/bin/"},  // the test is exact: another case is another folder
        {"/home/usr/bin/", "/home/usr/bin/"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.program);
        EXPECT_EQ(SettingsFolderFor(c.program), c.settings);
    }
}

TEST(SettingsFolder, FilesAndSubFoldersHangOffTheSettingsFolder)
{
    const std::string folder = platform::GetEnv(platform::kEnvSettingsDir);
    // With an empty folder the expectations below would turn into paths at the root, such as
    // "/Backup", so the test stops here.
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(GetSettingsFolder(), folder);
    EXPECT_EQ(GetAppSettingsPath(), folder + "/AppSettings.xml");
    EXPECT_EQ(GetLayoutFilePath(), folder + "/WinSettings.cfg");
    EXPECT_EQ(GetBackupFolder(), folder + "/Backup");
    EXPECT_EQ(GetConfigFolder(), folder + "/Config");
    EXPECT_EQ(GetAspellFolder(), folder + "/Aspell");
}

TEST(HexToUInt, ReadsDigitsUntilTheFirstNonDigit)
{
    struct Case { const char* text; std::uint32_t value; };
    // Reading stops at G, so "1G2" gives 1 and "G" gives 0. Nine digits do not fit into 32 bits
    // and yield the largest value instead of wrapping round.
    const Case cases[] = {{"0x1f", 31}, {"1G2", 1}, {"", 0}, {"G", 0}, {"FFFFFFFF", 0xFFFFFFFFu},
                          {"1FFFFFFFF", 0xFFFFFFFFu}, {"0XaB", 0xAB}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(HexToUInt(c.text), c.value);
    }
}

TEST(HexTextToBytes, TakesPairsOfDigitsAndRejectsAnythingElse)
{
    EXPECT_EQ(HexTextToBytes("41 42"), (std::vector<std::uint8_t>{0x41, 0x42}));
    EXPECT_EQ(HexTextToBytes("4142ff"), (std::vector<std::uint8_t>{0x41, 0x42, 0xFF}));
    EXPECT_EQ(HexTextToBytes(""), std::vector<std::uint8_t>{});
    // An odd digit or a stray character is an error, not a shorter pattern.
    EXPECT_EQ(HexTextToBytes("41 42 4"), std::nullopt);
    EXPECT_EQ(HexTextToBytes("4g"), std::nullopt);
}

TEST(HtmlColour, ParsesAndFormatsInWindowsColourOrder)
{
    EXPECT_EQ(ParseHtmlColour("#FF8000"), MakeColour(255, 128, 0));
    EXPECT_EQ(FormatHtmlColour(MakeColour(1, 2, 255)), "#0102FF");
    EXPECT_EQ(FormatHtmlColour(ParseHtmlColour("#a0b1c2")), "#A0B1C2");
}

TEST(GetDelimitedField, ReturnsTheNthTerminatedField)
{
    // The length is explicit because the text contains NULs; without it the string would end after
    // "Text". The four fields with their terminators take 5 + 6 + 4 + 2 = 17 bytes.
    const std::string filters("Text\0*.txt\0All\0*\0", 17);
    EXPECT_EQ(GetDelimitedField(0, filters, '\0'), "Text");
    EXPECT_EQ(GetDelimitedField(3, filters, '\0'), "*");
    EXPECT_EQ(GetDelimitedField(4, filters, '\0'), "");
    EXPECT_EQ(GetDelimitedField(1, "a;b", ';'), "");  // the last field needs its terminator
}

TEST(IsFileReadOnly, JudgesByTheWriteBitsEvenForRoot)
{
    platform::testing::TempDir dir;
    const std::string path = dir.Write("f.txt", "x");
    EXPECT_FALSE(IsFileReadOnly(path));
    // Mode 0444 clears the write bits of owner, group and others. Root could still write to the
    // file, so a trial access would not show it as read-only.
    chmod(path.c_str(), 0444);
    EXPECT_TRUE(IsFileReadOnly(path));
    EXPECT_FALSE(IsFileReadOnly(dir.File("missing.txt")));
}

}  // namespace
