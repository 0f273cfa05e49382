// The events, the wcCODE log-off hook and the Setup dialog wired into the real main window,
// over a real board with a fixed clock.

#include "kelvane/events/EventsWiring.h"

#include "common/Profile.h"
#include "kelvane/events/EventForm.h"
#include "kelvane/panel/PasswordLock.h"
#include "kelvane/settings/SetupForm.h"
#include "platform/ScriptedFileChooser.h"

#include "tests/kelvane/app/FormFixture.h"
#include "tests/platform/QtTestApp.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

namespace {

class EventsWiringTest : public kvtest::FormFixture
{
protected:
    void SetUp() override
    {
        FormFixture::SetUp();
        // The two data files are copied into the home's data folder before any window is made.
        for (const char* name : {"Sounds.dat", "wcxrtype.dat"})
            std::filesystem::copy_file(std::string(KV_TEST_SOURCE_DIR) + "/data/" + name,
                                       home + "data/" + name);
    }
    void TearDown() override
    {
        // The wiring was built on the fixture's form and members, so it is destroyed before the
        // fixture tears them down.
        wiring.reset();
        FormFixture::TearDown();
    }
    // The window with the wiring, shown: the login and the start-up steps run.
    void start()
    {
        // The form must exist before the wiring, which takes it by reference. The last argument
        // stores the callback the wiring hands over, so a test can later call it with an
        // application button number.
        makeForm();
        wiring = std::make_unique<EventsWiring>(
            *form, EventsParts{*board, prompter, launcher, sounds, chooser, clock, home, ini, &lock,
                               [this](std::function<void(int)> open) { appProperties = std::move(open); }});
        form->show();
    }
    // Acts on the next modal dialog of that kind once it is open.
    template <class Dialog> void whenOpen(std::function<void(Dialog&)> act)
    {
        // The timer is parented to the form so it is freed with the form if no dialog ever opens.
        // It polls every 10 ms because the modal dialog's event loop blocks the caller, and it
        // stops and deletes itself before act so that act runs once.
        auto* timer = new QTimer(form.get());
        timer->setInterval(10);
        QObject::connect(timer, &QTimer::timeout, timer, [timer, act] {
            if (auto* d = qobject_cast<Dialog*>(QApplication::activeModalWidget())) {
                timer->stop();
                timer->deleteLater();
                act(*d);
            }
        });
        timer->start();
    }
    static void clickButton(QWidget& dialog, const char* name)
    {
        // A fatal gtest failure here returns only from this helper, not from the test.
        auto* b = dialog.findChild<QPushButton*>(name);
        ASSERT_TRUE(b) << name;
        QTest::mouseClick(b, Qt::LeftButton);
    }
    void poll(int times = 1)
    {
        // Calls the poll timer's slot directly, so each call is exactly one poll with no waiting.
        for (int i = 0; i < times; ++i)
            form->WaitingForCallTimerTimer();
    }
    void addLogoffWcx(bool runLocal)
    {
        TWcxRec r;
        r.setName("BULLETIN");
        r.setWhenToRun(4);
        r.setRunLocal(runLocal);
        ASSERT_TRUE(wiring->wcx().AddWcx(r));
    }
    std::vector<RecordingLauncher::Launch> runnerLaunches() const
    {
        // Keeps only the starts of wcrun.exe in the board folder.
        std::vector<RecordingLauncher::Launch> out;
        for (const auto& l : launcher.launches())
            if (l.file == boardDir + "wcrun.exe")
                out.push_back(l);
        return out;
    }

