// events.dat as another program may have left it: every record read, the scheduler's checks
// at several times of one day (an event runs at most once a day), a delete and an update.

#include "common/Clock.h"
#include "fuzz/FuzzHome.h"
#include "kelvane/events/EventData.h"
#include "kelvane/events/EventScheduler.h"

using namespace kvfuzz;

namespace {

class MemoryResetStore : public EventResetStore
{
public:
    bool resetToday() const override { return m_today; }
    int32_t resetDate() const override { return m_date; }
    void storeReset(bool today, int32_t date) override
    {
        m_today = today;
        m_date = date;
    }

private:
    bool m_today = false;
    int32_t m_date = 0;
};

class SettableClock : public Clock
{
public:
    CalendarTime now() const override { return time; }
    CalendarTime time{2026, 12, 7, 0, 0, 0, 0, 1};
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    FuzzHome home(false);
    WriteFile(home.dataDir + TEventData::FileName, AsText(data, size));
    QuietPrompter prompter;
    TEventData events(home.dataDir, prompter);
    const int count = events.EventCount();
    Check(count == static_cast<int>(size / TEventRec::Size), "EventCount");
    for (int n = 0; n <= count + 1; ++n) {
        TEventRec record;
        if (events.GetEvent(n, record)) {
            record.name();
            record.program();
            record.hasTimeOfDay();
        }
    }

    CountingLauncher launcher;
    SettableClock clock;
    MemoryResetStore reset;
    EventScheduler scheduler({events, launcher, clock, home.formatter, *home.logs, reset, [](const std::string&) {}});
    // Through one day: no event can run more often than there are events.
    for (const int hour : {0, 6, 12, 18, 23}) {
        clock.time.hour = hour;
        scheduler.CheckEvents();
        scheduler.CheckEvents();
    }
    Check(launcher.launches <= count, "an event ran twice in one day");

    if (count > 0) {
        TEventRec first;
        if (events.GetEvent(1, first))
            events.UpdateEvent(first);
        if (events.DeleteEvent(1))
            Check(events.EventCount() == count - 1, "a delete did not remove one record");
        for (int n = 1; n <= events.EventCount(); ++n) {
            TEventRec record;
            Check(events.GetEvent(n, record) && record.number() == n, "the records are not renumbered");
        }
    }
    return 0;
}
