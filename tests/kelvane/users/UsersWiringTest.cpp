// User administration wired into the real main window: the commands that open the editor
// and Add User, driven by keys and mouse as a sysop does, on a board in a temporary
// directory, offscreen. Modal windows are answered by a driver that acts once each appears.

#include "kelvane/users/UsersWiring.h"

#include "common/TextFile.h"
#include "kelvane/monitor/NodeListView.h"
#include "kelvane/panel/FormWiring.h"
#include "kelvane/users/SaveChangesPrompt.h"
#include "platform/ScriptedFileChooser.h"
#include "tests/kelvane/app/FormFixture.h"
#include "tests/kelvane/users/KeyInput.h"
#include "tests/platform/QtTestApp.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include <deque>
#include <functional>

namespace kvtest {
namespace {

// Acts on each modal window as it appears: the next step when it names that window, else the
// window is rejected and counted as unexpected.
class ModalDriver
{
public:
    using Step = std::function<void(QWidget*)>;
    // One entry per modal window seen. pollRunning records whether the main window's poll timer
    // was active when the modal appeared.
    struct Seen
    {
        QString name;
        QString title;
        bool pollRunning;
    };

    // Checks for a new modal window every 20 ms. Create the driver before triggering the command,
    // because a timer cannot fire while the code that opened a modal is still blocked in it.
    explicit ModalDriver(QTimer* poll) : m_poll(poll)
    {
        m_timer.setInterval(20);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { tick(); });
        m_timer.start();
    }
    // Steps are used in the order given, each one matched to a window by object name.
    void expect(const QString& name, Step step) { m_steps.push_back({name, std::move(step)}); }

    std::vector<Seen> seen;
    std::vector<QString> unexpected;

private:
    void tick()
    {
        QWidget* modal = QApplication::activeModalWidget();
        // m_last makes each window handled once. Being a QPointer, it becomes null when that
        // window is destroyed, so a later window at the same address still counts as new.
        if (!modal || modal == m_last || !modal->isVisible())
            return;
        m_last = modal;
        seen.push_back({modal->objectName(), modal->windowTitle(), m_poll->isActive()});
        if (m_steps.empty() || m_steps.front().first != modal->objectName()) {
            unexpected.push_back(modal->objectName());
            // The reject is queued so it runs from the modal's own event loop after this tick
            // returns.
            QMetaObject::invokeMethod(modal, "reject", Qt::QueuedConnection);
            return;
        }
        Step step = m_steps.front().second;
        m_steps.pop_front();
        // With the modal as context, the step runs once control is back in the modal's event loop,
        // and never if the window is destroyed first. Activate comes first so that keys reach the
        // modal.
        QTimer::singleShot(0, modal, [step, modal] {
            Activate(modal);
            step(modal);
        });
    }

    QTimer* m_poll;
    QTimer m_timer;
    QPointer<QWidget> m_last;
    std::deque<std::pair<QString, Step>> m_steps;
};

// Answers like the fixture's scripted prompt, Go Back when the queue is empty, but keeps no count.
class Scripted : public SaveChangesPrompt
{
public:
    std::deque<Answer> answers;
    Answer Ask() override
    {
        if (answers.empty())
            return Answer::GoBack;
        Answer a = answers.front();
        answers.pop_front();
        return a;
    }
};

class UsersWiringTest : public FormFixture
{
protected:
    // The user wiring is released first, since it was built on the panel.
    void TearDown() override
    {
        users.reset();
        panel.reset();
        FormFixture::TearDown();
    }
    // The panel wiring must exist before the user wiring, which takes panel->panel(). A long poll
    // interval keeps the timer from firing during a test, while isActive() still shows whether it
    // was stopped.
    TForm1& start()
    {
        startForm();
        panel = std::make_unique<SysopPanelWiring>(
            *form, SysopPanelParts{*board, prompter, launcher, sounds, chooser, home, std::string()});
        users = std::make_unique<UserAdminWiring>(*form, panel->panel(),
                                                  UserAdminParts{*board, prompter, clock, &saveChanges});
        Activate(form.get());
        form->pollTimer()->start(60000);
        return *form;
    }
    // A caller on the node, shown in the node list by a poll.
    void callerOn(int node, const std::string& name)
    {
        ASSERT_TRUE(admin->beginLogon(node, name, "33600", false));
        ASSERT_TRUE(admin->completeLogon(node));
        form->WaitingForCallTimerTimer();
        form->WaitingForCallTimerTimer();
        ASSERT_EQ(form->nodeListView()->text(node, 1).toStdString(), name);
    }
    TUserRec boardUser(const std::string& name)
    {
        TUserRec user;
        int32_t cursor = -1;
        EXPECT_TRUE(board->GetUserByName(name, user, cursor)) << name;
        return user;
    }
    // Closes the editor with Escape.
    static void Escape(QWidget*) { Key(Qt::Key_Escape); }

