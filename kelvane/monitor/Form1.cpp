/*
 * Kelvane's main window builds the tool bar, the caller list, a stack holding the node list and
 * the user panel, the page panel, the status bar, the menus and the pop-ups, then loads its
 * settings from the ini file. It owns the logs, user data, store and NodeMonitor. It gives the
 * monitor a Hooks adapter that forwards to optional FormHooks callbacks, and it serves as their
 * view through the methods at the end. Start-up runs once on the first show: login, first-run
 * setup, a display rebuild and the node poll timer. Closing stops the timers, saves notes and
 * settings, then logs out. One event filter picks the help topic that the window pop-up's Help
 * item shows.
 */
#include "kelvane/monitor/Form1.h"

#include "common/Cp1252.h"
#include "common/Paths.h"
#include "common/Profile.h"
#include "common/Text.h"
#include "kelvane/monitor/AboutBox.h"
#include "kelvane/monitor/NodeImages.h"
#include "kelvane/monitor/NodeListView.h"
#include "kelvane/monitor/ProgressPanel.h"
#include "platform/HelpWindow.h"
#include "platform/InstanceBus.h"
#include "platform/Launcher.h"
#include "platform/Prompter.h"
#include "platform/QtText.h"
#include "platform/SystemDateFormatter.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSplitter>
#include <QStackedWidget>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

namespace {

// FormShow shows this when no setup file exists, before the setup hook runs. FirstRunNote follows
// only if setup then created the file.
const char* const FirstRunInfo =
    "MAKE SURE YOUR ENTER THE PATH TO YOUR WILDCAT HOME DIRECTORY IN SETUP.    example: E:\\WC5\\";
const char* const FirstRunNote =
    "Note:  Although it is not necessary, you can log in locally to your BBS using the \"#\" as the fast "
    "login char, then you can preconfigure your Kelvane user database.";

// Help topics of the areas of the window.
enum HelpTopic {
    // htWindow is the F1 item's topic and the one afterShow resets to. eventFilter and the caller
    // list's press set the others, and the window pop-up's Help shows whichever was set last.
    htWindow = 120,
    htToolBar = 160,
    htNodeList = 175,
    htStatusBar = 185,
    htListClick = 250,
    htFields = 260,
    htList = 265,
    htMemo = 270,
    htAppButton = 110,
};

// These are the keys of the NodeList section, in column order. rebuildDisplay reads each width
// with them, passing the current width as the default.
const char* const ColumnKeys[KelvaneSettings::ColumnCount] = {"NodeWidth",   "CallerWidth", "SecurityWidth",
                                                              "StatusWidth", "SpeedWidth",  "TimeWidth"};

} // namespace

// The monitor's hooks: sounds from the setup file, the rest from FormHooks.
class TForm1::Hooks : public MonitorHooks
{
public:
    explicit Hooks(TForm1& form) : m_form(form) {}
    void PlayEventSound(const std::string& key) override
    {
        // Sounds come from the setup file and play through m_services.sounds; FormHooks has no
        // part in them.
        m_form.m_setup.PlayEventSound(key, m_form.m_services.sounds);
    }
    // A new user's profile is the setup file's Profile entry.
    std::string NewUserProfile() override { return m_form.m_setup.ReadSetupText("Profile"); }
    void CheckSysopMail() override
    {
        // Each FormHooks callback is tested before it is called, so an unset hook turns the
        // monitor's call into a no-op.
        if (m_form.m_hooks.checkSysopMail)
            m_form.m_hooks.checkSysopMail();
    }
    // This goes to the form, which uses the refreshUserPanel hook when it is set and otherwise
    // only updates the caption.
    void RefreshUserPanel() override { m_form.refreshUserPanel(); }
    void RunLogoffWcx(int32_t userId, int node, const std::string& speed, int type) override
    {
        if (m_form.m_hooks.runLogoffWcx)
            m_form.m_hooks.runLogoffWcx(userId, node, speed, type);
    }
    void CheckEvents() override
    {
        if (m_form.m_hooks.checkEvents)
            m_form.m_hooks.checkEvents();
    }
    void CallFinished(const FinishedCall& call) override
    {
        if (m_form.m_hooks.callFinished)
            m_form.m_hooks.callFinished(call);
    }

private:
    TForm1& m_form;
};

