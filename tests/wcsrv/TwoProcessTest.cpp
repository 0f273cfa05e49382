// Two processes on one board: wcctl changes nodes while this process reads through the server.

#include "WcsrvTestSupport.h"

#include "wcsrv/BoardAdmin.h"
#include "wcsrv/SqliteBoard.h"

#include <chrono>
#include <csignal>
#include <gtest/gtest.h>
#include <thread>

namespace {

// Polls node n until the process has ended; returns every status seen, in order, without repeats.
std::vector<int32_t> PollWhileRunning(SqliteBoard& board, int n, pid_t pid, int& exitCode, int& failures)
{
    std::vector<int32_t> seen;
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    for (;;) {
        TWildcatNodeInfo info;
        if (board.GetNodeInfo(n, info)) {
            // Only changes are recorded, so a status held across many 3 ms polls appears once. For
            // example, waiting, waiting, signing on, on gives three entries.
            if (seen.empty() || seen.back() != info.Status())
                seen.push_back(info.Status());
        } else {
            // A failed read is counted rather than treated as fatal. The tests expect this count
            // to stay zero across both wcctl runs.
            ++failures;
        }
        int status = 0;
        // WNOHANG returns at once while the child still runs. Once the child has exited, one more
        // read catches a status written just before exit that the last poll may have missed.
        if (waitpid(pid, &status, WNOHANG) == pid) {
            exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            if (board.GetNodeInfo(n, info) && seen.back() != info.Status())
                seen.push_back(info.Status());
            return seen;
        }
        // After 20 seconds the child is killed and exitCode is set to -1, so a stuck wcctl fails
        // the test instead of hanging it.
        if (std::chrono::steady_clock::now() > give_up) {
            kill(pid, SIGKILL);
            // The blocking waitpid reaps the killed child so no zombie is left.
            waitpid(pid, &status, 0);
            exitCode = -1;
            return seen;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(3));
    }
}

} // namespace

TEST(TwoProcesses, ReaderSeesACallerComeOnAndLeave)
{
    TempDir dir;
    ASSERT_TRUE(BoardAdmin::CreateTestBoard(dir.path(), {"Ann Archer", "Bob Baker", "Cy Cole"}));
    SqliteBoard board(dir.path());
    ASSERT_TRUE(board.open());

    int code = -1, failures = 0;
    pid_t pid = StartWcctlBinary(
        {"--board", dir.path(), "node", "3", "logon", "Bob Baker", "--speed", "14400", "--sign-on", "0.4"});
    ASSERT_GT(pid, 0);
    // The reader polls through its own connection while the child process writes, so this checks
    // that another process's updates become visible during the run.
    std::vector<int32_t> seen = PollWhileRunning(board, 3, pid, code, failures);
    EXPECT_EQ(code, 0);
    // Waiting (unless the reader came late), then signing on, then on.
    if (!seen.empty() && seen.front() == nsWaitingForCall)
        seen.erase(seen.begin());
    // Both middle states must have been caught by 3 ms polling, so the signing-on state has to
    // last across several polls.
    EXPECT_EQ(seen, (std::vector<int32_t>{nsSigningOn, nsUserOn}));
    TWildcatNodeInfo info;
    ASSERT_TRUE(board.GetNodeInfo(3, info));
    EXPECT_EQ(info.UserName(), "Bob Baker");
    EXPECT_EQ(info.Speed(), "14400");

    pid = StartWcctlBinary({"--board", dir.path(), "node", "3", "logoff"});
    seen = PollWhileRunning(board, 3, pid, code, failures);
    EXPECT_EQ(code, 0);
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.front(), nsUserOn);
    // The tests treat values below nsSigningOn as no caller on the node, so the last status seen
    // must be one of those.
    EXPECT_LT(seen.back(), nsSigningOn);
    EXPECT_EQ(failures, 0);
}

TEST(TwoProcesses, ReadsGoOnWhileSimulateWrites)
{
    TempDir dir;
    std::vector<std::string> names;
    for (int i = 0; i < 200; ++i)
        names.push_back("Caller " + std::to_string(i));
    ASSERT_TRUE(BoardAdmin::CreateTestBoard(dir.path(), names));
    SqliteBoard board(dir.path());
    ASSERT_TRUE(board.open());

    // Ten nodes written at a fast pace for two seconds, so many writes land while the reader
    // works.
    const pid_t pid = StartWcctlBinary(
        {"--board", dir.path(), "simulate", "--for", "2", "--pace", "0.02", "--nodes", "10"});
    ASSERT_GT(pid, 0);
    int walks = 0, unavailable = 0, short_walks = 0, busyNodes = 0;
    int status = 0;
    // Each pass reads all ten node records and then walks every user. Neither the node reads nor
    // the walk may report the board unavailable while the other process writes.
    while (waitpid(pid, &status, WNOHANG) != pid) {
        for (int n = 1; n <= 10; ++n) {
            TWildcatNodeInfo info;
            if (!board.GetNodeInfo(n, info))
                ++unavailable;
            else if (info.Status() >= nsSigningOn)
                ++busyNodes;
        }
        TUserRec u;
        int32_t cursor = -1;
        int count = 0;
        for (bool ok = board.GetFirstUser(2, u, cursor); ok; ok = board.GetNextUser(2, u, cursor))
            ++count;
        if (board.LastError() == ServerError::Unavailable)
            ++unavailable;
        // 200 callers plus the sysop that Create always adds make 201, the fewest users a complete
        // walk can return.
        short_walks += count < 201; // new users may join, none leave
        ++walks;
    }
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    // More than three passes shows that the reads kept going throughout the two-second run.
    EXPECT_GT(walks, 3);
    EXPECT_GT(busyNodes, 0);
    EXPECT_EQ(unavailable, 0);
    EXPECT_EQ(short_walks, 0);
    // The simulation left every node waiting for a call.
    for (int n = 1; n <= 10; ++n) {
        TWildcatNodeInfo info;
        ASSERT_TRUE(board.GetNodeInfo(n, info));
        EXPECT_EQ(info.Status(), nsWaitingForCall);
    }
}

TEST(TwoProcesses, SimulateStopsCleanlyOnSigterm)
{
    TempDir dir;
    ASSERT_TRUE(BoardAdmin::CreateTestBoard(dir.path(), {"Ann Archer", "Bob Baker", "Cy Cole", "Dee Dale"}));
    // --for 60 keeps the simulation running far longer than the test waits, so only the signal can
    // end it quickly.
    const pid_t pid = StartWcctlBinary({"--board", dir.path(), "simulate", "--pace", "0.02", "--seed", "5", "--for", "60"});
    ASSERT_GT(pid, 0);
    // Once a caller is on, the simulation runs (and has its stop handlers).
    SqliteBoard board(dir.path());
    ASSERT_TRUE(board.open());
    bool busy = false;
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // Polls every 5 ms, for up to 20 seconds, until any of nodes 1 to 10 has a caller. SIGTERM is
    // sent only after that.
    while (!busy && std::chrono::steady_clock::now() < giveUp) {
        for (int n = 1; n <= 10 && !busy; ++n) {
            TWildcatNodeInfo info;
            busy = board.GetNodeInfo(n, info) && info.Status() >= nsSigningOn;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_TRUE(busy);
    kill(pid, SIGTERM);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    // The test requires every node to be back to waiting after SIGTERM, not left with a caller on
    // it.
    for (int n = 1; n <= 10; ++n) {
        TWildcatNodeInfo info;
        ASSERT_TRUE(board.GetNodeInfo(n, info));
        EXPECT_EQ(info.Status(), nsWaitingForCall) << n;
    }
}
