#pragma once
// The node monitor without a window, for `kelvane --console`: the same NodeMonitor, TUserData
// (extra records, last callers), call history, event timetable and log-off wcCODE hook as the
// main window, over a text view. What the window's start-up and close do for the monitor is done
// here in the same order: log in, read plsetup.cfg and kelvane.ini, build the node list, poll;
// at the end write kelvane.ini and log out.

#include "kelvane/console/TextNodeView.h"
#include "kelvane/db/Logs.h"
#include "kelvane/db/UserData.h"
#include "kelvane/events/EventData.h"
#include "kelvane/events/EventScheduler.h"
#include "kelvane/events/IniResetStore.h"
#include "kelvane/events/WcxData.h"
#include "kelvane/history/CallRecorder.h"
#include "kelvane/monitor/KelvaneSettings.h"
#include "kelvane/monitor/NodeMonitor.h"
#include "kelvane/monitor/UserDataStore.h"
#include "kelvane/server/ServerSession.h"
#include "kelvane/settings/SetupFile.h"

#include <cstdint>
#include <memory>
#include <string>

class Clock;
class DateFormatter;
class Launcher;
class Prompter;
class WildcatServer;

struct ConsoleParts
{
    WildcatServer& server;
    Prompter& prompter; // warnings of the session and the data files (to stderr)
    Launcher& launcher; // events and the log-off wcCODE start
    const Clock& clock;
    const DateFormatter& formatter;
    TextNodeView& view;
    std::string programDir; // Kelvane's home, with a trailing separator
    std::string dataDir;    // programDir + "data/"
    std::string iniFile;    // kelvane.ini
};

class ConsoleMonitor
{
public:
    explicit ConsoleMonitor(ConsoleParts parts);
    ~ConsoleMonitor();
    ConsoleMonitor(const ConsoleMonitor&) = delete;
    ConsoleMonitor& operator=(const ConsoleMonitor&) = delete;

    // Logs in, reads the settings and builds the node list. False with the reason in error when
    // the board refuses the login or the board settings (plsetup.cfg) are missing.
    bool start(std::string& error);
    // One poll of the nodes (with the event tick), then the view drawn.
    void poll();
    // Writes kelvane.ini and logs out (once).
    void shutDown();
    // A message of the board side ("KV_PAGE_SYSOP", "KV_CHECK_MAIL", "KV_NEWQUEST") as a line.
    void busMessage(const std::string& name, int32_t word, int32_t lparam);

    int pollIntervalMs() const { return m_settings.pollIntervalMs(); }
    NodeMonitor& monitor() { return *m_monitor; }
    CallRecorder& recorder() { return *m_recorder; }
    TUserData& userData() { return *m_userData; }
    const KelvaneSettings& settings() const { return m_settings; }

private:
    class Hooks;

    ConsoleParts m_p;
    KelvaneSettings m_settings;
    bool m_nodeListOn = true; // as kelvane.ini has it: written back unchanged
    SetupFile m_setup;
    ServerSession m_session;
    std::string m_wcHomeDir;
    std::unique_ptr<Logs> m_logs;
    std::unique_ptr<TUserData> m_userData;
    std::unique_ptr<UserDataStore> m_store;
    std::unique_ptr<CallRecorder> m_recorder;
    std::unique_ptr<KelvaneIniResetStore> m_reset;
    std::unique_ptr<TEventData> m_events;
    std::unique_ptr<TWCXData> m_wcx;
    std::unique_ptr<EventScheduler> m_scheduler;
    std::unique_ptr<Hooks> m_hooks;
    std::unique_ptr<NodeMonitor> m_monitor;
    bool m_started = false;
    bool m_closed = false;
};
