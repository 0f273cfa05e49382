// The repair: dropping records of users the board no longer knows.
#include "DbFixture.h"

#include <map>

#include <unistd.h>

namespace kvtest {
namespace {

class Repair : public DbFixture
{
protected:
    void SetUp() override
    {
        DbFixture::SetUp();
        // These are the ids of users the board fixture knows; the records store them as int32_t.
        ann = static_cast<int32_t>(userId("Ann Archer"));
        bob = static_cast<int32_t>(userId("Bob Baker"));
        cy = static_cast<int32_t>(userId("Cy Cole"));
    }

    // Three extra records and three last-caller files; Bob is in all of them.
    void threeUsers()
    {
        // The first argument of Extra and Caller is the record's position; Bob's are the records a
        // repair should drop.
        writeRecords<TExtraUserRec>("pl_usr.dat", {Extra(1, ann, "ann"), Extra(2, bob, "bob"), Extra(3, cy, "cy")});
        writeRecords<TLastCallerRec>("pl_last.all", {Caller(1, ann, "a"), Caller(2, bob, "b"), Caller(3, cy, "c")});
        writeRecords<TLastCallerRec>("pl_last.3", {Caller(1, bob, "b")});
        writeRecords<TLastCallerRec>("pl_last.5", {Caller(1, cy, "c"), Caller(2, bob, "b")});
    }

    // Maps every file name in the data directory to its bytes, so a test can show that a failed
    // repair left each file exactly as it was.
    std::map<std::string, std::string> snapshot() const
    {
        std::map<std::string, std::string> files;
        for (const auto& entry : fs::directory_iterator(dataDir))
            files[entry.path().filename().string()] = ReadBytes(entry.path().string());
        return files;
    }

    int32_t ann = 0, bob = 0, cy = 0;
};

TEST_F(Repair, DroppingAUserRenumbersTheExtraRecords)
{
    threeUsers();
    // Removing Bob from the board is what makes his records unknown to the repair.
    ASSERT_TRUE(deleteUser(static_cast<uint32_t>(bob)));
    // The in-memory current user and extra record are set before the repair, and they must still
    // hold these values afterwards.
    data->currentUser().setName("Current One");
    data->currentExtra().setComment(1, "current");

    EXPECT_TRUE(data->RepairUserFile());
    EXPECT_EQ(data->currentUser().name(), "Current One");
    EXPECT_EQ(data->currentExtra().Comment(1), "current");
    const auto records = readRecords<TExtraUserRec>("pl_usr.dat");
    ASSERT_EQ(records.size(), 2u);
    // Extra records are renumbered from 1 with no gaps: Ann stays 1, and Cy moves from 3 to 2.
    EXPECT_EQ(records[0].exID(), 1);
    EXPECT_EQ(records[0].Comment(1), "ann");
    EXPECT_EQ(records[1].exID(), 2);
    EXPECT_EQ(records[1].Comment(1), "cy");
    EXPECT_EQ(view.status.front(), "Updating Kelvane's Database.");
    EXPECT_EQ(view.status.back(), "Update Completed.");
    // There is one progress step for each input record, including Bob's dropped one: 3 records
    // give (1,3), (2,3), (3,3). Progress is cleared once at the end.
    EXPECT_EQ(view.progress, (std::vector<std::pair<int, int>>{{1, 3}, {2, 3}, {3, 3}}));
    EXPECT_EQ(view.progressCleared, 1);

    // The third record now lives at exID 2, and writing at exID 2 rewrites it.
    TExtraUserRec found;
    // Looking Cy up by user id returns the renumbered record. Writing it back at exID 2 overwrites
    // only that record, so record 1's second comment stays empty.
    ASSERT_TRUE(data->FindExtraRecord(found, cy));
    ASSERT_EQ(found.exID(), 2);
    found.setComment(2, "saved by the editor");
    ASSERT_TRUE(data->WriteExtraRecord(found, found.exID()));
    const auto after = readRecords<TExtraUserRec>("pl_usr.dat");
    ASSERT_EQ(after.size(), 2u);
    EXPECT_EQ(after[1].userId(), cy);
    EXPECT_EQ(after[1].Comment(2), "saved by the editor");
    EXPECT_EQ(after[0].Comment(2), "");
}

TEST_F(Repair, LastCallerFilesKeepOnlyKnownUsersUnchanged)
{
    threeUsers();
    ASSERT_TRUE(deleteUser(static_cast<uint32_t>(bob)));

    // With 10, the status messages run from node 0 to node 10. Each last-caller file present is
    // copied through a temporary pl_l.N file, and every one must be gone afterwards.
    EXPECT_TRUE(data->RepairLastCallerFiles(10));
    const auto all = readRecords<TLastCallerRec>("pl_last.all");
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].Speed(), "a");
    EXPECT_EQ(all[1].Speed(), "c");
    // Last-caller records that are kept keep their position field; unlike extra records, they are
    // not renumbered.
    EXPECT_EQ(all[1].position(), 3); // copied unchanged
    // pl_last.3 held only Bob, so it ends with no records.
    EXPECT_EQ(readRecords<TLastCallerRec>("pl_last.3").size(), 0u);
    EXPECT_EQ(readRecords<TLastCallerRec>("pl_last.5").size(), 1u);
    EXPECT_EQ(view.status.front(), "Updating Last Caller Database Node 0");
    EXPECT_NE(std::find(view.status.begin(), view.status.end(), "Updating Last Caller Database Node 10"),
              view.status.end());
    EXPECT_EQ(view.status.back(), "Update Completed.");
    for (const char* temp : {"pl_l.0", "pl_l.3", "pl_l.5"})
        EXPECT_FALSE(fs::exists(path(temp))) << temp;
}

