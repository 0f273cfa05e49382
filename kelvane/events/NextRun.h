#pragma once
// When the scheduler will next open an event's program, as the event list shows it: the first
// weekday the event is set for, today included while its time is still to come (or has come
// and the event has not run today: the next check runs it), at the event's time.

#include "common/FileTime.h"

#include <string>

struct TEventRec;

struct NextRun
{
    enum class When { Never, DueNow, At };
    When when = When::Never; // Never: the event is off, has no day set or no valid time
    CalendarTime at;         // for At: the day and time

    // "Mon 12/14/26 03:00", "due now" or "never".
    std::string text() const;
};

NextRun NextEventRun(const TEventRec& event, const CalendarTime& now);
