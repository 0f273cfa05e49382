// The board server through the WildcatServer interface: the failure rule, names, walks,
// messages, user variables and the fixed parts of a new board.

#include "WcsrvTestSupport.h"

#include "common/Text.h"
#include "wcsrv/BoardAdmin.h"
#include "wcsrv/BoardFiles.h"
#include "wcsrv/SqliteBoard.h"

#include <SQLiteCpp/Database.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <gtest/gtest.h>
#include <thread>

namespace {

// board is built from dir.path() before SetUp creates the board, so it can only be opened once
// CreateTestBoard has run.
class BoardTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::string error;
        ASSERT_TRUE(BoardAdmin::CreateTestBoard(dir.path(), {"Ann Archer", "Bob Baker", "Cy Cole"}, &error))
            << error;
        ASSERT_TRUE(board.open()) << board.lastErrorText();
    }

    TempDir dir;
    SqliteBoard board{dir.path()};
};

// Pattern gives a record with every byte 0xAB. Comparing bytes against it after a failed call
// shows that the call wrote nothing into the record.
template <typename Rec> Rec Pattern()
{
    Rec r;
    r.bytes.fill(0xAB);
    return r;
}

// One lookup: its call on a board, and the record it would fill.
struct Lookup
{
    const char* name;
    // The lookups differ in signature, so each is wrapped to take the raw record bytes and a
    // cursor, which lets one loop test them all.
    std::function<bool(WildcatServer&, std::array<uint8_t, 896>&, int32_t&)> call;
};

// Every lookup that must fail on the fixture board (nothing of that name or number exists).
std::vector<Lookup> MissingLookups()
{
    // The wrapper copies the bytes into a TUserRec, runs the call and copies them back. Anything
    // the call writes, even on failure, therefore reaches the test's array.
    auto user = [](auto f) {
        return [f](WildcatServer& s, std::array<uint8_t, 896>& bytes, int32_t& cursor) {
            TUserRec r;
            r.bytes = bytes;
            const bool ok = f(s, r, cursor);
            bytes = r.bytes;
            return ok;
        };
    };
    return {
        {"GetUserById",
         user([](WildcatServer& s, TUserRec& r, int32_t& c) { return s.GetUserById(99, r, c); })},
        {"GetUserByName", user([](WildcatServer& s, TUserRec& r, int32_t& c) {
             return s.GetUserByName("Nobody Here", r, c);
         })},
        {"LookupName",
         user([](WildcatServer& s, TUserRec& r, int32_t&) { return s.LookupName("Nobody Here", r); })},
        {"GetFirstUser bad index",
         user([](WildcatServer& s, TUserRec& r, int32_t& c) { return s.GetFirstUser(7, r, c); })},
    };
}

} // namespace

TEST_F(BoardTest, FailedLookupsLeaveRecordAndCursorAndSayNotFound)
{
    for (const Lookup& lookup : MissingLookups()) {
        SCOPED_TRACE(lookup.name);
        std::array<uint8_t, 896> bytes;
        bytes.fill(0xAB);
        int32_t cursor = 1234;
        // A failed lookup must return false, report NotFound, and leave both the record bytes and
        // the cursor (1234) unchanged.
        EXPECT_FALSE(lookup.call(board, bytes, cursor));
        EXPECT_EQ(board.LastError(), ServerError::NotFound);
        EXPECT_EQ(bytes, Pattern<TUserRec>().bytes);
        EXPECT_EQ(cursor, 1234);
    }

    // The other records.
    TWildcatNodeInfo node = Pattern<TWildcatNodeInfo>();
    // Nodes are numbered 1 to 80, so 0, 81 and -1 are all outside.
    for (int n : {0, 81, -1}) {
        EXPECT_FALSE(board.GetNodeInfo(n, node));
        EXPECT_EQ(board.LastError(), ServerError::NotFound);
    }
    EXPECT_EQ(node.bytes, Pattern<TWildcatNodeInfo>().bytes);

    TMsgHeader msg = Pattern<TMsgHeader>();
    // The fixture board has no message 1 in conference 0, and there are only 5 conferences, so 42
    // does not exist.
    EXPECT_FALSE(board.GetMessageById(0, 1, msg));
    EXPECT_EQ(board.LastError(), ServerError::NotFound);
    EXPECT_FALSE(board.GetMessageById(42, 1, msg));
    EXPECT_EQ(msg.bytes, Pattern<TMsgHeader>().bytes);

    TSecurityProfile prof = Pattern<TSecurityProfile>();
    // An index equal to the count is one past the last profile.
    EXPECT_FALSE(board.GetSecurityProfileByIndex(board.GetSecurityProfileCount(), prof));
    EXPECT_EQ(board.LastError(), ServerError::NotFound);
    EXPECT_FALSE(board.GetAccessProfileName(-1, prof));
    EXPECT_EQ(prof.bytes, Pattern<TSecurityProfile>().bytes);

    // The end of a walk.
    TUserRec user;
    int32_t cursor = -1;
    ASSERT_TRUE(board.GetFirstUser(0, user, cursor));
    // When the walk ends, the failing GetNextUser leaves the last record (Cy Cole, id 4) and its
    // cursor in place.
    while (board.GetNextUser(0, user, cursor)) {
    }
    EXPECT_EQ(board.LastError(), ServerError::NotFound);
    EXPECT_EQ(user.name(), "Cy Cole");
    EXPECT_EQ(cursor, 4);

    // A success clears the error.
    EXPECT_TRUE(board.GetUserById(2, user, cursor));
    EXPECT_EQ(board.LastError(), ServerError::None);
}

