/// @file The build's step that lays the shipped language files and Tidy
/// profiles into the settings folder beside the build-tree program: a file
/// the user changed there survives the next build, and the program started
/// on that folder uses the user's version.
#include "support/running_app_test.h"
#include "app/application/settings_folder.h"
#include "editor/mfc_scintilla.h"
#include "editor/scintilla_messages.h"
#include "editor/wispen_doc.h"
#include "editor/wispen_view.h"
#include "editor/wispen_view_commands.h"
#include "platform/folders.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using app_testing::ReadFile;
using platform::testing::PumpEvents;
using platform::testing::PumpUntil;
using platform::testing::RunProcess;
using platform::testing::TempDir;

void WriteText(const fs::path& path, const std::string& text)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

/// The command line of the build's lay-down step: the shipped `extension`
/// files of `source` into `target`, with its record in `record`.
std::vector<std::string> LayDownCommand(const fs::path& source, const std::string& extension, const fs::path& target,
                                        const fs::path& record)
{
    return {PLUMORA_CMAKE_COMMAND, "-DSOURCE=" + source.string(), "-DEXTENSION=" + extension,
            "-DTARGET=" + target.string(), "-DRECORD=" + record.string(), "-P", PLUMORA_LAY_DOWN_SCRIPT};
}

/// Runs the build's lay-down step; what it printed.
std::string LayDown(const fs::path& source, const std::string& extension, const fs::path& target,
                    const fs::path& record)
{
    const auto result = RunProcess(LayDownCommand(source, extension, target, record), {}, 60000);
    EXPECT_EQ(result.exitCode, 0) << result.output;
    return result.output;
}

/// The line that tells what a lay-down did.
std::string Summary(const std::string& output)
{
    const auto at = output.find("-- ");
    return at == std::string::npos ? "<no summary> " + output : output.substr(at + 3, output.find('\n', at) - at - 3);
}

/// The files of a folder and their contents.
std::map<std::string, std::string> Contents(const fs::path& folder)
{
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::directory_iterator(folder))
        files[entry.path().filename().string()] = ReadFile(entry.path().string());
    return files;
}

// Three builds over one settings folder, the user and the source changing
// files between them.
TEST(SettingsLayDownTest, KeepsTheUsersFilesAndFollowsTheShippedOnesElsewhere)
{
    TempDir dir;
    const fs::path shipped = dir.File("source"), settings = dir.File("settings"), config = settings / "Config",
                   record = dir.File("build/laid-down/Config.sha256");
    for (const auto& [name, text] : std::map<std::string, std::string>{{"kept.config", "k1"},
                                                                       {"updated.config", "u1"},
                                                                       {"both.config", "b1"},
                                                                       {"dropped.config", "d1"},
                                                                       {"dropped-changed.config", "dc1"},
                                                                       {"README.txt", "not shipped"}})
        WriteText(shipped / name, text);
    // The user's own files of the folder.
    WriteText(config / "mine.config", "the user's own language");
    WriteText(config / "notes.txt", "notes");
    WriteText(settings / "AppSettings.xml", "<settings/>");

    LayDown(shipped, ".config", config, record);
    EXPECT_EQ(Contents(config), (std::map<std::string, std::string>{{"kept.config", "k1"},
                                                                    {"updated.config", "u1"},
                                                                    {"both.config", "b1"},
                                                                    {"dropped.config", "d1"},
                                                                    {"dropped-changed.config", "dc1"},
                                                                    {"mine.config", "the user's own language"},
                                                                    {"notes.txt", "notes"}}));
    EXPECT_TRUE(fs::exists(record)) << "the record lies outside the settings folder";

    // The user changes three files; the source changes two, drops two, ships
    // a new one and one under the name of the user's own file.
    WriteText(config / "kept.config", "k-user");
    WriteText(config / "both.config", "b-user");
    WriteText(config / "dropped-changed.config", "dc-user");
    WriteText(shipped / "updated.config", "u2");
    WriteText(shipped / "both.config", "b2");
    fs::remove(shipped / "dropped.config");
    fs::remove(shipped / "dropped-changed.config");
    WriteText(shipped / "new.config", "n1");
    WriteText(shipped / "mine.config", "shipped under the user's name");

    EXPECT_EQ(Summary(LayDown(shipped, ".config", config, record)),
              "Config: 1 laid down, 1 replaced, 3 kept as the user's (both.config, kept.config, mine.config)");
    const std::map<std::string, std::string> second{{"kept.config", "k-user"},
                                                     {"updated.config", "u2"},
                                                     {"both.config", "b-user"},
                                                     {"dropped-changed.config", "dc-user"},
                                                     {"new.config", "n1"},
                                                     {"mine.config", "the user's own language"},
                                                     {"notes.txt", "notes"}};
    EXPECT_EQ(Contents(config), second);

    // A later build follows the shipped file it replaced, and the user's stay.
    WriteText(shipped / "updated.config", "u3");
    WriteText(shipped / "both.config", "b3");
    LayDown(shipped, ".config", config, record);
    auto third = second;
    third["updated.config"] = "u3";
    EXPECT_EQ(Contents(config), third);
    EXPECT_EQ(ReadFile((settings / "AppSettings.xml").string()), "<settings/>");

    // A file the user removed is laid down again.
    fs::remove(config / "kept.config");
    LayDown(shipped, ".config", config, record);
    EXPECT_EQ(ReadFile((config / "kept.config").string()), "k1");
}

