/*
 * Tests the calls.csv history end to end. It checks that FormatRow and ParseRow round-trip a
 * record, that malformed lines are refused, and that span, DayNumber and DayText get the day
 * arithmetic right. It also checks how Append and Read behave on disk and how CallRecorder turns a
 * finished call into a row. The disk tests work in a per-test directory from HistoryDir. The last
 * test runs a NodeMonitor from MonitorFixture with RecorderHooks, so each log-off goes through
 * CallRecorder::Record into the file and to a listener.
 */
#include "kelvane/history/CallHistory.h"
#include "kelvane/history/CallRecorder.h"
#include "tests/kelvane/monitor/MonitorFixture.h"

#include "common/FileTime.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

// Reads in binary so the byte-exact checks below see line ends as written; a file that cannot be
// opened gives an empty string.
std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Truncates and writes raw bytes, so a test can plant a file whose last line has no newline.
void WriteAll(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// Every field but the name and times is fixed, and minutes stays 20 whatever times are passed, so
// only the default times agree with the minutes.
CallRecord Call(std::string name, std::string on = "10:00", std::string off = "10:20")
{
    CallRecord r;
    r.date = "2026-12-12";
    r.node = 3;
    r.userId = 42;
    r.name = std::move(name);
    r.logonTime = std::move(on);
    r.logoffTime = std::move(off);
    r.minutes = 20;
    r.speed = "33600";
    r.connectionType = "Ansi";
    r.newUser = true;
    return r;
}

// The directory name joins the pid and the test name so runs and tests do not share files; it is
// removed before creation in case an earlier run left it behind.
class HistoryDir : public ::testing::Test
{
protected:
    void SetUp() override
    {
        dir = std::filesystem::temp_directory_path() /
              ("kvhist-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        path = (dir / "calls.csv").string();
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    std::filesystem::path dir;
    std::string path;
};

// A name with a comma is quoted, inner quotes are doubled, accented letters pass unquoted and an
// empty name leaves an empty field; newUser true is written as yes.
TEST(CallHistoryRow, NamesWithCommasQuotesAndAccentsComeBackAsWritten)
{
    const struct
    {
        std::string name;
        std::string row;
    } cases[] = {
        {"Ann Archer", "2026-12-12,3,42,Ann Archer,10:00,10:20,20,33600,Ansi,yes"},
        {"Archer, Ann", "2026-12-12,3,42,\"Archer, Ann\",10:00,10:20,20,33600,Ansi,yes"},
        {"Ann \"Ace\" Archer", "2026-12-12,3,42,\"Ann \"\"Ace\"\" Archer\",10:00,10:20,20,33600,Ansi,yes"},
        {"Zoë Müller", "2026-12-12,3,42,Zoë Müller,10:00,10:20,20,33600,Ansi,yes"},
        {"", "2026-12-12,3,42,,10:00,10:20,20,33600,Ansi,yes"},
    };
    for (const auto& c : cases) {
        const CallRecord r = Call(c.name);
        EXPECT_EQ(CallHistory::FormatRow(r), c.row);
        CallRecord back;
        ASSERT_TRUE(CallHistory::ParseRow(c.row, back)) << c.row;
        EXPECT_EQ(back, r) << c.row;
        // A trailing CR, as left by a CR LF file read line by line, must parse to the same record.
        ASSERT_TRUE(CallHistory::ParseRow(c.row + "\r", back)) << "CR LF line end";
        EXPECT_EQ(back, r);
    }
}

// Each line is refused for one reason: wrong field count, a non-numeric node, an impossible date,
// a wrong date or time shape, hour 24, negative minutes, an unclosed quote, or a new-user field
// that is neither yes nor no.
TEST(CallHistoryRow, LinesThatAreNoRowsAreRefused)
{
    for (const char* line : {
             "",
             "2026-12-12,3,42,Ann,10:00,10:20,20,33600,Ansi",           // a field missing
             "2026-12-12,3,42,Ann,10:00,10:20,20,33600,Ansi,yes,extra", // one too many
             "2026-12-12,x,42,Ann,10:00,10:20,20,33600,Ansi,yes",       // node
             "2026-02-30,3,42,Ann,10:00,10:20,20,33600,Ansi,yes",       // no such day
             "12/12/26,3,42,Ann,10:00,10:20,20,33600,Ansi,yes",         // date picture
             "2026-12-12,3,42,Ann,24:00,10:20,20,33600,Ansi,yes",       // hour
             "2026-12-12,3,42,Ann,10:0,10:20,20,33600,Ansi,yes",        // time picture
             "2026-12-12,3,42,Ann,10:00,10:20,-5,33600,Ansi,yes",       // minutes
             "2026-12-12,3,42,\"Ann,10:00,10:20,20,33600,Ansi,yes",     // quote not closed
             "2026-12-12,3,42,Ann,10:00,10:20,20,33600,Ansi,maybe",     // new user
         }) {
        CallRecord r;
        EXPECT_FALSE(CallHistory::ParseRow(line, r)) << line;
    }
}

TEST(CallHistoryRow, ACallPastMidnightBeganTheDayBefore)
{
    int64_t on = 0;
    int64_t off = 0;
    // span gives absolute minutes; a logoff earlier than the logon puts the logon on the day
    // before, so 23:50 on 12-11 to 00:10 on 12-12 is 20 minutes, and on / 1440 is the day number.
    ASSERT_TRUE(Call("Ann", "23:50", "00:10").span(on, off));
    EXPECT_EQ(off - on, 20);
    EXPECT_EQ(CallHistory::DayText(on / 1440), "2026-12-11");
    EXPECT_EQ(CallHistory::DayText(off / 1440), "2026-12-12");
    // Equal times are a zero-length call, not a whole day.
    ASSERT_TRUE(Call("Ann", "10:00", "10:00").span(on, off));
    EXPECT_EQ(off, on);
    // The dates cover the epoch, a leap day, a year boundary and the day before the epoch, which
    // is a negative day number.
    for (const auto& [y, m, d, text] :
         {std::tuple{1970, 1, 1, "1970-01-01"}, std::tuple{2024, 2, 29, "2024-02-29"},
          std::tuple{2027, 1, 1, "2027-01-01"}, std::tuple{1969, 12, 31, "1969-12-31"}})
        EXPECT_EQ(CallHistory::DayText(CallHistory::DayNumber(y, m, d)), text);
}

TEST_F(HistoryDir, AppendingWritesTheHeaderOnceAndNeverRewritesEarlierLines)
{
    ASSERT_TRUE(CallHistory::Append(path, Call("Ann Archer")));
    // Value-initialised so both inode fields start from zero.
    struct stat before
    {
    };
    ASSERT_EQ(::stat(path.c_str(), &before), 0);
    const std::string first = ReadAll(path);
    EXPECT_EQ(first, std::string(CallHistory::HeaderLine) + "\n" +
                         CallHistory::FormatRow(Call("Ann Archer")) + "\n");

    ASSERT_TRUE(CallHistory::Append(path, Call("Bob Baker")));
    struct stat after
    {
    };
    ASSERT_EQ(::stat(path.c_str(), &after), 0);
    // The same inode shows the second row was appended in place, not written to a copy that
    // replaced the file.
    EXPECT_EQ(after.st_ino, before.st_ino) << "the file was replaced, not appended to";
    const std::string both = ReadAll(path);
    EXPECT_EQ(both.substr(0, first.size()), first);
    EXPECT_EQ(both.substr(first.size()), CallHistory::FormatRow(Call("Bob Baker")) + "\n");

    std::vector<CallRecord> rows;
    // Starts at -1 so the check below proves Read set the count.
    int skipped = -1;
    ASSERT_TRUE(CallHistory::Read(path, rows, &skipped));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].name, "Ann Archer");
    EXPECT_EQ(rows[1].name, "Bob Baker");
    EXPECT_EQ(skipped, 0);
}

TEST_F(HistoryDir, ALineCutShortStaysApartFromTheNextCall)
{
    // The last line stops mid-field with no newline.
    WriteAll(path, std::string(CallHistory::HeaderLine) + "\n" + CallHistory::FormatRow(Call("Ann Archer")) +
                       "\n2026-12-12,4,7,Bo");
    // Append must put Cy's row on a line of its own; otherwise it would join the fragment and both
    // would be lost.
    ASSERT_TRUE(CallHistory::Append(path, Call("Cy Cole")));
    std::vector<CallRecord> rows;
    int skipped = 0;
    ASSERT_TRUE(CallHistory::Read(path, rows, &skipped));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].name, "Ann Archer");
    EXPECT_EQ(rows[1].name, "Cy Cole");
    // Only the fragment is counted as skipped; the header is not.
    EXPECT_EQ(skipped, 1);
}