TEST(BoardUnavailable, CallsWithoutContextOrBoardSayUnavailableAndLeaveRecords)
{
    TempDir dir;
    ASSERT_TRUE(BoardAdmin::CreateTestBoard(dir.path(), {"Ann Archer"}));
    // noContext points at a real board but is never opened. noBoard points at a directory with no
    // database, so Connect already fails.
    SqliteBoard noContext(dir.path());
    SqliteBoard noBoard(dir.file("elsewhere"));
    EXPECT_FALSE(noBoard.WildcatServerConnect(nullptr));
    EXPECT_EQ(noBoard.LastError(), ServerError::Unavailable);
    EXPECT_FALSE(noBoard.WildcatServerCreateContext());
    EXPECT_EQ(noBoard.LastError(), ServerError::Unavailable);

    for (SqliteBoard* b : {&noContext, &noBoard}) {
        TUserRec user = Pattern<TUserRec>();
        int32_t cursor = 77;
        EXPECT_FALSE(b->GetUserById(2, user, cursor));
        EXPECT_EQ(b->LastError(), ServerError::Unavailable);
        EXPECT_FALSE(b->GetUserByName("Ann Archer", user, cursor));
        EXPECT_FALSE(b->GetFirstUser(0, user, cursor));
        EXPECT_FALSE(b->GetNextUser(2, user, cursor));
        EXPECT_EQ(b->LastError(), ServerError::Unavailable);
        EXPECT_FALSE(b->LookupName("Ann Archer", user));
        EXPECT_EQ(user.bytes, Pattern<TUserRec>().bytes);
        EXPECT_EQ(cursor, 77);
        TWildcatNodeInfo node = Pattern<TWildcatNodeInfo>();
        EXPECT_FALSE(b->GetNodeInfo(1, node));
        EXPECT_EQ(node.bytes, Pattern<TWildcatNodeInfo>().bytes);
        EXPECT_EQ(b->LastError(), ServerError::Unavailable);
        // GetTotalUsers returns 0 here as it would for an empty board. Only LastError tells the
        // two apart.
        EXPECT_EQ(b->GetTotalUsers(), 0);
        EXPECT_EQ(b->LastError(), ServerError::Unavailable);
        EXPECT_FALSE(b->LoginSystem());
        // Without a board, the caller's default comes back unchanged.
        EXPECT_EQ(b->GetUserVariable(2, "Profile", "Comment1", "dflt"), "dflt");
        EXPECT_EQ(b->LastError(), ServerError::Unavailable);
    }
}

