/*
 * Computes one day's figures from the call-history rows and formats them as terminal text. Compute
 * makes one pass over the records. Each call with a valid span is placed on the day and hour of
 * its logon, for today's counts and for the hourly tallies of earlier days. The part of each call
 * that falls within today is clipped and collected per node. Those per-node spans are then merged
 * and swept in minute order to find how many nodes were taken at once. Text lays the result out,
 * and MinutesText gives one decimal.
 */
#include "kelvane/history/CallStatistics.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <utility>

DayStatistics CallStatistics::Compute(const std::vector<CallRecord>& records, int year, int month, int day)
{
    DayStatistics s;
    const int64_t today = CallHistory::DayNumber(year, month, day);
    s.date = CallHistory::DayText(today);
    const int64_t dayStart = today * 1440;
    const int64_t dayEnd = dayStart + 1440;

    int64_t firstDay = today;
    int64_t minutesTotal = 0;
    std::array<int64_t, 24> pastPerHour{};
    // The minutes each node was taken today: [first minute, minute free again).
    std::map<int, std::vector<std::pair<int64_t, int64_t>>> taken;
    int loose = 0; // calls without a node number count each on their own
    for (const CallRecord& r : records) {
        int64_t on = 0;
        int64_t off = 0;
        if (!r.span(on, off))
            continue;
        // Floor division, so a logon before 1970 still lands on the right day: on = -1 gives (-1 -
        // 1439) / 1440 = -1.
        const int64_t startDay = on >= 0 ? on / 1440 : (on - 1439) / 1440;
        const int hour = static_cast<int>((on - startDay * 1440) / 60);
        firstDay = std::min(firstDay, startDay);
        if (startDay == today) {
            ++s.calls;
            s.newUsers += r.newUser ? 1 : 0;
            minutesTotal += r.minutes;
            ++s.callsPerHour[static_cast<std::size_t>(hour)];
        } else if (startDay < today && startDay >= today - MeanDays) {
            ++pastPerHour[static_cast<std::size_t>(hour)];
        }
        // A call of no minutes still holds one minute, so an off equal to on becomes on + 1.
        const int64_t end = std::max(off, on + 1);
        // Only the part inside today counts: a call from 23:50 yesterday to 00:10 gives [dayStart,
        // dayStart + 10). Calls with node 0 or less get keys -1, -2, ..., so none of them shares a
        // node.
        if (on < dayEnd && end > dayStart)
            taken[r.node > 0 ? r.node : -(++loose)].emplace_back(std::max(on, dayStart),
                                                                 std::min(end, dayEnd));
    }
    // A node holds one call at a time: calls of one node within the same minutes (a caller who
    // left and the next one, both in one minute) take the node once.
    std::vector<std::pair<int64_t, int>> changes; // +1 a node taken, -1 free again
    for (auto& [node, spans] : taken) {
        std::sort(spans.begin(), spans.end());
        int64_t from = spans.front().first;
        int64_t to = spans.front().second;
        for (const auto& [a, b] : spans) {
            // Spans that touch or overlap merge: node 1 with [600, 605) and [605, 620) becomes one
            // [600, 620) and is counted once.
            if (a > to) {
                changes.emplace_back(from, +1);
                changes.emplace_back(to, -1);
                from = a;
            }
            to = std::max(to, b);
        }
        changes.emplace_back(from, +1);
        changes.emplace_back(to, -1);
    }
    // At the same minute the calls that leave go before those that come.
    std::sort(changes.begin(), changes.end());
    int online = 0;
    for (const auto& c : changes) {
        online += c.second;
        s.peakOnline = std::max(s.peakOnline, online);
    }
    if (s.calls > 0)
        s.meanMinutes = static_cast<double>(minutesTotal) / s.calls;
    // If the earliest call began 3 days before today, meanDays is 3 and each hour's past count is
    // divided by 3; the cap is MeanDays.
    s.meanDays = static_cast<int>(std::min<int64_t>(MeanDays, today - firstDay));
    if (s.meanDays > 0)
        for (std::size_t h = 0; h < 24; ++h)
            s.meanPerHour[h] = static_cast<double>(pastPerHour[h]) / s.meanDays;
    return s;
}

std::string CallStatistics::MinutesText(double minutes)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f", minutes);
    return buf;
}

std::string CallStatistics::Text(const DayStatistics& s)
{
    std::string t;
    char buf[128];
    t += "Statistics of " + s.date + "\n";
    const auto line = [&t](const char* label, const std::string& value) {
        t += std::string(label) + value + "\n";
    };
    line("Calls today:             ", std::to_string(s.calls));
    line("New users today:         ", std::to_string(s.newUsers));
    line("Most callers on at once: ", std::to_string(s.peakOnline));
    line("Mean time on:            ", MinutesText(s.meanMinutes) + " minutes");
    if (s.meanDays > 0) {
        std::snprintf(buf, sizeof buf, "\nHour  Today  Mean of the last %d day%s\n", s.meanDays,
                      s.meanDays == 1 ? "" : "s");
        t += buf;
    } else {
        t += "\nHour  Today  Mean of earlier days (none in the history yet)\n";
    }
    for (std::size_t h = 0; h < 24; ++h) {
        std::snprintf(buf, sizeof buf, "%02zu    %5d  %s\n", h, s.callsPerHour[h],
                      MinutesText(s.meanPerHour[h]).c_str());
        t += buf;
    }
    return t;
}
