#include "kelvane/events/EventScheduler.h"

#include "common/Clock.h"
#include "common/DateFormatter.h"
#include "common/Paths.h"
#include "kelvane/db/Logs.h"
#include "kelvane/events/EventData.h"
#include "platform/Launcher.h"

#include <utility>

EventScheduler::EventScheduler(Services services) : m_s(std::move(services)) {}

int32_t EventScheduler::DateNumber(const CalendarTime& t)
{
    return t.year * 10000 + t.month * 100 + t.day;
}

int EventScheduler::ExecEventApp(const std::string& program, const std::string& params, int showMode,
                                 const std::string& workDir)
{
    return m_s.launcher.open(program, params, workDir, showMode);
}

bool EventScheduler::RunNow(const TEventRec& event)
{
    if (!PathExists(event.program()))
        return false;
    const int result = ExecEventApp(event.program(), event.parameters(),
                                    event.runMinimized() ? lsmMinimizedNoActivate : lsmShow, event.workDir());
    const CalendarTime at = m_s.clock.now();
    m_s.logs.WriteEventLog(m_s.formatter.shortDate(at) + " " + m_s.formatter.longTime(at) +
                           (result >= 32 ? " Event Executed: " : " ** Failed to Launch Event: ") +
                           event.name());
    return result >= 32;
}

void EventScheduler::writeBack(int position, TEventRec& event)
{
    // An update writes a record at its own number. A record whose number is not its place (a
    // file changed by hand or by another program) would mark another event as run and run
    // again at every check: it is written back where it was read, its number mended.
    event.setNumber(position);
    m_s.events.UpdateEvent(event);
}

void EventScheduler::ResetEvents()
{
    const int n = m_s.events.EventCount();
    for (int i = 1; i <= n; ++i) {
        TEventRec event;
        if (!m_s.events.GetEvent(i, event))
            continue;
        event.setHasRun(false);
        writeBack(i, event);
    }
    m_s.reset.storeReset(true, DateNumber(m_s.clock.now()));
}

void EventScheduler::CheckEvents()
{
    const CalendarTime now = m_s.clock.now();
    const int32_t today = DateNumber(now);
    const int32_t lastReset = m_s.reset.resetDate();
    if (lastReset != 0 ? lastReset < today : now.hour == 0 && !m_s.reset.resetToday())
        ResetEvents();
    else if (lastReset == 0)
        m_s.reset.storeReset(m_s.reset.resetToday(), today);
    if (now.hour == 23 && m_s.reset.resetToday())
        m_s.reset.storeReset(false, m_s.reset.resetDate());

    const int weekday = DayOfWeek(now.year, now.month, now.day);
    const int secondsNow = now.hour * 3600 + now.minute * 60 + now.second;
    const int n = m_s.events.EventCount();
    for (int i = 1; i <= n; ++i) {
        TEventRec event;
        if (!m_s.events.GetEvent(i, event))
            continue;
        if (!event.eventOn() || event.hasRun() || !event.day(weekday) || !event.hasTimeOfDay() ||
            secondsNow < event.hour() * 3600 + event.minute() * 60)
            continue;
        event.setHasRun(true);
        if (m_s.status)
            m_s.status("Running Event: " + event.name());
        RunNow(event);
        // It counts as run for the day whether or not it could be started.
        writeBack(i, event);
    }
}
