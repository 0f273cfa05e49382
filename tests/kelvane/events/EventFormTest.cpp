// The event setup dialog, driven as the sysop drives it: clicks and keys on the widget that has
// the focus, scripted answers to its questions.

#include "EventsFixture.h"
#include "Mnemonics.h"

#include "kelvane/events/EventData.h"
#include "kelvane/events/EventForm.h"
#include "platform/ScriptedFileChooser.h"

#include "tests/platform/QtTestApp.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <memory>

namespace {

class EventFormTest : public kvtest::EventsFixture
{
protected:
    void SetUp() override
    {
        EventsFixture::SetUp();
        // The event data opens in the fixture's data directory and uses the scripted prompter, so
        // any question it asks gets a queued answer.
        events = std::make_unique<TEventData>(dataDir, prompter);
    }
    void TearDown() override
    {
        // The form is destroyed before the fixture's teardown, while the objects handed to it in
        // Services still exist.
        form.reset();
        EventsFixture::TearDown();
    }
    void addEvent(const std::string& name, int hour, int minute)
    {
        TEventRec e;
        e.setName(name);
        // The program path is home plus the event's name plus .sh. No such file exists unless a
        // test calls touch, so Run Now on such an event reports the program as missing.
        e.setProgram(home + name + ".sh");
        e.setHour(hour);
        e.setMinute(minute);
        e.setEventOn(true);
        ASSERT_TRUE(events->AddEvent(e));
    }
    TEventForm& open()
    {
        // Services passes the event data, the prompter, the chooser, a launcher callback, wcHome
        // and a help callback that records each topic it is asked for.
        form = std::make_unique<TEventForm>(TEventForm::Services{
            *events, prompter, chooser,
            [this](const std::string& program, const std::string& params, int show, const std::string& dir) {
                // The form passes show before dir; the fake launcher takes dir before show, so the
                // lambda swaps them.
                return launcher.open(program, params, dir, show);
            },
            wcHome, [this](int topic) { helpTopics.push_back(topic); }});
        form->show();
        // The form is made the active window so that focus, and the keys QTest sends to
        // focusWidget, land on its widgets.
        QApplication::setActiveWindow(form.get());
        return *form;
    }
    // Finds a child of the form by object name; it returns null if there is no child of that name
    // and type.
    template <class T> T* get(const char* name) { return form->findChild<T*>(name); }
    void click(const char* name)
    {
        QWidget* w = get<QWidget>(name);
        ASSERT_TRUE(w) << name;
        // Clicking is refused for hidden or disabled controls, so a test can't pass by pressing
        // something the sysop couldn't use.
        ASSERT_TRUE(w->isVisible() && w->isEnabled()) << name;
        QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
    }
    // Puts the focus in a box with the mouse and types over its text.
    void typeInto(const char* name, const QString& text)
    {
        auto* edit = get<QLineEdit>(name);
        ASSERT_TRUE(edit) << name;
        // The focus is set and then checked after the click, because every key below goes to
        // focusWidget. Ctrl+A and Backspace clear the old text before the new text is typed.
        QTest::mouseClick(edit, Qt::LeftButton);
        edit->setFocus();
        ASSERT_EQ(QApplication::focusWidget(), edit);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backspace);
        QTest::keyClicks(QApplication::focusWidget(), text);
    }
    QString text(const char* name) { return get<QLineEdit>(name)->text(); }

    std::unique_ptr<TEventData> events;
    ScriptedFileChooser chooser;
    std::unique_ptr<TEventForm> form;
    std::vector<int> helpTopics;
};

