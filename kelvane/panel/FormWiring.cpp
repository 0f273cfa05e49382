/*
 * Builds the sysop panel from the main window's objects. The adapters and the Qt window wrapper
 * are owned here and handed to the panel as raw pointers in PanelServices, and the window's hooks
 * are pointed at the panel. The destructor empties every hook again. m_panel is declared last, so
 * it is destroyed before the adapters it uses.
 */
#include "kelvane/panel/FormWiring.h"

#include "common/Paths.h"
#include "kelvane/monitor/Form1.h"
#include "kelvane/settings/ShippedData.h"

#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>

SysopPanelWiring::SysopPanelWiring(TForm1& form, SysopPanelParts parts)
    : m_form(form), m_parts(std::move(parts))
{
    const std::string dataDir = WithTrailingBackslash(form.userData().dataDir());
    // This runs first, so missing pictures are in the data directory before the panel is
    // installed.
    if (!m_parts.shippedPictureDir.empty())
        CopyMissingShippedData(m_parts.shippedPictureDir, dataDir);

    m_setup = std::make_unique<SetupFilePanelSetup>(form.setupFile(), m_parts.sounds);
    // The node count is read on each call rather than once here, so later changes are seen.
    m_store =
        std::make_unique<UserDataPanelStore>(form.userData(), [&form] { return form.settings().maxNodes(); });
    m_window = std::make_unique<QtPanelWindow>(
        &form, QtPanelWindow::Hooks{[&form] { return form.settings().currentNode(); },
                                    [&form](const std::string& text) { form.setStatusText(text); },
                                    [&form] { form.StatusBarUpdate(); }});

    PanelServices services;
    services.server = &m_parts.server;
    services.store = m_store.get();
    services.setup = m_setup.get();
    services.window = m_window.get();
    services.prompter = &m_parts.prompter;
    services.chooser = &m_parts.chooser;
    services.launcher = &m_parts.launcher;
    services.programDir = m_parts.programDir;
    services.dataDir = dataDir;
    // The data directory is listed before the shipped picture directory.
    services.pictureDirs = {dataDir};
    if (!m_parts.shippedPictureDir.empty())
        services.pictureDirs.push_back(m_parts.shippedPictureDir);
    services.displaySettings = [this] { return displaySettings(); };
    services.applyDisplaySettings = [this](const DisplaySettings& s) { applyDisplaySettings(s); };
    services.showHelp = [&form](int topic) { form.showHelp(topic); };
    // The window starts the two companion programs itself.
    services.attachTools = false;
    m_panel = InstallSysopPanel(&form, services);

    FormHooks& hooks = form.hooks();
    hooks.refreshUserPanel = [this](int position) { m_panel->RefreshUserPanel(position); };
    hooks.saveNotes = [this] { m_panel->SaveNotes(); };
    // NotifyWiring later saves and wraps this hook, so it must be created after this object.
    hooks.checkSysopMail = [this] { m_panel->CheckSysopMail(); };
    hooks.loadLockSwitches = [this, &form](int32_t sysop) {
        LoadLockSwitches(form.userData(), sysop, m_panel->lock());
    };
    hooks.busMessage = [this](const std::string& name, int32_t word, int32_t lparam) {
        m_panel->HandleBusMessage(QString::fromStdString(name), word, lparam);
    };
    hooks.loadToolApps = [this] { m_panel->LoadToolApps(); };
}

SysopPanelWiring::~SysopPanelWiring()
{
    FormHooks& hooks = m_form.hooks();
    // Each hook captures this; emptying them stops the window from calling into the destroyed
    // panel.
    hooks.refreshUserPanel = {};
    hooks.saveNotes = {};
    hooks.checkSysopMail = {};
    hooks.loadLockSwitches = {};
    hooks.busMessage = {};
    hooks.loadToolApps = {};
}

DisplaySettings SysopPanelWiring::displaySettings() const
{
    const KelvaneSettings& k = m_form.settings();
    DisplaySettings s;
    s.maxNodes = k.maxNodes();
    s.currentNode = k.currentNode();
    s.stayOnTop = k.stayOnTop;
    s.hintsOn = k.hints;
    s.nodeListOn = k.nodeListOn;
    s.nodeDblClick = k.nodeDblClick;
    s.lastCallerListVisible = k.userListBoxOn;
    s.splitterVisible = k.userListBoxOn;
    // The last-caller fields are shown exactly when the node list is off, and the splitter follows
    // the last-caller list. Neither has a setting of its own.
    s.lastCallerFieldsVisible = !k.nodeListOn;
    // The user-notes flag is read from the memo widget's own visibility.
    s.userNotesVisible = !m_form.userMemo()->isHidden();
    return s;
}

void SysopPanelWiring::applyDisplaySettings(const DisplaySettings& s)
{
    KelvaneSettings& k = m_form.settings();
    // currentNode, splitterVisible and lastCallerFieldsVisible from the argument are not copied
    // back.
    k.setMaxNodes(s.maxNodes);
    k.hints = s.hintsOn;
    k.nodeListOn = s.nodeListOn;
    k.nodeDblClick = s.nodeDblClick;
    k.userListBoxOn = s.lastCallerListVisible;
    m_form.userListBox()->setVisible(s.lastCallerListVisible);
    m_form.userMemo()->setVisible(s.userNotesVisible);
    m_form.userNotesLabel()->setVisible(s.userNotesVisible);
    m_form.setStayOnTop(s.stayOnTop);
    // rebuildDisplay and applyHints run last, after every setting and widget visibility has been
    // written.
    m_form.rebuildDisplay();
    m_form.applyHints();
}
