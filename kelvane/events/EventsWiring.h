#pragma once
// The event timetable, the wcCODE programs and the Setup dialog wired into Kelvane's main
// window TForm1: "Event &Setup" opens TEventForm, the node poll's event tick runs the
// scheduler, a caller's log-off runs the wcCODE hook, and "&Kelvane Setup", an application
// button's "&Properties" and the first start open TSetup.
//
//   EventsWiring events(form, {board, prompter, launcher, sounds, chooser, clock, home, iniFile,
//                              &panel.lock(), setupOpener});
//
// Declare it after the window and the sysop panel, so that it goes before them.

#include "kelvane/events/EventData.h"
#include "kelvane/events/EventScheduler.h"
#include "kelvane/events/WcxData.h"

#include <functional>
#include <memory>
#include <string>

class Clock;
class FileChooser;
class Launcher;
class PasswordLock;
class Prompter;
class SoundPlayer;
class TForm1;
class WildcatServer;

struct EventsParts
{
    WildcatServer& server;
    Prompter& prompter;
    Launcher& launcher;
    SoundPlayer& sounds;
    FileChooser& chooser;
    const Clock& clock;
    std::string programDir; // Kelvane's home, with a trailing separator
    std::string iniFile;    // kelvane.ini: the daily reset is kept there at once
    // The password lock of the sysop panel (null: no lock).
    PasswordLock* lock = nullptr;
    // Hands the opener of the Setup dialog on the AppBar page to the application buttons'
    // "&Properties" command.
    std::function<void(std::function<void(int)>)> setAppPropertiesOpener;
};

class EventsWiring
{
public:
    // How long the result of the log-off start stays on the status bar.
    static constexpr int LogoffResultMs = 2000;

    EventsWiring(TForm1& form, EventsParts parts);
    ~EventsWiring();
    EventsWiring(const EventsWiring&) = delete;
    EventsWiring& operator=(const EventsWiring&) = delete;

    TEventData& events() { return *m_events; }
    TWCXData& wcx() { return *m_wcx; }
    EventScheduler& scheduler() { return *m_scheduler; }

    // "Event &Setup": the node poll stops while the dialog is open.
    void EventSetupCommand();
    // "&Kelvane Setup" (and the first start): the lock password when it guards the command.
    void KelvaneSetupCommand();
    // The Setup dialog in a mode ("", "AppBar", "NEW") and what the main window reloads after it.
    void OpenSetup(const std::string& mode, int appButton);
    // The log-off hook: the result stays on the status bar for a while without holding the poll.
    void RunLogoffWcx(int32_t userId, int node, const std::string& speed, int type);

private:
    TForm1& m_form;
    EventsParts m_parts;
    std::unique_ptr<EventResetStore> m_reset;
    std::unique_ptr<TEventData> m_events;
    std::unique_ptr<TWCXData> m_wcx;
    std::unique_ptr<EventScheduler> m_scheduler;
};