    ScriptedFileChooser chooser;
    // The lock's password is "owl"; the later test shows that "OWL" is accepted as well.
    PasswordLock lock{prompter, [] { return std::string("owl"); }};
    std::function<void(int)> appProperties;
    std::unique_ptr<EventsWiring> wiring;
};

// After a remote call at 28800 logs off, one poll starts wcrun.exe with kvrunwcx, the user id,
// node 3, type 4, the home and board folders, the speed and VESKEY. The status text is set at once
// and cleared within five seconds. A local call finds no record marked Run When Local, so it
// starts nothing.
TEST_F(EventsWiringTest, ARemoteCallsLogoffStartsKvrunwcxAndALocalOneNothing)
{
    start();
    ASSERT_TRUE(form->startedUp());
    addLogoffWcx(false);
    std::ofstream(boardDir + "kvrunwcx.wcx") << "x";
    TUserRec ann;
    ASSERT_TRUE(admin->findUser("Ann Archer", ann));

    ASSERT_TRUE(admin->beginLogon(3, "Ann Archer", "28800", false));
    ASSERT_TRUE(admin->completeLogon(3));
    poll(2);
    ASSERT_TRUE(admin->logoff(3));
    QElapsedTimer elapsed;
    elapsed.start();
    poll();
    EXPECT_LT(elapsed.elapsed(), 1500) << "the poll does not wait for the result text";
    auto starts = runnerLaunches();
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts[0].params, "-r \"kvrunwcx\" " + std::to_string(ann.Id()) + " 3 4 " + home + " " +
                                    boardDir + " 28800 VESKEY");
    EXPECT_EQ(form->statusBar()->currentMessage(), "Program Executed Normally");
    QTRY_VERIFY_WITH_TIMEOUT(form->statusBar()->currentMessage().isEmpty(), 5000);

    ASSERT_TRUE(admin->beginLogon(3, "Bob Baker", "Local", false));
    ASSERT_TRUE(admin->completeLogon(3));
    poll(2);
    ASSERT_TRUE(admin->logoff(3));
    poll();
    EXPECT_EQ(runnerLaunches().size(), 1u) << "nothing after a local call when Run When Local is clear";
}

// Events are checked on every tenth poll, so nine polls launch nothing and the tenth does. Because
// the stored reset day is the day before, that check resets first, which clears the old run mark.
// It writes today's day to the ini file at once.
TEST_F(EventsWiringTest, EventsRunOnTheTenthPollAndTheDayOfTheResetIsKeptAtOnce)
{
    // Saturday 12 December 2026, 15:05; the last reset was yesterday.
    writeIni("[Settings]\r\nEventsOn=1\r\nEventsResetToday=1\r\nEventsResetDate=20261211\r\n");
    start();
    const std::string program = home + "job.sh";
    std::ofstream(program) << "#!/bin/sh\n";
    TEventRec e;
    e.setName("Job");
    e.setProgram(program);
    e.setEventOn(true);
    e.setHasRun(true); // ran yesterday
    e.setDay(6, true);
    e.setHour(15);
    ASSERT_TRUE(wiring->events().AddEvent(e));
    EXPECT_TRUE(form->action("miEventOn")->isChecked());

    poll(9);
    EXPECT_TRUE(launcher.launches().empty());
    poll();
    ASSERT_EQ(launcher.launches().size(), 1u);
    EXPECT_EQ(launcher.launches()[0].file, program);
    EXPECT_EQ(ReadProfileInt(ini, "Settings", "EventsResetDate", 0), 20261212);
    std::ifstream log(home + "Events.LOG");
    const std::string text((std::istreambuf_iterator<char>(log)), {});
    EXPECT_NE(text.find(" Event Executed: Job\r\n"), std::string::npos) << text;

    // Switched off from the menu: no more checks.
    form->action("miEventOn")->trigger();
    EXPECT_FALSE(form->settings().eventsOn);
    // The event tick count stays the same over ten polls once events are switched off, which shows
    // the check is skipped.
    const int tick = form->monitor().eventTickCount();
    poll(10);
    EXPECT_EQ(form->monitor().eventTickCount(), tick);
}