// The lay-down killed at moments spread over its run, after a finished one
// or as the first one; then the source changes and the next build runs to
// its end: every file the user did not change follows the shipped one, the
// ones the user changed are kept, and nothing of the killed run is left.
TEST(SettingsLayDownTest, ALayDownKilledAnywhereIsFinishedByTheNextBuild)
{
    constexpr int kFiles = 300;
    const auto name = [](int i) { return "f" + std::to_string(1000 + i) + ".config"; };
    const auto ship = [&](const fs::path& folder, const std::string& version) {
        for (int i = 0; i < kFiles; ++i)
            WriteText(folder / name(i), version + " " + name(i) + "\n" + std::string(4000, char('a' + i % 26)));
    };
    // How long a whole lay-down of the files takes here.
    std::chrono::steady_clock::duration whole;
    {
        TempDir dir;
        ship(dir.File("source"), "v1");
        const auto start = std::chrono::steady_clock::now();
        LayDown(dir.File("source"), ".config", dir.File("Config"), dir.File("record"));
        whole = std::chrono::steady_clock::now() - start;
    }
    for (bool first : {false, true}) {
        for (int tenth : {1, 2, 3, 4, 5, 6, 7, 8, 9}) {
            SCOPED_TRACE(std::string(first ? "the first lay-down" : "after a finished lay-down") + " killed at " +
                         std::to_string(tenth * 10) + " %");
            TempDir dir;
            const fs::path shipped = dir.File("source"), config = dir.File("settings/Config"),
                           record = dir.File("build/Config.sha256");
            std::map<std::string, std::string> expected;
            ship(shipped, "v1");
            if (!first) {
                LayDown(shipped, ".config", config, record);
                for (int i = 0; i < kFiles; i += 30)
                    WriteText(config / name(i), "the user's " + name(i));
            }
            // The user's own file under a shipped name from the start.
            WriteText(config / name(7), "the user's own " + name(7));
            for (const auto& [file, text] : Contents(config))
                if (text.rfind("the user's", 0) == 0)
                    expected[file] = text;

            ship(shipped, "v2");
            {
                platform::testing::BackgroundProcess killed(LayDownCommand(shipped, ".config", config, record));
                std::this_thread::sleep_until(std::chrono::steady_clock::now() + whole * tenth / 10);
                killed.Kill(SIGKILL);
                ASSERT_TRUE(killed.Wait(30000));
            }
            ship(shipped, "v3");
            LayDown(shipped, ".config", config, record);
            for (int i = 0; i < kFiles; ++i)
                if (!expected.count(name(i)))
                    expected[name(i)] = ReadFile((shipped / name(i)).string());
            const auto laid = Contents(config);
            std::vector<std::string> wrong;
            for (const auto& [file, text] : laid)
                if (!expected.count(file) || expected.at(file) != text)
                    wrong.push_back(file + ": " + text.substr(0, text.find('\n')));
            EXPECT_EQ(laid.size(), expected.size());
            EXPECT_TRUE(wrong.empty()) << wrong.size() << " files wrong, the first: " << wrong.front();
        }
    }
}

// A record names files outside the settings folder: none of them is touched.
TEST(SettingsLayDownTest, ARecordNeverLeadsOutOfTheFolder)
{
    TempDir dir;
    const fs::path shipped = dir.File("source"), settings = dir.File("settings"), config = settings / "Config",
                   record = dir.File("build/Config.sha256");
    WriteText(shipped / "a.config", "a");
    WriteText(settings / "x", "outside");
    WriteText(settings / "x.config", "outside too");
    WriteText(config / "sub" / "inner.config", "inner");
    const auto hash = [](const fs::path& file) {
        const auto result = RunProcess({PLUMORA_CMAKE_COMMAND, "-E", "sha256sum", file.string()});
        return result.output.substr(0, 64);
    };
    WriteText(record, hash(settings / "x") + " ../x\n" + hash(settings / "x.config") + " ../x.config\n" +
                          hash(config / "sub" / "inner.config") + " sub/inner.config\n");
    EXPECT_EQ(Summary(LayDown(shipped, ".config", config, record)), "Config: 1 laid down, 0 replaced, 0 kept as the user's");
    EXPECT_EQ(ReadFile((settings / "x").string()), "outside");
    EXPECT_EQ(ReadFile((settings / "x.config").string()), "outside too");
    EXPECT_EQ(ReadFile((config / "sub" / "inner.config").string()), "inner");
    EXPECT_EQ(ReadFile((config / "a.config").string()), "a");
}

