/*
 * Works out when an event's program will next run, for the event list. NextEventRun scans from
 * today for the first weekday the event is set for, DaysLater moves the date on by whole days
 * through file time, and NextRun::text prints the result.
 */
#include "kelvane/events/NextRun.h"

#include "kelvane/events/EventRec.h"

#include <cstdio>

namespace {

// The calendar day n days after the date (n from 0 to 7).
CalendarTime DaysLater(const CalendarTime& date, int n)
{
    CalendarTime t = date;
    t.hour = 12; // away from any day's edge
    t.minute = 0;
    t.second = 0;
    t.millisecond = 0;
    uint64_t ft = 0;
    // A date that can't be converted comes back unchanged, so the run is shown on that same day.
    if (!CalendarToFileTime(t, ft))
        return date;
    ft += static_cast<uint64_t>(n) * 86400ULL * FileTimeTicksPerSecond;
    CalendarTime out;
    FileTimeToCalendar(ft, out);
    return out;
}

} // namespace

std::string NextRun::text() const
{
    if (when == When::Never)
        return "never";
    if (when == When::DueNow)
        return "due now";
    static const char* const Days[7] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    char buf[48];
    std::snprintf(buf, sizeof buf, "%s %02d/%02d/%02d %02d:%02d", Days[DayOfWeek(at.year, at.month, at.day)],
                  at.month, at.day, at.year % 100, at.hour, at.minute);
    return buf;
}

NextRun NextEventRun(const TEventRec& event, const CalendarTime& now)
{
    NextRun next;
    if (!event.eventOn() || !event.hasTimeOfDay())
        return next;
    const int today = DayOfWeek(now.year, now.month, now.day);
    // Compares minutes of the day. At 02:59 with an event at 03:00, 179 < 180 and today's run is
    // still to come. From 03:00 on, an unrun event is due now.
    const bool timeToCome = now.hour * 60 + now.minute < event.hour() * 60 + event.minute();
    // n goes up to 7, so an event set only for today's weekday that has already run finds the same
    // weekday next week.
    for (int n = 0; n <= 7; ++n) {
        const int weekday = (today + n) % 7;
        if (!event.day(weekday))
            continue;
        if (n == 0) {
            // Today's run is taken once it ran (the daily reset clears the mark tomorrow).
            if (event.hasRun())
                continue;
            if (!timeToCome) {
                next.when = NextRun::When::DueNow;
                return next;
            }
        }
        next.when = NextRun::When::At;
        next.at = DaysLater(now, n);
        next.at.hour = event.hour();
        next.at.minute = event.minute();
        next.at.second = 0;
        next.at.dayOfWeek = weekday;
        return next;
    }
    return next;
}
