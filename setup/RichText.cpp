#include "setup/RichText.h"

#include <cctype>
#include <cstdint>
#include <cstring>
#include <vector>

bool IsRichText(const std::string& bytes)
{
    // rfind with position 0 only matches at the start, so this is a case-sensitive prefix test; an
    // empty or shorter string is never rich text.
    return bytes.rfind("{\\rtf", 0) == 0;
}

namespace {
// Destinations whose whole group is dropped when this word comes right after the group's '{'.
bool skippedDestination(const std::string& word)
{
    static const char* const names[] = {
        "fonttbl",   "colortbl",  "stylesheet",        "info",    "pict",      "header",
        "footer",    "listtable", "listoverridetable", "rsidtbl", "generator", "xmlnstbl",
        "themedata", "datastore", "latentstyles"};
    for (const char* n : names)
        if (word == n)
            return true;
    return false;
}

// The value 0 to 15 of one hex digit of either case, or -1 for any other character.
int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}
} // namespace

std::string RichTextToPlain(const std::string& rtf)
{
    std::string out;
    // One entry per open group: whether its text is skipped, and its \uc count.
    struct Group
    {
        bool skip = false;
        int uc = 1;
    };
    // The bottom entry stands for text outside any group and is never popped, so back() always has
    // an entry even with unmatched '}'.
    std::vector<Group> groups{Group{}};
    int pendingSkip = 0; // characters to drop after a \u
    // True only between a '{' and the next token, so \* and destination words count only as the
    // first thing in a group.
    bool groupStart = false;
    const std::size_t n = rtf.size();
    // A pending fallback character is used up before the skip test, so it is dropped whether or
    // not its group is skipped.
    auto emit = [&](char c) {
        if (pendingSkip > 0) {
            --pendingSkip;
            return;
        }
        if (!groups.back().skip)
            out += c;
    };
    for (std::size_t i = 0; i < n;) {
        const char c = rtf[i];
        if (c == '{') {
            groups.push_back(groups.back());
            groupStart = true;
            ++i;
            continue;
        }
        if (c == '}') {
            if (groups.size() > 1)
                groups.pop_back();
            groupStart = false;
            ++i;
            continue;
        }
        if (c == '\\') {
            const bool atGroupStart = groupStart;
            groupStart = false;
            // A backslash as the last character ends the text.
            if (i + 1 >= n)
                break;
            const char next = rtf[i + 1];
            if (next == '*') {
                if (atGroupStart)
                    groups.back().skip = true;
                i += 2;
                continue;
            }
            // \'hh gives one byte: "\'e9" gives hi 14 and lo 9, so 14*16+9 = 233. A bad digit
            // emits nothing, but the four characters are still passed.
            if (next == '\'') {
                const int hi = i + 2 < n ? hexValue(rtf[i + 2]) : -1;
                const int lo = i + 3 < n ? hexValue(rtf[i + 3]) : -1;
                if (hi >= 0 && lo >= 0)
                    emit(static_cast<char>(hi * 16 + lo));
                i += 4;
                continue;
            }
            // Any other control symbol is consumed and emits nothing.
            if (!std::isalpha(static_cast<unsigned char>(next))) {
                // Control symbols: escaped characters and the few with a meaning.
                if (next == '\\' || next == '{' || next == '}')
                    emit(next);
                else if (next == '~')
                    emit(' ');
                else if (next == '_')
                    emit('-');
                else if (next == '\n' || next == '\r')
                    emit('\n');
                i += 2;
                continue;
            }
            std::size_t j = i + 1;
            while (j < n && std::isalpha(static_cast<unsigned char>(rtf[j])))
                ++j;
            const std::string word = rtf.substr(i + 1, j - i - 1);
            // The number of a control word is a signed 32-bit value; a longer one makes the
            // word mean nothing (its digits are still consumed).
            bool hasParam = false;
            bool tooLong = false;
            int64_t param = 0;
            bool negative = false;
            if (j < n && rtf[j] == '-') {
                negative = true;
                ++j;
            }
            while (j < n && std::isdigit(static_cast<unsigned char>(rtf[j]))) {
                hasParam = true;
                if (!tooLong) {
                    param = param * 10 + (rtf[j] - '0');
                    tooLong = param > (negative ? int64_t{2147483648} : int64_t{2147483647});
                }
                ++j;
            }
            if (negative)
                param = -param;
            // One space after a control word is its delimiter, not text.
            if (j < n && rtf[j] == ' ')
                ++j;
            i = j;
            if (tooLong)
                continue;
            if (atGroupStart && skippedDestination(word))
                groups.back().skip = true;
            else if (word == "par" || word == "line" || word == "sect" || word == "page")
                emit('\n');
            else if (word == "tab")
                emit('\t');
            else if (word == "uc" && hasParam)
                groups.back().uc = param < 0 ? 0 : static_cast<int>(param);
            else if (word == "u" && hasParam) {
                // A character code: 0 to 65535, the upper half also written as -32768 to -1.
                const int64_t code = param < 0 ? param + 65536 : param;
                emit(code >= 0 && code < 256 ? static_cast<char>(code) : '?');
                pendingSkip = groups.back().uc;
            } else if (word == "bullet")
                emit(static_cast<char>(0x95));
            else if (word == "emdash")
                emit(static_cast<char>(0x97));
            else if (word == "endash")
                emit(static_cast<char>(0x96));
            else if (word == "lquote")
                emit(static_cast<char>(0x91));
            else if (word == "rquote")
                emit(static_cast<char>(0x92));
            else if (word == "ldblquote")
                emit(static_cast<char>(0x93));
            else if (word == "rdblquote")
                emit(static_cast<char>(0x94));
            continue;
        }
        // Plain text ends the start of a group too.
        groupStart = false;
        // Raw line breaks in the source are layout only; paragraphs come from \par and its kin.
        if (c == '\r' || c == '\n') {
            ++i;
            continue;
        }
        emit(c);
        ++i;
    }
    // Trailing blank lines of the last paragraph mark are not text.
    while (!out.empty() && (out.back() == '\n' || out.back() == ' '))
        out.pop_back();
    return out;
}

// Rich text is converted; any other bytes are returned unchanged.
std::string DisplayText(const std::string& bytes)
{
    return IsRichText(bytes) ? RichTextToPlain(bytes) : bytes;
}
