// The User Properties, Add New User and unsaved-changes windows, driven from the keyboard
// the way a sysop does: keys go to the widget that has the focus. A real board in a temporary
// directory, scripted prompts, offscreen.

#include "kelvane/users/AddNewUser.h"
#include "kelvane/users/NewUserAdder.h"
#include "kelvane/users/UserProperties.h"
#include "kelvane/users/uProperties.h"
#include "kelvane/users/upchg.h"

#include "common/Text.h"
#include "tests/kelvane/users/KeyInput.h"
#include "tests/kelvane/users/UsersFixture.h"
#include "tests/platform/QtTestApp.h"

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>

namespace kvtest {
namespace {

QString AccessibleName(QWidget* w)
{
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(w);
    return face ? face->text(QAccessible::Name) : QString();
}

// Where the screenshots go (looked at by hand).
QString ShotDir()
{
    const QByteArray dir = qgetenv("KV_BIN_DIR");
    return dir.isEmpty() ? QStringLiteral("/tmp") : QString::fromLocal8Bit(dir);
}

// Builds the editor's logic and window afresh in each test, over the fixture's board, prompts and
// clock.
class UserWindowsTest : public UsersFixture
{
protected:
    void TearDown() override
    {
        // The window is released before the logic it was built on, and both before the base class
        // releases the data and the counting board they use.
        window.reset();
        logic.reset();
        UsersFixture::TearDown();
    }
    // Each call builds a new UserProperties and a new window over it, then activates the window so
    // that keys typed by the test reach its focus widget.
    TuProperties& open()
    {
        logic = std::make_unique<UserProperties>(*data, *counting, prompter, saveChanges, clock);
        window = std::make_unique<TuProperties>(*logic);
        Activate(window.get());
        return *window;
    }
    // Ctrl+Tab until the page shows.
    void goToPage(int page)
    {
        // At most PageCount presses of Ctrl+Tab, so a page that never comes up ends in the
        // assertion below instead of looping forever.
        for (int i = 0; i < PageCount && window->pages()->currentIndex() != page; ++i)
            Key(Qt::Key_Tab, Qt::ControlModifier);
        ASSERT_EQ(window->pages()->currentIndex(), page);
    }

