// ERROR.LOG and Events.LOG.
#include "common/Clock.h"
#include "common/DateFormatter.h"
#include "kelvane/db/Logs.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;

std::string Read(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

class LogFiles : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Each test gets its own directory, named from the process id and the test's name, so runs
        // in parallel don't share files; remove_all first clears whatever an interrupted run left
        // there.
        dir = fs::temp_directory_path() /
              ("kv_logs_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    fs::path dir;
    // The fixed clock makes every timestamp predictable; tests move it with set() to show that
    // each entry takes the time at which it is written.
    FixedClock clock{CalendarTime{2026, 12, 6, 10, 5, 9}};
    // Logs gets this formatter when it is built; the short-date test below changes it afterwards
    // and expects the change to appear in later entries.
    DateFormatter formatter{"dd/MM/yyyy", "HH:mm:ss"};
    // The header's rule line is exactly 78 dashes.
    const std::string dashes = std::string(78, '-');
};

TEST_F(LogFiles, FirstErrorEntryStartsTheLogWithItsHeader)
{
    Logs logs(dir.string(), formatter, clock);
    // The first entry writes the title line and the dash line, then the date, a space, the time
    // and the message with no space between them, each line ending in CRLF.
    logs.WriteErrorLog("Error Writing PL_LAST.NODE");
    EXPECT_EQ(Read(dir / "ERROR.LOG"),
              "Kelvane Error Log\r\n" + dashes + "\r\n06/12/2026 10:05:09Error Writing PL_LAST.NODE\r\n");

    // A second entry from the same Logs object is appended below the first, with no second header.
    clock.set(CalendarTime{2026, 12, 7, 0, 0, 1});
    logs.WriteErrorLog("  --NLEAV- 0: preset");
    EXPECT_EQ(Read(dir / "ERROR.LOG"), "Kelvane Error Log\r\n" + dashes +
                                           "\r\n06/12/2026 10:05:09Error Writing PL_LAST.NODE\r\n"
                                           "07/12/2026 00:00:01  --NLEAV- 0: preset\r\n");
}

TEST_F(LogFiles, ALogDeletedWhileRunningStartsAgainWithItsHeader)
{
    Logs logs(dir.string(), formatter, clock);
    logs.WriteEventLog("first");
    // The header comes back after the file is removed, so Logs decides whether to write it each
    // time it writes, not only on its first write.
    fs::remove(dir / "Events.LOG");
    logs.WriteEventLog("12/06/26 10:05 second");
    EXPECT_EQ(Read(dir / "Events.LOG"), "Kelvane Event Log\r\n" + dashes + "\r\n12/06/26 10:05 second\r\n");
}

TEST_F(LogFiles, EventEntriesAreWrittenAsGivenAndAppended)
{
    Logs logs(dir.string(), formatter, clock);
    logs.WriteEventLog("one");
    logs.WriteEventLog("two");
    EXPECT_EQ(Read(dir / "Events.LOG"), "Kelvane Event Log\r\n" + dashes + "\r\none\r\ntwo\r\n");
    // Only a log that was written to is created.
    EXPECT_FALSE(fs::exists(dir / "ERROR.LOG"));
}

TEST_F(LogFiles, TheProgramWideShortDateSwitchShowsInLaterEntries)
{
    Logs logs(dir.string(), formatter, clock);
    // The picture is changed after Logs is built, and the entry still uses it: the date is
    // formatted when the entry is written.
    formatter.setShortDatePicture("M/d/yy");
    logs.WriteErrorLog("x");
    EXPECT_NE(Read(dir / "ERROR.LOG").find("\r\n12/6/26 10:05:09x\r\n"), std::string::npos);
}

TEST_F(LogFiles, AnExistingLogInAnotherLetterCaseIsAppendedTo)
{
    // A lowercase file already exists. Logs appends to it and writes no header. It creates no
    // separate ERROR.LOG.
    std::ofstream(dir / "error.log", std::ios::binary) << "old\r\n";
    Logs logs(dir.string(), formatter, clock);
    logs.WriteErrorLog("new");
    EXPECT_EQ(Read(dir / "error.log"), "old\r\n06/12/2026 10:05:09new\r\n");
    EXPECT_FALSE(fs::exists(dir / "ERROR.LOG"));
}

TEST_F(LogFiles, AnUnwritableLogIsIgnored)
{
    // The target directory doesn't exist. Both writes fail without an error, and neither write
    // creates the directory.
    Logs logs((dir / "missing" / "dir").string(), formatter, clock);
    logs.WriteErrorLog("lost"); // no crash, nothing reported
    logs.WriteEventLog("lost");
    EXPECT_FALSE(fs::exists(dir / "missing"));
}

} // namespace
