#pragma once
// The event scheduler: on every tenth node poll while events are on, CheckEvents opens the
// programs of the events that are due and writes each launch to Events.LOG.
//
// An event runs at most once a day, at the first check at or after its time on a weekday it is
// set for. The daily reset clears every event's has-run byte: at the first check of a calendar
// day later than the day of the last reset, so that each event runs once a day whatever hours
// Kelvane ran and never twice on one day, also across restarts. While the day of the last reset
// is unknown (a kelvane.ini of an older version), the reset runs in hour 0 when
// EventsResetToday is off, and today counts as the day of the last reset. An event whose hour is
// above 23 or minute above 59 never runs.

#include <cstdint>
#include <functional>
#include <string>

class Clock;
class DateFormatter;
class Launcher;
class Logs;
class TEventData;
struct CalendarTime;
struct TEventRec;

// Where EventsResetToday and EventsResetDate (yyyymmdd, 0 unknown) are kept (kelvane.ini).
class EventResetStore
{
public:
    virtual ~EventResetStore() = default;
    virtual bool resetToday() const = 0;
    virtual int32_t resetDate() const = 0;
    // Keeps both values at once (so a restart sees them).
    virtual void storeReset(bool resetToday, int32_t resetDate) = 0;
};

class EventScheduler
{
public:
    struct Services
    {
        TEventData& events;
        Launcher& launcher;
        const Clock& clock;
        const DateFormatter& formatter;
        const Logs& logs;
        EventResetStore& reset;
        // The first panel of the status bar.
        std::function<void(const std::string&)> status;
    };

    explicit EventScheduler(Services services);

    // Runs the events that are due now.
    void CheckEvents();
    // Clears the has-run byte of every event; EventsResetToday on, today the day of the reset.
    void ResetEvents();
    // Opens the program with its parameters and working directory; the launcher's result
    // (32 or more: started). showMode 7 minimised without activation, 5 shown normally.
    int ExecEventApp(const std::string& program, const std::string& params, int showMode,
                     const std::string& workDir);
    // Opens the event's program now, whatever its days and time, and writes the start to
    // Events.LOG as a due event's; the has-run mark stays as it is. False when the program file
    // is missing (nothing is started or logged) or could not be started.
    bool RunNow(const TEventRec& event);

    // yyyymmdd of a date.
    static int32_t DateNumber(const CalendarTime& t);

private:
    void writeBack(int position, TEventRec& event);

    Services m_s;
};
