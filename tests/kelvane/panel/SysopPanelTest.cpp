// The sysop panel on a small form whose controls carry the main window's names, over a real
// board, TUserData and plsetup.cfg.

#include "kelvane/panel/SysopPanel.h"
#include "common/Clock.h"
#include "common/DateFormatter.h"
#include "common/Profile.h"
#include "common/TextFile.h"
#include "kelvane/db/Logs.h"
#include "kelvane/db/UserData.h"
#include "kelvane/db/UserDataView.h"
#include "kelvane/panel/PageOnBus.h"
#include "kelvane/panel/PanelAdapters.h"
#include "kelvane/panel/PropForm.h"
#include "kelvane/panel/QtPanelWindow.h"
#include "kelvane/panel/WcctlPage.h"
#include "kelvane/settings/SetupFile.h"
#include "platform/FileChooser.h"
#include "platform/GetStringDlg.h"
#include "platform/InstanceBus.h"
#include "platform/Launcher.h"
#include "platform/Prompter.h"
#include "platform/SoundPlayer.h"
#include "wcsrv/BoardAdmin.h"
#include "wcsrv/SqliteBoard.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "tests/platform/QtTestApp.h"

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

namespace {
// Stands in for the launcher, sound player, prompter and file chooser at once, recording every
// launch, sound, info and warning so tests can assert on them; its file and folder dialogs always
// report a cancel.
class Recorder : public Launcher, public SoundPlayer, public Prompter, public FileChooser
{
public:
    struct Launch
    {
        std::string file, params;
    };
    std::vector<Launch> launches;
    std::vector<std::string> sounds, infos, warnings;
    // Queued answers for promptForText, taken from the front; each pair is whether the prompt was
    // accepted and the text typed into it.
    std::deque<std::pair<bool, std::string>> passwords;
    // Counts every prompt, including those made when no answer is queued, so a test can prove that
    // no password was asked for at all.
    int prompts = 0;

    int open(const std::string& file, const std::string& params, const std::string&, int) override
    {
        launches.push_back({file, params});
        // Every launch reports that it started, so the panel carries on as if the program ran.
        return leStarted;
    }
    void play(const std::string& wave) override { sounds.push_back(wave); }
    void showWarning(const std::string& text) override { warnings.push_back(text); }
    void showInfo(const std::string& text) override { infos.push_back(text); }
    // Every yes/no question is answered no.
    bool askYesNo(const std::string&) override { return false; }
    bool promptForText(const std::string&, const std::string&, std::string& value, char, int) override
    {
        ++prompts;
        // With nothing queued, the prompt counts as cancelled and the value is left as it was.
        if (passwords.empty())
            return false;
        auto [ok, text] = passwords.front();
        passwords.pop_front();
        value = text;
        return ok;
    }
    void beep() override {}
    bool openFile(const std::string&, const std::string&, const std::string&, std::string&) override
    {
        return false;
    }
    bool saveFile(const std::string&, const std::string&, const std::string&, std::string&) override
    {
        return false;
    }
    bool chooseDirectory(const std::string&, const std::string&, std::string&) override { return false; }
};

// The main window's part: the form with the named controls, its status line and timers.
class TestForm : public QWidget, public PanelWindow, public UserDataView
{
public:
    // Builds controls under the object names the panel looks up with findChild, so the panel binds
    // to this form as it would to the main window.
    TestForm()
    {
        auto* layout = new QVBoxLayout(this);
        list = add<QListWidget>("UserListBox");
        // Fourteen read-only fields, lcEdit1 to lcEdit14, receive the chosen caller's details;
        // field(n) reads them back.
        for (int n = 1; n <= 14; ++n)
            add<QLineEdit>(QString("lcEdit%1").arg(n))->setReadOnly(true);
        add<QLabel>("lbUserNotes");
        memo = add<QPlainTextEdit>("UserMemo");
        auto* pagePanel = add<QWidget>("PagePanel");
        auto* pageLayout = new QVBoxLayout(pagePanel);
        // The page buttons and label sit inside PagePanel, so tests can check their visibility as
        // a page arrives and is answered.
        pageLayout->addWidget(make<QPushButton>("Dismiss_Page", pagePanel, "Dismiss Page"));
        pageLayout->addWidget(make<QPushButton>("Answer_page", pagePanel, "Answer Page"));
        pageLayout->addWidget(make<QLabel>("PageLabel", pagePanel, ""));
        add<QToolButton>("sbNewMail");
        // Twelve fixed 32x32 labels serve as the application buttons App1 to App12; their numbers
        // match the AppN and ParamsN keys written to plsetup.cfg.
        for (int n = 1; n <= 12; ++n)
            add<QLabel>(QString("App%1").arg(n))->setFixedSize(32, 32);
        auto* menu = new QMenu("&Tools", this);
        mailer = menu->addAction("KV Personal &Mailer");
        mailer->setObjectName("miKvMailer");
        fileManager = menu->addAction("KV &File Manager");
        fileManager->setObjectName("miKvFileManager");
        // Both companion commands start disabled; the tests expect the panel to enable each one
        // only when its program is present in the program directory.
        mailer->setEnabled(false);
        fileManager->setEnabled(false);
        auto* user = new QMenu("&User", this);
        userProperties = user->addAction("&Properties");
        userProperties->setObjectName("miUserProperties");
        userProperties->setShortcut(Qt::Key_F7);
        // Starts disabled; AHighlightedEntryIsLookedUpByItsName expects it to be enabled once a
        // user editor is set, and CommandsWithoutTheirWindowOrProgramStayDisabled expects it to
        // stay off without one.
        userProperties->setEnabled(false);
        viewAllUsers = user->addAction("&View All Users");
        viewAllUsers->setObjectName("miViewAllUsers");
        // Named like the main window's repair timer and made single shot; SetRepairTimerEnabled
        // starts it for 600 ms, the same interval QtPanelWindowTest requires of the real window.
        repairTimer = new QTimer(this);
        repairTimer->setObjectName("RepairUserDBtimer");
        repairTimer->setSingleShot(true);
        (void)layout;
    }

