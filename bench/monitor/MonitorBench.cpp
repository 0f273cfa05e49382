// One poll of the node monitor through the real board server: 80 nodes, every one with a caller
// on (the state pass skips them, the online pass reads each node), and 80 nodes waiting for a
// call whose last caller is looked up.

#include "common/Clock.h"
#include "common/DateFormatter.h"
#include "kelvane/db/Logs.h"
#include "kelvane/db/UserData.h"
#include "kelvane/db/UserDataView.h"
#include "kelvane/monitor/KelvaneSettings.h"
#include "kelvane/monitor/NodeMonitor.h"
#include "kelvane/monitor/UserDataStore.h"
#include "wcsrv/BoardAdmin.h"
#include "wcsrv/SqliteBoard.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

// Serves both as the monitor's view and as TUserData's view. It keeps the rows and the status text
// so that setRow and statusText behave, and it drops everything else. setRow takes 1-based nodes,
// so node 1 writes rows[0].
class NullView : public NodeMonitorView, public UserDataView
{
public:
    void clearRows() override { rows.clear(); }
    void addRow(const NodeRow& row) override { rows.push_back(row); }
    void setRow(int node, const NodeRow& row) override { rows[static_cast<std::size_t>(node - 1)] = row; }
    std::string statusText() const override { return status; }
    void setStatusText(const std::string& text) override { status = text; }
    void setCaption(const std::string&) override {}
    void setProgress(int, int) override {}
    void clearProgress() override {}
    void showWarning(const std::string&) override {}
    void addCallerListEntry(const std::string&) override {}
    void beep() override {}
    std::vector<NodeRow> rows;
    std::string status;
};

struct Setup
{
    // Builds an 80-node board holding one user per node. The Create callback returns false at the
    // first addUser that returns 0. Node n then begins a logon for user n and either completes it,
    // leaving a caller on, or logs off, leaving the node waiting with user n as its last caller.
    explicit Setup(bool callersOn)
    {
        root = std::filesystem::temp_directory_path() / ("kvbench-monitor-" + std::to_string(::getpid()));
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root / "data");
        const std::string boardDir = (root / "board").string() + "/";
        BoardOptions options;
        options.nodes = 80;
        std::vector<std::string> names;
        for (int i = 1; i <= 80; ++i)
            names.push_back("Caller Number " + std::to_string(i));
        BoardAdmin::Create(boardDir, options, nullptr, [&names](BoardAdmin& admin) {
            for (const std::string& n : names)
                if (admin.addUser(n, "Regular") == 0)
                    return false;
            return true;
        });
        // Opened after Create has finished. It runs on the fixed clock, and the benchmarks use it
        // to change node state.
        admin = std::make_unique<BoardAdmin>(boardDir, &clock);
        for (int node = 1; node <= 80; ++node) {
            admin->beginLogon(node, names[static_cast<std::size_t>(node - 1)], "33600", node % 3 == 0);
            if (!callersOn)
                admin->logoff(node);
            else
                admin->completeLogon(node);
        }
        // The monitor reads the board through its own connection, apart from the admin's.
        board = std::make_unique<SqliteBoard>(boardDir);
        board->open();
        logs = std::make_unique<Logs>(root.string() + "/", formatter, clock);
        userData = std::make_unique<TUserData>((root / "data").string() + "/", *board, view, *logs);
        store = std::make_unique<UserDataStore>(*userData, *logs);
        // Matches options.nodes, so the monitor shows every node of the board.
        settings.setMaxNodes(80);
        monitor = std::make_unique<NodeMonitor>(*board, *store, hooks, view, settings, clock);
        monitor->rebuildNodeList();
        // The timed polls start from a monitor that has already polled twice.
        monitor->WaitingForCallTimerTimer(); // starts following every caller
        monitor->WaitingForCallTimerTimer();
    }
    // Closes the monitor, the board and the admin before their files are removed. Left to
    // themselves, the members would still be alive when remove_all ran.
    ~Setup()
    {
        monitor.reset();
        board.reset();
        admin.reset();
        std::filesystem::remove_all(root);
    }

    std::filesystem::path root;
    FixedClock clock;
    DateFormatter formatter{"M/d/yyyy", "HH:mm:ss"};
    NullView view;
    MonitorHooks hooks;
    KelvaneSettings settings;
    // Held by pointer because each one is built in the constructor body after the board exists,
    // and torn down in the order the destructor chooses.
    std::unique_ptr<BoardAdmin> admin;
    std::unique_ptr<SqliteBoard> board;
    std::unique_ptr<Logs> logs;
    std::unique_ptr<TUserData> userData;
    std::unique_ptr<UserDataStore> store;
    std::unique_ptr<NodeMonitor> monitor;
};

void BM_PollEightyCallersOn(benchmark::State& state)
{
    Setup s(true);
    // Checks that the two warm-up polls left all 80 callers followed.
    if (s.monitor->onlineCount() != 80)
        state.SkipWithError("the callers are not followed");
    for (auto _ : state)
        s.monitor->WaitingForCallTimerTimer();
}
BENCHMARK(BM_PollEightyCallersOn)->Unit(benchmark::kMillisecond);

// The worst case: every caller's activity changed since the last poll, so all 80 rows are
// rewritten (each with a user lookup).
void BM_PollEightyCallersAllRowsChanged(benchmark::State& state)
{
    Setup s(true);
    int round = 0;
    for (auto _ : state) {
        // The round number makes every node's activity text differ from the previous poll's. The
        // batch stops at the first setActivity that fails, and none of this is timed.
        state.PauseTiming();
        const std::string activity = "Activity " + std::to_string(++round);
        s.admin->batch([&] {
            for (int node = 1; node <= 80; ++node)
                if (!s.admin->setActivity(node, activity))
                    return false;
            return true;
        });
        state.ResumeTiming();
        s.monitor->WaitingForCallTimerTimer();
    }
}
BENCHMARK(BM_PollEightyCallersAllRowsChanged)->Unit(benchmark::kMillisecond);

void BM_PollEightyNodesWaiting(benchmark::State& state)
{
    // Every node is waiting, so each poll deals with the last callers left by the logoffs in
    // Setup.
    Setup s(false);
    for (auto _ : state)
        s.monitor->WaitingForCallTimerTimer();
}
BENCHMARK(BM_PollEightyNodesWaiting)->Unit(benchmark::kMillisecond);

// The rebuild of the node list: 80 rows with their last callers.
void BM_RebuildEightyRows(benchmark::State& state)
{
    // Each rebuild lists all 80 waiting nodes again.
    Setup s(false);
    for (auto _ : state)
        s.monitor->rebuildNodeList();
}
BENCHMARK(BM_RebuildEightyRows)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
