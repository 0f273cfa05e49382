// The activity search on a 200 MB log whose wanted call is near its start, side by side with
// `tac LOG | grep -m1 PATTERN` on the same file. Prints the ratio of their mean times.
//
//   build/bench/activity_bench [--log-mb=N] [benchmark options]
//
// The log is written once to $TMPDIR (default /tmp) as kv_activity_bench_<N>MB.log and kept
// for later runs.

#include "kelvane/activity/ActivitySearch.h"

#include <benchmark/benchmark.h>

#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

namespace {

// Size of the log in MB; main may change it from --log-mb before MakeLog runs, and the same value
// names the file, sets its size and feeds both SetBytesProcessed calls.
long g_logMb = 200;
std::string g_log;
// Summed over every iteration of every run the library makes of a benchmark, not only the final
// one; main divides each sum by its run count to get the means it prints.
double g_searchSeconds = 0;
long g_searchRuns = 0;
double g_tacSeconds = 0;
long g_tacRuns = 0;

// Eight entries, so the six activity lines of call c start at entry c % 8 and each call begins one
// entry later than the one before.
const char* const Activities[] = {"Main Menu",
                                  "Reading messages in Main",
                                  "Downloading TOOLS.ZIP",
                                  "Door: Legend of the Red Dragon",
                                  "Writing a message to Sysop",
                                  "File listing, area 4",
                                  "Bulletins",
                                  "Who is online"};

// Reuses an existing file if it is at least the wanted size; otherwise it truncates the file and
// writes call blocks until the size is reached. A call c gets the time (c / 60 % 24):(c % 60), so
// call 3 gets 00:03, but its header says ANN ARCHER [14:05] while its activity lines keep 00:03.
std::string MakeLog()
{
    const char* tmp = std::getenv("TMPDIR");
    const std::string path =
        std::string(tmp && *tmp ? tmp : "/tmp") + "/kv_activity_bench_" + std::to_string(g_logMb) + "MB.log";
    struct stat st
    {
    };
    // For the default 200 this is 209715200 bytes.
    const long long want = g_logMb * 1024LL * 1024LL;
    if (::stat(path.c_str(), &st) == 0 && st.st_size >= want)
        return path;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    std::string block;
    long long written = 0;
    // Stops once written reaches want, so the file can run past it by up to one block.
    for (long call = 0; written < want; ++call) {
        block.clear();
        if (call > 0)
            block += "---\r\n";
        const int h = static_cast<int>(call / 60 % 24);
        const int m = static_cast<int>(call % 60);
        char t[8];
        std::snprintf(t, sizeof t, "%02d:%02d", h, m);
        // The wanted call is the fourth of the file.
        const std::string name = call == 3 ? "ANN ARCHER" : "CALLER NUMBER " + std::to_string(call % 997);
        block += name + " [" + (call == 3 ? std::string("14:05") : std::string(t)) + "] Node 1 at 28800\r\n";
        // A block has a header, six activity lines and a log-off line, eight lines in all;
        // BM_BlockSearch requires exactly that count.
        for (int i = 0; i < 6; ++i)
            block += std::string(t) + " " + Activities[(call + i) % 8] + "\r\n";
        block += std::string(t) + " Logged off after 12 min\r\n";
        out << block;
        written += static_cast<long long>(block.size());
    }
    return path;
}

void BM_BlockSearch(benchmark::State& state)
{
    const ActivityQuery query = ActivityQuery::For("Ann Archer", "14:05");
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        // Made inside the timed span, so the vector's growth counts toward the search time.
        std::vector<std::string> lines;
        const SearchOutcome outcome = SearchLog(g_log, query, lines);
        g_searchSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        ++g_searchRuns;
        if (outcome != SearchOutcome::Found || lines.size() != 8)
            state.SkipWithError("the call was not found");
        benchmark::DoNotOptimize(lines.data());
    }
    // Counts the whole log for each iteration, whatever part of it the search reads.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * g_logMb * 1024 * 1024);
}

void BM_TacGrep(benchmark::State& state)
{
    // tac begins at the end of the file, so grep sees the fourth call only after nearly all the
    // reversed log has gone by. -m1 stops at the first match of 14:05, 14:06 or 14:07.
    const std::string command = "tac '" + g_log + "' | grep -m1 'ANN ARCHER \\[14:0[567]' > /dev/null";
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        const int rc = std::system(command.c_str());
        g_tacSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        ++g_tacRuns;
        // The pipeline's status is grep's, which is nonzero when nothing matched.
        if (rc != 0)
            state.SkipWithError("tac | grep did not find the call");
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * g_logMb * 1024 * 1024);
}

// Wall time, because the timed work of BM_TacGrep runs in child processes.
BENCHMARK(BM_BlockSearch)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_TacGrep)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    // Read before benchmark::Initialize so the size is known before MakeLog. A value of zero, a
    // negative value or text that is not a number becomes 1.
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "--log-mb=", 9) == 0)
            g_logMb = std::max(1L, std::strtol(argv[i] + 9, nullptr, 10));
    benchmark::Initialize(&argc, argv);
    g_log = MakeLog();
    std::printf("log: %s (%ld MB), the wanted call is the fourth of the file\n", g_log.c_str(), g_logMb);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Skipped when a filter ran only one benchmark. For example, means of 12 ms and 600 ms print
    // 0.02 of the time, 50.0x faster.
    if (g_searchRuns > 0 && g_tacRuns > 0) {
        const double search = g_searchSeconds / static_cast<double>(g_searchRuns);
        const double tac = g_tacSeconds / static_cast<double>(g_tacRuns);
        std::printf(
            "mean block search %.1f ms, mean tac | grep -m1 %.1f ms: the search takes %.2f of the time "
            "(%.1fx faster)\n",
            search * 1000, tac * 1000, search / tac, tac / search);
    }
    return 0;
}
