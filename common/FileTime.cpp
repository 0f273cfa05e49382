/*
 * Converts between FILETIME counts (100-nanosecond ticks since 1601-01-01) and calendar fields,
 * and formats short date and time texts. Both directions pass through a day count from 1601-01-01.
 * That count is computed with 400-year era arithmetic on a March-based year, then shifted from a
 * 1970 origin by the 134774 days between 1601 and 1970.
 */
#include "common/FileTime.h"

#include <cstdio>

namespace {

constexpr int64_t kTicksPerDay = 86400LL * 10000000LL;

// Days from 1601-01-01 to the civil date (proleptic Gregorian).
int64_t DaysFromCivil(int64_t y, int m, int d)
{
    // January and February count as the end of the previous year, so leap day falls last. Whole
    // eras of 146097 days keep the divisions exact for negative years. Traced for 1601-01-01:
    // y=1600, era=4, yoe=0, doy=306, daysFrom1970=584388+306-719468=-134774, which returns 0.
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    const int64_t daysFrom1970 = era * 146097 + doe - 719468;
    return daysFrom1970 + 134774;
}

void CivilFromDays(int64_t days1601, int& y, int& m, int& d)
{
    // Runs the same steps backwards: the 1601-based count becomes days since the era origin. That
    // is split into an era, a year within it and a March-based day of year, from which month and
    // day follow. January and February then move the year up by one.
    const int64_t z = days1601 - 134774 + 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t doe = z - era * 146097;
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    y = static_cast<int>(yoe + era * 400 + (m <= 2));
}

bool IsLeap(int y)
{
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

int DaysInMonth(int y, int m)
{
    static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && IsLeap(y) ? 29 : kDays[m - 1];
}

std::string TwoDigits(int v)
{
    char buf[8];
    // v % 100 keeps only the last two digits, so 2024-03-05 is written "03/05/24" by
    // CalendarDateText.
    std::snprintf(buf, sizeof buf, "%02d", v % 100);
    return buf;
}

} // namespace

// Returns 0 for Sunday through 6 for Saturday; 1601-01-08 is day 7 and also gives 1.
int DayOfWeek(int year, int month, int day)
{
    // 1601-01-01 was a Monday.
    return static_cast<int>((DaysFromCivil(year, month, day) + 1) % 7);
}

bool FileTimeToCalendar(uint64_t fileTime, CalendarTime& out)
{
    // Counts with the top bit set would become negative as int64_t ticks, so they are refused
    // instead of being turned into a date before 1601.
    if (fileTime >= 0x8000000000000000ULL)
        return false;
    const auto ticks = static_cast<int64_t>(fileTime);
    const int64_t days = ticks / kTicksPerDay;
    int64_t rest = ticks % kTicksPerDay;
    CalendarTime t;
    CivilFromDays(days, t.year, t.month, t.day);
    t.hour = static_cast<int>(rest / (3600LL * 10000000LL));
    rest %= 3600LL * 10000000LL;
    t.minute = static_cast<int>(rest / (60LL * 10000000LL));
    rest %= 60LL * 10000000LL;
    t.second = static_cast<int>(rest / 10000000LL);
    rest %= 10000000LL;
    t.millisecond = static_cast<int>(rest / 10000LL);
    // Uses the same weekday rule as DayOfWeek, from the day count computed above.
    t.dayOfWeek = static_cast<int>((days + 1) % 7);
    out = t;
    return true;
}

bool CalendarToFileTime(const CalendarTime& t, uint64_t& fileTime)
{
    // Years 1601..30827 keep the tick count positive and inside the signed 64-bit range. Each day
    // is checked against its month's real length, so 2023-02-29 fails while 2024-02-29 passes.
    // dayOfWeek is not checked and plays no part in the result.
    if (t.year < 1601 || t.year > 30827 || t.month < 1 || t.month > 12 || t.day < 1 ||
        t.day > DaysInMonth(t.year, t.month) || t.hour < 0 || t.hour > 23 || t.minute < 0 ||
        t.minute > 59 || t.second < 0 || t.second > 59 || t.millisecond < 0 || t.millisecond > 999)
        return false;
    const int64_t days = DaysFromCivil(t.year, t.month, t.day);
    const int64_t ticks = days * kTicksPerDay + ((t.hour * 60LL + t.minute) * 60LL + t.second) * 10000000LL +
                          t.millisecond * 10000LL;
    fileTime = static_cast<uint64_t>(ticks);
    return true;
}

std::string CalendarDateText(const CalendarTime& t)
{
    return TwoDigits(t.month) + "/" + TwoDigits(t.day) + "/" + TwoDigits(t.year);
}

std::string CalendarTimeText(const CalendarTime& t)
{
    return TwoDigits(t.hour) + ":" + TwoDigits(t.minute);
}

std::string FileTimeDateText(uint64_t fileTime)
{
    CalendarTime t;
    // A count that FileTimeToCalendar refuses yields an empty string rather than a date.
    return FileTimeToCalendar(fileTime, t) ? CalendarDateText(t) : std::string();
}

std::string FileTimeTimeText(uint64_t fileTime)
{
    CalendarTime t;
    return FileTimeToCalendar(fileTime, t) ? CalendarTimeText(t) : std::string();
}
