// A caller's life on a node as the node record and the activity log show it, and the parts of
// a board made by Create.

#include "WcsrvTestSupport.h"

#include "common/Clock.h"
#include "common/FileTime.h"
#include "common/TextFile.h"
#include "wcsrv/BoardAdmin.h"
#include "wcsrv/BoardFiles.h"
#include "wcsrv/BoardSample.h"
#include "wcsrv/SqliteBoard.h"
#include "wcsrv/StandIns.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

// Ft turns an hour and minute on one fixed calendar day into a file-time, so the expected
// timestamps below can be written as Ft(14, 5). ft starts at 0, and that 0 is returned if the
// conversion leaves it untouched.
uint64_t Ft(int h, int m)
{
    CalendarTime t;
    t.year = 2026;
    t.month = 3;
    t.day = 14;
    t.hour = h;
    t.minute = m;
    uint64_t ft = 0;
    CalendarToFileTime(t, ft);
    return ft;
}

// At converts through Ft and back. The CalendarTime given to the clock then comes out of the same
// conversion the expectations use, so clock readings and Ft values match exactly.
CalendarTime At(int h, int m)
{
    CalendarTime t;
    FileTimeToCalendar(Ft(h, m), t);
    return t;
}

// The fixture's members are built in declaration order: board takes dir.path() before any board
// exists. The board files are made in SetUp, then board is opened, and only then is the BoardAdmin
// built, which is why it sits behind a pointer. board reads the records directly, while admin
// makes every change and takes its times from clock.
class NodeLife : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(BoardAdmin::CreateTestBoard(dir.path(), {"Ann Archer", "Bob Baker", "Cy Cole"}));
        ASSERT_TRUE(board.open());
        adminPtr = std::make_unique<BoardAdmin>(dir.path(), &clock);
        ASSERT_TRUE(admin().ok()) << admin().error();
    }
    // node reads node n's record fresh on each call. A failed read is an EXPECT, not an ASSERT, so
    // the test goes on with a default-built record.
    TWildcatNodeInfo node(int n)
    {
        TWildcatNodeInfo info;
        EXPECT_TRUE(board.GetNodeInfo(n, info));
        return info;
    }

    TempDir dir;
    // The clock starts at 14:05, and each step below moves it with set before the call, so every
    // stored time is known in advance.
    FixedClock clock{At(14, 5)};
    SqliteBoard board{dir.path()};
    std::unique_ptr<BoardAdmin> adminPtr;
    BoardAdmin& admin() { return *adminPtr; }
};

} // namespace

TEST_F(NodeLife, LogonActivityLogoffAsTheNodeRecordShowsIt)
{
    // The name lookup ignores case: "ann archer" finds the stored "Ann Archer". Her id is 2
    // because the sysop is 1 and the three fixture names follow in order.
    ASSERT_TRUE(admin().beginLogon(3, "ann archer", "28800", false));
    TWildcatNodeInfo info = node(3);
    EXPECT_EQ(info.Status(), nsSigningOn);
    EXPECT_EQ(info.UserId(), 2u);
    EXPECT_EQ(info.UserName(), "Ann Archer");
    EXPECT_EQ(info.Speed(), "28800");
    EXPECT_EQ(info.StartTime(), Ft(14, 5));
    EXPECT_EQ(info.LastStatusTime(), Ft(14, 5));

    clock.set(At(14, 6));
    // completeLogon keeps StartTime and moves only LastStatusTime. TimesOn is counted, and
    // LastCall takes the logon start (14:05), not the 14:06 completion.
    ASSERT_TRUE(admin().completeLogon(3));
    info = node(3);
    EXPECT_EQ(info.Status(), nsUserOn);
    EXPECT_EQ(info.StartTime(), Ft(14, 5));
    EXPECT_EQ(info.LastStatusTime(), Ft(14, 6));
    TUserRec ann;
    int32_t cursor = -1;
    ASSERT_TRUE(board.GetUserById(2, ann, cursor));
    EXPECT_EQ(ann.TimesOn(), 1);
    EXPECT_EQ(ann.LastCall(), Ft(14, 5));

    clock.set(At(14, 9));
    ASSERT_TRUE(admin().setActivity(3, "Reading messages"));
    EXPECT_EQ(node(3).Activity(), "Reading messages");
    EXPECT_EQ(node(3).LastStatusTime(), Ft(14, 9));

    clock.set(At(14, 17));
    // The minutes logged are counted from StartTime: 14:17 - 14:05 = 12, not the 11 since
    // completeLogon.
    ASSERT_TRUE(admin().logoff(3));
    info = node(3);
    EXPECT_EQ(info.Status(), nsWaitingForCall);
    EXPECT_EQ(info.UserId(), 0u);
    EXPECT_EQ(info.UserName(), "");
    EXPECT_EQ(info.LastStatusTime(), Ft(14, 17));
    ASSERT_TRUE(board.GetUserById(2, ann, cursor));
    EXPECT_EQ(ann.MinutesLogged(), 12);

    // A second call on the same node, then the log as the activity viewer reads it.
    clock.set(At(15, 0));
    // All three steps run at 15:00, so this call logs 0 minutes.
    ASSERT_TRUE(admin().beginLogon(3, "Bob Baker", "HTTP", false));
    ASSERT_TRUE(admin().completeLogon(3));
    ASSERT_TRUE(admin().logoff(3));
    const std::string log = SlurpFile(ActivityLogPath(dir.path(), 3));
    // Each call opens with a header line (name in upper case, start time, node, speed) followed by
    // timed status lines. completeLogon writes "Main Menu". Lines end in CRLF, and "---" comes
    // before a later call's header rather than after the last call.
    EXPECT_EQ(log, "ANN ARCHER [14:05] Node 3 at 28800\r\n"
                   "14:05 Signing on\r\n"
                   "14:06 Main Menu\r\n"
                   "14:09 Reading messages\r\n"
                   "14:17 Logged off after 12 min\r\n"
                   "---\r\n"
                   "BOB BAKER [15:00] Node 3 at HTTP\r\n"
                   "15:00 Signing on\r\n"
                   "15:00 Main Menu\r\n"
                   "15:00 Logged off after 0 min\r\n");
}

