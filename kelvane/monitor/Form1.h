#pragma once
// TForm1: Kelvane's main window. It owns the node list and the node monitor, the last-caller
// list and fields (filled by the user panel), the page panel, the tool bar with its twelve
// application buttons, the status bar with its progress panel, the menus, the timers and the
// settings of kelvane.ini. Commands whose window is not built yet stay visible and disabled.
//
// The login and the start-up steps run when the window is first shown; the close handler
// saves the settings and logs out.

#include "common/Clock.h"
#include "common/DateFormatter.h"
#include "kelvane/db/Logs.h"
#include "kelvane/db/UserData.h"
#include "kelvane/db/UserDataView.h"
#include "kelvane/monitor/KelvaneSettings.h"
#include "kelvane/monitor/MonitorServices.h"
#include "kelvane/monitor/NodeMonitor.h"
#include "kelvane/monitor/UserDataStore.h"
#include "kelvane/server/ServerSession.h"
#include "kelvane/settings/SetupFile.h"

#include <QMainWindow>

#include <array>
#include <functional>
#include <memory>
#include <string>

class HelpWindow;
class Launcher;
class NodeListView;
class ProgressPanel;
class Prompter;
class QAction;
class QActionGroup;
class QLabel;
class QListWidget;
class QMenu;
class QPlainTextEdit;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QSplitter;
class QStackedWidget;
class QStatusBar;
class QTimer;
class QToolButton;
class SoundPlayer;
class WildcatServer;

// What the window is given: the board, the outside effects and the places of its files.
struct FormServices
{
    WildcatServer& server;
    Prompter& prompter;
    Launcher& launcher;
    SoundPlayer& sounds;
    const Clock& clock;
    std::string programDir; // Kelvane's home, with a trailing separator: ERROR.LOG, Events.LOG
    std::string dataDir;    // programDir + "data/"
    std::string iniFile;    // kelvane.ini
    QString helpDir;        // the HTML help pages
};

// The places where other parts of Kelvane plug in. Each may be left empty: the window then
// does what it can without it (the commands that need it stay disabled).
struct FormHooks
{
    std::function<void()> runSetup;            // the Setup dialog ("&Kelvane Setup")
    std::function<void()> loadToolApps;        // icons and hints of App1 … App12
    std::function<void(int)> refreshUserPanel; // refresh with a list position
    std::function<void()> saveNotes;           // the notes on screen
    std::function<void()> checkSysopMail;
    std::function<void(int32_t)> loadLockSwitches;                        // the sysop's five lock switches
    std::function<void(const std::string&, int32_t, int32_t)> busMessage; // "KV_PAGE_SYSOP" …
    std::function<void(int32_t, int, const std::string&, int)> runLogoffWcx;
    std::function<void()> checkEvents;
    // Every call that ended (the call history).
    std::function<void(const FinishedCall&)> callFinished;
    std::function<void()> closeSplash; // the login window, closed after the login
};

class TForm1 : public QMainWindow, public NodeMonitorView, public UserDataView
{
    Q_OBJECT
public:
    TForm1(FormServices services, QWidget* parent = nullptr);
    ~TForm1() override;

    FormHooks& hooks() { return m_hooks; }
    KelvaneSettings& settings() { return m_settings; }
    NodeMonitor& monitor() { return *m_monitor; }
    TUserData& userData() { return *m_userData; }
    ServerSession& session() { return m_session; }
    const SetupFile& setupFile() const { return m_setup; }
    const Logs& logs() const { return *m_logs; }
    // The program-wide short date and long time formats (the logs write with them).
    DateFormatter& dateFormatter() { return m_formatter; }
    const std::string& wcHomeDir() const { return m_wcHomeDir; }
    // The Wildcat! home directory confirmed in the Setup dialog (a separator is added).
    void setWcHomeDir(const std::string& dir)
    {
        m_wcHomeDir = dir.empty() || dir.back() == '/' ? dir : dir + '/';
    }
    // The program-wide short date and long time formats (Events.LOG, ERROR.LOG).
    const DateFormatter& formatter() const { return m_formatter; }
    const std::string& setupMode() const { return m_setupMode; }
    void setSetupMode(const std::string& mode) { m_setupMode = mode; }
    // True when the login failed or the first run ended without a setup file: the run ends.
    bool terminateRequested() const { return m_terminate; }
    bool startedUp() const { return m_startedUp; }

    // ---- controls, for the parts that plug in ----
    NodeListView* nodeListView() const { return m_nodeList; }
    QListWidget* userListBox() const { return m_userList; }
    QLineEdit* lcEdit(int n) const { return m_lcEdits[static_cast<std::size_t>(n - 1)]; }
    QPlainTextEdit* userMemo() const { return m_userMemo; }
    QLabel* userNotesLabel() const { return m_notesLabel; }
    QLabel* pageLabel() const { return m_pageLabel; }
    QPushButton* dismissPageButton() const { return m_dismissPage; }
    QPushButton* answerPageButton() const { return m_answerPage; }
    QToolButton* newMailButton() const { return m_sbNewMail; }
    QLabel* appButton(int n) const { return m_apps[static_cast<std::size_t>(n - 1)]; }
    QTimer* pollTimer() const { return m_pollTimer; }
    QTimer* mailTimer() const { return m_mailTimer; }
    QTimer* repairTimer() const { return m_repairTimer; }
    ProgressPanel* progressPanel() const { return m_progress; }
    QAction* action(const QString& objectName) const;

