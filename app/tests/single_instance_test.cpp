/// @file A second start of the real program hands its files to the running editor.
#include "support/running_app_test.h"
#include "app/frame/main_frame.h"
#include "app/application/settings_folder.h"
#include "app/application/wispen_app.h"
#include "editor/mfc_scintilla.h"
#include "editor/wispen_doc.h"
#include "platform/folders.h"
#include "platform/instance_checker.h"
#include "platform/testing/test_env.h"

#include <csignal>
#include <filesystem>
#include <fstream>
#include <gmock/gmock.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <wx/docview.h>
#include <wx/listbox.h>

namespace {

using editor::CWispenDoc;
using platform::testing::BackgroundProcess;
using platform::testing::PumpEvents;
using platform::testing::PumpUntil;
using platform::testing::TempDir;

const std::string kProgram = std::string(PLUMORA_BIN_DIR) + "/qorvpro";

std::vector<std::string> OpenPaths()
{
    std::vector<std::string> paths;
    for (wxDocument* doc : wxGetApp().GetDocManager()->GetDocumentsVector())
        if (auto* text = dynamic_cast<CWispenDoc*>(doc))
            paths.push_back(text->GetPath());
    return paths;
}

std::string ActivePath()
{
    auto* doc = dynamic_cast<CWispenDoc*>(wxGetApp().GetDocManager()->GetCurrentDocument());
    return doc ? doc->GetPath() : std::string();
}

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// This process is the running editor; the real program is started beside it.
class HandOverTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        wxGetApp().SetExitOnFrameDelete(false);
        if (!wxGetApp().GetMainFrame()) {
            ASSERT_TRUE(app_testing::StartTheProgram());
        }
    }
    static void TearDownTestSuite()
    {
        if (CMainFrame* frame = wxGetApp().GetMainFrame()) {
            wxGetApp().GetDocManager()->CloseDocuments(true);
            PumpEvents(20);
            delete frame;
        }
        wxGetApp().OnExit();
    }
    void SetUp() override
    {
        ASSERT_TRUE(wxGetApp().IsPublished());
        wxGetApp().GetDocManager()->CloseDocuments(true);
        PumpEvents(20);
    }

    /// Starts the program with args in `folder` and waits for its end while
    /// this editor keeps handling events; its exit status.
    int StartSecond(const std::vector<std::string>& args, const std::string& folder = {})
    {
        std::vector<std::string> argv{kProgram};
        argv.insert(argv.end(), args.begin(), args.end());
        BackgroundProcess second(argv, {{"XDG_ACTIVATION_TOKEN", "test-token"}}, folder);
        const auto status = second.Wait(30000, [] { PumpEvents(5); });
        PumpEvents(50);
        EXPECT_TRUE(status.has_value()) << second.Output();
        return status.value_or(-1);
    }

    TempDir m_dir;
    platform::testing::ScriptedMessageBoxes m_boxes;
};

TEST_F(HandOverTest, ARelativeNameFromAnotherFolderOpensWithItsAbsolutePath)
{
    const std::string file = m_dir.Write("sub/rel.txt", "relative\n");
    EXPECT_EQ(StartSecond({"rel.txt"}, m_dir.File("sub")), 0);
    EXPECT_TRUE(PumpUntil([&] { return OpenPaths() == std::vector<std::string>{file}; }, 30000))
        << ::testing::PrintToString(OpenPaths());
    // The same file again only brings its window forward.
    EXPECT_EQ(StartSecond({file}), 0);
    EXPECT_EQ(OpenPaths().size(), 1u);
}

TEST_F(HandOverTest, SeveralFilesOpenInOrderAndTheLastIsActive)
{
    const std::string a = m_dir.Write("a.txt", "a\n");
    const std::string b = m_dir.Write("b.txt", "b\n");
    const std::string c = m_dir.Write("c.txt", "c\n");
    EXPECT_EQ(StartSecond({a, b, c}), 0);
    EXPECT_TRUE(PumpUntil([] { return OpenPaths().size() == 3; }, 30000));
    EXPECT_THAT(OpenPaths(), ::testing::ElementsAre(a, b, c));
    EXPECT_EQ(ActivePath(), c);
}

