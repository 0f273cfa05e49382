#include "PanelFakes.h"

#include "common/TextFile.h"
#include "kelvane/panel/RaisePage.h"
#include "kelvane/panel/SysopPages.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {
class SysopPagesTest : public ::testing::Test
{
protected:
    TempDir dir;
    MemoryBoard board;
    MemorySetup setup;
    RecordingWindow window;
    MemoryView view;
    RecordingLauncher launcher;
    std::string programDir = dir.path();
    std::string dataDir = dir.path() + "data/";
    SysopPages pages{board, setup, window, view, launcher, programDir, dataDir};
    int panelRefreshes = 0;

    void SetUp() override
    {
        std::filesystem::create_directories(dataDir);
        setup.texts["wcHomeDir"] = dir.path() + "wc5";
        board.addUser("SYSOP", "Sysop");
        board.setCaller(3, "Ann Archer");
        board.setCaller(5, "Bob Baker");
        pages.SetUserPanelRefresh([this] { ++panelRefreshes; });
    }
    void unreadMailInConference0()
    {
        board.firstUnread[0] = 4;
        board.messages[0][4] = {4, 0, 0};
    }
};

TEST_F(SysopPagesTest, ASecondPageReplacesLabelReasonAndNode)
{
    WriteTextLines(dataDir + "pagemsg.3", {"Need help", "second line"});
    WriteTextLines(dataDir + "pagemsg.5", {"Upload stuck"});
    EXPECT_TRUE(pages.HandleMessage("KV_PAGE_SYSOP", 3, 0));
    EXPECT_TRUE(view.pageButtons);
    EXPECT_EQ(view.pageLabel, "Page from: Ann Archer on node 3 - Reason: Need help");
    EXPECT_EQ(window.statusTexts.back(), "Reason: Need help");

    EXPECT_TRUE(pages.HandleMessage("KV_PAGE_SYSOP", 5, 0));
    EXPECT_EQ(view.pageLabel, "Page from: Bob Baker on node 5 - Reason: Upload stuck");
    EXPECT_TRUE(view.pageLabelVisible);
    EXPECT_EQ(window.statusTexts.back(), "Reason: Upload stuck");
    EXPECT_EQ(pages.PagingNode(), 5);

    pages.AnswerPage();
    EXPECT_FALSE(view.pageButtons);
    EXPECT_FALSE(view.pageLabelVisible);
    EXPECT_FALSE(pages.PageAlert());
    EXPECT_EQ(panelRefreshes, 1);
    ASSERT_EQ(launcher.launches.size(), 1u);
    EXPECT_EQ(launcher.launches[0].file, dir.path() + "wc5/wcView.exe");
    EXPECT_EQ(launcher.launches[0].params, "5");
    EXPECT_EQ(launcher.launches[0].show, 5);
}

TEST_F(SysopPagesTest, AMissingReasonFileGivesNoReasonFound)
{
    pages.PageFromNode(3);
    EXPECT_EQ(window.statusTexts.back(), "Reason: No reason found.");
    // A node the board does not know still shows the buttons, the node and the reason.
    view.pageLabelVisible = false;
    pages.PageFromNode(70);
    EXPECT_TRUE(view.pageButtons);
    EXPECT_TRUE(view.pageLabelVisible);
    EXPECT_EQ(view.pageLabel, "Page from: node 70 - Reason: No reason found.");
    EXPECT_EQ(pages.PagingNode(), 70);
}

TEST_F(SysopPagesTest, WordZeroPlaysThePageSoundWhileThePageAlertIsOn)
{
    EXPECT_TRUE(pages.HandleMessage("KV_PAGE_SYSOP", 0, 0));
    EXPECT_EQ(setup.sounds, std::vector<std::string>{"Sysop Page"});

    EXPECT_TRUE(pages.HandleMessage("KV_PAGE_SYSOP", -1, 1)); // long 1 dismisses
    EXPECT_FALSE(pages.PageAlert());
    EXPECT_TRUE(launcher.launches.empty());
    EXPECT_TRUE(pages.HandleMessage("KV_PAGE_SYSOP", 0, 7));
    EXPECT_EQ(setup.sounds.size(), 1u); // alert off: silent

    pages.PageFromNode(3); // each page turns it on again
    pages.HandleMessage("KV_PAGE_SYSOP", 0, 0);
    EXPECT_EQ(setup.sounds.size(), 2u);
}

TEST_F(SysopPagesTest, QuestionnaireAndUnknownMessages)
{
    EXPECT_TRUE(pages.HandleMessage("KV_NEWQUEST", 12, 34));
    EXPECT_EQ(setup.sounds, std::vector<std::string>{"New User Questionnaire"});
    EXPECT_FALSE(pages.HandleMessage("I am Kelvane", 0, 0));
    EXPECT_FALSE(pages.HandleMessage("kv_page_sysop", 3, 0));
}

TEST_F(SysopPagesTest, NewMailPlaysOnceAndStaysSilentWhileUnread)
{
    unreadMailInConference0();
    EXPECT_TRUE(pages.HandleMessage("KV_CHECK_MAIL", 0, 0));
    EXPECT_EQ(setup.sounds, std::vector<std::string>{"New Mail"});
    EXPECT_EQ(view.mailPicture, 1);
    EXPECT_EQ(window.statusTexts.front(), "Checking Mail for: Sysop");
    EXPECT_EQ(board.nameLookups.back(), "SYSOP");
    pages.CheckSysopMail();
    pages.CheckSysopMail();
    EXPECT_EQ(setup.sounds.size(), 1u);
    EXPECT_EQ(view.mailPicture, 1);

    board.messages[0][4].read = 1; // read now
    pages.CheckSysopMail();
    EXPECT_EQ(view.mailPicture, 0);
    EXPECT_FALSE(pages.MailAlert());
    board.messages[0][4].read = 0; // new mail again
    pages.CheckSysopMail();
    EXPECT_EQ(setup.sounds.size(), 2u);
}

