#pragma once
// Follows a text log as it grows (ERROR.LOG, Events.LOG): each read() gives the whole lines
// added since the last one, converted from Windows-1252 to UTF-8. A log that was replaced or cut
// shorter is read again from its start (reset() tells the caller). A line still being written
// (no line end yet) waits for its end. The header a new log starts with (its title and a rule
// of hyphens) is not a line of the log.

#include <cstdint>
#include <string>
#include <sys/types.h>
#include <vector>

class LogTail
{
public:
    explicit LogTail(std::string path);

    const std::string& path() const { return m_path; }
    // The new lines, oldest first. reset is set when the log was read again from its start (the
    // caller drops what it showed). A missing log gives no lines.
    std::vector<std::string> read(bool& reset);

    // True when the line holds the text, letters compared without case; an empty text matches all.
    static bool Matches(const std::string& line, const std::string& text);

private:
    std::string m_path;
    int64_t m_offset = 0;
    ino_t m_inode = 0;
    dev_t m_device = 0;
    std::string m_partial;
    int m_lineNumber = 0;
};