TEST_F(HandOverTest, ManyFilesOpenInOrderTheLastActiveEachListedTitledAndColouredWhenShown)
{
    // Mixed languages, SQL query windows among them: none of those opened
    // behind the others may take the front.
    const char* const exts[] = {"c", "cpp", "h", "html", "xml", "sql", "txt"};
    std::vector<std::string> files;
    for (int i = 0; i < 24; ++i) {
        const std::string ext = exts[i % 7];
        files.push_back(m_dir.Write("f" + std::to_string(100 + i) + "." + ext,
                                    ext == "c" ? "static int f(void) { return 1; }\n" : "text " + std::to_string(i) + "\n"));
    }
    CMainFrame* frame = wxGetApp().GetMainFrame();
    // The shipped languages, as a user's settings folder holds them.
    namespace fs = std::filesystem;
    const fs::path config = GetConfigFolder();
    const bool hadConfig = fs::exists(config);
    if (!hadConfig)
        fs::copy(fs::path(PLUMORA_EDITOR_CONFIG_DIR), config, fs::copy_options::recursive);
    frame->ReloadLanguages(false);
    frame->ShowPane(CMainFrame::kPaneOpenFiles, true);
    EXPECT_EQ(StartSecond(files), 0);
    EXPECT_TRUE(PumpUntil([&] { return OpenPaths().size() == files.size(); }, 30000));
    PumpEvents(200);

    EXPECT_EQ(OpenPaths(), files);
    EXPECT_EQ(ActivePath(), files.back());
    wxAuiMDIClientWindow* book = frame->GetClientWindow();
    ASSERT_EQ(book->GetPageCount(), files.size());
    EXPECT_EQ(book->GetPage(std::size_t(book->GetSelection())), frame->GetActiveChild());
    for (std::size_t i = 0; i < files.size(); ++i)
        EXPECT_EQ(book->GetPageText(i).utf8_string(), std::filesystem::path(files[i]).filename().string()) << i;
    EXPECT_EQ(frame->GetTitle().utf8_string(), "Plumora Pro - " + std::filesystem::path(files.back()).filename().string());
    auto* pane = dynamic_cast<wxListBox*>(frame->GetPaneWindow(CMainFrame::kPaneOpenFiles));
    ASSERT_NE(pane, nullptr);
    EXPECT_EQ(pane->GetCount(), files.size());

    // The first file, opened behind all the others, shows in its colours.
    auto* first = dynamic_cast<CWispenDoc*>(wxGetApp().GetDocManager()->GetDocumentsVector().front());
    ASSERT_NE(first, nullptr);
    ASSERT_TRUE(frame->ActivateDocument(files.front()));
    PumpEvents(100);
    ASSERT_NE(first->GetEditor(), nullptr);
    EXPECT_GT(first->GetEditor()->GetLexer(), 1) << "a lexer, not plain text";
    EXPECT_NE(first->GetEditor()->GetStyleAt(0), 0) << "the keyword \"static\" is styled";
    if (!hadConfig) {
        fs::remove_all(config);
        frame->ReloadLanguages(false);
    }
}

TEST_F(HandOverTest, WithoutAFileNothingOpensAndGarbageOnTheSocketHarmsNothing)
{
    // Something that is not a second start writes to the socket first.
    platform::CInstanceChecker probe("Kettlewick Plumora Pro");
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    const std::string socketPath = probe.GetMappingName();
    std::copy(socketPath.begin(), socketPath.end(), addr.sun_path);
    ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    const std::string garbage(100, '\xff');
    (void)!::write(fd, garbage.data(), garbage.size());
    ::close(fd);

    EXPECT_EQ(StartSecond({}), 0);
    EXPECT_TRUE(OpenPaths().empty());
    EXPECT_TRUE(m_boxes.Shown().empty());
    EXPECT_TRUE(wxGetApp().GetMainFrame()->IsShown());
}