TEST_F(SysopPagesTest, AnUnknownSysopEndsTheCheckInSilence)
{
    unreadMailInConference0();
    setup.texts["SysopName"] = "Nobody";
    pages.CheckSysopMail();
    pages.CheckInbox();
    EXPECT_EQ(view.mailPicture, -1);
    EXPECT_TRUE(setup.sounds.empty());
}

TEST(UnreadMail, TheWalkOfConferenceZeroAndTheOtherConferences)
{
    using M = MemoryBoard::Message;
    struct Case
    {
        const char* what;
        int32_t first0;
        std::vector<M> conf0;
        int32_t first2;
        std::vector<M> conf2;
        bool mail;
        int count;
    } cases[] = {
        {"nothing at all", 0, {}, 0, {}, false, 0},
        {"first unread is unread", 2, {{2, 0, 0}}, 0, {}, true, 1},
        {"read first, unread later in the chain", 2, {{2, 1, 5}, {5, 0, 9}, {9, 0, 0}}, 0, {}, true, 2},
        {"the chain reaches a message that cannot be read", 2, {{2, 1, 5}, {9, 0, 0}}, 0, {}, false, 0},
        {"a chain that does not move forward ends", 5, {{5, 1, 5}}, 0, {}, false, 0},
        {"a chain that steps back ends", 5, {{5, 1, 2}, {2, 0, 0}}, 0, {}, false, 0},
        {"first unread cannot be read", 3, {}, 0, {}, false, 0},
        {"another conference has unread mail", 0, {}, 7, {{7, 0, 0}}, true, 1},
        {"another conference's first is read", 0, {}, 7, {{7, 1, 8}, {8, 0, 0}}, false, 0},
        {"both", 2, {{2, 0, 3}, {3, 0, 0}}, 7, {{7, 0, 0}}, true, 3},
    };
    for (const auto& c : cases) {
        MemoryBoard board;
        board.firstUnread[0] = c.first0;
        board.firstUnread[2] = c.first2;
        for (const auto& m : c.conf0)
            board.messages[0][m.number] = m;
        for (const auto& m : c.conf2)
            board.messages[2][m.number] = m;
        EXPECT_EQ(HasUnreadMail(board, 1), c.mail) << c.what;
        EXPECT_EQ(CountUnreadMail(board, 1), c.count) << c.what;
    }
}

TEST_F(SysopPagesTest, CheckInboxByHand)
{
    pages.CheckInbox();
    EXPECT_EQ(setup.sounds, std::vector<std::string>{"No Mail"});
    EXPECT_EQ(view.mailPicture, 0);
    EXPECT_EQ(window.statusTexts.back(), "No unread mail for Sysop.");

    unreadMailInConference0();
    pages.CheckInbox(); // no kvpm.exe: the sound, and the count on the status bar
    EXPECT_EQ(setup.sounds.back(), "New Mail");
    EXPECT_EQ(window.statusTexts.back(), "Sysop has 1 unread message.");
    EXPECT_EQ(view.mailPicture, 1);
    EXPECT_FALSE(pages.MailAlert()); // the alert is not changed here

    std::ofstream(programDir + "kvpm.exe") << "x";
    pages.CheckInbox();
    EXPECT_EQ(setup.sounds.size(), 2u);
    ASSERT_EQ(launcher.launches.size(), 1u);
    EXPECT_EQ(launcher.launches[0].file, programDir + "kvpm.exe");
    EXPECT_EQ(launcher.launches[0].params, "");
}

TEST(RaisePageTest, WritesTheReasonAndSendsThePage)
{
    TempDir home;
    std::vector<std::tuple<std::string, int64_t, int64_t>> sent;
    auto send = [&](const std::string& name, int64_t word, int64_t lparam) {
        sent.emplace_back(name, word, lparam);
        return true;
    };
    ASSERT_TRUE(RaisePage(home.path(), 3, "Need help", send));
    std::string bytes;
    ASSERT_TRUE(ReadWholeFile(home.path() + "data/pagemsg.3", bytes));
    EXPECT_EQ(bytes, "Need help\r\n");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], std::make_tuple(std::string("KV_PAGE_SYSOP"), int64_t{3}, int64_t{0}));

    EXPECT_FALSE(RaisePage(home.path(), 0, "x", send));
    EXPECT_FALSE(RaisePage(home.path(), 4, "x", [](const std::string&, int64_t, int64_t) { return false; }));
    EXPECT_EQ(sent.size(), 1u);
}

TEST(RaisePageTest, TheReasonReachesThePagePanel)
{
    TempDir home;
    MemoryBoard board;
    board.setCaller(3, "Ann Archer");
    MemorySetup setup;
    RecordingWindow window;
    MemoryView view;
    RecordingLauncher launcher;
    SysopPages pages(board, setup, window, view, launcher, home.path(), home.path() + "data");
    ASSERT_TRUE(
        RaisePage(home.path(), 3, "Need help", [&](const std::string& name, int64_t word, int64_t lparam) {
            return pages.HandleMessage(name, word, lparam);
        }));
    EXPECT_EQ(view.pageLabel, "Page from: Ann Archer on node 3 - Reason: Need help");
    EXPECT_EQ(window.statusTexts.back(), "Reason: Need help");
}
} // namespace