    // ---- start-up and shut-down ----
    // The show handler: login and the start-up steps (once).
    void FormShow();
    // Construction steps after the window became visible.
    void afterShow();
    // The close handler's work: notes, kelvane.ini, logout (once).
    void shutDown();
    // Reads the settings of kelvane.ini and applies them to the window.
    void loadSettings();
    // Takes the window's position, size, column widths and splitter into the settings and
    // writes every key.
    bool saveSettings();

    // ---- display ----
    void rebuildDisplay();
    void swapViews();
    void toggleNodeList();
    void setViewStyle(int style);
    void setStayOnTop(bool on);
    void applyHints();

    // ---- nodes ----
    void WaitingForCallTimerTimer();
    void nextNode();
    void prevNode();
    void firstNode();
    void setCurrentNode(int node);
    // Caption "Kelvane - Node " and the current node.
    void StatusBarUpdate();
    void runWcView(int node);

    // ---- help ----
    void showHelp(int topic);
    int helpTopic() const { return m_helpTopic; }
    HelpWindow* helpWindow() const { return m_help; }
    void showAbout();

    // Another copy started: restore when minimised, bring forward.
    void bringForward();
    // A message from the instance bus.
    void busMessage(const QString& name, qint32 word, qint32 lparam);

    // ---- NodeMonitorView ----
    void clearRows() override;
    void addRow(const NodeRow& row) override;
    void setRow(int node, const NodeRow& row) override;
    std::string statusText() const override;
    void setStatusText(const std::string& text) override;
    void setCaption(const std::string& text) override;
    void repaintWindow() override;
    void letMessagesRun() override;

    // ---- UserDataView ----
    void setProgress(int pos, int max) override;
    void clearProgress() override;
    void showWarning(const std::string& text) override;
    void addCallerListEntry(const std::string& text) override;
    void beep() override;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class Hooks;
    void buildMenus();
    void buildToolBar(QWidget* toolBar);
    void buildPanel(QWidget* scrollContents);
    void buildStatusBar();
    void buildPopups();
    QAction* addAction(QMenu* menu, const QString& name, const QString& text, const QKeySequence& key = {},
                       bool enabled = true);
    void applyLayout();
    void clipboardAction(int which);
    void nodeContextMenu(int node, const QPoint& globalPos);
    void appContextMenu(int n, const QPoint& globalPos);
    void refreshUserPanel();
    void requestTerminate();
    std::string programFile(const char* name) const;

    FormServices m_services;
    FormHooks m_hooks;
    KelvaneSettings m_settings;
    DateFormatter m_formatter;
    std::unique_ptr<Logs> m_logs;
    std::unique_ptr<TUserData> m_userData;
    std::unique_ptr<UserDataStore> m_store;
    std::unique_ptr<Hooks> m_monitorHooks;
    std::unique_ptr<NodeMonitor> m_monitor;
    SetupFile m_setup;
    ServerSession m_session;
    std::string m_wcHomeDir;
    std::string m_setupMode;
    bool m_shown = false;
    bool m_startedUp = false;
    bool m_closed = false;
    bool m_terminate = false;
    bool m_polling = false;
    int m_helpTopic = 120;
    int m_appMenuButton = 0;
    int m_nodeMenuNode = 0;

    QWidget* m_toolBar = nullptr;
    QSplitter* m_splitter = nullptr;
    QListWidget* m_userList = nullptr;
    QStackedWidget* m_right = nullptr;
    NodeListView* m_nodeList = nullptr;
    QScrollArea* m_scrollBox = nullptr;
    std::array<QLineEdit*, 14> m_lcEdits{};
    QLabel* m_notesLabel = nullptr;
    QPlainTextEdit* m_userMemo = nullptr;
    QWidget* m_pagePanel = nullptr;
    QPushButton* m_dismissPage = nullptr;
    QPushButton* m_answerPage = nullptr;
    QLabel* m_pageLabel = nullptr;
    QStatusBar* m_statusBar = nullptr;
    QLabel* m_statusPanel = nullptr;
    ProgressPanel* m_progress = nullptr;
    QLabel* m_thirdPanel = nullptr;
    std::array<QToolButton*, 6> m_speedButtons{};
    QToolButton* m_sbNewMail = nullptr;
    std::array<QLabel*, 12> m_apps{};
    QTimer* m_pollTimer = nullptr;
    QTimer* m_mailTimer = nullptr;
    QTimer* m_repairTimer = nullptr;
    QActionGroup* m_viewStyles = nullptr;
    QMenu* m_windowPopup = nullptr;
    QMenu* m_nodePopup = nullptr;
    QMenu* m_appPopup = nullptr;
    HelpWindow* m_help = nullptr;
};