// The later initializers read m_services after it has been moved into. C++ initializes members in
// declaration order, so this works only while m_services is declared before m_setup and m_session.
TForm1::TForm1(FormServices services, QWidget* parent)
    : QMainWindow(parent), m_services(std::move(services)), m_formatter(SystemDateFormatter()),
      m_setup(m_services.dataDir), m_session(m_services.server, m_services.prompter)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Kelvane"));
    setWindowIcon(KelvaneIcon());

    // Step 1: the local database objects.
    ForcePath(m_services.dataDir);
    // The objects are made in dependency order. The user data needs the logs, the store needs
    // both, and the monitor needs the store, the hooks adapter, this window as its view, and
    // m_settings.
    m_logs = std::make_unique<Logs>(m_services.programDir, m_formatter, m_services.clock);
    m_userData = std::make_unique<TUserData>(m_services.dataDir, m_services.server, *this, *m_logs);
    m_store = std::make_unique<UserDataStore>(*m_userData, *m_logs);
    m_monitorHooks = std::make_unique<Hooks>(*this);
    m_monitor = std::make_unique<NodeMonitor>(m_services.server, *m_store, *m_monitorHooks, *this, m_settings,
                                              m_services.clock);

    // The controls.
    auto* central = new QWidget(this);
    central->setObjectName(QStringLiteral("ClientArea"));
    auto* column = new QVBoxLayout(central);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    m_toolBar = new QFrame(central);
    m_toolBar->setObjectName(QStringLiteral("ToolBar"));
    m_toolBar->setFixedHeight(34);
    buildToolBar(m_toolBar);
    column->addWidget(m_toolBar);

    m_splitter = new QSplitter(Qt::Horizontal, central);
    m_splitter->setObjectName(QStringLiteral("Splitter"));
    m_splitter->setHandleWidth(3);
    m_splitter->setChildrenCollapsible(false);
    // The caller list and the right-hand stack share the splitter. The 1-pixel minimum lets
    // applyLayout give the list a narrow width, and non-collapsible children keep either pane from
    // vanishing.
    m_userList = new QListWidget(m_splitter);
    m_userList->setObjectName(QStringLiteral("UserListBox"));
    m_userList->setAccessibleName(QStringLiteral("Last callers"));
    m_userList->setMinimumWidth(1);
    // Page 0 of the stack is the node list and page 1 is the scrollable user panel. rebuildDisplay
    // and applyLayout pick the page from nodeListOn.
    m_right = new QStackedWidget(m_splitter);
    m_right->setObjectName(QStringLiteral("RightArea"));
    m_nodeList = new NodeListView(m_right);
    m_scrollBox = new QScrollArea(m_right);
    m_scrollBox->setObjectName(QStringLiteral("ScrollBox1"));
    m_scrollBox->setWidgetResizable(true);
    auto* contents = new QWidget;
    contents->setObjectName(QStringLiteral("ScrollBox1Contents"));
    buildPanel(contents);
    m_scrollBox->setWidget(contents);
    m_right->addWidget(m_nodeList);
    m_right->addWidget(m_scrollBox);
    m_splitter->addWidget(m_userList);
    m_splitter->addWidget(m_right);
    // Only the right pane stretches, so resizing the window leaves the caller list's width
    // unchanged.
    m_splitter->setStretchFactor(0, 0);
    m_splitter->setStretchFactor(1, 1);
    column->addWidget(m_splitter, 1);

    // Step 7: the page panel with both buttons disabled and hidden.
    m_pagePanel = new QFrame(central);
    m_pagePanel->setObjectName(QStringLiteral("PagePanel"));
    m_pagePanel->setFixedHeight(23);
    auto* pageRow = new QHBoxLayout(m_pagePanel);
    pageRow->setContentsMargins(3, 2, 3, 2);
    m_dismissPage = new QPushButton(QStringLiteral("Dismiss Page"), m_pagePanel);
    m_dismissPage->setObjectName(QStringLiteral("Dismiss_Page"));
    m_answerPage = new QPushButton(QStringLiteral("Answer Page"), m_pagePanel);
    m_answerPage->setObjectName(QStringLiteral("Answer_page"));
    for (QPushButton* b : {m_dismissPage, m_answerPage}) {
        b->setFixedSize(136, 19);
        b->setEnabled(false);
        b->hide();
        pageRow->addWidget(b);
    }
    m_pageLabel = new QLabel(m_pagePanel);
    m_pageLabel->setObjectName(QStringLiteral("PageLabel"));
    // A long reason must not widen the window: the label takes the room there is, and its
    // tool tip holds the whole text.
    m_pageLabel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_pageLabel->hide();
    pageRow->addWidget(m_pageLabel, 1);
    column->addWidget(m_pagePanel);
    setCentralWidget(central);

    buildStatusBar();
    buildMenus();
    buildPopups();

    // Timers.
    m_pollTimer = new QTimer(this);
    m_pollTimer->setObjectName(QStringLiteral("WaitingForCallTimer"));
    // This only connects the timer. Its interval is set and it is started in FormShow, after login
    // and setup.
    connect(m_pollTimer, &QTimer::timeout, this, &TForm1::WaitingForCallTimerTimer);
    m_mailTimer = new QTimer(this);
    m_mailTimer->setObjectName(QStringLiteral("CheckSysopMailTimer"));
    // Five minutes is a placeholder until loadSettings sets the configured interval. The timer is
    // started only in afterShow, when sysop mail is on and a mail hook is set.
    m_mailTimer->setInterval(300000);
    connect(m_mailTimer, &QTimer::timeout, this, [this] {
        if (m_hooks.checkSysopMail)
            m_hooks.checkSysopMail();
    });
    m_repairTimer = new QTimer(this);
    m_repairTimer->setObjectName(QStringLiteral("RepairUserDBtimer"));
    m_repairTimer->setInterval(600);
    m_repairTimer->setSingleShot(true);

    // Help areas.
    for (QWidget* w : std::initializer_list<QWidget*>{
             m_toolBar, m_statusBar, m_userList, m_userList->viewport(), m_scrollBox, contents, m_userMemo,
             m_userMemo->viewport(), m_nodeList->detailsView()->viewport(),
             m_nodeList->iconView()->viewport()})
        w->installEventFilter(this);
    // The field boxes and every tool bar child are watched too, so hovering them picks htFields or
    // htToolBar. The application labels also report their presses this way.
    for (QLineEdit* e : m_lcEdits)
        e->installEventFilter(this);
    for (QObject* child : m_toolBar->children())
        if (child->isWidgetType())
            child->installEventFilter(this);

    connect(m_nodeList, &NodeListView::nodeClicked, this, [this](int node) {
        // Node numbers of zero or less are ignored.
        if (node > 0)
            setCurrentNode(node);
    });
    // The highlighted row is the current node: moving it with the keyboard or the mouse makes
    // that node current, as F9 and F10 do.
    connect(m_nodeList, &NodeListView::highlightMoved, this, [this](int node) {
        // Without this check, a highlight already on the current node would run setCurrentNode
        // again, selecting the same node and refreshing the user panel once more.
        if (node > 0 && node != m_settings.currentNode())
            setCurrentNode(node);
    });
    connect(m_nodeList, &NodeListView::nodeDoubleClicked, this, [this](int node) {
        if (node <= 0)
            return;
        if (!m_settings.nodeDblClick)
            runWcView(node);
        // With NodeDblClick set a double click opens the caller's properties: the user
        // administration's wiring connects to this signal itself.
    });
    connect(m_nodeList, &NodeListView::contextMenuRequested, this, &TForm1::nodeContextMenu);
    // A press in the caller list sets htListClick. The next hover over the list sets htList again
    // through eventFilter.
    connect(m_userList, &QListWidget::itemPressed, this, [this] { m_helpTopic = htListClick; });

    // Steps 8 to 10: the settings of kelvane.ini.
    loadSettings();
}

TForm1::~TForm1() = default;

