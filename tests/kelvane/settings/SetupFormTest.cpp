// The Setup dialog over a real board and a Kelvane home, driven as the sysop drives it.

#include "kelvane/settings/SetupForm.h"
#include "common/Profile.h"
#include "common/TextFile.h"
#include "kelvane/db/ExtraUserRec.h"
#include "kelvane/events/WcxData.h"
#include "kelvane/settings/SetupFile.h"
#include "platform/ScriptedFileChooser.h"

#include "tests/kelvane/app/FormFixture.h"
#include "tests/kelvane/events/Mnemonics.h"
#include "tests/platform/QtTestApp.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include <array>
#include <memory>
#include <optional>

namespace {

// Builds the form over a real board, copies two data files from the test source tree, then opens a
// server context and logs in the system before the dialog's wcx store is made over the data
// directory.
class SetupFormTest : public kvtest::FormFixture
{
protected:
    void SetUp() override
    {
        FormFixture::SetUp();
        dataDir = home + "data/";
        for (const char* name : {"Sounds.dat", "wcxrtype.dat"})
            std::filesystem::copy_file(std::string(KV_TEST_SOURCE_DIR) + "/data/" + name, dataDir + name);
        makeForm();
        ASSERT_TRUE(board->WildcatServerCreateContext());
        ASSERT_TRUE(board->LoginSystem());
        // The lambda returns boardDir on each call, so the wcx store sees the fixture's board
        // directory whenever it asks.
        wcx = std::make_unique<TWCXData>(dataDir, prompter, launcher, [this] { return boardDir; });
    }
    void TearDown() override
    {
        // The dialog goes first, since it was built over *wcx.
        dialog.reset();
        wcx.reset();
        FormFixture::TearDown();
    }
    TSetup& open(const std::string& mode = "", int button = 1)
    {
        // Each call replaces any earlier dialog. The callbacks record what the dialog reports: the
        // new home directory, the five sysop switches and each help topic asked for. mode and
        // button choose the opening page and app row, as the AppBar test shows.
        dialog = std::make_unique<TSetup>(
            TSetup::Services{*board, form->userData(), *wcx, form->settings(), prompter, chooser, sounds,
                             home, dataDir, [this](const std::string& dir) { newHome = dir; },
                             [this](const std::array<int32_t, 5>& s) { switches = s; },
                             [this](int topic) { helpTopics.push_back(topic); }},
            mode, button);
        dialog->show();
        // Making it the active window lets clicks and key presses reach its widgets and keeps the
        // focus checks valid.
        QApplication::setActiveWindow(dialog.get());
        return *dialog;
    }
    template <class T> T* get(const char* name)
    {
        // A missing child records a failure but still returns null, so the caller's use of it
        // fails at that point.
        T* w = dialog->findChild<T*>(name);
        EXPECT_TRUE(w) << name;
        return w;
    }
    void page(TSetup::Page p) { dialog->pages()->setCurrentIndex(p); }
    void click(const char* name)
    {
        QWidget* w = get<QWidget>(name);
        // A click on a hidden or disabled widget would quietly do nothing, so this stops the test
        // instead.
        ASSERT_TRUE(w->isVisible() && w->isEnabled()) << name;
        // A check box reacts on its box and caption, which sit at its left end.
        const QPoint at = qobject_cast<QCheckBox*>(w) ? QPoint(8, w->height() / 2) : w->rect().center();
        QTest::mouseClick(w, Qt::LeftButton, {}, at);
    }
    void typeInto(const char* name, const QString& text)
    {
        auto* edit = get<QLineEdit>(name);
        ASSERT_TRUE(edit->isVisible()) << name;
        // Click to focus, select all, erase, then type each character, so the edit changes through
        // the same key handling a user triggers.
        QTest::mouseClick(edit, Qt::LeftButton);
        ASSERT_EQ(QApplication::focusWidget(), edit) << name;
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backspace);
        for (QChar c : text) {
            if (c.unicode() < 0x80)
                QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
            else // a letter beyond ASCII, as a keyboard layout sends it
                QTest::sendKeyEvent(QTest::Click, QApplication::focusWidget(), Qt::Key_unknown, QString(c),
                                    Qt::NoModifier);
        }
    }
    void clickRow(const char* list, int row)
    {
        auto* l = get<QListWidget>(list);
        // Clicks the centre of the row's rectangle in the viewport, so the selection changes
        // through the mouse path.
        QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, l->visualItemRect(l->item(row)).center());
    }
    std::string setupValue(const char* section, const char* key)
    {
        // The <missing> default tells an absent key apart from one stored as empty.
        return ReadProfileString(dataDir + "plsetup.cfg", section, key, "<missing>");
    }

    std::string dataDir;
    ScriptedFileChooser chooser;
    std::unique_ptr<TWCXData> wcx;
    std::unique_ptr<TSetup> dialog;
    // This sentinel shows whether the home callback was ever called.
    std::string newHome = "<not set>";
    // Stays empty until the dialog reports the switches.
    std::optional<std::array<int32_t, 5>> switches;
    std::vector<int> helpTopics;
};

