/// @file Start-up of the real program: main window, registry path, failures.
#include "support/running_app_test.h"
#include "app/frame/command_ids.h"
#include "app/frame/main_frame.h"
#include "app/application/wispen_app.h"
#include "editor/text/text_file.h"
#include "platform/folders.h"
#include "platform/id_table.h"
#include "platform/registry_store.h"
#include "settings/settings_store.h"
#include "platform/testing/test_env.h"

#include <filesystem>
#include <functional>
#include <fstream>
#include <gmock/gmock.h>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>
#include <wx/debug.h>
#include <wx/math.h>
#include <wx/docview.h>
#include <wx/menu.h>
#include <wx/statusbr.h>

wxApp* PlumoraCreateTestApp()
{
    return new CWispenApp;
}

namespace {

using platform::testing::RunProcess;
using platform::testing::TempDir;

using app_testing::ReadFile;

class StartupTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(app_testing::StartTheProgram(&s_programAssertHandler));
        // Start-up made a new empty document; these tests want no child frames.
        wxGetApp().GetDocManager()->CloseDocuments(true);
        platform::testing::PumpEvents(20);
    }
    static void TearDownTestSuite()
    {
        if (wxGetApp().GetMainFrame())
            delete wxGetApp().GetMainFrame();
        wxGetApp().OnExit();
    }
    /// The assertion handler the program's start-up installed.
    static inline wxAssertHandler_t s_programAssertHandler = nullptr;
};

TEST_F(StartupTest, ShowsTheMainWindowWithMenu128AskingToBeMaximised)
{
    CMainFrame* frame = wxGetApp().GetMainFrame();
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(frame->IsShown());
    EXPECT_TRUE(frame->WasMaximizeRequested());
    EXPECT_EQ(frame->GetTitle(), "Plumora Pro");
    wxMenuBar* bar = frame->GetMenuBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->GetMenuLabelText(0), "File");
    EXPECT_NE(bar->FindItem(platform::ToWxId(ID_FILE_NEW)), nullptr);
    EXPECT_NE(bar->FindItem(platform::ToWxId(ID_APP_ABOUT)), nullptr);
    ASSERT_NE(frame->GetStatusBar(), nullptr);
    EXPECT_EQ(frame->GetStatusBar()->GetFieldsCount(), 8);
    EXPECT_EQ(frame->GetStatusBar()->GetStatusText(1), "HEX");
}

TEST_F(StartupTest, RecordsTheProgramPathForASecondProcess)
{
    const auto result = RunProcess({std::string(PLUMORA_BIN_DIR) + "/plumora_registry_get",
                                    platform::kAppRegistryKey, "PlumoraPath"});
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.output, platform::GetExecutablePath());
}

TEST_F(StartupTest, AToolkitAssertionGoesToStandardErrorAndTheProgramGoesOn)
{
    // The toolkit's assertion that the editor's drawing met on a line wider
    // than the int pixel range showed wx's dialog, whose Stop button ended
    // the program with every unsaved document. With the handler the
    // program's start-up installed, it is written to standard error; a fault
    // that repeats (at every repaint) is told ten times, then once that the
    // rest are left out.
    const size_t windows = wxTopLevelWindows.GetCount();
    TempDir dir;
    const std::string log = dir.Path() + "/stderr.txt";
    const wxAssertHandler_t tests = wxSetAssertHandler(s_programAssertHandler);
    std::fflush(stderr);
    const int savedStderr = ::dup(2);
    const int logFd = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::dup2(logFd, 2);
    int rounded = 0;
    for (int repaint = 0; repaint < 12; ++repaint)
        rounded += wxRound(1e12);  // as the drawing code rounds a pixel position
    std::fflush(stderr);
    ::dup2(savedStderr, 2);
    ::close(savedStderr);
    ::close(logFd);
    wxSetAssertHandler(tests);
    (void)rounded;

    const std::string text = ReadFile(log);
    EXPECT_THAT(text, ::testing::HasSubstr("Toolkit assertion failed at "));
    EXPECT_THAT(text, ::testing::HasSubstr("in wxRound(): "));
    EXPECT_THAT(text, ::testing::HasSubstr("argument out of supported range"));
    size_t reports = 0;
    for (size_t at = text.find("argument out of supported range"); at != std::string::npos;
         at = text.find("argument out of supported range", at + 1))
        ++reports;
    EXPECT_EQ(reports, 10u) << text;
    EXPECT_THAT(text, ::testing::HasSubstr("further reports of it are left out"));
    platform::testing::PumpEvents(20);
    EXPECT_EQ(wxTopLevelWindows.GetCount(), windows) << "no dialog came up";
    EXPECT_TRUE(wxGetApp().GetMainFrame()->IsShown());
}