// Each action gets an object name so that action() can find it later. An empty key sequence leaves
// it without a shortcut. Items added disabled stay so until code elsewhere enables them, as
// LogViewWiring does for miLogViewer.
QAction* TForm1::addAction(QMenu* menu, const QString& name, const QString& text, const QKeySequence& key,
                           bool enabled)
{
    QAction* a = menu->addAction(text);
    a->setObjectName(name);
    if (!key.isEmpty())
        a->setShortcut(key);
    a->setEnabled(enabled);
    return a;
}

// This searches all descendants by object name and returns null when none matches. loadSettings,
// afterShow and others use the result without a check, so the named actions must already exist.
QAction* TForm1::action(const QString& objectName) const
{
    return findChild<QAction*>(objectName);
}

void TForm1::buildMenus()
{
    QMenuBar* bar = menuBar();
    bar->setObjectName(QStringLiteral("MainMenu1"));

    QMenu* file = bar->addMenu(QStringLiteral("&File"));
    file->setObjectName(QStringLiteral("File1"));
    addAction(file, QStringLiteral("miReports"), QStringLiteral("&Reports"), {}, false);
    addAction(file, QStringLiteral("miWebCounters"), QStringLiteral("&Web Counters"), {}, false);
    file->addSeparator();
    QAction* eventOn = addAction(file, QStringLiteral("miEventOn"), QStringLiteral("Event &On"));
    eventOn->setCheckable(true);
    // Toggling Event On writes eventsOn at once. When loadSettings sets the check, toggled fires
    // only if the state changes, and then it writes back the same value.
    connect(eventOn, &QAction::toggled, this, [this](bool on) { m_settings.eventsOn = on; });
    addAction(file, QStringLiteral("miEventSetup"), QStringLiteral("Event &Setup"), {}, false);
    file->addSeparator();
    connect(addAction(file, QStringLiteral("miExit"), QStringLiteral("E&xit"),
                      QKeySequence(Qt::CTRL | Qt::Key_F4)),
            &QAction::triggered, this, &QWidget::close);

    QMenu* edit = bar->addMenu(QStringLiteral("&Edit"));
    edit->setObjectName(QStringLiteral("Edit1"));
    // Index i goes to clipboardAction: 0 cut, 1 copy, 2 paste, 3 select all.
    const char* const clip[4][2] = {
        {"miCut", "Cu&t"}, {"miCopy", "&Copy"}, {"miPaste", "&Paste"}, {"miSelectAll", "Se&lect All"}};
    const QKeySequence clipKeys[4] = {QKeySequence(Qt::CTRL | Qt::Key_X), QKeySequence(Qt::CTRL | Qt::Key_C),
                                      QKeySequence(Qt::CTRL | Qt::Key_V), QKeySequence(Qt::CTRL | Qt::Key_A)};
    for (int i = 0; i < 4; ++i) {
        QAction* a =
            addAction(edit, QString::fromLatin1(clip[i][0]), QString::fromLatin1(clip[i][1]), clipKeys[i]);
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        connect(a, &QAction::triggered, this, [this, i] { clipboardAction(i); });
    }
    edit->addSeparator();
    connect(addAction(edit, QStringLiteral("miKelvaneSetup"), QStringLiteral("&Kelvane Setup"), {}, false),
            &QAction::triggered, this, [this] {
                if (m_hooks.runSetup)
                    m_hooks.runSetup();
            });

    QMenu* view = bar->addMenu(QStringLiteral("&View"));
    view->setObjectName(QStringLiteral("View1"));
    connect(addAction(view, QStringLiteral("miSwapViews"), QStringLiteral("S&wap Views"),
                      QKeySequence(Qt::CTRL | Qt::Key_S)),
            &QAction::triggered, this, &TForm1::swapViews);
    QAction* nodeList = addAction(view, QStringLiteral("miNodeList"), QStringLiteral("&Node List"),
                                  QKeySequence(Qt::CTRL | Qt::Key_L));
    nodeList->setCheckable(true);
    // This is connected to triggered, not toggled, so setChecked in loadSettings and
    // rebuildDisplay marks the item without flipping nodeListOn again.
    connect(nodeList, &QAction::triggered, this, &TForm1::toggleNodeList);
    view->addSeparator();
    // The group keeps exactly one view style checked. setViewStyle then rechecks the action whose
    // tag matches the style the node list actually took.
    m_viewStyles = new QActionGroup(this);
    m_viewStyles->setExclusive(true);
    const char* const styles[4][2] = {{"miLargeIcons", "&Large Icons"},
                                      {"miSmallIcons", "&Small Icons"},
                                      {"miList", "&List"},
                                      {"miDetails", "&Details"}};
    for (int tag = 0; tag < 4; ++tag) {
        QAction* a =
            addAction(view, QString::fromLatin1(styles[tag][0]), QString::fromLatin1(styles[tag][1]));
        a->setCheckable(true);
        // The tag is stored as data so that setViewStyle can match each action to the value of the
        // node list's viewStyle().
        a->setData(tag);
        m_viewStyles->addAction(a);
        connect(a, &QAction::triggered, this, [this, tag] { setViewStyle(tag); });
    }
    view->addSeparator();
    QAction* allUsers = addAction(view, QStringLiteral("miViewAllUsers"), QStringLiteral("&View All Users"),
                                  QKeySequence(Qt::CTRL | Qt::Key_U), false);
    allUsers->setCheckable(true);
    addAction(view, QStringLiteral("miViewProperties"), QStringLiteral("View &Properties"), {}, false);
    view->addSeparator();
    addAction(view, QStringLiteral("miStatistics"), QStringLiteral("Today's S&tatistics"), {}, false);
    // This item is added disabled. LogViewWiring finds it by this name, enables it and connects
    // it.
    addAction(view, QStringLiteral("miLogViewer"), QStringLiteral("L&og Viewer"), {}, false);

    QMenu* user = bar->addMenu(QStringLiteral("&User"));
    user->setObjectName(QStringLiteral("User1"));
    addAction(user, QStringLiteral("miAddUser"), QStringLiteral("&Add User"), QKeySequence(Qt::Key_F5),
              false);
    addAction(user, QStringLiteral("miViewUserActivity"), QStringLiteral("&View User Activity"),
              QKeySequence(Qt::Key_F6), false);
    addAction(user, QStringLiteral("miUserProperties"), QStringLiteral("&Properties"),
              QKeySequence(Qt::Key_F7), false);
    user->addSeparator();
    addAction(user, QStringLiteral("miRepair"), QStringLiteral("Repair/Update Kelvane Database"), {}, false);

    QMenu* node = bar->addMenu(QStringLiteral("&Node"));
    node->setObjectName(QStringLiteral("Node1"));
    connect(
        addAction(node, QStringLiteral("miPrevNode"), QStringLiteral("&Prev Node"), QKeySequence(Qt::Key_F9)),
        &QAction::triggered, this, &TForm1::prevNode);
    connect(addAction(node, QStringLiteral("miNextNode"), QStringLiteral("&Next Node"),
                      QKeySequence(Qt::Key_F10)),
            &QAction::triggered, this, &TForm1::nextNode);
    connect(addAction(node, QStringLiteral("miNode1"), QStringLiteral("Node &1")), &QAction::triggered, this,
            &TForm1::firstNode);

    QMenu* tools = bar->addMenu(QStringLiteral("&Tools"));
    tools->setObjectName(QStringLiteral("Tools1"));
    // programFile looks the executable up in the program directory without regard to case.
    // afterShow enables these two items only when that file exists.
    connect(addAction(tools, QStringLiteral("miKvMailer"), QStringLiteral("KV Personal &Mailer"), {}, false),
            &QAction::triggered, this,
            [this] { m_services.launcher.open(programFile("kvpm.exe"), "", "", lsmShow); });
    connect(
        addAction(tools, QStringLiteral("miKvFileManager"), QStringLiteral("KV &File Manager"), {}, false),
        &QAction::triggered, this,
        [this] { m_services.launcher.open(programFile("kvfm.exe"), "", "", lsmShow); });

    QMenu* help = bar->addMenu(QStringLiteral("&Help"));
    help->setObjectName(QStringLiteral("Help1"));
    connect(addAction(help, QStringLiteral("miHelp"), QStringLiteral("&Help"), QKeySequence(Qt::Key_F1)),
            &QAction::triggered, this, [this] { showHelp(htWindow); });
    help->addSeparator();
    connect(addAction(help, QStringLiteral("miAbout"), QStringLiteral("&About Kelvane")), &QAction::triggered,
            this, &TForm1::showAbout);
}

