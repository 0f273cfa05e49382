// The activity search: NormalizeTime, the block-wise backwards search against a plain
// line-by-line reading, and the cases a sysop meets.

#include "kelvane/activity/ActivitySearch.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>

namespace {

namespace fs = std::filesystem;

// Each instance gets its own directory from the process id and a counter, so several TempDirs in
// one process never share files; the directory is removed when the instance is destroyed.
class TempDir
{
public:
    TempDir()
    {
        m_path = fs::temp_directory_path() /
                 ("kvactivity" + std::to_string(::getpid()) + "_" + std::to_string(s_n++));
        fs::remove_all(m_path);
        fs::create_directories(m_path);
    }
    ~TempDir() { fs::remove_all(m_path); }
    std::string file(const std::string& name, const std::string& bytes) const
    {
        const std::string p = (m_path / name).string();
        std::ofstream(p, std::ios::binary) << bytes;
        return p;
    }
    std::string path() const { return m_path.string(); }

private:
    static inline int s_n = 0;
    fs::path m_path;
};

// Every line, the last included, gets a CR LF ending.
std::string Crlf(const std::vector<std::string>& lines)
{
    std::string s;
    for (const auto& l : lines)
        s += l + "\r\n";
    return s;
}

// The search read the plain way: byte by byte backwards, one line at a time, every complete
// line examined (the file's first line too), LF ending a line and a CR before it dropped.
SearchOutcome PlainSearch(const std::string& bytes, const ActivityQuery& q, std::vector<std::string>& list)
{
    list.clear();
    // The size check comes first, so an empty file is also TooShort, never NotFound.
    if (bytes.size() < 80)
        return SearchOutcome::TooShort;
    // The three accepted texts are the logon minute and the next two, with no carry into the hour:
    // SearchTimes(9, 59) gives 09:59, 09:60 and 09:61.
    const std::vector<std::string> times = SearchTimes(q.hour, q.minute);
    // A time of only spaces or tabs counts as no time, so any call with the name matches.
    const bool withTime = q.timeText.find_first_not_of(" \t") != std::string::npos;
    long i = static_cast<long>(bytes.size()) - 1;
    // Everything after the last LF is an unfinished line and is skipped; a file with no LF at all
    // is NotFound.
    while (i >= 0 && bytes[static_cast<std::size_t>(i)] != '\n')
        --i;
    if (i < 0)
        return SearchOutcome::NotFound;
    long pos = i;
    for (;;) {
        std::string rev;
        // The line is gathered backwards from just before pos to the previous LF or the start of
        // the file, then reversed.
        long j = pos - 1;
        while (j >= 0 && bytes[static_cast<std::size_t>(j)] != '\n')
            rev += bytes[static_cast<std::size_t>(j--)];
        std::string line(rev.rbegin(), rev.rend());
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // A "---" anywhere in the line, even in a name line, throws away the lines gathered so
        // far, so the list always runs from the current line down to the nearest boundary below
        // it.
        if (line.find("---") != std::string::npos)
            list.clear();
        else
            list.insert(list.begin(), line);
        // The name must be followed by " [", and a time may appear anywhere in the line; a name
        // line holding "---" has just emptied the list, so it never matches.
        if (!list.empty() && line.find(q.name + " [") != std::string::npos &&
            (!withTime || std::any_of(times.begin(), times.end(), [&](const std::string& t) {
                return line.find(t) != std::string::npos;
            })))
            return SearchOutcome::Found;
        // The file's first line has now been examined, so the search ends with an empty list.
        if (j < 0) {
            list.clear();
            return SearchOutcome::NotFound;
        }
        pos = j;
    }
}

// Examples: " 9:7 " is trimmed and padded to 09:07, "12:30AM" becomes hour 0, a non-numeric hour
// becomes 0, and "." separates like ":"; 2147483635 plus 12 just fits in an int, while 2147483647
// cannot take 12 more.
TEST(NormalizeTime, TurnsLogonTextsIntoHourAndMinute)
{
    struct Case
    {
        const char* text;
        int hour, minute;
        const char* result;
    } cases[] = {
        {"14:05", 14, 5, "14:05"},    {" 9:7 ", 9, 7, "09:07"},     {"12:15", 12, 15, "12:15"},
        {"2:05PM", 14, 5, "14:05"},   {"2:05 PM", 14, 0, "14:00"},  {"12:30AM", 0, 30, "00:30"},
        {"12:10pm", 12, 10, "12:10"}, {"11:59am", 11, 59, "11:59"}, {"x:05", 0, 5, "00:05"},
        {"", 0, 0, "00:00"},          {"14.05", 14, 5, "14:05"},    {"7", 7, 0, "07:00"},
        // An hour that cannot take 12 more is no hour (it once overflowed).
        {"2147483647:00 PM", 0, 0, "00:00"}, {"2147483635:01PM", 2147483647, 1, "2147483647:01"},
    };
    for (const Case& c : cases) {
        const NormalizedTime t = NormalizeTime(c.text);
        EXPECT_EQ(t.hour, c.hour) << c.text;
        EXPECT_EQ(t.minute, c.minute) << c.text;
        EXPECT_EQ(t.text, c.result) << c.text;
    }
    // Even an int-maximum minute still yields two larger minute texts.
    EXPECT_EQ(SearchTimes(9, 59), (std::vector<std::string>{"09:59", "09:60", "09:61"}));
    EXPECT_EQ(SearchTimes(1, 2147483647), (std::vector<std::string>{"01:2147483647", "01:2147483648", "01:2147483649"}));
}

struct Found
{
    SearchOutcome outcome;
    std::vector<std::string> lines;
};

// The file at path is opened as it stands, and Find runs only when Open reports Found.
Found SearchFile(const std::string& path, const ActivityQuery& q, std::size_t block)
{
    Found f;
    ActivityLog log(block);
    f.outcome = log.Open(path);
    if (f.outcome == SearchOutcome::Found)
        f.outcome = log.Find(q, f.lines);
    return f;
}

// Each call overwrites the directory's activity.1, so every case starts from its own bytes; the
// default block of 1 MiB is larger than any log here.
Found Search(const TempDir& dir, const std::string& bytes, const ActivityQuery& q,
             std::size_t block = 1 << 20)
{
    Found f;
    ActivityLog log(block);
    f.outcome = log.Open(dir.file("activity.1", bytes));
    if (f.outcome == SearchOutcome::Found)
        f.outcome = log.Find(q, f.lines);
    return f;
}

// Filler is one complete earlier call closed by "---", so any call after it starts a fresh block.
const std::vector<std::string> Filler = {"SOMEONE ELSE [09:00] Node 1 at 28800", "09:00 Signing on",
                                         "09:01 Main Menu", "09:05 Logged off after 5 min", "---"};

std::vector<std::string> With(std::vector<std::string> head, const std::vector<std::string>& tail)
{
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
}

TEST(ActivitySearch, FindsTheCallThatBeganWithinTwoMinutesOfTheLogon)
{
    TempDir dir;
    for (const char* shown : {"14:05", "14:06", "14:07", "14:08", "14:04"}) {
        const std::string first = std::string("ANN ARCHER [") + shown + "] Node 1 at 28800";
        const auto log = Crlf(With(Filler, {first, "14:09 Main Menu", "14:10 Logged off after 5 min"}));
        const Found f = Search(dir, log, ActivityQuery::For("Ann Archer", "14:05"));
        // The shown times are all in HH:MM form, so comparing the strings orders them like times:
        // 14:05 to 14:07 match a 14:05 logon, and 14:04 and 14:08 do not.
        const bool expected = std::string(shown) <= "14:07" && std::string(shown) >= "14:05";
        EXPECT_EQ(f.outcome, expected ? SearchOutcome::Found : SearchOutcome::NotFound) << shown;
        if (expected)
            EXPECT_EQ(f.lines,
                      (std::vector<std::string>{first, "14:09 Main Menu", "14:10 Logged off after 5 min"}));
    }
}

TEST(ActivitySearch, CasesOfTheLogsShape)
{
    TempDir dir;
    const std::string call1 = "ANN ARCHER [10:00] Node 1 at 2400";
    const std::string call2 = "ANN ARCHER [15:30] Node 1 at 33600";
    const std::string longLine = "15:31 " + std::string(5000, 'x');
    // Each case names the log's shape, the time asked for, and the expected outcome and lines;
    // searching backwards, the later call wins, and BOB's lines after its "---" are excluded.
    struct Case
    {
        const char* what;
        std::string log;
        const char* time;
        SearchOutcome outcome;
        std::vector<std::string> lines;
    } cases[] = {
        {"the later of two calls",
         Crlf(With(Filler, {call1, "10:01 Main Menu", "---", call2, "15:31 Files", "---",
                            "BOB [16:00] Node 1", "16:01 Main Menu"})),
         "",
         SearchOutcome::Found,
         {call2, "15:31 Files"}},
        {"a last line without CR LF is never examined",
         Crlf(With(Filler, {"15:00 Files"})) + call2,
         "",
         SearchOutcome::NotFound,
         {}},
        {"a call on the first line",
         Crlf(With({call2, "15:31 Files", "---"}, Filler)),
         "15:30",
         SearchOutcome::Found,
         {call2, "15:31 Files"}},
        {"LF alone ends a line",
         "x\n" + call2 + "\n15:31 Files\n---\n" + Crlf(Filler),
         "",
         SearchOutcome::Found,
         {call2, "15:31 Files"}},
        {"a line of 5,000 characters",
         Crlf(With(Filler, {call2, longLine, "15:40 Logged off"})),
         "15:30",
         SearchOutcome::Found,
         {call2, longLine, "15:40 Logged off"}},
        {"the call runs to the last complete line",
         Crlf(With(Filler, {call2, "15:31 Files"})) + "15:32 unfinis",
         "",
         SearchOutcome::Found,
         {call2, "15:31 Files"}},
        {"a name line holding --- is a boundary",
         Crlf(With(Filler, {"ANN ARCHER [15:30] ---", "15:31 Files"})),
         "",
         SearchOutcome::NotFound,
         {}},
        {"another time is not the call",
         Crlf(With(Filler, {call1, "10:01 Main Menu"})),
         "15:30",
         SearchOutcome::NotFound,
         {}},
        {"under 80 bytes", Crlf({call2}), "", SearchOutcome::TooShort, {}},
    };
    for (const Case& c : cases) {
        // A 16-byte block is shorter than most lines and 1 MiB is longer than any file, so lines
        // both cross block edges and fit inside one block.
        for (std::size_t block : {std::size_t{16}, std::size_t{100}, std::size_t{1} << 20}) {
            const Found f = Search(dir, c.log, ActivityQuery::For("ann archer", c.time), block);
            EXPECT_EQ(f.outcome, c.outcome) << c.what << " block " << block;
            EXPECT_EQ(f.lines, c.lines) << c.what << " block " << block;
        }
    }
    // A file that was never written reports OpenFailed from Open itself.
    ActivityLog missing;
    EXPECT_EQ(missing.Open(dir.path() + "/activity.9"), SearchOutcome::OpenFailed);
}

TEST(ActivitySearch, BlockSearchAgreesWithThePlainReading)
{
    TempDir dir;
    std::mt19937 rng(20261212);
    // The pieces include near misses: a name inside a longer word, a name without " [", a name
    // line split across two lines, empty lines, a 90-byte line longer than the smaller blocks, and
    // "---" inside a name line.
    const std::vector<std::string> pieces = {
        "ANN ARCHER [14:05] Node 1",
        "ANN ARCHER [14:07] Node 2",
        "ANN ARCHER [14:08] Node 3",
        "XANN ARCHER [14:06]",
        "ANN ARCHER [14:06] ---",
        "ANN ARCHER",
        "14:06 ANN ARCHER [",
        "---",
        "-----",
        "",
        "14:09 Main Menu",
        std::string(90, 'y'),
        "BOB BAKER [14:05] Node 4",
        "ANN ARCHER [14:0",
        "5] Node 1",
    };
    const ActivityQuery queries[] = {
        ActivityQuery::For("Ann Archer", "14:05"), ActivityQuery::For("Ann Archer", ""),
        ActivityQuery::For("Bob Baker", "14:03"), ActivityQuery::For("Nobody", "")};
    int found = 0;
    for (int round = 0; round < 600; ++round) {
        std::string log;
        const int lines = std::uniform_int_distribution<int>(1, 14)(rng);
        for (int i = 0; i < lines; ++i) {
            log += pieces[std::uniform_int_distribution<std::size_t>(0, pieces.size() - 1)(rng)];
            // One ending in six is a bare LF.
            const int end = std::uniform_int_distribution<int>(0, 5)(rng);
            log += end == 0 ? "\n" : "\r\n";
        }
        // One log in three gets an unterminated last line, which neither reading may examine.
        if (std::uniform_int_distribution<int>(0, 2)(rng) == 0)
            log += pieces[std::uniform_int_distribution<std::size_t>(0, pieces.size() - 1)(rng)];
        const std::string path = dir.file("activity.1", log);
        for (const ActivityQuery& q : queries) {
            std::vector<std::string> expected;
            const SearchOutcome plain = PlainSearch(log, q, expected);
            found += plain == SearchOutcome::Found;
            // A block of 23 is not a power of two, so boundaries fall at odd offsets too.
            for (std::size_t block : {std::size_t{16}, std::size_t{23}, std::size_t{64}, std::size_t{4096}}) {
                const Found f = SearchFile(path, q, block);
                ASSERT_EQ(f.outcome, plain)
                    << "round " << round << " block " << block << " query " << q.name << " " << q.timeText;
                ASSERT_EQ(f.lines, expected) << "round " << round << " block " << block;
            }
        }
    }
    // This checks that the random logs really produce matches, so the comparison covers returned
    // lines and not only empty results.
    EXPECT_GT(found, 200); // the table holds many found calls, not only misses
}

// Step receives a running count of bytes done, which must never go down; with steps = 3 it returns
// true twice and false on the third call, which cancels the search.
class CancelAfter : public SearchProgress
{
public:
    explicit CancelAfter(int steps) : m_left(steps) {}
    bool Step(int64_t done) override
    {
        EXPECT_GE(done, m_last);
        m_last = done;
        return --m_left > 0;
    }

private:
    int m_left;
    int64_t m_last = 0;
};

TEST(ActivitySearch, ProgressMovesAndCancelStops)
{
    TempDir dir;
    // The only call is on the first line, so with 1024-byte blocks the backwards search reports
    // progress over many blocks before reaching it.
    std::vector<std::string> lines = {"ANN ARCHER [14:05] Node 1", "---"};
    for (int i = 0; i < 2000; ++i)
        lines.push_back("14:06 reading message " + std::to_string(i));
    const std::string path = dir.file("activity.1", Crlf(lines));
    ActivityLog log(1024);
    ASSERT_EQ(log.Open(path), SearchOutcome::Found);
    std::vector<std::string> found;
    CancelAfter cancel(3);
    EXPECT_EQ(log.Find(ActivityQuery::For("Ann Archer", ""), found, &cancel), SearchOutcome::Cancelled);
    // A cancelled search hands back no lines.
    EXPECT_TRUE(found.empty());

    SharedSearchProgress shared;
    EXPECT_EQ(log.Find(ActivityQuery::For("Ann Archer", ""), found, &shared), SearchOutcome::Found);
    // The call sits at the start, so by the time it is found nearly the whole file has been read,
    // which is more than half its size and never more than all of it.
    EXPECT_GT(shared.Done(), log.Size() / 2);
    EXPECT_LE(shared.Done(), log.Size());
}

TEST(ActivitySearch, MessagesNameTheCallAndTheLog)
{
    bool warning = false;
    ActivityQuery q = ActivityQuery::For("Ann Archer", "");
    // Without a time the message omits "with Login time of", and NotFound is not a warning.
    EXPECT_EQ(SearchMessage(SearchOutcome::NotFound, "/b/activity.1", q, warning),
              "ANN ARCHER not found in /b/activity.1");
    EXPECT_FALSE(warning);
    q = ActivityQuery::For("Ann Archer", "14:05");
    EXPECT_EQ(SearchMessage(SearchOutcome::NotFound, "/b/activity.1", q, warning),
              "ANN ARCHER with Login time of: 14:05 not found in /b/activity.1");
    EXPECT_EQ(SearchMessage(SearchOutcome::OpenFailed, "/b/activity.1", q, warning),
              "Error opening file: /b/activity.1");
    // An open failure, a short file and a size failure are warnings, and cancelling produces no
    // message at all.
    EXPECT_TRUE(warning);
    EXPECT_EQ(SearchMessage(SearchOutcome::TooShort, "/b/activity.1", q, warning), "File too short");
    EXPECT_EQ(SearchMessage(SearchOutcome::SizeFailed, "/b/activity.1", q, warning), "Error search file");
    EXPECT_EQ(SearchMessage(SearchOutcome::Cancelled, "/b/activity.1", q, warning), "");
}

} // namespace