TEST_F(NodeLife, NavigatorAndRefusedNodesAndWrongRequests)
{
    // The last argument asks for the navigator case, which shows up in the node's activity text.
    ASSERT_TRUE(admin().beginLogon(1, "Cy Cole", "33600", true));
    ASSERT_TRUE(admin().completeLogon(1));
    EXPECT_NE(node(1).Activity().find("NAVIGAT"), std::string::npos);

    struct Case
    {
        const char* what;
        std::function<bool()> call;
        BoardAdmin::Status status;
    };
    // Node 1 still holds Cy from above, so logging "cy cole" onto node 2 is NodeBusy, while node
    // 11 is closed on a new board. The speed has 8 characters and the activity 32, both over the
    // limits. The two-line activity would also put a "---" line into the log.
    const std::vector<Case> cases = {
        {"busy node", [&] { return admin().beginLogon(1, "Ann Archer", "2400", false); },
         BoardAdmin::Status::NodeBusy},
        {"node 0", [&] { return admin().beginLogon(0, "Ann Archer", "2400", false); },
         BoardAdmin::Status::BadNode},
        {"node 81", [&] { return admin().logoff(81); }, BoardAdmin::Status::BadNode},
        {"unknown user", [&] { return admin().beginLogon(2, "Nobody", "2400", false); },
         BoardAdmin::Status::NoSuchUser},
        {"user on another node", [&] { return admin().beginLogon(2, "cy cole", "2400", false); },
         BoardAdmin::Status::NodeBusy},
        {"down node", [&] { return admin().beginLogon(11, "Ann Archer", "2400", false); },
         BoardAdmin::Status::NodeClosed},
        {"speed too long", [&] { return admin().beginLogon(2, "Ann Archer", "12345678", false); },
         BoardAdmin::Status::BadValue},
        {"no caller", [&] { return admin().setActivity(2, "x"); }, BoardAdmin::Status::NoCaller},
        {"logoff without caller", [&] { return admin().logoff(2); }, BoardAdmin::Status::NoCaller},
        {"caller on already", [&] { return admin().completeLogon(1); }, BoardAdmin::Status::NoCaller},
        {"activity on two lines", [&] { return admin().setActivity(1, "one\r\n---"); },
         BoardAdmin::Status::BadValue},
        {"activity too long", [&] { return admin().setActivity(1, std::string(32, 'a')); },
         BoardAdmin::Status::BadValue},
    };
    // Each failing call must set its status, give a one-line error, and leave the records of nodes
    // 1 and 2 byte for byte as they were.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const TWildcatNodeInfo before1 = node(1), before2 = node(2);
        EXPECT_FALSE(c.call());
        EXPECT_EQ(admin().status(), c.status);
        EXPECT_EQ(admin().error().find('\n'), std::string::npos);
        EXPECT_EQ(node(1).bytes, before1.bytes);
        EXPECT_EQ(node(2).bytes, before2.bytes);
    }

    // The sysop's account allows multiple logins.
    ASSERT_TRUE(admin().beginLogon(5, "Sysop", "local", false));
    // The same account on a second node succeeds here, while a second node for "cy cole" above is
    // NodeBusy.
    ASSERT_TRUE(admin().beginLogon(6, "Sysop", "local", false));

    // refuse: mode 1, status kept; down: status 0 once the caller leaves; up: waiting again.
    ASSERT_TRUE(admin().refuse(2));
    EXPECT_EQ(node(2).RefusalMode(), 1);
    EXPECT_EQ(node(2).Status(), nsWaitingForCall);
    EXPECT_FALSE(admin().beginLogon(2, "Ann Archer", "2400", false));
    EXPECT_EQ(admin().status(), BoardAdmin::Status::NodeClosed);
    // down does not cut off the caller on node 1. The change to nsIdle happens at that caller's
    // logoff.
    ASSERT_TRUE(admin().down(1));
    EXPECT_EQ(node(1).Status(), nsUserOn); // the caller stays on
    ASSERT_TRUE(admin().logoff(1));
    EXPECT_EQ(node(1).Status(), nsIdle);
    // up undoes both kinds: the downed node waits for calls again and the refused node's mode
    // returns to 0.
    ASSERT_TRUE(admin().up(1));
    ASSERT_TRUE(admin().up(2));
    EXPECT_EQ(node(1).Status(), nsWaitingForCall);
    EXPECT_EQ(node(2).RefusalMode(), 0);
}

