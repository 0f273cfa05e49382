/*
 * Builds the event data, the WCX data, the reset store and the scheduler over the main window's
 * data directory. It installs the hooks through which the window's poll runs CheckEvents, a logoff
 * runs WCX and its setup command opens Kelvane Setup. The destructor empties those hooks again.
 * Each setup command stops the poll timer while its modal dialog is open and sets the interval
 * from the settings afterwards.
 */
#include "kelvane/events/EventsWiring.h"

#include "kelvane/events/EventForm.h"
#include "kelvane/events/IniResetStore.h"
#include "kelvane/monitor/Form1.h"
#include "kelvane/panel/PasswordLock.h"
#include "kelvane/settings/SetupForm.h"

#include <QAction>
#include <QStatusBar>
#include <QTimer>

// The order matters: the scheduler keeps references to *m_events and *m_reset, so both must exist
// before it is made.
EventsWiring::EventsWiring(TForm1& form, EventsParts parts) : m_form(form), m_parts(std::move(parts))
{
    const std::string dataDir = form.userData().dataDir();
    m_reset = std::make_unique<KelvaneIniResetStore>(form.settings(), m_parts.iniFile);
    m_events = std::make_unique<TEventData>(dataDir, m_parts.prompter);
    // The home directory is asked for at each use, so a change made through setWcHomeDir in Setup
    // reaches the WCX data.
    m_wcx = std::make_unique<TWCXData>(dataDir, m_parts.prompter, m_parts.launcher,
                                       [&form] { return form.wcHomeDir(); });
    m_scheduler = std::make_unique<EventScheduler>(
        EventScheduler::Services{*m_events, m_parts.launcher, m_parts.clock, form.formatter(), form.logs(),
                                 *m_reset, [&form](const std::string& text) { form.setStatusText(text); }});

    FormHooks& hooks = form.hooks();
    // The hooks capture this, which is why the destructor empties them before the members they
    // call are destroyed.
    hooks.checkEvents = [this] { m_scheduler->CheckEvents(); };
    hooks.runLogoffWcx = [this](int32_t userId, int node, const std::string& speed, int type) {
        RunLogoffWcx(userId, node, speed, type);
    };
    hooks.runSetup = [this] { KelvaneSetupCommand(); };

    if (QAction* a = form.action("miEventSetup")) {
        a->setEnabled(true);
        QObject::connect(a, &QAction::triggered, &form, [this] { EventSetupCommand(); });
    }
    if (QAction* a = form.action("miEventOn"))
        a->setEnabled(true);
    if (QAction* a = form.action("miKelvaneSetup"))
        a->setEnabled(true);
    if (m_parts.setAppPropertiesOpener)
        m_parts.setAppPropertiesOpener([this](int n) { OpenSetup("AppBar", n); });
}

EventsWiring::~EventsWiring()
{
    FormHooks& hooks = m_form.hooks();
    hooks.checkEvents = {};
    hooks.runLogoffWcx = {};
    hooks.runSetup = {};
    if (m_parts.setAppPropertiesOpener)
        m_parts.setAppPropertiesOpener({});
}

// Unlike OpenSetup, this restarts the poll after the dialog whether or not it was running before.
void EventsWiring::EventSetupCommand()
{
    QTimer* poll = m_form.pollTimer();
    poll->stop();
    {
        // The dialog lives in its own block, so it is destroyed before the poll resumes.
        TEventForm dialog(
            TEventForm::Services{*m_events, m_parts.prompter, m_parts.chooser,
                                 [this](const std::string& program, const std::string& params, int show,
                                        const std::string& dir) {
                                     return m_scheduler->ExecEventApp(program, params, show, dir);
                                 },
                                 m_form.wcHomeDir(), [this](int topic) { m_form.showHelp(topic); },
                                 [this](const TEventRec& event) { return m_scheduler->RunNow(event); },
                                 [this] { return m_parts.clock.now(); }},
            &m_form);
        dialog.exec();
    }
    poll->setInterval(m_form.settings().pollIntervalMs());
    poll->start();
}

void EventsWiring::KelvaneSetupCommand()
{
    // Without a lock, Setup always opens.
    if (m_parts.lock && !m_parts.lock->Allow(LockedCommand::KelvaneSetup))
        return;
    OpenSetup(m_form.setupMode(), 1);
}

void EventsWiring::OpenSetup(const std::string& mode, int appButton)
{
    QTimer* poll = m_form.pollTimer();
    // Remembered so that the poll is restarted only if it was running when Setup opened.
    const bool polling = poll->isActive();
    poll->stop();
    KelvaneSettings& settings = m_form.settings();
    // Read before the dialog so that a change to the node count can be noticed afterwards.
    const int nodes = settings.maxNodes();
    {
        TSetup dialog(TSetup::Services{m_parts.server, m_form.userData(), *m_wcx, settings, m_parts.prompter,
                                       m_parts.chooser, m_parts.sounds, m_parts.programDir,
                                       m_form.userData().dataDir(),
                                       [this](const std::string& dir) { m_form.setWcHomeDir(dir); },
                                       [this](const std::array<int32_t, 5>& switches) {
                                           if (m_parts.lock)
                                               m_parts.lock->SetSwitches(switches);
                                       },
                                       [this](int topic) { m_form.showHelp(topic); }},
                      mode, appButton, &m_form);
        dialog.exec();
    }
    // What the main window takes from the dialog.
    if (m_form.hooks().loadToolApps)
        m_form.hooks().loadToolApps();
    // The display is rebuilt only after start-up, since before it there is nothing to rebuild.
    if (settings.maxNodes() != nodes && m_form.startedUp())
        m_form.rebuildDisplay();
    QTimer* mail = m_form.mailTimer();
    mail->setInterval(settings.mailIntervalMs());
    // With mail on but no check hook or before start-up, the mail timer keeps its state; only
    // turning mail off stops it.
    if (settings.sysopMailOn && m_form.hooks().checkSysopMail && m_form.startedUp())
        mail->start();
    else if (!settings.sysopMailOn)
        mail->stop();
    poll->setInterval(settings.pollIntervalMs());
    if (polling)
        poll->start();
}

void EventsWiring::RunLogoffWcx(int32_t userId, int node, const std::string& speed, int type)
{
    const auto result = m_wcx->RunLogoffWcx(userId, node, speed, type, m_parts.programDir);
    // Nothing is shown when there was nothing to run; every other result is written to the status
    // panel.
    if (result == TWCXData::LogoffResult::NothingToRun)
        return;
    const std::string text = TWCXData::LogoffStatusText(result);
    m_form.setStatusText(text);
    // Shown for two seconds over the panels, while the poll and the window go on.
    m_form.statusBar()->showMessage(QString::fromLatin1(text.c_str()), LogoffResultMs);
    m_form.repaintWindow();
}
