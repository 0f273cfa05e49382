#pragma once
// The value list offered for a match field: what the value box lists, which entry it selects,
// and whether offering it switches the short date format (the date fields).

#include "common/FileTime.h"

#include <string>
#include <vector>

class TUserData;
class WildcatServer;

struct MatchValues
{
    bool found = false;             // the field text names a field-table label
    std::vector<std::string> items; // in ascending text order (letter case ignored)
    int selected = -1;              // position in items, -1 for none
    std::string valueText;          // the value text to show (the selected entry, or "0")
    bool dateList = false;          // the list offers a date as "m/d/yy"
};

// field: the match field text (trimmed before the lookup); today: the clock's date.
MatchValues BuildMatchValues(const TUserData& data, WildcatServer& server, const std::string& field,
                             const CalendarTime& today);

// The short date picture that the date list switches the program to, as DateFormatter spells it.
inline constexpr const char* ReportShortDatePicture = "M/d/yy";