TEST_F(StartupTest, KeepsChildFramesInMostRecentlyUsedOrder)
{
    CWispenApp& app = wxGetApp();
    wxWindow a, b, c;
    for (wxWindow* w : {&a, &b, &c})
        app.RegisterFrame(w, true);
    EXPECT_TRUE(app.IsFrameRegistered(&b));
    app.SetLastActiveFrame(&a);
    app.SetLastActiveFrame(&b);
    app.SetLastActiveFrame(&c);
    EXPECT_THAT(app.GetFrameZOrder(), ::testing::ElementsAre(&c, &b, &a));
    app.SetLastActiveFrame(&a);
    EXPECT_THAT(app.GetFrameZOrder(), ::testing::ElementsAre(&a, &c, &b));
    // Closing a frame that was not the last active one still forgets the
    // remembered frame: the next focus change only moves the new frame.
    app.RegisterFrame(&b, false);
    EXPECT_EQ(app.GetLastActiveFrame(), nullptr);
    app.SetLastActiveFrame(&c);
    EXPECT_THAT(app.GetFrameZOrder(), ::testing::ElementsAre(&c, &a));
    app.RegisterFrame(&a, false);
    app.RegisterFrame(&c, false);
    EXPECT_TRUE(app.GetFrames().empty());
}

TEST_F(StartupTest, ADestroyedViewClearsTheActiveViewOnlyWhenItIsTheActiveOne)
{
    CWispenApp& app = wxGetApp();
    wxView* active = reinterpret_cast<wxView*>(0x1000);
    wxView* other = reinterpret_cast<wxView*>(0x2000);
    app.SetActiveView(active);
    app.ViewDestroyed(other);
    EXPECT_EQ(app.GetActiveView(), active);
    app.ViewDestroyed(active);
    EXPECT_EQ(app.GetActiveView(), nullptr);
}

// The real program in a child process, with its libraries looked up in a
// folder the test controls and its message boxes written to a log.
class ProgramStartTest : public ::testing::Test {
protected:
    TempDir m_libs;
    TempDir m_home;
    std::string m_log = m_home.File("messages.log");

    platform::testing::ProcessResult Start()
    {
        return RunProcess({std::string(PLUMORA_BIN_DIR) + "/qorvpro"},
                          {{platform::kEnvLibraryDir, m_libs.Path()},
                           {"PLUMORA_MESSAGE_LOG", m_log},
                           {platform::kEnvSettingsDir, m_home.Path()},
                           {platform::kEnvRegistryDir, m_home.File("registry")}});
    }
};

TEST_F(ProgramStartTest, WithoutTheResourceLibraryShowsString6345AndEndsWithStatus1)
{
    const auto result = Start();
    EXPECT_EQ(result.exitCode, 1) << result.output;
    EXPECT_EQ(ReadFile(m_log), "6345\tFailed to load the resource file\n");
}

TEST_F(ProgramStartTest, AMissingStartUpLibraryIsNamedAndEndsWithStatus1)
{
    const auto names = CWispenApp::StartupLibraryNames();
    if (names.empty())
        GTEST_SKIP() << "this build loads no library by name after the resource library";
    std::filesystem::copy_file(std::string(PLUMORA_BIN_DIR) + "/libqorvrespro.so", m_libs.File("libqorvrespro.so"));
    const auto result = Start();
    EXPECT_EQ(result.exitCode, 1) << result.output;
    const std::string log = ReadFile(m_log);
    EXPECT_THAT(log, ::testing::StartsWith("6348\tFailed to load the library " + names.front()));
}

}  // namespace