TEST_F(SetupFormTest, OpenedFromButtonSevenShowsItsProgramOnTheAppBarPage)
{
    const std::string program = home + "tools/mailer.sh";
    std::filesystem::create_directories(home + "tools");
    std::ofstream(program) << "#!/bin/sh\n";
    ASSERT_TRUE(WriteProfileString(dataDir + "plsetup.cfg", "ToolBar Applications", "App7", program));
    ASSERT_TRUE(
        WriteProfileString(dataDir + "plsetup.cfg", "ToolBar Applications", "Params7", "Current Node"));
    open("AppBar", 7);
    EXPECT_EQ(dialog->pages()->currentIndex(), TSetup::AppBar);
    // Button 7 selects row 6, since rows count from zero.
    EXPECT_EQ(get<QListWidget>("AppList")->currentRow(), 6);
    EXPECT_EQ(get<QListWidget>("AppList")->currentItem()->text(), "AppButton 7");
    EXPECT_EQ(get<QLineEdit>("E_AppPath")->text().toStdString(), program);
    EXPECT_EQ(get<QLineEdit>("E_Params")->text(), "Current Node");
    EXPECT_EQ(get<QLabel>("L_AppName")->text(), "mailer.sh");
    // Saves a picture of the dialog beside the test binaries; nothing is compared against it.
    dialog->grab().save(QString::fromStdString(std::string(KV_TEST_BIN_DIR) + "/../setup-appbar.png"));

    // Another line keeps what was typed for this one.
    typeInto("E_Params", "-x");
    // Moving to row 0 and back shows that the typed -x was kept for row 7.
    clickRow("AppList", 0);
    EXPECT_EQ(get<QLineEdit>("E_AppPath")->text(), "");
    clickRow("AppList", 6);
    EXPECT_EQ(get<QLineEdit>("E_Params")->text(), "-x");
    click("B_Clear");
    EXPECT_EQ(get<QLineEdit>("E_AppPath")->text(), "");
    // BitBtn1 is OK: Clear only emptied the fields, and OK writes both keys as empty.
    click("BitBtn1");
    EXPECT_EQ(setupValue("ToolBar Applications", "App7"), "");
    EXPECT_EQ(setupValue("ToolBar Applications", "Params7"), "");

    // A new dialog with no mode or button starts on General at row 0.
    open();
    EXPECT_EQ(dialog->pages()->currentIndex(), TSetup::General);
    EXPECT_EQ(get<QListWidget>("AppList")->currentRow(), 0);
}

TEST_F(SetupFormTest, PasswordsThatCannotBeReadBackAreRefusedWithTheReason)
{
    struct Case
    {
        QString typed;
        const char* reason; // nullptr: accepted
    } cases[] = {
        {" secret ", "A password may not begin and end with a blank."},
        {QString::fromUtf8("caf\xC3\xBE"), "\xC3\xBE"}, // þ
        {QString::fromUtf8("\xC3\xBF"
                           "es"),
         "\xC3\xBF"}, // ÿ
        {"trailing ", nullptr},
        {" leading", nullptr},
    };
    // Each case clears the prompter and opens a fresh dialog, so warnings are counted per case.
    for (const Case& c : cases) {
        prompter.clear();
        open();
        page(TSetup::PasswordProtect);
        // þ and ÿ go through the non-ASCII branch of typeInto; as Latin-1 bytes they are 0xFE and
        // 0xFF, which the setup file refuses.
        typeInto("e_Password", c.typed);
        click("BitBtn1");
        if (c.reason) {
            ASSERT_EQ(prompter.warnings().size(), 1u) << c.typed.toStdString() << " typed as "
                                                      << get<QLineEdit>("e_Password")->text().toStdString();
            // A refused password shows one warning naming the reason or the offending letter,
            // keeps the dialog open on the password page and writes nothing.
            EXPECT_NE(prompter.warnings()[0].find(c.reason), std::string::npos) << prompter.warnings()[0];
            EXPECT_TRUE(dialog->isVisible()) << "the dialog stays open";
            EXPECT_EQ(dialog->pages()->currentIndex(), TSetup::PasswordProtect);
            EXPECT_EQ(setupValue("General", "wcInfo"), "<missing>") << "nothing was written";
        } else {
            EXPECT_TRUE(prompter.warnings().empty()) << prompter.warnings()[0];
            EXPECT_FALSE(dialog->isVisible());
            // An accepted password closes the dialog and reads back exactly as typed, with its
            // single-end blank kept.
            EXPECT_EQ(SetupFile(dataDir).ReadSetupText("wcInfo"), c.typed.toStdString());
        }
    }
}

