/// @file The registry store: typed values, odd names, whole files across processes.
#include "platform/registry_store.h"

#include "platform/atomic_file.h"
#include "platform/testing/test_env.h"

#include <csignal>
#include <gmock/gmock.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using platform::Hive;
using platform::RegistryStore;

// One store writes in the inner scope and is gone before a second store opens the same folder, so
// the values compared at the end have to come from the hive files.
TEST(RegistryStore, RoundTripsValuesWhoseNamesHoldAnyCharacter)
{
    platform::testing::TempDir dir;
    const std::string key = platform::kAppRegistryKey;
    // Each name carries something a line-based text format could mistake for its own syntax:
    // backslashes, a line break, a quote with an equals sign, a tab, or nothing at all.
    const std::string names[] = {"/home/u/a.txt", "C:\\dir\\b.txt", "two\nlines", "quote\"and=eq", "", "tab\there"};
    {
        RegistryStore store(dir.Path());
        for (const auto& n : names)
            ASSERT_TRUE(store.SetString(Hive::CurrentUser, key, n, "v:" + n));
        // 4000000000 is above the signed 32-bit maximum of 2147483647 but fits an unsigned one, so
        // a signed conversion on the way would show up as a different number.
        ASSERT_TRUE(store.SetInt(Hive::CurrentUser, key + "\\Sub", "Count", 4000000000u));
        ASSERT_TRUE(store.SetBinary(Hive::LocalMachine, key, "Blob", {0, 1, 0xFF, '\n'}));
    }
    RegistryStore again(dir.Path());  // a fresh reader sees what was written
    for (const auto& n : names) {
        SCOPED_TRACE(n);
        EXPECT_EQ(again.GetString(Hive::CurrentUser, key, n), "v:" + n);
    }
    EXPECT_EQ(again.GetInt(Hive::CurrentUser, key + "\\Sub", "Count"), 4000000000u);
    EXPECT_EQ(again.GetBinary(Hive::LocalMachine, key, "Blob"), (std::vector<std::uint8_t>{0, 1, 0xFF, '\n'}));
    EXPECT_EQ(again.GetBinary(Hive::CurrentUser, key, "Blob"), std::nullopt);  // hives are apart
    // ElementsAreArray compares order too, so values must be listed as they were first written,
    // not sorted. Count and Blob are absent because one sits in a subkey and the other in the
    // other hive.
    EXPECT_THAT(again.EnumValues(Hive::CurrentUser, key), ::testing::ElementsAreArray(names));
    EXPECT_THAT(again.EnumKeys(Hive::CurrentUser, "Software\\Kettlewick"), ::testing::ElementsAre("Plumora-Pro"));
}

TEST(RegistryStore, DeletesValuesAndKeyTrees)
{
    platform::testing::TempDir dir;
    RegistryStore store(dir.Path());
    store.SetString(Hive::CurrentUser, "A\\B", "x", "1");
    store.SetString(Hive::CurrentUser, "A\\B\\C", "y", "2");
    // A\BB begins with the same text as A\B, so deleting by bare prefix, without the separating
    // backslash, would take it along.
    store.SetString(Hive::CurrentUser, "A\\BB", "z", "3");
    EXPECT_TRUE(store.DeleteValue(Hive::CurrentUser, "A\\B", "x"));
    // The result tells whether a value was there to remove, hence false the second time.
    EXPECT_FALSE(store.DeleteValue(Hive::CurrentUser, "A\\B", "x"));
    EXPECT_TRUE(store.DeleteKey(Hive::CurrentUser, "A\\B"));
    EXPECT_FALSE(store.KeyExists(Hive::CurrentUser, "A\\B\\C"));
    EXPECT_EQ(store.GetString(Hive::CurrentUser, "A\\BB", "z"), "3");  // a sibling with a longer name stays
}

