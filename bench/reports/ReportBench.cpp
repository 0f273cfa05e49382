// A whole user report end to end, through the board and the files: 100,000 users, 100,000
// extra records in pl_usr.dat, 20 fields in the List layout and one match condition. Beside
// it, the plain read of the same data (every user record of the board in id order, and
// pl_usr.dat once); the ratio of the two is printed at the end.

#include "common/Clock.h"
#include "common/DateFormatter.h"
#include "common/TextFile.h"
#include "kelvane/db/Logs.h"
#include "kelvane/db/UserData.h"
#include "kelvane/db/UserDataView.h"
#include "kelvane/db/QuietUserDataView.h"
#include "kelvane/reports/ReportEngine.h"
#include "wcsrv/BoardAdmin.h"
#include "wcsrv/BoardSample.h"
#include "wcsrv/SqliteBoard.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
constexpr int Users = 100000;

// The board, a Kelvane home with pl_usr.dat, made once for the run and removed at exit.
struct Setup
{
    std::string root, boardDir, home, dataDir;

    Setup()
    {
        std::string pattern = (fs::temp_directory_path() / "kv-report-bench-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            std::abort();
        root = pattern;
        boardDir = root + "/board";
        home = root + "/home/";
        dataDir = home + "data/";
        fs::create_directories(dataDir);
        const char* src = std::getenv("KV_SOURCE_DIR");
        const std::string shipped = std::string(src ? src : KV_SOURCE_DIR_DEFAULT) + "/data/";
        for (const char* name : {"defs.dat", "usrItemList.dat", "usrListFlds.dat"})
            fs::copy_file(shipped + name, dataDir + name);
        std::string error;
        if (!BoardAdmin::Create(boardDir, {}, &error,
                                [](BoardAdmin& admin) { return PopulateSampleBoard(admin, Users - 1, 7); })) {
            std::fprintf(stderr, "cannot make the board: %s\n", error.c_str());
            std::abort();
        }
        // One extra record per user, in the order of their first calls (not id order).
        SqliteBoard board(boardDir);
        if (!board.open())
            std::abort();
        std::vector<int32_t> ids;
        TUserRec u;
        int32_t cursor = -1;
        for (bool ok = board.GetFirstUser(0, u, cursor); ok; ok = board.GetNextUser(0, u, cursor))
            ids.push_back(static_cast<int32_t>(u.Id()));
        std::mt19937 random(42);
        std::shuffle(ids.begin(), ids.end(), random);
        std::ofstream out(dataDir + "pl_usr.dat", std::ios::binary);
        TExtraUserRec rec;
        for (std::size_t i = 0; i < ids.size(); ++i) {
            rec.setExID(static_cast<int32_t>(i + 1));
            rec.setUserId(ids[i]);
            rec.setConnType(i % 3 ? "Ansi" : "wcNav");
            rec.setSpeed("28800");
            rec.setComment(1, "a comment line for user " + std::to_string(ids[i]));
            out.write(reinterpret_cast<const char*>(rec.data()), TExtraUserRec::Size);
        }
    }
    ~Setup()
    {
        std::error_code ec;
        fs::remove_all(root, ec);
    }
};

Setup& TheSetup()
{
    static Setup s;
    return s;
}

double g_reportSeconds = 0;
double g_plainSeconds = 0;

double Seconds(std::chrono::steady_clock::duration d)
{
    return std::chrono::duration<double>(d).count();
}

// Twenty fields of every kind: numbers, coded values, flags, dates, texts of both records.
const std::vector<std::string> kLabels = {"Account Name",
                                          "Birthdate",
                                          "City",
                                          "Comment 1",
                                          "Connection Speed",
                                          "Connection Type",
                                          "Country",
                                          "Extra Record Number",
                                          "File Display",
                                          "First Call",
                                          "Help Level",
                                          "Hot Keys",
                                          "Last Call",
                                          "Lines Per Page",
                                          "Protocol",
                                          "Real Name",
                                          "Security Profile",
                                          "Sex",
                                          "Times On",
                                          "User ID"};

void BM_WholeReport(benchmark::State& state)
{
    Setup& s = TheSetup();
    const std::string out = s.root + "/report.txt";
    double total = 0;
    int64_t written = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        // As the dialog does it: a fresh board session and a fresh TUserData (its pl_usr.dat
        // index is built on the first lookup).
        SqliteBoard board(s.boardDir);
        if (!board.open())
            std::abort();
        QuietUserDataView view;
        SystemClock clock;
        DateFormatter formatter("MM/dd/yy", "HH:mm:ss");
        Logs logs(s.home, formatter, clock);
        TUserData data(s.dataDir, board, view, logs);
        data.BuildFieldTable();
        ReportRequest request{kLabels, {"City", "is less than", "M"}, ReportLayout::List, out};
        const ReportResult r = WriteUserReport(data, board, request);
        if (r.outcome != ReportOutcome::Completed || r.total != Users)
            state.SkipWithError("the report did not complete");
        written = r.written;
        total += Seconds(std::chrono::steady_clock::now() - start);
    }
    g_reportSeconds = total / static_cast<double>(state.iterations());
    state.counters["users_written"] = static_cast<double>(written);
    state.counters["bytes"] = static_cast<double>(fs::file_size(out));
}
BENCHMARK(BM_WholeReport)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// Reading what the report reads, once and nothing else: every user record of the board in id
// order, and the whole of pl_usr.dat.
void BM_PlainRead(benchmark::State& state)
{
    Setup& s = TheSetup();
    double total = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        SqliteBoard board(s.boardDir);
        if (!board.open())
            std::abort();
        TUserRec u;
        int32_t cursor = -1;
        int64_t users = 0;
        for (bool ok = board.GetFirstUser(0, u, cursor); ok; ok = board.GetNextUser(0, u, cursor))
            ++users;
        std::string bytes;
        if (!ReadWholeFile(s.dataDir + "pl_usr.dat", bytes) || users != Users)
            state.SkipWithError("the plain read missed data");
        benchmark::DoNotOptimize(bytes.data());
        total += Seconds(std::chrono::steady_clock::now() - start);
    }
    g_plainSeconds = total / static_cast<double>(state.iterations());
}
BENCHMARK(BM_PlainRead)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (g_reportSeconds > 0 && g_plainSeconds > 0)
        std::printf("whole report %.0f ms, plain read %.0f ms: the report takes %.2f times the plain read\n",
                    g_reportSeconds * 1000, g_plainSeconds * 1000, g_reportSeconds / g_plainSeconds);
    return 0;
}