TEST(BoardUnavailable, CorruptOrForeignDatabaseIsUnavailable)
{
    struct Case
    {
        const char* name;
        std::string bytes;
    };
    for (const Case& c : {Case{"garbage", std::string(5000, 'x')}, Case{"empty", std::string()}}) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        std::ofstream(BoardDatabasePath(dir.path()), std::ios::binary) << c.bytes;
        SqliteBoard board(dir.path());
        // Connect only needs a file to be present. The contents are first tried in CreateContext,
        // which fails for both the garbage and the empty file.
        EXPECT_TRUE(board.WildcatServerConnect(nullptr)); // a file is there
        EXPECT_FALSE(board.WildcatServerCreateContext());
        EXPECT_EQ(board.LastError(), ServerError::Unavailable);
        TUserRec user = Pattern<TUserRec>();
        int32_t cursor = -1;
        EXPECT_FALSE(board.GetUserById(1, user, cursor));
        EXPECT_EQ(board.LastError(), ServerError::Unavailable);
    }
}

TEST_F(BoardTest, LockedBoardIsUnavailableAndChangesNothing)
{
    // The short busy timeout makes the blocked writes fail within 50 ms instead of waiting. BEGIN
    // IMMEDIATE on the other connection holds the write lock until the ROLLBACK.
    board.setBusyTimeout(50);
    SQLite::Database other(BoardDatabasePath(dir.path()), SQLite::OPEN_READWRITE);
    other.exec("BEGIN IMMEDIATE");
    TUserRec ann;
    int32_t cursor = -1;
    ASSERT_TRUE(board.GetUserByName("Ann Archer", ann, cursor)); // readers still read in WAL mode
    TUserRec renamed = ann;
    renamed.setName("Ann Other");
    // Both writes fail as Unavailable, and the lookup after the ROLLBACK shows that the rename did
    // not land.
    EXPECT_FALSE(board.UpdateUser(renamed));
    EXPECT_EQ(board.LastError(), ServerError::Unavailable);
    EXPECT_FALSE(board.SetUserVariable(ann.Id(), "Profile", "Comment1", "x"));
    EXPECT_EQ(board.LastError(), ServerError::Unavailable);
    other.exec("ROLLBACK");

    TUserRec again;
    ASSERT_TRUE(board.GetUserById(ann.Id(), again, cursor));
    EXPECT_EQ(again.name(), "Ann Archer");
    EXPECT_TRUE(board.UpdateUser(renamed)); // once free, the same call goes through
}

TEST_F(BoardTest, NamesAreUniqueWithoutRegardToCase)
{
    const std::string elodie = "\xC9lodie Roux"; // "Élodie Roux" in Windows-1252
    TUserRec e;
    e.setName(elodie);
    ASSERT_TRUE(board.AddNewUser(e));
    // The sysop is id 1 and the three fixture users are 2 to 4, so the next id is 5.
    EXPECT_EQ(e.Id(), 5u);

    // Case folding covers accented letters too, so the upper-case form of the added name counts as
    // taken.
    for (const std::string& taken :
         {std::string("ann archer"), std::string("BOB BAKER"), std::string("\xE9LODIE ROUX")}) {
        SCOPED_TRACE(taken);
        TUserRec dup;
        dup.setName(taken);
        // A taken name fails with NotFound and leaves the record's id at 0. The same spelling
        // still finds the existing user by either lookup.
        EXPECT_FALSE(board.AddNewUser(dup));
        EXPECT_EQ(board.LastError(), ServerError::NotFound);
        EXPECT_EQ(dup.Id(), 0u);
        TUserRec found;
        int32_t cursor = -1;
        EXPECT_TRUE(board.GetUserByName(taken, found, cursor));
        EXPECT_TRUE(board.LookupName(taken, found));
        EXPECT_TRUE(SameText(found.name(), taken));
    }
    EXPECT_EQ(board.GetTotalUsers(), 5);

    // A rename onto another user's name is refused; a change of case of one's own name is not.
    TUserRec bob;
    int32_t cursor = -1;
    ASSERT_TRUE(board.GetUserByName("Bob Baker", bob, cursor));
    TUserRec clash = bob;
    clash.setName("CY COLE");
    // A clash is only with another user's name, so Bob may recase his own name but may not take
    // Cy's.
    EXPECT_FALSE(board.UpdateUser(clash));
    EXPECT_EQ(board.LastError(), ServerError::NotFound);
    TUserRec lower = bob;
    lower.setName("bob baker");
    EXPECT_TRUE(board.UpdateUser(lower));
    ASSERT_TRUE(board.GetUserById(bob.Id(), bob, cursor));
    EXPECT_EQ(bob.name(), "bob baker");
}