    // Creates a child that takes its text in the constructor, under the given parent, without
    // adding it to the form's layout; the caller places it.
    template <typename W> W* make(const QString& name, QWidget* parent, const QString& text)
    {
        auto* w = new W(text, parent);
        w->setObjectName(name);
        return w;
    }
    // Adds a named child to the form's vertical layout, so it needs the layout that the
    // constructor sets up first.
    template <typename W> W* add(const QString& name)
    {
        auto* w = new W(this);
        w->setObjectName(name);
        layout()->addWidget(w);
        return w;
    }
    // n must lie in 1..14, the range the constructor created.
    QString field(int n) const { return findChild<QLineEdit*>(QString("lcEdit%1").arg(n))->text(); }

    // PanelWindow
    int CurrentNode() override { return node; }
    void SetStatusText(const std::string& text) override { status = text; }
    // Puts the node into the title so a test can see that a refresh updated the status bar; node 1
    // gives Kelvane - Node 1.
    void StatusBarUpdate() override { setWindowTitle(QString("Kelvane - Node %1").arg(node)); }
    void Repaint() override {}
    void ProcessMessages() override {}
    // Counts pauses so a test can prove that a refresh did not hold up the window.
    void Pause(int) override { ++pauses; }
    // Records the poll state; the tests check that it is back on once a dialog or editor returns.
    void SetPollTimerEnabled(bool on) override { pollOn = on; }
    void SetRepairTimerEnabled(bool on) override
    {
        if (on)
            repairTimer->start(600);
        else
            repairTimer->stop();
    }
    // UserDataView
    void setStatusText(const std::string& text) override { status = text; }
    void setProgress(int, int) override {}
    void clearProgress() override {}
    void showWarning(const std::string& text) override { warnings.push_back(text); }
    // The user data writes each caller entry straight into the list widget, so the list shows
    // exactly what the panel loaded.
    void addCallerListEntry(const std::string& text) override { list->addItem(QString::fromStdString(text)); }
    void beep() override {}
    void setCaption(const std::string&) override {}

