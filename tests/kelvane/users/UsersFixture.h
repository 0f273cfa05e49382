/*
 * CountingBoard passes each call to the real board it wraps. Its four write methods count every
 * call before anything else, so a refused call is still counted. When refused, the call never
 * reaches the real board. ScriptedSaveChanges answers the unsaved-changes question from a queue.
 * UsersFixture builds TUserData over the counting board, so writes made through that data are
 * counted. The helpers boardUser and changeAnn go to the real board directly, so their reads and
 * writes are not counted.
 */
#pragma once
// A Kelvane home and a real board with three users (tests/kelvane/db/DbFixture.h), the shipped
// profs.dat, a board that counts and can refuse the writes the user editor makes, scripted
// prompts and a fixed clock. Ann Archer is loaded as the current user with an extra record.

#include "common/TextFile.h"
#include "kelvane/users/SaveChangesPrompt.h"
#include "platform/ScriptedPrompter.h"
#include "tests/kelvane/db/DbFixture.h"
#include "wcsrv/WildcatServer.h"

#include <deque>

namespace kvtest {

// The board as the editor sees it: every call goes to the real board; the writes are counted
// and UpdateUser, AddNewUser or DeleteOtherUser can be refused.
class CountingBoard : public WildcatServer
{
public:
    // Keeps a reference, so the wrapped board must outlive this object; the fixture's TearDown
    // releases this before the base class tears down the board.
    explicit CountingBoard(WildcatServer& board) : m_board(board) {}

    // Each counter goes up once per call to its method, whether or not the call succeeds.
    int updates = 0, variableWrites = 0, adds = 0, deletes = 0;
    bool refuseUpdate = false, refuseAdd = false, refuseDelete = false;

    bool WildcatServerConnect(void* w) override { return m_board.WildcatServerConnect(w); }
    bool WildcatServerCreateContext() override { return m_board.WildcatServerCreateContext(); }
    bool WildcatServerDeleteContext() override { return m_board.WildcatServerDeleteContext(); }
    bool LoginSystem() override { return m_board.LoginSystem(); }
    bool LogoutUser() override { return m_board.LogoutUser(); }
    bool GetNodeInfo(int32_t node, TWildcatNodeInfo& info) override
    {
        return m_board.GetNodeInfo(node, info);
    }
    bool GetUserById(uint32_t id, TUserRec& u, int32_t& c) override { return m_board.GetUserById(id, u, c); }
    bool GetUserByName(const std::string& n, TUserRec& u, int32_t& c) override
    {
        return m_board.GetUserByName(n, u, c);
    }
    bool GetFirstUser(int32_t i, TUserRec& u, int32_t& c) override { return m_board.GetFirstUser(i, u, c); }
    bool GetNextUser(int32_t i, TUserRec& u, int32_t& c) override { return m_board.GetNextUser(i, u, c); }
    int32_t GetTotalUsers() override { return m_board.GetTotalUsers(); }
    bool AddNewUser(TUserRec& u) override
    {
        ++adds;
        // The refusal is checked first, so a refused add returns false without touching the real
        // board.
        return !refuseAdd && m_board.AddNewUser(u);
    }
    bool LookupName(const std::string& n, TUserRec& u) override { return m_board.LookupName(n, u); }
    bool UpdateUser(const TUserRec& u) override
    {
        ++updates;
        return !refuseUpdate && m_board.UpdateUser(u);
    }
    bool DeleteOtherUser(const TUserRec& u) override
    {
        ++deletes;
        return !refuseDelete && m_board.DeleteOtherUser(u);
    }
    int32_t GetSecurityProfileCount() override { return m_board.GetSecurityProfileCount(); }
    int32_t GetAccessProfileCount() override { return m_board.GetAccessProfileCount(); }
    bool GetSecurityProfileByIndex(int32_t i, TSecurityProfile& p) override
    {
        return m_board.GetSecurityProfileByIndex(i, p);
    }
    bool GetAccessProfileName(int32_t i, TSecurityProfile& p) override
    {
        return m_board.GetAccessProfileName(i, p);
    }
    int32_t GetConferenceCount() override { return m_board.GetConferenceCount(); }
    int32_t GetUserFirstUnread(uint32_t u, int32_t c) override { return m_board.GetUserFirstUnread(u, c); }
    bool GetMessageById(int32_t c, int32_t id, TMsgHeader& m) override
    {
        return m_board.GetMessageById(c, id, m);
    }
    bool GetMakewild(TMakewild& s) override { return m_board.GetMakewild(s); }
    std::string GetUserVariable(uint32_t u, const std::string& s, const std::string& k,
                                const std::string& d) override
    {
        return m_board.GetUserVariable(u, s, k, d);
    }
    bool SetUserVariable(uint32_t u, const std::string& s, const std::string& k,
                         const std::string& v) override
    {
        // Variable writes are counted but can never be refused.
        ++variableWrites;
        return m_board.SetUserVariable(u, s, k, v);
    }
    ServerError LastError() const override { return m_board.LastError(); }