TEST_F(EventsWiringTest, EventSetupStopsThePollWhileTheDialogIsOpen)
{
    start();
    QAction* command = form->action("miEventSetup");
    ASSERT_TRUE(command->isEnabled());
    bool pollWasActive = true;
    // Registered before the trigger, because the trigger blocks in the modal dialog until the
    // timer's action closes it. The poll timer must be stopped while the dialog is open and
    // running again afterwards at the settings' interval.
    whenOpen<TEventForm>([&](TEventForm& dialog) {
        pollWasActive = form->pollTimer()->isActive();
        dialog.grab().save(
            QString::fromStdString(std::string(KV_TEST_BIN_DIR) + "/../event-setup-empty.png"));
        clickButton(dialog, "b_Close");
    });
    command->trigger();
    EXPECT_FALSE(pollWasActive);
    EXPECT_TRUE(form->pollTimer()->isActive());
    EXPECT_EQ(form->pollTimer()->interval(), form->settings().pollIntervalMs());
}

TEST_F(EventsWiringTest, KelvaneSetupAsksForThePasswordWhenTheLockGuardsIt)
{
    start();
    // With the first switch set to -1, Kelvane Setup needs the password. A cancel or a wrong text
    // keeps the dialog shut, and only the wrong text reports "Incorrect password!".
    lock.SetSwitches({-1, 0, 0, 0, 0});
    int opened = 0;
    const auto closeSetup = [&](TSetup& dialog) {
        ++opened;
        clickButton(dialog, "BitBtn2");
    };
    QAction* command = form->action("miKelvaneSetup");
    ASSERT_TRUE(command->isEnabled());

    prompter.queueCancel();
    command->trigger();
    prompter.queueText("wrong");
    command->trigger();
    EXPECT_EQ(prompter.infos().back(), "Incorrect password!");
    EXPECT_EQ(opened, 0);

    prompter.queueText("OWL");
    whenOpen<TSetup>(closeSetup);
    command->trigger();
    EXPECT_EQ(opened, 1);

    // An application button's "&Properties" opens the AppBar page at that button.
    int page = -1;
    int row = -1;
    whenOpen<TSetup>([&](TSetup& dialog) {
        page = dialog.pages()->currentIndex();
        row = dialog.findChild<QListWidget*>("AppList")->currentRow();
        clickButton(dialog, "BitBtn2");
    });
    ASSERT_TRUE(appProperties);
    // Button 7 selects row 6 of AppList, so buttons count from 1 and rows from 0.
    appProperties(7);
    EXPECT_EQ(page, TSetup::AppBar);
    EXPECT_EQ(row, 6);
}

TEST_F(EventsWiringTest, TheFirstStartGoesThroughTheSetupDialogIntoTheMainWindow)
{
    // Without plsetup.cfg the start opens the Setup dialog. Entering the board folder and pressing
    // BitBtn1 shows two notices, writes the file, sets the wc home, starts polling and gives the
    // sysop extra record 1.
    std::filesystem::remove(home + "data/plsetup.cfg");
    whenOpen<TSetup>([&](TSetup& dialog) {
        auto* dir = dialog.findChild<QLineEdit*>("wcDirectory");
        dir->setText(QString::fromStdString(boardDir));
        clickButton(dialog, "BitBtn1");
    });
    start();
    EXPECT_FALSE(form->terminateRequested());
    EXPECT_TRUE(form->startedUp());
    ASSERT_EQ(prompter.infos().size(), 2u);
    EXPECT_EQ(prompter.infos()[0].rfind("MAKE SURE YOUR ENTER", 0), 0u);
    EXPECT_EQ(prompter.infos()[1].rfind("Note:", 0), 0u);
    EXPECT_TRUE(std::filesystem::exists(home + "data/plsetup.cfg"));
    EXPECT_EQ(form->wcHomeDir(), boardDir);
    EXPECT_TRUE(form->pollTimer()->isActive());
    EXPECT_TRUE(form->userData().ExtraRecordExists(1)) << "the sysop has an extra record";
}

TEST_F(EventsWiringTest, ACancelledFirstStartEndsTheRun)
{
    std::filesystem::remove(home + "data/plsetup.cfg");
    // Cancelling that first Setup dialog asks the program to end and writes no plsetup.cfg.
    whenOpen<TSetup>([&](TSetup& dialog) { clickButton(dialog, "BitBtn2"); });
    start();
    EXPECT_TRUE(form->terminateRequested());
    EXPECT_FALSE(std::filesystem::exists(home + "data/plsetup.cfg"));
}

} // namespace