TEST_F(HistoryDir, AMissingFileIsAnEmptyHistoryAndAnUnwritableOneIsAnError)
{
    // Pre-filled so the test shows that Read empties the vector when the file is missing.
    std::vector<CallRecord> rows{Call("stale")};
    EXPECT_TRUE(CallHistory::Read(path, rows));
    EXPECT_TRUE(rows.empty());

    std::string error;
    // The parent directory does not exist, so the open fails and the error text says so.
    EXPECT_FALSE(CallHistory::Append((dir / "no-such-dir" / "calls.csv").string(), Call("Ann"), &error));
    EXPECT_NE(error.find("cannot open"), std::string::npos) << error;
}

// Converts a December 2026 local time to a FileTime value; EXPECT rather than ASSERT because the
// helper returns a value.
uint64_t Stamp(int day, int hour, int minute)
{
    CalendarTime t;
    t.year = 2026;
    t.month = 12;
    t.day = day;
    t.hour = hour;
    t.minute = minute;
    uint64_t ft = 0;
    EXPECT_TRUE(CalendarToFileTime(t, ft));
    return ft;
}

// The call runs from 23:50 on 12-11 to 00:15 on 12-12, and the row is dated 12-12, the day of the
// latest stamp. The speed HTTP gives WebBrowser, navigator 1 gives wcNav and anything else gives
// Ansi. The Windows-1252 name comes out as UTF-8.
TEST(CallRecorderRecord, TheRowTakesTheStampsNameAndConnectionOfTheCall)
{
    const struct
    {
        const char* speed;
        uint8_t navigator;
        const char* type;
    } kinds[] = {{"HTTP", 0, "WebBrowser"}, {"33600", 1, "wcNav"}, {"33600", 0, "Ansi"}};
    for (const auto& k : kinds) {
        FinishedCall call;
        call.node = 7;
        call.slot.userId = 12;
        call.slot.navigator = k.navigator;
        call.slot.setSpeedText(k.speed);
        call.slot.startStamp = Stamp(11, 23, 50);
        call.slot.latestStamp = Stamp(12, 0, 15);
        call.name = "Zo\xEB M\xFCller"; // Windows-1252, as the board holds it
        call.minutes = 25;
        call.newUser = false;
        const CallRecord r = CallRecorder::MakeRecord(call);
        EXPECT_EQ(CallHistory::FormatRow(r),
                  std::string("2026-12-12,7,12,Zoë Müller,23:50,00:15,25,") + k.speed + "," + k.type + ",no");
    }
}