    ScriptedFileChooser chooser;
    Scripted saveChanges;
    std::unique_ptr<SysopPanelWiring> panel;
    std::unique_ptr<UserAdminWiring> users;
};

// After the user wiring is released, Add User and User Properties are disabled again.
TEST_F(UsersWiringTest, TheCommandsAreEnabled)
{
    TForm1& f = start();
    for (const char* name : {"miAddUser", "miUserProperties", "pmUserProperties", "npUserProperties"})
        EXPECT_TRUE(f.action(name)->isEnabled()) << name;
    EXPECT_TRUE(f.findChild<QAbstractButton*>("sbUserProperties")->isEnabled());
    EXPECT_EQ(f.action("miAddUser")->shortcut(), QKeySequence(Qt::Key_F5));
    users.reset();
    EXPECT_FALSE(f.action("miAddUser")->isEnabled());
    EXPECT_FALSE(f.action("miUserProperties")->isEnabled());
}

// F5 opens Add New User. After the add, the editor opens on the new account; its title shows the
// name upper-cased. It goes to page 1 by Ctrl+Tab, replaces the city and saves through the queued
// answer. The poll is stopped while each window is up and running again afterwards.
TEST_F(UsersWiringTest, AddUserThenTheEditorOnTheNewAccount)
{
    TForm1& f = start();
    ModalDriver driver(f.pollTimer());
    driver.expect("TAddNewUser", [](QWidget*) {
        Type("zoe zimmer");
        Key(Qt::Key_Tab);
        Type("Guest");
        Key(Qt::Key_Tab);
        Type("pw");
        Key(Qt::Key_Return);
    });
    driver.expect("TuProperties", [](QWidget* w) {
        auto* pages = w->findChild<QTabWidget*>("PageControl1");
        while (pages->currentIndex() != 1)
            Key(Qt::Key_Tab, Qt::ControlModifier);
        Key(Qt::Key_I, Qt::AltModifier);
        Type("Bath");
        Key(Qt::Key_Return);
    });
    saveChanges.answers.push_back(SaveChangesPrompt::Answer::Save);
    Key(Qt::Key_F5);
    // ASSERT here because seen[1] is read below.
    ASSERT_TRUE(WaitFor([&] { return driver.seen.size() == 2u; }));
    EXPECT_TRUE(WaitFor([] { return QApplication::activeModalWidget() == nullptr; }));

    EXPECT_TRUE(driver.unexpected.empty());
    EXPECT_EQ(driver.seen[1].title, "User Properties for ZOE ZIMMER");
    EXPECT_FALSE(driver.seen[0].pollRunning);
    EXPECT_FALSE(driver.seen[1].pollRunning);
    EXPECT_TRUE(f.pollTimer()->isActive());
    const TUserRec zoe = boardUser("ZOE ZIMMER");
    EXPECT_EQ(zoe.City(), "Bath");
    EXPECT_EQ(zoe.SecurityProfile(0), "Guest");
    EXPECT_TRUE(f.userData().ExtraRecordExists(static_cast<int32_t>(zoe.Id())));
}

// With these lock switches, Add User first asks for a password, which the scripted prompter
// cancels. The wait gives the driver's timer time to run, so no window at all means none was
// opened.
TEST_F(UsersWiringTest, TheLockGuardsAddUser)
{
    TForm1& f = start();
    panel->panel().SetLockSwitches({1, 1, 0, 0, 0});
    ModalDriver driver(f.pollTimer());
    f.action("miAddUser")->trigger(); // the password prompt is cancelled
    QTest::qWait(100);
    EXPECT_TRUE(driver.seen.empty());
    ASSERT_FALSE(prompter.shown().empty());
    EXPECT_EQ(prompter.shown().back().kind, ScriptedPrompter::Shown::TextPrompt);
    EXPECT_EQ(prompter.shown().back().caption, "Password Protected");
}

TEST_F(UsersWiringTest, ANodeRowOpensItsCallerByDoubleClickAndEnter)
{
    TForm1& f = start();
    // The user-properties lock does not guard the node list.
    panel->panel().SetLockSwitches({1, 0, 0, 1, 0});
    callerOn(2, "Ann Archer");
    ModalDriver driver(f.pollTimer());
    driver.expect("TuProperties", Escape);
    driver.expect("TuProperties", Escape);

    QTreeView* view = f.nodeListView()->detailsView();
    // Model row 1 holds node 2. Column 1 is the caller's name, the same column callerOn checks.
    const QRect row = view->visualRect(f.nodeListView()->model()->index(1, 1));
    // The single click selects the row; the double click then opens its caller.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, row.center());
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, row.center());
    ASSERT_TRUE(WaitFor([&] { return driver.seen.size() == 1u; }));
    EXPECT_TRUE(WaitFor([] { return QApplication::activeModalWidget() == nullptr; }));
    EXPECT_TRUE(f.pollTimer()->isActive());