TEST(BoardCreate, RefusesAnExistingBoardAndLeavesNothingOnFailure)
{
    TempDir dir;
    ASSERT_TRUE(BoardAdmin::Create(dir.path()));
    std::string error;
    EXPECT_FALSE(BoardAdmin::Create(dir.path(), {}, &error));
    EXPECT_NE(error.find("exists already"), std::string::npos);

    // A fill that fails half-way leaves no board and no files behind.
    TempDir other;
    const std::string sub = other.file("board");
    // The fill gets the new BoardAdmin. The second name differs from the first only in case, so
    // addUser returns 0 and the fill fails. Create then reports "taken" and removes the directory
    // it made.
    EXPECT_FALSE(BoardAdmin::Create(sub, {}, &error, [](BoardAdmin& admin) {
        return admin.addUser("Ann Archer") != 0 && admin.addUser("ANN ARCHER") != 0;
    }));
    EXPECT_NE(error.find("taken"), std::string::npos);
    EXPECT_FALSE(BoardExists(sub));
    EXPECT_FALSE(std::filesystem::exists(sub));

    BoardOptions bad;
    // Nodes run 1 to 80 (81 is BadNode above), so a board of 81 nodes is refused.
    bad.nodes = 81;
    EXPECT_FALSE(BoardAdmin::Create(other.path(), bad, &error));
    EXPECT_FALSE(BoardExists(other.path()));
}

TEST(BoardCreate, SampleBoardIsPlausibleAndStandInsRecordCalls)
{
    TempDir dir;
    BoardOptions options;
    options.sysopName = "Dana Whitfield";
    options.nodes = 4;
    ASSERT_TRUE(BoardAdmin::Create(dir.path(), options, nullptr,
                                   [](BoardAdmin& admin) { return PopulateSampleBoard(admin, 60, 3); }));
    SqliteBoard board(dir.path());
    ASSERT_TRUE(board.open());
    // 60 sample users plus the sysop make 61.
    EXPECT_EQ(board.GetTotalUsers(), 61);
    int withPlace = 0, withCalls = 0;
    TUserRec u;
    int32_t cursor = -1;
    // Index 0 walks in id order, starting from a cursor of -1.
    for (bool ok = board.GetFirstUser(0, u, cursor); ok; ok = board.GetNextUser(0, u, cursor)) {
        withPlace += !u.From().empty();
        withCalls += u.TimesOn() > 0 && u.FirstCall() > 0 && u.LastCall() >= u.FirstCall();
        EXPECT_FALSE(u.SecurityProfile(0).empty());
    }
    // Counts of 60 over 61 records mean exactly one record lacks a place and exactly one lacks
    // plausible call times.
    EXPECT_EQ(withPlace, 60);
    EXPECT_EQ(withCalls, 60);
    // The sysop has read his mail; conferences hold messages.
    ASSERT_TRUE(board.GetUserByName("dana whitfield", u, cursor));
    for (int conference = 0; conference < board.GetConferenceCount(); ++conference)
        EXPECT_EQ(board.GetUserFirstUnread(u.Id(), conference), 0) << conference;
    TMsgHeader m;
    // Conferences 1 and 4 each hold a message numbered 1.
    EXPECT_TRUE(board.GetMessageById(1, 1, m));
    EXPECT_TRUE(board.GetMessageById(4, 1, m));
    // Activity logs for the nodes that take calls, read back as lines.
    std::vector<std::string> lines;
    // The board has four nodes, so node 4 has a log whose first line is a call header with its "
    // [" time, and node 5 has none.
    ASSERT_TRUE(ReadTextLines(ActivityLogPath(dir.path(), 4), lines));
    EXPECT_NE(lines.at(0).find(" ["), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(ActivityLogPath(dir.path(), 5)));

    // The stand-ins run and record their calls.
    for (const std::string& name : StandInNames()) {
        const std::string path = dir.file(name);
        struct stat st = {};
        ASSERT_EQ(::stat(path.c_str(), &st), 0) << name;
        EXPECT_TRUE(st.st_mode & S_IXUSR);
        const std::string cmd = ShellQuote(path) + " 3 'with blank' > /dev/null";
        EXPECT_EQ(std::system(cmd.c_str()), 0);
    }
    std::vector<std::string> launches;
    ASSERT_TRUE(ReadTextLines(dir.file(LaunchesLogName), launches));
    ASSERT_EQ(launches.size(), 2u);
    // Each run adds one tab-separated line naming the program and its arguments, in run order.
    EXPECT_NE(launches[0].find("\twcrun.exe\t3\twith blank"), std::string::npos) << launches[0];
    EXPECT_NE(launches[1].find("\twcView.exe\t3\twith blank"), std::string::npos) << launches[1];
}
