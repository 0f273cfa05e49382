// The event list and the scheduler: the daily reset, the times events run, the launch and
// Events.LOG.

#include "EventsFixture.h"

#include "common/RecordFile.h"

#include "kelvane/db/Logs.h"
#include "kelvane/events/EventData.h"
#include "kelvane/events/EventScheduler.h"
#include "kelvane/events/IniResetStore.h"
#include "kelvane/monitor/KelvaneSettings.h"

#include <memory>
#include <vector>

namespace {

// Keeps the scheduler's reset flag and reset day in plain fields, so a test can preset them before
// a check and read back what the scheduler stored; stores counts the storeReset calls.
struct MemoryResetStore : EventResetStore
{
    bool today = false;
    // The reset day as a yyyymmdd number, matching the clock's date; 0 means no day is stored, and
    // the hour-zero test relies on that.
    int32_t date = 0;
    int stores = 0;
    bool resetToday() const override { return today; }
    int32_t resetDate() const override { return date; }
    void storeReset(bool t, int32_t d) override
    {
        today = t;
        date = d;
        ++stores;
    }
};

class EventSchedulerTest : public kvtest::EventsFixture
{
protected:
    // The fixture runs first so that home, dataDir and the clock exist. The program file is
    // written because an event whose program is missing is never handed to the launcher. The
    // scheduler is built last, from the event list and logs made just before it, and its status
    // callback appends each text to statusTexts.
    void SetUp() override
    {
        EventsFixture::SetUp();
        program = home + "nightly.sh";
        touch(program, "#!/bin/sh\n");
        events = std::make_unique<TEventData>(dataDir, prompter);
        logs = std::make_unique<Logs>(home, formatter, clock);
        scheduler = std::make_unique<EventScheduler>(
            EventScheduler::Services{*events, launcher, clock, formatter, *logs, reset,
                                     [this](const std::string& text) { statusTexts.push_back(text); }});
    }

    // An event on every weekday at hh:mm.
    TEventRec addEvent(const std::string& name, int hour, int minute, bool everyDay = true)
    {
        TEventRec e;
        e.setName(name);
        e.setProgram(program);
        e.setParameters("--fast");
        e.setWorkDir(home);
        e.setEventOn(true);
        // With everyDay false no day is set, so the timetable never runs the event; only RunNow
        // can start it.
        for (int d = 0; d < 7; ++d)
            e.setDay(d, everyDay);
        e.setHour(hour);
        e.setMinute(minute);
        // EXPECT rather than ASSERT, because gtest's ASSERT macros can only be used in functions
        // that return void.
        EXPECT_TRUE(events->AddEvent(e));
        return e;
    }
    // Counts every launch the recording launcher has seen since SetUp, failed ones included.
    int launches() const { return static_cast<int>(launcher.launches().size()); }
    // The log sits in home; if no file was written, readFile returns an empty string.
    std::string eventLog() const { return readFile(home + "Events.LOG"); }