void TForm1::buildPopups()
{
    m_windowPopup = new QMenu(this);
    m_windowPopup->setObjectName(QStringLiteral("PopupMenu1"));
    // The wrapper stops the node poll while the step runs and restarts it only if it was running
    // before. In this menu only Node 1 is wrapped; Next and Prev run directly.
    auto aroundPoll = [this](void (TForm1::*step)()) {
        return [this, step] {
            const bool active = m_pollTimer->isActive();
            m_pollTimer->stop();
            (this->*step)();
            if (active)
                m_pollTimer->start();
        };
    };
    connect(addAction(m_windowPopup, QStringLiteral("pmNode1"), QStringLiteral("Node &1")),
            &QAction::triggered, this, aroundPoll(&TForm1::firstNode));
    connect(addAction(m_windowPopup, QStringLiteral("pmNextNode"), QStringLiteral("Next Node")),
            &QAction::triggered, this, &TForm1::nextNode);
    connect(addAction(m_windowPopup, QStringLiteral("pmPrevNode"), QStringLiteral("Prev Node")),
            &QAction::triggered, this, &TForm1::prevNode);
    m_windowPopup->addSeparator();
    addAction(m_windowPopup, QStringLiteral("pmUserProperties"), QStringLiteral("User Properties"), {},
              false);
    addAction(m_windowPopup, QStringLiteral("pmUserActivity"), QStringLiteral("User Activity View"), {},
              false);
    addAction(m_windowPopup, QStringLiteral("pmProperties"), QStringLiteral("&Properties"), {}, false);
    m_windowPopup->addSeparator();
    connect(addAction(m_windowPopup, QStringLiteral("pmHelp"), QStringLiteral("&Help")), &QAction::triggered,
            this, [this] { showHelp(m_helpTopic); });

    m_nodePopup = new QMenu(this);
    m_nodePopup->setObjectName(QStringLiteral("NodeListPopup"));
    addAction(m_nodePopup, QStringLiteral("npUserProperties"), QStringLiteral("&User Properties"), {}, false);
    connect(addAction(m_nodePopup, QStringLiteral("npRunWcView"), QStringLiteral("&Run wcView")),
            &QAction::triggered, this, [this] {
                // m_nodeMenuNode is the node the menu was opened for. nodeContextMenu also
                // disables this item when that node is not positive.
                if (m_nodeMenuNode > 0)
                    runWcView(m_nodeMenuNode);
            });
    m_nodePopup->addSeparator();
    addAction(m_nodePopup, QStringLiteral("npViewProperties"), QStringLiteral("&View Properties"), {}, false);

    m_appPopup = new QMenu(this);
    m_appPopup->setObjectName(QStringLiteral("AppButtonPopup"));
    addAction(m_appPopup, QStringLiteral("apRunApplication"), QStringLiteral("&Run Application"), {}, false);
    addAction(m_appPopup, QStringLiteral("apSetAppButton"), QStringLiteral("&Set App Button"), {}, false);
    addAction(m_appPopup, QStringLiteral("apDeleteAppButton"), QStringLiteral("&Delete App Button"), {},
              false);
    addAction(m_appPopup, QStringLiteral("apProperties"), QStringLiteral("&Properties"), {}, false);
    m_appPopup->addSeparator();
    connect(addAction(m_appPopup, QStringLiteral("apHelp"), QStringLiteral("&Help")), &QAction::triggered,
            this, [this] { showHelp(htAppButton); });
}

