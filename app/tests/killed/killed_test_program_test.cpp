/// @file A test program killed outright (kill -9, as ctest's time-out does)
/// takes every server it started with it: its X server, its PostgreSQL and
/// MariaDB servers with the processes they started (a backend the test holds
/// stopped too), and their temporary folders go soon after.
#include "platform/testing/test_env.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using platform::testing::BackgroundProcess;
using platform::testing::PumpUntil;

struct Process {
    int pid = 0;
    std::string name;
    char state = '?';
    int parent = 0;
    unsigned long long started = 0;  ///< in clock ticks since boot: tells a reused pid
};

std::optional<Process> ReadProcess(int pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    // One line; read through the stream (not its buffer), so a process that
    // ends while it is read gives an empty text instead of an exception.
    std::string stat;
    std::getline(in, stat);
    const std::size_t open = stat.find('('), close = stat.rfind(')');
    if (open == std::string::npos || close == std::string::npos)
        return std::nullopt;
    Process p;
    p.pid = pid;
    p.name = stat.substr(open + 1, close - open - 1);
    std::istringstream rest(stat.substr(close + 2));
    std::string field;
    std::vector<std::string> fields;
    while (rest >> field)
        fields.push_back(field);
    if (fields.size() < 20)
        return std::nullopt;
    p.state = fields[0][0];
    p.parent = std::stoi(fields[1]);
    p.started = std::stoull(fields[19]);
    return p;
}

std::vector<Process> AllProcesses()
{
    std::vector<Process> all;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator("/proc", ec)) {
        const std::string name = entry.path().filename().string();
        if (!name.empty() && std::all_of(name.begin(), name.end(), ::isdigit))
            if (auto p = ReadProcess(std::stoi(name)))
                all.push_back(*p);
    }
    return all;
}

/// The processes that descend from `root` now, `root` left out.
std::vector<Process> Descendants(int root)
{
    const std::vector<Process> all = AllProcesses();
    std::vector<Process> found;
    std::set<int> parents{root};
    for (bool more = true; more;) {
        more = false;
        for (const Process& p : all)
            if (parents.count(p.parent) && !parents.count(p.pid)) {
                parents.insert(p.pid);
                found.push_back(p);
                more = true;
            }
    }
    return found;
}

/// Whether that very process (not another under its pid) still runs; a
/// zombie no longer does.
bool Runs(const Process& p)
{
    const auto now = ReadProcess(p.pid);
    return now && now->started == p.started && now->state != 'Z' && now->state != 'X';
}

/// The temporary folders the processes work in (a server's data folder), by
/// their top folder under /tmp.
std::set<std::string> FoldersInUse(const std::vector<Process>& processes)
{
    std::set<std::string> folders;
    for (const Process& p : processes) {
        std::error_code ec;
        const fs::path cwd = fs::read_symlink("/proc/" + std::to_string(p.pid) + "/cwd", ec);
        auto part = cwd.begin();
        if (ec || part == cwd.end() || *part != "/" || ++part == cwd.end() || *part != "tmp" || ++part == cwd.end())
            continue;
        if (part->string().rfind("plumora-", 0) == 0)
            folders.insert("/tmp/" + part->string());
    }
    return folders;
}

/// The temporary folders named as the test program `pid`'s own.
std::set<std::string> FoldersNamedFor(int pid)
{
    std::set<std::string> folders;
    const std::string mark = "-" + std::to_string(pid) + "-";
    for (const fs::path& base : {fs::path("/tmp"), fs::temp_directory_path()}) {
        std::error_code ec;
        for (const auto& entry : fs::directory_iterator(base, ec)) {
            const std::string name = entry.path().filename().string();
            if (name.rfind("plumora-", 0) == 0 && name.find(mark) != std::string::npos)
                folders.insert(entry.path().string());
        }
    }
    return folders;
}

std::string Describe(const std::vector<Process>& processes)
{
    std::string text;
    for (const Process& p : processes)
        text += std::to_string(p.pid) + " " + p.name + " (" + p.state + ")\n";
    return text;
}

