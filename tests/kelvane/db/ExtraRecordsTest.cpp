// pl_usr.dat: adding, finding and writing extra records.
#include "DbFixture.h"

namespace kvtest {
namespace {

using ExtraRecords = DbFixture;

TEST_F(ExtraRecords, AddNumbersRecordsByPositionAndLeavesTheCurrentUserAlone)
{
    data->currentUser().setName("Current One");
    data->currentExtra().setComment(1, "current comment");
    const uint32_t ann = userId("Ann Archer"), bob = userId("Bob Baker");

    EXPECT_EQ(data->ExtraRecordCount(), 0);
    EXPECT_TRUE(data->AddExtraRecord(static_cast<int32_t>(ann)));
    EXPECT_TRUE(data->AddExtraRecord(static_cast<int32_t>(bob)));
    EXPECT_EQ(data->ExtraRecordCount(), 2);

    const auto records = readRecords<TExtraUserRec>("pl_usr.dat");
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].exID(), 1);
    EXPECT_EQ(records[0].userId(), static_cast<int32_t>(ann));
    EXPECT_EQ(records[1].exID(), 2);
    EXPECT_EQ(records[1].userId(), static_cast<int32_t>(bob));
    EXPECT_EQ(records[1].ConnType(), "");
    EXPECT_EQ(records[1].zTag(), 0);

    EXPECT_EQ(data->currentUser().name(), "Current One");
    EXPECT_EQ(data->currentExtra().Comment(1), "current comment");
    EXPECT_TRUE(view.status.empty());
}

TEST_F(ExtraRecords, AddForAUserTheBoardDoesNotKnowFails)
{
    EXPECT_FALSE(data->AddExtraRecord(999));
    EXPECT_EQ(view.status, std::vector<std::string>{"Did not add user."});
    EXPECT_FALSE(fs::exists(path("pl_usr.dat")));
}

TEST_F(ExtraRecords, AddThatCannotWriteTheFileFails)
{
    fs::create_directory(path("pl_usr.dat"));
    EXPECT_FALSE(data->AddExtraRecord(static_cast<int32_t>(userId("Ann Archer"))));
    EXPECT_EQ(view.status, std::vector<std::string>{"Did not add user."});
}

TEST_F(ExtraRecords, AddAfterATornTailKeepsRecordsAligned)
{
    writeRecords<TExtraUserRec>("pl_usr.dat", {Extra(1, 2)});
    WriteBytes(path("pl_usr.dat"), ReadBytes(path("pl_usr.dat")) + std::string(100, 'x'));
    ASSERT_TRUE(data->AddExtraRecord(static_cast<int32_t>(userId("Bob Baker"))));
    const auto records = readRecords<TExtraUserRec>("pl_usr.dat");
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[1].exID(), 2);
    EXPECT_EQ(fs::file_size(path("pl_usr.dat")), 2 * TExtraUserRec::Size);
}

TEST_F(ExtraRecords, FindReturnsTheFirstRecordWithTheId)
{
    writeRecords<TExtraUserRec>("pl_usr.dat", {Extra(1, 3, "first"), Extra(2, 4, "other"), Extra(3, 3, "second")});
    TExtraUserRec found;
    ASSERT_TRUE(data->FindExtraRecord(found, 3));
    EXPECT_EQ(found.Comment(1), "first");
    EXPECT_TRUE(data->ExtraRecordExists(4));
    EXPECT_FALSE(data->ExtraRecordExists(5));

    found.setComment(1, "stale");
    EXPECT_FALSE(data->FindExtraRecord(found, 5));
    EXPECT_EQ(found.Comment(1), ""); // never another user's record
}

TEST_F(ExtraRecords, FindWithoutTheFileFails)
{
    TExtraUserRec found;
    EXPECT_FALSE(data->FindExtraRecord(found, 1));
    EXPECT_FALSE(data->ExtraRecordExists(1));
    EXPECT_EQ(data->ExtraRecordCount(), 0);
}