TEST_F(HandOverTest, AMissingFileInAnExistingFolderBecomesANewDocumentWithThatPath)
{
    const std::string path = m_dir.File("new.txt");
    EXPECT_EQ(StartSecond({path}), 0);
    EXPECT_TRUE(PumpUntil([&] { return OpenPaths() == std::vector<std::string>{path}; }, 30000));
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST_F(HandOverTest, APathThatIsNotARegularFileIsReported)
{
    const std::string folder = m_dir.File("folder");
    std::filesystem::create_directory(folder);
    const std::string fifo = m_dir.File("pipe");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    for (const std::string& path : {folder, fifo}) {
        m_boxes.Clear();
        EXPECT_EQ(StartSecond({path}), 0) << path;
        EXPECT_TRUE(PumpUntil([&] { return !m_boxes.Shown().empty(); }, 30000)) << path;
        ASSERT_EQ(m_boxes.Shown().size(), 1u) << path;
        EXPECT_THAT(m_boxes.Shown()[0].text, ::testing::HasSubstr(path));
        EXPECT_TRUE(OpenPaths().empty()) << path;
    }
}

// Both editors are real programs, with a runtime folder of their own.
class TwoProgramsTest : public ::testing::Test {
protected:
    TempDir m_home;
    std::string m_runtime = m_home.File("run");
    std::string m_log = m_home.File("messages.log");

    std::unique_ptr<BackgroundProcess> Start(const std::vector<std::string>& args)
    {
        std::vector<std::string> argv{kProgram};
        argv.insert(argv.end(), args.begin(), args.end());
        return std::make_unique<BackgroundProcess>(
            argv, std::map<std::string, std::string>{{platform::kEnvRuntimeDir, m_runtime},
                                                     {platform::kEnvSettingsDir, m_home.File("settings")},
                                                     {platform::kEnvRegistryDir, m_home.File("registry")},
                                                     {"PLUMORA_MESSAGE_LOG", m_log}});
    }
    /// True once an editor answers on this runtime folder's socket.
    bool EditorAnswers()
    {
        const std::string saved = platform::GetEnv(platform::kEnvRuntimeDir);
        setenv(platform::kEnvRuntimeDir, m_runtime.c_str(), 1);
        platform::CInstanceChecker probe("Kettlewick Plumora Pro");
        setenv(platform::kEnvRuntimeDir, saved.c_str(), 1);
        return platform::CInstanceChecker::IsSafeFolder(m_runtime) && probe.IsOtherInstanceRunning();
    }
    /// The socket's path in this runtime folder.
    std::string SocketPath()
    {
        const std::string saved = platform::GetEnv(platform::kEnvRuntimeDir);
        setenv(platform::kEnvRuntimeDir, m_runtime.c_str(), 1);
        platform::CInstanceChecker probe("Kettlewick Plumora Pro");
        setenv(platform::kEnvRuntimeDir, saved.c_str(), 1);
        return probe.GetMappingName();
    }
    /// A second start with a file: ends with status 0 once it handed the file over.
    int HandOver(const std::string& file)
    {
        auto second = Start({file});
        return second->Wait(30000).value_or(-1);
    }
};

TEST_F(TwoProgramsTest, TwoStartsAtOnceLeaveOneEditorHoldingBothFiles)
{
    // Folders cannot be opened: each one the editor is handed is reported,
    // which names it in the message log. A start that opens none of its
    // files ends, so each one names a file as well.
    const std::string first = m_home.File("first");
    const std::string second = m_home.File("second");
    std::filesystem::create_directory(first);
    std::filesystem::create_directory(second);
    auto a = Start({first, m_home.Write("a.txt", "a\n")});
    auto b = Start({second, m_home.Write("b.txt", "b\n")});
    ASSERT_TRUE(PumpUntil([&] { return !a->IsRunning() || !b->IsRunning(); }, 30000));
    ASSERT_TRUE(PumpUntil([&] {
        const std::string log = ReadFile(m_log);
        return log.find(first) != std::string::npos && log.find(second) != std::string::npos;
    }, 20000)) << ReadFile(m_log);
    BackgroundProcess* ended = a->IsRunning() ? b.get() : a.get();
    BackgroundProcess* running = a->IsRunning() ? a.get() : b.get();
    EXPECT_EQ(ended->Wait(0), 0) << ended->Output();
    EXPECT_TRUE(running->IsRunning());
}

TEST_F(TwoProgramsTest, AfterTheEditorIsKilledTheNextStartIsTheFirst)
{
    auto a = Start({});
    ASSERT_TRUE(PumpUntil([&] { return EditorAnswers(); }, 30000)) << a->Output();
    a->Kill(SIGKILL);
    a->Wait(5000);
    EXPECT_FALSE(EditorAnswers());

    auto b = Start({m_home.Write("b.txt", "b\n")});
    EXPECT_TRUE(PumpUntil([&] { return EditorAnswers(); }, 30000)) << b->Output();
    EXPECT_TRUE(b->IsRunning());
}

// An editor ended by SIGTERM left its socket, and a start that came
// before the next editor had taken the lock became an editor of its own.
TEST_F(TwoProgramsTest, ASigtermEndsTheEditorAndRemovesItsSocket)
{
    auto a = Start({});
    ASSERT_TRUE(PumpUntil([&] { return EditorAnswers(); }, 30000)) << a->Output();
    ASSERT_TRUE(std::filesystem::exists(SocketPath()));
    a->Kill(SIGTERM);
    EXPECT_TRUE(a->Wait(10000).has_value());
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(SocketPath())));

    // The next editor is found by every later start.
    auto b = Start({});
    ASSERT_TRUE(PumpUntil([&] { return EditorAnswers(); }, 30000)) << b->Output();
    for (const char* name : {"c.txt", "d.txt"})
        EXPECT_EQ(HandOver(m_home.Write(name, "x\n")), 0) << name;
    EXPECT_TRUE(b->IsRunning());
}