TEST_F(EventFormTest, ANewEventSavedWithoutTouchingTheTimeRunsAtMidnight)
{
    open();
    // A form with no events starts with Delete and Save disabled, and Cancel stays hidden until
    // editing begins.
    EXPECT_FALSE(get<QPushButton>("b_Delete")->isEnabled());
    EXPECT_FALSE(get<QPushButton>("b_Save")->isEnabled());
    EXPECT_FALSE(get<QPushButton>("b_Cancel")->isVisible());
    click("b_Add");
    // Add puts the focus in the name box with the default name selected, so the first keys typed
    // replace it.
    EXPECT_EQ(QApplication::focusWidget(), get<QLineEdit>("e_EventName"));
    EXPECT_EQ(text("e_EventName"), "NewEventName");
    QTest::keyClicks(QApplication::focusWidget(), "Nightly pack");
    EXPECT_EQ(text("e_EventName"), "Nightly pack") << "the name was selected and typed over";
    EXPECT_TRUE(get<QPushButton>("b_Cancel")->isVisible());
    EXPECT_FALSE(get<QPushButton>("b_Add")->isEnabled());
    typeInto("e_Program", QString::fromStdString(home + "pack.sh"));
    click("cb_Wed");
    click("cb_EventOn");
    // The hour and minute boxes were never touched, so they are saved as 0 and 0. cb_Wed sets day
    // index 3, and index 0 stays off.
    click("b_Save");

    ASSERT_EQ(events->EventCount(), 1);
    TEventRec saved;
    ASSERT_TRUE(events->GetEvent(1, saved));
    EXPECT_EQ(saved.name(), "Nightly pack");
    EXPECT_EQ(saved.program(), home + "pack.sh");
    EXPECT_EQ(saved.hour(), 0);
    EXPECT_EQ(saved.minute(), 0);
    EXPECT_TRUE(saved.day(3));
    EXPECT_FALSE(saved.day(0));
    EXPECT_TRUE(saved.eventOn());
    // After saving, the new event's line is selected, Save is disabled again and the form reports
    // no changes.
    EXPECT_EQ(get<QListWidget>("EventList")->currentRow(), 0);
    EXPECT_FALSE(get<QPushButton>("b_Save")->isEnabled());
    EXPECT_TRUE(get<QPushButton>("b_Delete")->isEnabled());
    EXPECT_FALSE(form->changed());
}

TEST_F(EventFormTest, SpinButtonsStopAtTheEndsWithoutWrapping)
{
    addEvent("One", 0, 0);
    open();
    // Each row types `before` into `edit`, clicks `button` and expects `after`. For example, hour
    // up at 23 stays at 23 instead of wrapping to 00, and minutes down from 01 gives 00. Values
    // are shown as two digits.
    struct Case
    {
        const char* edit;
        const char* button;
        const char* before;
        const char* after;
    } cases[] = {
        {"e_hour", "sb_hourUp", "23", "23"}, {"e_hour", "sb_HourDown", "00", "00"},
        {"e_hour", "sb_hourUp", "09", "10"}, {"e_hour", "sb_HourDown", "10", "09"},
        {"e_Mins", "sb_MinsUp", "59", "59"}, {"e_Mins", "sb_MinsDown", "00", "00"},
        {"e_Mins", "sb_MinsUp", "30", "31"}, {"e_Mins", "sb_MinsDown", "01", "00"},
    };
    for (const Case& c : cases) {
        typeInto(c.edit, c.before);
        ASSERT_EQ(text(c.edit), c.before);
        click(c.button);
        EXPECT_EQ(text(c.edit), c.after) << c.button << " at " << c.before;
    }
    // Typing and spinning mark the event as changed, which enables Save.
    EXPECT_TRUE(get<QPushButton>("b_Save")->isEnabled());
}

TEST_F(EventFormTest, SavingWhileAnotherLineIsClickedShowsTheSavedEvent)
{
    addEvent("First", 1, 0);
    addEvent("Second", 2, 0);
    open();
    EXPECT_EQ(text("e_EventName"), "First");
    typeInto("e_EventName", "First renamed");
    // This is the answer to the save question that clicking another line will raise.
    prompter.queueYesNo(true);
    auto* list = get<QListWidget>("EventList");
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(1)).center());
    EXPECT_EQ(prompter.texts(ScriptedPrompter::Shown::Question),
              std::vector<std::string>{"Save Changes to Event?"});
    EXPECT_EQ(list->currentRow(), 0);
    EXPECT_EQ(text("e_EventName"), "First renamed");
    EXPECT_EQ(list->item(0)->text(), "First renamed");
    EXPECT_FALSE(form->changed());

    // Without changes a click shows the line's event and asks nothing.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(1)).center());
    // The hour is shown padded to two digits.
    EXPECT_EQ(text("e_EventName"), "Second");
    EXPECT_EQ(text("e_hour"), "02");
    EXPECT_EQ(prompter.texts(ScriptedPrompter::Shown::Question).size(), 1u);
}

