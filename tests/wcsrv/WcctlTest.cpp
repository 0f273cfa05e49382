// wcctl's commands, in-process through RunWcctl and through the built binary.

#include "WcsrvTestSupport.h"

#include "common/Cp1252.h"

#include "wcsrv/BoardAdmin.h"
#include "wcsrv/BoardFiles.h"
#include "wcsrv/SqliteBoard.h"
#include "wcsrv/Wcctl.h"

#include <gtest/gtest.h>
#include <sstream>
#include <sys/stat.h>

namespace {

// With a two-byte UTF-8 sequence, this yields a string whose byte count is twice its character
// count.
std::string Repeat(const std::string& text, int times)
{
    std::string all;
    for (int i = 0; i < times; ++i)
        all += text;
    return all;
}

struct Result
{
    int code;
    std::string out;
    std::string err;
};

// Runs wcctl in-process, with string streams standing in for stdout and stderr. The args start
// with the first option or command, not with a program name.
Result Wcctl(std::vector<std::string> args)
{
    std::ostringstream out, err;
    const int code = RunWcctl(args, out, err);
    return {code, out.str(), err.str()};
}

class WcctlTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(BoardAdmin::CreateTestBoard(dir.path(), {"Ann Archer", "Bob Baker", "Cy Cole"}));
    }
    std::vector<std::string> On(std::vector<std::string> args)
    {
        // Prepends --board and the fixture's directory so that every command targets this test's
        // own board.
        args.insert(args.begin(), {"--board", dir.path()});
        return args;
    }
    // What a command may have changed: every node record, the users and the messages.
    std::string Snapshot()
    {
        SqliteBoard board(dir.path());
        EXPECT_TRUE(board.open());
        std::string all;
        // All 80 node records are included, not only the open ones, so a change to a down node
        // also shows up.
        for (int n = 1; n <= 80; ++n) {
            TWildcatNodeInfo info;
            board.GetNodeInfo(n, info);
            all.append(info.bytes.begin(), info.bytes.end());
        }
        TUserRec u;
        int32_t cursor = -1;
        // A level-0 walk appends every user record, so a changed field or an added user alters the
        // snapshot.
        for (bool ok = board.GetFirstUser(0, u, cursor); ok; ok = board.GetNextUser(0, u, cursor))
            all.append(u.bytes.begin(), u.bytes.end());
        TMsgHeader m;
        for (int c = 0; c < 5; ++c)
            for (int i = 1; board.GetMessageById(c, i, m); ++i)
                all.append(m.bytes.begin(), m.bytes.end());
        return all;
    }

    TempDir dir;
};

} // namespace