TEST_F(BoardTest, AddAndDeleteKeepIdsAndUnnamedBytes)
{
    TUserRec u;
    u.setName("Dee Dale");
    u.bytes[0] = 0x11; // not used by the programs: carried unchanged
    u.bytes[860] = 0x22;
    // The id given is ignored, and AddNewUser writes the assigned id, 5, back into u.
    u.setId(999); // the server assigns the id
    ASSERT_TRUE(board.AddNewUser(u));
    EXPECT_EQ(u.Id(), 5u);
    TUserRec back;
    int32_t cursor = -1;
    ASSERT_TRUE(board.GetUserById(5, back, cursor));
    // A lookup by id also sets the cursor to that id, so a walk could go on from this record.
    EXPECT_EQ(cursor, 5);
    EXPECT_EQ(back.Id(), 5u);
    EXPECT_EQ(back.bytes[0], 0x11);
    EXPECT_EQ(back.bytes[860], 0x22);
    EXPECT_EQ(back.bytes, u.bytes);

    ASSERT_TRUE(board.SetUserVariable(5, "Profile", "Comment1", "keep"));
    ASSERT_TRUE(board.DeleteOtherUser(back));
    EXPECT_FALSE(board.GetUserById(5, back, cursor));
    EXPECT_EQ(board.LastError(), ServerError::NotFound);
    // A record already deleted can be neither deleted nor updated again, and both attempts report
    // NotFound.
    EXPECT_FALSE(board.DeleteOtherUser(back));
    EXPECT_EQ(board.LastError(), ServerError::NotFound);
    EXPECT_FALSE(board.UpdateUser(back));
    EXPECT_EQ(board.LastError(), ServerError::NotFound);

    // Ids of deleted users are not given again: files keyed by user id stay right.
    TUserRec next;
    next.setName("Eve Ellis");
    ASSERT_TRUE(board.AddNewUser(next));
    // Eve gets 6 although 5 is free, and no variable set for 5 shows up under 6.
    EXPECT_EQ(next.Id(), 6u);
    EXPECT_EQ(board.GetUserVariable(6, "Profile", "Comment1", ""), "");
}

namespace {
// Walk gathers names in the order of the given index and checks that the cursor equals the id of
// each record returned.
std::vector<std::string> Walk(WildcatServer& board, int index)
{
    std::vector<std::string> names;
    TUserRec user;
    int32_t cursor = -1;
    for (bool ok = board.GetFirstUser(index, user, cursor); ok; ok = board.GetNextUser(index, user, cursor)) {
        EXPECT_EQ(static_cast<uint32_t>(cursor), user.Id());
        names.push_back(user.name());
    }
    return names;
}
} // namespace

TEST(BoardWalk, IdOrderAndNameOrderOverManyBatches)
{
    TempDir dir;
    std::vector<std::string> names;
    // i = 0 gives "USER 1000" with id 2, and i = 299 gives "user 701" with id 301. The extra name
    // takes id 302, so with the sysop there are 302 users.
    for (int i = 0; i < 300; ++i) // ids ascend while names run backwards, in mixed case
        names.push_back((i % 2 ? "user " : "USER ") + std::to_string(1000 - i));
    names.push_back("\xE9mile Zola"); // é sorts as É, after Z
    ASSERT_TRUE(BoardAdmin::CreateTestBoard(dir.path(), names));
    SqliteBoard board(dir.path());
    ASSERT_TRUE(board.open());

    const std::vector<std::string> byId = Walk(board, 0);
    ASSERT_EQ(byId.size(), 302u);
    EXPECT_EQ(byId[0], "Sysop");
    EXPECT_EQ(byId[1], "USER 1000");
    EXPECT_EQ(byId[300], "user 701");

    const std::vector<std::string> byName = Walk(board, 2);
    ASSERT_EQ(byName.size(), 302u);
    // Each name must be strictly below the next under CompareText. The names alternate in case, so
    // any case-sensitive order would fail this.
    for (std::size_t i = 1; i < byName.size(); ++i)
        EXPECT_LT(CompareText(byName[i - 1], byName[i]), 0) << byName[i - 1] << " / " << byName[i];
    EXPECT_EQ(byName.front(), "Sysop");
    EXPECT_EQ(byName[1], "USER 1000"); // digits compare as text: "1000" < "701"
    EXPECT_EQ(byName.back(), "\xE9mile Zola");
    EXPECT_EQ(board.GetTotalUsers(), 302);
}

