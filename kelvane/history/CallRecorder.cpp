/*
 * Turns each finished call into a CallRecord and appends it to calls.csv in the data directory.
 * MakeRecord builds the row from the stamps of the call's slot and converts the name and speed
 * text from Windows-1252 to UTF-8. Record writes the row through CallHistory::Append and reports
 * any failure to the error log.
 */
#include "kelvane/history/CallRecorder.h"

#include "common/Cp1252.h"
#include "common/FileTime.h"

#include <cstdio>

namespace {

std::string DateOf(const CalendarTime& t)
{
    // Going through the day number gives the zero-padded yyyy-mm-dd that CallHistory uses.
    return CallHistory::DayText(CallHistory::DayNumber(t.year, t.month, t.day));
}

std::string ClockOf(const CalendarTime& t)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d:%02d", t.hour, t.minute);
    return buf;
}

} // namespace

CallRecorder::CallRecorder(std::string dataDir, ErrorLog errorLog)
    : m_path(std::move(dataDir) + CallHistory::FileName), m_errorLog(std::move(errorLog))
{
}

CallRecord CallRecorder::MakeRecord(const FinishedCall& call)
{
    CallRecord r;
    CalendarTime off;
    CalendarTime on;
    const bool haveOff = call.slot.latestStamp != 0 && FileTimeToCalendar(call.slot.latestStamp, off);
    const bool haveOn = call.slot.startStamp != 0 && FileTimeToCalendar(call.slot.startStamp, on);
    // A missing stamp borrows the other one, so a call with only a start stamp gets the same logon
    // and logoff time.
    if (!haveOff && haveOn)
        off = on;
    if (!haveOn)
        on = off;
    r.date = DateOf(off);
    r.node = call.node;
    r.userId = call.slot.userId;
    r.name = Cp1252ToUtf8(call.name);
    r.logonTime = ClockOf(on);
    r.logoffTime = ClockOf(off);
    r.minutes = call.minutes;
    r.speed = Cp1252ToUtf8(call.slot.speedText());
    r.connectionType = call.slot.connectionType();
    r.newUser = call.newUser;
    return r;
}

bool CallRecorder::Record(const FinishedCall& call)
{
    const CallRecord record = MakeRecord(call);
    std::string error;
    const bool ok = CallHistory::Append(m_path, record, &error);
    if (!ok && m_errorLog)
        m_errorLog("Could not add the call to calls.csv: " + error);
    // Listeners hear of the call even when the append failed.
    for (const Listener& l : m_listeners)
        l(record);
    return ok;
}
