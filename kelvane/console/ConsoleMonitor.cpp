/*
 * Runs the node monitor without a window by building every collaborator in the constructor and
 * driving them through start, poll, busMessage and shutDown. The nested Hooks class routes
 * NodeMonitor's callbacks back to the owned profile setup, log-off wcCODE runner, event scheduler
 * and call recorder. poll does nothing until start has succeeded, and shutDown writes kelvane.ini
 * and logs out only after a successful start, at most once.
 */
#include "kelvane/console/ConsoleMonitor.h"

#include "common/Paths.h"
#include "common/Text.h"

class ConsoleMonitor::Hooks : public MonitorHooks
{
public:
    explicit Hooks(ConsoleMonitor& c) : m_c(c) {}
    std::string NewUserProfile() override { return m_c.m_setup.ReadSetupText("Profile"); }
    void RunLogoffWcx(int32_t userId, int node, const std::string& speed, int type) override
    {
        // Any result other than NothingToRun replaces the view's status text with that result's
        // description.
        const auto result = m_c.m_wcx->RunLogoffWcx(userId, node, speed, type, m_c.m_p.programDir);
        if (result != TWCXData::LogoffResult::NothingToRun)
            m_c.m_p.view.setStatusText(TWCXData::LogoffStatusText(result));
    }
    void CheckEvents() override { m_c.m_scheduler->CheckEvents(); }
    void CallFinished(const FinishedCall& call) override { m_c.m_recorder->Record(call); }

private:
    ConsoleMonitor& m_c;
};

// Members are initialised in the header's declaration order, so m_p must stay declared before
// m_setup and m_session, which read it. The owned objects below are built in dependency order,
// with NodeMonitor last because it takes the store and the hooks.
ConsoleMonitor::ConsoleMonitor(ConsoleParts parts)
    : m_p(std::move(parts)), m_setup(m_p.dataDir), m_session(m_p.server, m_p.prompter)
{
    ForcePath(m_p.dataDir);
    m_logs = std::make_unique<Logs>(m_p.programDir, m_p.formatter, m_p.clock);
    m_userData = std::make_unique<TUserData>(m_p.dataDir, m_p.server, m_p.view, *m_logs);
    m_store = std::make_unique<UserDataStore>(*m_userData, *m_logs);
    m_recorder = std::make_unique<CallRecorder>(
        m_p.dataDir, [this](const std::string& text) { m_logs->WriteErrorLog(text); });
    m_reset = std::make_unique<KelvaneIniResetStore>(m_settings, m_p.iniFile);
    m_events = std::make_unique<TEventData>(m_p.dataDir, m_p.prompter);
    // The lambda reads m_wcHomeDir only when it is called, so it sees the value that start sets;
    // before start it is empty.
    m_wcx =
        std::make_unique<TWCXData>(m_p.dataDir, m_p.prompter, m_p.launcher, [this] { return m_wcHomeDir; });
    m_scheduler = std::make_unique<EventScheduler>(
        EventScheduler::Services{*m_events, m_p.launcher, m_p.clock, m_p.formatter, *m_logs, *m_reset,
                                 [this](const std::string& text) { m_p.view.setStatusText(text); }});
    m_hooks = std::make_unique<Hooks>(*this);
    m_monitor =
        std::make_unique<NodeMonitor>(m_p.server, *m_store, *m_hooks, m_p.view, m_settings, m_p.clock);
}

// The destructor is defined here because Hooks is only a complete type in this file, which the
// unique_ptr destructor needs.
ConsoleMonitor::~ConsoleMonitor() = default;

bool ConsoleMonitor::start(std::string& error)
{
    m_settings.load(m_p.iniFile);
    // The table is the console's one view: the node list is on whatever the window shows.
    m_nodeListOn = m_settings.nodeListOn;
    // The value saved just above goes back into kelvane.ini in shutDown.
    m_settings.nodeListOn = true;
    if (!m_setup.exists()) {
        error = "no board settings in " + m_p.dataDir +
                "plsetup.cfg; start Kelvane with its window once to write them, or write the file by hand";
        return false;
    }
    if (!m_session.Login(nullptr)) {
        error = "the board refused the login";
        return false;
    }
    // This is set only after the login succeeds, so after a failed start shutDown neither writes
    // kelvane.ini nor logs out.
    m_started = true;
    m_session.LookUpSysop(m_setup.ReadSetupText("SysopName"));
    m_wcHomeDir = WithTrailingBackslash(m_setup.ReadSetupText("wcHomeDir"));
    m_monitor->rebuildNodeList();
    m_monitor->clearSlots();
    m_p.view.flush();
    return true;
}

void ConsoleMonitor::poll()
{
    if (!m_started || m_closed)
        return;
    m_monitor->WaitingForCallTimerTimer();
    m_p.view.flush();
}

void ConsoleMonitor::busMessage(const std::string& name, int32_t word, int32_t)
{
    // Names are compared without regard to case. An unknown name adds no note, but the view is
    // still flushed.
    if (SameText(name, "KV_PAGE_SYSOP"))
        m_p.view.note("The caller on node " + IntText(word) + " pages the sysop.");
    else if (SameText(name, "KV_NEWQUEST"))
        m_p.view.note("A new user answered the questionnaire.");
    else if (SameText(name, "KV_CHECK_MAIL"))
        m_p.view.note("New mail may have arrived for the sysop.");
    m_p.view.flush();
}

void ConsoleMonitor::shutDown()
{
    if (m_closed)
        return;
    // The monitor is marked closed even if it never started, so any later poll call stays a no-op.
    m_closed = true;
    if (!m_started)
        return;
    m_settings.nodeListOn = m_nodeListOn;
    m_settings.save(m_p.iniFile);
    m_session.Logout();
}