    // The node the panel treats as current; a test can set it before install, for example to 6, to
    // change what Current Node expands to.
    int node = 1;
    int pauses = 0;
    bool pollOn = true;
    std::string status;
    std::vector<std::string> warnings;
    QListWidget* list;
    QPlainTextEdit* memo;
    QAction* mailer;
    QAction* fileManager;
    QAction* userProperties;
    QAction* viewAllUsers;
    QTimer* repairTimer;
};

// Each test gets a real board with three users, a plsetup.cfg and the user data over the test
// form; install() then wires them into the panel, so a test can first write the files or settings
// the panel reads when it is installed.
class SysopPanelTest : public ::testing::Test
{
protected:
    // Keyed by process id and test name, so parallel runs and separate tests use separate
    // directories; SetUp also wipes the directory before use.
    std::filesystem::path root = std::filesystem::temp_directory_path() /
                                 ("kvpanelui" + std::to_string(::getpid()) + "_" +
                                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::string home = root.string() + "/kelvane/";
    std::string dataDir = home + "data/";
    std::string boardDir = root.string() + "/board";
    // A fixed clock keeps dates in the logs independent of when the test runs.
    FixedClock clock{CalendarTime{2026, 12, 12, 14, 30, 0, 0, 6}};
    DateFormatter formatter{"M/d/yy", "H:mm:ss"};
    // Members are destroyed in reverse order of declaration, so the panel, declared last, goes
    // before the store, setup, user data and board it was handed.
    std::unique_ptr<Logs> logs;
    std::unique_ptr<SqliteBoard> board;
    std::unique_ptr<SetupFile> setupFile;
    std::unique_ptr<TUserData> userData;
    Recorder recorder;
    std::unique_ptr<SetupFilePanelSetup> setup;
    std::unique_ptr<UserDataPanelStore> store;
    std::unique_ptr<TestForm> form;
    std::unique_ptr<SysopPanel> panel;

    void SetUp() override
    {
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(dataDir);
        // Bob is moved to the Regular profile, so the profile field tells him apart from Ann, who
        // stays in New User.
        ASSERT_TRUE(BoardAdmin::CreateTestBoard(boardDir, {"Ann Archer", "Bob Baker", "Cy Cole"}));
        {
            // The admin goes out of scope at the end of this block, before the board opens its own
            // connection.
            BoardAdmin admin(boardDir);
            TUserRec bob;
            ASSERT_TRUE(admin.findUser("Bob Baker", bob));
            bob.setSecurityProfile(0, "Regular");
            ASSERT_TRUE(admin.updateUser(bob));
        }
        board = std::make_unique<SqliteBoard>(boardDir);
        ASSERT_TRUE(board->open());
        const std::string cfg = dataDir + "plsetup.cfg";
        WriteProfileString(cfg, "General", "SysopName", "Sysop");
        WriteProfileString(cfg, "General", "wcHomeDir", boardDir);
        // The board password is written scrambled through SetupFile::ScrambleText;
        // LockSwitchesFromTheSysopsExtraRecord later answers the password prompt against it.
        WriteProfileString(cfg, "General", "wcInfo", SetupFile::ScrambleText("Secret"));
        // New-user highlighting with the * mark is what makes Ann's entry read * Ann Archer in
        // both lists.
        WriteProfileString(cfg, "NewUser", "Highlight", "1");
        WriteProfileString(cfg, "NewUser", "HighlightChar", "*");
        WriteProfileString(cfg, "NewUser", "Profile", "New User");
        logs = std::make_unique<Logs>(home, formatter, clock);
        setupFile = std::make_unique<SetupFile>(dataDir);
        form = std::make_unique<TestForm>();
        userData = std::make_unique<TUserData>(dataDir, *board, *form, *logs);
        setup = std::make_unique<SetupFilePanelSetup>(*setupFile, recorder);
        store = std::make_unique<UserDataPanelStore>(*userData, [] { return 10; });
    }
    void TearDown() override
    {
        // The panel is destroyed before the form whose controls it uses, and only then are the
        // files removed.
        panel.reset();
        form.reset();
        std::filesystem::remove_all(root);
    }
    // Must run after any file a test wants the panel to find at install, such as kvfm.exe,
    // pagemsg.3 or an App entry in plsetup.cfg, has been written.
    void install()
    {
        PanelServices services;
        services.server = board.get();
        services.store = store.get();
        services.setup = setup.get();
        services.window = form.get();
        services.prompter = &recorder;
        services.chooser = &recorder;
        services.launcher = &recorder;
        services.programDir = home;
        services.dataDir = dataDir;
        // Pictures are looked up in the data directory and then in the source tree's images, which
        // hold Mailbox.bmp and the other pictures used in Screenshots.
        services.pictureDirs = {dataDir, std::string(KV_PANEL_SOURCE_DIR) + "/data/images"};
        panel = InstallSysopPanel(form.get(), services);
    }
    // A call of the user on the node, as the node monitor records it.
    void recordCall(int node, const std::string& name)
    {
        TUserRec user;
        int32_t cursor = -1;
        ASSERT_TRUE(board->GetUserByName(name, user, cursor));
        // The extra record is added only the first time, so one user can be recorded several
        // times, as in the notes test.
        if (!userData->ExtraRecordExists(static_cast<int32_t>(user.Id()))) {
            ASSERT_TRUE(userData->AddExtraRecord(static_cast<int32_t>(user.Id())));
        }
        NodeSlot slot;
        slot.userId = static_cast<int32_t>(user.Id());
        slot.setSpeedText("33600");
        ASSERT_TRUE(userData->AddLastCaller(node, slot));
    }
    // setCurrentItem alone does not emit itemClicked, so the signal the panel listens to is
    // emitted by hand.
    void clickRow(int row)
    {
        QListWidgetItem* item = form->list->item(row);
        form->list->setCurrentItem(item);
        emit form->list->itemClicked(item);
    }
    // Notes files are named after this id, as <id>.nts in the data directory.
    uint32_t idOf(const std::string& name)
    {
        TUserRec user;
        int32_t cursor = -1;
        board->GetUserByName(name, user, cursor);
        return user.Id();
    }
};

// An empty pl_last.1 for node 1 yields no callers, so the fields stay blank and the notes label
// reads just Notes.
TEST_F(SysopPanelTest, AnEmptyLastCallerFileLeavesTheListEmpty)
{
    std::ofstream(dataDir + "pl_last.1").close();
    install();
    panel->RefreshUserPanel(1);
    EXPECT_EQ(form->list->count(), 0);
    EXPECT_EQ(form->windowTitle(), "Kelvane - Node 1");
    EXPECT_EQ(form->field(1), "");
    EXPECT_EQ(form->findChild<QLabel*>("lbUserNotes")->text(), "Notes");
}

TEST_F(SysopPanelTest, TheLastCallersShowWithTheNewUserMarkAndTheirNotesGoToTheirFiles)
{
    // Ann is recorded last, so she comes first; she is still in the New User profile named in
    // plsetup.cfg and gets the * mark, while Bob, moved to Regular, does not.
    recordCall(1, "Bob Baker");
    recordCall(1, "Ann Archer"); // newest first
    install();
    panel->RefreshUserPanel(1);
    ASSERT_EQ(form->list->count(), 2);
    EXPECT_EQ(form->list->item(0)->text(), "* Ann Archer");
    EXPECT_EQ(form->list->item(1)->text(), "Bob Baker");
    EXPECT_EQ(form->field(1), "Security Profile:");
    EXPECT_EQ(form->field(8), "New User");
    EXPECT_EQ(form->field(10), "Ansi");
    EXPECT_EQ(form->field(11), "33600");

    // Typing into the focused memo and then clicking another row is what saves the note: it goes
    // to Ann's <id>.nts, and the memo clears for Bob.
    form->memo->setFocus();
    form->memo->insertPlainText("Wants more time");
    clickRow(1);
    std::vector<std::string> lines;
    ASSERT_TRUE(ReadTextLines(dataDir + std::to_string(idOf("Ann Archer")) + ".nts", lines));
    EXPECT_EQ(lines, std::vector<std::string>{"Wants more time"});
    EXPECT_EQ(form->findChild<QLabel*>("lbUserNotes")->text(), "Notes on Bob Baker");
    EXPECT_EQ(form->field(8), "Regular");
    EXPECT_TRUE(form->memo->toPlainText().isEmpty());

    // Enter in the list acts as a double click: without the user editor, as a click.
    form->list->setCurrentRow(0);
    QTest::keyClick(form->list, Qt::Key_Return);
    // Row 0 is Ann again, so her saved note is loaded back into the memo.
    EXPECT_EQ(form->findChild<QLabel*>("lbUserNotes")->text(), "Notes on Ann Archer");
    EXPECT_EQ(form->memo->toPlainText(), "Wants more time");
}

// Callers leave while the sysop types a note: every log-off asks for a refresh. The memo keeps
// the text, the cursor and the user; when the sysop leaves the memo the note goes whole to the
// user it was typed about and the waiting refresh shows the newest caller.
TEST_F(SysopPanelTest, NotesTypedWhileCallersLeaveStayWithTheirUser)
{
    recordCall(1, "Bob Baker");
    recordCall(1, "Ann Archer");
    install();
    // The window must be shown and active so that the clicks and key presses below reach the memo
    // through real keyboard focus.
    form->show();
    QApplication::setActiveWindow(form.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    panel->RefreshUserPanel(1);
    ASSERT_EQ(form->findChild<QLabel*>("lbUserNotes")->text(), "Notes on Ann Archer");

    QTest::mouseClick(form->memo->viewport(), Qt::LeftButton);
    ASSERT_EQ(QApplication::focusWidget(), form->memo);
    QTest::keyClicks(QApplication::focusWidget(), "Wants more");
    // Each refresh comes while the memo has focus, and the test expects it to be held back: the
    // text, the cursor at the end and the label for Ann all stay as they were.
    recordCall(1, "Cy Cole"); // a caller leaves: the node monitor refreshes the panel
    panel->RefreshUserPanel(1);
    QTest::keyClicks(QApplication::focusWidget(), " time");
    recordCall(1, "Bob Baker");
    panel->RefreshUserPanel(1);
    QTest::keyClicks(QApplication::focusWidget(), "!");

    EXPECT_EQ(form->memo->toPlainText(), "Wants more time!");
    EXPECT_EQ(form->memo->textCursor().position(), form->memo->toPlainText().size());
    EXPECT_EQ(form->findChild<QLabel*>("lbUserNotes")->text(), "Notes on Ann Archer");
    // Still the two entries from before typing began, although two more calls have been recorded.
    EXPECT_EQ(form->list->count(), 2); // the list waits too
    EXPECT_FALSE(std::filesystem::exists(dataDir + std::to_string(idOf("Cy Cole")) + ".nts"));

    // Leaving the memo saves the note to Ann and runs the refresh that waited.
    QTest::mouseClick(form->list->viewport(), Qt::LeftButton, {}, QPoint(1, 1));
    std::vector<std::string> lines;
    ASSERT_TRUE(ReadTextLines(dataDir + std::to_string(idOf("Ann Archer")) + ".nts", lines));
    EXPECT_EQ(lines, std::vector<std::string>{"Wants more time!"});
    // Once the held refresh runs, node 1 has four calls listed newest first: Bob, Cy, Ann, Bob.
    EXPECT_EQ(form->list->count(), 4);
    EXPECT_EQ(form->list->item(0)->text(), "Bob Baker");
    // No other note file appears, so the note belongs to the user shown when typing began, not to
    // the newest caller.
    for (const char* other : {"Bob Baker", "Cy Cole"})
        EXPECT_FALSE(std::filesystem::exists(dataDir + std::to_string(idOf(other)) + ".nts")) << other;
}

// A log-off while the sysop looks at the list of all users: the chosen user stays chosen and
// shown, and the window is not held up.
TEST_F(SysopPanelTest, TheChosenUserOfTheAllUsersListStaysAcrossARefresh)
{
    install();
    // Lists the board's four users, the three created plus Sysop, which is why the status reads
    // Total Users: 4.
    form->viewAllUsers->trigger();
    ASSERT_EQ(form->list->count(), 4);
    const int pausesBefore = form->pauses;
    const auto found = form->list->findItems("Bob Baker", Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1);
    const int row = form->list->row(found.front());
    // A row above 0 ensures that a selection reset to the top would be caught.
    ASSERT_GT(row, 0);
    clickRow(row);
    ASSERT_EQ(form->findChild<QLabel*>("lbUserNotes")->text(), "Notes on Bob Baker");

    // A call on another node while node 1 is refreshed; the all-users list must stay, with Bob
    // still current and no Pause.
    recordCall(2, "Ann Archer");
    panel->RefreshUserPanel(1);
    EXPECT_EQ(form->list->currentRow(), row);
    EXPECT_EQ(form->findChild<QLabel*>("lbUserNotes")->text(), "Notes on Bob Baker");
    EXPECT_EQ(form->status, "Total Users: 4");
    EXPECT_EQ(form->pauses, pausesBefore);
}

TEST_F(SysopPanelTest, AHighlightedEntryIsLookedUpByItsName)
{
    install();
    std::vector<uint32_t> opened;
    // Setting a user editor is what enables User Properties; this one records which user is
    // current when it opens.
    panel->SetUserEditor([&] {
        opened.push_back(userData->currentUser().Id());
        return true;
    });
    EXPECT_TRUE(form->userProperties->isEnabled());
    form->viewAllUsers->trigger();
    EXPECT_TRUE(form->viewAllUsers->isChecked());
    ASSERT_EQ(form->list->count(), 4);
    // In the all-users list Ann's entry carries the * mark, and the test expects the panel to find
    // her from that text.
    const auto found = form->list->findItems("* Ann Archer", Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1);
    const int row = form->list->row(found.front());
    // Ann gets an extra record before the click; the result is not checked here.
    userData->AddExtraRecord(static_cast<int32_t>(idOf("Ann Archer")));
    clickRow(row);
    EXPECT_EQ(form->field(8), "New User");
    form->userProperties->trigger();
    EXPECT_EQ(opened, std::vector<uint32_t>{idOf("Ann Archer")});
    // The poll timer is expected to be on again once the editor returns.
    EXPECT_TRUE(form->pollOn);
}

TEST_F(SysopPanelTest, CommandsWithoutTheirWindowOrProgramStayDisabled)
{
    install();
    EXPECT_FALSE(form->mailer->isEnabled());
    EXPECT_FALSE(form->fileManager->isEnabled());
    EXPECT_FALSE(form->userProperties->isEnabled());
    form->userProperties->trigger();
    EXPECT_EQ(recorder.prompts, 0);

    // The first panel is removed before the second install so the commands are set up afresh.
    panel.reset();
    std::ofstream(home + "kvfm.exe") << "x";
    install();
    EXPECT_FALSE(form->mailer->isEnabled());
    EXPECT_TRUE(form->fileManager->isEnabled());
    form->fileManager->trigger();
    ASSERT_EQ(recorder.launches.size(), 1u);
    EXPECT_EQ(recorder.launches[0].file, home + "kvfm.exe");
}

TEST_F(SysopPanelTest, APageRaisesThePanelAndAnswerStartsTheViewer)
{
    {
        BoardAdmin admin(boardDir);
        ASSERT_TRUE(admin.beginLogon(3, "Cy Cole", "28800", false));
        ASSERT_TRUE(admin.completeLogon(3));
    }
    WriteTextLines(dataDir + "pagemsg.3", {"Need help"});
    install();
    auto* answer = form->findChild<QPushButton*>("Answer_page");
    auto* label = form->findChild<QLabel*>("PageLabel");
    form->show();
    EXPECT_FALSE(answer->isVisible());
    EXPECT_TRUE(panel->HandleBusMessage("KV_PAGE_SYSOP", 3, 0));
    EXPECT_TRUE(answer->isVisible());
    EXPECT_TRUE(label->isVisible());
    EXPECT_EQ(label->text(), "Page from: Cy Cole on node 3 - Reason: Need help");
    EXPECT_EQ(form->status, "Reason: Need help");
    QTest::mouseClick(answer, Qt::LeftButton);
    EXPECT_FALSE(answer->isVisible());
    EXPECT_FALSE(label->isVisible());
    ASSERT_EQ(recorder.launches.size(), 1u);
    EXPECT_EQ(std::filesystem::path(recorder.launches[0].file).filename(), "wcView.exe");
    EXPECT_EQ(recorder.launches[0].params, "3");
}

TEST_F(SysopPanelTest, NewMailTurnsTheMailboxPicture)
{
    install();
    auto* mailbox = form->findChild<QToolButton*>("sbNewMail");
    const QImage atStart = mailbox->icon().pixmap(24, 24).toImage();
    ASSERT_FALSE(atStart.isNull()); // Mailbox.bmp from the start
    panel->CheckSysopMail();
    const QImage empty = mailbox->icon().pixmap(24, 24).toImage();
    EXPECT_EQ(empty, atStart);
    {
        BoardAdmin admin(boardDir);
        ASSERT_GT(admin.addMessage(0, "Ann Archer", "Sysop", "Hello"), 0);
    }
    panel->CheckSysopMail();
    EXPECT_NE(mailbox->icon().pixmap(24, 24).toImage(), empty);
    EXPECT_TRUE(panel->pages().MailAlert());
}

TEST_F(SysopPanelTest, AnApplicationButtonRunsWithTheCurrentNode)
{
    const std::string program = home + "tools/viewer";
    std::filesystem::create_directories(home + "tools");
    std::ofstream(program) << "#!/bin/sh\n";
    WriteProfileString(dataDir + "plsetup.cfg", "ToolBar Applications", "App5", program);
    WriteProfileString(dataDir + "plsetup.cfg", "ToolBar Applications", "Params5", "Current Node");
    form->node = 6;
    install();
    panel->LoadToolApps();
    auto* button = form->findChild<QLabel*>("App5");
    EXPECT_EQ(button->toolTip(), "viewer");
    EXPECT_FALSE(button->pixmap().isNull());
    form->show();
    QTest::mouseDClick(button, Qt::LeftButton);
    ASSERT_EQ(recorder.launches.size(), 1u);
    EXPECT_EQ(recorder.launches[0].file, program);
    EXPECT_EQ(recorder.launches[0].params, "6");
    // The double-clicked button also becomes the popup button.
    EXPECT_EQ(panel->popupButton(), 5);
}

TEST_F(SysopPanelTest, TheMainWindowsOwnAppButtonMenuIsServed)
{
    auto* popup = new QMenu(form.get());
    std::map<std::string, QAction*> items;
    for (const char* name : {"apRunApplication", "apSetAppButton", "apDeleteAppButton", "apProperties"}) {
        items[name] = popup->addAction(name);
        items[name]->setObjectName(name);
        // Each action starts disabled so the test can see which ones the panel enables.
        items[name]->setEnabled(false);
    }
    const std::string program = home + "tool";
    std::ofstream(program) << "#!/bin/sh\n";
    WriteProfileString(dataDir + "plsetup.cfg", "ToolBar Applications", "App2", program);
    WriteProfileString(dataDir + "plsetup.cfg", "ToolBar Applications", "Params2", "-v");
    install();
    EXPECT_EQ(panel->appMenu(), nullptr);
    EXPECT_TRUE(items["apRunApplication"]->isEnabled());
    EXPECT_TRUE(items["apDeleteAppButton"]->isEnabled());
    EXPECT_FALSE(items["apProperties"]->isEnabled()); // no Setup dialog yet
    form->show();
    QTest::mousePress(form->findChild<QLabel*>("App2"), Qt::RightButton);
    EXPECT_EQ(panel->popupButton(), 2);
    items["apRunApplication"]->trigger();
    ASSERT_EQ(recorder.launches.size(), 1u);
    EXPECT_EQ(recorder.launches[0].params, "-v");
    // Deleting clears only App2 from plsetup.cfg, so reading it back fails and leaves the path
    // empty.
    items["apDeleteAppButton"]->trigger(); // button 2 only
    std::string path, params;
    EXPECT_FALSE(setup->ReadToolApp(2, path, params));
    EXPECT_TRUE(path.empty());
}

TEST_F(SysopPanelTest, LockSwitchesFromTheSysopsExtraRecord)
{
    install();
    panel->SetUserEditor([] { return true; });
    const int32_t sysop = static_cast<int32_t>(idOf("Sysop"));
    LoadLockSwitches(*userData, sysop, panel->lock()); // no extra record: all off
    EXPECT_FALSE(panel->lock().Switch(1));
    ASSERT_TRUE(userData->AddExtraRecord(sysop));
    TExtraUserRec extra;
    ASSERT_TRUE(userData->FindExtraRecord(extra, sysop));
    extra.setZTag(0);
    extra.setReserved(3, -1);
    ASSERT_TRUE(userData->WriteExtraRecord(extra, extra.exID()));
    LoadLockSwitches(*userData, sysop, panel->lock());
    EXPECT_FALSE(panel->lock().Guards(LockedCommand::UserProperties));
    form->viewAllUsers->trigger();
    clickRow(0);
    form->userProperties->trigger();
    EXPECT_EQ(recorder.prompts, 0);

    extra.setZTag(-1);
    ASSERT_TRUE(userData->WriteExtraRecord(extra, extra.exID()));
    LoadLockSwitches(*userData, sysop, panel->lock());
    recorder.passwords = {{true, "SECRET"}};
    EXPECT_TRUE(panel->lock().Allow(LockedCommand::UserProperties));
    EXPECT_TRUE(recorder.infos.empty());
}

TEST_F(SysopPanelTest, APageFromTheCommandLineReachesThePanelOverTheBus)
{
    const std::string busDir = root.string() + "/bus";
    // The environment variable and the bus below name the same directory, so the command-line
    // sender and the panel meet there.
    qputenv("KV_INSTANCE_DIR", QByteArray::fromStdString(busDir));
    std::string error;
    // Sent before anything has claimed the bus, the page fails and says why.
    EXPECT_FALSE(PageSysopOnBus(home, 3, "Need help", &error)); // nobody listens yet
    EXPECT_NE(error.find("no Kelvane is listening"), std::string::npos) << error;

    {
        BoardAdmin admin(boardDir);
        ASSERT_TRUE(admin.beginLogon(3, "Cy Cole", "28800", false));
    }
    install();
    InstanceBus bus(QString::fromStdString(busDir));
    ASSERT_EQ(bus.claim(), InstanceBus::Role::Primary) << bus.errorText().toStdString();
    QObject::connect(&bus, &InstanceBus::messageReceived, panel.get(),
                     [this](const QString& name, qint32 word, qint32 lparam) {
                         panel->HandleBusMessage(name, word, lparam);
                     });
    QSignalSpy received(&bus, &InstanceBus::messageReceived);
    std::ostringstream out, err;
    ASSERT_EQ(RunWcctlPage({"3", "Need help", "--kelvane-home", home}, out, err), 0) << err.str();
    // Waits up to 3 s for the message to arrive through the bus before checking what the panel
    // shows.
    ASSERT_TRUE(received.wait(3000));
    EXPECT_EQ(form->findChild<QLabel*>("PageLabel")->text(), "Page from: Cy Cole on node 3 - Reason: Need help");
    EXPECT_EQ(form->status, "Reason: Need help");
    // Unset so that later tests do not use this bus directory.
    qunsetenv("KV_INSTANCE_DIR");
}

TEST(WcctlPageTest, RefusesAWrongCommandLine)
{
    struct Case
    {
        std::vector<std::string> args;
        int code;
        const char* message;
    } cases[] = {
        {{"3"}, 2, "page needs a node"},
        {{"x", "help"}, 2, "page needs a node"},
        {{"0", "help"}, 2, "page needs a node"},
        {{"81", "help"}, 2, "page needs a node"},
        {{"3", "help", "--kelvane-home"}, 2, "--kelvane-home needs"},
    };
    for (const auto& c : cases) {
        std::ostringstream out, err;
        EXPECT_EQ(RunWcctlPage(c.args, out, err), c.code);
        EXPECT_NE(err.str().find(c.message), std::string::npos) << err.str();
    }
    // With KELVANE_HOME unset and no --kelvane-home there is no home to find; any earlier value is
    // put back afterwards.
    const QByteArray saved = qgetenv("KELVANE_HOME");
    qunsetenv("KELVANE_HOME");
    std::ostringstream out, err;
    EXPECT_EQ(RunWcctlPage({"3", "help"}, out, err), 2);
    EXPECT_NE(err.str().find("no Kelvane home"), std::string::npos);
    if (!saved.isNull())
        qputenv("KELVANE_HOME", saved);
}

TEST(QtPanelWindowTest, DrivesTheMainWindowsTimersByName)
{
    QWidget main;
    auto* poll = new QTimer(&main);
    poll->setObjectName("WaitingForCallTimer");
    poll->setInterval(5000);
    auto* repair = new QTimer(&main);
    repair->setObjectName("RepairUserDBtimer");
    std::string status;
    // The node callback returns 4 and the status callback records its text; the third entry is
    // left empty.
    QtPanelWindow window(&main, {[] { return 4; }, [&](const std::string& t) { status = t; }, {}});
    EXPECT_EQ(window.CurrentNode(), 4);
    window.SetStatusText("Total Users: 3");
    EXPECT_EQ(status, "Total Users: 3");
    window.SetPollTimerEnabled(true);
    EXPECT_TRUE(poll->isActive());
    EXPECT_EQ(poll->interval(), 5000);
    window.SetPollTimerEnabled(false);
    EXPECT_FALSE(poll->isActive());
    window.SetRepairTimerEnabled(true);
    EXPECT_TRUE(repair->isActive());
    EXPECT_TRUE(repair->isSingleShot());
    EXPECT_EQ(repair->interval(), 600);
    window.SetRepairTimerEnabled(false);
    EXPECT_FALSE(repair->isActive());
}

TEST(PropFormTest, ControlsAndTheChangedFlag)
{
    DisplaySettings settings;
    settings.maxNodes = 64;
    settings.stayOnTop = true;
    settings.nodeDblClick = false;
    DisplaySettings before = settings;
    TPropForm form(settings);
    for (const char* name : {"ckbWinOnTop", "ckbHintsOn", "DisplayFields", "NodeDoubleClick",
                             "Dis_LastCallerList", "dis_UserNotes", "lbMaxNodes", "BitBtn1"})
        EXPECT_NE(form.findChild<QWidget*>(name), nullptr) << name;
    // Lower bounds on the form's laid-out size.
    EXPECT_GE(form.width(), 214);
    EXPECT_GE(form.height(), 268);
    EXPECT_EQ(form.windowTitle(), "View Properties");
    EXPECT_TRUE(form.findChild<QCheckBox*>("ckbWinOnTop")->isChecked());
    EXPECT_TRUE(form.findChild<QRadioButton*>("NodeDoubleClick1")->isChecked());
    auto* nodes = form.findChild<QLineEdit*>("lbMaxNodes");
    EXPECT_EQ(nodes->text(), "64");

    // OK untouched: only the node count.
    nodes->setText("120");
    QTest::mouseClick(form.findChild<QPushButton*>("BitBtn1"), Qt::LeftButton);
    EXPECT_FALSE(form.changed());
    before.maxNodes = 80;
    EXPECT_EQ(settings, before);

    // A letter in the count leaves it; a click on a radio group marks the change.
    TPropForm second(settings);
    second.show();
    second.findChild<QLineEdit*>("lbMaxNodes")->setText("2x");
    QTest::mouseClick(second.findChild<QRadioButton*>("DisplayFields1"), Qt::LeftButton);
    EXPECT_TRUE(second.changed());
    QTest::mouseClick(second.findChild<QPushButton*>("BitBtn1"), Qt::LeftButton);
    EXPECT_EQ(settings.maxNodes, 80);
    EXPECT_FALSE(settings.nodeListOn);
    EXPECT_TRUE(settings.lastCallerFieldsVisible);
}

TEST(PropFormTest, Screenshots)
{
    DisplaySettings settings;
    TPropForm form(settings);
    form.show();
    const QString dir = QString::fromLocal8Bit(KV_PANEL_OUTPUT_DIR);
    EXPECT_TRUE(form.grab().save(dir + "/TPropForm.png"));
    TGetStringDlg prompt("Password Protected", "Enter Password", "", QChar('*'), 255);
    prompt.findChild<QLineEdit*>()->setText("secret");
    prompt.show();
    EXPECT_TRUE(prompt.grab().save(dir + "/PasswordPrompt.png"));
    const QString images = QString::fromLocal8Bit(KV_PANEL_SOURCE_DIR) + "/data/images/";
    for (const char* name : {"Mailbox.bmp", "Mailboxf.bmp", "KVDOS.ICO", "BLANK.ICO"}) {
        const QImage image(images + name);
        ASSERT_FALSE(image.isNull()) << name;
        EXPECT_TRUE(image.scaled(image.size() * 6).save(dir + "/" + name + ".png"));
    }
}
} // namespace