TEST_F(BoardTest, WalkGoesOnFromALookupAndSeesOtherProcessesChanges)
{
    TUserRec user;
    int32_t cursor = -1;
    ASSERT_TRUE(board.GetUserByName("bob baker", user, cursor));
    // A lookup by name sets the cursor, and the walk by name goes on from that record: after Bob
    // comes Cy.
    ASSERT_TRUE(board.GetNextUser(2, user, cursor));
    EXPECT_EQ(user.name(), "Cy Cole");

    // Mid-walk, another connection changes a user ahead and adds one: the walk shows both.
    cursor = -1;
    ASSERT_TRUE(board.GetFirstUser(2, user, cursor));
    EXPECT_EQ(user.name(), "Ann Archer");
    {
        BoardAdmin admin(dir.path());
        TUserRec cy;
        ASSERT_TRUE(admin.findUser("Cy Cole", cy));
        cy.setTitle("Changed");
        ASSERT_TRUE(admin.updateUser(cy));
        ASSERT_NE(admin.addUser("Dee Dale"), 0u);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(30)); // past the read-ahead's trust span
    std::vector<std::string> rest;
    std::string title;
    while (board.GetNextUser(2, user, cursor)) {
        rest.push_back(user.name());
        if (user.name() == "Cy Cole")
            title = user.Title();
    }
    EXPECT_EQ(rest, (std::vector<std::string>{"Bob Baker", "Cy Cole", "Dee Dale", "Sysop"}));
    EXPECT_EQ(title, "Changed");
}

TEST_F(BoardTest, UnreadMarkerNextChainAndFirstUnread)
{
    BoardAdmin admin(dir.path());
    // Conference 0: 1 to Ann, 2 to Bob, 3 to Ann, 4 to Ann. Conference 1: 1 to All, 2 to Bob.
    ASSERT_EQ(admin.addMessage(0, "Bob Baker", "Ann Archer", "one"), 1);
    ASSERT_EQ(admin.addMessage(0, "Ann Archer", "Bob Baker", "two"), 2);
    ASSERT_EQ(admin.addMessage(0, "Cy Cole", "ann archer", "three"), 3);
    ASSERT_EQ(admin.addMessage(0, "Sysop", "Ann Archer", "four"), 4);
    ASSERT_EQ(admin.addMessage(1, "Sysop", "All", "news"), 1);
    ASSERT_EQ(admin.addMessage(1, "Ann Archer", "Bob Baker", "reply"), 2);
    // Message 1 in conference 0 gets a read marker. Ann's first unread below is still 1, because
    // it is counted from her last-read number, as the setLastRead steps further on show.
    ASSERT_TRUE(admin.markRead(0, 1));

    const uint32_t ann = 2, bob = 3, cy = 4;
    struct Case
    {
        uint32_t user;
        int32_t conference;
        int32_t firstUnread;
    };
    // Only messages to the user, or to All (conference 1, message 1), count. Cy has nothing in
    // conference 0 and gets 0, and Bob's first in conference 1 is the message to All.
    for (const Case& c : {Case{ann, 0, 1}, Case{bob, 0, 2}, Case{cy, 0, 0}, Case{cy, 1, 1}, Case{bob, 1, 1},
                          Case{ann, 3, 0}}) {
        SCOPED_TRACE(std::to_string(c.user) + "/" + std::to_string(c.conference));
        EXPECT_EQ(board.GetUserFirstUnread(c.user, c.conference), c.firstUnread);
        EXPECT_EQ(board.LastError(), ServerError::None);
    }
    // An unknown user gives 0, like "nothing unread", and only LastError tells the two apart.
    EXPECT_EQ(board.GetUserFirstUnread(99, 0), 0);
    EXPECT_EQ(board.LastError(), ServerError::NotFound);

    // Ann's chain: 1 (read) -> 3 (unread) -> 4 -> end.
    TMsgHeader m;
    ASSERT_TRUE(board.GetMessageById(0, 1, m));
    EXPECT_NE(m.ReadMarker(), 0);
    // NextMsg links to the next message in the conference addressed to the same user. Message 3,
    // addressed in lower case, still joins Ann's chain, while Bob's message 2 has no later one.
    EXPECT_EQ(m.NextMsg(), 3);
    EXPECT_EQ(m.To(), "Ann Archer");
    EXPECT_EQ(m.FromId(), bob);
    ASSERT_TRUE(board.GetMessageById(0, m.NextMsg(), m));
    EXPECT_EQ(m.Number(), 3);
    EXPECT_EQ(m.ReadMarker(), 0);
    EXPECT_EQ(m.Subject(), "three");
    EXPECT_EQ(m.NextMsg(), 4);
    ASSERT_TRUE(board.GetMessageById(0, 4, m));
    EXPECT_EQ(m.NextMsg(), 0);
    ASSERT_TRUE(board.GetMessageById(0, 2, m));
    EXPECT_EQ(m.NextMsg(), 0);

    // The last-read number moves the first unread on.
    ASSERT_TRUE(admin.setLastRead(ann, 0, 3));
    // With her last-read at 3, message 4 is her first unread, and at 4 none is left.
    EXPECT_EQ(board.GetUserFirstUnread(ann, 0), 4);
    ASSERT_TRUE(admin.setLastRead(ann, 0, 4));
    EXPECT_EQ(board.GetUserFirstUnread(ann, 0), 0);
    // Conferences are numbered 0 to 4, which makes 9 unknown below.
    EXPECT_EQ(board.GetConferenceCount(), 5);

    // Unknown sender, addressee or conference: nothing is written.
    EXPECT_EQ(admin.addMessage(0, "Nobody", "Ann Archer", "x"), 0);
    EXPECT_EQ(admin.status(), BoardAdmin::Status::NoSuchUser);
    EXPECT_EQ(admin.addMessage(0, "Ann Archer", "All", "x"), 0); // no "All" in private mail
    EXPECT_EQ(admin.addMessage(9, "Ann Archer", "Bob Baker", "x"), 0);
    EXPECT_EQ(admin.status(), BoardAdmin::Status::NoSuchConference);
    // None of the refused adds took a number, so message 5 does not exist.
    EXPECT_FALSE(board.GetMessageById(0, 5, m));
}