TEST_F(EventFormTest, ClosingWithUnsavedChangesAsksOnceAndNoDiscardsThem)
{
    addEvent("Keep", 5, 0);
    open();
    typeInto("e_EventName", "Changed");
    // No answer is queued for the question. The test expects the file to keep the old name, so the
    // edit is not saved, and the question is asked only once.
    click("b_Close");
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(prompter.texts(ScriptedPrompter::Shown::Question),
              std::vector<std::string>{"Save Changes to Event?"});
    TEventRec e;
    ASSERT_TRUE(events->GetEvent(1, e));
    EXPECT_EQ(e.name(), "Keep");
}

TEST_F(EventFormTest, DeletingTheOnlyEventLeavesAnEmptyEditor)
{
    addEvent("Only", 5, 0);
    open();
    // Deleting asks for no confirmation; the check below expects the prompter to have shown
    // nothing.
    click("b_Delete");
    EXPECT_EQ(events->EventCount(), 0);
    EXPECT_EQ(get<QListWidget>("EventList")->count(), 0);
    EXPECT_FALSE(get<QPushButton>("b_Delete")->isEnabled());
    EXPECT_FALSE(get<QPushButton>("b_Cancel")->isVisible());
    EXPECT_EQ(text("e_EventName"), "") << "the editor no longer shows the deleted event";
    EXPECT_TRUE(prompter.shown().empty()) << "no confirmation question";
}

TEST_F(EventFormTest, DeletingTheSecondOfThreeSelectsTheFirst)
{
    for (const char* name : {"A", "B", "C"})
        addEvent(name, 1, 0);
    open();
    auto* list = get<QListWidget>("EventList");
    // Line B is selected and deleted; the selection then moves to the line above it, A, not to the
    // line after it.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(1)).center());
    click("b_Delete");
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(list->item(1)->text(), "C");
    EXPECT_EQ(list->currentRow(), 0);
    EXPECT_EQ(text("e_EventName"), "A");
}

TEST_F(EventFormTest, BrowseAndConfigWcxFillTheProgram)
{
    open();
    click("b_Add");
    // A queued path is the chooser's answer to the next file request the form makes.
    chooser.queue(wcHome + "PAGER.WCX");
    // Picking PAGER.WCX under wcHome sets the program to wcrun.exe in wcHome and the working
    // directory to wcHome. The parameters become -R followed by the file's name, without its
    // extension, in quotes.
    click("b_ConfigWCX");
    EXPECT_EQ(chooser.requests().back().title, "Select wcCODE Program to Run...");
    EXPECT_EQ(chooser.requests().back().dir, wcHome);
    EXPECT_EQ(text("e_Program").toStdString(), wcHome + "wcrun.exe");
    EXPECT_EQ(text("e_WorkDir").toStdString(), wcHome);
    EXPECT_EQ(text("e_Params"), "-R \"PAGER\"");

    chooser.queue(home + "tools/backup.sh");
    // After Browse, the working directory is the chosen file's directory, with a trailing slash.
    click("b_Browse");
    EXPECT_EQ(chooser.requests().back().title, "Select Application to Run...");
    EXPECT_EQ(text("e_Program").toStdString(), home + "tools/backup.sh");
    EXPECT_EQ(text("e_WorkDir").toStdString(), home + "tools/");

    // A path that does not fit its field is refused, not stored cut short.
    chooser.queue(home + std::string(300, 'x'));
    click("b_Browse");
    EXPECT_EQ(text("e_Program").toStdString(), home + "tools/backup.sh");
    // The warning quotes the refused path.
    ASSERT_EQ(prompter.warnings().size(), 1u);
    EXPECT_NE(prompter.warnings()[0].find(std::string(300, 'x')), std::string::npos);
}

TEST_F(EventFormTest, TestStartsTheProgramOrSaysWhy)
{
    open();
    click("b_Add");
    typeInto("e_Program", QString::fromStdString(home + "missing.sh"));
    // Test checks that the program exists before launching it; when it is missing, the warning is
    // all that happens.
    click("b_Test");
    EXPECT_EQ(prompter.warnings(),
              std::vector<std::string>{"Error:  Program " + home + "missing.sh Not Found!"});

    touch(home + "present.sh");
    typeInto("e_Program", QString::fromStdString(home + "present.sh"));
    typeInto("e_Params", "--now");
    click("cb_RunMini");
    // With cb_RunMini ticked, the launch uses show mode 7 and passes the typed parameters
    // unchanged.
    click("b_Test");
    ASSERT_EQ(launcher.launches().size(), 1u);
    EXPECT_EQ(launcher.launches()[0].params, "--now");
    EXPECT_EQ(launcher.launches()[0].showMode, 7);

    prompter.clear();
    // A launcher failure gives one general warning. Testing never adds an event to the file.
    launcher.setResult(leAccessDenied);
    click("b_Test");
    EXPECT_EQ(prompter.warnings(), std::vector<std::string>{"Error occurred trying to run Event!"});
    EXPECT_EQ(events->EventCount(), 0) << "testing changes nothing in the file";
}

