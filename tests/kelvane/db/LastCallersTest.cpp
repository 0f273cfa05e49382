// The last-caller files: recording a call, reading, listing, loading a caller.
#include "DbFixture.h"

#include "common/FileTime.h"

namespace kvtest {
namespace {

// Converts a calendar time to the file-time stamp that NodeSlot holds; a failed conversion fails
// the test and returns 0.
uint64_t Stamp(int year, int month, int day, int hour, int minute)
{
    uint64_t ft = 0;
    EXPECT_TRUE(CalendarToFileTime(CalendarTime{year, month, day, hour, minute}, ft));
    return ft;
}

class LastCallers : public DbFixture
{
protected:
    // Sysop is on the board as well as the three users created in DbFixture, as ListAllUsers
    // returning 4 later shows.
    void SetUp() override
    {
        DbFixture::SetUp();
        ann = static_cast<int32_t>(userId("Ann Archer"));
        bob = static_cast<int32_t>(userId("Bob Baker"));
        cy = static_cast<int32_t>(userId("Cy Cole"));
        sysop = static_cast<int32_t>(userId("Sysop"));
    }

    // The start and latest stamps fall on either side of midnight, so the logon time comes from
    // one day while the logoff time and log date come from the next, as the first test's expected
    // values show.
    NodeSlot slotFor(int32_t id, const std::string& speed = "28800", uint8_t navigator = 0)
    {
        NodeSlot slot;
        slot.userId = id;
        slot.signingOn = 1;
        slot.navigator = navigator;
        slot.startStamp = Stamp(2026, 12, 6, 23, 50);
        slot.latestStamp = Stamp(2026, 12, 7, 0, 10);
        slot.setSpeedText(speed);
        return slot;
    }

    // Each record's speed text serves as its label, so the order of speeds shows where every old
    // record ended up.
    static std::vector<std::string> Speeds(const std::vector<TLastCallerRec>& records)
    {
        std::vector<std::string> out;
        for (const auto& r : records)
            out.push_back(r.Speed());
        return out;
    }

    static std::vector<int32_t> Positions(const std::vector<TLastCallerRec>& records)
    {
        std::vector<int32_t> out;
        for (const auto& r : records)
            out.push_back(r.position());
        return out;
    }

    // Writes plsetup.cfg into the data directory; its [NewUser] section turns the mark in caller
    // lists on and off.
    void useSetup(const std::string& text) { WriteBytes(path("plsetup.cfg"), text); }