// The node monitor's log-off adds the call to calls.csv, beside the last-caller files.
class RecorderHooks : public kvtest::RecordingHooks
{
public:
    // Must be set before the monitor reports a call, since CallFinished calls through it
    // unchecked.
    CallRecorder* recorder = nullptr;
    void CallFinished(const FinishedCall& call) override { recorder->Record(call); }
};

class MonitorHistory : public kvtest::MonitorFixture
{
};

TEST_F(MonitorHistory, EveryFinishedCallIsAddedWhateverTheLastTenKeep)
{
    std::vector<std::string> errors;
    CallRecorder recorder(dataDir, [&errors](const std::string& e) { errors.push_back(e); });
    std::vector<CallRecord> heard;
    recorder.addListener([&heard](const CallRecord& r) { heard.push_back(r); });
    RecorderHooks recHooks;
    recHooks.recorder = &recorder;
    // A second monitor over the fixture's board, built with recHooks so log-offs reach the
    // recorder instead of the fixture's hooks.
    NodeMonitor mon(*board, *store, recHooks, view, settings, clock);
    mon.rebuildNodeList();

    // Twelve calls on node 2: pl_last.2 keeps ten, calls.csv all twelve.
    for (int i = 0; i < 12; ++i) {
        // The poll after log-on lets the monitor see the caller online; the poll after log-off
        // lets it see the call end and report it.
        logOn(2, i % 2 ? "Bob Baker" : "Ann Archer", "33600");
        mon.WaitingForCallTimerTimer();
        ASSERT_TRUE(admin->logoff(2));
        mon.WaitingForCallTimerTimer();
    }
    EXPECT_EQ(userData->LastCallerCount(2), 10);
    std::vector<CallRecord> rows;
    ASSERT_TRUE(CallHistory::Read(recorder.path(), rows));
    ASSERT_EQ(rows.size(), 12u);
    // The listener got each record the file holds, in the same order.
    EXPECT_EQ(heard, rows);
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(rows[0].name, "Ann Archer");
    EXPECT_TRUE(rows[0].newUser); // Ann has the new-user profile
    EXPECT_EQ(rows[1].name, "Bob Baker");
    EXPECT_EQ(rows[0].node, 2);
    EXPECT_EQ(rows[0].speed, "33600");
    EXPECT_EQ(rows[0].connectionType, "Ansi");
    EXPECT_EQ(rows[0].date, "2026-12-12");
    TLastCallerRec last;
    // The newest row must agree with the last-caller entry that TUserData read back for node 2.
    ASSERT_TRUE(userData->ReadLastCaller(1, 2, last));
    EXPECT_EQ(rows.back().userId, last.userId());
    EXPECT_EQ(rows.back().logonTime, last.LogonTime());
    EXPECT_EQ(rows.back().logoffTime, last.LogoffTime());
}

} // namespace