    std::unique_ptr<UserProperties> logic;
    std::unique_ptr<TuProperties> window;
};

// For every box in the Boxes() table except the disabled language box, this goes to the box's
// page, presses Alt with the letter after '&' in its caption, and checks that focus lands on that
// box and that the box carries the caption as its accessible name.
TEST_F(UserWindowsTest, EveryBoxIsReachedByItsCaptionAndNamedByIt)
{
    TuProperties& w = open();
    for (const BoxInfo& info : Boxes()) {
        if (info.kind == BoxKind::Language)
            continue; // disabled
        goToPage(info.page);
        // Check boxes come from checkBox() and the rest from edit(); the cast gives both arms of
        // the conditional one type.
        QWidget* box =
            info.kind == BoxKind::Check ? static_cast<QWidget*>(w.checkBox(info.box)) : w.edit(info.box);
        ASSERT_NE(box, nullptr) << info.objectName;
        EXPECT_EQ(box->objectName(), info.objectName);
        const std::string caption = info.caption;
        // A caption without '&' has no keyboard shortcut, so the test stops there rather than
        // reading past the end of the string.
        const auto amp = caption.find('&');
        ASSERT_NE(amp, std::string::npos) << info.objectName;
        // Qt's key codes of letters and digits are their capital ASCII codes.
        Key(static_cast<unsigned char>(UpperChar(caption[amp + 1])), Qt::AltModifier);
        EXPECT_EQ(QApplication::focusWidget(), box) << info.objectName;
        // Grouped variable boxes are named "Comment " plus the caption from its shortcut letter
        // on; every other box is named by its caption as PlainCaption renders it.
        if (info.kind == BoxKind::Variable && info.group)
            EXPECT_EQ(AccessibleName(box).toStdString(), "Comment " + caption.substr(amp + 1))
                << info.objectName;
        else
            EXPECT_EQ(AccessibleName(box).toStdString(), PlainCaption(info.caption)) << info.objectName;
    }
    EXPECT_EQ(AccessibleName(w.edit(Box::City)), "City:");
    // The access profile and security combos are not in the table, so their shortcuts are checked
    // here on the General page.
    goToPage(pgGeneral);
    Key(Qt::Key_P, Qt::AltModifier);
    EXPECT_EQ(QApplication::focusWidget(), w.accessProfile());
    Key(Qt::Key_S, Qt::AltModifier);
    EXPECT_EQ(QApplication::focusWidget(), w.security());
    // A combo box's name is its value; its caption is its label (the buddy relation).
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(w.security());
    ASSERT_NE(face, nullptr);
    QStringList labels;
    // Collects the name of each widget that the accessibility layer reports as a label of the
    // security combo.
    for (const auto& relation : face->relations(QAccessible::Label))
        labels << relation.first->text(QAccessible::Name);
    EXPECT_TRUE(labels.contains("Setting:")) << labels.join(", ").toStdString();
}

// Checks how the window first looks: the title and notes label carry the account name, the six
// tabs, the buttons, the disabled language box, the read-only user id and the maximum lengths. It
// then saves one screenshot per page.
TEST_F(UserWindowsTest, OpensOnGeneralWithTheAccountInTheCaption)
{
    TuProperties& w = open();
    EXPECT_EQ(w.windowTitle(), "User Properties for Ann Archer");
    EXPECT_EQ(w.notesLabel()->text(), "Notes on Ann Archer");
    EXPECT_EQ(w.pages()->currentIndex(), pgGeneral);
    QStringList tabs;
    for (int i = 0; i < w.pages()->count(); ++i)
        tabs << w.pages()->tabText(i);
    EXPECT_EQ(tabs,
              (QStringList{"General", "Location", "Preferences", "File Statistics", "and More", "Notes"}));
    for (const char* name : {"BitBtnOK", "BitBtnCancel", "b_UserDelete", "b_password"})
        EXPECT_NE(w.findChild<QPushButton*>(name), nullptr) << name;
    // OK is the default button, so Return anywhere that does not take it closes the window through
    // OK; the later tests rely on this.
    EXPECT_TRUE(w.findChild<QPushButton*>("BitBtnOK")->isDefault());
    EXPECT_TRUE(w.findChild<QPushButton*>("BitBtnOK")->font().bold());
    EXPECT_FALSE(w.edit(Box::Language)->isEnabled());
    EXPECT_FALSE(w.findChild<QToolButton*>("sbLanguageUp")->isEnabled());
    EXPECT_TRUE(w.edit(Box::UserId)->isReadOnly());
    EXPECT_EQ(w.edit(Box::Title)->maxLength(), 11);
    EXPECT_EQ(w.edit(Box::AccountName)->maxLength(), 71);
    EXPECT_EQ(w.edit(Box::Fax)->maxLength(), 26);
    EXPECT_EQ(w.edit(Box::Comment1)->maxLength(), 79);
    EXPECT_EQ(w.edit(Box::LinesPerPage)->maxLength(), 2);
    EXPECT_EQ(w.security()->lineEdit()->maxLength(), 23);

    // Pages are switched directly here, not by keys; the file names count pages from 1.
    for (int page = 0; page < PageCount; ++page) {
        w.pages()->setCurrentIndex(page);
        EXPECT_TRUE(w.grab().save(ShotDir() + QStringLiteral("/TuProperties-%1.png").arg(page + 1)));
    }
}

// With nothing edited, Return accepts the window without asking. writes() sums every counted write
// method, so 0 means the board was never written.
TEST_F(UserWindowsTest, EnterWithoutChangesClosesWithoutPromptOrWrite)
{
    TuProperties& w = open();
    Key(Qt::Key_Return);
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(w.result(), QDialog::Accepted);
    EXPECT_EQ(saveChanges.asked, 0);
    EXPECT_EQ(counting->writes(), 0);
}

TEST_F(UserWindowsTest, ACityTypedAndSavedReachesTheBoard)
{
    TuProperties& w = open();
    goToPage(pgLocation);
    Key(Qt::Key_I, Qt::AltModifier);
    Key(Qt::Key_A, Qt::ControlModifier);
    Type("Bath");
    saveChanges.answers.push_back(SaveChangesPrompt::Answer::Save);
    Key(Qt::Key_Return);
    EXPECT_EQ(saveChanges.asked, 1);
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(boardUser(ann).City(), "Bath");
    EXPECT_EQ(counting->updates, 1);
}

// Go Back keeps the window open with the edit and puts focus back in City. Escape then rejects it
// without a second question (asked stays 1) and writes nothing.
TEST_F(UserWindowsTest, GoBackKeepsTheEditsAndEscapeDiscardsThem)
{
    TuProperties& w = open();
    goToPage(pgLocation);
    Key(Qt::Key_I, Qt::AltModifier);
    Type("Wells");
    saveChanges.answers.push_back(SaveChangesPrompt::Answer::GoBack);
    Key(Qt::Key_Return);
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.edit(Box::City)->text(), "Wells");
    EXPECT_EQ(QApplication::focusWidget(), w.edit(Box::City));

