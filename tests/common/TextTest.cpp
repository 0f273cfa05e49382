/*
 * Table-driven tests of the text helpers: digit checks, formatting and parsing of cents, finding
 * and parsing date separators, padding, Windows-1252 letter case and comparison, and conversion
 * between Windows-1252 and UTF-8. Each failing case names its input through the streamed message.
 * FormattedCentsReadBack links the two cents helpers: any int32 amount passed through FormatCents
 * and then ParseCents must come back unchanged.
 */
#include "common/Cp1252.h"
#include "common/Text.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <limits>

TEST(Text, IsAllDigits)
{
    struct Case { const char* text; bool digits; };
    // Digits alone are not enough: values above the int32 maximum are rejected, so "2147483647"
    // passes and "2147483648" fails. Empty text, signs and spaces also fail.
    const Case cases[] = {
        {"0", true}, {"0123", true}, {"2147483647", true}, {"2147483648", false},
        {"99999999999999999999", false}, {"", false}, {"12a", false}, {"-1", false}, {" 1", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsAllDigits(c.text), c.digits) << c.text;
}

TEST(Text, FormatCents)
{
    struct Case { int64_t cents; const char* text; };
    // Negative amounts are shown in parentheses, not with a minus sign. The int64 input allows the
    // int32 minimum, which prints as (21474836.48).
    const Case cases[] = {
        {0, "0.00"}, {5, "0.05"}, {12345, "123.45"}, {100, "1.00"},
        {-5, "(0.05)"}, {-12345, "(123.45)"}, {-2147483648LL, "(21474836.48)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatCents(c.cents), c.text) << c.cents;
}

TEST(Text, ParseCents)
{
    struct Case { const char* text; int32_t cents; };
    // Unreadable text gives 0, the same result as "0". Both "12" and "1.5" read as plain digit
    // strings, giving 12 and 15 cents. The upper limit is 21474836.47; one cent more gives 0, but
    // in parentheses or with a minus sign it reaches the int32 minimum.
    const Case cases[] = {
        {"123.45", 12345}, {"1.5", 15}, {"12", 12}, {"(0.05)", -5}, {"(123.45)", -12345},
        {"-1.25", -125}, {"-12", -12}, {"", 0}, {"abc", 0}, {"1.2.3", 0}, {"$1.00", 0},
        {"()", 0}, {"99999999999", 0}, {"(", 0},
        {"21474836.47", 2147483647}, {"21474836.48", 0}, {"(21474836.48)", -2147483647 - 1},
        {"(21474836.49)", 0}, {"-21474836.48", -2147483647 - 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseCents(c.text), c.cents) << c.text;
}

// Every amount reads back as written. The full sweep of all 2^32 values takes a few minutes and
// runs with KV_EXHAUSTIVE=1; the default run covers the ends, every digit-count boundary and a
// prime stride through the whole range.
TEST(Text, FormattedCentsReadBack)
{
    // Every mismatch is counted, but only the first five are reported, so a broken build does not
    // flood the output.
    int64_t failures = 0;
    auto check = [&](int64_t v) {
        if (ParseCents(FormatCents(v)) != v && ++failures <= 5)
            ADD_FAILURE() << v << " -> " << FormatCents(v) << " -> " << ParseCents(FormatCents(v));
    };
    constexpr int64_t lo = std::numeric_limits<int32_t>::min();
    constexpr int64_t hi = std::numeric_limits<int32_t>::max();
    // Only the presence of the variable is checked, so even KV_EXHAUSTIVE=0 starts the full sweep.
    if (std::getenv("KV_EXHAUSTIVE")) {
        for (int64_t v = lo; v <= hi; ++v)
            check(v);
        return;
    }
    // Checks every amount from -1000.00 to 1000.00.
    for (int64_t v = -100000; v <= 100000; ++v)
        check(v);
    // Checks 100001 values at each end of the int32 range, where the parentheses and overflow
    // limits apply.
    for (int64_t edge : {lo, hi}) {
        for (int64_t d = 0; d <= 100000; ++d) {
            const int64_t v = edge == lo ? lo + d : hi - d;
            check(v);
        }
    }
    // p takes the values 10, 100, up to 1e9, because 1e10 exceeds hi. Each p ± 1000 crosses a
    // change in digit count; the largest value checked, 1e9 + 1000, stays inside int32.
    for (int64_t p = 10; p <= hi; p *= 10) {
        for (int64_t d = -1000; d <= 1000; ++d) {
            check(p + d);
            check(-p + d);
        }
    }
    // The prime stride visits about 41,000 values spread evenly from lo upward.
    for (int64_t v = lo; v <= hi; v += 104729)
        check(v);
    EXPECT_EQ(failures, 0);
}

TEST(Text, FindDateSeparator)
{
    struct Case { const char* text; char sep; };
    // In "12.31/99" the '/' is chosen although '.' comes first, so position alone does not decide.
    // Text with no separator gives '\0'.
    const Case cases[] = {
        {"12/31/99", '/'}, {"12\\31\\99", '\\'}, {"12-31-99", '-'}, {"12_31_99", '_'},
        {"12:31:99", ':'}, {"12,31,99", ','}, {"12.31.99", '.'}, {"12=31=99", '='},
        {"12.31/99", '/'}, {"1231", '\0'}, {"", '\0'},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FindDateSeparator(c.text), c.sep) << c.text;
}

TEST(Text, ParseDate)
{
    struct Case { const char* text; bool ok; int month, day, year; };
    const Case cases[] = {
        {"12/31/99", true, 12, 31, 99},
        {"1-2-2026", true, 1, 2, 2026},
        {"03.04.05", true, 3, 4, 5},
        {"", true, 0, 0, 0},
        {"12/31/", true, 12, 31, 0},
        // Only the year runs to the end of the text: fewer than three parts fail.
        {"12/31", false, 0, 0, 0},
        {"12/", false, 0, 0, 0},
        {"12", false, 0, 0, 0},
        {"12/25/2026x", false, 0, 0, 0},
        {"1/2/3/", false, 0, 0, 0},
        {"12/31/99999999999", false, 0, 0, 0},
        {"12/31/99/1", false, 0, 0, 0},
        {"12/aa/99", false, 0, 0, 0},
        {"12//99", false, 0, 0, 0},
        {"1231", false, 0, 0, 0},
        {"12-31/99", false, 0, 0, 0},
        {"/31/99", false, 0, 0, 0},
    };
    for (const auto& c : cases) {
        // The fields of d are checked only when parsing succeeds.
        DateParts d;
        EXPECT_EQ(ParseDate(c.text, d), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(d.month, c.month) << c.text;
            EXPECT_EQ(d.day, c.day) << c.text;
            EXPECT_EQ(d.year, c.year) << c.text;
        }
    }
}

TEST(Text, PadText)
{
    struct Case { const char* text; char fill; std::size_t width; const char* side; const char* out; };
    // "L" or "l" pads on the left, any other side (including "") pads on the right, and text
    // already at or over the width is returned unchanged.
    const Case cases[] = {
        {"42", '0', 5, "L", "00042"}, {"42", '0', 5, "l", "00042"}, {"ab", ' ', 4, "R", "ab  "},
        {"ab", '.', 4, "", "ab.."},   {"abcdef", ' ', 4, "L", "abcdef"}, {"abcd", ' ', 4, "R", "abcd"},
        {"", '*', 3, "L", "***"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PadText(c.text, c.fill, c.width, c.side), c.out) << c.text << " " << c.side;
}

TEST(Text, LetterCaseKnowsWindows1252Letters)
{
    // é (E9) and É (C9) are one letter; ÷ (F7) and × (D7) are not letters; ÿ (FF) pairs with Ÿ (9F).
    EXPECT_EQ(UpperText("caf\xE9"), "CAF\xC9");
    EXPECT_EQ(LowerText("CAF\xC9"), "caf\xE9");
    EXPECT_EQ(UpperText("\xF7\xFF\x9A"), "\xF7\x9F\x8A");
    EXPECT_TRUE(SameText("Ren\xE9 Dubois", "REN\xC9 DUBOIS"));
    EXPECT_FALSE(SameText("abc", "abcd"));
    // The comparison ignores case, so "apple" sorts before "Banana" even though 'B' comes before
    // 'a' in byte order.
    EXPECT_LT(CompareText("apple", "Banana"), 0);
    EXPECT_GT(CompareText("b", "A"), 0);
}

TEST(Cp1252, RoundTripsEveryByte)
{
    std::string all;
    // Covers every byte value from 1 to 255, and each must come back unchanged.
    for (int b = 1; b < 256; ++b)
        all += static_cast<char>(b);
    EXPECT_EQ(Utf8ToCp1252(Cp1252ToUtf8(all)), all);
    EXPECT_EQ(Cp1252ToUtf8("\x80 \xE9"), "\xE2\x82\xAC \xC3\xA9");
    EXPECT_EQ(Utf8ToCp1252("\xE2\x82\xAC \xC3\xA9 \xE4\xB8\xAD"), "\x80 \xE9 ?"); // a CJK letter has no byte
}