namespace {

TEST_F(ProgramStartTest, ALibraryThatRegistersNoWindowIsNamed)
{
    const auto names = CWispenApp::StartupLibraryNames();
    if (names.empty())
        GTEST_SKIP() << "this build loads no library by name after the resource library";
    // A library that loads fine but is not the one expected: it registers nothing.
    const std::string resources = std::string(PLUMORA_BIN_DIR) + "/libqorvrespro.so";
    std::filesystem::copy_file(resources, m_libs.File("libqorvrespro.so"));
    std::filesystem::copy_file(resources, m_libs.File(names.front()));
    const auto result = Start();
    EXPECT_EQ(result.exitCode, 1) << result.output;
    EXPECT_EQ(ReadFile(m_log), "6348\tFailed to load the library " + names.front() + "\n");
}

TEST_F(ProgramStartTest, AFileThatCannotBeOpenedEndsTheStartWithStatus1)
{
    // A folder that does not exist, and a folder in place of a file: the
    // document's message, then the program ends cleanly.
    for (const std::string& path : {m_home.File("no-such-folder/new.txt"), m_home.Path()}) {
        SCOPED_TRACE(path);
        std::filesystem::remove(m_log);
        const auto result = RunProcess({std::string(PLUMORA_BIN_DIR) + "/qorvpro", path},
                                       {{platform::kEnvLibraryDir, PLUMORA_BIN_DIR},
                                        {"PLUMORA_MESSAGE_LOG", m_log},
                                        {platform::kEnvSettingsDir, m_home.Path()},
                                        {platform::kEnvRegistryDir, m_home.File("registry")}});
        EXPECT_EQ(result.exitCode, 1) << result.output;
        EXPECT_THAT(ReadFile(m_log), ::testing::HasSubstr(path));
    }
}

TEST_F(ProgramStartTest, AFileTheEditorCannotHoldIsNamedNotACrash)
{
    // 2 GiB of text (a text block, then a hole), and a minified script whose
    // one line is longer than the editor lays out: the start says so and
    // ends like any start whose file could not be opened, instead of
    // aborting, or freezing over the line and ending in the toolkit's
    // assertion dialog.
    std::string text;
    while (text.size() < 4096)
        text += "a text first, then a hole\n";
    const std::string big = m_home.Write("big.txt", text);
    ASSERT_EQ(::truncate(big.c_str(), off_t(1) << 31), 0);
    const std::string line = m_home.Write("app.min.js", std::string(editor::kMaxLineBytes + 100, 'x'));
    struct Row {
        const std::string& path;
        const char* message;
        const char* detail;
    } rows[] = {
        {big, "6398\t", "2,147,483,648 bytes"},
        {line, "6399\t", "Line 1 of the file"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.path);
        std::filesystem::remove(m_log);
        const auto result = RunProcess({std::string(PLUMORA_BIN_DIR) + "/qorvpro", row.path},
                                       {{platform::kEnvLibraryDir, PLUMORA_BIN_DIR},
                                        {"PLUMORA_MESSAGE_LOG", m_log},
                                        {platform::kEnvSettingsDir, m_home.Path()},
                                        {platform::kEnvRegistryDir, m_home.File("registry")}},
                                       120000);
        EXPECT_EQ(result.exitCode, 1) << result.output;
        EXPECT_THAT(ReadFile(m_log), ::testing::AllOf(::testing::HasSubstr(row.message), ::testing::HasSubstr(row.path),
                                                      ::testing::HasSubstr(row.detail)));
    }
}

TEST_F(ProgramStartTest, AFailedStartAfterASessionEndsWithStatus1NotACrash)
{
    // Nothing to reopen, then a file of the last session that is reopened
    // before the command line's file fails: the windows already open close
    // with the main window, and the program still ends with status 1.
    const std::string kept = m_home.Write("kept.txt", "from the last session\n");
    for (const bool session : {false, true}) {
        SCOPED_TRACE(session ? "files to reopen" : "nothing to reopen");
        {
            app::CSettingsStore store(m_home.File("AppSettings.xml"));
            store.Load();
            if (session)
                store.WriteString("FilesToOpen", "File_0", kept);
            ASSERT_TRUE(store.Save());
        }
        std::filesystem::remove(m_log);
        const std::string missing = m_home.File("no-such-folder/x.txt");
        const auto result = RunProcess({std::string(PLUMORA_BIN_DIR) + "/qorvpro", missing},
                                       {{platform::kEnvLibraryDir, PLUMORA_BIN_DIR},
                                        {"PLUMORA_MESSAGE_LOG", m_log},
                                        {platform::kEnvSettingsDir, m_home.Path()},
                                        {platform::kEnvRegistryDir, m_home.File("registry")}});
        EXPECT_EQ(result.exitCode, 1) << result.output;
        EXPECT_THAT(ReadFile(m_log), ::testing::HasSubstr(missing));
        EXPECT_EQ(ReadFile(kept), "from the last session\n");
    }
}

// The registry store tells the user about its own damage, once.
TEST_F(ProgramStartTest, ADamagedRegistryFileIsToldOnce)
{
    const std::string registry = m_home.File("registry");
    const std::string hive = registry + "/user.reg";
    struct Row {
        const char* what;
        std::function<void()> damage;
        std::string expected;  ///< the message's line in the log, up to the path
    };
    const Row rows[] = {
        {"unreadable lines",
         [&] {
             std::filesystem::create_directories(registry);
             std::ofstream(hive) << "[\"Key\"]\nthis is no line of a hive\n";
         },
         "6996\tThe registry file " + hive + " held lines that could not be read. They were left out, and the file "
         "as it was is kept in " + hive + ".bad."},
        {"a file that cannot be read",
         [&] { std::filesystem::create_directories(hive); },
         "6997\tThe registry file " + hive + " cannot be used ("},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        std::filesystem::remove_all(registry);
        std::filesystem::remove(m_log);
        row.damage();
        // A start that fails on its file ends by itself after using the registry.
        const auto result = RunProcess({std::string(PLUMORA_BIN_DIR) + "/qorvpro", m_home.File("no-such-folder/x.txt")},
                                       {{platform::kEnvLibraryDir, PLUMORA_BIN_DIR},
                                        {"PLUMORA_MESSAGE_LOG", m_log},
                                        {platform::kEnvSettingsDir, m_home.Path()},
                                        {platform::kEnvRegistryDir, registry}});
        EXPECT_EQ(result.exitCode, 1) << result.output;
        const std::string log = ReadFile(m_log);
        const std::size_t at = log.find(row.expected);
        EXPECT_NE(at, std::string::npos) << log;
        EXPECT_EQ(log.find(row.expected.substr(0, 5), at + 1), std::string::npos) << "told once:\n" << log;
    }
}

}  // namespace