TEST_F(ExtraRecords, FindSeesTheFileAsItIsNowAfterOtherProgramsChangedIt)
{
    writeRecords<TExtraUserRec>("pl_usr.dat", {Extra(1, 3, "a"), Extra(2, 4, "b"), Extra(3, 5, "c")});
    TExtraUserRec found;
    ASSERT_TRUE(data->FindExtraRecord(found, 4));

    // Appended by another program.
    RecordFile file(path("pl_usr.dat"), TExtraUserRec::Size);
    ASSERT_TRUE(file.append(Extra(4, 9, "appended").data()));
    ASSERT_TRUE(data->FindExtraRecord(found, 9));
    EXPECT_EQ(found.Comment(1), "appended");

    // Rewritten in place, same size: user 4 becomes user 6, and user 5 is now first at 1.
    ASSERT_TRUE(file.write(2, Extra(2, 6, "six").data()));
    ASSERT_TRUE(file.write(1, Extra(1, 5, "five first").data()));
    EXPECT_FALSE(data->FindExtraRecord(found, 4));
    ASSERT_TRUE(data->FindExtraRecord(found, 6));
    EXPECT_EQ(found.Comment(1), "six");
    ASSERT_TRUE(data->FindExtraRecord(found, 5));
    EXPECT_EQ(found.Comment(1), "five first");

    // Replaced by a new file of the same size.
    writeRecords<TExtraUserRec>("pl_usr.dat",
                                {Extra(1, 7, "x"), Extra(2, 3, "moved"), Extra(3, 3, "y"), Extra(4, 8, "z")});
    ASSERT_TRUE(data->FindExtraRecord(found, 3));
    EXPECT_EQ(found.Comment(1), "moved");
    EXPECT_FALSE(data->ExtraRecordExists(9));
}

TEST_F(ExtraRecords, FindAgreesWithAScanFromTheStart)
{
    // Many records with repeated ids: every lookup must give the first record with its id,
    // for ids that lie close together and for ids spread over the whole range.
    for (const int64_t spread : {int64_t{1}, int64_t{16777259}}) {
        SCOPED_TRACE(spread);
        auto idOf = [&](int64_t k) { return static_cast<int32_t>(k * spread - 65 * spread); };
        std::vector<TExtraUserRec> records;
        for (int i = 0; i < 500; ++i)
            records.push_back(Extra(i + 1, idOf((i * 7) % 131), "r" + std::to_string(i)));
        writeRecords("pl_usr.dat", records);
        std::vector<int32_t> ids;
        for (int64_t k = -2; k < 135; ++k)
            ids.push_back(idOf(k));
        expectFindAgreesWithAScan(ids);
    }
}

TEST_F(ExtraRecords, WriteRewritesTheRecordAtItsNumber)
{
    writeRecords<TExtraUserRec>("pl_usr.dat", {Extra(1, 3), Extra(2, 4), Extra(3, 5)});
    TExtraUserRec rec = Extra(2, 4, "edited");
    EXPECT_TRUE(data->WriteExtraRecord(rec, 2));
    TExtraUserRec found;
    ASSERT_TRUE(data->FindExtraRecord(found, 4));
    EXPECT_EQ(found.Comment(1), "edited");
    EXPECT_EQ(data->ExtraRecordCount(), 3);

    EXPECT_FALSE(data->WriteExtraRecord(rec, 0));
    fs::remove(path("pl_usr.dat"));
    EXPECT_FALSE(data->WriteExtraRecord(rec, 1));
    EXPECT_FALSE(fs::exists(path("pl_usr.dat")));
}

