/*
 * Reads and appends the call history: a comma-separated file with a header line and one ten-field
 * row per call. FormatRow and ParseRow convert between CallRecord and a row, quoting fields as CSV
 * does. Append adds the header to an empty file and writes each row in one write. Read skips the
 * header, blank lines and rows that fail to parse, and counts the failed rows. A date is valid
 * only if it survives a round trip through DayNumber and DayText.
 */
#include "kelvane/history/CallHistory.h"

#include "common/FileIo.h"
#include "common/Text.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool NeedsQuotes(std::string_view field)
{
    // A comma, a double quote or a line break would split or end the row, so any of them forces
    // quotes.
    return field.find_first_of(",\"\r\n") != std::string_view::npos;
}

void AddField(std::string& row, std::string_view field)
{
    if (!row.empty())
        row += ',';
    if (!NeedsQuotes(field)) {
        row += field;
        return;
    }
    row += '"';
    for (char c : field) {
        // An inner double quote is doubled: he said "hi" becomes "he said ""hi""".
        if (c == '"')
            row += '"';
        row += c;
    }
    row += '"';
}

// The fields of one line; false when a quoted field is not closed.
bool SplitFields(std::string_view line, std::vector<std::string>& fields)
{
    fields.clear();
    std::string field;
    std::size_t i = 0;
    for (;;) {
        field.clear();
        if (i < line.size() && line[i] == '"') {
            ++i;
            for (;;) {
                if (i >= line.size())
                    return false;
                if (line[i] == '"') {
                    // Inside quotes, a doubled quote adds one quote and the field goes on; a
                    // single quote closes it.
                    if (i + 1 < line.size() && line[i + 1] == '"') {
                        field += '"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                field += line[i++];
            }
            // Only a comma or the end of the line may follow the closing quote, so "ab"c is
            // refused.
            if (i < line.size() && line[i] != ',')
                return false;
        } else {
            while (i < line.size() && line[i] != ',')
                field += line[i++];
        }
        fields.push_back(field);
        // A trailing comma yields one last empty field: "a," splits into "a" and "".
        if (i >= line.size())
            return true;
        ++i; // the comma
    }
}

bool ParseInt(std::string_view text, int64_t low, int64_t high, int64_t& value)
{
    bool negative = false;
    if (!text.empty() && text.front() == '-') {
        negative = true;
        text.remove_prefix(1);
    }
    // At most ten digits after an optional minus keep v well inside int64_t before the range
    // check.
    if (text.empty() || text.size() > 10 || !IsAllDigits(text))
        return false;
    int64_t v = 0;
    for (char c : text)
        v = v * 10 + (c - '0');
    if (negative)
        v = -v;
    if (v < low || v > high)
        return false;
    value = v;
    return true;
}

// Minutes of the day of "HH:MM"; false when malformed.
bool ClockMinutes(std::string_view text, int& minutes)
{
    int64_t h = 0;
    int64_t m = 0;
    // Exactly two digits, a colon and two digits: "9:05" is refused, while "09:05" gives 545.
    if (text.size() != 5 || text[2] != ':' || !ParseInt(text.substr(0, 2), 0, 23, h) ||
        !ParseInt(text.substr(3, 2), 0, 59, m))
        return false;
    minutes = static_cast<int>(h * 60 + m);
    return true;
}

std::string ErrnoText(const char* what)
{
    return std::string(what) + ": " + std::strerror(errno);
}

} // namespace

namespace CallHistory {

int64_t DayNumber(int year, int month, int day)
{
    // Days from 1970-01-01 in the proleptic Gregorian calendar.
    const int64_t y = static_cast<int64_t>(year) - (month <= 2 ? 1 : 0);
    // Subtracting 399 rounds the era down for negative years, where integer division would round
    // toward zero.
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    // Months are counted from March, so February's length falls at the year's end: March 1 gives 0
    // and January 1 gives 306.
    const int64_t doy = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

std::string DayText(int64_t day)
{
    const int64_t z = day + 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t doe = z - era * 146097;
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    const int64_t d = doy - (153 * mp + 2) / 5 + 1;
    const int64_t m = mp < 10 ? mp + 3 : mp - 9;
    const int64_t y = yoe + era * 400 + (m <= 2 ? 1 : 0);
    char buf[64];
    std::snprintf(buf, sizeof buf, "%04lld-%02lld-%02lld", static_cast<long long>(y),
                  static_cast<long long>(m), static_cast<long long>(d));
    return buf;
}

std::string FormatRow(const CallRecord& r)
{
    std::string row;
    AddField(row, r.date);
    AddField(row, IntText(r.node));
    AddField(row, IntText(r.userId));
    AddField(row, r.name);
    AddField(row, r.logonTime);
    AddField(row, r.logoffTime);
    AddField(row, IntText(r.minutes));
    AddField(row, r.speed);
    AddField(row, r.connectionType);
    AddField(row, r.newUser ? "yes" : "no");
    return row;
}

bool ParseRow(std::string_view line, CallRecord& out)
{
    if (!line.empty() && line.back() == '\r')
        line.remove_suffix(1);
    std::vector<std::string> f;
    if (!SplitFields(line, f) || f.size() != 10)
        return false;
    CallRecord r;
    int64_t node = 0;
    int64_t id = 0;
    int64_t minutes = 0;
    int clock = 0;
    // Both times are checked for form only. clock is overwritten and dropped, and the times are
    // kept as text.
    if (!ParseInt(f[1], 0, 9999, node) || !ParseInt(f[2], INT32_MIN, INT32_MAX, id) ||
        !ParseInt(f[6], 0, 1000000, minutes) || !ClockMinutes(f[4], clock) || !ClockMinutes(f[5], clock))
        return false;
    if (!SameText(f[9], "yes") && !SameText(f[9], "no"))
        return false;
    r.date = f[0];
    int64_t day = 0;
    if (!r.dayNumber(day))
        return false;
    r.node = static_cast<int>(node);
    r.userId = static_cast<int32_t>(id);
    r.name = f[3];
    r.logonTime = f[4];
    r.logoffTime = f[5];
    r.minutes = static_cast<int>(minutes);
    r.speed = f[7];
    r.connectionType = f[8];
    r.newUser = SameText(f[9], "yes");
    // out is written only after every check passes, so a rejected row leaves the caller's record
    // as it was.
    out = std::move(r);
    return true;
}

bool Append(const std::string& path, const CallRecord& record, std::string* error)
{
    // O_APPEND sends every write to the current end of the file, even when other programs are
    // writing to it.
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0) {
        if (error)
            *error = ErrnoText(("cannot open " + path).c_str());
        return false;
    }
    std::string bytes;
    struct stat st
    {
    };
    if (::fstat(fd, &st) != 0) {
        if (error)
            *error = ErrnoText(("cannot read the size of " + path).c_str());
        ::close(fd);
        return false;
    }
    if (st.st_size == 0) {
        bytes = HeaderLine;
        bytes += '\n';
    } else {
        // A line cut short (a full disk, a crash in another program) ends before the new one.
        char last = '\n';
        if (!ReadFullAt(fd, &last, 1, st.st_size - 1)) {
            if (error)
                *error = ErrnoText(("cannot read " + path).c_str());
            ::close(fd);
            return false;
        }
        // Without this newline the new row would join the broken line and both would be lost to
        // ParseRow.
        if (last != '\n')
            bytes += '\n';
    }
    bytes += FormatRow(record);
    bytes += '\n';

    // One write of the whole line: with O_APPEND it lands after everything written before.
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    // A short write fails with its own message. The bytes already written stay, and the next
    // Append starts a new line after them.
    bool ok = written == static_cast<ssize_t>(bytes.size());
    if (!ok && error)
        *error = written < 0 ? ErrnoText(("cannot write " + path).c_str())
                             : "the disk took only part of the line for " + path;
    if (ok && ::fsync(fd) != 0) {
        ok = false;
        if (error)
            *error = ErrnoText(("cannot flush " + path).c_str());
    }
    // close always runs, but its failure changes the result only when everything before it
    // succeeded, so the first error is the one reported.
    if (::close(fd) != 0 && ok) {
        ok = false;
        if (error)
            *error = ErrnoText(("cannot close " + path).c_str());
    }
    return ok;
}

bool Read(const std::string& path, std::vector<CallRecord>& records, int* skipped)
{
    records.clear();
    if (skipped)
        *skipped = 0;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    // A missing file is an empty history, not an error.
    if (fd < 0)
        return errno == ENOENT;
    std::string bytes;
    const bool ok = ReadToEnd(fd, bytes);
    ::close(fd);
    if (!ok)
        return false;
    std::size_t pos = 0;
    bool first = true;
    while (pos < bytes.size()) {
        std::size_t end = bytes.find('\n', pos);
        if (end == std::string::npos)
            end = bytes.size();
        const std::string_view line(bytes.data() + pos, end - pos);
        pos = end + 1;
        // Only the first line is checked for the header, by its "date," prefix. A later such line
        // is parsed, and skipped as a bad row.
        if (first && line.substr(0, 5) == "date,") {
            first = false;
            continue;
        }
        first = false;
        if (TrimBlanks(line).empty())
            continue;
        CallRecord r;
        if (ParseRow(line, r))
            records.push_back(std::move(r));
        else if (skipped)
            ++*skipped;
    }
    return true;
}

} // namespace CallHistory

bool CallRecord::dayNumber(int64_t& day) const
{
    int64_t y = 0;
    int64_t m = 0;
    int64_t d = 0;
    if (date.size() != 10 || date[4] != '-' || date[7] != '-' ||
        !ParseInt(std::string_view(date).substr(0, 4), 1601, 9999, y) ||
        !ParseInt(std::string_view(date).substr(5, 2), 1, 12, m) ||
        !ParseInt(std::string_view(date).substr(8, 2), 1, 31, d))
        return false;
    day = CallHistory::DayNumber(static_cast<int>(y), static_cast<int>(m), static_cast<int>(d));
    // DayNumber carries an overlong day into the next month. 2026-02-30 comes back as 2026-03-02
    // and is refused.
    return CallHistory::DayText(day) == date; // 2026-02-30 is no date
}

bool CallRecord::span(int64_t& logon, int64_t& logoff) const
{
    int64_t day = 0;
    int on = 0;
    int off = 0;
    if (!dayNumber(day) || !ClockMinutes(logonTime, on) || !ClockMinutes(logoffTime, off))
        return false;
    // Minutes since 1970-01-01 00:00, with the record's date taken as the log-off day.
    logoff = day * 1440 + off;
    logon = day * 1440 + on;
    // A logon after the logoff began the day before. Logon 23:50 and logoff 00:10 on day d give
    // d×1440 − 10 and d×1440 + 10.
    if (on > off)
        logon -= 1440;
    return true;
}
