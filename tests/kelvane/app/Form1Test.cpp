/*
 * Tests the Kelvane main window through FormFixture: the names and starting state of its controls
 * and actions, start-up with login and node polling, the ini read at start and written at close,
 * node navigation, view switching, launching companion tools, help, progress, hints and bus
 * messages, plus standalone checks of the about box and the login splash. Tests that only need the
 * built widgets call makeForm, and tests that need the start-up steps call startForm, which shows
 * the window. Board state is changed through the fixture's admin, and the form takes it in when
 * WaitingForCallTimerTimer is called directly instead of waiting for the poll timer. The ini and
 * setup files are written before the form is made, because start-up reads them.
 */
#include "tests/kelvane/app/FormFixture.h"
#include "tests/platform/QtTestApp.h"

#include "common/Profile.h"
#include "kelvane/monitor/AboutBox.h"
#include "kelvane/monitor/NodeListView.h"
#include "kelvane/monitor/ProgressPanel.h"
#include "platform/HelpWindow.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSplitter>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>

namespace {

using kvtest::FormFixture;

// Each control is found by its object name through findChild, so renaming a widget fails here.
TEST_F(FormFixture, ControlsCarryTheirNames)
{
    TForm1& f = makeForm();
    const char* const widgets[] = {"NodeListView", "StatusBar1", "UserListBox",  "ScrollBox1",  "lbUserNotes",
                                   "UserMemo",     "PagePanel",  "Dismiss_Page", "Answer_page", "PageLabel",
                                   "ToolBar",      "Splitter",   "sbNewMail"};
    for (const char* name : widgets)
        EXPECT_NE(f.findChild<QWidget*>(QString::fromLatin1(name)), nullptr) << name;
    // The line edits must run from lcEdit1 to lcEdit14. The labels run from App1 to App12, and
    // each carries its own number in a "tag" property.
    for (int n = 1; n <= 14; ++n)
        EXPECT_NE(f.findChild<QLineEdit*>(QStringLiteral("lcEdit%1").arg(n)), nullptr) << n;
    for (int n = 1; n <= 12; ++n) {
        auto* app = f.findChild<QLabel*>(QStringLiteral("App%1").arg(n));
        // ASSERT rather than EXPECT, because the label is dereferenced on the next step.
        ASSERT_NE(app, nullptr) << n;
        EXPECT_EQ(app->property("tag").toInt(), n);
    }
    for (const char* name : {"WaitingForCallTimer", "CheckSysopMailTimer", "RepairUserDBtimer"})
        EXPECT_NE(f.findChild<QTimer*>(QString::fromLatin1(name)), nullptr) << name;
    EXPECT_EQ(f.findChild<QTimer*>(QStringLiteral("RepairUserDBtimer"))->interval(), 600);

    auto* list = f.findChild<NodeListView*>(QStringLiteral("NodeListView"));
    const char* const headers[] = {"Node",   "Current/Last Caller", "Security", "Activity/Status", "Speed",
                                   "Time On"};
    // headers and widths are indexed by the same column number, so both arrays must stay six long
    // to match the loop bound.
    const int widths[] = {65, 120, 100, 172, 80, 60};
    for (int c = 0; c < 6; ++c) {
        EXPECT_EQ(list->model()->headerData(c, Qt::Horizontal).toString(), QString::fromLatin1(headers[c]));
        EXPECT_EQ(list->columnWidth(c), widths[c]);
    }
    // These two states are checked on a form that has been built but not shown, before any
    // start-up step has run.
    EXPECT_FALSE(f.findChild<QPushButton*>(QStringLiteral("Dismiss_Page"))->isEnabled());
    EXPECT_TRUE(f.findChild<QPushButton*>(QStringLiteral("Answer_page"))->isHidden());
}

TEST_F(FormFixture, MenusHaveTheirCaptionsAndShortcuts)
{
    TForm1& f = makeForm();
    // One expected row per action. The action is looked up by object name, and the rest is
    // compared field by field.
    struct Item
    {
        const char* name;
        const char* text;
        const char* shortcut;
        bool enabled; // before the windows of later parts exist
    };
    // The text includes the '&' mnemonic marks. An empty shortcut means none is set, because an
    // empty QKeySequence gives "" from toString.
    const Item items[] = {
        {"miReports", "&Reports", "", false},
        {"miWebCounters", "&Web Counters", "", false},
        {"miEventOn", "Event &On", "", true},
        {"miEventSetup", "Event &Setup", "", false},
        {"miExit", "E&xit", "Ctrl+F4", true},
        {"miCut", "Cu&t", "Ctrl+X", true},
        {"miCopy", "&Copy", "Ctrl+C", true},
        {"miPaste", "&Paste", "Ctrl+V", true},
        {"miSelectAll", "Se&lect All", "Ctrl+A", true},
        {"miKelvaneSetup", "&Kelvane Setup", "", false},
        {"miSwapViews", "S&wap Views", "Ctrl+S", true},
        {"miNodeList", "&Node List", "Ctrl+L", true},
        {"miLargeIcons", "&Large Icons", "", true},
        {"miSmallIcons", "&Small Icons", "", true},
        {"miList", "&List", "", true},
        {"miDetails", "&Details", "", true},
        {"miViewAllUsers", "&View All Users", "Ctrl+U", false},
        {"miViewProperties", "View &Properties", "", false},
        {"miAddUser", "&Add User", "F5", false},
        {"miViewUserActivity", "&View User Activity", "F6", false},
        {"miUserProperties", "&Properties", "F7", false},
        {"miRepair", "Repair/Update Kelvane Database", "", false},
        {"miPrevNode", "&Prev Node", "F9", true},
        {"miNextNode", "&Next Node", "F10", true},
        {"miNode1", "Node &1", "", true},
        {"miKvMailer", "KV Personal &Mailer", "", false},
        {"miKvFileManager", "KV &File Manager", "", false},
        {"miHelp", "&Help", "F1", true},
        {"miAbout", "&About Kelvane", "", true},
        {"pmNode1", "Node &1", "", true},
        {"pmNextNode", "Next Node", "", true},
        {"pmPrevNode", "Prev Node", "", true},
        {"pmUserProperties", "User Properties", "", false},
        {"pmUserActivity", "User Activity View", "", false},
        {"pmProperties", "&Properties", "", false},
        {"pmHelp", "&Help", "", true},
        {"npUserProperties", "&User Properties", "", false},
        {"npRunWcView", "&Run wcView", "", true},
        {"npViewProperties", "&View Properties", "", false},
    };
    // ASSERT stops at the first action that cannot be found, so a null action is never
    // dereferenced.
    for (const Item& item : items) {
        QAction* a = f.action(QString::fromLatin1(item.name));
        ASSERT_NE(a, nullptr) << item.name;
        EXPECT_EQ(a->text(), QString::fromLatin1(item.text)) << item.name;
        EXPECT_EQ(a->shortcut().toString(), QString::fromLatin1(item.shortcut)) << item.name;
        EXPECT_EQ(a->isEnabled(), item.enabled) << item.name;
    }
}

// No ini is written here, so the defaults apply: ten nodes, node 1 current, and a 5000 ms poll
// that is already running once show returns.
TEST_F(FormFixture, StartUpLogsInShowsTheNodesAndStartsThePoll)
{
    TForm1& f = startForm();
    EXPECT_FALSE(f.terminateRequested());
    EXPECT_TRUE(f.session().LoggedIn());
    EXPECT_GT(f.session().SysopUserId(), 0);
    EXPECT_TRUE(f.pollTimer()->isActive());
    EXPECT_EQ(f.pollTimer()->interval(), 5000);
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Kelvane - Node 1"));
    EXPECT_EQ(f.nodeListView()->rowCount(), 10);
    EXPECT_EQ(f.nodeListView()->selectedNode(), 1);
    EXPECT_EQ(f.wcHomeDir(), boardDir);
    // A normal start raises no prompt of any kind.
    EXPECT_TRUE(prompter.shown().empty());

    // The admin puts a caller on node 1 in the board. Calling the timer slot directly makes the
    // form poll at once rather than after 5 s.
    ASSERT_TRUE(admin->beginLogon(1, "Bob Baker", "28800", false));
    ASSERT_TRUE(admin->completeLogon(1));
    ASSERT_TRUE(admin->setActivity(1, "Files"));
    f.WaitingForCallTimerTimer();
    // Columns 1, 3, 4 and 5 are caller, activity, speed and time on. The fixed clock never moves,
    // so time on stays 0.
    EXPECT_EQ(f.nodeListView()->text(1, 1), QStringLiteral("Bob Baker"));
    EXPECT_EQ(f.nodeListView()->text(1, 3), QStringLiteral("Files"));
    EXPECT_EQ(f.nodeListView()->text(1, 4), QStringLiteral("28800"));
    EXPECT_EQ(f.nodeListView()->text(1, 5), QStringLiteral("0"));
    EXPECT_EQ(f.nodeListView()->imageIndex(1), 3);
    EXPECT_EQ(f.nodeListView()->text(2, 3), QStringLiteral("Waiting for call"));
    EXPECT_EQ(f.statusText(), "Online: Bob Baker  Activity: Files  TimeOn: 0");
}

// MaxNodes is held to the range 1 to 80: 0 becomes 1, 200 becomes 80, and 12 passes through
// unchanged.
TEST_F(FormFixture, NodeCountFromTheIniIsClamped)
{
    struct Case
    {
        const char* value;
        int rows;
    };
    for (const Case& c : {Case{"0", 1}, Case{"200", 80}, Case{"12", 12}}) {
        writeIni(std::string("[Settings]\r\nMaxNodes=") + c.value + "\r\n");
        TForm1& f = startForm();
        EXPECT_EQ(f.settings().maxNodes(), c.rows) << c.value;
        EXPECT_EQ(f.nodeListView()->rowCount(), c.rows) << c.value;
        // The window is destroyed at the end of each pass, so the next writeIni and startForm
        // start over with a fresh form.
        form.reset();
    }
}

// Only the negative left edge is replaced, by 5. The saved top and width are used as they stand.
TEST_F(FormFixture, WindowSavedAtANegativeLeftEdgeReopensAtFive)
{
    writeIni("[Window]\r\nLeft=-40\r\nTop=60\r\nWidth=700\r\nHeight=420\r\n");
    TForm1& f = startForm();
    EXPECT_EQ(f.x(), 5);
    EXPECT_EQ(f.y(), 60);
    EXPECT_EQ(f.width(), 700);
}

// With ten nodes, Prev from node 1 wraps to 10 and Next from 10 wraps to 1. Two more presses of
// Next reach node 3, and pmNode1 jumps straight back to 1.
TEST_F(FormFixture, NodeNavigationWraps)
{
    TForm1& f = startForm();
    f.action(QStringLiteral("miPrevNode"))->trigger();
    EXPECT_EQ(f.settings().currentNode(), 10);
    EXPECT_EQ(f.nodeListView()->selectedNode(), 10);
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Kelvane - Node 10"));
    f.action(QStringLiteral("miNextNode"))->trigger();
    EXPECT_EQ(f.settings().currentNode(), 1);
    f.action(QStringLiteral("miNextNode"))->trigger();
    f.action(QStringLiteral("miNextNode"))->trigger();
    EXPECT_EQ(f.settings().currentNode(), 3);
    f.action(QStringLiteral("pmNode1"))->trigger();
    EXPECT_EQ(f.settings().currentNode(), 1);
    EXPECT_TRUE(f.pollTimer()->isActive()); // restarted around the change
}

// The highlighted row is the current node: the sysop's arrow keys and right-click move both.
TEST_F(FormFixture, MovingTheHighlightMakesThatNodeCurrent)
{
    TForm1& f = startForm();
    // The window must be active so that the focus, and the key clicks that follow, land on the
    // tree view.
    QApplication::setActiveWindow(&f);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
    QTreeView* rows = f.nodeListView()->detailsView();
    // Clicking row 0 (node 1) gives the view focus. Rows map to nodes as row + 1, so two Down
    // presses end on node 3.
    QTest::mouseClick(rows->viewport(), Qt::LeftButton, {}, rows->visualRect(rows->model()->index(0, 0)).center());
    ASSERT_EQ(QApplication::focusWidget(), rows);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    EXPECT_EQ(f.nodeListView()->selectedNode(), 3);
    EXPECT_EQ(f.settings().currentNode(), 3);
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Kelvane - Node 3"));

    // A right-click on row 6 highlights it and makes node 6 current before the menu opens.
    const QPoint sixth = rows->visualRect(rows->model()->index(5, 0)).center();
    // Press and release are sent separately on row 5, which maps to node 6.
    QTest::mousePress(rows->viewport(), Qt::RightButton, {}, sixth);
    QTest::mouseRelease(rows->viewport(), Qt::RightButton, {}, sixth);
    EXPECT_EQ(f.nodeListView()->selectedNode(), 6);
    EXPECT_EQ(f.settings().currentNode(), 6);
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Kelvane - Node 6"));

    // F10 moves the highlight along.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F10);
    // F10 is miNextNode's shortcut, so it moves both the current node and the highlight from 6 to
    // 7.
    EXPECT_EQ(f.settings().currentNode(), 7);
    EXPECT_EQ(f.nodeListView()->selectedNode(), 7);
}

// Stay on top makes a new native window each time it is switched: the window stays where it
// was, and the place saved is the place restored.
TEST_F(FormFixture, StayOnTopKeepsTheWindowInPlaceAcrossSessions)
{
    // The first session reads this place. Each later session reads the place that the previous
    // close saved back.
    writeIni("[Window]\r\nLeft=100\r\nTop=200\r\nWidth=640\r\nHeight=400\r\n");
    for (int session = 0; session < 3; ++session) {
        TForm1& f = startForm();
        // A window manager frames the window some time after it is shown, longer on a busy
        // machine: wait until the frame stands where it should (or give up after 5 s).
        const auto framedAtItsPlace = [&f] {
            // qWaitFor returns false on timeout, and that result is ignored here; the EXPECT that
            // follows reports a window left in the wrong place.
            return QTest::qWaitFor([&f] { return f.frameGeometry().topLeft() == QPoint(100, 200); }, 5000);
        };
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
        framedAtItsPlace();
        EXPECT_EQ(f.frameGeometry().topLeft(), QPoint(100, 200)) << session;
        f.setStayOnTop(true);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
        QTest::qWait(300);
        f.setStayOnTop(false);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
        framedAtItsPlace();
        EXPECT_EQ(f.frameGeometry().topLeft(), QPoint(100, 200)) << session;
        // The window is closed before it is destroyed, because closing writes the ini, which is
        // read just below.
        f.close();
        form.reset();
        EXPECT_EQ(ReadProfileString(ini, "Window", "Left", ""), "100") << session;
        EXPECT_EQ(ReadProfileString(ini, "Window", "Top", ""), "200") << session;
    }
}

// The TextViewer and Staytop entries are set beforehand and must survive the write on close, next
// to the values the session changed.
TEST_F(FormFixture, ClosingWritesTheIniAndLogsOut)
{
    writeIni("[General]\r\nTextViewer=gedit\r\n[Settings]\r\nStaytop=1\r\n");
    TForm1& f = startForm();
    f.action(QStringLiteral("miNextNode"))->trigger();
    f.action(QStringLiteral("miEventOn"))->trigger();
    f.nodeListView()->setColumnWidth(1, 150);
    f.move(40, 50);
    f.close();
    EXPECT_FALSE(f.session().ContextOpen());
    // One press of Next from node 1 saves node 2. MaxNodes is written out as the default of 10
    // even though the ini never set it.
    EXPECT_EQ(ReadProfileString(ini, "Settings", "CurrentNode", ""), "2");
    EXPECT_EQ(ReadProfileString(ini, "Settings", "EventsOn", ""), "1");
    EXPECT_EQ(ReadProfileString(ini, "Settings", "MaxNodes", ""), "10");
    EXPECT_EQ(ReadProfileString(ini, "Settings", "Staytop", ""), "1");
    // Column 1 is the caller column, saved as CallerWidth.
    EXPECT_EQ(ReadProfileString(ini, "NodeList", "CallerWidth", ""), "150");
    EXPECT_EQ(ReadProfileString(ini, "Window", "Left", ""), "40");
    EXPECT_EQ(ReadProfileString(ini, "Window", "Top", ""), "50");
    EXPECT_EQ(ReadProfileString(ini, "General", "TextViewer", ""), "gedit");
}

// Without plsetup.cfg, start-up shows the path notice, enters setup mode "NEW" and ends. The
// runSetup hook is left as it is, so the file is still absent afterwards, the session is logged
// out and the poll never starts.
TEST_F(FormFixture, FirstRunWithoutSetupFileLogsOutAndEnds)
{
    std::filesystem::remove(home + "data/plsetup.cfg");
    TForm1& f = startForm();
    EXPECT_EQ(prompter.infos(), std::vector<std::string>{"MAKE SURE YOUR ENTER THE PATH TO YOUR WILDCAT HOME "
                                                         "DIRECTORY IN SETUP.    example: E:\\WC5\\"});
    EXPECT_EQ(f.setupMode(), "NEW");
    EXPECT_TRUE(f.terminateRequested());
    EXPECT_FALSE(f.session().ContextOpen());
    EXPECT_FALSE(f.pollTimer()->isActive());
}

TEST_F(FormFixture, FirstRunWhoseSetupWritesTheFileGoesOn)
{
    std::filesystem::remove(home + "data/plsetup.cfg");
    // The hook must be set after makeForm but before show, because the first-run steps run on
    // show. Here it writes the setup file, so start-up goes on.
    TForm1& f = makeForm();
    f.hooks().runSetup = [this] { writeSetup(); };
    f.show();
    ASSERT_EQ(prompter.infos().size(), 2u);
    // rfind with position 0 is a starts-with test: the second notice must begin with this text.
    EXPECT_EQ(
        prompter.infos()[1].rfind("Note:  Although it is not necessary, you can log in locally to your BBS "
                                  "using the \"#\" as the fast login char",
                                  0),
        0u);
    EXPECT_FALSE(f.terminateRequested());
    EXPECT_TRUE(f.pollTimer()->isActive());
    EXPECT_EQ(f.setupMode(), "");
}

TEST_F(FormFixture, NoBoardEndsTheRunWithoutAMessage)
{
    // The board is replaced with one over an empty path before the form is built over it. Start-up
    // then ends quietly, with no prompt and no poll.
    board = std::make_unique<SqliteBoard>((root / "no-board").string() + "/");
    TForm1& f = startForm();
    EXPECT_TRUE(f.terminateRequested());
    EXPECT_TRUE(prompter.shown().empty());
    EXPECT_FALSE(f.pollTimer()->isActive());
}

// Swapping shows ScrollBox1 in place of the node list. miDetails is disabled and the list is
// emptied, while the user list box becomes visible.
TEST_F(FormFixture, SwapViewsAndNodeListToggle)
{
    TForm1& f = startForm();
    auto* right = f.findChild<QStackedWidget*>(QStringLiteral("RightArea"));
    auto* scrollBox = f.findChild<QScrollArea*>(QStringLiteral("ScrollBox1"));
    EXPECT_EQ(right->currentWidget(), f.nodeListView());

    f.action(QStringLiteral("miSwapViews"))->trigger();
    EXPECT_FALSE(f.settings().nodeListOn);
    EXPECT_EQ(right->currentWidget(), scrollBox);
    EXPECT_FALSE(f.userListBox()->isHidden());
    EXPECT_FALSE(f.action(QStringLiteral("miDetails"))->isEnabled());
    EXPECT_FALSE(f.action(QStringLiteral("miNodeList"))->isChecked());
    EXPECT_EQ(f.nodeListView()->rowCount(), 0);

    // With the node list hidden the status line still follows the current node.
    ASSERT_TRUE(admin->beginLogon(1, "Cy Cole", "9600", false));
    ASSERT_TRUE(admin->completeLogon(1));
    // Even with no rows to fill, the poll still records the caller in the monitor's slot for node
    // 1 and updates the status line.
    f.WaitingForCallTimerTimer();
    EXPECT_NE(f.monitor().slot(1).userId, 0);
    EXPECT_EQ(f.statusText().rfind("Online: Cy Cole", 0), 0u) << f.statusText();

    // miNodeList brings back the list, re-enables the view styles and refills all ten rows.
    f.action(QStringLiteral("miNodeList"))->trigger();
    EXPECT_TRUE(f.settings().nodeListOn);
    EXPECT_EQ(right->currentWidget(), f.nodeListView());
    EXPECT_TRUE(f.action(QStringLiteral("miDetails"))->isEnabled());
    EXPECT_EQ(f.nodeListView()->rowCount(), 10);
}

// The four view-style actions behave as one exclusive group. Choosing one unchecks the rest and
// switches the stacked page between the icon view and the details view.
TEST_F(FormFixture, ViewStylesAreExclusive)
{
    TForm1& f = startForm();
    EXPECT_TRUE(f.action(QStringLiteral("miDetails"))->isChecked());
    f.action(QStringLiteral("miLargeIcons"))->trigger();
    EXPECT_EQ(f.nodeListView()->viewStyle(), NodeListView::LargeIcons);
    EXPECT_EQ(f.nodeListView()->currentWidget(), static_cast<QWidget*>(f.nodeListView()->iconView()));
    EXPECT_FALSE(f.action(QStringLiteral("miDetails"))->isChecked());
    f.action(QStringLiteral("miList"))->trigger();
    EXPECT_TRUE(f.action(QStringLiteral("miList"))->isChecked());
    EXPECT_FALSE(f.action(QStringLiteral("miLargeIcons"))->isChecked());
    f.action(QStringLiteral("miDetails"))->trigger();
    EXPECT_EQ(f.nodeListView()->currentWidget(), static_cast<QWidget*>(f.nodeListView()->detailsView()));
}

TEST_F(FormFixture, RunWcViewLaunchesTheBoardsViewerWithTheNode)
{
    TForm1& f = startForm();
    // The launcher only records each launch. The program path comes from the board directory taken
    // from the setup file, and the node number is passed as the parameters.
    f.runWcView(3);
    ASSERT_EQ(launcher.launches().size(), 1u);
    EXPECT_EQ(launcher.launches()[0].file, boardDir + "wcView.exe");
    EXPECT_EQ(launcher.launches()[0].params, "3");
}

TEST_F(FormFixture, CompanionToolsAreEnabledOnlyWhenPresent)
{
    {
        // Only kvfm.exe is created, before start-up, so only the file-manager action is enabled
        // and the mailer's stays off.
        std::ofstream(home + "kvfm.exe") << "#!/bin/sh\n";
    }
    TForm1& f = startForm();
    EXPECT_FALSE(f.action(QStringLiteral("miKvMailer"))->isEnabled());
    ASSERT_TRUE(f.action(QStringLiteral("miKvFileManager"))->isEnabled());
    f.action(QStringLiteral("miKvFileManager"))->trigger();
    ASSERT_EQ(launcher.launches().size(), 1u);
    EXPECT_EQ(launcher.launches()[0].file, home + "kvfm.exe");
}

TEST_F(FormFixture, HelpOpensTheTopicOrTheContents)
{
    // The help folder is the one the fixture hands to the form, at root/help.
    std::filesystem::create_directories(root / "help");
    std::ofstream(root / "help" / "index.html") << "<h1>Contents</h1>";
    std::ofstream(root / "help" / "120.html") << "<h1>Main window</h1>";
    TForm1& f = startForm();
    // miHelp opens topic 120, whose own page exists. Topic 110, opened from apHelp, has no page
    // written here, and the contents page index.html is shown.
    f.action(QStringLiteral("miHelp"))->trigger();
    ASSERT_NE(f.helpWindow(), nullptr);
    EXPECT_EQ(f.helpWindow()->topic(), 120);
    EXPECT_TRUE(f.helpWindow()->currentPage().endsWith(QStringLiteral("120.html")));
    f.action(QStringLiteral("apHelp"))->trigger();
    EXPECT_EQ(f.helpWindow()->topic(), 110);
    EXPECT_TRUE(f.helpWindow()->currentPage().endsWith(QStringLiteral("index.html")));
}

TEST_F(FormFixture, ProgressPanelFillsItsShare)
{
    // 50 × 1/3 = 16.67 gives 17, and 50 × 2/3 = 33.33 gives 33, which fits rounding to nearest. A
    // zero share gives 0, and a zero total also gives 0 rather than a division by zero.
    EXPECT_EQ(ProgressPanel::FilledWidth(50, 1, 3), 17);
    EXPECT_EQ(ProgressPanel::FilledWidth(50, 2, 3), 33);
    EXPECT_EQ(ProgressPanel::FilledWidth(50, 0, 3), 0);
    EXPECT_EQ(ProgressPanel::FilledWidth(50, 5, 0), 0);
    TForm1& f = makeForm();
    // setProgress and clearProgress switch the panel on and off on a form that has not been
    // started.
    f.setProgress(1, 2);
    EXPECT_TRUE(f.progressPanel()->active());
    f.clearProgress();
    EXPECT_FALSE(f.progressPanel()->active());
}

TEST(AboutBox, LabelsChangeColourWithTheMouse)
{
    TAboutBox box(true);
    EXPECT_EQ(box.windowTitle(), QStringLiteral("About"));
    // Positions 3 and 4 swap the colours of the two product-name labels. The labels keep the same
    // size, so one can sit over the other.
    box.mouseMovedTo(3);
    EXPECT_TRUE(box.productNameY()->styleSheet().contains(QStringLiteral("black")));
    EXPECT_TRUE(box.productNameB()->styleSheet().contains(QStringLiteral("yellow")));
    box.mouseMovedTo(4);
    EXPECT_TRUE(box.productNameY()->styleSheet().contains(QStringLiteral("yellow")));
    EXPECT_TRUE(box.productNameB()->styleSheet().contains(QStringLiteral("black")));
    EXPECT_EQ(box.productNameY()->text(), QStringLiteral("Kelvane"));
    EXPECT_EQ(box.productNameY()->geometry().size(), box.productNameB()->geometry().size());
}

} // namespace

