/// @file The program's keys in layers: table 128, the user's changes, each tool's own key.
#include "app/frame/shortcut_table.h"

#include <gmock/gmock.h>

namespace {

using Key = app::CShortcutTable::Key;

// Tool commands are numbered from 1229 by position in the list, so the key found for a tool
// depends on its place and not on its name. The tool layer covers the base keys without changing
// them, which the second half shows by rebuilding it.
TEST(ShortcutTableTest, ToolKeysComeFromEachToolAndWinTheirKey)
{
    app::CShortcutTable table;
    table.SetBaseKeys({wxAcceleratorEntry(wxACCEL_CTRL, 'F', 57636), wxAcceleratorEntry(wxACCEL_CTRL, 'S', 57603)});
    app::CExternalToolList tools;
    app::CExternalTool first("First", "a");
    first.Shortcut = "Ctrl+F";
    app::CExternalTool second("Second", "b");
    second.Shortcut = "not a key";
    app::CExternalTool third("Third", "c");
    third.Shortcut = "Alt+Shift+F5";
    // The braces copy the three tools, so their shortcuts have to be set before this loop. The
    // order of adding gives First 1229, Second 1230 and Third 1231.
    for (const auto& tool : {first, second, third})
        tools.AddTail(tool);
    table.SetToolKeys(tools);
    EXPECT_EQ(table.FindCommand({wxACCEL_CTRL, 'F'}), 1229);
    EXPECT_EQ(table.FindCommand({wxACCEL_ALT | wxACCEL_SHIFT, WXK_F5}), 1231);
    EXPECT_EQ(table.FindCommand({wxACCEL_CTRL, 'S'}), 57603);
    // Ctrl+F counts once, under 1229, beside Ctrl+S and Alt+Shift+F5; the covered base entry for
    // 57636 is not listed as well.
    EXPECT_EQ(table.GetEntries().size(), 3u);
    // A shortcut text that is no key still uses up its tool's number: Second holds 1230 without a
    // key, and Third stays at 1231.
    EXPECT_FALSE(table.FindKey(1230).IsSet());

    // Rebuilt from the tools as they now are: the deleted first tool's key is free.
    tools.RemoveAll();
    tools.AddTail(third);
    table.SetToolKeys(tools);
    EXPECT_EQ(table.FindCommand({wxACCEL_CTRL, 'F'}), 57636);
    // Third is now first in the list, so the same key moves from 1231 to 1229.
    EXPECT_EQ(table.FindCommand({wxACCEL_ALT | wxACCEL_SHIFT, WXK_F5}), 1229);
}

TEST(ShortcutTableTest, TheUserLayerNeverHoldsToolOrMacroKeys)
{
    app::CShortcutTable table;
    table.SetBaseKeys({wxAcceleratorEntry(wxACCEL_CTRL, 'F', 57636)});
    EXPECT_FALSE(table.AssignUserKey(1229, {wxACCEL_CTRL, 'T'}));
    EXPECT_FALSE(table.AssignUserKey(1329, {wxACCEL_CTRL, 'T'}));
    EXPECT_FALSE(table.AssignUserKey(6150, {wxACCEL_CTRL, 'T'}));
    EXPECT_TRUE(table.AssignUserKey(57603, {wxACCEL_CTRL, 'F'}));
    EXPECT_EQ(table.FindCommand({wxACCEL_CTRL, 'F'}), 57603);
    // Removing the key clears it for the base layer too: Ctrl+F does not fall back to 57636.
    table.RemoveKey({wxACCEL_CTRL, 'F'});
    EXPECT_EQ(table.FindCommand({wxACCEL_CTRL, 'F'}), -1);
    EXPECT_TRUE(table.GetEntries().empty());
}

TEST(ShortcutTableTest, MacroKeysComeFromEachMacroAndGiveWayOnlyToTools)
{
    app::CShortcutTable table;
    table.SetBaseKeys({wxAcceleratorEntry(wxACCEL_CTRL, 'N', 57600), wxAcceleratorEntry(wxACCEL_CTRL, 'S', 57603)});
    ASSERT_TRUE(table.AssignUserKey(57604, {wxACCEL_CTRL, 'K'}));
    app::CExternalToolList tools;
    app::CExternalTool tool("Tool", "a");
    tool.Shortcut = "Ctrl+T";
    tools.AddTail(tool);
    table.SetToolKeys(tools);
    // The tool keys are already set here, and the later call still does not take Ctrl+T from 1229:
    // the layer decides, not the order of the calls.
    table.SetMacroKeys({{6100, "Ctrl+N"}, {6101, "Ctrl+K"}, {6102, "Ctrl+T"}, {6199, "Ctrl+S"}, {6103, "nonsense"}});
    EXPECT_EQ(table.FindCommand({wxACCEL_CTRL, 'N'}), 6100);   // over table 128
    EXPECT_EQ(table.FindCommand({wxACCEL_CTRL, 'K'}), 6101);   // over the user's key
    EXPECT_EQ(table.FindCommand({wxACCEL_CTRL, 'T'}), 1229);   // a tool's stays
    EXPECT_EQ(table.FindCommand({wxACCEL_CTRL, 'S'}), 57603);  // 6199 is no macro
    // Rebuilt from the macros as they now are: a deleted macro's key is free again.
    table.SetMacroKeys({{6101, "Ctrl+K"}});
    // Ctrl+N went to 6100 only while that macro was in the list; without it the base command 57600
    // answers again.
    EXPECT_EQ(table.FindCommand({wxACCEL_CTRL, 'N'}), 57600);
    EXPECT_EQ(table.FindKey(6101), (Key{wxACCEL_CTRL, 'K'}));
}

TEST(ShortcutTableTest, KeyTextsAreWxTexts)
{
    Key key;
    ASSERT_TRUE(app::CShortcutTable::ParseKey("Ctrl+Shift+T", key));
    EXPECT_EQ(key, (Key{wxACCEL_CTRL | wxACCEL_SHIFT, 'T'}));
    EXPECT_EQ(app::CShortcutTable::KeyText(key), "Ctrl+Shift+T");
    EXPECT_FALSE(app::CShortcutTable::ParseKey("", key));
    EXPECT_EQ(app::CShortcutTable::KeyText({}), "");
}

}  // namespace
