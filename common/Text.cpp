/*
 * Small routines on single-byte text: digit parsing, cent amounts with two decimals,
 * month/day/year dates, padding, case mapping and case-blind comparison. ParseDigits underlies
 * IsAllDigits and ParseDate, and UpperChar underlies UpperText and CompareText, so the parsing and
 * case rules agree across all of them.
 */
#include "common/Text.h"

#include <limits>

bool ParseDigits(std::string_view text, int32_t& value)
{
    if (text.empty())
        return false;
    // A 64-bit sum is checked after each digit, which catches values past the 32-bit range before
    // they can wrap: "2147483648" fails. value is assigned only at the end, so it stays untouched
    // on failure.
    int64_t v = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return false;
        v = v * 10 + (c - '0');
        if (v > std::numeric_limits<int32_t>::max())
            return false;
    }
    value = static_cast<int32_t>(v);
    return true;
}

bool IsAllDigits(std::string_view text)
{
    int32_t ignored = 0;
    return ParseDigits(text, ignored);
}

std::string FormatCents(int64_t cents)
{
    const bool negative = cents < 0;
    // Negated in unsigned arithmetic, so even the most negative int64 has a magnitude.
    const uint64_t magnitude = negative ? 0 - static_cast<uint64_t>(cents) : static_cast<uint64_t>(cents);
    std::string text = std::to_string(magnitude / 100) + ".";
    const uint64_t fraction = magnitude % 100;
    // Always two decimals: 12345 gives "123.45", -5 gives "(0.05)".
    text += static_cast<char>('0' + fraction / 10);
    text += static_cast<char>('0' + fraction % 10);
    return negative ? "(" + text + ")" : text;
}

int32_t ParseCents(std::string_view text)
{
    std::string work(text);
    bool negative = false;
    // A '(' anywhere drops the first and last characters; otherwise a '-' anywhere drops the first
    // one. "(1.50)" becomes "1.50", then 150, then -150.
    if (work.find('(') != std::string::npos) {
        negative = true;
        work = work.size() >= 2 ? work.substr(1, work.size() - 2) : std::string();
    } else if (work.find('-') != std::string::npos) {
        negative = true;
        work.erase(0, 1);
    }
    const auto dot = work.find('.');
    // Only the first dot is removed and the digits are joined as they stand: "1.5" gives 15, and a
    // second dot is a non-digit, giving 0.
    if (dot != std::string::npos)
        work = work.substr(0, dot) + work.substr(dot + 1);
    // The magnitude of the most negative amount is one more than the largest positive one.
    const int64_t limit = negative ? int64_t{std::numeric_limits<int32_t>::max()} + 1 : std::numeric_limits<int32_t>::max();
    if (work.empty())
        return 0;
    int64_t value = 0;
    for (char c : work) {
        if (c < '0' || c > '9')
            return 0;
        value = value * 10 + (c - '0');
        // Overflow gives 0: "2147483648" alone gives 0, but "(2147483648)" gives the most negative
        // int32.
        if (value > limit)
            return 0;
    }
    return static_cast<int32_t>(negative ? -value : value);
}

char FindDateSeparator(std::string_view text)
{
    // The first separator of this list that occurs wins, not the first in the text: in "1-2/3" it
    // is '/', so the month part "1-2" fails.
    for (char sep : std::string_view("/\\-_:,.=")) {
        if (text.find(sep) != std::string_view::npos)
            return sep;
    }
    return '\0';
}

bool ParseDate(std::string_view text, DateParts& date)
{
    // Reset first and filled only at the end, so any failure leaves all parts 0; an empty text is
    // valid with all parts 0.
    date = DateParts{};
    if (text.empty())
        return true;
    const char sep = FindDateSeparator(text);
    if (sep == '\0')
        return false;
    // Month and day each end at a separator; only the year runs to the end of the text, and a
    // text that ends right after the second separator has the year 0.
    const auto first = text.find(sep);
    const auto second = text.find(sep, first + 1);
    if (second == std::string_view::npos)
        return false;
    // "12/31/99" gives 12, 31, 99; "12/31/" gives year 0; "12/31" fails; a third separator stays
    // in the year, which then fails as not all digits.
    const std::string_view year = text.substr(second + 1);
    int32_t month = 0;
    int32_t day = 0;
    int32_t yearValue = 0;
    if (!ParseDigits(text.substr(0, first), month) || !ParseDigits(text.substr(first + 1, second - first - 1), day) ||
        (!year.empty() && !ParseDigits(year, yearValue)))
        return false;
    date.month = month;
    date.day = day;
    date.year = yearValue;
    return true;
}

std::string PadText(std::string_view text, char fill, std::size_t width, std::string_view side)
{
    // A text already at or past width comes back whole, never cut.
    if (text.size() >= width)
        return std::string(text);
    const std::string padding(width - text.size(), fill);
    // Any other side value, empty included, pads behind.
    if (side == "L" || side == "l")
        return padding + std::string(text);
    return std::string(text) + padding;
}

char UpperChar(char c)
{
    const auto u = static_cast<unsigned char>(c);
    if (u >= 'a' && u <= 'z')
        return static_cast<char>(u - 0x20);
    // Besides ASCII, one upper byte range shifts down by 0x20 with one byte in it excluded, and
    // four single pairs are mapped one by one; LowerChar holds the exact reverse of each.
    if (u >= 0xE0 && u <= 0xFE && u != 0xF7)
        return static_cast<char>(u - 0x20);
    switch (u) {
    case 0x9A: return static_cast<char>(0x8A);
    case 0x9C: return static_cast<char>(0x8C);
    case 0x9E: return static_cast<char>(0x8E);
    case 0xFF: return static_cast<char>(0x9F);
    default: return c;
    }
}

char LowerChar(char c)
{
    const auto u = static_cast<unsigned char>(c);
    if (u >= 'A' && u <= 'Z')
        return static_cast<char>(u + 0x20);
    if (u >= 0xC0 && u <= 0xDE && u != 0xD7)
        return static_cast<char>(u + 0x20);
    switch (u) {
    case 0x8A: return static_cast<char>(0x9A);
    case 0x8C: return static_cast<char>(0x9C);
    case 0x8E: return static_cast<char>(0x9E);
    case 0x9F: return static_cast<char>(0xFF);
    default: return c;
    }
}

std::string UpperText(std::string_view text)
{
    std::string out(text);
    for (char& c : out)
        c = UpperChar(c);
    return out;
}

std::string LowerText(std::string_view text)
{
    std::string out(text);
    for (char& c : out)
        c = LowerChar(c);
    return out;
}

int CompareText(std::string_view a, std::string_view b)
{
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        // Compared as unsigned bytes, so bytes above 0x7F order after ASCII.
        const auto ca = static_cast<unsigned char>(UpperChar(a[i]));
        const auto cb = static_cast<unsigned char>(UpperChar(b[i]));
        if (ca != cb)
            return ca < cb ? -1 : 1;
    }
    if (a.size() == b.size())
        return 0;
    // A prefix sorts first: "ab" before "ABC".
    return a.size() < b.size() ? -1 : 1;
}

std::string_view TrimBlanks(std::string_view text)
{
    // Only space and tab count; a CR or newline stays.
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

std::string IntText(int64_t value)
{
    return std::to_string(value);
}