void TForm1::buildToolBar(QWidget* toolBar)
{
    auto* row = new QHBoxLayout(toolBar);
    row->setContentsMargins(3, 4, 3, 4);
    row->setSpacing(0);
    struct Speed
    {
        const char* name;
        const char* hint;
        QStyle::StandardPixmap icon;
    };
    // The order matters: the code below wires the buttons by index. Indexes 0 to 2 are the node
    // steps, 3 is user properties, 4 swaps the views and 5 is the inbox check.
    const Speed speeds[6] = {
        {"sbNode1", "Node 1", QStyle::SP_MediaSkipBackward},
        {"sbPrevNode", "Previous Node", QStyle::SP_ArrowLeft},
        {"sbNextNode", "Next Node", QStyle::SP_ArrowRight},
        {"sbUserProperties", "User Properties", QStyle::SP_FileDialogInfoView},
        {"sbSwapViews", "Swap Views", QStyle::SP_BrowserReload},
        {"sbNewMail", "Check Sysop's Inbox", QStyle::SP_DialogOpenButton},
    };
    for (int i = 0; i < 6; ++i) {
        auto* b = new QToolButton(toolBar);
        b->setObjectName(QString::fromLatin1(speeds[i].name));
        b->setFixedSize(25, 25);
        b->setAutoRaise(true);
        b->setIcon(style()->standardIcon(speeds[i].icon));
        // The hint is kept in a property so that applyHints can restore or clear the tool tip when
        // hints are switched.
        b->setProperty("hint", QString::fromLatin1(speeds[i].hint));
        b->setToolTip(QString::fromLatin1(speeds[i].hint));
        b->setAccessibleName(QString::fromLatin1(speeds[i].hint));
        m_speedButtons[static_cast<std::size_t>(i)] = b;
        row->addWidget(b);
    }
    m_sbNewMail = m_speedButtons[5];
    connect(m_speedButtons[0], &QToolButton::clicked, this, &TForm1::firstNode);
    connect(m_speedButtons[1], &QToolButton::clicked, this, &TForm1::prevNode);
    connect(m_speedButtons[2], &QToolButton::clicked, this, &TForm1::nextNode);
    m_speedButtons[3]->setEnabled(false); // user properties come with the user editor
    connect(m_speedButtons[4], &QToolButton::clicked, this, &TForm1::swapViews);
    m_sbNewMail->setEnabled(false); // the inbox check comes with the mail check
    row->addSpacing(8);
    // There are twelve application slots, App1 to App12, each after a sunken divider. n is both
    // the slot's tag and the number appContextMenu receives.
    for (int n = 1; n <= 12; ++n) {
        auto* bevel = new QFrame(toolBar);
        bevel->setFrameShape(QFrame::VLine);
        bevel->setFrameShadow(QFrame::Sunken);
        bevel->setFixedWidth(2);
        row->addWidget(bevel);
        auto* app = new QLabel(toolBar);
        app->setObjectName(QStringLiteral("App%1").arg(n));
        app->setProperty("tag", n);
        app->setFixedSize(32, 32);
        app->setAlignment(Qt::AlignCenter);
        app->setAccessibleName(QStringLiteral("Application button %1").arg(n));
        app->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(app, &QWidget::customContextMenuRequested, this,
                [this, app, n](const QPoint& pos) { appContextMenu(n, app->mapToGlobal(pos)); });
        m_apps[static_cast<std::size_t>(n - 1)] = app;
        row->addWidget(app);
        row->addSpacing(4);
    }
    row->addStretch(1);
}

void TForm1::buildPanel(QWidget* contents)
{
    auto* column = new QVBoxLayout(contents);
    column->setContentsMargins(6, 5, 6, 0);
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(3);
    QFont small(QStringLiteral("DejaVu Sans"));
    small.setPointSize(8);
    // Fourteen read-only boxes fill a seven-row grid. Boxes 1 to 7 sit in column 0 and boxes 8 to
    // 14 in column 1, so (n-1)%7 puts lcEdit8 in row 0 beside lcEdit1.
    for (int n = 1; n <= 14; ++n) {
        auto* e = new QLineEdit(contents);
        e->setObjectName(QStringLiteral("lcEdit%1").arg(n));
        e->setReadOnly(true);
        e->setFont(small);
        e->setFixedSize(135, 18);
        e->setContextMenuPolicy(Qt::NoContextMenu);
        QPalette pal = e->palette();
        // The base colour is replaced with the button colour, so the read-only boxes are painted
        // like buttons, not entry fields.
        pal.setColor(QPalette::Base, pal.color(QPalette::Button));
        e->setPalette(pal);
        e->setAccessibleName(n <= 7 ? QStringLiteral("Field label %1").arg(n)
                                    : QStringLiteral("Field value %1").arg(n - 7));
        m_lcEdits[static_cast<std::size_t>(n - 1)] = e;
        grid->addWidget(e, (n - 1) % 7, n <= 7 ? 0 : 1);
    }
    // An empty third column takes any extra width, so the two columns of fixed-size boxes stay
    // packed at the left.
    grid->setColumnStretch(2, 1);
    column->addLayout(grid);
    column->addStretch(1);
    m_notesLabel = new QLabel(QStringLiteral("Notes"), contents);
    m_notesLabel->setObjectName(QStringLiteral("lbUserNotes"));
    QFont bold = m_notesLabel->font();
    bold.setBold(true);
    m_notesLabel->setFont(bold);
    column->addWidget(m_notesLabel);
    m_userMemo = new QPlainTextEdit(contents);
    m_userMemo->setObjectName(QStringLiteral("UserMemo"));
    m_userMemo->setFixedHeight(100);
    m_userMemo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_notesLabel->setBuddy(m_userMemo);
    column->addWidget(m_userMemo);
}

void TForm1::buildStatusBar()
{
    m_statusBar = new QStatusBar(this);
    m_statusBar->setObjectName(QStringLiteral("StatusBar1"));
    m_statusBar->setSizeGripEnabled(true);
    m_statusPanel = new QLabel(m_statusBar);
    m_statusPanel->setObjectName(QStringLiteral("StatusPanel1"));
    m_statusPanel->setMinimumWidth(350);
    m_statusPanel->setFrameShape(QFrame::Panel);
    m_statusPanel->setFrameShadow(QFrame::Sunken);
    m_progress = new ProgressPanel(m_statusBar);
    m_thirdPanel = new QLabel(m_statusBar);
    m_thirdPanel->setObjectName(QStringLiteral("StatusPanel3"));
    m_thirdPanel->setFixedWidth(50);
    m_thirdPanel->setFrameShape(QFrame::Panel);
    m_thirdPanel->setFrameShadow(QFrame::Sunken);
    // Only the first panel stretches. The progress panel and the 50-pixel third panel keep their
    // size.
    m_statusBar->addWidget(m_statusPanel, 1);
    m_statusBar->addWidget(m_progress);
    m_statusBar->addWidget(m_thirdPanel);
    setStatusBar(m_statusBar);
}