    MemoryResetStore reset;
    std::string program;
    std::unique_ptr<TEventData> events;
    std::unique_ptr<Logs> logs;
    std::unique_ptr<EventScheduler> scheduler;
    std::vector<std::string> statusTexts;
};

// A check one second before 14:30 runs nothing, and the check at 14:30:00 runs the event once. The
// run marks the record as run, so the checks later that day skip it.
TEST_F(EventSchedulerTest, RunsOnceAtTheFirstCheckAtOrAfterItsTime)
{
    reset.date = 20261209;
    addEvent("Pack mail", 14, 30);
    setClock(2026, 12, 9, 14, 29, 59);
    scheduler->CheckEvents();
    EXPECT_EQ(launches(), 0);

    setClock(2026, 12, 9, 14, 30, 0);
    scheduler->CheckEvents();
    ASSERT_EQ(launches(), 1);
    EXPECT_EQ(launcher.launches()[0].file, program);
    EXPECT_EQ(launcher.launches()[0].params, "--fast");
    EXPECT_EQ(launcher.launches()[0].dir, home);
    // Show mode 5 is used for a normal event; a minimised one gets 7.
    EXPECT_EQ(launcher.launches()[0].showMode, 5);
    EXPECT_EQ(statusTexts.back(), "Running Event: Pack mail");
    // A new log starts with a title line and a rule of 78 dashes, then one line per run in the
    // formatter's MM/dd/yyyy HH:mm:ss form, each ending in CRLF.
    EXPECT_EQ(eventLog(), "Kelvane Event Log\r\n" + std::string(78, '-') +
                              "\r\n12/09/2026 14:30:00 Event Executed: Pack mail\r\n");

    setClock(2026, 12, 9, 14, 30, 50);
    scheduler->CheckEvents();
    setClock(2026, 12, 9, 22, 0, 0);
    scheduler->CheckEvents();
    EXPECT_EQ(launches(), 1) << "an event runs once a day";
    TEventRec stored;
    ASSERT_TRUE(events->GetEvent(1, stored));
    EXPECT_TRUE(stored.hasRun());
}

// The eight records are added first and then a single check runs at 15:00. Only "passed at start"
// is due. The others are later today, switched off, not set for Wednesday, or have an hour or
// minute outside 0-23 and 0-59, so they never run.
TEST_F(EventSchedulerTest, WhichEventsRunAtACheck)
{
    reset.date = 20261209; // Wednesday, 15:00
    setClock(2026, 12, 9, 15, 0, 0);
    struct Case
    {
        const char* name;
        int hour, minute;
        bool on, wednesday, runs;
    } cases[] = {
        {"passed at start", 9, 0, true, true, true}, {"later today", 15, 1, true, true, false},
        {"switched off", 9, 0, false, true, false},  {"no day byte", 9, 0, true, false, false},
        {"hour 24", 24, 0, true, true, false},       {"minute 60", 9, 60, true, true, false},
        {"hour 99", 99, 99, true, true, false},      {"negative hour", -1, 0, true, true, false},
    };
    for (const Case& c : cases) {
        TEventRec e;
        e.setName(c.name);
        e.setProgram(program);
        e.setEventOn(c.on);
        // Day 3 is Wednesday, counting Sunday as 0; the other days stay as a new record leaves
        // them.
        e.setDay(3, c.wednesday);
        e.setHour(c.hour);
        e.setMinute(c.minute);
        ASSERT_TRUE(events->AddEvent(e));
    }
    scheduler->CheckEvents();
    std::vector<std::string> ran;
    for (const auto& text : statusTexts)
        ran.push_back(text);
    std::vector<std::string> expected;
    for (const Case& c : cases)
        if (c.runs)
            expected.push_back(std::string("Running Event: ") + c.name);
    EXPECT_EQ(ran, expected);
    // Records are numbered from 1 in the order they were added, so record i belongs to cases[i -
    // 1].
    for (int i = 1; i <= static_cast<int>(std::size(cases)); ++i) {
        TEventRec e;
        ASSERT_TRUE(events->GetEvent(i, e));
        EXPECT_EQ(e.hasRun(), cases[i - 1].runs) << cases[i - 1].name;
    }
}

// On the next night the check at 00:05 sees a new day. It resets first, storing today as true with
// the new day, and clears the run mark, so the check at 00:10 launches the event again and the
// count reaches 2.
TEST_F(EventSchedulerTest, TheResetInHourZeroLetsAnEventForTenPastMidnightRun)
{
    reset.date = 20261209;
    addEvent("Midnight", 0, 10);
    setClock(2026, 12, 9, 0, 10, 5);
    scheduler->CheckEvents();
    ASSERT_EQ(launches(), 1);
    // Next night: the first check of the new day resets before it looks at the events.
    setClock(2026, 12, 10, 0, 5, 0);
    scheduler->CheckEvents();
    EXPECT_EQ(launches(), 1);
    EXPECT_TRUE(reset.today);
    EXPECT_EQ(reset.date, 20261210);
    setClock(2026, 12, 10, 0, 10, 0);
    scheduler->CheckEvents();
    EXPECT_EQ(launches(), 2);
}

TEST_F(EventSchedulerTest, StoppedOverNightTheEventsRunTheNextDayAndARestartRunsNothingAgain)
{
    addEvent("Backup", 8, 0);
    reset.date = 20261209;
    reset.today = true; // the reset ran in hour 0
    setClock(2026, 12, 9, 8, 0, 30);
    scheduler->CheckEvents();
    ASSERT_EQ(launches(), 1);
    setClock(2026, 12, 9, 22, 0, 0); // Kelvane stops here: hour 23 is never seen
    scheduler->CheckEvents();
    EXPECT_TRUE(reset.today) << "hour 23 was not seen: the flag stays set";

    // Started again at 01:30: no check in hour 0, yet the day is new.
    setClock(2026, 12, 10, 1, 30, 0);
    // At 01:30 the stored day is yesterday, so the day is new and the reset runs even though the
    // hour is not 0. Backup is due at 08:00, so nothing launches yet.
    scheduler->CheckEvents();
    EXPECT_EQ(launches(), 1);
    setClock(2026, 12, 10, 8, 0, 0);
    scheduler->CheckEvents();
    EXPECT_EQ(launches(), 2) << "the event runs on the next day";

    // A restart the same day, even in a new process with the stored flags, runs nothing again.
    EventScheduler again(EventScheduler::Services{*events, launcher, clock, formatter, *logs, reset, {}});
    setClock(2026, 12, 10, 9, 0, 0);
    again.CheckEvents();
    // The clock goes back to 00:30 and the flag is cleared. Hour 0 would normally reset, but the
    // stored day is already today, so Backup is not cleared and does not run a third time.
    setClock(2026, 12, 10, 0, 30, 0); // hour 0 with the flag lost: still the same day
    reset.today = false;
    again.CheckEvents();
    EXPECT_EQ(launches(), 2);
}

// With no day stored, a check at 09:00 does not reset. It only records today with the flag off, so
// an event already marked as run stays run. A later check in hour 0 with no stored day resets as
// usual.
TEST_F(EventSchedulerTest, WithoutAStoredDayTheHourZeroRuleHoldsAndTodayIsRemembered)
{
    addEvent("Backup", 8, 0);
    TEventRec e;
    ASSERT_TRUE(events->GetEvent(1, e));
    e.setHasRun(true); // ran today under an older version
    ASSERT_TRUE(events->UpdateEvent(e));
    setClock(2026, 12, 9, 9, 0, 0);
    scheduler->CheckEvents();
    EXPECT_EQ(launches(), 0);
    EXPECT_EQ(reset.date, 20261209);
    EXPECT_FALSE(reset.today);

    // Hour 0 with EventsResetToday off resets, as before.
    reset.date = 0;
    setClock(2026, 12, 10, 0, 0, 10);
    scheduler->CheckEvents();
    EXPECT_TRUE(reset.today);
    EXPECT_EQ(reset.date, 20261210);
}

// A check in hour 23 clears the flag and leaves the stored day as it was, ready for the next
// hour-0 reset.
TEST_F(EventSchedulerTest, HourTwentyThreeClearsTheFlag)
{
    reset.today = true;
    reset.date = 20261209;
    setClock(2026, 12, 9, 23, 0, 0);
    scheduler->CheckEvents();
    EXPECT_FALSE(reset.today);
    EXPECT_EQ(reset.date, 20261209);
}

// The launcher returns leFileNotFound, so the run is logged with the "** Failed to Launch Event:"
// prefix. The record is still marked as run, so the second check does not try again and the count
// stays at 1.
TEST_F(EventSchedulerTest, ARefusedLaunchIsLoggedAndCountsAsRun)
{
    reset.date = 20261209;
    addEvent("Refused", 9, 0);
    setClock(2026, 12, 9, 9, 0, 0);
    launcher.setResult(leFileNotFound);
    scheduler->CheckEvents();
    EXPECT_NE(eventLog().find("12/09/2026 09:00:00 ** Failed to Launch Event: Refused\r\n"),
              std::string::npos);
    scheduler->CheckEvents();
    EXPECT_EQ(launches(), 1);
}

// A program file that does not exist is skipped before the launcher. Nothing is written to the
// log, but the status text is still shown and the record is marked as run.
TEST_F(EventSchedulerTest, AMissingProgramLogsNothingAndCountsAsRun)
{
    reset.date = 20261209;
    TEventRec e = addEvent("Gone", 9, 0);
    e.setProgram(home + "missing.sh");
    e.setRunMinimized(true);
    ASSERT_TRUE(events->UpdateEvent(e));
    setClock(2026, 12, 9, 9, 0, 0);
    scheduler->CheckEvents();
    EXPECT_EQ(launches(), 0);
    EXPECT_FALSE(std::filesystem::exists(home + "Events.LOG"));
    EXPECT_EQ(statusTexts, std::vector<std::string>{"Running Event: Gone"});
    ASSERT_TRUE(events->GetEvent(1, e));
    EXPECT_TRUE(e.hasRun());
}

// RunMinimized switches the show mode from 5 to 7.
TEST_F(EventSchedulerTest, AMinimisedEventStartsWithShowModeSeven)
{
    reset.date = 20261209;
    TEventRec e = addEvent("Quiet", 9, 0);
    e.setRunMinimized(true);
    ASSERT_TRUE(events->UpdateEvent(e));
    setClock(2026, 12, 9, 9, 0, 0);
    scheduler->CheckEvents();
    ASSERT_EQ(launches(), 1);
    EXPECT_EQ(launcher.launches()[0].showMode, 7);
}

// A record whose number is not its place (events.dat changed by another program) is marked
// as run where it lies: it runs once, not at every check, and its neighbour is left alone.
TEST_F(EventSchedulerTest, AMisnumberedEventRunsOnceAndIsMarkedWhereItLies)
{
    reset.date = 20261209;
    addEvent("Pack mail", 14, 30);
    addEvent("Backup", 14, 30);
    {
        TEventRec second;
        ASSERT_TRUE(events->GetEvent(2, second));
        second.setNumber(1);
        ASSERT_TRUE(RecordFile(dataDir + "events.dat", TEventRec::Size).write(2, second.data()));
    }
    // The four checks fall in the same minute. Each event launches once in total, so the count of
    // 2 shows the misnumbered record was marked at place 2 and did not run again.
    for (int second : {0, 5, 10, 15}) {
        setClock(2026, 12, 9, 14, 30, second);
        scheduler->CheckEvents();
    }
    EXPECT_EQ(launches(), 2);
    TEventRec e;
    ASSERT_TRUE(events->GetEvent(2, e));
    EXPECT_EQ(e.name(), "Backup");
    EXPECT_EQ(e.number(), 2);
    EXPECT_TRUE(e.hasRun());
    ASSERT_TRUE(events->GetEvent(1, e));
    EXPECT_EQ(e.name(), "Pack mail");
}

// Deleting place 2 twice removes "two" and then "three". The rest are renumbered 1 and 2, the
// evt_tmp.tmp temporary file is gone, and events.dat holds exactly two records.
TEST_F(EventSchedulerTest, DeletingTwoOfFourRenumbersTheRest)
{
    for (const char* name : {"one", "two", "three", "four"})
        addEvent(name, 1, 0);
    ASSERT_TRUE(events->DeleteEvent(2));
    ASSERT_TRUE(events->DeleteEvent(2)); // the old "three"
    ASSERT_EQ(events->EventCount(), 2);
    TEventRec e;
    ASSERT_TRUE(events->GetEvent(1, e));
    EXPECT_EQ(e.number(), 1);
    EXPECT_EQ(e.name(), "one");
    ASSERT_TRUE(events->GetEvent(2, e));
    EXPECT_EQ(e.number(), 2);
    EXPECT_EQ(e.name(), "four");
    EXPECT_FALSE(std::filesystem::exists(dataDir + "evt_tmp.tmp"));
    EXPECT_EQ(std::filesystem::file_size(dataDir + "events.dat"), 2u * TEventRec::Size);
}

// With no events.dat, the count is 0, get and update fail, delete succeeds, and no warning is
// shown.
TEST_F(EventSchedulerTest, TheListWithoutAFileAndAfterFailures)
{
    TEventRec e;
    EXPECT_EQ(events->EventCount(), 0);
    EXPECT_FALSE(events->GetEvent(1, e));
    EXPECT_FALSE(events->UpdateEvent(e));
    EXPECT_TRUE(events->DeleteEvent(1));
    EXPECT_TRUE(prompter.warnings().empty());

    // A data directory that cannot be written: the add fails with its warning.
    TEventData nowhere(home + "no/such/dir/", prompter);
    EXPECT_FALSE(nowhere.AddEvent(e));
    EXPECT_EQ(prompter.warnings(), std::vector<std::string>{"Error Adding Event Record!"});

    // The record layout: texts cut to their fields, bytes for the switches.
    e.setName(std::string(80, 'n'));
    e.setDay(0, true);
    e.setDay(6, true);
    e.setHour(14);
    e.setMinute(30);
    ASSERT_TRUE(events->AddEvent(e));
    const std::string bytes = readFile(dataDir + "events.dat");
    ASSERT_EQ(bytes.size(), TEventRec::Size);
    EXPECT_EQ(bytes[0], 1);
    EXPECT_EQ(bytes[10], 1);
    EXPECT_EQ(bytes[16], 1);
    EXPECT_EQ(bytes[20], 14);
    EXPECT_EQ(bytes[24], 30);
    EXPECT_EQ(bytes.substr(42, 60), std::string(59, 'n') + '\0');
}

} // namespace