TEST_F(Repair, AnEmptyUserFileIsReportedAndTheCallerFilesAreStillRepaired)
{
    threeUsers();
    // An empty pl_usr.dat makes the user-file step fail with one warning. RepairDatabase still
    // goes on to the last-caller files, which lose Bob's record, and it returns false overall.
    WriteBytes(path("pl_usr.dat"), "");
    ASSERT_TRUE(deleteUser(static_cast<uint32_t>(bob)));
    EXPECT_FALSE(data->RepairDatabase(10));
    EXPECT_EQ(view.warnings, std::vector<std::string>{"Could not repair All User File"});
    EXPECT_EQ(readRecords<TLastCallerRec>("pl_last.all").size(), 2u);
}

TEST_F(Repair, WithoutAUserFileNothingIsRepaired)
{
    threeUsers();
    // Without pl_usr.dat, RepairDatabase returns false before changing any file, and it gives no
    // warning.
    fs::remove(path("pl_usr.dat"));
    ASSERT_TRUE(deleteUser(static_cast<uint32_t>(bob)));
    const auto before = snapshot();
    EXPECT_FALSE(data->RepairDatabase(10));
    EXPECT_EQ(snapshot(), before);
    EXPECT_TRUE(view.warnings.empty());
}

TEST_F(Repair, ABoardThatDoesNotAnswerLeavesEveryFileAsItWas)
{
    threeUsers();
    const auto before = snapshot();
    // Closing the board context makes every lookup fail. The repair must not treat that as every
    // user being unknown; it stops, leaves the files alone and reports through
    // repairStoppedByBoard. The comparison ignores pl_bak.dat, which the repair may leave behind.
    ASSERT_TRUE(board->WildcatServerDeleteContext());
    EXPECT_FALSE(data->RepairDatabase(10));
    EXPECT_TRUE(data->repairStoppedByBoard());
    EXPECT_EQ(view.warnings, std::vector<std::string>{"Could not repair All User File"});
    auto after = snapshot();
    after.erase("pl_bak.dat");
    EXPECT_EQ(after, before);
}

