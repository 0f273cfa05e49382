/*
 * Round-trips calendar times through 64-bit FILETIME counts and checks the day of the week and the
 * date and time texts. It also checks that out-of-range inputs are refused and how DateFormatter
 * expands its pictures.
 */
#include "common/DateFormatter.h"
#include "common/FileTime.h"

#include <gtest/gtest.h>

TEST(FileTime, CalendarRoundTripWithoutZoneShift)
{
    // dow counts from Sunday as 0: 6 December 2026 is a Sunday (0) and 1 January 1601 a Monday
    // (1).
    struct Case { CalendarTime t; const char* date; const char* time; int dow; };
    // 1601-01-01 is the lower limit, and 999 milliseconds checks that fractions of a second
    // survive the round trip.
    const Case cases[] = {
        {{1601, 1, 1, 0, 0, 0, 0}, "01/01/01", "00:00", 1},
        {{1999, 12, 31, 23, 59, 59, 999}, "12/31/99", "23:59", 5},
        {{2000, 2, 29, 12, 5, 0, 0}, "02/29/00", "12:05", 2},
        {{2026, 12, 6, 10, 5, 9, 0}, "12/06/26", "10:05", 0},
    };
    for (const auto& c : cases) {
        uint64_t ft = 0;
        ASSERT_TRUE(CalendarToFileTime(c.t, ft));
        CalendarTime back;
        ASSERT_TRUE(FileTimeToCalendar(ft, back));
        EXPECT_EQ(back.year, c.t.year);
        EXPECT_EQ(back.month, c.t.month);
        EXPECT_EQ(back.day, c.t.day);
        EXPECT_EQ(back.hour, c.t.hour);
        EXPECT_EQ(back.minute, c.t.minute);
        EXPECT_EQ(back.second, c.t.second);
        EXPECT_EQ(back.millisecond, c.t.millisecond);
        EXPECT_EQ(back.dayOfWeek, c.dow);
        // The date text is month/day/two-digit year, so 1601 gives "01/01/01"; the time text has
        // hours and minutes only.
        EXPECT_EQ(FileTimeDateText(ft), c.date);
        EXPECT_EQ(FileTimeTimeText(ft), c.time);
    }
    // The Unix epoch as a FILETIME.
    EXPECT_EQ(FileTimeDateText(116444736000000000ULL), "01/01/70");
}

TEST(FileTime, RefusesWhatCannotBeConverted)
{
    CalendarTime t;
    // A count with the top bit set is refused, and an all-ones count gives an empty date text.
    EXPECT_FALSE(FileTimeToCalendar(0x8000000000000000ULL, t));
    EXPECT_EQ(FileTimeDateText(0xFFFFFFFFFFFFFFFFULL), "");
    uint64_t ft = 0;
    // The bad cases are: a year before 1601, 29 February in a non-leap year, month 13, hour 24 and
    // minute 60.
    for (CalendarTime bad : {CalendarTime{1600, 1, 1}, CalendarTime{2023, 2, 29}, CalendarTime{2024, 13, 1},
                             CalendarTime{2024, 1, 1, 24}, CalendarTime{2024, 1, 1, 0, 60}})
        EXPECT_FALSE(CalendarToFileTime(bad, ft)) << bad.year << "-" << bad.month << "-" << bad.day;
}

TEST(DateFormatter, SystemPictures)
{
    const CalendarTime t{2026, 12, 6, 10, 5, 9, 0, 0};
    DateFormatter f("dd/MM/yyyy", "HH:mm:ss");
    EXPECT_EQ(f.shortDate(t) + " " + f.longTime(t), "06/12/2026 10:05:09");
    f.setShortDatePicture("M/d/yy");
    // The single-letter picture drops leading zeros: month 12, day 6, year 26.
    EXPECT_EQ(f.shortDate(t), "12/6/26");
    // AP gives a 12-hour clock, so hour 15 shows as "3:07 PM".
    EXPECT_EQ(DateFormatter::format("h:mm AP", CalendarTime{2026, 1, 1, 15, 7}), "3:07 PM");
    EXPECT_EQ(DateFormatter::format("dddd, MMMM d 'of' yyyy", t), "Sunday, December 6 of 2026");
}
