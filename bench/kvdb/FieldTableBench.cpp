// The report's walk over the user base: for every user, FindExtraRecord by user id and then
// BuildFieldTable. 100,000 users with 100,000 extra records in pl_usr.dat.
#include "common/Clock.h"
#include "common/DateFormatter.h"
#include "common/RecordFile.h"
#include "kelvane/db/QuietUserDataView.h"
#include "kelvane/db/Logs.h"
#include "kelvane/db/UserData.h"
#include "kelvane/db/UserDataView.h"
#include "wcsrv/SqliteBoard.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <vector>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;

struct Home
{
    fs::path root;
    std::string dataDir;
    std::vector<int32_t> ids;

    explicit Home(int users)
    {
        root = fs::temp_directory_path() / ("kv_kvdb_bench_" + std::to_string(::getpid()));
        fs::remove_all(root);
        fs::create_directories(root / "data");
        dataDir = (root / "data").string() + "/";
        const char* src = std::getenv("KV_SOURCE_DIR");
        const std::string shipped = std::string(src ? src : KV_SOURCE_DIR_DEFAULT) + "/data/";
        for (const char* name : {"defs.dat", "usrItemList.dat"})
            fs::copy_file(shipped + name, dataDir + name);
        // User ids as a board hands them out over the years: rising, with gaps, records in
        // order of first call.
        std::mt19937 random(42);
        int32_t id = 1;
        for (int i = 0; i < users; ++i) {
            id += 1 + static_cast<int32_t>(random() % 3);
            ids.push_back(id);
        }
        std::vector<int32_t> order = ids;
        std::shuffle(order.begin(), order.end(), random);
        std::ofstream out(dataDir + "pl_usr.dat", std::ios::binary);
        TExtraUserRec rec;
        for (int i = 0; i < users; ++i) {
            rec.setExID(i + 1);
            rec.setUserId(order[static_cast<std::size_t>(i)]);
            rec.setConnType("Ansi");
            rec.setSpeed("28800");
            rec.setComment(1, "a comment line for user " + std::to_string(order[static_cast<std::size_t>(i)]));
            out.write(reinterpret_cast<const char*>(rec.data()), TExtraUserRec::Size);
        }
    }
    ~Home() { fs::remove_all(root); }
};

// TUserData over the home, with a board that is not there and a view that shows nothing.
struct Session
{
    explicit Session(const Home& home)
        : board((home.root / "no-board").string()), logs(home.root.string(), formatter, clock),
          data(home.dataDir, board, view, logs)
    {
    }
    SqliteBoard board;
    QuietUserDataView view;
    FixedClock clock;
    DateFormatter formatter{"MM/dd/yyyy", "HH:mm:ss"};
    Logs logs;
    TUserData data;
};

void BM_ReportWalk(benchmark::State& state)
{
    const int users = static_cast<int>(state.range(0));
    Home home(users);
    Session session(home); // the walk's board fetches are not measured
    TUserData& data = session.data;
    TUserRec& user = data.currentUser();
    user.setName("Ann Archer");
    user.setRealName("Ann Archer");
    user.setCity("Springfield");
    user.setSecurityProfile(0, "Regular");
    user.setInt32At(TUserRec::oProtocol, 6);
    user.setInt32At(TUserRec::oFileDisplay, 1);
    user.setFileTimeAt(TUserRec::oBirthdate, 124000000000000000ULL);
    user.setFileTimeAt(TUserRec::oLastCall, 134000000000000000ULL);

    int64_t found = 0;
    for (auto _ : state) {
        for (int32_t id : home.ids) {
            user.setId(static_cast<uint32_t>(id));
            found += data.FindExtraRecord(data.currentExtra(), id) ? 1 : 0;
            data.BuildFieldTable();
        }
        benchmark::DoNotOptimize(data.fields()[0].value.data());
    }
    if (found != static_cast<int64_t>(state.iterations()) * users)
        state.SkipWithError("an extra record was not found");
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * users);
}
BENCHMARK(BM_ReportWalk)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();

// One lookup after another program appended a record: the index is built again.
void BM_FindAfterAppend(benchmark::State& state)
{
    Home home(100000);
    Session session(home);
    TUserData& data = session.data;
    RecordFile file(home.dataDir + "pl_usr.dat", TExtraUserRec::Size);
    TExtraUserRec rec;
    int32_t next = 10000000;
    for (auto _ : state) {
        state.PauseTiming();
        rec.setUserId(++next);
        file.append(rec.data());
        state.ResumeTiming();
        benchmark::DoNotOptimize(data.FindExtraRecord(rec, next));
    }
}
BENCHMARK(BM_FindAfterAppend)->Unit(benchmark::kMillisecond)->Iterations(20);

// What a log-off does to pl_usr.dat: find the caller's extra record, write it back where it
// lies (through the journal), then find the next caller's. Kelvane's own write keeps the
// index, so no lookup reads the whole file again (before, each one cost a BM_FindAfterAppend).
void BM_LogOffWriteAndFind(benchmark::State& state)
{
    Home home(100000);
    Session session(home);
    TUserData& data = session.data;
    TExtraUserRec rec;
    std::size_t k = 0;
    data.FindExtraRecord(rec, home.ids[0]);
    const int builtBefore = data.extraIndexRebuilds();
    for (auto _ : state) {
        const int32_t id = home.ids[(k++ * 7919) % home.ids.size()];
        if (!data.FindExtraRecord(rec, id))
            state.SkipWithError("an extra record was not found");
        rec.setSpeed("33600");
        // Every record's exID is its position in this file.
        data.WriteExtraRecord(rec, rec.exID());
    }
    state.counters["rebuilds"] = data.extraIndexRebuilds() - builtBefore;
}
BENCHMARK(BM_LogOffWriteAndFind)->Unit(benchmark::kMillisecond)->Iterations(50);

} // namespace

BENCHMARK_MAIN();
