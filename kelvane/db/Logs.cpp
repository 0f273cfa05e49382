/*
 * Appends lines to the two logs in the program directory. Each file is looked up with
 * FindFileNoCase and opened for a single append per entry.
 */
#include "kelvane/db/Logs.h"

#include "common/FileIo.h"
#include "common/Paths.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>
#include <utility>


Logs::Logs(std::string programDir, const DateFormatter& formatter, const Clock& clock)
    : m_dir(WithTrailingBackslash(programDir)), m_formatter(formatter), m_clock(clock)
{
}

std::string Logs::errorLogPath() const
{
    return FindFileNoCase(m_dir, ErrorLogName);
}

std::string Logs::eventLogPath() const
{
    return FindFileNoCase(m_dir, EventLogName);
}

void Logs::WriteErrorLog(const std::string& message) const
{
    const CalendarTime now = m_clock.now();
    // No separator is put between the time and the message, so a message that needs one must begin
    // with it.
    append(ErrorLogName, "Kelvane Error Log", m_formatter.shortDate(now) + " " + m_formatter.longTime(now) + message);
}

void Logs::WriteEventLog(const std::string& line) const
{
    append(EventLogName, "Kelvane Event Log", line);
}

void Logs::append(const char* name, const char* title, const std::string& line) const
{
    const std::string path = FindFileNoCase(m_dir, name);
    std::string bytes = line + "\r\n";
    int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    // Only a missing file leads to creation. If another writer creates it between the two opens,
    // O_EXCL fails with EEXIST and the entry is appended without a second header.
    if (fd < 0 && errno == ENOENT) {
        // A new log: create it (never over one that appeared meanwhile) with its header.
        fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd >= 0)
            bytes = std::string(title) + "\r\n" + std::string(78, '-') + "\r\n" + bytes;
        else if (errno == EEXIST)
            fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    }
    if (fd < 0)
        return; // the entry is lost; the caller goes on
    (void)WriteAll(fd, bytes);
    ::close(fd);
}
