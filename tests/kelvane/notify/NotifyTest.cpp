/*
 * Checks how the notification wiring turns monitor polls, bus messages and mail checks into online
 * counts and notices for a Notifier. RecordingNotifier captures every call in order, so each test
 * compares whole sequences. The fixture's poll runs the window's timer handler and then the
 * wiring's afterPoll, the same order the timer uses. Each test stops the form's poll timer so that
 * only its explicit polls run. The last test drives the tray notifier on a platform with no tray.
 */
#include "kelvane/history/CallRecorder.h"
#include "kelvane/notify/NotifyWiring.h"
#include "kelvane/notify/TrayNotifier.h"
#include "tests/kelvane/app/FormFixture.h"
#include "tests/platform/QtTestApp.h"

#include <QTimer>

#include <vector>

namespace {

// Shows nothing; it keeps every count and notice in call order so a test can see both duplicates
// and omissions.
class RecordingNotifier : public Notifier
{
public:
    std::vector<int> counts;
    std::vector<Notice> notices;
    void setOnlineCount(int count) override { counts.push_back(count); }
    void notify(const Notice& notice) override { notices.push_back(notice); }
};

class Notifications : public kvtest::FormFixture
{
protected:
    // Completing the logon at once puts the caller fully on, not signing on, before the next poll
    // sees the node.
    void logOn(int node, const char* name, const char* speed)
    {
        ASSERT_TRUE(admin->beginLogon(node, name, speed, false));
        ASSERT_TRUE(admin->completeLogon(node));
    }
    // One poll as the timer runs it: the window's poll, then what follows it.
    void poll(NotifyWiring& wiring)
    {
        form->WaitingForCallTimerTimer();
        wiring.afterPoll();
    }
};

TEST_F(Notifications, CountsPagesNewUsersAndLogOnsReachTheNotifier)
{
    writeIni("[Notify]\r\nLogOns=1\r\n");
    TForm1& f = startForm();
    f.pollTimer()->stop();
    CallRecorder recorder(home + "data/", nullptr);
    // Finished calls go to the recorder, as they do when the window runs.
    f.hooks().callFinished = [&recorder](const FinishedCall& call) { recorder.Record(call); };
    RecordingNotifier notifier;
    NotifyWiring wiring(f, *board, recorder, ini, &notifier);

    poll(wiring);
    logOn(2, "Bob Baker", "33600");
    logOn(3, "Cy Cole", "HTTP");
    poll(wiring);
    poll(wiring); // nothing new: no second notice, no second count
    wiring.busMessage(QStringLiteral("KV_PAGE_SYSOP"), 2, 0);
    wiring.busMessage(QStringLiteral("KV_CHECK_MAIL"), 0, 0);
    ASSERT_TRUE(admin->logoff(3));
    poll(wiring);

    // First poll with nobody on gives 0, Bob and Cy give 2, the repeated poll adds nothing because
    // the count is unchanged, and Cy's log-off gives 1.
    EXPECT_EQ(notifier.counts, (std::vector<int>{0, 2, 1}));
    const std::vector<Notice> expected = {
        {Notice::Kind::LogOn, "Log-on", "Bob Baker logged on to node 2 (33600).", 2},
        {Notice::Kind::LogOn, "Log-on", "Cy Cole logged on to node 3 (HTTP).", 3},
        {Notice::Kind::SysopPage, "Sysop page", "Bob Baker on node 2 pages the sysop.", 2},
        {Notice::Kind::NewUserLeft, "New user logged off", "Cy Cole left node 3 after 0 minutes.", 3},
    };
    // The page from node 2 names Bob, its caller. KV_CHECK_MAIL adds nothing because the sysop has
    // no mail. Cy's log-off is told as a new user leaving.
    EXPECT_EQ(notifier.notices, expected);

    // A click on the page's notice: the window comes forward on node 2.
    wiring.activate(2);
    EXPECT_EQ(f.settings().currentNode(), 2);
}

TEST_F(Notifications, LogOnsAreSilentUntilTheSysopTurnsThemOn)
{
    TForm1& f = startForm();
    f.pollTimer()->stop();
    CallRecorder recorder(home + "data/", nullptr);
    RecordingNotifier notifier;
    NotifyWiring wiring(f, *board, recorder, ini, &notifier);
    logOn(2, "Bob Baker", "33600");
    poll(wiring);
    EXPECT_TRUE(notifier.notices.empty());
    // The online count is still reported while log-on notices are off.
    EXPECT_EQ(notifier.counts, std::vector<int>{1});
    // A page from a node without a known caller still names the node.
    wiring.busMessage(QStringLiteral("KV_PAGE_SYSOP"), 7, 0);
    ASSERT_EQ(notifier.notices.size(), 1u);
    // Node 7 has no caller, so the text names only the node.
    EXPECT_EQ(notifier.notices[0].text, "The caller on node 7 pages the sysop.");
}

TEST_F(Notifications, NewMailForTheSysopIsToldOnceWhenTheMailCheckFindsIt)
{
    TForm1& f = startForm();
    f.pollTimer()->stop();
    int panelChecks = 0;
    f.hooks().checkSysopMail = [&panelChecks] { ++panelChecks; };
    CallRecorder recorder(home + "data/", nullptr);
    RecordingNotifier notifier;
    {
        NotifyWiring wiring(f, *board, recorder, ini, &notifier);
        f.hooks().checkSysopMail();
        EXPECT_TRUE(notifier.notices.empty()); // no mail yet
        ASSERT_GT(admin->addMessage(0, "Ann Archer", "Sysop", "Hello"), 0);
        f.hooks().checkSysopMail();
        f.hooks().checkSysopMail();                               // still the same unread mail
        wiring.busMessage(QStringLiteral("KV_CHECK_MAIL"), 0, 0); // the board side's check
        // Three hook calls reach the panel counter; the bus message's check does not. The unread
        // mail is told only once, although three checks find it.
        EXPECT_EQ(panelChecks, 3);
        EXPECT_EQ(notifier.notices,
                  (std::vector<Notice>{{Notice::Kind::NewMail, "New mail", "New mail for the sysop.", 0}}));
    }
    // Gone with the wiring: the panel's own check again.
    f.hooks().checkSysopMail();
    // With the wiring gone, the hook counts on the panel alone again: 3 + 1 = 4, and no new
    // notice.
    EXPECT_EQ(panelChecks, 4);
    EXPECT_EQ(notifier.notices.size(), 1u);
}

TEST(TrayNotifier, WithoutATrayNothingBreaksAndTheIconCarriesTheCount)
{
    // The offscreen platform has no tray: the notifier takes every call and shows nothing.
    int activated = -1;
    TrayNotifier tray(QIcon(), [&activated](int node) { activated = node; });
    EXPECT_FALSE(tray.available());
    tray.setOnlineCount(3);
    tray.notify({Notice::Kind::SysopPage, "Sysop page", "x", 2});
    EXPECT_EQ(activated, -1);
    const QImage none = TrayNotifier::CountIcon(QIcon(), 0).pixmap(64, 64).toImage();
    const QImage three = TrayNotifier::CountIcon(QIcon(), 3).pixmap(64, 64).toImage();
    // The icon for 3 must differ from the icon for 0, so the count shows on the image.
    EXPECT_NE(none, three);
    three.save(QStringLiteral("/tmp/kv-tray-icon.png"));
}

} // namespace