TEST_F(ExtraRecords, FilesAreFoundWhateverTheirLetterCase)
{
    writeRecords<TExtraUserRec>("PL_USR.DAT", {Extra(1, 3, "upper")});
    TExtraUserRec found;
    ASSERT_TRUE(data->FindExtraRecord(found, 3));
    EXPECT_EQ(found.Comment(1), "upper");
    EXPECT_EQ(data->ExtraRecordCount(), 1);
    ASSERT_TRUE(data->AddExtraRecord(static_cast<int32_t>(userId("Bob Baker"))));
    EXPECT_FALSE(fs::exists(path("pl_usr.dat")));
    EXPECT_EQ(RecordFile(path("PL_USR.DAT"), TExtraUserRec::Size).count(), 2);
}

} // namespace
} // namespace kvtest

namespace kvtest {
namespace {

using ExtraRecordIndexUpkeep = DbFixture;

TEST_F(ExtraRecordIndexUpkeep, LogOffsReadTheFileOnceAndOtherProgramsChangesAreSeen)
{
    const auto ann = static_cast<int32_t>(userId("Ann Archer")), bob = static_cast<int32_t>(userId("Bob Baker"));
    const auto cy = static_cast<int32_t>(userId("Cy Cole"));
    writeRecords<TExtraUserRec>("pl_usr.dat", {Extra(1, ann), Extra(2, bob)});
    for (int call = 0; call < 6; ++call) {
        NodeSlot s;
        s.setSpeedText("33600");
        s.userId = call % 2 == 0 ? ann : cy; // Cy's record is added at his first log-off
        data->RecordFinishedCall(1 + call % 3, s);
    }
    EXPECT_EQ(data->extraIndexRebuilds(), 1);
    EXPECT_EQ(data->ExtraRecordCount(), 3);
    expectFindAgreesWithAScan({ann, bob, cy, 99});
    EXPECT_EQ(data->extraIndexRebuilds(), 1);

    // Another program appends, then rewrites a record in place: each is seen.
    RecordFile file(path("pl_usr.dat"), TExtraUserRec::Size);
    ASSERT_TRUE(file.append(Extra(4, 77, "theirs").data()));
    expectFindAgreesWithAScan({77});
    EXPECT_EQ(data->extraIndexRebuilds(), 2);
    ASSERT_TRUE(file.write(1, Extra(1, 78, "moved").data()));
    expectFindAgreesWithAScan({ann, 77, 78});
    EXPECT_EQ(data->extraIndexRebuilds(), 3);
}

TEST_F(ExtraRecordIndexUpkeep, OwnWritesThatMoveIdsKeepEveryLookupRight)
{
    // Ids close together (a table) and far apart (a map), records that change their id,
    // duplicates whose first record goes away, and appends past the end of the id range.
    std::vector<TExtraUserRec> records;
    for (int i = 0; i < 40; ++i)
        records.push_back(Extra(i + 1, 100 + i % 25));
    writeRecords("pl_usr.dat", records);
    std::vector<int32_t> ids = {99, 1'000'000'000, -5, 7'000};
    for (int i = 0; i < 25; ++i)
        ids.push_back(100 + i);
    expectFindAgreesWithAScan(ids);

    struct Write
    {
        int position;
        int32_t id;
    };
    const Write writes[] = {
        {1, 100},         // the same id again
        {1, 150},         // the first 100 moves to record 26
        {26, 150},        // a later record takes an id whose first is earlier
        {3, 101},         // an earlier record takes an id whose first is later
        {41, 130},        // an append of a new id just past the range
        {42, 99},         // an append just before the range
        {43, 7'000},      // an append that widens the range
        {44, -5},         // ... and again below
        {2, 1'000'000'000}, // ids far apart from now on
        {30, 100},
        {45, 1'000'000'000}, // an append of an id that has a first record already
    };
    for (const auto& w : writes) {
        SCOPED_TRACE("record " + std::to_string(w.position) + " gets id " + std::to_string(w.id));
        // Record count + 1 appends.
        ASSERT_TRUE(data->WriteExtraRecord(Extra(w.position, w.id, "w"), w.position));
        expectFindAgreesWithAScan(ids);
    }
    EXPECT_EQ(data->extraIndexRebuilds(), 1);
}

} // namespace
} // namespace kvtest