TEST_F(BoardTest, UserVariables)
{
    EXPECT_TRUE(board.SetUserVariable(2, "Profile", "DataNumber", "503-555-0101"));
    // The section and key match without regard to case.
    EXPECT_EQ(board.GetUserVariable(2, "PROFILE", "datanumber", "none"), "503-555-0101");
    EXPECT_EQ(board.GetUserVariable(3, "Profile", "DataNumber", "none"), "none");
    // A variable never set gives back the default with NotFound. An empty value that was set gives
    // "" with None.
    EXPECT_EQ(board.LastError(), ServerError::NotFound);
    EXPECT_TRUE(board.SetUserVariable(2, "profile", "DATANUMBER", "")); // overwrite, also empty
    EXPECT_EQ(board.GetUserVariable(2, "Profile", "DataNumber", "none"), "");
    EXPECT_EQ(board.LastError(), ServerError::None);

    const std::string longValue(300, 'v');
    EXPECT_TRUE(board.SetUserVariable(2, "Profile", "Comment1", longValue));
    // Stored values are cut to their first 259 characters: 300 become 259.
    EXPECT_EQ(board.GetUserVariable(2, "Profile", "Comment1", ""), longValue.substr(0, 259));

    EXPECT_FALSE(board.SetUserVariable(99, "Profile", "Comment1", "x"));
    EXPECT_EQ(board.LastError(), ServerError::NotFound);
}