TEST_F(WcctlTest, ErrorsAreOneLineWithExitCode2AndChangeNothing)
{
    struct Case
    {
        std::vector<std::string> args;
        // The fragment the single error line must contain.
        const char* names; // what the line must name
    };
    // Every case must be refused before anything is written. Node 11 lies past the nodes the test
    // board opens, which Create marks with the down refusal mode. The Repeat case is 144 UTF-8
    // bytes but 72 board characters, so the limit counts characters after conversion. The
    // lowercase duplicate shows that names match ignoring case.
    const std::vector<Case> cases = {
        {{"node", "0", "logon", "Ann Archer"}, "node 0 is outside 1 to 80"},
        {{"node", "81", "logoff"}, "node 81 is outside 1 to 80"},
        {{"node", "three", "up"}, "\"three\" is not a node number"},
        {{"node", "3", "logon", "Nobody Here"}, "no user named \"Nobody Here\""},
        {{"node", "3", "logoff"}, "no caller on node 3"},
        {{"node", "3", "activity", "Reading"}, "no caller on node 3"},
        {{"node", "11", "logon", "Ann Archer"}, "node 11 is down"},
        {{"node", "3", "logon", "Ann Archer", "--speed", "123456789"}, "speed"},
        {{"node", "3", "dance"}, "unknown node action \"dance\""},
        {{"mail", "Nobody", "--from", "Ann Archer", "--subject", "hi"}, "no user named \"Nobody\""},
        {{"mail", "Ann Archer", "--from", "Nobody", "--subject", "hi"}, "no user named \"Nobody\""},
        {{"mail", "Ann Archer", "--from", "Bob Baker"}, "--subject"},
        {{"mail", "Ann Archer", "--from", "Bob Baker", "--subject", "hi", "--conference", "9"},
         "no conference 9"},
        {{"users", "show", "Nobody"}, "no user named \"Nobody\""},
        {{"users", "add", "ann archer", "--profile", "Regular", "--password", "pw"},
         "\"Ann Archer\" is taken"},
        {{"users", "add", "Dee Dale", "--profile", "Wizard", "--password", "pw"},
         "no security profile \"Wizard\""},
        {{"users", "add", "Dee Dale", "--profile", "Regular"}, "--password"},
        // Texts longer than their field, counted in the board's single-byte characters.
        {{"users", "add", std::string(72, 'A'), "--profile", "Regular", "--password", "pw"},
         "a user's name must have at most 71 characters, not 72"},
        {{"users", "add", Repeat("\xC3\xA9", 72), "--profile", "Regular", "--password", "pw"},
         "at most 71 characters, not 72"},
        {{"users", "add", "Dee Dale", "--profile", "Regular", "--password", std::string(32, 'p')},
         "the password must have at most 31 characters"},
        {{"users", "list", "--colour"}, "unknown option --colour"},
        {{"simulate", "--nodes", "81"}, "--nodes must be a number from 1 to 80"},
        {{"init", "--users", "-3"}, "--users"},
        {{"fly"}, "unknown command \"fly\" (init, node, mail, users, simulate, page; see --help)"},
        {{"node"}, "node needs a node number"},
        {{"users"}, "users needs list, show or add"},
    };
    // Taken once, before both passes, so the in-process and binary runs together must leave the
    // board unchanged.
    const std::string before = Snapshot();
    // Each case runs in-process and through the built binary, so both paths must give the same
    // exit code and the same form of message.
    for (bool binary : {false, true}) {
        for (const Case& c : cases) {
            const std::vector<std::string> args = On(c.args);
            SCOPED_TRACE((binary ? "binary: " : "in-process: ") + ::testing::PrintToString(c.args));
            Result r;
            if (binary) {
                RunResult b = RunWcctlBinary(args, dir.path());
                r = {b.code, b.out, b.err};
            } else {
                r = Wcctl(args);
            }
            EXPECT_EQ(r.code, 2);
            EXPECT_NE(r.err.find(c.names), std::string::npos) << r.err;
            ASSERT_FALSE(r.err.empty());
            // The only newline must be the last character, so the error is exactly one line and
            // ends in a newline.
            EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << "one line: " << r.err;
            // rfind from position 0 checks only a prefix: the line must begin with "wcctl: ".
            EXPECT_EQ(r.err.rfind("wcctl: ", 0), 0u);
        }
    }
    EXPECT_EQ(Snapshot(), before);
    // The activity log is not part of the snapshot, so it is checked separately: no failed node
    // command may create node 3's log.
    EXPECT_FALSE(std::filesystem::exists(ActivityLogPath(dir.path(), 3)));
}

TEST_F(WcctlTest, MissingBoardIsNamedFromEveryWayOfFindingIt)
{
    // An empty temporary directory stands in for a place that has no board.
    TempDir empty;
    Result r = Wcctl({"--board", empty.path(), "users", "list"});
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.err.find("no board in " + empty.path()), std::string::npos);

    // Without --board, WCSERVER names the board directory, and an empty one must give the same
    // message as --board.
    setenv("WCSERVER", empty.path().c_str(), 1);
    r = Wcctl({"node", "1", "up"});
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.err.find("no board in " + empty.path()), std::string::npos);
    setenv("WCSERVER", dir.path().c_str(), 1);
    EXPECT_EQ(Wcctl({"node", "1", "refuse"}).code, 0); // WCSERVER names the board
    unsetenv("WCSERVER");

    // With neither --board nor WCSERVER, the board is looked for under HOME, and the error names
    // the wc5 path beneath it.
    const std::string oldHome = std::getenv("HOME") ? std::getenv("HOME") : "";
    setenv("HOME", empty.path().c_str(), 1);
    r = Wcctl({"users", "list"});
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.err.find(empty.path() + "/wc5/"), std::string::npos) << r.err;
    setenv("HOME", oldHome.c_str(), 1);
}

TEST_F(WcctlTest, EveryCommandHasHelp)
{
    for (const std::vector<std::string>& args :
         std::vector<std::vector<std::string>>{{"--help"},
                                               {"init", "--help"},
                                               {"node", "--help"},
                                               {"node", "3", "logon", "--help"},
                                               {"mail", "--help"},
                                               {"users", "--help"},
                                               {"simulate", "--help"}}) {
        SCOPED_TRACE(::testing::PrintToString(args));
        const Result r = Wcctl(args);
        EXPECT_EQ(r.code, 0);
        EXPECT_NE(r.out.find("usage:"), std::string::npos);
    }
}

