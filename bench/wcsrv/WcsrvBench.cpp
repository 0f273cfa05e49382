// The board server's speed on a board of 100,000 users: the node poll (80 nodes), a whole walk
// in id and in name order, and single lookups by id and by name.

#include "wcsrv/BoardAdmin.h"
#include "wcsrv/BoardSample.h"
#include "wcsrv/SqliteBoard.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

// BM_WalkAllUsers reports an error unless a walk counts exactly this many users, and
// BM_GetUserById draws ids from 1 up to this value.
constexpr int Users = 100000;

// One board for every benchmark of the run, made on first use and removed at exit.
struct BenchBoard
{
    std::string dir;
    std::unique_ptr<SqliteBoard> board;
    std::vector<std::string> names;

    // mkdtemp replaces the XXXXXX in the buffer itself, which is why pattern.data() is passed. The
    // constructor then creates an 80-node board there, opens it and records every user name from a
    // walk with index 0. Any failure aborts, because no benchmark can run without the board.
    BenchBoard()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "wcsrv-bench-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            std::abort();
        dir = pattern;
        BoardOptions options;
        options.nodes = 80;
        std::string error;
        if (!BoardAdmin::Create(dir, options, &error,
                                [](BoardAdmin& admin) { return PopulateSampleBoard(admin, Users - 1, 7); })) {
            std::fprintf(stderr, "cannot make the board: %s\n", error.c_str());
            std::abort();
        }
        board = std::make_unique<SqliteBoard>(dir);
        if (!board->open())
            std::abort();
        TUserRec u;
        int32_t cursor = -1;
        for (bool ok = board->GetFirstUser(0, u, cursor); ok; ok = board->GetNextUser(0, u, cursor))
            names.push_back(u.name());
    }
    // The board is closed before its directory is removed, so its files are no longer held open;
    // errors from the removal are ignored.
    ~BenchBoard()
    {
        board.reset();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
};

// A function-local static builds the board on the first benchmark that asks for it rather than at
// program start, and destroys it at exit.
BenchBoard& Board()
{
    static BenchBoard b;
    return b;
}

void BM_GetNodeInfo80Nodes(benchmark::State& state)
{
    SqliteBoard& board = *Board().board;
    TWildcatNodeInfo info;
    // Each iteration polls nodes 1 through 80, so the reported time is for one full poll.
    for (auto _ : state) {
        for (int n = 1; n <= 80; ++n)
            benchmark::DoNotOptimize(board.GetNodeInfo(n, info));
    }
}
BENCHMARK(BM_GetNodeInfo80Nodes)->Unit(benchmark::kMicrosecond);

void BM_WalkAllUsers(benchmark::State& state)
{
    SqliteBoard& board = *Board().board;
    // The argument picks the index to walk; the benchmark is registered for indexes 0 and 2.
    const auto index = static_cast<int32_t>(state.range(0));
    int64_t count = 0;
    for (auto _ : state) {
        TUserRec u;
        int32_t cursor = -1;
        // The count is reset on every iteration, so the check after the loop sees only the last
        // walk's total.
        count = 0;
        for (bool ok = board.GetFirstUser(index, u, cursor); ok; ok = board.GetNextUser(index, u, cursor))
            ++count;
    }
    if (count != Users)
        state.SkipWithError("the walk missed users");
    state.counters["users"] = static_cast<double>(count);
}
BENCHMARK(BM_WalkAllUsers)->Arg(0)->Arg(2)->Unit(benchmark::kMillisecond);

void BM_GetUserById(benchmark::State& state)
{
    SqliteBoard& board = *Board().board;
    // A fixed seed makes every run draw the same sequence of ids, and the name benchmark does the
    // same with its own seed.
    std::mt19937 rng(1);
    std::uniform_int_distribution<uint32_t> id(1, Users);
    TUserRec u;
    int32_t cursor = -1;
    for (auto _ : state)
        benchmark::DoNotOptimize(board.GetUserById(id(rng), u, cursor));
}
BENCHMARK(BM_GetUserById);

void BM_GetUserByName(benchmark::State& state)
{
    BenchBoard& b = Board();
    std::mt19937 rng(2);
    // Names are picked uniformly from those recorded when the board was built, so every lookup
    // targets an existing user.
    std::uniform_int_distribution<std::size_t> pick(0, b.names.size() - 1);
    TUserRec u;
    int32_t cursor = -1;
    for (auto _ : state)
        benchmark::DoNotOptimize(b.board->GetUserByName(b.names[pick(rng)], u, cursor));
}
BENCHMARK(BM_GetUserByName);

} // namespace

BENCHMARK_MAIN();
