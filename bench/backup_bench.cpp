/// @file Backup copy speed: one numbered version of a 200 MB file, against cp on the same file system.
//
// The backup store's copy runs in this process (mode 2, one version kept, so
// every run also deletes the previous version, as cp's truncation frees the
// old copy's blocks) and in a fresh process of this program (whole process
// against whole process, as the peer); the peers are `cp --reflink=never`
// onto a file in the same folder tree and the same followed by `sync FILE`,
// since the backup flushes its copy before the rename. The four take turns
// and their table of min/median/max, ratios and load is printed.
#include "app/backup/file_backup.h"
#include "platform/registry_store.h"

#include "bench_support.h"
#include "interleave.h"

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

// The backup (in-process and as a process of its own) and the cp peers take
// turns (one uncounted round, then five), so that a change of the machine's
// load falls on all sides alike.
void BM_Backup(benchmark::State& state)
{
    Input& input = TheInput();
    auto registry = std::make_shared<platform::RegistryStore>(input.registry);
    auto backup = std::make_shared<app::CFileBackup>([&input] { return Settings(input.root); }, registry.get());
    backup->Attach(input.source);
    char self[4096] = {};
    const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
    const std::string program(self, n > 0 ? std::size_t(n) : 0);
    std::filesystem::create_directories(input.dir.File("cp"));
    const std::string target = input.dir.File("cp/0");
    // The backup flushes its copy before renaming it into place; cp does not.
    // The last peer matches that: the same cp, then `sync FILE` (an fsync of
    // the copy), two processes timed together.
    const bench::PeerCommand cp({"cp", "--reflink=never", input.source, target});
    const bench::PeerCommand sync({"sync", target});
    bench::Contender cpThenSync{"cp + sync", "whole processes", [cp, sync] {
                                    bench::Sample sample;
                                    const bench::PeerResult copied = bench::RunPeer(cp);
                                    const bench::PeerResult synced = bench::RunPeer(sync);
                                    sample.ok = copied.exitCode == 0 && synced.exitCode == 0;
                                    sample.seconds = copied.seconds + synced.seconds;
                                    if (!sample.ok)
                                        sample.failure = "cp or sync failed";
                                    return sample;
                                }};
    bench::InterleavedBenchmark(
        state, "a backup of a 200 MB file before a save",
        {bench::InProcess("backup (in-process)", [backup, &input] { return backup->BackupBeforeSave(input.source); }),
         bench::WholeProcess("backup process",
                             bench::PeerCommand({program, "--backup-once", input.source, input.root, input.registry})),
         bench::WholeProcess("cp --reflink=never", cp), cpThenSync},
        5);
    state.SetBytesProcessed(std::int64_t(kFileSize));
}
BENCHMARK(BM_Backup)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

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
