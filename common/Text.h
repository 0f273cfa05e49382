#pragma once
// Text helpers shared by every program. Texts are single-byte Windows-1252 strings.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// True when the text is not empty and every character is 0 to 9, and its value fits a
// signed 32-bit integer (a longer run of digits counts as not all digits).
bool IsAllDigits(std::string_view text);

// Reads a digits-only text as a signed 32-bit value; false (value untouched) when
// IsAllDigits does not hold.
bool ParseDigits(std::string_view text, int32_t& value);

// Signed count of cents as text with two decimals; negative amounts in parentheses: "(0.05)".
std::string FormatCents(int64_t cents);

// The reverse of FormatCents: "(" marks a negative amount, else a "-"; the digits before
// and after "." are joined; anything not all digits gives 0.
int32_t ParseCents(std::string_view text);

// The first of / \ - _ : , . = that occurs in the text, or '\0' when none does.
char FindDateSeparator(std::string_view text);

struct DateParts
{
    int month = 0;
    int day = 0;
    int year = 0;
};

// Month, day and year of a text such as "12/31/99"; false when a part is not all digits,
// there is a fourth part, or a non-empty text holds no separator.
bool ParseDate(std::string_view text, DateParts& date);

// Pads text with fill to width: in front when side is "L" or "l", behind otherwise.
std::string PadText(std::string_view text, char fill, std::size_t width, std::string_view side);

// Letter case of Windows-1252 text: é and É are one letter.
char UpperChar(char c);
char LowerChar(char c);
std::string UpperText(std::string_view text);
std::string LowerText(std::string_view text);

// Comparison without regard to letter case (Windows-1252 letters); <0, 0 or >0.
int CompareText(std::string_view a, std::string_view b);
inline bool SameText(std::string_view a, std::string_view b)
{
    return CompareText(a, b) == 0;
}

// Blanks (space and tab) removed at both ends.
std::string_view TrimBlanks(std::string_view text);

// Decimal text of a number.
std::string IntText(int64_t value);