TEST_F(SetupFormTest, OkWritesTheSetupFileKelvaneCfgAndTheSysopsSwitches)
{
    const std::string wcHome = (root / "wc new").string();
    std::filesystem::create_directories(wcHome);
    // Set before opening, so the later check can show that a non-numeric entry leaves 5 in place.
    form->settings().refreshRate = 5;
    open();
    // Opening gives the sysop an extra record.
    TExtraUserRec extra;
    ASSERT_TRUE(form->userData().FindExtraRecord(extra, 1));
    EXPECT_EQ(get<QLineEdit>("SysopName")->text(), "Sysop");
    EXPECT_EQ(get<QLineEdit>("plDirectory")->text().toStdString(), home);
    EXPECT_EQ(get<QComboBox>("cb_NewUserSecurity")->currentText(), "New User");
    EXPECT_GE(get<QComboBox>("cb_NewUserSecurity")->count(), 2);

    typeInto("BBSname", "Night Owl BBS");
    typeInto("wcDirectory", QString::fromStdString(wcHome));
    typeInto("e_RefreshRate", "fast");
    typeInto("e_SysopMailTimer", "0");
    // One click on this box, after which sysopMailOn reads false.
    click("cb_CheckSysopMail");
    page(TSetup::Sounds);
    clickRow("SoundList", 1);
    click("cb_Sound_ON");
    typeInto("Path_Sound", "/snd/bye.wav");
    // Leaving row 1 for row 0 must keep its switch and path; the keys after OK show row 1 is User
    // Logged Out.
    clickRow("SoundList", 0);
    page(TSetup::NewUsers);
    click("cb_HighLight_NewUsers");
    // The trailing blank is dropped on saving, so NEW! is stored.
    typeInto("e_HighLightChar", "NEW! ");
    page(TSetup::PasswordProtect);
    typeInto("e_Password", "owl");
    click("cb_Protect");
    click("cb_Reports");
    dialog->grab().save(QString::fromStdString(std::string(KV_TEST_BIN_DIR) + "/../setup-password.png"));
    click("BitBtn1");
    ASSERT_TRUE(prompter.warnings().empty()) << prompter.warnings()[0];

    EXPECT_EQ(setupValue("General", "BBSName"), "Night Owl BBS");
    EXPECT_EQ(setupValue("General", "SysopName"), "Sysop");
    EXPECT_EQ(setupValue("General", "wcHomeDir"), wcHome);
    // owl is stored scrambled, each byte raised by two.
    EXPECT_EQ(setupValue("General", "wcInfo"), "qyn");
    EXPECT_EQ(setupValue("NewUser", "Highlight"), "1");
    EXPECT_EQ(setupValue("NewUser", "HighlightChar"), "NEW!");
    EXPECT_EQ(setupValue("SoundsON_OFF", "User Logged Out"), "1");
    EXPECT_EQ(setupValue("SoundPaths", "User Logged Out"), "/snd/bye.wav");
    EXPECT_EQ(setupValue("SoundsON_OFF", "User Signing On"), "0");
    EXPECT_EQ(setupValue("Logon", "NormalProcedure"), "1");
    EXPECT_EQ(newHome, wcHome);
    std::vector<std::string> cfg;
    ASSERT_TRUE(ReadTextLines(wcHome + "/kelvane.cfg", cfg));
    // kelvane.cfg in the new wc home holds one line, the Kelvane home.
    EXPECT_EQ(cfg, std::vector<std::string>{home});

    EXPECT_EQ(form->settings().refreshRate, 5) << "a refresh rate that is not a number leaves the old one";
    EXPECT_EQ(form->settings().sysopMailTimer, 0);
    EXPECT_FALSE(form->settings().sysopMailOn);
    ASSERT_TRUE(form->userData().FindExtraRecord(extra, 1));
    // The checked boxes land as -1 and unchecked ones as 0, both in the sysop's extra record and
    // in the switch array passed back.
    EXPECT_EQ(extra.zTag(), -1);
    EXPECT_EQ(extra.reserved(1), 0);
    EXPECT_EQ(extra.reserved(4), -1);
    ASSERT_TRUE(switches.has_value());
    EXPECT_EQ(*switches, (std::array<int32_t, 5>{-1, 0, 0, 0, -1}));

    // Opened again, it shows what was stored.
    open();
    // The password field shows the descrambled text.
    EXPECT_EQ(get<QLineEdit>("e_Password")->text(), "owl");
    EXPECT_TRUE(get<QCheckBox>("cb_Protect")->isChecked());
    EXPECT_TRUE(get<QCheckBox>("cb_Reports")->isChecked());
    EXPECT_EQ(get<QLineEdit>("e_HighLightChar")->text(), "NEW!");
}

