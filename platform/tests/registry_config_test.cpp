/// @file The recent-file list and window placement through the registry store.
#include "platform/registry_config.h"
#include "platform/testing/test_env.h"

#include <gmock/gmock.h>
#include <wx/filehistory.h>

namespace {

// The list is the toolkit-neutral wxFileHistoryBase: GTK's wxFileHistory also
// hands each file to GtkRecentManager, whose write-back runs on GLib's thread
// pool, which has nothing to do with the registry and which ThreadSanitizer
// cannot see into.
TEST(RegistryConfig, KeepsTheRecentFileListInTheApplicationKey)
{
    platform::testing::TempDir dir;
    platform::RegistryStore store(dir.Path());
    {
        platform::RegistryConfig config(store, platform::kAppRegistryKey);
        wxFileHistoryBase history(4);
        for (const char* f : {"/a/one.txt", "/a/two.txt", "/b/three.sql", "/b/four.html", "/c/five.xml"})
            history.AddFileToHistory(f);
        config.SetPath("/Recent File List");
        history.Save(config);
    }
    platform::RegistryConfig config(store, platform::kAppRegistryKey);
    config.SetPath("/Recent File List");
    wxFileHistoryBase history(4);
    history.Load(config);
    ASSERT_EQ(history.GetCount(), 4u);
    EXPECT_EQ(history.GetHistoryFile(0), "/c/five.xml");
    EXPECT_EQ(history.GetHistoryFile(3), "/a/two.txt");
    EXPECT_TRUE(store.GetString(platform::Hive::CurrentUser,
                                platform::AppRegistrySubKey("Recent File List"), "file1"));
}

TEST(RegistryConfig, ReadsAndWritesTypedEntriesByPath)
{
    platform::testing::TempDir dir;
    platform::RegistryStore store(dir.Path());
    platform::RegistryConfig config(store, "Software\\Test");
    EXPECT_TRUE(config.Write("/Placement/x", 120L));
    EXPECT_TRUE(config.Write("/Placement/maximized", true));
    EXPECT_TRUE(config.Write("/Placement/name", wxString("main")));
    EXPECT_EQ(config.ReadLong("/Placement/x", 0), 120);
    EXPECT_TRUE(config.ReadBool("/Placement/maximized", false));
    config.SetPath("/Placement");
    EXPECT_EQ(config.Read("name", ""), "main");
    EXPECT_EQ(config.GetNumberOfEntries(), 3u);
    EXPECT_TRUE(config.HasEntry("x"));
    EXPECT_TRUE(config.DeleteEntry("x"));
    EXPECT_FALSE(config.HasEntry("x"));
    EXPECT_TRUE(config.HasGroup("/Placement"));
}

}  // namespace
