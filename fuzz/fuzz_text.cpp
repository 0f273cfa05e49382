// ParseDate, ParseCents and ParseDigits on any text; a formatted amount reads back as itself.

#include "common/Text.h"
#include "fuzz/FuzzSupport.h"

#include <cstring>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    const std::string_view text = kvfuzz::AsText(data, size);

    DateParts date;
    if (ParseDate(text, date)) {
        kvfuzz::Check(date.month >= 0 && date.day >= 0 && date.year >= 0, "ParseDate gave a negative part");
    }
    (void)FindDateSeparator(text);

    const int32_t cents = ParseCents(text);
    kvfuzz::Check(ParseCents(FormatCents(cents)) == cents, "ParseCents(FormatCents(x)) != x");

    int32_t value = -1;
    if (ParseDigits(text, value)) {
        // The value written out again is the text without its leading zeros.
        const auto first = text.find_first_not_of('0');
        const std::string_view digits = first == std::string_view::npos ? std::string_view("0") : text.substr(first);
        kvfuzz::Check(value >= 0 && IntText(value) == digits, "ParseDigits disagrees with IntText");
    }

    // Any 32-bit amount survives FormatCents and ParseCents.
    if (size >= 4) {
        int32_t raw;
        std::memcpy(&raw, data, sizeof raw);
        kvfuzz::Check(ParseCents(FormatCents(raw)) == raw, "an amount does not read back");
    }
    return 0;
}