TEST_F(BoardTest, SystemRecordProfilesAndNodesOfANewBoard)
{
    TMakewild sys;
    ASSERT_TRUE(board.GetMakewild(sys));
    EXPECT_EQ(sys.BBSName(), "Kelvane Test BBS");
    EXPECT_EQ(sys.SysopName(), "Sysop");

    std::vector<std::string> security;
    TSecurityProfile p;
    for (int i = 0; i < board.GetSecurityProfileCount(); ++i)
        if (board.GetSecurityProfileByIndex(i, p))
            security.push_back(p.Name());
    EXPECT_NE(std::find(security.begin(), security.end(), "New User"), security.end());
    EXPECT_EQ(board.GetAccessProfileCount(), 5);
    ASSERT_TRUE(board.GetAccessProfileName(0, p));
    EXPECT_FALSE(p.Name().empty());

    TUserRec sysop;
    int32_t cursor = -1;
    ASSERT_TRUE(board.GetUserById(1, sysop, cursor));
    // The sysop (id 1) gets the "Sysop" security profile, and the added users get "New User".
    EXPECT_EQ(sysop.SecurityProfile(0), "Sysop");
    ASSERT_TRUE(board.GetUserByName("Ann Archer", sysop, cursor));
    EXPECT_EQ(sysop.SecurityProfile(0), "New User");

    for (int n = 1; n <= 80; ++n) {
        TWildcatNodeInfo info;
        ASSERT_TRUE(board.GetNodeInfo(n, info)) << n;
        // On a new board, nodes 1 to 10 wait for calls with refusal mode 0, while 11 to 80 are
        // idle with mode 2.
        EXPECT_EQ(info.Status(), n <= 10 ? nsWaitingForCall : nsIdle) << n;
        EXPECT_EQ(info.RefusalMode(), n <= 10 ? 0 : 2) << n;
        EXPECT_EQ(info.UserId(), 0u);
    }
}

TEST_F(BoardTest, ContextLifecycle)
{
    EXPECT_TRUE(board.LogoutUser());
    EXPECT_TRUE(board.WildcatServerDeleteContext());
    TUserRec u;
    int32_t cursor = -1;
    // Once the context is deleted, lookups report Unavailable until a new context is made and the
    // system logged in again.
    EXPECT_FALSE(board.GetUserById(1, u, cursor));
    EXPECT_EQ(board.LastError(), ServerError::Unavailable);
    EXPECT_TRUE(board.WildcatServerCreateContext());
    EXPECT_TRUE(board.LoginSystem());
    EXPECT_TRUE(board.GetUserById(1, u, cursor));
}

// The database file removed under an open board, then a copy put in its place (a board restored
// from a backup): the poll's question fails while there is no file and then reads the copy.
TEST_F(BoardTest, ARemovedOrReplacedDatabaseIsFollowed)
{
    TempDir other;
    std::string error;
    ASSERT_TRUE(BoardAdmin::CreateTestBoard(other.path(), {"Ann Archer", "Bob Baker", "Cy Cole"}, &error))
        << error;
    {
        BoardAdmin admin(other.path());
        // Bob signs on at node 2 of the other board only. Seeing nsSigningOn later therefore
        // proves that the moved-in file is the one being read.
        ASSERT_TRUE(admin.beginLogon(2, "Bob Baker", "33600", false)) << admin.error();
    } // its last connection gone, the copy is one file
    TWildcatNodeInfo info;
    ASSERT_TRUE(board.GetNodeInfo(2, info));
    EXPECT_EQ(info.Status(), nsWaitingForCall);

    const std::string path = BoardDatabasePath(dir.path());
    // With the file moved away, the open board's next call notices it is missing, reports
    // Unavailable with "is gone" in its text, and writes nothing into the record.
    ASSERT_EQ(::rename(path.c_str(), (path + ".away").c_str()), 0);
    info = Pattern<TWildcatNodeInfo>();
    EXPECT_FALSE(board.GetNodeInfo(2, info));
    EXPECT_EQ(board.LastError(), ServerError::Unavailable);
    EXPECT_NE(board.lastErrorText().find("is gone"), std::string::npos) << board.lastErrorText();
    EXPECT_EQ(info.bytes, Pattern<TWildcatNodeInfo>().bytes);
    TUserRec user;
    int32_t cursor = -1;
    EXPECT_FALSE(board.GetUserById(1, user, cursor)); // nothing to open meanwhile
    EXPECT_EQ(board.LastError(), ServerError::Unavailable);

    // Once a file is back at the same path, the next call opens it and reads its state.
    ASSERT_EQ(::rename(BoardDatabasePath(other.path()).c_str(), path.c_str()), 0);
    ASSERT_TRUE(board.GetNodeInfo(2, info)) << board.lastErrorText();
    EXPECT_EQ(info.Status(), nsSigningOn);
    EXPECT_TRUE(board.GetUserById(1, user, cursor));
}