TEST_F(Repair, ABoardThatStopsAnsweringMidwayLeavesEveryFileAsItWas)
{
    threeUsers();
    ASSERT_TRUE(deleteUser(static_cast<uint32_t>(bob)));
    const auto before = snapshot();
    // The board is closed from inside the progress callback at step 2, then at step 3, so a lookup
    // partway through the run fails. The board is reopened before each pass.
    for (int failAt : {2, 3}) {
        SCOPED_TRACE(failAt);
        ASSERT_TRUE(board->open());
        view.progress.clear();
        view.onProgress = [&](int step) {
            if (step == failAt)
                board->WildcatServerDeleteContext();
        };
        EXPECT_FALSE(data->RepairUserFile());
        auto after = snapshot();
        after.erase("pl_bak.dat");
        EXPECT_EQ(after, before);
    }
    // The last-caller files: pl_last.all answers, pl_last.5 does not; none is replaced.
    ASSERT_TRUE(board->open());
    view.progress.clear();
    view.onProgress = [&](int step) {
        if (step == 5)
            board->WildcatServerDeleteContext();
    };
    EXPECT_FALSE(data->RepairLastCallerFiles(10));
    EXPECT_TRUE(data->repairStoppedByBoard());
    auto after = snapshot();
    for (const char* temp : {"pl_bak.dat", "pl_l.0", "pl_l.3", "pl_l.5"})
        after.erase(temp);
    EXPECT_EQ(after, before);
}

TEST_F(Repair, AWriteErrorStopsTheRepairAndKeepsTheOldFile)
{
    threeUsers();
    ASSERT_TRUE(deleteUser(static_cast<uint32_t>(bob)));
    const std::string before = ReadBytes(path("pl_usr.dat"));
    // A directory named pl_bak.dat makes writing the new contents fail, so pl_usr.dat must keep
    // its old bytes. Below, a directory pl_l.0 blocks the first last-caller temporary file in the
    // same way.
    fs::create_directory(path("pl_bak.dat"));
    EXPECT_FALSE(data->RepairUserFile());
    EXPECT_EQ(ReadBytes(path("pl_usr.dat")), before);

    const std::string allBefore = ReadBytes(path("pl_last.all"));
    fs::create_directory(path("pl_l.0"));
    EXPECT_FALSE(data->RepairLastCallerFiles(10));
    EXPECT_EQ(view.status.back(), "ERROR! See Note DB_ERR_1 in Manual.");
    EXPECT_EQ(ReadBytes(path("pl_last.all")), allBefore);
}

// A run that dies in the middle of rewriting pl_usr.dat (a crash, a kill) leaves the old file
// whole: the new contents only replace it by one rename at the end.
class DyingView : public RecordingView
{
public:
    // Ends the process with code 3 at the second progress step, partway through the rewrite,
    // through _exit so no destructor or stream flush runs.
    void setProgress(int pos, int max) override
    {
        if (pos == 2)
            ::_exit(3);
        RecordingView::setProgress(pos, max);
    }
};

TEST_F(Repair, AnInterruptedRewriteLeavesTheOldFileWhole)
{
    threeUsers();
    ASSERT_TRUE(deleteUser(static_cast<uint32_t>(bob)));
    const std::string before = ReadBytes(path("pl_usr.dat"));
    ::testing::FLAGS_gtest_death_test_style = "fast";
    EXPECT_EXIT(
        {
            SqliteBoard own(boardDir);
            own.open();
            DyingView dying;
            TUserData other(dataDir, own, dying, *logs);
            other.RepairUserFile();
            ::_exit(0);
        },
        ::testing::ExitedWithCode(3), "");
    EXPECT_EQ(ReadBytes(path("pl_usr.dat")), before);
    EXPECT_EQ(readRecords<TExtraUserRec>("pl_usr.dat").size(), 3u);
    EXPECT_FALSE(fs::exists(path("pl_bak.dat"))); // the unfinished new contents had no name
}

} // namespace
} // namespace kvtest