/// Starts a test program, waits until `ready` says its servers run (each
/// descendant passed in), kills it with SIGKILL and checks that nothing of
/// it runs a while later, and that its folders are gone.
void KillAndExpectNothingLeft(const std::vector<std::string>& argv,
                              const std::function<bool(const std::vector<Process>&)>& ready)
{
    BackgroundProcess program(argv);
    std::vector<Process> theirs;
    const bool up = PumpUntil(
        [&] {
            theirs = Descendants(program.Pid());
            return ready(theirs) || !program.IsRunning();
        },
        300000);
    ASSERT_TRUE(up && program.IsRunning()) << "its servers did not come up:\n" << Describe(theirs) << program.Output();
    // Whatever started since the last look is theirs too.
    theirs = Descendants(program.Pid());
    std::set<std::string> folders = FoldersInUse(theirs);
    program.Kill(SIGKILL);
    ASSERT_TRUE(program.Wait(30000));
    for (const std::string& folder : FoldersNamedFor(program.Pid()))
        folders.insert(folder);

    // The servers' own shut-down may take a moment on a loaded machine: a
    // generous minute, where ten seconds are the rule.
    std::vector<Process> left;
    PumpUntil(
        [&] {
            left.clear();
            std::copy_if(theirs.begin(), theirs.end(), std::back_inserter(left), Runs);
            return left.empty();
        },
        60000);
    EXPECT_TRUE(left.empty()) << "still running after its test program was killed:\n" << Describe(left);
    std::set<std::string> kept;
    PumpUntil(
        [&] {
            kept.clear();
            for (const std::string& folder : folders)
                if (fs::exists(folder))
                    kept.insert(folder);
            return kept.empty();
        },
        60000);
    for (const std::string& folder : kept)
        ADD_FAILURE() << "its folder is still there: " << folder;

    // Whatever is left must not pile up on the machine.
    for (const Process& p : left) {
        ::kill(p.pid, SIGKILL);
        ::kill(p.pid, SIGCONT);
    }
    for (const std::string& folder : kept) {
        std::error_code ec;
        fs::remove_all(folder, ec);
    }
}

bool Named(const std::vector<Process>& processes, const std::string& name, char state = 0)
{
    return std::any_of(processes.begin(), processes.end(),
                       [&](const Process& p) { return p.name == name && (!state || p.state == state); });
}

bool PostgresInstalled()
{
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator("/usr/lib/postgresql", ec))
        if (fs::exists(entry.path() / "bin" / "postgres"))
            return true;
    return false;
}

// The SQL window's tests on PostgreSQL and MariaDB, over and over: killed
// once its X server and both servers run.
TEST(KilledTestProgramTest, TheSqlWindowsTestsLeaveNoServerBehind)
{
    if (!PostgresInstalled())
        GTEST_SKIP() << "no PostgreSQL server binaries";
    const bool mariaDb = ::access("/usr/sbin/mariadbd", X_OK) == 0;
    KillAndExpectNothingLeft({PLUMORA_APP_SQL_TESTS, "--gtest_repeat=-1",
                              "--gtest_filter=SqlWindowMariaDbTest.AFailedScriptWithDdlSaysWhatTheServerCommitted"},
                             [&](const std::vector<Process>& theirs) {
                                 return Named(theirs, "Xvfb") && Named(theirs, "postgres") &&
                                        (!mariaDb || Named(theirs, "mariadbd"));
                             });
}

// The database tests killed while they hold a backend of their server stopped.
TEST(KilledTestProgramTest, TheDatabaseTestsLeaveNoStoppedBackendBehind)
{
    if (!PostgresInstalled())
        GTEST_SKIP() << "no PostgreSQL server binaries";
    KillAndExpectNothingLeft({PLUMORA_DATABASE_CORE_TESTS, "--gtest_repeat=-1",
                              "--gtest_filter=PostgresSource.StubbornStatementNeitherCancelNorCloseWaits"},
                             [](const std::vector<Process>& theirs) { return Named(theirs, "postgres", 'T'); });
}

// A program whose watch went with it (ctest's time-out ends the whole tree)
// leaves its folders: the next test program removes them, and only those of
// programs that are gone.
TEST(KilledTestProgramTest, ALaterTestProgramRemovesTheFoldersOfOneThatIsGone)
{
    // A process id nobody has now: a child's, reaped.
    const pid_t gone = ::fork();
    if (gone == 0)
        ::_exit(0);
    ASSERT_GT(gone, 0);
    ::waitpid(gone, nullptr, 0);
    const std::string goneId = std::to_string(gone), liveId = std::to_string(::getpid());
    const std::vector<std::string> left = {"/tmp/plumora-pg-" + goneId + "-a1B2c3",
                                           (fs::temp_directory_path() / ("plumora-tests-" + goneId + "-d4E5f6")).string()};
    const std::string live = "/tmp/plumora-pg-" + liveId + "-g7H8i9";
    for (const std::string& folder : left) {
        fs::create_directories(folder + "/data");
        std::ofstream(folder + "/data/file") << "x";
    }
    fs::create_directories(live);

    platform::testing::RunProcess({PLUMORA_DATABASE_CORE_TESTS, "--gtest_list_tests"});
    EXPECT_TRUE(PumpUntil([&] { return std::none_of(left.begin(), left.end(), [](auto& f) { return fs::exists(f); }); },
                          60000))
        << "the folders of a program that is gone are still there";
    EXPECT_TRUE(fs::exists(live)) << "the folder of a running program went";
    std::error_code ec;
    fs::remove_all(live, ec);
    for (const std::string& folder : left)
        fs::remove_all(folder, ec);
}

}  // namespace
