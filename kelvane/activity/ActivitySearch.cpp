/*
 * Finds one call in a node's activity log by reading the file backwards in blocks. Open accepts
 * only a regular file of at least MinLogSize bytes. Find first sets aside a trailing line that has
 * no LF. It then scans earlier blocks for the latest whole line that holds the upper-cased name
 * followed by " [" and no "---". When a logon time is given, that line must also hold one of three
 * minute texts. collect then reads forward from that line up to a "---" line or the trimmed end.
 * NormalizeTime and SearchMessage prepare the query's time and the callers' messages.
 */
#include "kelvane/activity/ActivitySearch.h"

#include "common/FileIo.h"
#include "common/Paths.h"
#include "common/Text.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <limits>
#include <cstring>

namespace {

std::string_view TrimControls(std::string_view t)
{
    // Every byte at or below space, controls and blanks alike, is trimmed; the unsigned cast keeps
    // bytes from 0x80 upward.
    while (!t.empty() && static_cast<unsigned char>(t.front()) <= ' ')
        t.remove_prefix(1);
    while (!t.empty() && static_cast<unsigned char>(t.back()) <= ' ')
        t.remove_suffix(1);
    return t;
}

// Text that does not parse as digits, such as "" or "1x", counts as 0.
int NumberOrZero(std::string_view text)
{
    int32_t v = 0;
    return ParseDigits(text, v) ? v : 0;
}

// Pads a single character to two, so 5 gives "05", while 123 stays "123" and -5 stays "-5".
std::string TwoDigits(long long n)
{
    std::string s = std::to_string(n);
    return s.size() == 1 ? "0" + s : s;
}

// The part of t from..to (to excluded), empty when the range is empty or reversed.
std::string_view Between(std::string_view t, std::size_t from, std::size_t to)
{
    // An end beyond t.size() is clamped; a start at or past the end, or an end at or before the
    // start, gives empty text.
    if (from >= t.size() || to <= from)
        return {};
    return t.substr(from, std::min(to, t.size()) - from);
}

bool Contains(std::string_view line, std::string_view part)
{
    return line.find(part) != std::string_view::npos;
}

std::string_view WithoutCr(std::string_view line)
{
    if (!line.empty() && line.back() == '\r')
        line.remove_suffix(1);
    return line;
}

} // namespace

NormalizedTime NormalizeTime(std::string_view timeText)
{
    // The whole text is upper-cased, so "am"/"pm" match. For "9:05PM", if FindDateSeparator
    // returns ':': hour 9 + 12 = 21, minute "05" = 5, text "21:05".
    const std::string t = UpperText(TrimControls(timeText));
    const char sep = FindDateSeparator(t);
    // When no separator is found, the whole text is the hour and the minute text is empty, so the
    // minute is 0.
    const std::size_t at = sep ? t.find(sep) : t.size();
    const std::size_t afterSep = sep ? at + 1 : t.size();
    enum class Kind { Neither, Am, Pm } kind = Kind::Neither;
    // Any 'A' anywhere makes the time AM, checked before 'P', so text holding both counts as AM.
    if (t.find('A') != std::string::npos)
        kind = Kind::Am;
    else if (t.find('P') != std::string::npos)
        kind = Kind::Pm;

    NormalizedTime r;
    const std::string_view view(t);
    const std::string_view hourText = view.substr(0, at);
    switch (kind) {
    case Kind::Neither:
        r.hour = NumberOrZero(hourText);
        r.minute = NumberOrZero(Between(view, afterSep, t.size()));
        break;
    case Kind::Am:
        r.hour = NumberOrZero(hourText);
        r.minute = NumberOrZero(Between(view, afterSep, t.find('A')));
        // 12 AM is hour 0, so "12:15AM" gives "00:15".
        if (r.hour == 12)
            r.hour = 0;
        break;
    case Kind::Pm: {
        int32_t h = 0;
        // An hour too large to take 12 more is no hour at all, as any text that is not one.
        r.hour = ParseDigits(hourText, h) && h <= std::numeric_limits<int32_t>::max() - 12 ? h + 12 : 0;
        r.minute = NumberOrZero(Between(view, afterSep, t.find('P')));
        // 12 PM first becomes 24 and is set back to 12, so "12:30PM" gives "12:30".
        if (r.hour == 24)
            r.hour = 12;
        break;
    }
    }
    // Values are not range-checked: "25:99" with ':' as separator stays "25:99".
    r.text = TwoDigits(r.hour) + ":" + TwoDigits(r.minute);
    return r;
}

ActivityQuery ActivityQuery::For(std::string_view userName, std::string_view logonTime)
{
    ActivityQuery q;
    q.name = UpperText(userName);
    if (!logonTime.empty()) {
        const NormalizedTime t = NormalizeTime(logonTime);
        q.hour = t.hour;
        q.minute = t.minute;
        q.timeText = t.text;
    }
    return q;
}

