#pragma once
// Today's figures from the call history: calls, new users, the most callers on at once, the
// mean time on, and the calls of each hour beside the mean of the same hour over the 30 days
// before today.
//
// A call belongs to the day and the hour in which it began (its logon), so a call from 23:50
// to 00:10 is one of yesterday's calls in hour 23. The most callers on at once counts every
// call on during today, those begun yesterday too: a call holds its node from the minute of
// its logon up to the minute of its logoff, which is free again (a call of no minutes holds its
// one minute); one node counts once however many short calls it had in the same minutes. The mean per hour
// divides by 30 days, or by the days since the first call in the history when that is fewer.

#include "kelvane/history/CallHistory.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

struct DayStatistics
{
    std::string date; // yyyy-mm-dd of today
    int calls = 0;
    int newUsers = 0;
    int peakOnline = 0;
    double meanMinutes = 0; // 0 without calls
    std::array<int, 24> callsPerHour{};
    std::array<double, 24> meanPerHour{}; // over the days before today
    int meanDays = 0;                     // how many days the mean is taken over (0..30)
};

class CallStatistics
{
public:
    static constexpr int MeanDays = 30;

    // The figures of the day (year, month, day) from the records.
    static DayStatistics Compute(const std::vector<CallRecord>& records, int year, int month, int day);
    // The figures as lines of text for a terminal.
    static std::string Text(const DayStatistics& stats);
    // "12.5" : one decimal.
    static std::string MinutesText(double minutes);
};
