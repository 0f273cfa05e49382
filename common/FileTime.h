#pragma once
// Windows FILETIME values (100-ns intervals since 1 January 1601) and calendar fields,
// converted as they stand, without any time-zone shift.

#include <cstdint>
#include <string>

struct CalendarTime
{
    int year = 1601;
    int month = 1;  // 1..12
    int day = 1;    // 1..31
    int hour = 0;
    int minute = 0;
    int second = 0;
    int millisecond = 0;
    int dayOfWeek = 1; // 0 = Sunday .. 6 = Saturday; filled by conversions from a FILETIME

    bool operator==(const CalendarTime&) const = default;
};

// False for values past the year 30827 (as the system conversion refuses them).
bool FileTimeToCalendar(uint64_t fileTime, CalendarTime& out);

// False when a field is out of its range.
bool CalendarToFileTime(const CalendarTime& time, uint64_t& fileTime);

// Day of the week (0 = Sunday) of a calendar date.
int DayOfWeek(int year, int month, int day);

// "MM/dd/yy" and "HH:mm" of a FILETIME; empty when it cannot be converted.
std::string FileTimeDateText(uint64_t fileTime);
std::string FileTimeTimeText(uint64_t fileTime);

// The same pictures from calendar fields.
std::string CalendarDateText(const CalendarTime& time);
std::string CalendarTimeText(const CalendarTime& time);

constexpr uint64_t FileTimeTicksPerSecond = 10000000ULL;