// ---- settings ----

void TForm1::loadSettings()
{
    m_settings.load(m_services.iniFile);
    resize(m_settings.width, m_settings.height);
    move(m_settings.left, m_settings.top);
    for (int c = 0; c < KelvaneSettings::ColumnCount; ++c)
        m_nodeList->setColumnWidth(c, m_settings.columnWidths[c]);
    // This goes through setStayOnTop so the window flag follows the setting. The window is not yet
    // visible here, so no geometry is restored.
    setStayOnTop(m_settings.stayOnTop);
    action(QStringLiteral("miEventOn"))->setChecked(m_settings.eventsOn);
    action(QStringLiteral("miNodeList"))->setChecked(m_settings.nodeListOn);
    // Visibility is set before applyLayout and swapViews read isHidden(), which follows it.
    m_userList->setVisible(m_settings.userListBoxOn);
    // Replaces the constructor's five-minute placeholder. The timer itself starts later, in
    // afterShow.
    m_mailTimer->setInterval(m_settings.mailIntervalMs());
    applyHints();
}

bool TForm1::saveSettings()
{
    // Left and Top are the place of the window's frame, as move() takes it. The frame is
    // read from the window itself: pos() can be stale after the window was made anew.
    const QPoint frame = frameGeometry().topLeft();
    m_settings.left = frame.x();
    m_settings.top = frame.y();
    m_settings.width = width();
    m_settings.height = height();
    for (int c = 0; c < KelvaneSettings::ColumnCount; ++c)
        m_settings.columnWidths[c] = m_nodeList->columnWidth(c);
    // The list's width is saved only while the list is shown, so a hidden list cannot overwrite
    // the saved splitter position.
    m_settings.userListBoxOn = !m_userList->isHidden();
    if (!m_userList->isHidden())
        m_settings.splitterPos = m_userList->width();
    m_settings.eventsOn = action(QStringLiteral("miEventOn"))->isChecked();
    // Returns whether the ini file was written; shutDown ignores the result.
    return m_settings.save(m_services.iniFile);
}

void TForm1::setStayOnTop(bool on)
{
    m_settings.stayOnTop = on;
    const bool wasVisible = isVisible();
    // Changing the flag makes a new native window, which the desktop would place with its
    // contents where the frame was: the window would climb by a title bar each time. Its
    // contents go back where they were.
    const QRect contents = geometry();
    // Changing a window flag hides the window, which is why it is shown again afterwards when it
    // was visible before.
    setWindowFlag(Qt::WindowStaysOnTopHint, on);
    if (wasVisible) {
        setGeometry(contents);
        show();
    }
}

void TForm1::applyHints()
{
    // The hint of each control is kept in its "hint" property; the tool tip shows it while
    // hints are on.
    for (QWidget* w : findChildren<QWidget*>()) {
        const QVariant hint = w->property("hint");
        if (hint.isValid())
            w->setToolTip(m_settings.hints ? hint.toString() : QString());
    }
}

// ---- start-up and shut-down ----

void TForm1::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // Start-up runs on the first show only. Later shows, such as the one setStayOnTop makes, only
    // pass through to QMainWindow.
    if (m_shown)
        return;
    m_shown = true;
    FormShow();
    afterShow();
}

void TForm1::requestTerminate()
{
    m_terminate = true;
    // Quit is queued, so it runs once control returns to the event loop after showEvent has
    // finished. m_terminate keeps FormShow and afterShow from doing more in the meantime.
    QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
}

void TForm1::FormShow()
{
    if (m_startedUp || m_terminate)
        return;
    // The splash is closed whether or not login succeeded. If login failed, the application quits
    // without calling Logout.
    const bool loggedIn = m_session.Login(this);
    if (m_hooks.closeSplash)
        m_hooks.closeSplash();
    if (!loggedIn) {
        requestTerminate();
        return;
    }

    // 1. The sysop.
    const int32_t sysop = m_session.LookUpSysop(m_setup.ReadSetupText("SysopName"));
    // 2. The first run.
    if (!m_setup.exists()) {
        m_services.prompter.showInfo(FirstRunInfo);
        // m_setupMode is NEW only while the setup hook runs. It is cleared before the display is
        // rebuilt.
        m_setupMode = "NEW";
        if (m_hooks.runSetup)
            m_hooks.runSetup();
        // If setup leaves no setup file behind, the session ends and the application quits.
        if (!m_setup.exists()) {
            m_session.Logout();
            requestTerminate();
            return;
        }
        m_services.prompter.showInfo(FirstRunNote);
    }
    // 3. The splitter.
    if (!m_userList->isHidden() && m_settings.splitterPos < 10)
        m_settings.splitterPos = 124;
    // 4. The display and the tool bar.
    m_setupMode.clear();
    // rebuildDisplay reads the column widths from the ini file again and selects the current node
    // when the node list is shown.
    rebuildDisplay();
    applyHints();
    if (m_hooks.loadToolApps)
        m_hooks.loadToolApps();
    // 5. Node 1 and the user panel.
    setCurrentNode(1);
    // 6. The Wildcat! home directory.
    m_wcHomeDir = WithTrailingBackslash(m_setup.ReadSetupText("wcHomeDir"));
    // 7. The node poll.
    m_pollTimer->setInterval(m_settings.pollIntervalMs());
    // WaitingForCallTimerTimer skips ticks that arrive while a poll is still running or after
    // close.
    m_pollTimer->start();
    // 9. The mail check; 10. the lock switches.
    if (m_hooks.checkSysopMail)
        m_hooks.checkSysopMail();
    if (m_hooks.loadLockSwitches)
        m_hooks.loadLockSwitches(sysop);
    m_startedUp = true;
}

