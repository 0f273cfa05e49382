#pragma once
// The sysop panel on the main window. InstallSysopPanel finds the controls it drives by their
// names (UserListBox, lcEdit1 .. lcEdit14, lbUserNotes, UserMemo, PagePanel, Dismiss_Page,
// Answer_page, PageLabel, sbNewMail, App1 .. App12, RepairUserDBtimer) and the menu items by
// their captions, and returns the object whose methods the main window calls from its hooks:
// the mail check, the user panel refresh, the instance-bus messages, the notes at close and
// the menu commands.

#include "kelvane/panel/DisplayProperties.h"
#include "kelvane/panel/PanelServices.h"
#include "kelvane/panel/PasswordLock.h"
#include "kelvane/panel/SysopPages.h"
#include "kelvane/panel/ToolLaunchers.h"
#include "kelvane/panel/UserPanel.h"

#include <QObject>
#include <QString>

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class FileChooser;
class Launcher;
class Prompter;
class QAbstractButton;
class QAction;
class QMenu;
class QWidget;
class WildcatServer;

struct PanelServices
{
    WildcatServer* server = nullptr;
    PanelUserStore* store = nullptr;
    PanelSetup* setup = nullptr;
    PanelWindow* window = nullptr;
    Prompter* prompter = nullptr;
    FileChooser* chooser = nullptr;
    Launcher* launcher = nullptr;
    // Kelvane's program and data directories.
    std::string programDir;
    std::string dataDir;
    // Where Mailbox.bmp, Mailboxf.bmp, KVDOS.ICO and BLANK.ICO are looked for, in order
    // (the data directory first).
    std::vector<std::string> pictureDirs;
    // The main window's display settings, and what it does with new ones (apply them, rebuild
    // the display and the hints).
    std::function<DisplaySettings()> displaySettings;
    std::function<void(const DisplaySettings&)> applyDisplaySettings;
    // Records the help topic of the area last used (250 for a click in the caller list).
    std::function<void(int)> recordHelpTopic;
    // Opens the help window at a topic (110 for the application buttons).
    std::function<void(int)> showHelp;
    // When true, the menu items (miViewAllUsers, miViewProperties, pmProperties,
    // npViewProperties, miUserProperties, pmUserProperties, miRepair), the tool-bar buttons
    // sbUserProperties and sbNewMail and RepairUserDBtimer are found by name and connected.
    bool attachMenus = true;
    // When true (with attachMenus), also "KV Personal &Mailer" (miKvMailer) and
    // "KV &File Manager" (miKvFileManager); a main window that starts them itself passes false.
    bool attachTools = true;
};

class SysopPanel : public QObject
{
    Q_OBJECT
public:
    SysopPanel(QWidget* mainWindow, PanelServices services);
    ~SysopPanel() override;

    UserPanel& userPanel() { return *m_userPanel; }
    SysopPages& pages() { return *m_pages; }
    ToolLaunchers& tools() { return *m_tools; }
    PasswordLock& lock() { return m_lock; }

    // ---- hooks of the main window ----
    // The sysop mail check (start-up, CheckSysopMailTimer, after each log-off, KV_CHECK_MAIL).
    void CheckSysopMail();
    // The user panel refresh (node changes, page actions, log-offs, start-up).
    void RefreshUserPanel(int position = 1);
    // One of "KV_PAGE_SYSOP", "KV_CHECK_MAIL", "KV_NEWQUEST"; true when handled.
    bool HandleBusMessage(const QString& name, qint64 word, qint64 lparam);
    // At close: the notes on screen are saved.
    void SaveNotes();
    // The lock switches of the sysop's extra record (zTag, reserved1 .. reserved4).
    void SetLockSwitches(const std::array<int32_t, 5>& values) { m_lock.SetSwitches(values); }
    // The twelve application buttons' pictures and hints from the setup file (LoadToolApps).
    void LoadToolApps();

    // ---- commands ----
    void UserPropertiesCommand();
    void ViewAllUsersCommand();
    void RepairCommand();
    void DisplayPropertiesCommand();
    void CheckInboxCommand();
    void RunMailer() { m_tools->RunMailer(); }
    void RunFileManager() { m_tools->RunFileManager(); }
    // The user editor, once it exists; until then the user properties commands stay disabled.
    void SetUserEditor(UserEditorOpener opener);
    // The Setup dialog in "AppBar" mode for button n; until then "&Properties" of the
    // application buttons stays disabled.
    void SetSetupOpener(std::function<void(int)> openSetup);

    // The application button whose pop-up menu is open (1 to 12; 0 none).
    int popupButton() const { return m_popupButton; }
    // Path of a shipped picture (first of pictureDirs that holds it), or "" when none does.
    std::string PicturePath(const std::string& name) const;
    // The pop-up menu of the application buttons when the main window has none of its own.
    QMenu* appMenu() const { return m_appMenu; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class View;
    void attachControls();
    void attachMenus();
    void showAppButton(int n);
    void clearAppButton(int n);
    void updateCommandStates();
    void listDoubleClick();

    QWidget* m_main;
    PanelServices m_services;
    PasswordLock m_lock;
    std::unique_ptr<View> m_view;
    std::unique_ptr<UserPanel> m_userPanel;
    std::unique_ptr<SysopPages> m_pages;
    std::unique_ptr<ToolLaunchers> m_tools;
    std::vector<QWidget*> m_appButtons; // index 0 = App1 (null when missing)
    QMenu* m_appMenu = nullptr;
    QAction* m_appProperties = nullptr;
    std::vector<QAction*> m_userPropertiesActions;
    QAbstractButton* m_userPropertiesButton = nullptr;
    int m_popupButton = 0;
};

// Attaches the panel to the main window's controls; the main window keeps the result for its
// whole life and calls its hooks.
std::unique_ptr<SysopPanel> InstallSysopPanel(QWidget* mainWindow, PanelServices services);