std::vector<std::string> SearchTimes(int hour, int minute)
{
    std::vector<std::string> times;
    // Three texts for the given minute and the two after it; hour 10, minute 5 gives "10:05",
    // "10:06" and "10:07", so a logon shown up to two minutes later still matches.
    for (int i = 0; i < 3; ++i)
        times.push_back(TwoDigits(hour) + ":" + TwoDigits(static_cast<long long>(minute) + i));
    return times;
}

// The block size is raised to at least 16 bytes.
ActivityLog::ActivityLog(std::size_t blockSize) : m_block(std::max<std::size_t>(blockSize, 16)) {}

ActivityLog::~ActivityLog()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

// Reopening closes the earlier descriptor first. A directory or other non-regular file gives
// SizeFailed. On SizeFailed or TooShort the descriptor stays open until the next Open or
// destruction.
SearchOutcome ActivityLog::Open(const std::string& path)
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_path = path;
    m_size = 0;
    m_fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (m_fd < 0)
        return SearchOutcome::OpenFailed;
    struct stat st
    {
    };
    if (::fstat(m_fd, &st) != 0 || !S_ISREG(st.st_mode))
        return SearchOutcome::SizeFailed;
    m_size = static_cast<int64_t>(st.st_size);
    if (m_size < MinLogSize)
        return SearchOutcome::TooShort;
    return SearchOutcome::Found;
}

bool ActivityLog::readAt(int64_t offset, std::size_t size, std::string& buffer) const
{
    buffer.resize(size);
    // The buffer always ends up holding size bytes; a zero size reads nothing and succeeds.
    return size == 0 || ReadFullAt(m_fd, buffer.data(), size, offset);
}

// Returns the offset just past the file's last LF, so a trailing line without one is left out; for
// example, size 100 with the last LF at 89 gives 90. It returns 0 when no LF exists, and also on
// failure or cancel, which the flags tell apart.
int64_t ActivityLog::completeEnd(SearchProgress* progress, bool& cancelled, bool& failed)
{
    std::string buf;
    int64_t pos = m_size;
    while (pos > 0) {
        const int64_t start = std::max<int64_t>(0, pos - static_cast<int64_t>(m_block));
        if (!readAt(start, static_cast<std::size_t>(pos - start), buf)) {
            failed = true;
            return 0;
        }
        // Blocks are read from the end, so the first block holding any LF holds the file's last
        // LF.
        if (const void* lf = ::memrchr(buf.data(), '\n', buf.size()))
            return start + (static_cast<const char*>(lf) - buf.data()) + 1;
        pos = start;
        // Progress is counted as bytes covered from the end of the file.
        if (progress && !progress->Step(m_size - pos)) {
            cancelled = true;
            return 0;
        }
    }
    return 0;
}

SearchOutcome ActivityLog::Find(const ActivityQuery& query, std::vector<std::string>& lines,
                                SearchProgress* progress)
{
    lines.clear();
    // Find on a log that was never opened, or whose open failed, gives OpenFailed.
    if (m_fd < 0)
        return SearchOutcome::OpenFailed;
    bool cancelled = false;
    bool failed = false;
    const int64_t end = completeEnd(progress, cancelled, failed);
    if (failed)
        return SearchOutcome::ReadFailed;
    if (cancelled)
        return SearchOutcome::Cancelled;

    // A name "BOB" gives the needle "BOB [". Lines holding "---" are separators and never count as
    // call starts.
    const std::string needle = query.name + " [";
    const bool withTime = !TrimControls(query.timeText).empty();
    const std::vector<std::string> times = SearchTimes(query.hour, query.minute);
    auto isCallStart = [&](std::string_view line) {
        if (Contains(line, "---") || !Contains(line, needle))
            return false;
        if (!withTime)
            return true;
        return std::any_of(times.begin(), times.end(),
                           [&](const std::string& t) { return Contains(line, t); });
    };

    std::string buf;
    std::vector<std::size_t> hits;
    int64_t pos = end; // [pos, end) has been searched; pos is the start of a line
    std::size_t want = m_block;
    while (pos > 0) {
        const int64_t start = std::max<int64_t>(0, pos - static_cast<int64_t>(want));
        if (!readAt(start, static_cast<std::size_t>(pos - start), buf))
            return SearchOutcome::ReadFailed;
        // Only whole lines are searched: the block's head, up to its first LF, belongs to a
        // line that starts in an earlier block (unless the block starts the file). The block
        // always ends with the LF of its last line, which does not count here.
        std::size_t first = 0;
        if (start > 0) {
            const void* lf = std::memchr(buf.data(), '\n', buf.size() - 1);
            if (!lf) {
                // One line longer than the block: read a larger block.
                want *= 2;
                continue;
            }
            first = static_cast<std::size_t>(static_cast<const char*>(lf) - buf.data()) + 1;
        }
        // The doubled size lasts only until a whole line is found, so one long line does not
        // enlarge every later read.
        want = m_block;
        const std::string_view region(buf.data() + first, buf.size() - first);

        hits.clear();
        // Every offset of the needle is collected, overlapping ones too, because the search goes
        // on one byte past each hit.
        for (std::size_t at = 0; at + needle.size() <= region.size();) {
            const void* hit = ::memmem(region.data() + at, region.size() - at, needle.data(), needle.size());
            if (!hit)
                break;
            const auto off = static_cast<std::size_t>(static_cast<const char*>(hit) - region.data());
            hits.push_back(off);
            at = off + 1;
        }
        std::size_t lastLineStart = std::string_view::npos; // a line holds the needle once or more
        // Hits are tried from the last one, and blocks go backwards, so the first matching line is
        // the latest call in the file.
        for (auto it = hits.rbegin(); it != hits.rend(); ++it) {
            const std::size_t lineStart = [&] {
                // The line begins after the nearest LF before the hit, or at the region start when
                // there is none.
                const std::size_t lf = region.rfind('\n', *it == 0 ? std::string_view::npos : *it - 1);
                return *it == 0 || lf == std::string_view::npos ? std::size_t{0} : lf + 1;
            }();
            // Hits in the same line come one after another in reverse order, so comparing with the
            // line just tried skips testing it again.
            if (lineStart == lastLineStart)
                continue;
            lastLineStart = lineStart;
            std::size_t lineEnd = region.find('\n', lineStart);
            if (lineEnd == std::string_view::npos)
                lineEnd = region.size();
            // The CR is stripped so that logs with CR LF line ends match the same way.
            if (isCallStart(WithoutCr(region.substr(lineStart, lineEnd - lineStart)))) {
                const int64_t callStart = start + static_cast<int64_t>(first + lineStart);
                if (!collect(callStart, end, lines)) {
                    lines.clear();
                    return SearchOutcome::ReadFailed;
                }
                return SearchOutcome::Found;
            }
        }
        // The next block ends where this block's whole lines began, so the skipped head is
        // searched again as part of an earlier block.
        pos = start + static_cast<int64_t>(first);
        // Cancel is checked between blocks only; a block already read is always searched to its
        // end.
        if (progress && !progress->Step(m_size - pos))
            return SearchOutcome::Cancelled;
    }
    return SearchOutcome::NotFound;
}