TEST_F(SetupFormTest, CancelWritesNothingButKeepsTheNodeCountTypedAndTheWcxList)
{
    // Current node 9 lies above the node count typed below, so it must follow the count down.
    form->settings().setMaxNodes(10);
    form->settings().setCurrentNode(9);
    open();
    typeInto("BBSname", "Not kept");
    typeInto("e_TotalNodes", "4");
    // Each change applies without OK: the current node is pulled down to 4, and 200 is capped at
    // 80.
    EXPECT_EQ(form->settings().maxNodes(), 4) << "taken at once";
    EXPECT_EQ(form->settings().currentNode(), 4);
    typeInto("e_TotalNodes", "200");
    EXPECT_EQ(form->settings().maxNodes(), 80);

    page(TSetup::WcxPrograms);
    // The chooser returns this path for the next request; the name field shows it without
    // directory or extension.
    chooser.queue(boardDir + "MAIL.WCX");
    click("bt_Add");
    EXPECT_EQ(chooser.requests().back().title, "Select a wcx Program...");
    EXPECT_EQ(get<QLineEdit>("e_wcxName")->text(), "MAIL");
    EXPECT_EQ(get<QPushButton>("bt_Add")->text(), "Save");
    EXPECT_EQ(get<QPushButton>("bt_Remove")->text(), "Cancel");
    // After a pick, focus moves to the parameters edit, so keyClicks types 5 there.
    EXPECT_EQ(QApplication::focusWidget(), get<QLineEdit>("e_wcxParams"));
    QTest::keyClicks(QApplication::focusWidget(), "5");
    auto* types = get<QComboBox>("cb_WhenToRun");
    types->setFocus();
    // Four steps down from the first entry select index 4, which is stored as whenToRun 4.
    for (int i = 0; i < 4; ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    EXPECT_EQ(types->currentText(), "After Caller Logoff");
    EXPECT_TRUE(get<QCheckBox>("cb_RunMin")->isEnabled());
    click("cb_RunMin");
    // Save stores the entry in the wcx store at once, which is why Cancel later leaves it in
    // place.
    click("bt_Add");
    EXPECT_EQ(get<QPushButton>("bt_Add")->text(), "Add");
    EXPECT_EQ(get<QPushButton>("bt_Remove")->text(), "Remove");
    EXPECT_EQ(get<QListWidget>("wcCodeList")->currentRow(), 0);
    dialog->grab().save(QString::fromStdString(std::string(KV_TEST_BIN_DIR) + "/../setup-wcx.png"));
    click("BitBtn2");
    EXPECT_FALSE(dialog->isVisible());

    EXPECT_EQ(setupValue("General", "BBSName"), "<missing>") << "Cancel writes nothing to the setup file";
    // The count typed earlier stays at 80 after Cancel.
    EXPECT_EQ(form->settings().maxNodes(), 80);
    TWcxRec r;
    ASSERT_EQ(wcx->WcxCount(), 1);
    ASSERT_TRUE(wcx->GetWcx(1, r));
    EXPECT_EQ(r.name(), "MAIL");
    EXPECT_EQ(r.parameters(), "5");
    EXPECT_EQ(r.whenToRun(), 4);
    EXPECT_TRUE(r.runMinimized());
}

TEST_F(SetupFormTest, TheWcxPageAsksBeforeLeavingChangesAndRemovesOnYes)
{
    for (const char* name : {"FIRST", "SECOND"}) {
        TWcxRec r;
        r.setName(name);
        ASSERT_TRUE(wcx->AddWcx(r));
    }
    open();
    page(TSetup::WcxPrograms);
    EXPECT_EQ(get<QLineEdit>("e_wcxName")->text(), "FIRST");
    EXPECT_FALSE(get<QCheckBox>("cb_RunMin")->isEnabled());
    // Editing a stored entry turns Add into Save, marking unsaved changes.
    typeInto("e_wcxParams", "-q");
    EXPECT_EQ(get<QPushButton>("bt_Add")->text(), "Save");
    // The answer is queued before the click that leaves the row, so the save question is answered
    // yes and -q is stored.
    prompter.queueYesNo(true);
    clickRow("wcCodeList", 1);
    EXPECT_EQ(prompter.texts(ScriptedPrompter::Shown::Question),
              std::vector<std::string>{"Save Changes to WCX?"});
    TWcxRec r;
    ASSERT_TRUE(wcx->GetWcx(1, r));
    EXPECT_EQ(r.parameters(), "-q");

    clickRow("wcCodeList", 1);
    EXPECT_EQ(get<QLineEdit>("e_wcxName")->text(), "SECOND");
    prompter.clear();
    prompter.queueYesNo(true);
    // Yes removes the entry, and the list and the fields fall back to FIRST.
    click("bt_Remove");
    EXPECT_EQ(prompter.texts(ScriptedPrompter::Shown::Question),
              std::vector<std::string>{"Remove WCX \r SECOND \r from list?"});
    EXPECT_EQ(wcx->WcxCount(), 1);
    EXPECT_EQ(get<QListWidget>("wcCodeList")->count(), 1);
    EXPECT_EQ(get<QLineEdit>("e_wcxName")->text(), "FIRST");

    // Run and Config go through the runner; an empty Config program asks for one.
    std::ofstream(boardDir + "FIRST.wcx") << "x";
    click("bt_Run");
    ASSERT_FALSE(launcher.launches().empty());
    // The launch passes -r, the quoted name, then the stored parameters.
    EXPECT_EQ(launcher.launches().back().params, "-r  \"FIRST\" -q");
    prompter.clear();
    // A 100-character name makes the path too long for the config field, so it is refused with one
    // warning.
    chooser.queue("/srv/wc5/" + std::string(100, 'c') + ".WCX");
    click("bt_Cfg");
    EXPECT_EQ(chooser.requests().back().title, "Select this WCX's Config Program...");
    EXPECT_EQ(get<QLineEdit>("e_cfgName")->text(), "") << "a path longer than its field is refused";
    EXPECT_EQ(prompter.warnings().size(), 1u);
    chooser.queue("/srv/wc5/FIRSTCFG.WCX");
    click("bt_Cfg");
    EXPECT_EQ(get<QLineEdit>("e_cfgName")->text(), "/srv/wc5/FIRSTCFG.WCX");
}

TEST_F(SetupFormTest, HelpFollowsThePage)
{
    open();
    // Each page's expected help topic; 0 marks a page whose help button asks for no topic.
    const std::pair<TSetup::Page, int> pages[] = {{TSetup::General, 225},     {TSetup::Sounds, 230},
                                                  {TSetup::AppBar, 110},      {TSetup::NewUsers, 170},
                                                  {TSetup::WcxPrograms, 275}, {TSetup::PasswordProtect, 0}};
    std::vector<int> expected;
    for (const auto& [p, topic] : pages) {
        page(p);
        EXPECT_EQ(kvtest::SharedMnemonics(*dialog), "") << "page " << p;
        click("sb_help");
        if (topic)
            expected.push_back(topic);
    }
    // Topics arrive in page order, with none from the password page.
    EXPECT_EQ(helpTopics, expected);
    page(TSetup::General);
    dialog->grab().save(QString::fromStdString(std::string(KV_TEST_BIN_DIR) + "/../setup-general.png"));
}

} // namespace
