#include "tests/kelvane/monitor/MonitorFixture.h"

#include "common/FileTime.h"

namespace {

using kvtest::At;
using kvtest::MonitorFixture;

uint32_t IdOf(BoardAdmin& admin, const std::string& name)
{
    TUserRec user;
    EXPECT_TRUE(admin.findUser(name, user));
    return user.Id();
}

TEST(NodeMonitorText, StatusTextsAndImages)
{
    struct Case
    {
        int32_t status;
        int32_t refusal;
        const char* text;
        int image;
    };
    const Case cases[] = {
        {0, 0, "Ready", 2},
        {0, 1, "Refuse Login", 2},
        {0, 2, "Down", 2},
        {1, 1, "Waiting to refuse call", 2},
        {1, 0, "Waiting for call", 2},
        {1, 2, "Waiting for call", 2},
        {2, 1, "User Signing On", 3},
        {3, 2, "Getting User Online", 3},
    };
    for (const Case& c : cases) {
        int image = 0;
        EXPECT_EQ(NodeMonitor::StatusText(c.status, c.refusal, image), c.text)
            << c.status << "/" << c.refusal;
        EXPECT_EQ(image, c.image) << c.status << "/" << c.refusal;
    }
}

TEST(NodeMonitorText, TimeOnFromTheStampsClockTimes)
{
    struct Case
    {
        CalendarTime start;
        CalendarTime latest;
        int minutes;
    };
    const Case cases[] = {
        {At(23, 50, 12), At(0, 10, 13), 20},
        {At(10, 0), At(10, 45), 45},
        {At(8, 30), At(8, 30), 0},
        {At(0, 0, 12), At(23, 59, 12), 1439},
    };
    for (const Case& c : cases) {
        uint64_t start = 0;
        uint64_t latest = 0;
        ASSERT_TRUE(CalendarToFileTime(c.start, start));
        ASSERT_TRUE(CalendarToFileTime(c.latest, latest));
        EXPECT_EQ(NodeMonitor::TimeOn(start, latest), c.minutes);
    }
}

TEST(NodeMonitorText, ClockTextIsTwelveHour)
{
    EXPECT_EQ(NodeMonitor::ClockText(At(15, 5)), "3:05 pm");
    EXPECT_EQ(NodeMonitor::ClockText(At(0, 0)), "12:00 am");
    EXPECT_EQ(NodeMonitor::ClockText(At(12, 30)), "12:30 pm");
    EXPECT_EQ(NodeMonitor::ClockText(At(9, 59)), "9:59 am");
}

TEST_F(MonitorFixture, RebuildGivesOneRowPerNodeWithTheLastCaller)
{
    ASSERT_EQ(view.rows.size(), 10u);
    EXPECT_EQ(view.rows[0].node, "  1");
    EXPECT_EQ(view.rows[9].node, " 10");
    EXPECT_EQ(view.rows[0].caller, " ");
    EXPECT_EQ(view.rows[0].image, 2);

    logOn(4, "Bob Baker");
    poll();
    ASSERT_TRUE(admin->logoff(4));
    poll();
    settings.setMaxNodes(80);
    monitor->rebuildNodeList();
    ASSERT_EQ(view.rows.size(), 80u);
    EXPECT_EQ(view.rows[3].caller, "Bob Baker");
    EXPECT_EQ(view.rows[3].security, "New User");
    EXPECT_EQ(view.rows[3].status, " ");
}

TEST_F(MonitorFixture, CallerLeavingBetweenTwoPollsIsRecordedOnceAndSlotCleared)
{
    settings.setCurrentNode(3);
    logOn(3, "Ann Archer", "33600");
    const int32_t ann = static_cast<int32_t>(IdOf(*admin, "Ann Archer"));
    poll();
    EXPECT_EQ(monitor->slot(3).userId, ann);
    EXPECT_EQ(monitor->slot(3).signingOn, 1);
    EXPECT_EQ(monitor->onlineCount(), 1);
    EXPECT_EQ(view.rows[2].caller, "Ann Archer");
    EXPECT_EQ(view.rows[2].speed, "33600");
    EXPECT_EQ(view.rows[2].image, 3);
    EXPECT_EQ(hooks.sounds, std::vector<std::string>{"User Signing On"});

    // Status 3 to status 0: the node goes down while the caller is on, then the caller leaves.
    ASSERT_TRUE(admin->down(3));
    ASSERT_TRUE(admin->logoff(3));
    TWildcatNodeInfo info;
    ASSERT_TRUE(admin->nodeInfo(3, info));
    ASSERT_EQ(info.Status(), 0);
    poll();
    poll();

    EXPECT_EQ(monitor->slot(3).userId, 0);
    EXPECT_EQ(monitor->slot(3).speedText(), "");
    EXPECT_EQ(monitor->onlineCount(), 0);
    EXPECT_TRUE(userData->ExtraRecordExists(ann));
    EXPECT_EQ(userData->ExtraRecordCount(), 1);
    EXPECT_EQ(userData->LastCallerCount(3), 1);
    EXPECT_EQ(userData->LastCallerCount(0), 1);
    TLastCallerRec last;
    ASSERT_TRUE(userData->ReadLastCaller(1, 3, last));
    EXPECT_EQ(last.userId(), ann);
    EXPECT_EQ(last.node(), 3);
    EXPECT_EQ(last.Speed(), "33600");
    ASSERT_TRUE(userData->ReadLastCaller(1, 0, last));
    EXPECT_EQ(last.userId(), ann);

    EXPECT_EQ(view.captions, std::vector<std::string>{"User Added"});
    // Ann has the new-user profile.
    EXPECT_EQ(hooks.sounds,
              (std::vector<std::string>{"User Signing On", "New User Logged Out", "User Logged Out"}));
    EXPECT_EQ(hooks.mailChecks, 1);
    EXPECT_EQ(hooks.panelRefreshes, 1);
    ASSERT_EQ(hooks.wcx.size(), 1u);
    EXPECT_EQ(hooks.wcx[0].userId, ann);
    EXPECT_EQ(hooks.wcx[0].node, 3);
    EXPECT_EQ(hooks.wcx[0].speed, "33600");
    EXPECT_EQ(hooks.wcx[0].type, 4);
    // The row shows the node's state again, with the caller as the last one.
    EXPECT_EQ(view.rows[2].status, "Down");
    EXPECT_EQ(view.rows[2].caller, "Ann Archer");
    EXPECT_EQ(view.rows[2].image, 2);
    EXPECT_EQ(view.status, "Node Status: Down        Time: 3:05 pm");
}

TEST_F(MonitorFixture, SecondCallOfAKnownUserAddsNoExtraRecord)
{
    logOn(2, "Cy Cole");
    poll();
    ASSERT_TRUE(admin->logoff(2));
    poll();
    logOn(2, "Cy Cole");
    poll();
    ASSERT_TRUE(admin->logoff(2));
    poll();
    EXPECT_EQ(userData->ExtraRecordCount(), 1);
    EXPECT_EQ(userData->LastCallerCount(2), 2);
    EXPECT_EQ(view.captions, std::vector<std::string>{"User Added"});
}

TEST_F(MonitorFixture, TimeOnAcrossMidnightThroughTheBoard)
{
    settings.setCurrentNode(5);
    clock.set(At(23, 50, 12));
    logOn(5, "Bob Baker");
    poll();
    clock.set(At(0, 10, 13));
    ASSERT_TRUE(admin->setActivity(5, "Reading mail"));
    ASSERT_TRUE(admin->touch(5));
    poll();
    EXPECT_EQ(view.rows[4].timeOn, "20");
    EXPECT_EQ(view.rows[4].status, "Reading mail");
    EXPECT_EQ(view.status, "Online: Bob Baker  Activity: Reading mail  TimeOn: 20");
}

TEST_F(MonitorFixture, HiddenNodeListStillFollowsCallersAndTracksCurrentNode)
{
    settings.nodeListOn = false;
    monitor->rebuildNodeList();
    EXPECT_TRUE(view.rows.empty());
    settings.setCurrentNode(2);

    poll();
    EXPECT_EQ(view.status, "Node Status: Waiting for call        Time: 3:05 pm");

    logOn(2, "Ann Archer");
    logOn(6, "Bob Baker");
    ASSERT_TRUE(admin->setActivity(2, "Files"));
    poll();
    EXPECT_NE(monitor->slot(2).userId, 0);
    EXPECT_NE(monitor->slot(6).userId, 0);
    EXPECT_EQ(monitor->onlineCount(), 2);
    EXPECT_EQ(view.status, "Online: Ann Archer  Activity: Files  TimeOn: 0");
    EXPECT_TRUE(view.rewrites.empty());

    ASSERT_TRUE(admin->logoff(2));
    poll();
    EXPECT_EQ(monitor->slot(2).userId, 0);
    EXPECT_EQ(userData->LastCallerCount(2), 1);
    EXPECT_EQ(monitor->onlineCount(), 1);
    // The caller has left: the time on is left empty.
    EXPECT_EQ(view.status.rfind("Online: ", 0), 0u) << view.status;
    EXPECT_EQ(view.status.substr(view.status.size() - 8), "TimeOn: ") << view.status;
    poll();
    EXPECT_EQ(view.status, "Node Status: Waiting for call        Time: 3:05 pm");
}

TEST_F(MonitorFixture, UnchangedStatusTextDoesNotRewriteTheRow)
{
    poll();
    EXPECT_EQ(view.rewrites[1], 1);
    EXPECT_EQ(view.rows[0].status, "Waiting for call");
    clock.set(At(15, 6)); // the status line's time moves on; the row does not change
    poll();
    poll();
    EXPECT_EQ(view.rewrites[1], 1);
    EXPECT_EQ(view.status, "Node Status: Waiting for call        Time: 3:06 pm");

    // A caller on: rewritten when the activity or the time on changes, not otherwise.
    logOn(1, "Ann Archer");
    ASSERT_TRUE(admin->setActivity(1, "Main menu"));
    poll();
    const int afterLogon = view.rewrites[1];
    poll();
    EXPECT_EQ(view.rewrites[1], afterLogon);
    ASSERT_TRUE(admin->setActivity(1, "Doors"));
    poll();
    EXPECT_EQ(view.rewrites[1], afterLogon + 1);
    EXPECT_EQ(view.rows[0].status, "Doors");
}

TEST_F(MonitorFixture, RowRewriteFailureIsLoggedAndThePassGoesOn)
{
    view.throwOnNode = 2;
    settings.setCurrentNode(1);
    poll();
    EXPECT_NE(std::find(view.statusHistory.begin(), view.statusHistory.end(), "Node List Access Violation!"),
              view.statusHistory.end());
    EXPECT_EQ(view.rewrites[3], 1); // the nodes after the failing one are still shown
    const std::string log = errorLog();
    EXPECT_NE(log.find("  --NLEAV- 0: preset"), std::string::npos) << log;
    EXPECT_NE(log.find("  --NLEAV- 0: Waiting for call"), std::string::npos) << log;
    EXPECT_NE(log.find("  --NLEAV- 0: set to space"), std::string::npos) << log;

    // The online pass: name, activity, speed and time on.
    logOn(2, "Bob Baker", "14400");
    ASSERT_TRUE(admin->setActivity(2, "Chat"));
    poll();
    const std::string online = errorLog();
    EXPECT_NE(online.find("  --NLEAV- 0: Bob Baker"), std::string::npos) << online;
    EXPECT_NE(online.find("  --NLEAV- 0: Chat"), std::string::npos) << online;
    EXPECT_NE(online.find("  --NLEAV- 0: 14400"), std::string::npos) << online;
    EXPECT_NE(monitor->slot(2).userId, 0); // still followed
}

TEST_F(MonitorFixture, EventCheckRunsOnEveryTenthPollWhileEventsAreOn)
{
    for (int i = 0; i < 10; ++i)
        poll();
    EXPECT_EQ(hooks.eventChecks, 0);
    settings.eventsOn = true;
    for (int i = 0; i < 9; ++i)
        poll();
    EXPECT_EQ(hooks.eventChecks, 0);
    poll();
    EXPECT_EQ(hooks.eventChecks, 1);
    for (int i = 0; i < 10; ++i)
        poll();
    EXPECT_EQ(hooks.eventChecks, 2);
}

TEST_F(MonitorFixture, SigningOnShowsHyphensAndIsNotFollowedYet)
{
    ASSERT_TRUE(admin->beginLogon(7, "Cy Cole", "2400", true));
    poll();
    EXPECT_EQ(view.rows[6].caller, "--------------");
    EXPECT_EQ(view.rows[6].status, "User Signing On");
    EXPECT_EQ(view.rows[6].speed, "2400");
    EXPECT_EQ(view.rows[6].image, 3);
    EXPECT_EQ(monitor->slot(7).userId, 0);
    EXPECT_EQ(monitor->onlineCount(), 0);
}

// Two callers on one node within one poll: the first one's call must not be lost, and each
// call keeps its own speed and times.
TEST_F(MonitorFixture, ANewCallerWithinOnePollEndsTheEarlierCall)
{
    const int32_t ann = static_cast<int32_t>(IdOf(*admin, "Ann Archer"));
    const int32_t bob = static_cast<int32_t>(IdOf(*admin, "Bob Baker"));
    settings.setCurrentNode(2);
    clock.set(At(10, 0));
    logOn(2, "Ann Archer", "33600");
    poll();
    ASSERT_EQ(monitor->slot(2).userId, ann);

    // Ann leaves and Bob takes the node before the next poll.
    clock.set(At(10, 20));
    ASSERT_TRUE(admin->logoff(2));
    logOn(2, "Bob Baker", "2400");
    poll();

    // Ann's call is recorded as any log-off ...
    ASSERT_EQ(userData->LastCallerCount(2), 1);
    TLastCallerRec last;
    ASSERT_TRUE(userData->ReadLastCaller(1, 2, last));
    EXPECT_EQ(last.userId(), ann);
    EXPECT_EQ(last.Speed(), "33600");
    EXPECT_EQ(last.LogonTime(), "10:00");
    EXPECT_EQ(last.LogDate(), "12/12/26");
    ASSERT_EQ(hooks.wcx.size(), 1u);
    EXPECT_EQ(hooks.wcx[0].userId, ann);
    EXPECT_EQ(hooks.wcx[0].speed, "33600");
    EXPECT_EQ(hooks.mailChecks, 1);
    // ... and Bob is followed from the same poll on.
    EXPECT_EQ(monitor->slot(2).userId, bob);
    EXPECT_EQ(monitor->slot(2).speedText(), "2400");
    EXPECT_EQ(monitor->onlineCount(), 1);
    EXPECT_EQ(view.rows[1].caller, "Bob Baker");
    EXPECT_EQ(view.rows[1].speed, "2400");

    clock.set(At(10, 45));
    ASSERT_TRUE(admin->logoff(2));
    poll();
    EXPECT_EQ(monitor->onlineCount(), 0);
    ASSERT_EQ(userData->LastCallerCount(2), 2);
    ASSERT_TRUE(userData->ReadLastCaller(1, 2, last));
    EXPECT_EQ(last.userId(), bob);
    EXPECT_EQ(last.Speed(), "2400");
    EXPECT_EQ(last.LogonTime(), "10:20");
    ASSERT_TRUE(userData->ReadLastCaller(2, 2, last));
    EXPECT_EQ(last.userId(), ann);
    EXPECT_EQ(userData->LastCallerCount(0), 2);
    ASSERT_EQ(hooks.wcx.size(), 2u);
    EXPECT_EQ(hooks.wcx[1].userId, bob);
    EXPECT_EQ(hooks.wcx[1].speed, "2400");
}

// The same caller hangs up and calls again before the next poll: two calls, not one.
TEST_F(MonitorFixture, TheSameCallersNewCallWithinOnePollEndsTheEarlierCall)
{
    const int32_t cy = static_cast<int32_t>(IdOf(*admin, "Cy Cole"));
    clock.set(At(11, 0));
    logOn(6, "Cy Cole", "9600");
    poll();
    clock.set(At(11, 30));
    ASSERT_TRUE(admin->logoff(6));
    clock.set(At(11, 31));
    logOn(6, "Cy Cole", "19200");
    poll();
    ASSERT_EQ(userData->LastCallerCount(6), 1);
    TLastCallerRec last;
    ASSERT_TRUE(userData->ReadLastCaller(1, 6, last));
    EXPECT_EQ(last.userId(), cy);
    EXPECT_EQ(last.Speed(), "9600");
    EXPECT_EQ(last.LogonTime(), "11:00");
    EXPECT_EQ(monitor->slot(6).userId, cy);
    EXPECT_EQ(monitor->slot(6).speedText(), "19200");
    EXPECT_EQ(monitor->onlineCount(), 1);
    EXPECT_EQ(FileTimeTimeText(monitor->slot(6).startStamp), "11:31");

    // A poll that sees the same call again changes nothing.
    poll();
    EXPECT_EQ(userData->LastCallerCount(6), 1);
    EXPECT_EQ(monitor->onlineCount(), 1);
}

// A new caller still signing on when the poll sees the change: the earlier call ends, and the
// new one is followed once it is on, as any caller.
TEST_F(MonitorFixture, ANewCallerSigningOnIsFollowedWhenOn)
{
    const int32_t ann = static_cast<int32_t>(IdOf(*admin, "Ann Archer"));
    const int32_t cy = static_cast<int32_t>(IdOf(*admin, "Cy Cole"));
    logOn(4, "Ann Archer");
    poll();
    ASSERT_TRUE(admin->logoff(4));
    ASSERT_TRUE(admin->beginLogon(4, "Cy Cole", "9600", false));
    poll();
    EXPECT_EQ(userData->LastCallerCount(4), 1);
    EXPECT_EQ(monitor->slot(4).userId, 0);
    EXPECT_EQ(monitor->onlineCount(), 0);
    poll();
    EXPECT_EQ(view.rows[3].status, "User Signing On");
    EXPECT_EQ(view.rows[3].caller, "--------------");
    ASSERT_TRUE(admin->completeLogon(4));
    poll();
    EXPECT_EQ(monitor->slot(4).userId, cy);
    EXPECT_EQ(monitor->onlineCount(), 1);
    TLastCallerRec last;
    ASSERT_TRUE(userData->ReadLastCaller(1, 4, last));
    EXPECT_EQ(last.userId(), ann);
}

// A caller seen by the state pass and gone by the online pass of the same poll keeps the speed
// and times of the call, in the last-caller files and in the extra record; none of them is
// blank or "01/01/01 00:00".
TEST_F(MonitorFixture, ACallerSeenAndGoneWithinOnePollKeepsTheCallsValues)
{
    const int32_t bob = static_cast<int32_t>(IdOf(*admin, "Bob Baker"));
    // Bob's earlier call left known values in his extra record.
    clock.set(At(9, 0, 11));
    logOn(5, "Bob Baker", "14400");
    poll();
    ASSERT_TRUE(admin->logoff(5));
    poll();

    clock.set(At(16, 40));
    logOn(5, "Bob Baker", "HTTP");
    bool loggedOff = false;
    view.onMessages = [&] {
        if (!loggedOff) {
            loggedOff = true;
            clock.set(At(16, 41));
            ASSERT_TRUE(admin->logoff(5));
        }
    };
    poll();
    ASSERT_TRUE(loggedOff);
    EXPECT_EQ(monitor->slot(5).userId, 0);
    EXPECT_EQ(monitor->onlineCount(), 0);

    TLastCallerRec last;
    for (int node : {5, 0}) {
        ASSERT_TRUE(userData->ReadLastCaller(1, node, last)) << node;
        EXPECT_EQ(last.userId(), bob) << node;
        EXPECT_EQ(last.Speed(), "HTTP") << node;
        EXPECT_EQ(last.LogonTime(), "16:40") << node;
        EXPECT_EQ(last.LogoffTime(), "16:40") << node;
        EXPECT_EQ(last.LogDate(), "12/12/26") << node;
    }
    TExtraUserRec extra;
    ASSERT_TRUE(userData->FindExtraRecord(extra, bob));
    EXPECT_EQ(extra.Speed(), "HTTP");
    EXPECT_EQ(extra.ConnType(), "WebBrowser");
    EXPECT_EQ(extra.LogDate(), "12/12/26");
    EXPECT_EQ(extra.LogonTime(), "16:40");
    ASSERT_EQ(hooks.wcx.size(), 2u);
    EXPECT_EQ(hooks.wcx[1].speed, "HTTP");
}

} // namespace

