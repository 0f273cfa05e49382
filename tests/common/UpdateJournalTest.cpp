// In-place updates through the journal: a crash at any byte leaves, after the next reader,
// every touched range wholly old; finished updates leave no journal.
#include "common/RecordFile.h"
#include "common/UpdateJournal.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Returns the whole file as raw bytes; a missing file gives an empty string.
std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Replaces the file's contents; the tests use it to reset the data file and to plant cut or
// damaged journals.
void WriteAllBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

class UpdateJournal : public ::testing::Test
{
protected:
    static constexpr std::size_t RecordSize = 636; // a pl_usr.dat record: some straddle pages

    // The file holds 16 records of 636 bytes, 10176 bytes in total, each record filled with one
    // letter from 'a' to 'p'. This lets a misplaced byte be traced to its record. A copy is kept
    // in `before` for comparisons.
    void SetUp() override
    {
        m_dir = fs::temp_directory_path() / ("kv_journal_" + std::to_string(::getpid()) + "_" +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
        file = (m_dir / "pl_usr.dat").string();
        std::string bytes;
        for (int r = 0; r < 16; ++r)
            bytes += std::string(RecordSize, static_cast<char>('a' + r));
        WriteAllBytes(file, bytes);
        before = bytes;
    }
    void TearDown() override { fs::remove_all(m_dir); }

    // Runs the patches in a child that dies once `crashAfter` new bytes reached the file.
    void crashDuring(const std::vector<FilePatch>& patches, long long crashAfter)
    {
        // The crash point is set only in the child, so the forced exit ends the child alone and
        // the parent can inspect the files it left.
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            SetUpdateCrashPointForTest(crashAfter);
            WritePatchesInPlace(file, patches);
            ::_exit(0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFEXITED(status));
        // A normal finish would reach _exit(0). This exit code shows that the crash point was
        // reached, and the journal is expected to be left behind.
        ASSERT_EQ(WEXITSTATUS(status), CrashExitCode);
        ASSERT_TRUE(fs::exists(UpdateJournalPath(file)));
    }

    fs::path m_dir;
    std::string file;
    std::string before;
};

TEST_F(UpdateJournal, AFinishedUpdateWritesEveryRangeAndLeavesNoJournal)
{
    const std::string record(RecordSize, 'Z');
    const std::string tail = "grown";
    // The second patch starts exactly at the current end of the file, so it grows the file by 5
    // bytes.
    const FilePatch patches[] = {{6 * RecordSize, record}, {static_cast<int64_t>(before.size()), tail}};
    ASSERT_TRUE(WritePatchesInPlace(file, patches));
    std::string expected = before;
    expected.replace(6 * RecordSize, RecordSize, record);
    expected += tail;
    EXPECT_EQ(ReadAll(file), expected);
    EXPECT_FALSE(fs::exists(UpdateJournalPath(file)));
    // With no journal present, recovery has nothing to do and reports Clean.
    EXPECT_EQ(RecoverInterruptedUpdate(file), RecoveryResult::Clean);
}

TEST_F(UpdateJournal, RefusesOffsetsOutsideTheFileAndMissingFiles)
{
    // An offset equal to the file size is allowed for growth, as in the previous test, but size +
    // 1 is rejected. A missing file is not created.
    EXPECT_FALSE(WriteInPlace(file, -1, "x", 1));
    EXPECT_FALSE(WriteInPlace(file, static_cast<int64_t>(before.size()) + 1, "x", 1));
    EXPECT_FALSE(WriteInPlace((m_dir / "missing.dat").string(), 0, "x", 1));
    EXPECT_FALSE(fs::exists(m_dir / "missing.dat"));
    EXPECT_EQ(ReadAll(file), before);
    EXPECT_FALSE(fs::exists(UpdateJournalPath(file)));
}

TEST_F(UpdateJournal, AReadOnlyFileIsNotChanged)
{
    // Root ignores the permission bits, so the write would not fail and the test could not check
    // anything.
    if (::geteuid() == 0)
        GTEST_SKIP() << "root writes read-only files";
    fs::permissions(file, fs::perms::owner_read);
    EXPECT_FALSE(WriteInPlace(file, 0, "xyz", 3));
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(ReadAll(file), before);
}

TEST_F(UpdateJournal, ACrashAtAnyByteIsUndoneByTheNextReader)
{
    // Record 7 straddles the page boundary at 4096; record 16 is the last.
    struct Case
    {
        int record;
        long long crashAfter;
    };
    // Record 7 covers bytes 3816..4451, so 4096 - 3816 = 280 stops exactly at the page boundary. 0
    // crashes before any new byte is written. Record 16 starts at 9540. For record 1, 636 crashes
    // after the whole record is written, with the journal still present.
    const Case cases[] = {{7, 0}, {7, 1}, {7, 4096 - 6 * 636}, {7, 635}, {16, 300}, {1, 636}};
    for (const auto& c : cases) {
        SCOPED_TRACE("record " + std::to_string(c.record) + ", " + std::to_string(c.crashAfter) + " bytes");
        WriteAllBytes(file, before);
        const std::string record(RecordSize, '#');
        crashDuring({{static_cast<int64_t>((c.record - 1) * RecordSize), record}}, c.crashAfter);

        std::vector<uint8_t> read(RecordSize);
        // The read through RecordFile performs the recovery itself. Afterwards the whole file, not
        // only this record, matches `before`, and the journal is gone.
        ASSERT_TRUE(RecordFile(file, RecordSize).read(c.record, read.data()));
        EXPECT_EQ(std::string(read.begin(), read.end()), before.substr((c.record - 1) * RecordSize, RecordSize));
        EXPECT_EQ(ReadAll(file), before);
        EXPECT_FALSE(fs::exists(UpdateJournalPath(file)));
    }
}

TEST_F(UpdateJournal, ACrashInAnUpdateOfSeveralRangesUndoesAllOfThemAndTheGrowth)
{
    const std::string head = "HEAD";
    const std::string record(RecordSize, '#');
    // The 4 head bytes and 100 of the 636 growth bytes reach the file before the crash. The file
    // is therefore 100 bytes longer, and rollback must also cut it back.
    crashDuring({{0, head}, {static_cast<int64_t>(before.size()), record}}, 4 + 100);
    EXPECT_EQ(fs::file_size(file), before.size() + 100);
    EXPECT_EQ(RecoverInterruptedUpdate(file), RecoveryResult::RolledBack);
    EXPECT_EQ(ReadAll(file), before);
}

TEST_F(UpdateJournal, TheNextWriterUndoesTheCutUpdateBeforeItsOwn)
{
    // The writer first rolls back the cut update of record 1 and then writes record 2, so only
    // record 2 differs from `before`.
    crashDuring({{0, std::string(RecordSize, '#')}}, 10);
    const std::string mine(RecordSize, 'M');
    ASSERT_TRUE(RecordFile(file, RecordSize).write(2, mine.data()));
    std::string expected = before;
    expected.replace(RecordSize, RecordSize, mine);
    EXPECT_EQ(ReadAll(file), expected);
    EXPECT_FALSE(fs::exists(UpdateJournalPath(file)));
}

TEST_F(UpdateJournal, AJournalCutShortIsDiscardedAndTheFileKept)
{
    // The crash came while the journal was written: the file was not touched yet.
    crashDuring({{RecordSize, std::string(RecordSize, '#')}}, 0);
    const std::string journal = ReadAll(UpdateJournalPath(file));
    // Cuts at 0, 7, 40, half and one byte short of the full length are all Discarded. The file
    // stays as before and the journal is removed.
    for (const std::size_t keep : {std::size_t{0}, std::size_t{7}, std::size_t{40}, journal.size() / 2, journal.size() - 1}) {
        SCOPED_TRACE("journal cut at " + std::to_string(keep));
        WriteAllBytes(UpdateJournalPath(file), journal.substr(0, keep));
        EXPECT_EQ(RecoverInterruptedUpdate(file), RecoveryResult::Discarded);
        EXPECT_EQ(ReadAll(file), before);
        EXPECT_FALSE(fs::exists(UpdateJournalPath(file)));
    }
    // A flipped byte fails the checksum the same way.
    std::string flipped = journal;
    flipped[flipped.size() / 2] ^= 0x40;
    WriteAllBytes(UpdateJournalPath(file), flipped);
    EXPECT_EQ(RecoverInterruptedUpdate(file), RecoveryResult::Discarded);
    EXPECT_EQ(ReadAll(file), before);
}

TEST_F(UpdateJournal, AJournalOfAFileSinceReplacedIsNotAppliedToTheNewOne)
{
    // A journal from a crash after 5 bytes is saved, the file is replaced through a rename, and
    // the journal is written back next to the new file.
    crashDuring({{0, std::string(RecordSize, '#')}}, 5);
    const std::string journal = ReadAll(UpdateJournalPath(file));
    // Another program put a new version in place by rename; the journal stayed.
    const std::string replacement(3 * RecordSize, 'n');
    WriteAllBytes(file + ".new", replacement);
    fs::rename(file + ".new", file);
    WriteAllBytes(UpdateJournalPath(file), journal);
    // Recovery recognizes that the file is not the one the journal was made for. It discards the
    // journal and keeps the replacement as it is.
    EXPECT_EQ(RecoverInterruptedUpdate(file), RecoveryResult::Discarded);
    EXPECT_EQ(ReadAll(file), replacement);

    // A rewrite through RecordFileRewriter removes the journal of the version it replaces.
    WriteAllBytes(UpdateJournalPath(file), journal);
    // The rewriter builds the file at a separate path, and committing it onto `file` removes the
    // planted journal.
    RecordFileRewriter rewriter((m_dir / "pl_bak.dat").string(), RecordSize);
    ASSERT_TRUE(rewriter.open());
    ASSERT_TRUE(rewriter.add(replacement.data()));
    ASSERT_TRUE(rewriter.commit(file));
    EXPECT_FALSE(fs::exists(UpdateJournalPath(file)));
}

TEST_F(UpdateJournal, AJournalWhoseFileIsGoneIsRemoved)
{
    crashDuring({{0, std::string(RecordSize, '#')}}, 5);
    fs::remove(file);
    // With the data file removed, recovery has nothing to restore; it reports Discarded and
    // deletes the journal.
    EXPECT_EQ(RecoverInterruptedUpdate(file), RecoveryResult::Discarded);
    EXPECT_FALSE(fs::exists(UpdateJournalPath(file)));
}

} // namespace
