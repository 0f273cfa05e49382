#include "kelvane/history/CallStatistics.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

// Rows as calls.csv holds them; the first calls set how far back the history reaches.
const char* const Fixture =
    R"(date,node,user id,name,logon time,logoff time,minutes,speed,connection type,new user
2026-11-10,1,5,Old Timer,10:00,10:10,10,33600,Ansi,no
2026-11-11,1,5,Old Timer,10:05,10:15,10,33600,Ansi,no
2026-11-12,1,5,Old Timer,10:00,10:10,10,33600,Ansi,no
2026-12-05,2,6,Bea Bond,10:00,10:30,30,33600,Ansi,no
2026-12-05,3,7,Cal Cruz,10:40,10:50,10,33600,Ansi,no
not a row at all
2026-12-12,1,8,Dee Dale,23:50,00:10,20,HTTP,WebBrowser,no
2026-12-12,2,9,Eve Egan,00:05,00:30,25,33600,Ansi,yes
2026-12-12,1,5,Old Timer,14:00,14:30,30,33600,Ansi,no
2026-12-12,2,6,Bea Bond,14:10,14:20,10,33600,wcNav,no
2026-12-12,3,7,Cal Cruz,14:15,14:40,25,33600,Ansi,no
2026-12-12,2,6,Bea Bond,14:40,14:50,10,33600,Ansi,no
2026-12-13,4,10,Fay Ford,23:58,00:02,4,33600,Ansi,yes
)";

std::vector<CallRecord> Rows(const std::string& csv)
{
    std::vector<CallRecord> rows;
    std::istringstream in(csv);
    std::string line;
    while (std::getline(in, line)) {
        CallRecord r;
        if (CallHistory::ParseRow(line, r))
            rows.push_back(r);
    }
    return rows;
}

TEST(CallStatistics, TodaysFiguresFromAFixedHistory)
{
    const DayStatistics s = CallStatistics::Compute(Rows(Fixture), 2026, 12, 12);
    EXPECT_EQ(s.date, "2026-12-12");
    // Begun today: 00:05, 14:00, 14:10, 14:15, 14:40 and Fay's 23:58; Dee's call began yesterday.
    EXPECT_EQ(s.calls, 6);
    EXPECT_EQ(s.newUsers, 2);
    EXPECT_DOUBLE_EQ(s.meanMinutes, (25 + 30 + 10 + 25 + 10 + 4) / 6.0);
    // 14:15 to 14:20 three callers are on; at 14:40 one leaves as the next comes.
    EXPECT_EQ(s.peakOnline, 3);
    std::array<int, 24> perHour{};
    perHour[0] = 1;
    perHour[14] = 4;
    perHour[23] = 1;
    EXPECT_EQ(s.callsPerHour, perHour);
    // Thirty days back reach 2026-11-12; the calls of 11-10 and 11-11 are older.
    EXPECT_EQ(s.meanDays, 30);
    EXPECT_DOUBLE_EQ(s.meanPerHour[10], 3 / 30.0);
    EXPECT_DOUBLE_EQ(s.meanPerHour[23], 1 / 30.0); // Dee's call, begun on 12-11
    EXPECT_DOUBLE_EQ(s.meanPerHour[14], 0.0);      // today's calls are not in the mean
}

TEST(CallStatistics, ACallFromBeforeMidnightCountsOnlyAmongThoseOn)
{
    // The day after: Fay's call from 23:58 is on until 00:02, but it is yesterday's call.
    const DayStatistics s = CallStatistics::Compute(Rows(Fixture), 2026, 12, 13);
    EXPECT_EQ(s.calls, 0);
    EXPECT_EQ(s.newUsers, 0);
    EXPECT_EQ(s.peakOnline, 1);
    EXPECT_DOUBLE_EQ(s.meanMinutes, 0.0);
    EXPECT_DOUBLE_EQ(s.meanPerHour[14], 4 / 30.0);
    EXPECT_DOUBLE_EQ(s.meanPerHour[23], 2 / 30.0);
}

TEST(CallStatistics, PeakOnlineFromOverlappingCalls)
{
    struct Call
    {
        int node;
        const char* on;
        const char* off;
    };
    const struct
    {
        std::vector<Call> calls; // on 2026-12-12
        int peak;
    } cases[] = {
        {{}, 0},
        {{{1, "10:00", "10:10"}, {2, "10:10", "10:20"}}, 1}, // one after the other
        {{{1, "10:00", "10:10"}, {2, "10:09", "10:20"}}, 2}, // a minute together
        {{{1, "10:00", "10:00"}, {2, "10:00", "10:00"}}, 2}, // no minutes, same minute
        {{{1, "10:00", "10:00"}, {1, "10:00", "10:00"}, {1, "10:00", "10:01"}},
         1}, // one node, three short calls
        {{{1, "10:00", "12:00"}, {2, "10:30", "10:40"}, {3, "11:00", "11:30"}}, 2}, // inside a long call
        {{{1, "23:00", "00:30"}, {2, "00:10", "00:20"}}, 2}, // before midnight, still on
        {{{0, "10:00", "10:10"}, {0, "10:05", "10:10"}}, 2}, // no node: each on its own
    };
    for (const auto& c : cases) {
        std::vector<CallRecord> rows;
        for (const Call& call : c.calls) {
            CallRecord r;
            r.date = "2026-12-12";
            r.node = call.node;
            r.logonTime = call.on;
            r.logoffTime = call.off;
            rows.push_back(r);
        }
        EXPECT_EQ(CallStatistics::Compute(rows, 2026, 12, 12).peakOnline, c.peak) << c.calls.size();
    }
}

TEST(CallStatistics, AYoungHistoryIsAveragedOverItsOwnDays)
{
    const auto rows = Rows("2026-12-10,1,5,A,10:00,10:10,10,1,Ansi,no\n"
                           "2026-12-11,1,5,A,10:00,10:10,10,1,Ansi,no\n");
    const DayStatistics s = CallStatistics::Compute(rows, 2026, 12, 12);
    EXPECT_EQ(s.meanDays, 2);
    EXPECT_DOUBLE_EQ(s.meanPerHour[10], 1.0);
    const DayStatistics first = CallStatistics::Compute({}, 2026, 12, 12);
    EXPECT_EQ(first.meanDays, 0);
    EXPECT_DOUBLE_EQ(first.meanPerHour[10], 0.0);
}

TEST(CallStatistics, TheTextNamesEveryFigure)
{
    const std::string text = CallStatistics::Text(CallStatistics::Compute(Rows(Fixture), 2026, 12, 12));
    for (const char* line :
         {"Statistics of 2026-12-12\n", "Calls today:             6\n", "New users today:         2\n",
          "Most callers on at once: 3\n", "Mean time on:            17.3 minutes\n", "14        4  0.0\n",
          "10        0  0.1\n"})
        EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
}

} // namespace
