/// @file Handing 100 files one by one to a running editor: a second start of
/// the program per file, from its start to its exit, against geany doing the
/// same with a running geany. Run under `xvfb-run -a`.
#include "bench_support.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <filesystem>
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

void BM_QorvproHandOver100(benchmark::State& state)
{
    Setup& in = Inputs();
    const std::string program = std::string(PLUMORA_BIN_DIR) + "/qorvpro";
    Running first({program}, in.PlumoraEnv());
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
    for (auto _ : state) {
        for (const std::string& file : in.files) {
            bench::PeerCommand command({program, file});
            for (const std::string& e : in.PlumoraEnv())
                command.Env(e);
            if (bench::RunPeer(command).exitCode != 0) {
                state.SkipWithError("a second start did not end with status 0");
                return;
            }
        }
    }
    state.counters["files"] = kFiles;
}

void BM_GeanyHandOver100(benchmark::State& state)
{
    Setup& in = Inputs();
    const std::string socket = in.folder.File("geany.sock");
    const std::vector<std::string> common = {"geany", "-c", in.folder.File("geany-config"), "--socket-file=" + socket};
    std::vector<std::string> firstArgs = common;
    for (const char* option : {"-p", "-t", "-s"})
        firstArgs.push_back(option);
    Running first(firstArgs, {});
    if (!WaitForFile(socket)) {
        state.SkipWithError("geany did not make its socket");
        return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    for (auto _ : state) {
        for (const std::string& file : in.files) {
            std::vector<std::string> argv = common;
            argv.push_back(file);
            if (bench::RunPeer(bench::PeerCommand(argv)).exitCode != 0) {
                state.SkipWithError("a second geany did not end with status 0");
                return;
            }
        }
    }
    state.counters["files"] = kFiles;
}

}  // namespace

BENCHMARK(BM_QorvproHandOver100)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_GeanyHandOver100)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK_MAIN();