TEST_F(WcctlTest, UsersMailAndNodeCommands)
{
    // The name arrives as two arguments, which are joined with a space, and the profile is matched
    // ignoring case. The id is 5 because Create adds the sysop as user 1 and the three fixture
    // users as 2 to 4.
    Result r = Wcctl(On({"users", "add", "Dee", "Dale", "--profile", "regular", "--password", "pw"}));
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "added user 5: Dee Dale\n");
    r = Wcctl(On({"users", "list"}));
    ASSERT_EQ(r.code, 0);
    for (const char* name : {"Sysop", "Ann Archer", "Bob Baker", "Cy Cole", "Dee Dale"})
        EXPECT_NE(r.out.find(name), std::string::npos) << name;
    r = Wcctl(On({"users", "show", "dee dale"}));
    EXPECT_NE(r.out.find("Regular"), std::string::npos); // the board's spelling of the profile

    r = Wcctl(On({"mail", "Sysop", "--from", "Dee Dale", "--subject", "Hello sysop"}));
    ASSERT_EQ(r.code, 0) << r.err;
    SqliteBoard board(dir.path());
    ASSERT_TRUE(board.open());
    const int32_t first = board.GetUserFirstUnread(1, 0);
    TMsgHeader m;
    // The message is found through the first-unread lookup rather than by number, and its read
    // marker must still be 0 after sending.
    ASSERT_TRUE(board.GetMessageById(0, first, m));
    EXPECT_EQ(m.ReadMarker(), 0);
    EXPECT_EQ(m.Subject(), "Hello sysop");
    EXPECT_EQ(m.From(), "Dee Dale");

    // A name with a letter outside ASCII comes in as UTF-8 and is kept in Windows-1252.
    r = Wcctl(On({"users", "add", "Zoë Ångström", "--profile", "New User", "--password", "pw"}));
    ASSERT_EQ(r.code, 0) << r.err;
    TUserRec zoe;
    int32_t cursor = -1;
    // The lookup uses the capitalised Windows-1252 bytes, one byte per accented letter, which
    // shows the UTF-8 argument was converted before it was stored.
    ASSERT_TRUE(board.GetUserByName("ZO\xCB \xC5NGSTR\xD6M", zoe, cursor));
    // Logon finds the user from a lowercase UTF-8 spelling, and the reply prints the stored
    // spelling converted back to UTF-8.
    r = Wcctl(On({"node", "2", "logon", "zoë ångström", "--local", "--sign-on", "0"}));
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "Zoë Ångström is on node 2 at local\n");
    TWildcatNodeInfo info;
    ASSERT_TRUE(board.GetNodeInfo(2, info));
    EXPECT_EQ(info.Status(), nsUserOn);
    EXPECT_EQ(info.Speed(), "local");
    EXPECT_EQ(Wcctl(On({"node", "2", "activity", "Reading", "mail"})).code, 0);
    ASSERT_TRUE(board.GetNodeInfo(2, info));
    EXPECT_EQ(info.Activity(), "Reading mail");
    EXPECT_EQ(Wcctl(On({"node", "2", "logoff"})).code, 0);
    ASSERT_TRUE(board.GetNodeInfo(2, info));
    EXPECT_EQ(info.Status(), nsWaitingForCall);
    // The first line of node 2's activity log begins with the capitalised single-byte name
    // followed by a bracket.
    EXPECT_EQ(SlurpFile(ActivityLogPath(dir.path(), 2)).rfind("ZO\xCB \xC5NGSTR\xD6M [", 0), 0u);
}

TEST(WcctlInit, MakesABoardThatKelvaneCanRead)
{
    TempDir dir;
    // The board directory does not exist yet; Create's ForcePath makes it.
    const std::string board = dir.file("board");
    Result r = Wcctl(
        {"init", board, "--users", "25", "--nodes", "4", "--sysop", "Dana Whitfield", "--bbs", "Night Owl"});
    ASSERT_EQ(r.code, 0) << r.err;
    SqliteBoard server(board);
    ASSERT_TRUE(server.open());
    // The 25 generated users plus the sysop.
    EXPECT_EQ(server.GetTotalUsers(), 26);
    TMakewild sys;
    ASSERT_TRUE(server.GetMakewild(sys));
    EXPECT_EQ(sys.BBSName(), "Night Owl");
    EXPECT_EQ(sys.SysopName(), "Dana Whitfield");
    TWildcatNodeInfo info;
    ASSERT_TRUE(server.GetNodeInfo(4, info));
    EXPECT_EQ(info.Status(), nsWaitingForCall);
    // Node 5 lies past --nodes 4, so Create left it idle.
    ASSERT_TRUE(server.GetNodeInfo(5, info));
    EXPECT_EQ(info.Status(), nsIdle);
    // init also writes files beside the database, including node 1's activity log.
    for (const char* file : {"wcrun.exe", "wcView.exe", "activity.1"})
        EXPECT_TRUE(std::filesystem::exists(board + "/" + file)) << file;

    // A second init on the same directory is refused and leaves the board alone.
    r = Wcctl({"init", board, "--users", "3"});
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.err.find("a board exists already in " + board), std::string::npos);
    // The count is read again through the connection opened earlier, so the refused init must have
    // left the existing database as it was.
    EXPECT_EQ(server.GetTotalUsers(), 26);
}