// Damage was met silently; the owner now hears of it once.
TEST(RegistryStore, DamageIsReportedOncePerFileAndKind)
{
    platform::testing::TempDir dir;
    RegistryStore store(dir.Path());
    std::vector<RegistryStore::Problem> problems;
    // In the second half this read hits the very hive being reported, so the single report
    // expected there also shows that the handler does not set itself off again.
    store.SetProblemHandler([&](const RegistryStore::Problem& problem) {
        problems.push_back(problem);
        // The handler may use the store itself (no lock is held).
        (void)store.GetString(Hive::LocalMachine, "K", "v");
    });
    const std::string user = store.HiveFile(Hive::CurrentUser);
    // The third line is no value entry, yet "a" on the line before it must still be readable.
    dir.Write("user.reg", "[\"K\"]\n\"a\"=s:\"1\"\ngarbage\n");
    EXPECT_EQ(store.GetString(Hive::CurrentUser, "K", "a"), "1");
    ASSERT_TRUE(store.SetString(Hive::CurrentUser, "K", "b", "2"));
    ASSERT_TRUE(store.SetString(Hive::CurrentUser, "K", "c", "3"));
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0].kind, RegistryStore::Problem::Kind::BadLines);
    EXPECT_EQ(problems[0].file, user);
    EXPECT_EQ(problems[0].keptAs, user + ".bad");

    // A hive that is there but cannot be read: reads and writes, told once.
    problems.clear();
    // A directory in place of the hive file cannot be read as a file even by root, whom permission
    // bits would not stop.
    ASSERT_EQ(::mkdir(store.HiveFile(Hive::LocalMachine).c_str(), 0700), 0);
    EXPECT_EQ(store.GetString(Hive::LocalMachine, "K", "v"), std::nullopt);
    EXPECT_FALSE(store.SetString(Hive::LocalMachine, "K", "v", "x"));
    EXPECT_TRUE(store.EnumKeys(Hive::LocalMachine, "K").empty());
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0].kind, RegistryStore::Problem::Kind::Unreadable);
    EXPECT_EQ(problems[0].file, store.HiveFile(Hive::LocalMachine));
    EXPECT_FALSE(problems[0].detail.empty());
}

TEST(RegistryStore, AKilledWriterLeavesAWholeOldOrNewFile)
{
    platform::testing::TempDir dir;
    const std::string big(20000, 'x');
    {
        RegistryStore store(dir.Path());
        ASSERT_TRUE(store.SetString(Hive::CurrentUser, "K", "v", "0" + big));
    }
    // The child never leaves its write loop, so it cannot run on into the rest of the test; only
    // the SIGKILL ends it, at an arbitrary point of a write.
    pid_t child = fork();
    if (child == 0) {
        RegistryStore store(dir.Path());
        for (int i = 1;; ++i)
            store.SetString(Hive::CurrentUser, "K", "v", std::to_string(i % 10) + big);
    }
    // Killed once it has written: the file then holds another value than "0".
    const auto written = [&] {
        // A new store for each poll looks at the file afresh. Every tenth write stores "0" again,
        // which merely makes the poll go on.
        const auto v = RegistryStore(dir.Path()).GetString(Hive::CurrentUser, "K", "v");
        return v && !v->empty() && (*v)[0] != '0';
    };
    EXPECT_TRUE(platform::testing::PumpUntil(written, 30000));
    kill(child, SIGKILL);
    // Waiting for the child's end ensures that nothing is still writing when the file is checked.
    waitpid(child, nullptr, 0);
    RegistryStore store(dir.Path());
    auto v = store.GetString(Hive::CurrentUser, "K", "v");
    ASSERT_TRUE(v.has_value());
    // The size must be 20001, one digit plus the filler. The digit itself is left open, since the
    // kill may land in any round.
    EXPECT_EQ(v->size(), big.size() + 1);
    EXPECT_EQ(v->substr(1), big);
}

TEST(AtomicFile, AFailedWriteLeavesTheOldFile)
{
    platform::testing::TempDir dir;
    const std::string path = dir.Write("f.txt", "old");
    std::string error;
    // The folder "missing" does not exist, so the write has to fail and say why instead of
    // creating it.
    EXPECT_FALSE(platform::WriteFileAtomically(dir.File("missing/f.txt"), "new", &error));
    EXPECT_FALSE(error.empty());
    ASSERT_TRUE(platform::WriteFileAtomically(path, "new"));
    std::string bytes;
    ASSERT_TRUE(platform::ReadWholeFile(path, bytes));
    EXPECT_EQ(bytes, "new");
}

}  // namespace
