// The per-user action files: how the helper's path is quoted for each file manager.
#include "desktop_actions.h"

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
        EXPECT_THAT(qorvshell::MergeThunarAction("", row.helper),
                    HasSubstr(std::string("<command>") + row.thunar + " %F</command>"));
    }
}

TEST(DesktopActions, ThunarMergeReplacesOurActionAndKeepsOthers)
{
    const std::string own = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<actions>\n<action>\n\t<name>Mine</name>\n"
                            "\t<unique-id>1-1</unique-id>\n</action>\n</actions>\n";
    const std::string once = qorvshell::MergeThunarAction(own, "/old/helper");
    const std::string twice = qorvshell::MergeThunarAction(once, "/new/helper");
    EXPECT_THAT(twice, HasSubstr("<name>Mine</name>"));
    EXPECT_THAT(twice, HasSubstr("'/new/helper'"));
    EXPECT_THAT(twice, ::testing::Not(HasSubstr("/old/helper")));
    bool found = false;
    EXPECT_EQ(qorvshell::RemoveThunarAction(twice, &found), own);
    EXPECT_TRUE(found);
    EXPECT_EQ(qorvshell::RemoveThunarAction(own, &found), own);
    EXPECT_FALSE(found);
}
