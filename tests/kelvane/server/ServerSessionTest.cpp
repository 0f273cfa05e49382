/*
 * Checks how ServerSession opens a server context, logs in and out, and reports failures through a
 * scripted prompter. FailingBoard derives from SqliteBoard so a test can make chosen steps return
 * false, and it counts every delete call. The Session fixture builds a fresh one-user test board
 * in a temporary directory before each test and removes it afterwards.
 */
#include "kelvane/server/ServerSession.h"
#include "platform/ScriptedPrompter.h"
#include "wcsrv/BoardAdmin.h"
#include "wcsrv/SqliteBoard.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

namespace {

// A board whose chosen steps fail.
class FailingBoard : public SqliteBoard
{
public:
    using SqliteBoard::SqliteBoard;
    // Each flag makes its override return false before the base call is reached, so a failing step
    // never touches the real board.
    bool failContext = false;
    bool failLogin = false;
    bool failLogout = false;
    bool failDelete = false;
    int deletes = 0;
    bool WildcatServerCreateContext() override
    {
        return !failContext && SqliteBoard::WildcatServerCreateContext();
    }
    bool LoginSystem() override { return !failLogin && SqliteBoard::LoginSystem(); }
    bool LogoutUser() override { return !failLogout && SqliteBoard::LogoutUser(); }
    bool WildcatServerDeleteContext() override
    {
        // The count rises before the fail check, so a failing delete is still counted; the login
        // test uses this to see that a second Logout calls nothing.
        ++deletes;
        return !failDelete && SqliteBoard::WildcatServerDeleteContext();
    }
};

class Session : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The test name and the process id make the directory unique per test and per run, so
        // concurrent test processes never share a board.
        dir = std::filesystem::temp_directory_path() /
              ("kvsession-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
               "-" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir);
        std::string error;
        // Every test then opens the board with this same path, ending in a slash.
        ASSERT_TRUE(BoardAdmin::CreateTestBoard(dir.string() + "/", {"Ann Archer"}, &error)) << error;
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    std::filesystem::path dir;
    ScriptedPrompter prompter;
};

TEST_F(Session, LoginAndLogoutOfAGoodBoard)
{
    FailingBoard board(dir.string() + "/");
    ServerSession session(board, prompter);
    ASSERT_TRUE(session.Login(nullptr));
    EXPECT_TRUE(session.ContextOpen());
    EXPECT_TRUE(session.LoggedIn());
    EXPECT_GT(session.LookUpSysop("Sysop"), 0);
    // An unknown name gives -1, and a successful lookup does not set SysopUserId, which stays -1.
    EXPECT_EQ(session.LookUpSysop("Nobody Known"), -1);
    EXPECT_EQ(session.SysopUserId(), -1);
    session.Logout();
    EXPECT_FALSE(session.ContextOpen());
    EXPECT_FALSE(session.LoggedIn());
    EXPECT_TRUE(prompter.shown().empty());
    session.Logout(); // nothing without a context
    EXPECT_EQ(board.deletes, 1);
}

TEST_F(Session, FailuresShowTheirWarnings)
{
    struct Case
    {
        bool context, login;
        const char* warning;
        bool contextOpen;
    };
    // The first case fails context creation, so login is never tried and no context stays open;
    // the second fails only the login step, leaving the context open. Each warning carries its own
    // tag.
    const Case cases[] = {
        {true, false, "Failed to Login to Wildcat Server! [m2]", false},
        {false, true, "Failed to Login to Wildcat Server! [m3]", true},
    };
    for (const Case& c : cases) {
        FailingBoard board(dir.string() + "/");
        board.failContext = c.context;
        board.failLogin = c.login;
        // A fresh prompter for each case keeps one case's warnings out of the next comparison.
        ScriptedPrompter p;
        ServerSession session(board, p);
        EXPECT_FALSE(session.Login(nullptr));
        EXPECT_EQ(p.warnings(), std::vector<std::string>{c.warning});
        EXPECT_EQ(session.ContextOpen(), c.contextOpen);
        EXPECT_FALSE(session.LoggedIn());
    }
}

TEST_F(Session, ConnectFailureIsSilent)
{
    // This directory holds no board, so the connect step fails before any context is made, and
    // unlike the other failures nothing is shown.
    SqliteBoard board((dir / "nothing-here").string() + "/");
    ServerSession session(board, prompter);
    EXPECT_FALSE(session.Login(nullptr));
    EXPECT_TRUE(prompter.shown().empty());
    EXPECT_FALSE(session.ContextOpen());
}

TEST_F(Session, LogoutFailuresShowTheirWarnings)
{
    FailingBoard board(dir.string() + "/");
    ServerSession session(board, prompter);
    ASSERT_TRUE(session.Login(nullptr));
    // Both flags are set after a good login, so Logout meets both failures and shows both
    // warnings, the logout one first.
    board.failLogout = true;
    board.failDelete = true;
    session.Logout();
    EXPECT_EQ(prompter.warnings(),
              (std::vector<std::string>{"Failed to Logout off System!", "Failed to Delete Context!"}));
}

} // namespace