void TForm1::afterShow()
{
    if (m_terminate)
        return;
    // 11. A window saved off the screen comes back.
    const int left = m_settings.left;
    const int top = m_settings.top;
    m_settings.fixNegativeEdges();
    if (left != m_settings.left || top != m_settings.top)
        move(m_settings.left, m_settings.top);
    // 12. The mail timer.
    m_mailTimer->setInterval(m_settings.mailIntervalMs());
    // The mail timer starts only when sysop mail is on and a mail hook is set.
    if (m_settings.sysopMailOn && m_hooks.checkSysopMail)
        m_mailTimer->start();
    // 13. The companion tools.
    action(QStringLiteral("miKvMailer"))->setEnabled(PathExists(programFile("kvpm.exe")));
    action(QStringLiteral("miKvFileManager"))->setEnabled(PathExists(programFile("kvfm.exe")));
    // 14. Slots and help topic.
    m_monitor->clearSlots();
    m_helpTopic = htWindow;
    // 15. The layout.
    applyLayout();
}

void TForm1::applyLayout()
{
    m_userList->setVisible(m_settings.userListBoxOn);
    // The total is at least splitterPos plus 100, so the right pane gets 100 pixels or more. For
    // example, a 300-pixel splitter with position 124 gets sizes 124 and 176; before layout, when
    // the width is 0, it gets 124 and 100.
    const int total = std::max(m_splitter->width(), m_settings.splitterPos + 100);
    m_splitter->setSizes({m_settings.splitterPos, std::max(1, total - m_settings.splitterPos)});
    m_right->setCurrentWidget(m_settings.nodeListOn ? static_cast<QWidget*>(m_nodeList) : m_scrollBox);
    for (QAction* a : m_viewStyles->actions())
        a->setEnabled(m_settings.nodeListOn);
    // Every layout pass puts the node list back in the Details style, whatever style was chosen
    // before.
    setViewStyle(NodeListView::Details);
}

void TForm1::closeEvent(QCloseEvent* event)
{
    // Closing saves and logs out through shutDown, which runs only once however many close events
    // arrive.
    shutDown();
    event->accept();
}

void TForm1::shutDown()
{
    if (m_closed)
        return;
    // m_closed is set before processEvents runs below, so a poll tick delivered there returns at
    // once.
    m_closed = true;
    m_pollTimer->stop();
    m_mailTimer->stop();
    if (m_help)
        m_help->close();
    QCoreApplication::processEvents();
    if (m_hooks.saveNotes)
        m_hooks.saveNotes();
    saveSettings();
    QCoreApplication::processEvents();
    m_session.Logout();
}

// ---- display ----

void TForm1::rebuildDisplay()
{
    // The same page and view-style switch as applyLayout, followed by a rebuild of the node rows.
    m_right->setCurrentWidget(m_settings.nodeListOn ? static_cast<QWidget*>(m_nodeList) : m_scrollBox);
    for (QAction* a : m_viewStyles->actions())
        a->setEnabled(m_settings.nodeListOn);
    action(QStringLiteral("miNodeList"))->setChecked(m_settings.nodeListOn);
    m_monitor->rebuildNodeList();
    for (int c = 0; c < KelvaneSettings::ColumnCount; ++c)
        m_nodeList->setColumnWidth(
            c, ReadProfileInt(m_services.iniFile, "NodeList", ColumnKeys[c], m_nodeList->columnWidth(c)));
    // The node is selected only while the node list is the visible page.
    if (m_settings.nodeListOn)
        m_nodeList->selectNode(m_settings.currentNode());
    update();
}

void TForm1::toggleNodeList()
{
    m_settings.nodeListOn = !m_settings.nodeListOn;
    rebuildDisplay();
}

void TForm1::swapViews()
{
    // With the node list shown, the caller list is forced visible; with the user panel shown, the
    // list is toggled. toggleNodeList then flips the page. Starting from the node list with the
    // list hidden, one swap shows the panel with the list, and a second swap shows the node list
    // with the list hidden again.
    if (m_settings.nodeListOn)
        m_userList->show();
    else
        m_userList->setVisible(m_userList->isHidden());
    m_settings.userListBoxOn = !m_userList->isHidden();
    toggleNodeList();
}

void TForm1::setViewStyle(int style)
{
    m_nodeList->setViewStyle(style);
    for (QAction* a : m_viewStyles->actions())
        a->setChecked(a->data().toInt() == m_nodeList->viewStyle());
}

// ---- nodes ----

void TForm1::WaitingForCallTimerTimer()
{
    // m_polling stops a tick that arrives while a poll is still running, such as one delivered by
    // processEvents inside the poll, from starting a second poll.
    if (m_polling || m_closed)
        return;
    m_polling = true;
    m_monitor->WaitingForCallTimerTimer();
    m_polling = false;
}

void TForm1::setCurrentNode(int node)
{
    // The node list selects m_settings.currentNode() rather than node, so it follows whatever
    // number the settings keep.
    m_settings.setCurrentNode(node);
    if (m_settings.nodeListOn)
        m_nodeList->selectNode(m_settings.currentNode());
    refreshUserPanel();
}

void TForm1::nextNode()
{
    // nextNode and prevNode change the number inside m_settings. setCurrentNode then selects that
    // node and refreshes the user panel.
    m_settings.nextNode();
    setCurrentNode(m_settings.currentNode());
}

void TForm1::prevNode()
{
    m_settings.prevNode();
    setCurrentNode(m_settings.currentNode());
}

void TForm1::firstNode()
{
    setCurrentNode(1);
}

void TForm1::refreshUserPanel()
{
    // The hook is always called with 1. Without a hook, only the caption is updated.
    if (m_hooks.refreshUserPanel)
        m_hooks.refreshUserPanel(1);
    else
        StatusBarUpdate();
}

void TForm1::StatusBarUpdate()
{
    setWindowTitle(QStringLiteral("Kelvane - Node %1").arg(m_settings.currentNode()));
    update();
}

std::string TForm1::programFile(const char* name) const
{
    return FindFileNoCase(m_services.programDir, name);
}

void TForm1::runWcView(int node)
{
    // The setup file is read directly while m_wcHomeDir is still empty, before FormShow has stored
    // it.
    const std::string home =
        m_wcHomeDir.empty() ? WithTrailingBackslash(m_setup.ReadSetupText("wcHomeDir")) : m_wcHomeDir;
    // The node number is the only argument passed to wcView.
    m_services.launcher.open(FindFileNoCase(home, "wcView.exe"), IntText(node), "", lsmShow);
}