/// The program started on a settings folder that two builds laid down, with
/// the user's colour and Tidy profile changed in between.
class LaidDownSettingsTest : public app_testing::RunningAppTest {
protected:
    static void SetUpTestSuite()
    {
        s_dir = new TempDir;
        const fs::path shipped = s_dir->File("source"), settings = s_dir->File("settings"),
                       laid = s_dir->File("build/laid-down");
        fs::create_directories(shipped);
        fs::copy(PLUMORA_EDITOR_CONFIG_DIR, shipped / "Config", fs::copy_options::recursive);
        fs::copy(PLUMORA_EDITOR_TIDY_DIR, shipped / "Tidy", fs::copy_options::recursive);
        const auto build = [&] {
            LayDown(shipped / "Config", ".config", settings / "Config", laid / "Config.sha256");
            LayDown(shipped / "Tidy", ".tidy", settings / "Tidy", laid / "Tidy.sha256");
        };
        build();
        // C > Comment > Italic on the Syntax Colours page, and a line added to
        // the HTML profile.
        const fs::path c = settings / "Config" / "02-c.config";
        std::string text = ReadFile(c.string());
        const std::string plain = "ITALIC=\"False\" UNDERLINE=\"False\" USEBACKGROUND=\"True\">Comment<";
        const auto at = text.find(plain);
        ASSERT_NE(at, std::string::npos);
        text.replace(at, 14, "ITALIC=\"True\"");
        WriteText(c, text);
        const fs::path profile = settings / "Tidy" / "html_clean.tidy";
        WriteText(profile, ReadFile(profile.string()) + "uppercase-tags: yes\n");
        s_changed = {ReadFile(c.string()), ReadFile(profile.string())};
        // The source moves on too before the next build.
        WriteText(shipped / "Config" / "02-c.config", ReadFile((shipped / "Config" / "02-c.config").string()) + "\n");
        WriteText(shipped / "Tidy" / "html_clean.tidy", ReadFile((shipped / "Tidy" / "html_clean.tidy").string()) + "wrap: 0\n");
        build();

        s_previous = platform::GetEnv(platform::kEnvSettingsDir);
        setenv(platform::kEnvSettingsDir, settings.c_str(), 1);
        RunningAppTest::SetUpTestSuite();
    }
    static void TearDownTestSuite()
    {
        RunningAppTest::TearDownTestSuite();
        setenv(platform::kEnvSettingsDir, s_previous.c_str(), 1);
        delete s_dir;
        s_dir = nullptr;
    }
    /// Opens a file; its document (null when it did not open).
    editor::CWispenDoc* Open(const std::string& name, const std::string& text)
    {
        auto* doc = dynamic_cast<editor::CWispenDoc*>(wxGetApp().OpenDocumentFile(m_files.Write(name, text)));
        if (doc) {
            wxGetApp().SetActiveView(doc->GetFirstTextView());
            PumpEvents(10);
        }
        return doc;
    }

    static inline TempDir* s_dir = nullptr;
    static inline std::string s_previous;
    static inline std::pair<std::string, std::string> s_changed;
    TempDir m_files;
};

TEST_F(LaidDownSettingsTest, TheUsersColourAndTidyProfileSurviveTheNextBuild)
{
    EXPECT_TRUE(ReadFile(GetConfigFolder() + "/02-c.config") == s_changed.first) << "the changed language file went";
    EXPECT_TRUE(ReadFile(GetTidyFolder() + "/html_clean.tidy") == s_changed.second) << "the changed profile went";

    // A C file's comments show in italics.
    editor::CWispenDoc* c = Open("plain.c", "/* note */\nint x;\n");
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->GetEditor()->SendDirect(editor::sci::SCI_STYLEGETITALIC, 1), 1);
    EXPECT_EQ(c->GetEditor()->SendDirect(editor::sci::SCI_STYLEGETITALIC, 2), 0) << "only the comment style changed";

    // Tidy HTML cleans with the kept profile: upper-case tags.
    editor::CWispenDoc* html = Open("page.html", "<p>x");
    ASSERT_NE(html, nullptr);
    Command(editor::cmd::kTidyHtml, html->GetFirstView()->GetFrame());
    const auto text = [&] { return html->GetEditor()->wxStyledTextCtrl::GetText(); };
    EXPECT_TRUE(PumpUntil([&] { return text().Contains("<P>"); })) << text();
}

}  // namespace
