#pragma once
// ERROR.LOG and Events.LOG in the program directory: append-only text logs. A log that does
// not exist is started with its title and a line of 78 dashes. Write errors are ignored.

#include "common/Clock.h"
#include "common/DateFormatter.h"

#include <string>

class Logs
{
public:
    // programDir: Kelvane's program directory. The formatter is the program-wide one, so a
    // change of its short date picture shows in later entries.
    Logs(std::string programDir, const DateFormatter& formatter, const Clock& clock);

    // Appends "<short date> <long time><message>" to ERROR.LOG.
    void WriteErrorLog(const std::string& message) const;
    // Appends the line as given to Events.LOG.
    void WriteEventLog(const std::string& line) const;

    std::string errorLogPath() const;
    std::string eventLogPath() const;

    static constexpr const char* ErrorLogName = "ERROR.LOG";
    static constexpr const char* EventLogName = "Events.LOG";

private:
    void append(const char* name, const char* title, const std::string& line) const;

    std::string m_dir;
    const DateFormatter& m_formatter;
    const Clock& m_clock;
};