// Reads forward in blocks up to end and joins lines split across blocks in partial. end lies just
// past an LF, so the last line read is complete.
bool ActivityLog::collect(int64_t lineStart, int64_t end, std::vector<std::string>& lines) const
{
    std::string buf;
    std::string partial;
    int64_t pos = lineStart;
    while (pos < end) {
        const std::size_t size =
            static_cast<std::size_t>(std::min<int64_t>(static_cast<int64_t>(m_block), end - pos));
        if (!readAt(pos, size, buf))
            return false;
        pos += static_cast<int64_t>(size);
        std::size_t at = 0;
        while (at < buf.size()) {
            const std::size_t lf = buf.find('\n', at);
            if (lf == std::string::npos) {
                partial.append(buf, at, std::string::npos);
                break;
            }
            partial.append(buf, at, lf - at);
            at = lf + 1;
            const std::string_view line = WithoutCr(partial);
            // The first line is the call's own; a later "---" line ends the call.
            if (!lines.empty() && Contains(line, "---"))
                return true;
            lines.emplace_back(line);
            partial.clear();
        }
    }
    return true;
}

// A single-call form of Open then Find. An open failure is returned as it is, with lines left
// empty.
SearchOutcome SearchLog(const std::string& path, const ActivityQuery& query, std::vector<std::string>& lines,
                        SearchProgress* progress)
{
    lines.clear();
    ActivityLog log;
    const SearchOutcome opened = log.Open(path);
    if (opened != SearchOutcome::Found)
        return opened;
    return log.Find(query, lines, progress);
}

std::string SearchMessage(SearchOutcome outcome, const std::string& path, const ActivityQuery& query,
                          bool& warning)
{
    // Every outcome but NotFound is a warning; Found and Cancelled give empty text, which callers
    // show nothing for.
    warning = true;
    switch (outcome) {
    case SearchOutcome::Found:
    case SearchOutcome::Cancelled:
        return {};
    case SearchOutcome::OpenFailed:
        return "Error opening file: " + path;
    case SearchOutcome::SizeFailed:
    case SearchOutcome::ReadFailed:
        return "Error search file";
    case SearchOutcome::TooShort:
        return "File too short";
    case SearchOutcome::NotFound:
        warning = false;
        // With a time, the text reads, for example, "BOB with Login time of: 10:05 not found in "
        // followed by the path.
        if (TrimControls(query.timeText).empty())
            return query.name + " not found in " + path;
        return query.name + " with Login time of: " + query.timeText + " not found in " + path;
    }
    return {};
}

std::string NodeActivityLogPath(const std::string& wcHomeDir, int node)
{
    // A node of 3 looks for "activity.3" through FindFileNoCase in the home directory, with a
    // trailing backslash added to the directory.
    return FindFileNoCase(WithTrailingBackslash(wcHomeDir), "activity." + std::to_string(node));
}
