/*
 * Formats a CalendarTime through a picture string. Both stored pictures go to the static format,
 * which scans the picture in runs of one repeated character and maps each run to a field. "dd" and
 * "dddd" therefore differ by run length alone. Quoted text is copied, and any character without a
 * meaning is copied as many times as it repeats.
 */
#include "common/DateFormatter.h"

#include <utility>

namespace {

const char* const kMonths[12] = {"January", "February", "March",     "April",   "May",      "June",
                                  "July",    "August",   "September", "October", "November", "December"};
const char* const kDays[7] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};

// Left-pads with zeros to width and never truncates: Number(7, 2) gives "07", while Number(2024,
// 2) stays "2024".
std::string Number(int v, std::size_t width)
{
    std::string s = std::to_string(v);
    while (s.size() < width)
        s.insert(s.begin(), '0');
    return s;
}

} // namespace

DateFormatter::DateFormatter(std::string shortDatePicture, std::string longTimePicture)
    : m_date(std::move(shortDatePicture)), m_time(std::move(longTimePicture))
{
}

std::string DateFormatter::shortDate(const CalendarTime& t) const
{
    return format(m_date, t);
}

std::string DateFormatter::longTime(const CalendarTime& t) const
{
    return format(m_time, t);
}

std::string DateFormatter::format(const std::string& picture, const CalendarTime& t)
{
    // Any 'A' or 'a' anywhere in the picture switches 'h' to twelve-hour form. The search runs
    // over the whole picture, quoted text included, and the single-letter checks already cover
    // "AP" and "ap".
    const bool twelveHour = picture.find("AP") != std::string::npos || picture.find("ap") != std::string::npos ||
                            picture.find('A') != std::string::npos || picture.find('a') != std::string::npos;
    std::string out;
    std::size_t i = 0;
    while (i < picture.size()) {
        const char c = picture[i];
        std::size_t run = 1;
        while (i + run < picture.size() && picture[i + run] == c)
            ++run;
        switch (c) {
        case '\'': {
            // Two or more quotes emit one quote and consume exactly two. So "'''" gives a quote
            // and then opens a quoted section at the third quote.
            if (run >= 2) { // '' is a literal quote
                out += '\'';
                i += 2;
                continue;
            }
            // An unclosed quote copies the rest of the picture literally.
            const auto end = picture.find('\'', i + 1);
            out += picture.substr(i + 1, end == std::string::npos ? std::string::npos : end - i - 1);
            i = end == std::string::npos ? picture.size() : end + 1;
            continue;
        }
        case 'd':
            // Four or more d's give the weekday name but consume only four, so "ddddd" prints the
            // name followed by a one-digit-minimum day from the leftover "d". dayOfWeek is folded
            // into 0..6 even when it is negative.
            if (run >= 4)
                out += kDays[((t.dayOfWeek % 7) + 7) % 7], run = 4;
            else if (run == 3)
                out += std::string(kDays[((t.dayOfWeek % 7) + 7) % 7]).substr(0, 3);
            else
                out += Number(t.day, run);
            break;
        case 'M':
            // Months follow the same run rules as days: "MMM" is the first three letters of the
            // name, for example "Sep", and "MMMM" is the full name.
            if (run >= 4)
                out += kMonths[(t.month - 1) % 12], run = 4;
            else if (run == 3)
                out += std::string(kMonths[(t.month - 1) % 12]).substr(0, 3);
            else
                out += Number(t.month, run);
            break;
        case 'y':
            // A lone 'y' is copied as a letter. Two or three give the last two digits (2024
            // becomes "24") and consume two, so "yyy" prints "24y".
            if (run >= 4)
                out += Number(t.year, 4), run = 4;
            else if (run >= 2)
                out += Number(t.year % 100, 2), run = 2;
            else
                out += 'y';
            break;
        case 'H':
            // Runs longer than two are cut to two, and the rest is formatted as a new run. "HHH"
            // at hour 9 therefore gives "09" then "9", that is "099".
            run = std::min<std::size_t>(run, 2);
            out += Number(t.hour, run);
            break;
        case 'h': {
            run = std::min<std::size_t>(run, 2);
            int h = t.hour;
            // In twelve-hour form hours 0 and 12 both show as 12, and hour 13 shows as 1.
            if (twelveHour) {
                h %= 12;
                if (h == 0)
                    h = 12;
            }
            out += Number(h, run);
            break;
        }
        case 'm':
            run = std::min<std::size_t>(run, 2);
            out += Number(t.minute, run);
            break;
        case 's':
            run = std::min<std::size_t>(run, 2);
            out += Number(t.second, run);
            break;
        case 'A':
        case 'a': {
            const bool upper = c == 'A';
            const bool pm = t.hour >= 12;
            out += upper ? (pm ? "PM" : "AM") : (pm ? "pm" : "am");
            run = 1;
            // An 'A' or 'a' followed by 'P' or 'p' consumes both letters, so "AP" emits one
            // marker; only the first letter's case picks "AM" or "am".
            if (i + 1 < picture.size() && (picture[i + 1] == 'P' || picture[i + 1] == 'p'))
                run = 2;
            break;
        }
        case 't':
            // A 't' emits nothing and consumes only itself, so "tt" is skipped one letter at a
            // time.
            run = 1; // time zone names are not shown
            break;
        default:
            out.append(run, c);
            break;
        }
        i += run;
    }
    return out;
}