TEST_F(EventFormTest, AnImpossibleTimeIsPointedOut)
{
    // An hour of 25 is stored and shown as it is; lb_TimeNote flags it. Switching to a valid event
    // hides the note, and typing 75 minutes shows it again.
    addEvent("Odd", 25, 0);
    addEvent("Fine", 23, 59);
    open();
    auto* note = get<QLabel>("lb_TimeNote");
    EXPECT_TRUE(note->isVisible());
    EXPECT_EQ(text("e_hour"), "25");
    auto* list = get<QListWidget>("EventList");
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(1)).center());
    EXPECT_FALSE(note->isVisible());
    typeInto("e_Mins", "75");
    EXPECT_TRUE(note->isVisible());

    // The help button passes topic 130 to the help callback.
    click("sb_Help");
    EXPECT_EQ(helpTopics, std::vector<int>{130});
    // SharedMnemonics returns an empty string when no two controls share an Alt letter.
    EXPECT_EQ(kvtest::SharedMnemonics(*form), "") << "each Alt+letter leads to one control";
    // Saves a picture of the form one level above the test binary directory so it can be checked
    // by eye.
    form->grab().save(QString::fromStdString(std::string(KV_TEST_BIN_DIR) + "/../event-form.png"));
}

TEST_F(EventFormTest, TheListShowsEachEventsNextRunAndRunNowStartsTheSelectedOne)
{
    addEvent("Backup", 3, 0); // no day set
    TEventRec e;
    ASSERT_TRUE(events->GetEvent(1, e));
    e.setDay(1, true); // Monday
    ASSERT_TRUE(events->UpdateEvent(e));
    addEvent("Report", 23, 45);
    ASSERT_TRUE(events->GetEvent(2, e));
    e.setDay(6, true); // Saturday
    ASSERT_TRUE(events->UpdateEvent(e));
    touch(home + "Report.sh");
    setClock(2026, 12, 12, 23, 30, 0); // a Saturday night

    std::vector<std::string> ran;
    // The launcher and help callbacks are null here. The run-now callback records each event's
    // name and reports success, and the clock callback makes next-run times count from the
    // fixture's clock.
    form = std::make_unique<TEventForm>(TEventForm::Services{*events, prompter, chooser, nullptr, wcHome,
                                                             nullptr,
                                                             [&ran](const TEventRec& event) {
                                                                 ran.push_back(event.name());
                                                                 return true;
                                                             },
                                                             [this] { return clock.now(); }});
    form->show();
    QApplication::setActiveWindow(form.get());
    auto* list = get<QListWidget>("EventList");
    ASSERT_EQ(list->count(), 2);
    // The next run is stored under Qt::UserRole + 1. From Saturday 23:30, Backup's Monday 03:00
    // comes two days later, and Report's Saturday 23:45 is still 15 minutes ahead on the same
    // night.
    EXPECT_EQ(list->item(0)->data(Qt::UserRole + 1).toString(), "Mon 12/14/26 03:00");
    EXPECT_EQ(list->item(1)->data(Qt::UserRole + 1).toString(), "Sat 12/12/26 23:45");

    // Backup's program is missing: it says so and starts nothing.
    click("b_RunNow");
    ASSERT_EQ(prompter.warnings().size(), 1u);
    EXPECT_EQ(prompter.warnings()[0], "Error:  Program " + home + "Backup.sh Not Found!");
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(1)).center());
    // Report.sh was touched, so Run Now hands the selected event to the callback.
    click("b_RunNow");
    EXPECT_EQ(ran, std::vector<std::string>{"Report"});
    EXPECT_EQ(kvtest::SharedMnemonics(*form), "") << "each Alt+letter leads to one control";
    form->grab().save(QString::fromStdString(std::string(KV_TEST_BIN_DIR) + "/../event-form-next-run.png"));
}

} // namespace
