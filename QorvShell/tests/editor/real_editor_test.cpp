// The command with the real editor under Xvfb: the server starts the program
// detached, and the program opens the file it was given.
#include "../shell_test_support.h"

#include <csignal>
#include <fstream>
#include <gmock/gmock.h>
#include <sys/types.h>
#include <unistd.h>

using namespace qorvshell_test;

namespace {

/// Processes whose argv is exactly `argv`, with their parent's pid.
std::vector<std::pair<pid_t, pid_t>> FindProcesses(const std::vector<std::string>& argv)
{
    std::vector<std::pair<pid_t, pid_t>> found;
    std::error_code ec;
    // With the error code, a /proc that cannot be opened gives an empty list instead of an
    // exception.
    for (const auto& entry : std::filesystem::directory_iterator("/proc", ec)) {
        const std::string name = entry.path().filename().string();
        // Process folders have names of digits only; entries such as "self" or "meminfo" are
        // skipped, which also keeps the later stol from throwing.
        if (name.find_first_not_of("0123456789") != std::string::npos)
            continue;
        std::string cmdline;
        // A process can end between the listing and this read; it then counts as not found.
        if (!platform::ReadWholeFile(entry.path().string() + "/cmdline", cmdline))
            continue;
        std::vector<std::string> args;
        std::size_t start = 0;
        // Each argument ends with a zero byte, so "ed\0a b.txt\0" splits into "ed" and "a b.txt":
        // a blank inside a name does not split it.
        for (std::size_t i = 0; i < cmdline.size(); ++i)
            if (cmdline[i] == '\0') {
                args.push_back(cmdline.substr(start, i - start));
                start = i + 1;
            }
        if (args != argv)
            continue;
        // If the process has gone by now, no PPid line is read and the parent stays 0.
        std::ifstream status(entry.path().string() + "/status");
        pid_t parent = 0;
        for (std::string line; std::getline(status, line);)
            if (line.starts_with("PPid:"))
                parent = pid_t(std::stol(line.substr(5)));
        found.emplace_back(pid_t(std::stol(name)), parent);
    }
    return found;
}

TEST(RealEditor, TheCommandStartsTheEditorDetachedWithTheFileOpen)
{
    platform::testing::TempDir dir;
    const std::string file = dir.Write("with blank.txt", "hello\n");
    const std::string editor = std::string(PLUMORA_BIN_DIR) + "/qorvpro";
    SetEditorPath(editor);
    MenuObject object;
    ASSERT_TRUE(Succeeded(object.created));
    ASSERT_EQ(object.Initialize({{file, file}}), S_OK);
    ASSERT_EQ(object.Invoke(), S_OK);

    std::vector<std::pair<pid_t, pid_t>> editors;
    bool shown = false;
    // Up to 150 rounds of 200 ms. The processes are listed again in each round, so the list
    // checked below comes from the round in which the window was seen.
    for (int waited = 0; waited < 30000 && !shown; waited += 200) {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        editors = FindProcesses({editor, file});
        const auto windows = platform::testing::RunProcess({"/usr/bin/xwininfo", "-root", "-tree"});
        shown = windows.output.find("\"Plumora Pro - with blank.txt\"") != std::string::npos;
    }
    EXPECT_TRUE(shown);
    ASSERT_EQ(editors.size(), 1u);
    EXPECT_NE(editors[0].second, getpid());  // not our child: nobody waits for it
    // The editor runs detached and would outlive the test, so it is ended here by its pid.
    kill(editors[0].first, SIGKILL);
    SetEditorPath("");
}

TEST(RealEditor, SeveralFilesEndUpInOneRunningEditor)
{
    platform::testing::TempDir dir;
    const std::vector<std::string> files = {dir.Write("one.txt", "1\n"), dir.Write("two.txt", "2\n"),
                                            dir.Write("three.txt", "3\n")};
    const std::string editor = std::string(PLUMORA_BIN_DIR) + "/qorvpro";
    SetEditorPath(editor);
    MenuObject object;
    ASSERT_TRUE(Succeeded(object.created));
    ASSERT_EQ(object.Initialize({{files[0], files[0]}, {files[1], files[1]}, {files[2], files[2]}}), S_OK);
    ASSERT_EQ(object.Invoke(), S_OK);

    // One start per file; the first to take the lock stays, the others hand
    // their file over and end.
    auto running = [&] {
        // Each start has its own argv of editor and one file, so the processes are looked up file
        // by file and counted together.
        std::vector<std::pair<pid_t, pid_t>> all;
        for (const std::string& file : files)
            for (const auto& process : FindProcesses({editor, file}))
                all.push_back(process);
        return all;
    };
    bool shown = false;
    std::vector<std::pair<pid_t, pid_t>> editors;
    // A window alone is not enough: it can be up while later starts are still handing over, so the
    // loop also waits for the count to fall to one.
    for (int waited = 0; waited < 30000; waited += 200) {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        editors = running();
        const auto windows = platform::testing::RunProcess({"/usr/bin/xwininfo", "-root", "-tree"});
        // Only the title's beginning is compared, since any of the three files may be the one
        // shown.
        shown = windows.output.find("\"Plumora Pro - ") != std::string::npos;
        if (shown && editors.size() == 1)
            break;
    }
    EXPECT_TRUE(shown);
    // The starts that handed over stay gone.
    std::this_thread::sleep_for(std::chrono::milliseconds(2000));
    // Counting again catches a start that was not yet visible, or not yet settled, when the loop
    // saw a single process.
    editors = running();
    EXPECT_EQ(editors.size(), 1u);
    for (const auto& process : editors)
        kill(process.first, SIGKILL);
    SetEditorPath("");
}

}  // namespace
