/// @file The resource library loads, and every string is declared correctly.
#include "platform/resources.h"

#include <cctype>
#include <gmock/gmock.h>
#include <set>
#include <vector>

namespace {

// Checks the resource library's tables for unique ids, texts that agree with their declared
// placeholders, balanced menus and mnemonics that do not clash. The suite loads the shared
// Resources instance once, before its first test. The table tests also open the library themselves
// to walk the raw arrays, while the formatting test goes through the instance. The last test needs
// no library, as it hands CheckStrings a table of its own.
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
    // The tables are static data inside the library, so lib stays in scope while they are read.
    const QorvResTables* t = get();
    std::set<int> ids;
    for (int i = 0; i < t->stringCount; ++i)
        EXPECT_TRUE(ids.insert(t->strings[i].id).second) << "duplicate string " << t->strings[i].id;
    EXPECT_THAT(platform::Resources::CheckStrings(t->strings, t->stringCount), ::testing::IsEmpty());
    std::set<int> menus;
    for (int i = 0; i < t->menuCount; ++i)
        EXPECT_TRUE(menus.insert(t->menus[i].id).second) << "duplicate menu " << t->menus[i].id;
}

TEST_F(ResourceLibraryTest, MenusAreBalancedAndEachMnemonicIsTakenOnceAMenu)
{
    platform::DynamicLibrary lib;
    ASSERT_TRUE(lib.Load(platform::kResourceLibraryName));
    const QorvResTables* t = reinterpret_cast<QorvResGetTablesFn>(lib.Symbol("QorvResGetTables"))();
    ASSERT_NE(platform::Resources::Instance().Menu(128), nullptr);
    // The letter after "&": a letter taken twice in one menu only moves the
    // selection instead of choosing (Alt+F, X would not reach Exit).
    auto mnemonic = [](const char* text) {
        for (const char* c = text; c && *c; ++c) {
            // A doubled ampersand stands for a literal one, so both are passed over: "A && &B"
            // gives b.
            if (*c == '&' && c[1] == '&')
                ++c;
            else if (*c == '&' && c[1])
                return char(std::tolower(static_cast<unsigned char>(c[1])));
        }
        return '\0';
    };
    for (int m = 0; m < t->menuCount; ++m) {
        const QorvResMenu& menu = t->menus[m];
        SCOPED_TRACE(menu.id);
        // A stack with one set of letters per open menu level; the bottom set belongs to the menu
        // itself.
        std::vector<std::set<char>> taken(1);
        for (int i = 0; i < menu.count; ++i) {
            const QorvResMenuItem& item = menu.items[i];
            if (item.kind == QORVRES_END) {
                taken.pop_back();
                // Must stop here: with the stack empty, the next item's taken.back() would be
                // undefined behaviour.
                ASSERT_FALSE(taken.empty()) << "unbalanced at item " << i;
                continue;
            }
            const char key = item.kind == QORVRES_SEPARATOR ? '\0' : mnemonic(item.text);
            if (key) {
                EXPECT_TRUE(taken.back().insert(key).second) << "'" << key << "' twice, at " << item.text;
            }
            // The new level is pushed only after the popup's own letter was recorded, because that
            // letter competes with its siblings, not with the items inside it.
            if (item.kind == QORVRES_POPUP)
                taken.emplace_back();
        }
        // More than one set left means that a popup was never closed.
        EXPECT_EQ(taken.size(), 1u);
    }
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
    // String 2 declares ss but its text reads as sd, and string 4 uses the refused %n. String 3
    // passes because %% needs no argument.
    EXPECT_THAT(platform::Resources::CheckStrings(strings, 5), ::testing::ElementsAre(2, 4));
}

}  // namespace
