/*
 * Converts between Windows-1252 bytes and UTF-8 one character at a time. Decoding maps each byte
 * to a code point and appends its UTF-8 form; only 0x80..0x9F go through kHigh, and every other
 * byte is its own code point. Encoding reads UTF-8 sequences back to code points and maps each one
 * to a single byte, falling back to '?' or to the raw byte.
 */
#include "common/Cp1252.h"

#include <cstdint>

namespace {

// Code points of bytes 0x80..0x9F; the five undefined bytes map to the C1 control of the
// same number so that every byte survives a round trip.
constexpr uint16_t kHigh[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

uint32_t CodePoint(unsigned char b)
{
    return (b >= 0x80 && b <= 0x9F) ? kHigh[b - 0x80] : b;
}

// Only one- to three-byte forms are written, which is enough because every code point CodePoint
// yields is below 0x10000.
void AppendUtf8(std::string& out, uint32_t cp)
{
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Inverse of CodePoint: ASCII and 0xA0..0xFF are their own byte, and anything else is looked up in
// kHigh by a linear search. For example, U+20AC is found at entry 0 and gives byte 0x80.
char ByteOf(uint32_t cp)
{
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF))
        return static_cast<char>(cp);
    for (int i = 0; i < 32; ++i) {
        if (kHigh[i] == cp)
            return static_cast<char>(0x80 + i);
    }
    return '?';
}

} // namespace

std::string Cp1252ToUtf8(std::string_view text)
{
    std::string out;
    // The extra quarter allows for growth, since bytes above 0x7F take two or three UTF-8 bytes.
    out.reserve(text.size() + text.size() / 4);
    for (char c : text)
        AppendUtf8(out, CodePoint(static_cast<unsigned char>(c)));
    return out;
}

std::string Utf8ToCp1252(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const auto b = static_cast<unsigned char>(text[i]);
        int extra = 0;
        uint32_t cp = 0;
        if (b < 0x80) {
            out += static_cast<char>(b);
            ++i;
            continue;
        } else if ((b & 0xE0) == 0xC0) {
            extra = 1;
            cp = b & 0x1F;
        } else if ((b & 0xF0) == 0xE0) {
            extra = 2;
            cp = b & 0x0F;
        } else if ((b & 0xF8) == 0xF0) {
            extra = 3;
            cp = b & 0x07;
        } else {
            out += static_cast<char>(b); // not UTF-8: take the byte as it stands
            ++i;
            continue;
        }
        // The whole sequence must lie inside the text, and every continuation byte must have the
        // form 10xxxxxx. A short or broken sequence emits only its lead byte and resumes at the
        // next byte. E2 82 AC, for example, decodes to U+20AC.
        bool valid = i + static_cast<std::size_t>(extra) < text.size();
        for (int k = 1; valid && k <= extra; ++k) {
            const auto cb = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
            if ((cb & 0xC0) != 0x80)
                valid = false;
            else
                cp = (cp << 6) | (cb & 0x3F);
        }
        if (!valid) {
            out += static_cast<char>(b);
            ++i;
            continue;
        }
        // Four-byte sequences decode to code points above 0xFFFF, which kHigh never holds, so they
        // always become '?'.
        out += ByteOf(cp);
        i += static_cast<std::size_t>(extra) + 1;
    }
    return out;
}
