#pragma once
// The wall clock as logic sees it; tests replace it with a clock they set.

#include "FileTime.h"

class Clock
{
public:
    virtual ~Clock() = default;
    // The local date and time.
    virtual CalendarTime now() const = 0;
};

// The machine's local time.
class SystemClock : public Clock
{
public:
    CalendarTime now() const override;
};

// A clock that stands where a test puts it.
class FixedClock : public Clock
{
public:
    explicit FixedClock(CalendarTime t = {}) : m_time(t) {}
    CalendarTime now() const override { return m_time; }
    void set(const CalendarTime& t) { m_time = t; }

private:
    CalendarTime m_time;
};
