/// @file The `$` macros of external tools and the argument lists they give.
#include "app/tools/external_tool.h"
#include "app/tools/tool_arguments.h"

#include "platform/testing/test_env.h"

#include <gmock/gmock.h>

namespace {

using app::ToolMacroContext;
using ::testing::ElementsAre;

// Checks how `$` macros become values and argument lists, and that a tool list survives being
// written to a settings file and read back. The macro tests start from one fixed context whose
// document path is the parameter, pass it through the expansion functions and compare whole
// results. The list test opens a new settings store over the same path for each stage, so its
// final comparison rests on what was saved.
ToolMacroContext Context(const std::string& file)
{
    ToolMacroContext c;
    c.filePath = file;
    c.toolCommand = "/opt/tools/lint";
    // Without a trailing slash the last component is taken off like a file name, so `$CurrentDir`
    // gives "/w/", while the project folder "/p/" comes through whole.
    c.currentFolder = "/w/proj";
    c.programPath = "/usr/lib/plumora/qorvpro";
    c.projectFolder = "/p/";
    return c;
}

TEST(ToolArgumentsTest, MacrosExpandPerArgument)
{
    struct Row {
        const char* name;
        std::string file;
        std::string arguments;
        std::vector<std::string> expected;
    };
    // A bare macro with an empty value vanishes from the list, but a quoted one leaves an empty
    // argument: with no document, `-v $FileName "$FileDir"` gives "-v" and "".
    const Row rows[] = {
        {"file macros", "/a/b.txt", "$FileName in $FileDir", {"b.txt", "in", "/a/"}},
        {"name parts", "/a/b.tar.gz", "$FileShortName $FileExt", {"b.tar", ".gz"}},
        {"current folder is its parent", "", "$CurrentDir", {"/w/"}},
        {"tool and program folders", "", "$ToolDir $PlumoraDir $ProjectDir", {"/opt/tools/", "/usr/lib/plumora/", "/p/"}},
        {"a hostile name stays one argument", "/t/a b;rm -rf ~ \"x\".txt", "$FileName", {"a b;rm -rf ~ \"x\".txt"}},
        {"inserted text is not expanded again", "/x/$Desktop/f.txt", "$FileDir", {"/x/$Desktop/"}},
        {"quotes group and go", "/a/b.txt", "\"two words\" 'and more' -o=$FileName", {"two words", "and more", "-o=b.txt"}},
        {"no document: file macros give nothing", "", "-v $FileName \"$FileDir\"", {"-v", ""}},
        {"case matters, unknown names stay", "/a/b.txt", "$filename $Unknown $", {"$filename", "$Unknown", "$"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The command leads the expected list as argv[0], so a row names just the arguments after
        // it.
        std::vector<std::string> expected = {"tool"};
        expected.insert(expected.end(), row.expected.begin(), row.expected.end());
        EXPECT_EQ(app::BuildToolArgv("tool", row.arguments, app::ExpandedMacros(Context(row.file))), expected);
    }
}

TEST(ToolArgumentsTest, TheBuilderShowsFoldersWithTheProgramAsFile)
{
    const auto macros = app::BuilderMacros(Context("/a/b.txt"));
    ASSERT_EQ(macros.size(), 16u);
    EXPECT_EQ(macros[0].name, "$CurrentDir");
    EXPECT_EQ(macros[0].value, "/w/");
    EXPECT_EQ(macros[5].name, "$FileName");
    // The builder shows the last part of programPath here, not "b.txt" from the context's document
    // path.
    EXPECT_EQ(macros[5].value, "qorvpro");
    EXPECT_EQ(macros[15].name, "$Windows");
    // The documents folder row and the expansion share one name.
    EXPECT_EQ(macros[9].name, "$MyDocuments");
}

TEST(ToolArgumentsTest, ABareProgramNameIsFoundOnThePath)
{
    EXPECT_EQ(app::FindExecutable("sh").empty(), false);
    EXPECT_EQ(app::FindExecutable("no-such-program-here"), "");
    ToolMacroContext c = Context("");
    c.toolCommand = "sh";
    const std::string folder = app::ExpandMacros("$ToolDir", app::ExpandedMacros(c));
    // `$ToolDir` ends in a slash, so appending the bare name must rebuild the full path found on
    // PATH.
    EXPECT_EQ(folder + "sh", app::FindExecutable("sh"));
}

TEST(ExternalToolListTest, EveryToolSurvivesTheSettingsFile)
{
    platform::testing::TempDir dir;
    const std::string path = dir.File("AppSettings.xml");
    app::CExternalToolList tools;
    {
        app::CSettingsStore store([&] { return path; });
        EXPECT_EQ(tools.LoadExternalTools(store), 0);
    }
    // Types cycle through 0, 1 and 2 while SaveFirst alternates, so tool 5 has type 2 and saves
    // first.
    for (int i = 0; i < 120; ++i) {
        app::CExternalTool tool("Tool " + std::to_string(i), "cmd" + std::to_string(i));
        tool.Arguments = "\"$FileName\" <&>";
        tool.Directory = "$FileDir";
        tool.Type = i % 3;
        tool.SaveFirst = i % 2;
        tool.Shortcut = i == 0 ? "Ctrl+Shift+T" : "";
        tools.AddTail(tool);
    }
    {
        app::CSettingsStore store([&] { return path; });
        EXPECT_EQ(tools.SaveExternalTools(store), 1);
        ASSERT_TRUE(store.Save());
    }
    app::CSettingsStore reread([&] { return path; });
    app::CExternalToolList loaded;
    EXPECT_EQ(loaded.LoadExternalTools(reread), 1);
    ASSERT_EQ(loaded.GetCount(), 120);
    for (int i = 0; i < 120; ++i)
        EXPECT_EQ(static_cast<const app::StoredExternalTool&>(*loaded.GetAt(i)),
                  static_cast<const app::StoredExternalTool&>(*tools.GetAt(i)));
    // One past the last index gives null.
    EXPECT_EQ(loaded.GetAt(120), nullptr);
}

}  // namespace