    int32_t ann = 0, bob = 0, cy = 0, sysop = 0;
};

TEST_F(LastCallers, FirstCallCreatesBothFilesAndUpdatesTheExtraRecord)
{
    // The extra record must exist first; without it AddLastCaller logs an error and writes neither
    // file.
    ASSERT_TRUE(data->AddExtraRecord(ann));
    data->currentExtra().setComment(1, "current");

    // Node 3 writes pl_last.3, and the same call is also added to pl_last.all; the two temporary
    // files are gone afterwards.
    EXPECT_TRUE(data->AddLastCaller(3, slotFor(ann, "28800")));

    const auto node = readRecords<TLastCallerRec>("pl_last.3");
    ASSERT_EQ(node.size(), 1u);
    const TLastCallerRec& r = node[0];
    EXPECT_EQ(r.position(), 1);
    EXPECT_EQ(r.exID(), 1);
    EXPECT_EQ(r.userId(), ann);
    EXPECT_EQ(r.zero(), 0);
    EXPECT_EQ(r.node(), 3);
    EXPECT_EQ(r.ConnType(), "Ansi");
    EXPECT_EQ(r.Speed(), "28800");
    EXPECT_EQ(r.LogonTime(), "23:50");
    EXPECT_EQ(r.LogoffTime(), "00:10");
    EXPECT_EQ(r.LogDate(), "12/07/26");
    ASSERT_EQ(readRecords<TLastCallerRec>("pl_last.all").size(), 1u);

    TExtraUserRec extra;
    ASSERT_TRUE(data->FindExtraRecord(extra, ann));
    EXPECT_EQ(extra.ConnType(), "Ansi");
    EXPECT_EQ(extra.Speed(), "28800");
    EXPECT_EQ(extra.LogonTime(), "23:50");
    EXPECT_EQ(extra.LogoffTime(), "00:10");
    EXPECT_EQ(extra.LogDate(), "12/07/26");
    EXPECT_EQ(data->currentExtra().Comment(1), "current"); // the current extra record is not touched
    EXPECT_FALSE(fs::exists(path("pl_temp.ztp")));
    EXPECT_FALSE(fs::exists(path("pl_temp.Atp")));
}

// A call whose speed and times the board never showed leaves the extra record's known values.
TEST_F(LastCallers, UnknownValuesOfACallNeverReplaceKnownOnes)
{
    ASSERT_TRUE(data->AddExtraRecord(ann));
    ASSERT_TRUE(data->AddLastCaller(3, slotFor(ann, "28800")));
    // An empty speed and zero stamps make a call for which nothing is known.
    NodeSlot blank = slotFor(ann, "");
    blank.startStamp = 0;
    blank.latestStamp = 0;
    ASSERT_TRUE(data->AddLastCaller(4, blank));
    TExtraUserRec extra;
    ASSERT_TRUE(data->FindExtraRecord(extra, ann));
    EXPECT_EQ(extra.ConnType(), "Ansi");
    EXPECT_EQ(extra.Speed(), "28800");
    EXPECT_EQ(extra.LogonTime(), "23:50");
    EXPECT_EQ(extra.LogoffTime(), "00:10");
    EXPECT_EQ(extra.LogDate(), "12/07/26");
}

TEST_F(LastCallers, TheExtraRecordIsUpdatedWhereItLiesEvenWithABrokenNumbering)
{
    // Bob's record claims number 1, which is Ann's place: Ann's record must stay as it is.
    writeRecords<TExtraUserRec>("pl_usr.dat", {Extra(1, ann, "ann"), Extra(1, bob, "bob")});
    // Ann's bytes are saved so that any write landing on record 1 would show.
    const std::string annBefore = ReadBytes(path("pl_usr.dat")).substr(0, TExtraUserRec::Size);
    // Speed "HTTP" gives WebBrowser, so that connection type on the second record shows the update
    // went to Bob's record, not to the one its number names.
    ASSERT_TRUE(data->AddLastCaller(2, slotFor(bob, "HTTP")));
    const auto records = readRecords<TExtraUserRec>("pl_usr.dat");
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(ReadBytes(path("pl_usr.dat")).substr(0, TExtraUserRec::Size), annBefore);
    EXPECT_EQ(records[1].Comment(1), "bob");
    EXPECT_EQ(records[1].ConnType(), "WebBrowser");
}

TEST_F(LastCallers, ConnectionTypeFollowsSpeedAndNavigator)
{
    // The node file and extra record get WebBrowser for "http" in any letter case, otherwise wcNav
    // with the navigator flag set and Ansi without it; pl_last.all gets wcNav in every case here,
    // and "HTTPS" does not count as http.
    struct Case
    {
        const char* speed;
        uint8_t navigator;
        const char* node;
        const char* all;
    } cases[] = {
        {"http", 0, "WebBrowser", "wcNav"}, {"HTTP", 1, "WebBrowser", "wcNav"}, {"Http", 0, "WebBrowser", "wcNav"},
        {"33600", 1, "wcNav", "wcNav"},     {"33600", 0, "Ansi", "wcNav"},       {"HTTPS", 0, "Ansi", "wcNav"},
    };
    ASSERT_TRUE(data->AddExtraRecord(bob));
    for (const auto& c : cases) {
        // Each call puts the new caller at position 1, so index 1 reads this case's record back
        // from both files.
        ASSERT_TRUE(data->AddLastCaller(2, slotFor(bob, c.speed, c.navigator)));
        TLastCallerRec node, all;
        ASSERT_TRUE(data->ReadLastCaller(1, 2, node));
        ASSERT_TRUE(data->ReadLastCaller(1, 0, all));
        TExtraUserRec extra;
        ASSERT_TRUE(data->FindExtraRecord(extra, bob));
        EXPECT_EQ(node.ConnType(), c.node) << c.speed;
        EXPECT_EQ(extra.ConnType(), c.node) << c.speed;
        EXPECT_EQ(all.ConnType(), c.all) << c.speed;
        EXPECT_EQ(all.Speed(), c.speed);
    }
}

TEST_F(LastCallers, AFullNodeFileKeepsTheNineNewestAndTheNewCaller)
{
    ASSERT_TRUE(data->AddExtraRecord(cy));
    std::vector<TLastCallerRec> old;
    // Ten old records fill the node file; odd i gives Ann and even i gives Bob.
    for (int i = 1; i <= 10; ++i)
        old.push_back(Caller(i, i % 2 ? ann : bob, "old" + std::to_string(i)));
    writeRecords("pl_last.4", old);

    // The new caller takes position 1 and the old ones move down one place; old10 falls off,
    // leaving ten records renumbered 1 to 10.
    ASSERT_TRUE(data->AddLastCaller(4, slotFor(cy, "new")));

    const auto now = readRecords<TLastCallerRec>("pl_last.4");
    EXPECT_EQ(Speeds(now), (std::vector<std::string>{"new", "old1", "old2", "old3", "old4", "old5", "old6", "old7",
                                                     "old8", "old9"}));
    EXPECT_EQ(Positions(now), (std::vector<int32_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
}

TEST_F(LastCallers, OldRecordsWithoutAUserVanishAtTheShift)
{
    ASSERT_TRUE(data->AddExtraRecord(cy));
    // Records with user id 0 or -7 are dropped during the shift, and the rest are renumbered
    // without gaps.
    writeRecords<TLastCallerRec>("pl_last.all", {Caller(1, ann, "a"), Caller(2, 0, "zero"), Caller(3, bob, "b"),
                                                 Caller(4, -7, "neg"), Caller(5, ann, "c")});
    ASSERT_TRUE(data->AddLastCaller(1, slotFor(cy, "new")));
    const auto now = readRecords<TLastCallerRec>("pl_last.all");
    EXPECT_EQ(Speeds(now), (std::vector<std::string>{"new", "a", "b", "c"}));
    EXPECT_EQ(Positions(now), (std::vector<int32_t>{1, 2, 3, 4}));
}

TEST_F(LastCallers, ACallerWithoutAnExtraRecordIsLoggedAndNotRecorded)
{
    // Bob has no extra record, so the call is refused before either file is created; the new log
    // starts with a title line and 78 dashes, then the fixed clock's date and time run straight
    // into the message.
    EXPECT_FALSE(data->AddLastCaller(3, slotFor(bob)));
    EXPECT_EQ(errorLog(), "Kelvane Error Log\r\n" + std::string(78, '-') +
                              "\r\n06/12/2026 10:05:09Could not get ExtraUser Info by wcID: " + std::to_string(bob) +
                              "\r\n");
    EXPECT_FALSE(fs::exists(path("pl_last.3")));
    EXPECT_FALSE(fs::exists(path("pl_last.all")));
}

TEST_F(LastCallers, ACallerTheBoardLostIsLoggedAndNotRecorded)
{
    // An extra record for an id the board does not have passes the first check but fails the board
    // lookup.
    writeRecords<TExtraUserRec>("pl_usr.dat", {Extra(1, 555)});
    EXPECT_FALSE(data->AddLastCaller(3, slotFor(555)));
    EXPECT_NE(errorLog().find("10:05:09Could NOT get wcUser By Id\r\n"), std::string::npos);
    EXPECT_FALSE(fs::exists(path("pl_last.3")));
}

TEST_F(LastCallers, AFailedNodeRewriteLeavesBothFilesWhole)
{
    ASSERT_TRUE(data->AddExtraRecord(ann));
    writeRecords<TLastCallerRec>("pl_last.3", {Caller(1, bob, "b")});
    writeRecords<TLastCallerRec>("pl_last.all", {Caller(1, cy, "c")});
    const std::string nodeBefore = ReadBytes(path("pl_last.3"));
    const std::string allBefore = ReadBytes(path("pl_last.all"));
    // With a directory where the temporary file should go, the node rewrite fails; pl_last.3 must
    // keep its bytes and pl_last.all must not be tried.
    fs::create_directory(path("pl_temp.ztp")); // the temporary file cannot be written

    EXPECT_FALSE(data->AddLastCaller(3, slotFor(ann)));
    EXPECT_EQ(ReadBytes(path("pl_last.3")), nodeBefore);
    EXPECT_EQ(ReadBytes(path("pl_last.all")), allBefore); // not touched after a node failure
    EXPECT_NE(errorLog().find("Error Writing PL_LAST.NODE"), std::string::npos);
    EXPECT_EQ(errorLog().find("Error Writing PL_LAST.all"), std::string::npos);
}

TEST_F(LastCallers, AFailedAllCallersRewriteLeavesItWhole)
{
    ASSERT_TRUE(data->AddExtraRecord(ann));
    writeRecords<TLastCallerRec>("pl_last.all", {Caller(1, cy, "c")});
    const std::string allBefore = ReadBytes(path("pl_last.all"));
    // Only the all-callers temporary file is blocked: the node file still gains the new caller
    // while pl_last.all keeps its bytes, so after this failure the two files disagree.
    fs::create_directory(path("pl_temp.Atp"));

    EXPECT_FALSE(data->AddLastCaller(3, slotFor(ann)));
    EXPECT_EQ(readRecords<TLastCallerRec>("pl_last.3").size(), 1u);
    EXPECT_EQ(ReadBytes(path("pl_last.all")), allBefore);
    EXPECT_NE(errorLog().find("Error Writing PL_LAST.all"), std::string::npos);
}

TEST_F(LastCallers, ReadLastCallerChecksTheIndexAgainstTheFile)
{
    writeRecords<TLastCallerRec>("pl_last.3", {Caller(1, ann, "n1"), Caller(2, bob, "n2")});
    writeRecords<TLastCallerRec>("pl_last.all", {Caller(1, cy, "a1"), Caller(2, ann, "a2")});
    const std::string before = ReadBytes(path("pl_last.3"));
    // Indexes run from 1 to the file's record count; node 0 reads pl_last.all, and a node with no
    // file fails.
    struct Case
    {
        int index, node;
        bool ok;
        const char* speed;
    } cases[] = {
        {1, 3, true, "n1"}, {2, 3, true, "n2"}, {3, 3, false, ""}, {11, 3, false, ""}, {0, 3, false, ""},
        {1, 0, true, "a1"}, {2, 0, true, "a2"}, {3, 0, false, ""}, {1, 5, false, ""},  {-1, 0, false, ""},
    };
    for (const auto& c : cases) {
        TLastCallerRec rec;
        EXPECT_EQ(data->ReadLastCaller(c.index, c.node, rec), c.ok) << c.index << "," << c.node;
        if (c.ok) {
            EXPECT_EQ(rec.Speed(), c.speed);
        }
    }
    // Reading leaves the node file's bytes unchanged.
    EXPECT_EQ(ReadBytes(path("pl_last.3")), before);
    EXPECT_EQ(data->LastCallerCount(3), 2);
    EXPECT_EQ(data->LastCallerCount(0), 2);
    EXPECT_EQ(data->LastCallerCount(-1), 2);
    EXPECT_EQ(data->LastCallerCount(5), 0);
}

TEST_F(LastCallers, ListLastCallersAddsNamesWithTheNewUserMark)
{
    // -2 when the node file is missing; otherwise the number of names added to the view.
    EXPECT_EQ(data->ListLastCallers(3), -2); // no file yet
    writeRecords<TLastCallerRec>("pl_last.3", {Caller(1, ann), Caller(2, sysop), Caller(3, bob)});

    EXPECT_EQ(data->ListLastCallers(3), 3);
    EXPECT_EQ(view.callers, (std::vector<std::string>{"Ann Archer", "Sysop", "Bob Baker"}));

    // Users of the new-user profile are marked when highlighting is on ("0x1" reads as on).
    useSetup("[NewUser]\r\nHighlight=0x1\r\nHighlightChar=!\r\nProfile=new user\r\n");
    view.callers.clear();
    // This profile name differs in case from the one used for ListAllUsers below, yet both mark
    // the same users, so the profile match ignores case.
    EXPECT_EQ(data->ListLastCallers(3), 3);
    EXPECT_EQ(view.callers, (std::vector<std::string>{"! Ann Archer", "Sysop", "! Bob Baker"}));
}

TEST_F(LastCallers, ListLastCallersStopsAtTheFirstUnknownUser)
{
    writeRecords<TLastCallerRec>("pl_last.3", {Caller(1, ann), Caller(2, bob), Caller(3, cy)});
    ASSERT_TRUE(deleteUser(static_cast<uint32_t>(bob)));
    // Bob's deletion makes the second lookup fail: listing stops there, returns -4, beeps once,
    // and keeps only the name already added.
    EXPECT_EQ(data->ListLastCallers(3), -4);
    EXPECT_EQ(view.callers, std::vector<std::string>{"Ann Archer"});
    EXPECT_EQ(view.beeps, 1);
}

TEST_F(LastCallers, ListLastCallersWithoutABoardAnswerDoesNotAskForARepair)
{
    writeRecords<TLastCallerRec>("pl_last.3", {Caller(1, ann), Caller(2, bob)});
    // With the board's context gone, lookups get no answer; that returns 0 without a beep, unlike
    // the -4 case for a user the board lacks.
    ASSERT_TRUE(board->WildcatServerDeleteContext());
    EXPECT_EQ(data->ListLastCallers(3), 0);
    EXPECT_EQ(view.beeps, 0);
}

TEST_F(LastCallers, ListAllUsersWalksTheBoardInNameOrder)
{
    useSetup("[NewUser]\r\nHighlight=1\r\nProfile=New User\r\n"); // HighlightChar missing: "*"
    data->currentUser().setName("Current One");
    // All four board users come back sorted by name, not by id.
    EXPECT_EQ(data->ListAllUsers(), 4);
    EXPECT_EQ(view.callers, (std::vector<std::string>{"* Ann Archer", "* Bob Baker", "* Cy Cole", "Sysop"}));
    writeRecords<TLastCallerRec>("pl_last.3", {Caller(1, bob)});
    EXPECT_EQ(data->ListLastCallers(3), 1);
    EXPECT_EQ(data->currentUser().name(), "Current One"); // the lists read into records of their own
}

TEST_F(LastCallers, LoadFromLastCallerMakesTheCallerCurrent)
{
    ASSERT_TRUE(data->AddExtraRecord(ann));
    ASSERT_TRUE(data->AddExtraRecord(bob));
    // Bob's extra record was added second, so exID 2 shows the matching record became current.
    ASSERT_TRUE(data->LoadFromLastCaller(Caller(1, bob)));
    EXPECT_EQ(data->currentUser().name(), "Bob Baker");
    EXPECT_EQ(data->currentExtra().exID(), 2);

    // Without an extra record the board record is still loaded, and no other user's extra
    // record is left current.
    EXPECT_FALSE(data->LoadFromLastCaller(Caller(1, cy)));
    EXPECT_EQ(data->currentUser().name(), "Cy Cole");
    // exID 0 shows the current extra record was cleared, not left as Bob's.
    EXPECT_EQ(data->currentExtra().exID(), 0);
}

TEST_F(LastCallers, RecordFinishedCallAddsTheMissingExtraRecordFirst)
{
    // Cy has no extra record, so one is added first and the caption set before the call is
    // recorded on node 7.
    data->RecordFinishedCall(7, slotFor(cy));
    EXPECT_EQ(view.caption, "User Added");
    EXPECT_TRUE(data->ExtraRecordExists(cy));
    EXPECT_EQ(data->LastCallerCount(7), 1);

    view.caption.clear();
    data->RecordFinishedCall(7, slotFor(cy));
    EXPECT_EQ(view.caption, ""); // known already
    EXPECT_EQ(data->LastCallerCount(7), 2);

    // Id 4242 is not on the board, so the extra record cannot be added and the caption reports it.
    data->RecordFinishedCall(7, slotFor(4242));
    EXPECT_EQ(view.caption, "User NOT Added");
}

} // namespace
} // namespace kvtest
