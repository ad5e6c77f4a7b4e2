/// @file Handing 100 files one by one to a running editor: a second start of
/// the program per file, from its start to its exit, against geany doing the
/// same with a running geany; the two take turns and their table of
/// min/median/max, ratio and load is printed. Run under `xvfb-run -a`.
#include "bench_support.h"
#include "interleave.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <filesystem>
#include <functional>
#include <csignal>
#include <cstdlib>
#include <memory>
#include <string>
#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kFiles = 100;

/// A program that runs beside the benchmark until the object goes.
class Running {
public:
    Running(const std::vector<std::string>& argv, const std::vector<std::string>& env)
    {
        m_pid = fork();
        if (m_pid == 0) {
            for (const std::string& assignment : env)
                putenv(const_cast<char*>(assignment.c_str()));
            freopen("/dev/null", "w", stdout);
            freopen("/dev/null", "w", stderr);
            std::vector<char*> args;
            for (const std::string& a : argv)
                args.push_back(const_cast<char*>(a.c_str()));
            args.push_back(nullptr);
            execvp(args[0], args.data());
            _exit(127);
        }
    }
    ~Running()
    {
        if (m_pid > 0) {
            kill(m_pid, SIGTERM);
            waitpid(m_pid, nullptr, 0);
        }
    }
    Running(const Running&) = delete;
    Running& operator=(const Running&) = delete;

private:
    pid_t m_pid = -1;
};

/// True when an editor listens on the socket (a file left by a killed
/// editor is no sign of a running one).
bool Answers(const std::string& socket)
{
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    if (socket.size() >= sizeof addr.sun_path)
        return false;
    std::memcpy(addr.sun_path, socket.c_str(), socket.size() + 1);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    const bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
    ::close(fd);
    return ok;
}

bool WaitForFile(const std::string& path)
{
    struct stat st {};
    for (int i = 0; i < 1000; ++i) {
        if (stat(path.c_str(), &st) == 0)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

struct Setup {
    bench::TempFolder folder{"plumora-instance-bench-"};
    std::vector<std::string> files;
    Setup()
    {
        mkdir(folder.File("run").c_str(), 0700);
        for (int i = 0; i < kFiles; ++i)
            files.push_back(bench::WriteFile(folder.File("file" + std::to_string(i) + ".txt"),
                                             "line one\nline two " + std::to_string(i) + "\n"));
    }
    std::vector<std::string> PlumoraEnv() const
    {
        return {"PLUMORA_RUNTIME_DIR=" + folder.File("run"), "PLUMORA_SETTINGS_DIR=" + folder.File("settings"),
                "PLUMORA_REGISTRY_DIR=" + folder.File("registry"), "PLUMORA_MESSAGE_LOG=" + folder.File("log")};
    }
};

Setup& Inputs()
{
    static Setup setup;
    return setup;
}

/// One run: every file handed over by a second start of its own (argv, a
/// whole process each), in turn; a start that does not end with status 0
/// fails the run.
bench::Contender HandOver(std::string name, std::function<std::vector<std::string>(const std::string&)> argvFor,
                          std::vector<std::string> env)
{
    return {std::move(name), "whole processes", [argvFor, env] {
                bench::Sample sample;
                const auto start = std::chrono::steady_clock::now();
                for (const std::string& file : Inputs().files) {
                    bench::PeerCommand command(argvFor(file));
                    for (const std::string& e : env)
                        command.Env(e);
                    if (bench::RunPeer(command).exitCode != 0) {
                        sample.failure = "a second start of " + command.argv.front() + " did not end with status 0";
                        return sample;
                    }
                }
                sample.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
                sample.ok = true;
                return sample;
            }};
}

// Both first editors run side by side; their hand-overs of 100 files take
// turns (one uncounted round, then three), so that a change of the machine's
// load falls on both alike.
void BM_HandOver100(benchmark::State& state)
{
    Setup& in = Inputs();
    const std::string program = std::string(PLUMORA_BIN_DIR) + "/qorvpro";
    Running ours({program}, in.PlumoraEnv());
    std::string socket;
    // The running editor publishes its socket once its window is shown; a
    // socket file alone may be left from an editor killed before.
    for (int i = 0; i < 500 && socket.empty(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator(in.folder.File("run"), ec))
            if (entry.path().extension() == ".sock" && Answers(entry.path().string()))
                socket = entry.path().string();
    }
    if (socket.empty()) {
        state.SkipWithError("the first editor did not publish its socket");
        return;
    }
    const std::string geanySocket = in.folder.File("geany.sock");
    const std::vector<std::string> common = {"geany", "-c", in.folder.File("geany-config"),
                                             "--socket-file=" + geanySocket};
    std::vector<std::string> firstArgs = common;
    for (const char* option : {"-p", "-t", "-s"})
        firstArgs.push_back(option);
    Running geany(firstArgs, {});
    if (!WaitForFile(geanySocket)) {
        state.SkipWithError("geany did not make its socket");
        return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    bench::InterleavedBenchmark(
        state, "100 files handed one by one to a running editor",
        {HandOver("qorvpro", [program](const std::string& file) { return std::vector<std::string>{program, file}; },
                  in.PlumoraEnv()),
         HandOver("geany",
                  [common](const std::string& file) {
                      std::vector<std::string> argv = common;
                      argv.push_back(file);
                      return argv;
                  },
                  {})},
        3);
    state.counters["files"] = kFiles;
}

}  // namespace

BENCHMARK(BM_HandOver100)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
BENCHMARK_MAIN();