// ---- menus ----

void TForm1::clipboardAction(int which)
{
    // Only a focused line edit or plain text edit is served; with any other focus the item does
    // nothing. A value of 3 or more selects all.
    QWidget* focus = QApplication::focusWidget();
    if (auto* line = qobject_cast<QLineEdit*>(focus)) {
        switch (which) {
        case 0:
            line->cut();
            break;
        case 1:
            line->copy();
            break;
        case 2:
            line->paste();
            break;
        default:
            line->selectAll();
            break;
        }
    } else if (auto* memo = qobject_cast<QPlainTextEdit*>(focus)) {
        switch (which) {
        case 0:
            memo->cut();
            break;
        case 1:
            memo->copy();
            break;
        case 2:
            memo->paste();
            break;
        default:
            memo->selectAll();
            break;
        }
    }
}

void TForm1::contextMenuEvent(QContextMenuEvent* event)
{
    // A right click that no child handles opens the window pop-up at the cursor.
    m_windowPopup->popup(event->globalPos());
}

void TForm1::nodeContextMenu(int node, const QPoint& globalPos)
{
    // The node is remembered for Run wcView, which is enabled only for a positive node.
    m_nodeMenuNode = node;
    if (node > 0 && node != m_settings.currentNode())
        setCurrentNode(node);
    action(QStringLiteral("npRunWcView"))->setEnabled(node > 0);
    m_nodePopup->popup(globalPos);
}

void TForm1::appContextMenu(int n, const QPoint& globalPos)
{
    // Remembers which application slot, 1 to 12, the menu was opened on.
    m_appMenuButton = n;
    m_appPopup->popup(globalPos);
}

bool TForm1::eventFilter(QObject* watched, QEvent* event)
{
    // Enter and mouse-move events set the help topic from the widget under the mouse. Checks run
    // in order, and any other watched widget, such as the scroll box or a field box, falls through
    // to htFields.
    if (event->type() == QEvent::Enter || event->type() == QEvent::MouseMove) {
        auto* w = qobject_cast<QWidget*>(watched);
        if (w == m_userMemo || w == m_userMemo->viewport())
            m_helpTopic = htMemo;
        else if (w == m_userList || w == m_userList->viewport())
            m_helpTopic = htList;
        else if (w == m_statusBar)
            m_helpTopic = htStatusBar;
        else if (w == m_nodeList->detailsView()->viewport() || w == m_nodeList->iconView()->viewport())
            m_helpTopic = htNodeList;
        else if (w == m_toolBar || (w && w->parentWidget() == m_toolBar))
            m_helpTopic = htToolBar;
        else if (w)
            m_helpTopic = htFields;
    }
    // A press on an application label records its number, 1 to 12, in the same way its context
    // menu does.
    if (event->type() == QEvent::MouseButtonPress) {
        for (std::size_t i = 0; i < m_apps.size(); ++i)
            if (watched == m_apps[i])
                m_appMenuButton = static_cast<int>(i) + 1;
    }
    return QMainWindow::eventFilter(watched, event);
}

// ---- help ----

void TForm1::showHelp(int topic)
{
    // The help window is made on first use and kept afterwards. It does not quit the application
    // when it is the last window to close.
    if (!m_help) {
        m_help = new HelpWindow(m_services.helpDir, this);
        m_help->setAttribute(Qt::WA_QuitOnClose, false);
    }
    m_help->showTopic(topic);
}

void TForm1::showAbout()
{
    // Stay-on-top is turned off while the modal box is open and turned back on after exec returns.
    // Each change goes through setStayOnTop, which restores the window's geometry.
    const bool onTop = m_settings.stayOnTop;
    if (onTop)
        setStayOnTop(false);
    TAboutBox box(m_settings.hints, this);
    box.exec();
    if (onTop)
        setStayOnTop(true);
}

void TForm1::bringForward()
{
    // A minimised window is restored first, because show alone would leave it minimised.
    if (isMinimized())
        showNormal();
    show();
    raise();
    activateWindow();
}

void TForm1::busMessage(const QString& name, qint32 word, qint32 lparam)
{
    // When the busMessage hook is set, it takes every message. Only without it are NewQuest and
    // CheckMail handled here; all other names are ignored.
    if (m_hooks.busMessage) {
        m_hooks.busMessage(name.toStdString(), word, lparam);
        return;
    }
    if (name == QLatin1String(InstanceBus::NewQuest))
        m_setup.PlayEventSound("New User Questionnaire", m_services.sounds);
    else if (name == QLatin1String(InstanceBus::CheckMail) && m_hooks.checkSysopMail)
        m_hooks.checkSysopMail();
}

// ---- NodeMonitorView / UserDataView ----

void TForm1::clearRows()
{
    m_nodeList->clearRows();
}

void TForm1::addRow(const NodeRow& row)
{
    m_nodeList->addRow(row);
}

void TForm1::setRow(int node, const NodeRow& row)
{
    m_nodeList->setRow(node, row);
}

std::string TForm1::statusText() const
{
    // The monitor's strings are Windows-1252, so text is converted at this boundary in both
    // directions.
    return ToCp1252(m_statusPanel->text());
}

void TForm1::setStatusText(const std::string& text)
{
    m_statusPanel->setText(FromCp1252(text));
}

void TForm1::setCaption(const std::string& text)
{
    setWindowTitle(FromCp1252(text));
}

void TForm1::repaintWindow()
{
    update();
}

void TForm1::letMessagesRun()
{
    // Runs pending events during long work. m_polling and m_closed keep poll ticks delivered here
    // from starting another poll.
    QCoreApplication::processEvents();
}

void TForm1::setProgress(int pos, int max)
{
    m_progress->setProgress(pos, max);
}

void TForm1::clearProgress()
{
    m_progress->clear();
}

void TForm1::showWarning(const std::string& text)
{
    // Here the text goes through Cp1252ToUtf8 rather than FromCp1252, because the prompter takes
    // UTF-8 text, not a QString.
    m_services.prompter.showWarning(Cp1252ToUtf8(text));
}

void TForm1::addCallerListEntry(const std::string& text)
{
    m_userList->addItem(FromCp1252(text));
}

void TForm1::beep()
{
    m_services.prompter.beep();
}
