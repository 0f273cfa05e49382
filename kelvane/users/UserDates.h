#pragma once
// Dates as the user editor reads them from its boxes. A date box holds "MM/dd/yy" (any
// separator of FindDateSeparator). A year of exactly two digits yy is 20yy when yy is at most
// the current year's last two digits, else 19yy; a year of four digits is taken as written;
// any other year below 1899 gets 1900 added. The age label reads years the same way.

#include "common/FileTime.h"

#include <cstdint>
#include <string>
#include <string_view>

// The full year of a date box's year part: yearText as written, year as ParseDate read it.
int EditorYear(std::string_view yearText, int year, int currentYear);

// The date of a box at midnight; false when the text does not parse or is not a calendar
// date (the field then keeps its value).
bool ReadEditorDate(std::string_view text, const CalendarTime& today, uint64_t& fileTime);

// "Age: " and the age on the given day, or "Age: n/a" when the text does not parse.
std::string AgeLabelText(std::string_view birthdate, const CalendarTime& today);
