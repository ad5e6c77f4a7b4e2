/// @file Settings store speed: load, 500 look-ups and save of a 200 KB file, with xmllint as the floor.
//
// The peer, `xmllint --noout`, only parses the file (libxml2) and reports
// nothing; the store parses it too and builds its tree, so the peer's time is
// the least any load can cost. The peer's time includes starting a process
// (about a millisecond); `/bin/true` measures that start alone so the two can
// be told apart. The load and its peers take turns and their table of
// min/median/max, ratios and load is printed (ours in-process).
#include "settings/settings_store.h"

#include "bench_support.h"
#include "interleave.h"
#include "platform/atomic_file.h"
#include "platform/xml_shape.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr int kSections = 40;
constexpr int kKeysPerSection = 46;

// A settings file of about 200 KB: 40 sections of 46 keys with CDATA values
// of mixed length, some with attributes, as the program writes them.
class SettingsFile {
public:
    explicit SettingsFile(int sections = kSections)
    {
        m_path = m_dir.File("AppSettings.xml");
        std::string xml = "<?xml version=\"1.0\" ?>\n<appSettings>\n";
        for (int s = 0; s < sections; ++s) {
            xml += "    <Section" + std::to_string(s) + ">\n";
            for (int k = 0; k < kKeysPerSection; ++k) {
                const std::string key = "value_" + std::to_string(k);
                const std::string value = "/home/user/projects/module" + std::to_string(s) + "/file" +
                                          std::to_string(k) + std::string(k % 7 * 3, 'x') + ".cpp";
                xml += "        <" + key + (k % 5 == 0 ? " cursor=\"" + std::to_string(k * 13) + "\"" : "") + ">\n";
                xml += "            <![CDATA[" + value + "]]>\n        </" + key + ">\n";
            }
            xml += "    </Section" + std::to_string(s) + ">\n";
        }
        xml += "</appSettings>\n";
        bench::WriteFile(m_path, xml);
        m_size = xml.size();
    }
    const std::string& Path() const { return m_path; }
    std::size_t Size() const { return m_size; }
    std::string Copy(const std::string& name) const
    {
        const std::string target = m_dir.File(name);
        std::filesystem::copy_file(m_path, target, std::filesystem::copy_options::overwrite_existing);
        return target;
    }

private:
    bench::TempFolder m_dir{"plumora-settings-bench-"};
    std::string m_path;
    std::size_t m_size = 0;
};

const SettingsFile& File()
{
    static SettingsFile file;
    return file;
}

// About 2 MB: ten times the sections.
const SettingsFile& BigFile()
{
    static SettingsFile file(kSections * 10);
    return file;
}

// 500 look-ups spread over the file: text, integer and attribute reads.
void Lookups(app::CSettingsStore& store)
{
    for (int i = 0; i < 500; ++i) {
        const std::string section = "Section" + std::to_string(i * 7 % kSections);
        const std::string key = "value_" + std::to_string(i * 13 % kKeysPerSection);
        switch (i % 3) {
        case 0: benchmark::DoNotOptimize(store.GetString(section, key, "")); break;
        case 1: benchmark::DoNotOptimize(store.GetInt(section, key, 0)); break;
        default: benchmark::DoNotOptimize(store.GetAttribute(section, key, "cursor")); break;
        }
    }
}

void BM_StoreLoad(benchmark::State& state)
{
    for (auto _ : state) {
        app::CSettingsStore store(File().Path());
        benchmark::DoNotOptimize(store.Load());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * File().Size()));
    state.counters["file_bytes"] = static_cast<double>(File().Size());
}
BENCHMARK(BM_StoreLoad)->Unit(benchmark::kMillisecond);

// The pre-parse shape scan (nesting depth, attributes per element) that runs
// before TinyXML sees the bytes, against the whole load of the same 2 MB file.
void BM_ShapeScan2MB(benchmark::State& state)
{
    std::string bytes;
    platform::ReadWholeFile(BigFile().Path(), bytes);
    for (auto _ : state)
        benchmark::DoNotOptimize(platform::CheckXmlShape(bytes));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
    state.counters["file_bytes"] = static_cast<double>(bytes.size());
}
BENCHMARK(BM_ShapeScan2MB)->Unit(benchmark::kMillisecond);

void BM_StoreLoad2MB(benchmark::State& state)
{
    for (auto _ : state) {
        app::CSettingsStore store(BigFile().Path());
        benchmark::DoNotOptimize(store.Load());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * BigFile().Size()));
}
BENCHMARK(BM_StoreLoad2MB)->Unit(benchmark::kMillisecond);

void BM_StoreLookups500(benchmark::State& state)
{
    app::CSettingsStore store(File().Path());
    store.Load();
    for (auto _ : state)
        Lookups(store);
}
BENCHMARK(BM_StoreLookups500)->Unit(benchmark::kMicrosecond);

void BM_StoreSave(benchmark::State& state)
{
    const std::string target = File().Copy("Saved.xml");
    app::CSettingsStore store(target);
    store.Load();
    for (auto _ : state)
        benchmark::DoNotOptimize(store.Save());
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * File().Size()));
}
BENCHMARK(BM_StoreSave)->Unit(benchmark::kMillisecond);

// What the program does in one run: load, 500 look-ups, save.
void BM_StoreLoadLookupSave(benchmark::State& state)
{
    const std::string target = File().Copy("Cycle.xml");
    for (auto _ : state) {
        app::CSettingsStore store(target);
        Lookups(store);
        benchmark::DoNotOptimize(store.Save());
    }
}
BENCHMARK(BM_StoreLoadLookupSave)->Unit(benchmark::kMillisecond);

// The store's load (in-process), xmllint and a bare process start take turns
// (one uncounted round, then twenty), so that a change of the machine's
// load falls on all sides alike.
void BM_LoadAgainstXmllint(benchmark::State& state)
{
    if (::access("/usr/bin/xmllint", X_OK) != 0) {
        state.SkipWithError("xmllint not installed (libxml2-utils)");
        return;
    }
    bench::InterleavedBenchmark(
        state, "AppSettings.xml of " + std::to_string(File().Size()) + " bytes",
        {bench::InProcess("store load (in-process)",
                          [] {
                              app::CSettingsStore store(File().Path());
                              return store.Load();
                          }),
         bench::WholeProcess("xmllint --noout", bench::QuietCommand({"/usr/bin/xmllint", "--noout", File().Path()})),
         bench::WholeProcess("/bin/true", bench::QuietCommand({"/bin/true"}))},
        20);
    state.SetBytesProcessed(static_cast<int64_t>(File().Size()));
}
BENCHMARK(BM_LoadAgainstXmllint)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