    // Selecting node 2 and pressing Return in the view opens the same editor.
    f.nodeListView()->selectNode(2);
    Activate(&f);
    view->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), view);
    Key(Qt::Key_Return);
    ASSERT_TRUE(WaitFor([&] { return driver.seen.size() == 2u; }));
    EXPECT_TRUE(WaitFor([] { return QApplication::activeModalWidget() == nullptr; }));

    EXPECT_TRUE(driver.unexpected.empty());
    for (const auto& seen : driver.seen) {
        EXPECT_EQ(seen.title, "User Properties for Ann Archer");
        EXPECT_FALSE(seen.pollRunning);
    }
    EXPECT_TRUE(f.pollTimer()->isActive());
    // No text prompt was shown, so the lock asked for no password on either way in.
    EXPECT_TRUE(prompter.texts(ScriptedPrompter::Shown::TextPrompt).empty());

    // With double clicks set to run wcView, Enter runs it.
    f.settings().nodeDblClick = false;
    Activate(&f);
    view->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), view);
    Key(Qt::Key_Return);
    ASSERT_EQ(launcher.launches().size(), 1u);
    EXPECT_EQ(launcher.launches()[0].params, "2");
    EXPECT_EQ(driver.seen.size(), 2u);
}

TEST_F(UsersWiringTest, TheNodeListPopupOpensTheRowsCaller)
{
    TForm1& f = start();
    callerOn(3, "Bob Baker");
    ModalDriver driver(f.pollTimer());
    driver.expect("TuProperties", Escape);
    // The popup's action is enabled for a node with a caller. The popup is closed if it opened,
    // then the action is triggered directly.
    emit f.nodeListView()->contextMenuRequested(3, QPoint(10, 10));
    QAction* properties = f.action("npUserProperties");
    ASSERT_TRUE(properties->isEnabled());
    if (QWidget* popup = QApplication::activePopupWidget())
        popup->close();
    properties->trigger();
    ASSERT_TRUE(WaitFor([&] { return driver.seen.size() == 1u; }));
    EXPECT_EQ(driver.seen[0].title, "User Properties for Bob Baker");
}

// Cy logs on and off, so he appears first in the last-callers list; he has no extra record.
TEST_F(UsersWiringTest, EnterOnALastCallerOpensTheEditorAndSavesTheNotesFirst)
{
    TForm1& f = start();
    callerOn(1, "Cy Cole");
    ASSERT_TRUE(admin->logoff(1));
    f.WaitingForCallTimerTimer();
    f.setCurrentNode(1);
    QListWidget* list = f.userListBox();
    ASSERT_TRUE(WaitFor([&] { return list->count() > 0; }));
    ASSERT_EQ(list->item(0)->text(), "Cy Cole");

    // A note typed on the main window reaches the file before the editor reads it.
    Activate(&f);
    f.userMemo()->setFocus();
    Type("Asked for a refund");
    const uint32_t cy = boardUser("Cy Cole").Id();

    ModalDriver driver(f.pollTimer());
    QString notesInEditor;
    driver.expect("TuProperties", [&notesInEditor](QWidget* w) {
        auto* notes = w->findChild<QPlainTextEdit*>("e_Notes");
        notesInEditor = notes->toPlainText();
        // The note goes on in the editor, and OK saves it.
        w->findChild<QTabWidget*>("PageControl1")->setCurrentIndex(5);
        notes->setFocus();
        Key(Qt::Key_End, Qt::ControlModifier);
        Type(" - paid back");
        w->findChild<QPushButton*>("BitBtnOK")->click();
    });
    // Return on the selected last caller opens the editor. The memo typed on the main window must
    // already be in the file, since the editor shows it.
    list->setCurrentRow(0);
    list->setFocus();
    Key(Qt::Key_Return);
    ASSERT_TRUE(WaitFor([&] { return driver.seen.size() == 1u; }));
    EXPECT_TRUE(WaitFor([] { return QApplication::activeModalWidget() == nullptr; }));
    EXPECT_EQ(driver.seen[0].title, "User Properties for Cy Cole");
    EXPECT_FALSE(driver.seen[0].pollRunning);
    EXPECT_EQ(notesInEditor, "Asked for a refund");
    std::vector<std::string> lines;
    // The file holds one line: the memo text, then the text added in the editor.
    ASSERT_TRUE(ReadTextLines(home + "data/" + std::to_string(cy) + ".nts", lines));
    EXPECT_EQ(lines, std::vector<std::string>{"Asked for a refund - paid back"});
    // The main window shows the notes as the editor left them, so they are never written
    // back stale.
    EXPECT_EQ(f.userMemo()->toPlainText(), "Asked for a refund - paid back");
}

} // namespace
} // namespace kvtest
