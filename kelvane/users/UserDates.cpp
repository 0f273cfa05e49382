/*
 * Turns the text of a date box into a FILETIME, and into the age label. ParseDate reads the month,
 * day and year, and EditorYear supplies the century. EditorYear also needs the year as typed
 * (YearPart), because ParseDate's number does not show how many digits were written.
 */
#include "kelvane/users/UserDates.h"

#include "common/Text.h"

namespace {

// The text after the second separator: the year part as the sysop wrote it.
std::string_view YearPart(std::string_view text)
{
    const char sep = FindDateSeparator(text);
    // No separator, or only one, gives an empty year part, so EditorYear falls through to its last
    // rule.
    if (sep == '\0')
        return {};
    const auto first = text.find(sep);
    const auto second = text.find(sep, first + 1);
    return second == std::string_view::npos ? std::string_view{} : text.substr(second + 1);
}

bool AllDigits(std::string_view text)
{
    for (char c : text)
        if (c < '0' || c > '9')
            return false;
    return true;
}

} // namespace

// With currentYear 2024, "24" gives 2024 and "25" gives 1925. "1925" stays 1925, and the one-digit
// "5" gives 1905.
int EditorYear(std::string_view yearText, int year, int currentYear)
{
    if (yearText.size() == 2 && AllDigits(yearText)) {
        const int century = currentYear - currentYear % 100;
        return year <= currentYear % 100 ? century + year : century - 100 + year;
    }
    if (yearText.size() == 4 && AllDigits(yearText))
        return year;
    return year < 1899 ? year + 1900 : year;
}

bool ReadEditorDate(std::string_view text, const CalendarTime& today, uint64_t& fileTime)
{
    DateParts parts;
    if (!ParseDate(text, parts))
        return false;
    CalendarTime t;
    t.year = EditorYear(YearPart(text), parts.year, today.year);
    t.month = parts.month;
    t.day = parts.day;
    return CalendarToFileTime(t, fileTime);
}

std::string AgeLabelText(std::string_view birthdate, const CalendarTime& today)
{
    DateParts parts;
    if (!ParseDate(birthdate, parts))
        return "Age: n/a";
    const int year = EditorYear(YearPart(birthdate), parts.year, today.year);
    int age = today.year - year;
    // The birthday is not yet reached this year: born 05/20/1990, on 05/19/2024 the age is 34 - 1
    // = 33.
    if (parts.month > today.month || (parts.month == today.month && parts.day > today.day))
        --age;
    return "Age: " + IntText(age);
}