// The board stops answering while a caller is on: the poll says so once on the status line and in ERROR.LOG,
// asks the board once per poll instead of once per node, keeps the caller followed and the local files as
// they were, and goes on when the board answers again.
TEST_F(MonitorFixture, ABoardThatStopsAnsweringIsReportedOnceAndFollowedAgain)
{
    logOn(2, "Bob Baker");
    poll();
    TUserRec bob;
    ASSERT_TRUE(admin->findUser("Bob Baker", bob));
    const auto bobId = static_cast<int32_t>(bob.Id());
    ASSERT_EQ(monitor->slot(2).userId, bobId);
    ASSERT_TRUE(monitor->boardAnswering());
    board->WildcatServerDeleteContext();
    poll();
    EXPECT_FALSE(monitor->boardAnswering());
    EXPECT_EQ(view.status, NodeMonitor::BoardDownText);
    poll();
    poll();
    EXPECT_FALSE(monitor->boardAnswering());
    EXPECT_EQ(monitor->slot(2).userId, bobId);
    EXPECT_TRUE(hooks.wcx.empty()); // no log-off was taken from the silence

    ASSERT_TRUE(board->WildcatServerCreateContext());
    ASSERT_TRUE(board->LoginSystem());
    ASSERT_TRUE(admin->logoff(2));
    poll();
    EXPECT_TRUE(monitor->boardAnswering());
    EXPECT_EQ(monitor->slot(2).userId, 0); // the call ended and was recorded
    EXPECT_EQ(hooks.wcx.size(), 1u);
    const std::string log = errorLog();
    const auto count = [&log](const std::string& text) {
        std::size_t n = 0;
        for (auto at = log.find(text); at != std::string::npos; at = log.find(text, at + 1))
            ++n;
        return n;
    };
    EXPECT_EQ(count(NodeMonitor::BoardDownText), 1u) << log;
    EXPECT_EQ(count(NodeMonitor::BoardBackText), 1u) << log;
}