namespace {

using kvtest::FormFixture;

// Hints=0 leaves the toolbar tooltips empty. Changing the setting alone does nothing until
// applyHints is called.
TEST_F(FormFixture, HintsFollowTheSetting)
{
    writeIni("[Settings]\r\nHints=0\r\n");
    TForm1& f = startForm();
    auto* next = f.findChild<QToolButton*>(QStringLiteral("sbNextNode"));
    EXPECT_TRUE(next->toolTip().isEmpty());
    f.settings().hints = true;
    f.applyHints();
    EXPECT_EQ(next->toolTip(), QStringLiteral("Next Node"));
    EXPECT_EQ(f.findChild<QToolButton*>(QStringLiteral("sbNewMail"))->toolTip(),
              QStringLiteral("Check Sysop's Inbox"));
}

} // namespace

#include "kelvane/app/SplashLogin.h"

namespace {

using kvtest::FormFixture;

TEST(SplashLogin, ShowsTheLoginTexts)
{
    TSplashLogin splash;
    splash.show();
    // The splash has a fixed size of 305 × 125 once it is shown.
    EXPECT_EQ(splash.size(), QSize(305, 125));
    EXPECT_EQ(splash.findChild<QLabel*>(QStringLiteral("Version"))->text(), QStringLiteral("1.16 Build 36"));
    EXPECT_TRUE(splash.label1()->text().startsWith(QStringLiteral("Logging into default Wildcat Server")));
    EXPECT_EQ(splash.label2()->text(), QStringLiteral("Stand by..."));
}

TEST_F(FormFixture, BusMessagesReachTheWindow)
{
    // The sound file only has to exist, with a few header bytes; the player only records what it
    // is asked to play.
    const std::string wave = (root / "quest.wav").string();
    std::ofstream(wave) << "RIFF";
    {
        // The sound sections are appended, so the General section that writeSetup wrote stays in
        // place for start-up.
        std::ofstream out(home + "data/plsetup.cfg", std::ios::binary | std::ios::app);
        out << "[SoundPaths]\r\nNew User Questionnaire=" << wave
            << "\r\n[SoundsON_OFF]\r\nNew User Questionnaire=1\r\n";
    }
    TForm1& f = startForm();
    int mailChecks = 0;
    // The hook is set after start-up, so the count covers only the bus message sent below.
    f.hooks().checkSysopMail = [&mailChecks] { ++mailChecks; };
    f.busMessage(QStringLiteral("KV_NEWQUEST"), 0, 0);
    EXPECT_EQ(sounds.played(), std::vector<std::string>{wave});
    f.busMessage(QStringLiteral("KV_CHECK_MAIL"), 0, 0);
    EXPECT_EQ(mailChecks, 1);
}

} // namespace