// A running editor whose socket file vanished (its runtime folder
// removed) was no longer found, and the next start opened a second editor.
TEST_F(TwoProgramsTest, AnEditorWhoseSocketVanishedIsFoundAgain)
{
    auto a = Start({});
    ASSERT_TRUE(PumpUntil([&] { return EditorAnswers(); }, 30000)) << a->Output();
    // The editor may make its socket again while the folder is being
    // emptied, and the folder then cannot be removed: removed once is enough.
    ASSERT_TRUE(PumpUntil([&] {
        std::error_code ec;
        std::filesystem::remove_all(m_runtime, ec);
        return !ec;
    }, 30000));
    EXPECT_TRUE(PumpUntil([&] { return EditorAnswers(); }, 30000));
    EXPECT_EQ(HandOver(m_home.Write("c.txt", "x\n")), 0);
    EXPECT_TRUE(a->IsRunning());
}

// A runtime folder others can use turned hand-over off without a word.
TEST_F(TwoProgramsTest, AFolderOthersCanUseIsNamedOnceAndTheFilesStillOpen)
{
    std::filesystem::create_directory(m_runtime);
    ASSERT_EQ(::chmod(m_runtime.c_str(), 0755), 0);
    // A FIFO among the files: its refusal names it after the window is up,
    // so the log shows that the files were opened.
    const std::string fifo = m_home.File("pipe");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    auto a = Start({m_home.Write("a.txt", "a\n"), fifo});
    ASSERT_TRUE(PumpUntil([&] {
        const std::string log = ReadFile(m_log);
        return log.find("6998\t") != std::string::npos && log.find(fifo) != std::string::npos;
    }, 20000)) << ReadFile(m_log) << a->Output();
    const std::string log = ReadFile(m_log);
    EXPECT_THAT(log, ::testing::HasSubstr("the folder " + m_runtime + ", where"));
    EXPECT_THAT(log, ::testing::HasSubstr("permissions 755"));
    EXPECT_EQ(log.find("6998\t"), log.rfind("6998\t")) << "told once";
    EXPECT_TRUE(a->IsRunning()) << "the start opened its file and runs";
}

}  // namespace


// wx dropped a first start's argument that was not UTF-8, with a warning box
// of its own, while a hand-over of the same name opened it.
TEST_F(TwoProgramsTest, AFirstStartOpensANameThatIsNotUtf8AsAHandOverDoes)
{
    const std::string name = m_home.Write("caf\xE9.txt", "x\n");
    // The other file cannot be opened: the start goes on only when the name
    // that is not UTF-8 opened.
    const std::string missing = m_home.File("no-such-folder/x.txt");
    auto a = Start({"--", name, missing});
    ASSERT_TRUE(PumpUntil([&] { return EditorAnswers() || !a->IsRunning(); }, 30000)) << a->Output();
    EXPECT_TRUE(a->IsRunning()) << a->Output();
    const std::string log = ReadFile(m_log);
    EXPECT_THAT(log, ::testing::HasSubstr(missing));
    EXPECT_THAT(log, ::testing::Not(::testing::HasSubstr("caf"))) << "only the missing file is reported";
    EXPECT_THAT(a->Output(), ::testing::Not(::testing::HasSubstr("converted to Unicode")));
}