    Key(Qt::Key_Escape);
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(w.result(), QDialog::Rejected);
    EXPECT_EQ(saveChanges.asked, 1);
    EXPECT_EQ(counting->writes(), 0);
    EXPECT_NE(boardUser(ann).City(), "Wells");
}

TEST_F(UserWindowsTest, SpinBoxesStepWithArrowKeysAndButtons)
{
    // The protocol is set to 8 on the board before the window opens. Up steps from "ZedZap" to
    // "Hydra", which is saved as 9, so the final down step lands back on the value written.
    changeAnn([](TUserRec& u) { u.setInt32At(TUserRec::oProtocol, 8); });
    TuProperties& w = open();
    goToPage(pgPreferences);
    Key(Qt::Key_P, Qt::AltModifier);
    ASSERT_EQ(QApplication::focusWidget(), w.edit(Box::Protocol));
    EXPECT_EQ(w.edit(Box::Protocol)->text(), "ZedZap");
    Key(Qt::Key_Up);
    EXPECT_EQ(w.edit(Box::Protocol)->text(), "Hydra");
    QTest::mouseClick(w.findChild<QToolButton*>("sbProtocolUp"), Qt::LeftButton);
    EXPECT_EQ(w.edit(Box::Protocol)->text(), "none");
    Key(Qt::Key_Down);
    EXPECT_EQ(w.edit(Box::Protocol)->text(), "Hydra");
    // The protocol box only steps; typed characters are ignored.
    Type("x"); // read-only: typing changes nothing
    EXPECT_EQ(w.edit(Box::Protocol)->text(), "Hydra");
    // The packet box's down button also counts as a change, so changesMade() is true before
    // Return.
    QTest::mouseClick(w.findChild<QToolButton*>("sbPacketDown"), Qt::LeftButton);
    EXPECT_EQ(w.edit(Box::Packet)->text(), "QWK");
    EXPECT_TRUE(logic->changesMade());

    saveChanges.answers.push_back(SaveChangesPrompt::Answer::Save);
    Key(Qt::Key_Return);
    EXPECT_EQ(boardUser(ann).Protocol(), 9);
}

TEST_F(UserWindowsTest, TheBirthdateBoxUpdatesTheAge)
{
    // With this fixed clock, "02/29/60" and "02/29/1960" give the same age, 65. The truncated year
    // "1" gives 124, and text that is not a date shows "n/a".
    clock.set(CalendarTime{2026, 2, 10, 9, 0, 0, 0, 2});
    TuProperties& w = open();
    // The birthdate box is on General, where the window opens, so no page change is needed.
    Key(Qt::Key_B, Qt::AltModifier);
    Key(Qt::Key_A, Qt::ControlModifier);
    Type("02/29/60");
    EXPECT_EQ(w.edit(Box::Birthdate)->text(), "02/29/60");
    EXPECT_EQ(w.ageLabel()->text(), "Age: 65");
    Key(Qt::Key_A, Qt::ControlModifier);
    Type("02/29/1960");
    EXPECT_EQ(w.ageLabel()->text(), "Age: 65");
    Key(Qt::Key_Backspace);
    Key(Qt::Key_Backspace);
    Key(Qt::Key_Backspace);
    EXPECT_EQ(w.ageLabel()->text(), "Age: 124"); // "02/29/1": 1901
    Key(Qt::Key_A, Qt::ControlModifier);
    Type("Feb 29");
    EXPECT_EQ(w.ageLabel()->text(), "Age: n/a");
}

TEST_F(UserWindowsTest, TheProfilePairFromTheKeyboard)
{
    // Ann's two security profile slots get different names, so the security combo shows which slot
    // the access profile line has picked.
    changeAnn([](TUserRec& u) {
        u.setSecurityProfile(0, "Regular");
        u.setSecurityProfile(1, "Internet");
    });
    TuProperties& w = open();
    EXPECT_EQ(w.security()->currentText(), "Regular");
    Key(Qt::Key_P, Qt::AltModifier);
    // Moving between slots is not an edit: changesMade() stays false.
    Key(Qt::Key_Down); // line 2: the second slot
    EXPECT_EQ(w.accessProfile()->currentIndex(), 1);
    EXPECT_EQ(w.security()->currentText(), "Internet");
    EXPECT_EQ(w.security()->count(), 6); // five access profiles and the empty entry
    EXPECT_FALSE(logic->changesMade());
    Key(Qt::Key_S, Qt::AltModifier);
    Key(Qt::Key_A, Qt::ControlModifier);
    // Typing in the security combo writes into slot 1 of the current user at once, before any
    // save, and marks the record changed.
    Type("Doors");
    EXPECT_EQ(data->currentUser().SecurityProfile(1), "Doors");
    EXPECT_TRUE(logic->changesMade());
    // Enter in the box is OK.
    saveChanges.answers.push_back(SaveChangesPrompt::Answer::NoSave);
    Key(Qt::Key_Return);
    EXPECT_EQ(saveChanges.asked, 1);
    EXPECT_FALSE(w.isVisible());
}

// Word wrap starts on and tabs start off, so Tab first moves focus out of the notes. After Alt+T
// and Alt+W toggle the boxes, WaitFor polls until the change shows. Then Tab inserts a tab
// character.
TEST_F(UserWindowsTest, NotesWithWordWrapAndTabs)
{
    TuProperties& w = open();
    goToPage(pgNotes);
    QPlainTextEdit* notes = w.notes();
    EXPECT_EQ(notes->lineWrapMode(), QPlainTextEdit::WidgetWidth);
    QTest::mouseClick(notes->viewport(), Qt::LeftButton);
    ASSERT_EQ(QApplication::focusWidget(), notes);
    Type("Chess");
    Key(Qt::Key_Tab); // Tabs off: the Tab key leaves the box
    EXPECT_NE(QApplication::focusWidget(), notes);
    Key(Qt::Key_T, Qt::AltModifier); // "&Tabs" on
    EXPECT_TRUE(WaitFor([&] { return w.findChild<QCheckBox*>("cb_Tabs")->isChecked(); }));
    Key(Qt::Key_W, Qt::AltModifier); // "&Word Wrap" off
    EXPECT_TRUE(WaitFor([&] { return notes->lineWrapMode() == QPlainTextEdit::NoWrap; }));
    // Clicking the viewport puts focus back in the notes, and End moves the cursor past "Chess"
    // before the tab goes in.
    QTest::mouseClick(notes->viewport(), Qt::LeftButton);
    Key(Qt::Key_End);
    Key(Qt::Key_Tab);
    Type("club");
    EXPECT_EQ(notes->toPlainText(), "Chess\tclub");

    // OK saves the note alone, without the question.
    w.findChild<QPushButton*>("BitBtnOK")->click();
    EXPECT_EQ(saveChanges.asked, 0);
    // The note goes to "<user id>.nts" in the data directory with CRLF line ends, and the board is
    // not written.
    EXPECT_EQ(ReadBytes(path(IntText(ann) + ".nts")), "Chess\tclub\r\n");
    EXPECT_EQ(counting->writes(), 0);
}

// The queued password text is stored upper-cased. A yes to the delete question closes the window
// and reports the deletion once.
TEST_F(UserWindowsTest, PasswordAndDeleteButtons)
{
    TuProperties& w = open();
    prompter.queueText("new one");
    w.findChild<QPushButton*>("b_password")->click();
    EXPECT_EQ(data->currentUser().Password(), "NEW ONE");
    prompter.queueYesNo(true);
    w.findChild<QPushButton*>("b_UserDelete")->click();
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(prompter.infos(), std::vector<std::string>{"Ann Archer was deleted."});
}

// Each case uses a fresh question window. Escape gives the same answer as the Go Back button.
TEST_F(UserWindowsTest, TheUnsavedChangesQuestion)
{
    const struct
    {
        const char* button; // nullptr: Escape
        SaveChangesPrompt::Answer answer;
    } cases[] = {{"b_SaveChanges", SaveChangesPrompt::Answer::Save},
                 {"b_NoSave", SaveChangesPrompt::Answer::NoSave},
                 {"b_GoBack", SaveChangesPrompt::Answer::GoBack},
                 {nullptr, SaveChangesPrompt::Answer::GoBack}};
    for (const auto& c : cases) {
        Tupchg prompt;
        Activate(&prompt);
        EXPECT_EQ(prompt.windowTitle(), "NOTE!");
        EXPECT_EQ(prompt.findChild<QLabel*>("lbNote")->text(), "Changes were made on this User's data!");
        EXPECT_TRUE(prompt.findChild<QLabel*>("lbNote")->font().bold());
        if (c.button)
            prompt.findChild<QPushButton*>(c.button)->click();
        else
            Key(Qt::Key_Escape);
        EXPECT_FALSE(prompt.isVisible());
        // AnswerOf turns the window's result code back into a SaveChangesPrompt answer.
        EXPECT_EQ(Tupchg::AnswerOf(prompt.result()), c.answer) << (c.button ? c.button : "Escape");
    }
    // A separate window is shown without being run, only for the screenshot.
    Tupchg shot;
    shot.show();
    EXPECT_TRUE(shot.grab().save(ShotDir() + "/Tupchg.png"));
}

// Same structure as the editor fixture: the window is released before the NewUserAdder it was
// built on.
class AddNewUserWindowTest : public UsersFixture
{
protected:
    void TearDown() override
    {
        window.reset();
        adder.reset();
        UsersFixture::TearDown();
    }
    TAddNewUser& open()
    {
        adder = std::make_unique<NewUserAdder>(*data, *counting, prompter);
        window = std::make_unique<TAddNewUser>(*adder);
        Activate(window.get());
        return *window;
    }
    std::unique_ptr<NewUserAdder> adder;
    std::unique_ptr<TAddNewUser> window;
};

// Focus starts in the name box. Alt+S and Alt+P move to the security combo and the password, and
// the password is shown as typed. Return adds the user with the name and password upper-cased and
// the security setting in slot 0.
TEST_F(AddNewUserWindowTest, ThreeEntriesTypedAndEnterAddTheUser)
{
    TAddNewUser& w = open();
    EXPECT_EQ(w.windowTitle(), "Add New User");
    EXPECT_EQ(QApplication::focusWidget(), w.nameBox());
    // Six entries, the same count the editor's security combo has.
    EXPECT_EQ(w.securityBox()->count(), 6);
    EXPECT_EQ(w.securityBox()->currentText(), "");
    EXPECT_EQ(AccessibleName(w.nameBox()), "Enter New User's Name:");
    EXPECT_EQ(w.nameBox()->maxLength(), 71);
    EXPECT_EQ(w.passwordBox()->maxLength(), 31);
    EXPECT_EQ(w.securityBox()->lineEdit()->maxLength(), 23);
    EXPECT_TRUE(w.grab().save(ShotDir() + "/TAddNewUser.png"));

    Type("ivy irons");
    Key(Qt::Key_S, Qt::AltModifier);
    Type("Validated");
    Key(Qt::Key_P, Qt::AltModifier);
    Type("open sesame");
    EXPECT_EQ(w.passwordBox()->echoMode(), QLineEdit::Normal);
    Key(Qt::Key_Return);
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(w.result(), TAddNewUser::Ok);
    EXPECT_EQ(data->currentUser().name(), "IVY IRONS");
    EXPECT_EQ(data->currentUser().SecurityProfile(0), "Validated");
    EXPECT_EQ(data->currentUser().Password(), "OPEN SESAME");
}

// With the security box left empty, Return warns once and keeps the dialog open with its entries.
// adds counts calls even when refused, so 0 means AddNewUser was never called. Escape then gives
// Cancel.
TEST_F(AddNewUserWindowTest, TwoEntriesKeepTheDialogOpen)
{
    TAddNewUser& w = open();
    Type("Jo Jones");
    Key(Qt::Key_P, Qt::AltModifier);
    Type("pw");
    Key(Qt::Key_Return);
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(prompter.warnings().size(), 1u);
    EXPECT_EQ(w.nameBox()->text(), "Jo Jones");
    EXPECT_EQ(w.passwordBox()->text(), "pw");
    EXPECT_EQ(counting->adds, 0);

    Key(Qt::Key_Escape);
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(w.result(), TAddNewUser::Cancel);
}

// Tab order is name, security, password. Bob Baker is already on the board, so the dialog closes
// with Abort and never calls AddNewUser.
TEST_F(AddNewUserWindowTest, ATakenNameAborts)
{
    TAddNewUser& w = open();
    Type("bob baker");
    Key(Qt::Key_Tab);
    Type("Guest");
    Key(Qt::Key_Tab);
    Type("pw");
    Key(Qt::Key_Return);
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(w.result(), TAddNewUser::Abort);
    EXPECT_EQ(counting->adds, 0);
}

} // namespace
} // namespace kvtest