namespace {

// KelvaneIniResetStore writes the flag and day to kelvane.ini during the check itself. So even
// though the first settings object is dropped unsaved, a fresh load sees that today was reset, and
// the check at 00:50 neither resets nor reruns Backup.
TEST_F(EventSchedulerTest, TheResetDayIsInKelvaneIniAtOnceSoARestartDoesNotResetAgain)
{
    const std::string ini = home + "kelvane.ini";
    addEvent("Backup", 0, 30);
    setClock(2026, 12, 10, 0, 40, 0);
    {
        KelvaneSettings settings;
        settings.load(ini);
        KelvaneIniResetStore store(settings, ini);
        EventScheduler first(EventScheduler::Services{*events, launcher, clock, formatter, *logs, store, {}});
        first.CheckEvents(); // no day known yet: hour 0 resets
        ASSERT_EQ(launches(), 1);
        // The process ends here without writing its settings.
    }
    KelvaneSettings settings;
    settings.load(ini);
    EXPECT_TRUE(settings.eventsResetToday);
    EXPECT_EQ(settings.eventsResetDate, 20261210);
    KelvaneIniResetStore store(settings, ini);
    EventScheduler second(EventScheduler::Services{*events, launcher, clock, formatter, *logs, store, {}});
    setClock(2026, 12, 10, 0, 50, 0);
    second.CheckEvents();
    EXPECT_EQ(launches(), 1) << "the event does not run twice on one day";
}

// RunNow launches an event that has no day, logs it in the same words as a timetabled run and
// returns true. It leaves the run mark clear. With a missing program it returns false and launches
// nothing.
TEST_F(EventSchedulerTest, RunNowStartsAnEventOffItsDaysAndLogsItAsADueOne)
{
    setClock(2026, 12, 12, 10, 0, 0);
    TEventRec e = addEvent("Nightly", 3, 0, false); // no day at all: the timetable never runs it
    ASSERT_TRUE(events->GetEvent(1, e));
    EXPECT_TRUE(scheduler->RunNow(e));
    ASSERT_EQ(launches(), 1);
    EXPECT_EQ(launcher.launches()[0].params, "--fast");
    EXPECT_NE(eventLog().find("12/12/2026 10:00:00 Event Executed: Nightly"), std::string::npos)
        << eventLog();
    TEventRec after;
    ASSERT_TRUE(events->GetEvent(1, after));
    EXPECT_FALSE(after.hasRun()) << "running it by hand leaves the day's run to the timetable";

    e.setProgram(home + "gone.sh");
    EXPECT_FALSE(scheduler->RunNow(e));
    EXPECT_EQ(launches(), 1);
}

} // namespace
