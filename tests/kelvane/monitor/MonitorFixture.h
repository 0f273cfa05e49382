/*
 * SetUp builds a fresh three-user board under a per-test temp root. BoardAdmin moves callers on
 * and off it, SqliteBoard is what the monitor reads, and Logs, TUserData and UserDataStore sit
 * over the data directory under a ten-node NodeMonitor. A test moves callers with logOn and
 * admin->logoff, then calls poll so the monitor notices; the recording view and hooks keep what it
 * reported. TearDown releases the monitor before the board it reads, then deletes the whole tree.
 */
#pragma once
// A board with three callers, Kelvane's data directory and a node monitor over them, with a
// view and hooks that record what arrives and a clock the test sets.

#include "common/Clock.h"
#include "common/DateFormatter.h"
#include "kelvane/db/QuietUserDataView.h"
#include "kelvane/db/Logs.h"
#include "kelvane/db/UserData.h"
#include "kelvane/db/UserDataView.h"
#include "kelvane/monitor/KelvaneSettings.h"
#include "kelvane/monitor/NodeMonitor.h"
#include "kelvane/monitor/UserDataStore.h"
#include "wcsrv/BoardAdmin.h"
#include "wcsrv/SqliteBoard.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace kvtest {

class RecordingMonitorView : public NodeMonitorView
{
public:
    // One row per node in the order the monitor added them, so node n is at index n - 1.
    std::vector<NodeRow> rows;
    std::map<int, int> rewrites; // node -> number of setRow calls
    std::string status;
    std::vector<std::string> statusHistory;
    std::vector<std::string> captions;
    // Set to a node number to make setRow throw for it; rows start at node 1, so the default 0
    // matches none.
    int throwOnNode = 0;
    // Runs where the online pass lets window messages run: the board may change there, between
    // the state pass and the online pass of one poll.
    std::function<void()> onMessages;

    void letMessagesRun() override
    {
        if (onMessages)
            onMessages();
    }
    void clearRows() override { rows.clear(); }
    void addRow(const NodeRow& row) override { rows.push_back(row); }
    void setRow(int node, const NodeRow& row) override
    {
        if (node == throwOnNode)
            throw std::runtime_error("row rewrite failed");
        ++rewrites[node];
        // at() makes a rewrite of a node that was never added throw instead of writing out of
        // range.
        rows.at(static_cast<std::size_t>(node - 1)) = row;
    }
    std::string statusText() const override { return status; }
    // Keeps every status text in order, since the latest alone would hide intermediate messages.
    void setStatusText(const std::string& text) override
    {
        status = text;
        statusHistory.push_back(text);
    }
    void setCaption(const std::string& text) override { captions.push_back(text); }
};

class RecordingHooks : public MonitorHooks
{
public:
    // The arguments of one RunLogoffWcx call, kept so tests can check what each log-off passed.
    struct Wcx
    {
        int32_t userId;
        int node;
        std::string speed;
        int type;
    };
    std::vector<std::string> sounds;
    int mailChecks = 0;
    int panelRefreshes = 0;
    int eventChecks = 0;
    std::vector<Wcx> wcx;

    void PlayEventSound(const std::string& key) override { sounds.push_back(key); }
    void CheckSysopMail() override { ++mailChecks; }
    void RefreshUserPanel() override { ++panelRefreshes; }
    void RunLogoffWcx(int32_t userId, int node, const std::string& speed, int type) override
    {
        wcx.push_back({userId, node, speed, type});
    }
    void CheckEvents() override { ++eventChecks; }
};

// A December 2026 local time, on the 12th unless a day is given.
inline CalendarTime At(int hour, int minute, int day = 12)
{
    CalendarTime t;
    t.year = 2026;
    t.month = 12;
    t.day = day;
    t.hour = hour;
    t.minute = minute;
    return t;
}

class MonitorFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        root =
            std::filesystem::temp_directory_path() / ("kvmon-" + std::string(info->test_suite_name()) + "-" +
                                                      info->name() + "-" + std::to_string(::getpid()));
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root / "data");
        boardDir = (root / "board").string() + "/";
        dataDir = (root / "data").string() + "/";
        std::string error;
        ASSERT_TRUE(BoardAdmin::CreateTestBoard(boardDir, {"Ann Archer", "Bob Baker", "Cy Cole"}, &error))
            << error;
        // Set before BoardAdmin is built, because it takes the clock and stamps log-ons with it.
        clock.set(At(15, 5));
        admin = std::make_unique<BoardAdmin>(boardDir, &clock);
        ASSERT_TRUE(admin->ok()) << admin->error();
        board = std::make_unique<SqliteBoard>(boardDir);
        ASSERT_TRUE(board->open()) << board->lastErrorText();
        logs = std::make_unique<Logs>(root.string() + "/", formatter, clock);
        userData = std::make_unique<TUserData>(dataDir, *board, dataView, *logs);
        store = std::make_unique<UserDataStore>(*userData, *logs);
        // Set before the monitor is built and rebuildNodeList runs, so the view starts with ten
        // rows.
        settings.setMaxNodes(10);
        monitor = std::make_unique<NodeMonitor>(*board, *store, hooks, view, settings, clock);
        monitor->rebuildNodeList();
    }
    void TearDown() override
    {
        // The monitor goes first because it holds references to the board and store; the board is
        // closed before the files are removed.
        monitor.reset();
        board.reset();
        admin.reset();
        std::filesystem::remove_all(root);
    }

    // An ASSERT failure here ends only this helper, not the calling test.
    void logOn(int node, const std::string& name, const std::string& speed = "28800")
    {
        ASSERT_TRUE(admin->beginLogon(node, name, speed, false)) << admin->error();
        ASSERT_TRUE(admin->completeLogon(node)) << admin->error();
    }
    void poll() { monitor->WaitingForCallTimerTimer(); }
    std::string errorLog() const
    {
        // Logs was given root, so its ERROR.LOG is there; a missing file gives an empty string.
        std::string text;
        std::ifstream in(root / "ERROR.LOG", std::ios::binary);
        text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        return text;
    }

    std::filesystem::path root;
    std::string boardDir;
    std::string dataDir;
    // Time moves only when the test sets it.
    FixedClock clock;
    // Month/day/year and 24-hour patterns used for log lines.
    DateFormatter formatter{"M/d/yyyy", "HH:mm:ss"};
    std::unique_ptr<BoardAdmin> admin;
    std::unique_ptr<SqliteBoard> board;
    std::unique_ptr<Logs> logs;
    QuietUserDataView dataView;
    std::unique_ptr<TUserData> userData;
    std::unique_ptr<UserDataStore> store;
    KelvaneSettings settings;
    RecordingMonitorView view;
    RecordingHooks hooks;
    std::unique_ptr<NodeMonitor> monitor;
};

} // namespace kvtest
