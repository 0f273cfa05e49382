#include "kelvane/events/NextRun.h"
#include "kelvane/events/EventRec.h"

#include <gtest/gtest.h>

#include <initializer_list>

namespace {

CalendarTime At(int year, int month, int day, int hour, int minute)
{
    CalendarTime t;
    t.year = year;
    t.month = month;
    t.day = day;
    t.hour = hour;
    t.minute = minute;
    return t;
}

TEventRec Event(std::initializer_list<int> days, int hour, int minute, bool hasRun = false, bool on = true)
{
    TEventRec e;
    e.setEventOn(on);
    e.setHasRun(hasRun);
    for (int d : days)
        e.setDay(d, true);
    e.setHour(hour);
    e.setMinute(minute);
    return e;
}

constexpr int Sun = 0, Mon = 1, Fri = 5, Sat = 6;

TEST(NextRun, TheFirstDayAndTimeTheSchedulerWillRunTheEvent)
{
    const CalendarTime saturdayNight = At(2026, 12, 12, 23, 30); // a Saturday
    const struct
    {
        TEventRec event;
        const char* next;
    } cases[] = {
        {Event({Sat}, 23, 45), "Sat 12/12/26 23:45"},       // later today
        {Event({Sat}, 23, 15), "due now"},                  // passed, not run: the next check runs it
        {Event({Sat}, 23, 15, true), "Sat 12/19/26 23:15"}, // ran today: a week on
        {Event({Sat}, 23, 45, true), "Sat 12/19/26 23:45"}, // marked as run today
        {Event({Sun}, 0, 30), "Sun 12/13/26 00:30"},        // across midnight
        {Event({Mon, Fri}, 3, 0), "Mon 12/14/26 03:00"},    // across the week's end
        {Event({}, 3, 0), "never"},                         // no day
        {Event({Sat, Sun}, 3, 0, false, false), "never"},   // off
        {Event({Sat, Sun}, 24, 0), "never"},                // no such hour
    };
    for (const auto& c : cases)
        EXPECT_EQ(NextEventRun(c.event, saturdayNight).text(), c.next) << c.next;

    // Across the year's end.
    EXPECT_EQ(NextEventRun(Event({Fri}, 1, 0), At(2026, 12, 31, 22, 0)).text(), "Fri 01/01/27 01:00");
}

} // namespace
