/// @file The resource library loads, and every string is declared correctly.
#include "platform/resources.h"

#include <gmock/gmock.h>
#include <set>

namespace {

class ResourceLibraryTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(platform::Resources::Instance().Load()) << platform::Resources::Instance().Error(); }
};

TEST_F(ResourceLibraryTest, StringsAreUniqueAndMatchTheirPlaceholders)
{
    platform::DynamicLibrary lib;
    ASSERT_TRUE(lib.Load(platform::kResourceLibraryName));
    auto get = reinterpret_cast<QorvResGetTablesFn>(lib.Symbol("QorvResGetTables"));
    ASSERT_NE(get, nullptr);
    const QorvResTables* t = get();
    std::set<int> ids;
    for (int i = 0; i < t->stringCount; ++i)
        EXPECT_TRUE(ids.insert(t->strings[i].id).second) << "duplicate string " << t->strings[i].id;
    EXPECT_THAT(platform::Resources::CheckStrings(t->strings, t->stringCount), ::testing::IsEmpty());
    std::set<int> menus;
    for (int i = 0; i < t->menuCount; ++i)
        EXPECT_TRUE(menus.insert(t->menus[i].id).second) << "duplicate menu " << t->menus[i].id;
}

TEST_F(ResourceLibraryTest, MenusAreBalanced)
{
    auto& res = platform::Resources::Instance();
    const QorvResMenu* m = res.Menu(128);
    ASSERT_NE(m, nullptr);
    int depth = 0;
    for (int i = 0; i < m->count; ++i) {
        if (m->items[i].kind == QORVRES_POPUP)
            ++depth;
        if (m->items[i].kind == QORVRES_END)
            --depth;
        ASSERT_GE(depth, 0);
    }
    EXPECT_EQ(depth, 0);
}

TEST_F(ResourceLibraryTest, FormatsDeclaredPlaceholders)
{
    auto& res = platform::Resources::Instance();
    EXPECT_EQ(res.Format(6348, {"libduopane.so"}), "Failed to load the library libduopane.so");
    // A wrong argument kind never reaches printf: the raw text comes back.
    EXPECT_EQ(res.Format(6348, {42}), "Failed to load the library %s");
}

TEST(ResourceCheck, RejectsStringsWhoseTextDisagreesWithTheDeclaration)
{
    const QorvResString strings[] = {
        {1, "%s (%d): %s", "sds"},
        {2, "%s has %d", "ss"},
        {3, "100%% done", ""},
        {4, "bad %n", ""},
        {5, "%0.2X%0.2X", "dd"},
    };
    EXPECT_THAT(platform::Resources::CheckStrings(strings, 5), ::testing::ElementsAre(2, 4));
}

}  // namespace