TEST_F(WcctlTest, SimulateRunsForItsTimeAndLeavesNodesWaiting)
{
    const Result r =
        Wcctl(On({"simulate", "--for", "1.5", "--pace", "0.05", "--seed", "11", "--nodes", "6"}));
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.out.find("signs on"), std::string::npos);
    EXPECT_NE(r.out.find("logs off"), std::string::npos);
    SqliteBoard board(dir.path());
    ASSERT_TRUE(board.open());
    // All ten nodes must end up waiting, not only the six that were simulated.
    for (int n = 1; n <= 10; ++n) {
        TWildcatNodeInfo info;
        ASSERT_TRUE(board.GetNodeInfo(n, info));
        EXPECT_EQ(info.Status(), nsWaitingForCall) << n;
    }
    bool anyLog = false;
    // At least one of the simulated nodes must have written an activity log.
    for (int n = 1; n <= 6; ++n)
        anyLog = anyLog || std::filesystem::exists(ActivityLogPath(dir.path(), n));
    EXPECT_TRUE(anyLog);
}

TEST_F(WcctlTest, NamesThatFillTheirFieldAreKeptWhole)
{
    // Both names have exactly 71 board characters, the field's maximum. The second is 142 UTF-8
    // bytes and must not be cut at 71 bytes. The 31-character password is also at its field's
    // limit.
    for (const std::string& name : {std::string(71, 'B'), Repeat("\xC3\xA9", 71)}) {
        const Result r =
            Wcctl(On({"users", "add", name, "--profile", "Regular", "--password", std::string(31, 'p')}));
        ASSERT_EQ(r.code, 0) << r.err;
        TUserRec user;
        BoardAdmin admin(dir.path());
        // A new BoardAdmin is opened for each name and finds the user by its converted name. The
        // stored name and password must match in full.
        ASSERT_TRUE(admin.findUser(Utf8ToCp1252(name), user));
        EXPECT_EQ(user.name(), Utf8ToCp1252(name));
        EXPECT_EQ(user.Password(), std::string(31, 'p'));
    }
}

TEST(WcctlBinary, VersionAndUsageListEveryCommand)
{
    TempDir scratch;
    RunResult r = RunWcctlBinary({"--version"}, scratch.path());
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.out.rfind("wcctl 1.16", 0), 0u) << r.out;
    r = RunWcctlBinary({"--help"}, scratch.path());
    EXPECT_EQ(r.code, 0);
    // Each command is matched after a newline and two spaces, so each one must start its own
    // indented line of the usage text.
    for (const char* command : {"init DIR", "node N", "mail TO", "users", "simulate", "page N REASON"})
        EXPECT_NE(r.out.find(std::string("\n  ") + command), std::string::npos) << command;
    r = RunWcctlBinary({"page", "--help"}, scratch.path());
    EXPECT_EQ(r.code, 0);
    EXPECT_NE(r.out.find("usage: wcctl page N"), std::string::npos) << r.out;
}

// wcctl page with no Kelvane to take the page: one line, exit code 2 and no reason file left
// behind for a later Kelvane to show.
TEST(WcctlBinary, PageWithNoKelvaneWritesNothing)
{
    TempDir home;
    TempDir bus;
    TempDir open;
    // Mode 0755 lets other users read and enter the directory, which the third case expects to be
    // refused.
    ASSERT_EQ(::chmod(open.path().c_str(), 0755), 0);
    // KV_INSTANCE_DIR is saved here and restored after the loop, so later tests see the
    // environment as it was.
    const char* saved = std::getenv("KV_INSTANCE_DIR");
    const std::string savedValue = saved ? saved : "";
    struct Case
    {
        std::string busDir;
        std::string names;
    };
    const Case cases[] = {
        {bus.path(), "no Kelvane is listening on " + bus.path() + "/kelvane.sock"},
        {bus.path() + "/missing", "does not exist"},
        {open.path(), "is open to other users (mode 0755)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.names);
        setenv("KV_INSTANCE_DIR", c.busDir.c_str(), 1);
        const RunResult r =
            RunWcctlBinary({"page", "3", "Need help", "--kelvane-home", home.path()}, home.path());
        EXPECT_EQ(r.code, 2);
        EXPECT_EQ(r.err.rfind("wcctl: ", 0), 0u) << r.err;
        EXPECT_NE(r.err.find(c.names), std::string::npos) << r.err;
        EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << "one line: " << r.err;
        // No reason file for node 3 may be left under home/data after a failed page.
        EXPECT_FALSE(std::filesystem::exists(home.path() + "/data/pagemsg.3"));
    }
    if (saved)
        setenv("KV_INSTANCE_DIR", savedValue.c_str(), 1);
    else
        unsetenv("KV_INSTANCE_DIR");
}
