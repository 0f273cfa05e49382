// Extraction of a package of 200 files in a 20 MB archive: our dunzip against the unzip
// program ("unzip -o -j") on the same archive. The vs_unzip counter is dunzip's time over
// unzip's (below 1 = faster).
#include "SamplePackage.h"

#include "setup/unzip/UnzipFile.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {
// Built once per process through Package and shared by both benchmarks. The fixed root is cleared
// first, so files from an earlier run do not remain, and it is removed at exit.
struct Fixture
{
    std::string root;
    std::string archive;
    Fixture()
    {
        root = (fs::temp_directory_path() / "kv-dunzip-bench").string();
        fs::remove_all(root);
        archive = WriteSampleArchive(root + "/pkg");
    }
    ~Fixture() { fs::remove_all(root); }
};

Fixture& Package()
{
    static Fixture f;
    return f;
}

// The two flags match unzip's -o and -j: archived files overwrite existing ones, and the archive's
// bin/ and doc/ folders are dropped at extraction.
bool RunDunzip(const std::string& archive, const std::string& dest)
{
    TUnzipFile unzip;
    unzip.Options = {OverWriteFlag, NoDirectoryNamesFlag};
    unzip.lpszZipFile().SetText(archive);
    unzip.lpszDestination().SetText(dest);
    unzip.lpszFileSpec().SetText("*.*");
    int ticks = 0;
    unzip.OnMajorCallback = [&](const std::string&, int, bool&) { ++ticks; };
    return unzip.Execute(8);
}

bool RunUnzip(const std::string& archive, const std::string& dest)
{
    // -qq and the redirects silence unzip; only its exit status is used.
    const std::string command = "unzip -o -j -qq '" + archive + "' -d '" + dest + "' >/dev/null 2>&1";
    return std::system(command.c_str()) == 0;
}

// Returns the best of the rounds. The first round always replaces the 1e9 start.
double Seconds(bool (*run)(const std::string&, const std::string&), const std::string& archive,
               const std::string& dest, int rounds)
{
    double best = 1e9;
    for (int i = 0; i < rounds; ++i) {
        const auto t0 = std::chrono::steady_clock::now();
        run(archive, dest);
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    }
    return best;
}

void BM_Dunzip(benchmark::State& state)
{
    Fixture& f = Package();
    const std::string dest = f.root + "/dunzip";
    fs::create_directories(dest);
    for (auto _ : state)
        if (!RunDunzip(f.archive, dest))
            state.SkipWithError("dunzip failed");
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(fs::file_size(f.archive)));
    const std::string udest = f.root + "/unzip";
    fs::create_directories(udest);
    // Measured after the timed loop, best of five for each program. For example, 0.12 s against
    // 0.15 s gives 0.8. Each run overwrites the files of the one before.
    if (std::system("command -v unzip >/dev/null 2>&1") == 0) {
        const double ours = Seconds(RunDunzip, f.archive, dest, 5);
        const double theirs = Seconds(RunUnzip, f.archive, udest, 5);
        state.counters["vs_unzip"] = ours / theirs;
    }
}
BENCHMARK(BM_Dunzip)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

void BM_UnzipProgram(benchmark::State& state)
{
    Fixture& f = Package();
    const std::string dest = f.root + "/unzip";
    fs::create_directories(dest);
    // Skipped when no unzip program is found on the PATH.
    if (std::system("command -v unzip >/dev/null 2>&1") != 0) {
        state.SkipWithError("unzip is not installed");
        return;
    }
    for (auto _ : state)
        if (!RunUnzip(f.archive, dest))
            state.SkipWithError("unzip failed");
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(fs::file_size(f.archive)));
}
BENCHMARK(BM_UnzipProgram)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
} // namespace

BENCHMARK_MAIN();
