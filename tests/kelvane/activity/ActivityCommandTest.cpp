// kelvane --activity, and what the main window hands the viewer.

#include "kelvane/activity/ActivityCommand.h"
#include "kelvane/activity/ActivityStart.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

namespace fs = std::filesystem;

// Parent directories are created first so any nested path can be written, and binary mode keeps
// the CR LF bytes.
void Write(const fs::path& p, const std::string& bytes)
{
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << bytes;
}

// Ann's call is the last block and has no closing "---", so it runs to the final complete line.
const std::string Log =
    "SOMEONE ELSE [09:00] Node 2 at 2400\r\n09:03 Logged off after 3 min\r\n---\r\n"
    "ANN ARCHER [14:05] Node 2 at 28800\r\n14:06 Main Menu\r\n14:09 Logged off after 4 min\r\n";

class ActivityCommand : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_root = fs::temp_directory_path() / ("kvactcmd" + std::to_string(::getpid()));
        fs::remove_all(m_root);
        // The setup file's wcHomeDir points the command at the board directory, where the
        // activity.N logs are looked up.
        Write(m_root / "home/data/plsetup.cfg",
              "[General]\r\nwcHomeDir=" + (m_root / "board").string() + "\r\n");
        Write(m_root / "board/activity.2", Log);
        // Node 3's log has an upper-case name, and the --node=3 run below must still find it.
        Write(m_root / "board/ACTIVITY.3", Log);
        // This file is under 80 bytes, which gives the "too short" error for node 4.
        Write(m_root / "board/activity.4", "short\r\n");
    }
    void TearDown() override { fs::remove_all(m_root); }

    // Both streams are emptied before each run, so every check sees only that run's output; the
    // resolver maps an empty home to the test's home/data/ and otherwise appends "/data/" to the
    // given home.
    int run(std::vector<std::string> args)
    {
        out.str({});
        err.str({});
        const fs::path root = m_root;
        return RunActivityCommand(
            args,
            [root](const std::string& home, const std::string&) {
                return home.empty() ? (root / "home/data/").string() : home + "/data/";
            },
            out, err);
    }

    fs::path m_root;
    std::ostringstream out;
    std::ostringstream err;
};

TEST_F(ActivityCommand, PrintsTheCallAndExitsByOutcome)
{
    // When the call is found, it is printed LF-joined with a trailing newline and the exit code is
    // 0.
    EXPECT_EQ(run({"--activity", "Ann Archer", "--node", "2"}), 0) << err.str();
    EXPECT_EQ(out.str(),
              "ANN ARCHER [14:05] Node 2 at 28800\n14:06 Main Menu\n14:09 Logged off after 4 min\n");
    // The "=" forms are accepted, the name is matched regardless of case, and a 14:04 logon still
    // finds the call shown at 14:05.
    EXPECT_EQ(run({"--activity=ann archer", "--node=3", "--logon", "14:04"}), 0) << err.str();
    // A 14:08 logon is later than the call's 14:05, so the call is not found: exit 1, the message
    // goes to err and out stays empty.
    EXPECT_EQ(run({"--activity", "Ann Archer", "--node", "2", "--logon", "14:08"}), 1);
    EXPECT_EQ(out.str(), "");
    EXPECT_NE(err.str().find("ANN ARCHER with Login time of: 14:08 not found in"), std::string::npos);
    // With no --node the command uses node 1, and no activity.1 was written.
    EXPECT_EQ(run({"--activity", "Ann Archer"}), 2); // node 1 has no log
    EXPECT_NE(err.str().find("no activity log for node 1"), std::string::npos) << err.str();
}

TEST_F(ActivityCommand, ErrorsAreOneLineAndExitTwo)
{
    struct Case
    {
        std::vector<std::string> args;
        const char* says;
    } cases[] = {
        {{"--activity", "Ann Archer", "--node", "4"}, "too short"},
        {{"--activity", "Ann Archer", "--home", "/nonexistent/kv"}, "no board home"},
        {{"--activity"}, "needs a value"},
        {{"--activity", "  "}, "needs a user name"},
        {{"--activity", "Ann", "--node", "0"}, "node number"},
        {{"--activity", "Ann", "--node", "x"}, "node number"},
        {{"--activity", "Ann", "--bogus"}, "unknown argument"},
    };
    // Every error must exit with 2, write exactly one newline-terminated line to err, and print
    // nothing to out.
    for (const Case& c : cases) {
        EXPECT_EQ(run(c.args), 2) << c.says;
        EXPECT_NE(err.str().find(c.says), std::string::npos) << err.str();
        const std::string said = err.str();
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
        EXPECT_EQ(out.str(), "");
    }
    // With no --home argument, the board home comes from the setup file, so pointing it at a
    // missing directory fails the same way.
    Write(m_root / "home/data/plsetup.cfg",
          "[General]\r\nwcHomeDir=" + (m_root / "nowhere").string() + "\r\n");
    EXPECT_EQ(run({"--activity", "Ann Archer", "--node", "2"}), 2);
    EXPECT_NE(err.str().find("no board home"), std::string::npos);
    // --activity is detected at any position, including its "=" form.
    EXPECT_TRUE(IsActivityCommand({"--home", "x", "--activity=Ann"}));
    EXPECT_FALSE(IsActivityCommand({"--home", "x"}));
}

TEST(ActivityStart, TakesTheNameWithoutTheMarkAndTheCallsLogonTime)
{
    const fs::path board = fs::temp_directory_path() / ("kvactstart" + std::to_string(::getpid()));
    Write(board / "activity.3", Log);
    std::vector<int> asked;
    ActivityStartInput in;
    in.node = 3;
    in.wcHomeDir = board.string();
    in.highlightOn = true;
    in.mark = "*";
    in.position = 1;
    // Each lookup records the index it was given and always supplies 14:05.
    in.readLogonTime = [&asked](int index, std::string& logon) {
        asked.push_back(index);
        logon = "14:05";
        return true;
    };
    struct Case
    {
        const char* entry;
        bool lastCallers;
        const char* name;
        const char* time;
    } cases[] = {
        {"* Ann Archer", true, "Ann Archer", "14:05"},
        {"*Star Gazer", true, "*Star Gazer", "14:05"},
        {"Ann Archer", false, "Ann Archer", ""},
    };
    // "* Ann Archer" loses the mark and the space after it, while "*Star Gazer" keeps its star;
    // outside last-caller mode the time stays empty.
    for (const Case& c : cases) {
        in.entryText = c.entry;
        in.lastCallerMode = c.lastCallers;
        const ActivityStart s = PrepareActivityView(in);
        EXPECT_TRUE(s.logExists);
        EXPECT_EQ(s.logPath, (board / "activity.3").string());
        EXPECT_EQ(s.userName, c.name);
        EXPECT_EQ(s.timeText, c.time);
    }
    // Position 1 gives index 2 for both last-caller cases, and the third case never calls
    // readLogonTime.
    EXPECT_EQ(asked, (std::vector<int>{2, 2})); // the list position + 1, in last-caller mode only
    in.node = 5;
    // No activity.5 exists on the board, so logExists is false.
    EXPECT_FALSE(PrepareActivityView(in).logExists);
    fs::remove_all(board);
}

} // namespace
