// The per-user action files: how the helper's path is quoted for each file manager.
#include "desktop_actions.h"
#include "thunar_actions.h"

#include <gmock/gmock.h>

using ::testing::HasSubstr;

TEST(DesktopActions, HelperPathsAreQuotedForExecLinesAndThunar)
{
    struct Row {
        const char* helper;
        const char* exec;    ///< the Exec value as stored in the key file
        const char* thunar;  ///< the <command> text
    };
    const Row rows[] = {
        {"/usr/local/bin/qorvshell-launch", "\"/usr/local/bin/qorvshell-launch\"", "'/usr/local/bin/qorvshell-launch'"},
        {"/opt/my apps/bin/h", "\"/opt/my apps/bin/h\"", "'/opt/my apps/bin/h'"},
        // Exec: \\ " ` $ escaped inside the quotes, then every backslash doubled; % doubled.
        {"/o/a\"b$c`d\\e%f", "\"/o/a\\\\\"b\\\\$c\\\\`d\\\\\\\\e%%f\"", "'/o/a\"b$c`d\\e%f'"},
        {"/o/it's & <x>", "\"/o/it's & <x>\"", "'/o/it'\\''s &amp; &lt;x&gt;'"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.helper);
        EXPECT_EQ(qorvshell::QuoteExecArgument(row.helper), row.exec);
        for (const std::string& file : {qorvshell::DolphinServiceMenu(row.helper), qorvshell::NemoAction(row.helper),
                                        qorvshell::FileManagerAction(row.helper)})
            EXPECT_THAT(file, HasSubstr(std::string("\nExec=") + row.exec + " %F\n"));
        EXPECT_THAT(qorvshell::MergeThunarAction("", row.helper).value_or(""),
                    HasSubstr(std::string("<command>") + row.thunar + " %F</command>"));
    }
}

TEST(DesktopActions, ThunarMergeReplacesOurActionAndKeepsOthers)
{
    const std::string own = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<actions>\n<action>\n\t<name>Mine</name>\n"
                            "\t<unique-id>1-1</unique-id>\n</action>\n</actions>\n";
    const std::string once = qorvshell::MergeThunarAction(own, "/old/helper").value_or("");
    const std::string twice = qorvshell::MergeThunarAction(once, "/new/helper").value_or("");
    EXPECT_THAT(twice, HasSubstr("<name>Mine</name>"));
    EXPECT_THAT(twice, HasSubstr("'/new/helper'"));
    EXPECT_THAT(twice, ::testing::Not(HasSubstr("/old/helper")));
    bool found = false;
    EXPECT_EQ(qorvshell::RemoveThunarAction(twice, &found), own);
    EXPECT_TRUE(found);
    EXPECT_EQ(qorvshell::RemoveThunarAction(own, &found), own);
    EXPECT_FALSE(found);
}

TEST(DesktopActions, ThunarFileIsEditedOnlyAtOurOwnAction)
{
    // Our id in a comment, in the user's command text or CDATA, or in an
    // attribute is not our action; every byte around our action stays.
    const char* const kept[] = {
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<actions>\n"
        "<!-- <action><unique-id>plumora-pro-qorvshell</unique-id> -->\n"
        "<action>\n\t<name>Mine</name>\n\t<unique-id>1-1</unique-id>\n</action>\n</actions>\n",
        "<actions>\n  <action a=\"x>y\">\n    <unique-id>2-2</unique-id>\n"
        "    <command><![CDATA[echo <unique-id>plumora-pro-qorvshell</unique-id>]]></command>\n"
        "  </action>\n  <action><unique-id>plumora-pro-qorvshell-copy</unique-id></action>\n</actions>",
        "\xEF\xBB\xBF<actions>\r\n<action><unique-id>3-3</unique-id></action>\r\n</actions>\r\n",
        "<actions></actions>",
    };
    for (const char* text : kept) {
        SCOPED_TRACE(text);
        bool found = true;
        EXPECT_EQ(qorvshell::RemoveThunarAction(text, &found), std::string(text));
        EXPECT_FALSE(found);
        const std::optional<std::string> merged = qorvshell::MergeThunarAction(text, "/h");
        ASSERT_TRUE(merged);
        EXPECT_EQ(qorvshell::RemoveThunarAction(*merged, &found), std::string(text));
        EXPECT_TRUE(found);
    }
    // An empty file holds nothing to remove; an empty root takes our action too.
    EXPECT_EQ(qorvshell::RemoveThunarAction(""), std::string());
    const std::optional<std::string> merged = qorvshell::MergeThunarAction("<actions/>\n", "/h");
    ASSERT_TRUE(merged);
    EXPECT_THAT(*merged, HasSubstr("<actions>\n<action>"));
    EXPECT_THAT(*merged, HasSubstr("</action>\n</actions>\n"));

    // What cannot be read as a list of actions is never edited.
    const char* const refused[] = {
        "<actions><action><name>half written",
        "<?xml version=\"1.0\"?>\n<actions>\n<action><unique-id>1-1</unique-id></action>\n",
        "<actions>\n<action><unique-id>1-1</unique-id></actoin>\n</actions>\n",
        "<menu><action><unique-id>plumora-pro-qorvshell</unique-id></action></menu>",
        "<actions></actions><actions></actions>",
        "not xml at all",
        "<!DOCTYPE actions [<!ENTITY id \"plumora-pro-qorvshell\">]><actions></actions>",
        "<actions><!-- never closed </actions>",
    };
    for (const char* text : refused) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(qorvshell::RemoveThunarAction(text));
        EXPECT_FALSE(qorvshell::MergeThunarAction(text, "/h"));
    }
}