namespace {

/// The shared libraries mapped into a running process.
std::string MappedLibraries(int pid)
{
    return ReadFile("/proc/" + std::to_string(pid) + "/maps");
}

// What only some commands need is loaded when they are first used: a start
// on a file, up to its published window, maps no web engine and no Tidy.
TEST_F(ProgramStartTest, AStartLoadsNeitherTheWebEngineNorTidy)
{
    const std::string file = m_home.Write("page.html", "<p>hi</p>\n");
    const std::string runtime = m_home.File("run");  // made by the program, private to the user
    platform::testing::BackgroundProcess program({std::string(PLUMORA_BIN_DIR) + "/qorvpro", file},
                                                 {{platform::kEnvLibraryDir, PLUMORA_BIN_DIR},
                                                  {"PLUMORA_MESSAGE_LOG", m_log},
                                                  {"HOME", m_home.Path()},
                                                  {platform::kEnvSettingsDir, m_home.Path()},
                                                  {platform::kEnvRuntimeDir, runtime},
                                                  {platform::kEnvRegistryDir, m_home.File("registry")}});
    // The window is published (its socket made) as the last step of the start.
    auto published = [&] {
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator(runtime, ec))
            if (entry.path().extension() == ".sock")
                return true;
        return false;
    };
    bool up = false;
    for (int waited = 0; waited < 60000 && !up && program.IsRunning(); waited += 20) {
        up = published();
        if (!up)
            usleep(20000);
    }
    ASSERT_TRUE(up) << program.Output();
    const std::string maps = MappedLibraries(program.Pid());
    EXPECT_THAT(maps, ::testing::HasSubstr("libqorvpromain.so"));
    for (const char* later : {"libqorvpreview.so", "libwebkit2gtk", "libjavascriptcoregtk", "libgstreamer",
                              "libwx_gtk3u_webview", "libtidy"}) {
        SCOPED_TRACE(later);
        EXPECT_EQ(maps.find(later), std::string::npos);
    }
    program.Kill(SIGTERM);
    program.Wait(10000);
}

}  // namespace
