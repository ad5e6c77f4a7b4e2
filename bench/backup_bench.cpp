/// @file Backup copy speed: one numbered version of a 200 MB file, against cp on the same file system.
//
// BM_BackupBeforeSave runs the backup store's copy in this process (mode 2,
// one version kept, so every run also deletes the previous version, as cp's
// truncation frees the old copy's blocks). BM_BackupProcess runs the same
// copy in a fresh process of this program (whole process against whole
// process, as the peer); BM_CpReflinkNever is the peer `cp --reflink=never`
// onto a file in the same folder tree, BM_CpThenSync the same followed by
// `sync FILE`, since the backup flushes its copy before the rename.
#include "app/backup/file_backup.h"
#include "platform/registry_store.h"

#include "bench_support.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

constexpr std::size_t kFileSize = 200u * 1024 * 1024;

/// The 200 MB source text and the folders beside it, made once.
struct Input {
    Input()
    {
        std::string block;
        for (int line = 0; block.size() < (1u << 20); ++line)
            block += "line " + std::to_string(line) + ": the quick brown fox jumps over the lazy dog\n";
        block.resize(1u << 20);
        source = bench::WriteFile(dir.File("source.txt"), bench::RepeatToSize(block, kFileSize));
        root = dir.File("Backup");
        registry = dir.File("registry");
    }
    bench::TempFolder dir{"plumora-backup-bench-"};
    std::string source;
    std::string root;
    std::string registry;
};

Input& TheInput()
{
    static Input input;
    return input;
}

app::BackupSettingsRec Settings(const std::string& root)
{
    app::BackupSettingsRec settings;
    settings.Setting = 2;
    settings.Versions = 1;
    settings.BackupFolder = root;
    return settings;
}

/// One backup as a save makes it; false when the copy failed.
bool BackupOnce(const std::string& source, const std::string& root, const std::string& registryFolder)
{
    platform::RegistryStore registry(registryFolder);
    app::CFileBackup backup([root] { return Settings(root); }, &registry);
    backup.Attach(source);
    return backup.BackupBeforeSave(source);
}

void BM_BackupBeforeSave(benchmark::State& state)
{
    Input& input = TheInput();
    platform::RegistryStore registry(input.registry);
    app::CFileBackup backup([&input] { return Settings(input.root); }, &registry);
    backup.Attach(input.source);
    for (auto _ : state)
        if (!backup.BackupBeforeSave(input.source))
            state.SkipWithError("backup failed");
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(kFileSize));
}
BENCHMARK(BM_BackupBeforeSave)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_BackupProcess(benchmark::State& state)
{
    Input& input = TheInput();
    char self[4096] = {};
    const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
    const std::string program(self, n > 0 ? std::size_t(n) : 0);
    for (auto _ : state) {
        const bench::PeerResult result =
            bench::RunPeer(bench::PeerCommand({program, "--backup-once", input.source, input.root, input.registry}));
        if (result.exitCode != 0)
            state.SkipWithError("backup process failed");
        state.SetIterationTime(result.seconds);
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(kFileSize));
}
BENCHMARK(BM_BackupProcess)->Unit(benchmark::kMillisecond)->UseManualTime();

void BM_CpReflinkNever(benchmark::State& state)
{
    Input& input = TheInput();
    std::filesystem::create_directories(input.dir.File("cp"));
    const std::string target = input.dir.File("cp/0");
    for (auto _ : state) {
        const bench::PeerResult result =
            bench::RunPeer(bench::PeerCommand({"cp", "--reflink=never", input.source, target}));
        if (result.exitCode != 0)
            state.SkipWithError("cp failed");
        state.SetIterationTime(result.seconds);
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(kFileSize));
}
BENCHMARK(BM_CpReflinkNever)->Unit(benchmark::kMillisecond)->UseManualTime();

// The backup flushes its copy before renaming it into place; cp does not.
// This peer matches that: the same cp, then `sync FILE` (fsync of the copy).
void BM_CpThenSync(benchmark::State& state)
{
    Input& input = TheInput();
    std::filesystem::create_directories(input.dir.File("cp"));
    const std::string target = input.dir.File("cp/0");
    for (auto _ : state) {
        const bench::PeerResult copied =
            bench::RunPeer(bench::PeerCommand({"cp", "--reflink=never", input.source, target}));
        const bench::PeerResult synced = bench::RunPeer(bench::PeerCommand({"sync", target}));
        if (copied.exitCode != 0 || synced.exitCode != 0)
            state.SkipWithError("cp or sync failed");
        state.SetIterationTime(copied.seconds + synced.seconds);
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(kFileSize));
}
BENCHMARK(BM_CpThenSync)->Unit(benchmark::kMillisecond)->UseManualTime();

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 5 && std::strcmp(argv[1], "--backup-once") == 0)
        return BackupOnce(argv[2], argv[3], argv[4]) ? 0 : 1;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
