#pragma once
// The call history data/calls.csv in Kelvane's home: one row per finished call, appended and
// never rewritten, so that it keeps every call whatever the last-caller files keep.
//
// UTF-8 text with a header line and LF line ends; fields are separated by commas and a field
// holding a comma, a quote or a line break is quoted (quotes doubled). The columns:
//   date            the day the call ended, yyyy-mm-dd
//   node            the node number
//   user id         the caller's board user id
//   name            the caller's name
//   logon time      HH:MM; later than the logoff time when the call went past midnight
//   logoff time     HH:MM
//   minutes         minutes on
//   speed           the node's speed text ("HTTP" for a web caller)
//   connection type Ansi, wcNav or WebBrowser
//   new user        yes when the caller had the new-user profile at log-off, else no

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct CallRecord
{
    std::string date; // yyyy-mm-dd
    int node = 0;
    int32_t userId = 0;
    std::string name;       // UTF-8
    std::string logonTime;  // HH:MM
    std::string logoffTime; // HH:MM
    int minutes = 0;
    std::string speed;
    std::string connectionType;
    bool newUser = false;

    bool operator==(const CallRecord&) const = default;

    // Day number (days since 1970-01-01) of the date; false when the date is malformed.
    bool dayNumber(int64_t& day) const;
    // Minutes since 1970-01-01 00:00 of the logon and of the logoff; the logon lies on the day
    // before the date when its time is later than the logoff time. False when malformed.
    bool span(int64_t& logon, int64_t& logoff) const;
};

namespace CallHistory {

inline constexpr const char* FileName = "calls.csv";
inline constexpr const char* HeaderLine =
    "date,node,user id,name,logon time,logoff time,minutes,speed,connection type,new user";

// The row of a record, without the line end.
std::string FormatRow(const CallRecord& record);
// A row back into a record; false for a line that is not a row (wrong field count, bad numbers).
bool ParseRow(std::string_view line, CallRecord& record);

// Appends the record to the file as one line, with one write() on a descriptor opened for
// appending, then flushes it to the disk. A new or empty file gets the header line in the same
// write; a file whose last line was cut short gets a line end first. On failure the reason is
// in error.
bool Append(const std::string& path, const CallRecord& record, std::string* error = nullptr);

// Every row of the file, oldest first; lines that are not rows are skipped and counted in
// skipped. A missing file gives no rows and true; an unreadable one false.
bool Read(const std::string& path, std::vector<CallRecord>& records, int* skipped = nullptr);

// yyyy-mm-dd of a day number, and the day number of a calendar date.
std::string DayText(int64_t day);
int64_t DayNumber(int year, int month, int day);

} // namespace CallHistory