    // Sums all four counters; 0 means no write method was called at all.
    int writes() const { return updates + variableWrites + adds + deletes; }

private:
    WildcatServer& m_board;
};

class ScriptedSaveChanges : public SaveChangesPrompt
{
public:
    // Answers are used front first, one per question; asked counts every question, including those
    // the queue could not answer.
    std::deque<Answer> answers;
    int asked = 0;
    Answer Ask() override
    {
        ++asked;
        // An unscripted question gets Go Back, which keeps the window open rather than saving or
        // discarding.
        if (answers.empty())
            return Answer::GoBack;
        const Answer a = answers.front();
        answers.pop_front();
        return a;
    }
};

class UsersFixture : public DbFixture
{
protected:
    void SetUp() override
    {
        DbFixture::SetUp();
        // profs.dat is copied in before TUserData is built on the data directory.
        fs::copy_file(SourceDir() + "/data/profs.dat", dataDir + "profs.dat");
        counting = std::make_unique<CountingBoard>(*board);
        // The user data talks to the counting board, not the real one.
        data = std::make_unique<TUserData>(dataDir, *counting, view, *logs);
        ann = userId("Ann Archer");
        // Only Bob and Ann get extra records; Cy Cole has none.
        ASSERT_TRUE(data->AddExtraRecord(static_cast<int32_t>(userId("Bob Baker"))));
        ASSERT_TRUE(data->AddExtraRecord(static_cast<int32_t>(ann)));
        loadCurrent("Ann Archer");
    }

    void TearDown() override
    {
        // Released in the reverse order of SetUp: data first, since it was built on the counting
        // board.
        data.reset();
        counting.reset();
        DbFixture::TearDown();
    }

    // What an opener does: the user by name becomes current, with its extra record.
    void loadCurrent(const std::string& name)
    {
        TUserRec user;
        // A cursor of -1 is passed to the board's lookups here, as in boardUser.
        int32_t cursor = -1;
        ASSERT_TRUE(board->GetUserByName(name, user, cursor)) << name;
        data->currentUser() = user;
        // The result of FindExtraRecord is not checked.
        data->FindExtraRecord(data->currentExtra(), static_cast<int32_t>(user.Id()));
    }

    TUserRec boardUser(uint32_t id)
    {
        TUserRec user;
        int32_t cursor = -1;
        // EXPECT, not ASSERT, because this returns a value; on failure the test goes on with a
        // default record.
        EXPECT_TRUE(board->GetUserById(id, user, cursor));
        return user;
    }

    // Changes Ann's record on the board and reloads her as the current user.
    void changeAnn(const std::function<void(TUserRec&)>& change)
    {
        TUserRec user = boardUser(ann);
        change(user);
        // The update goes straight to the real board, so it is not counted. Reloading afterwards
        // lets a window opened later see the change.
        ASSERT_TRUE(board->UpdateUser(user));
        loadCurrent("Ann Archer");
    }

    std::unique_ptr<CountingBoard> counting;
    ScriptedPrompter prompter;
    ScriptedSaveChanges saveChanges;
    // Filled in by SetUp with Ann's id on the board.
    uint32_t ann = 0;
};

} // namespace kvtest
