/*
 * Reads the system clock once and splits that instant into local calendar fields with the
 * reentrant localtime_r. The millisecond comes from the same instant's count since the epoch, so
 * it belongs to the second shown.
 */
#include "common/Clock.h"

#include <chrono>
#include <ctime>

CalendarTime SystemClock::now() const
{
    const auto now = std::chrono::system_clock::now();
    const std::time_t secs = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&secs, &local);
    CalendarTime t;
    t.year = local.tm_year + 1900;
    t.month = local.tm_mon + 1;
    t.day = local.tm_mday;
    t.hour = local.tm_hour;
    t.minute = local.tm_min;
    t.second = local.tm_sec;
    t.millisecond = static_cast<int>(
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000);
    t.dayOfWeek = local.tm_wday;
    return t;
}
