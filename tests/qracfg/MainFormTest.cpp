/*
 * Exercises the configuration window TMainForm through its widgets, each looked up by object name,
 * over a fresh temporary directory for every test. Each test first writes dozera.cfg and any list
 * or keyword files, then calls open() to build and show the form, drives buttons, edits and
 * drop-downs, and finally checks the files on disk and what the prompter showed. Questions are
 * answered from a ScriptedPrompter, whose yes/no answers must be queued before the action that
 * asks. File choices come from a ScriptedFileChooser, whose paths are queued the same way. The
 * QApplication these widgets need comes from the global test environment in QtTestApp.h, which is
 * set up before the first test.
 */
#include "qracfg/MainForm.h"
#include "qracfg/HelpDialog.h"
#include "qracfg/RadioGroup.h"

#include "QracfgTestFiles.h"
#include "platform/ScriptedFileChooser.h"
#include "platform/ScriptedPrompter.h"
#include "tests/platform/QtTestApp.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>

#include <QApplication>
#include <QWindow>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

using qracfgtest::CrLf;
using qracfgtest::TempDir;

namespace {

// Builds a seventeen-line CR LF configuration: fifteen values followed by a comment line and one
// more line. line4 fills the display-name value and line7 the header path. Passing "" as line7
// gives an empty header path, which a save turns into "none".
std::string Config(const std::string& line4, const std::string& line7 = "hdr.bbs")
{
    // The sixth value, "16800", comes back as "LOCAL" after a save, as the save test expects.
    return CrLf({"Callers Today", "/bbs/dozera/", "12", line4, "TIMEON", "16800", line7, "ftr.bbs", "s.bbs",
                 "c.bbs", "d.bbs", "s.htm", "c.htm", "d.htm", "7", ";-- notes", "after fifteen"});
}

// Member order matters here: m_form is declared last, so it is destroyed first. The window is
// therefore gone before m_tmp removes its directory.
class MainFormTest : public ::testing::Test
{
protected:
    // Creates and shows the window over the test directory.
    TMainForm& open()
    {
        // Assigning a new form destroys any earlier one. Tests that call open() in a loop
        // therefore get a fresh window that reads the files as they stand now. m_tmp.dir() ends
        // with a separator.
        m_form = std::make_unique<TMainForm>(m_tmp.dir(), m_prompter, m_chooser);
        m_form->show();
        return *m_form;
    }

    // findChild searches every descendant by object name. On a miss, EXPECT_NE records a failure
    // naming the widget but the test goes on, and the caller receives nullptr.
    template <typename T> T* find(const char* name)
    {
        T* w = m_form->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    QString text(const char* edit) { return find<QLineEdit>(edit)->text(); }
    void click(const char* button) { QTest::mouseClick(find<QPushButton>(button), Qt::LeftButton); }
    // Gives the index of the checked item in the named TRadioGroup.
    int choice(const char* group) { return find<TRadioGroup>(group)->itemIndex(); }
    // As the sysop does it: click into the drop-down's box, type, press Enter (Return or the
    // keypad's Enter), all sent to the widget that has the focus.
    void enterInList(const char* list, const QString& entry, Qt::Key enter = Qt::Key_Return)
    {
        // Key events reach only the focus widget of the active window, so the form is activated
        // and waited for first. An ASSERT inside this void helper returns from the helper, not
        // from the test.
        QApplication::setActiveWindow(m_form.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(m_form.get()));
        auto* combo = find<QComboBox>(list);
        // Walks up from the combo through its parents. When an ancestor is a page of the tab
        // widget (indexOf is not -1), that page is made current, so the combo is shown and can
        // take the click.
        auto* tabs = m_form->findChild<QTabWidget*>();
        for (QWidget* w = combo->parentWidget(); tabs && w; w = w->parentWidget())
            if (tabs->indexOf(w) >= 0)
                tabs->setCurrentWidget(w);
        // Clicking the combo's edit box gives it the focus. The focus may then be reported on the
        // combo itself or on its line edit, so both are accepted.
        QTest::mouseClick(combo->lineEdit(), Qt::LeftButton);
        QWidget* focus = QApplication::focusWidget();
        ASSERT_TRUE(focus == combo || focus == combo->lineEdit()) << list;
        // Typing goes to whichever widget took the focus, just as a real keyboard would.
        QTest::keyClicks(focus, entry);
        // The focus widget is looked up again after typing. Qt::Key_Enter is sent with
        // KeypadModifier, as the keypad key produces it; Return is sent with no modifier.
        QTest::keyClick(QApplication::focusWidget(), enter, enter == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
    }

    TempDir m_tmp;
    ScriptedPrompter m_prompter;
    ScriptedFileChooser m_chooser;
    std::unique_ptr<TMainForm> m_form;
};

} // namespace

TEST_F(MainFormTest, EmptyDirectoryOpensOnGeneralWithDefaults)
{
    TMainForm& form = open();
    // Opening on an empty directory writes a default dozera.cfg at once, before any save.
    EXPECT_TRUE(m_tmp.exists("dozera.cfg"));
    EXPECT_EQ(form.windowTitle(), "Quorra Deluxe Configuration");
    EXPECT_EQ(find<QTabWidget>("PageControl")->currentIndex(), 0);
    EXPECT_EQ(find<QTabWidget>("PageControl")->tabText(0), "General");
    EXPECT_EQ(text("e_Title"), "Today's Callers");
    // The path value defaults to the test directory itself, with its trailing separator.
    EXPECT_EQ(text("e_Path"), QString::fromStdString(m_tmp.dir()));
    EXPECT_EQ(text("e_ConfNum"), "0");
    EXPECT_EQ(text("e_NumDrops"), "5");
    EXPECT_EQ(text("e_headerPath"), "none");
    EXPECT_EQ(text("e_HTM_Drop"), "none");
    // Index 0 of rg_DisplayName and index 1 of rg_DisplayTime stand for the default file's
    // REALNAME and TIMEOFF. The save test confirms this by writing TIMEOFF for index 1.
    EXPECT_EQ(choice("rg_DisplayName"), 0);
    EXPECT_EQ(choice("rg_DisplayTime"), 1);
    for (const char* label : {"L_SecLev", "L_FullName", "L_BadInName", "L_BadInFrom", "L_SC_secLev"})
        EXPECT_EQ(find<QLabel>(label)->text(), "0 items") << label;
    for (const char* list : {"cb_SecLev", "cb_FullName", "cb_BadInName", "cb_badInFrom", "cb_SC_SecLev"})
        EXPECT_EQ(find<QComboBox>(list)->count(), 0) << list;
    for (const char* edit :
         {"e_BBS_Single", "e_BBS_Combined", "e_BBS_Drop", "e_HTM_Single", "e_HTM_Combined", "e_FooterPath"})
        EXPECT_EQ(text(edit), "none") << edit;
    // Nothing has changed yet, so both save buttons start disabled.
    EXPECT_FALSE(find<QPushButton>("bt_Save")->isEnabled());
    EXPECT_FALSE(find<QPushButton>("bt_SaveKeywords")->isEnabled());
    EXPECT_EQ(find<QPushButton>("bt_SaveKeywords")->toolTip(), "Flush changes to KEYWORDS.LST");
    EXPECT_EQ(find<QPushButton>("bt_Cancel")->toolTip(), "Exit this application");
    EXPECT_EQ(find<QWidget>("rg_DisplayName")->toolTip(), "Create display with user's Real name or Alias?");
    EXPECT_EQ(find<QWidget>("rg_DisplayTime")->toolTip(), "Use Caller's Time On or Log Off time?");
    EXPECT_TRUE(form.isVisible());
    // A complete configuration starts no quit timer, unlike the fourteen-line case.
    EXPECT_FALSE(form.quitTimer().isActive());
    EXPECT_TRUE(m_prompter.shown().empty());
}

TEST_F(MainFormTest, LinesFourAndFiveChooseTheRadioItems)
{
    // Only "realname" in any letter case picks Real Name. Every other text, including "Alias",
    // picks Account Name.
    const struct
    {
        const char* line4;
        const char* item;
    } cases[] = {{"realname", "Real Name"},
                 {"REALNAME", "Real Name"},
                 {"Alias", "Account Name"},
                 {"anything", "Account Name"}};
    for (const auto& c : cases) {
        // Each round overwrites the file; open() then replaces the form, which reads the file
        // again.
        m_tmp.write("dozera.cfg", Config(c.line4));
        open();
        auto* group = find<TRadioGroup>("rg_DisplayName");
        ASSERT_GE(group->itemIndex(), 0) << c.line4;
        EXPECT_EQ(group->item(group->itemIndex())->text(), c.item) << c.line4;
        EXPECT_EQ(find<TRadioGroup>("rg_DisplayTime")->item(choice("rg_DisplayTime"))->text(), "Logon");
        // Loading the values into the widgets must not count as a change.
        EXPECT_FALSE(find<QPushButton>("bt_Save")->isEnabled());
    }
}

TEST_F(MainFormTest, SaveWritesLocalAndNoneKeepsLaterLinesAndEnds)
{
    m_tmp.write("dozera.cfg", Config("Alias", ""));
    TMainForm& form = open();
    QSignalSpy closed(&form, &TMainForm::closed);
    EXPECT_EQ(text("e_headerPath"), "");
    find<QLineEdit>("e_ConfNum")->setText("3");
    // Index 1 is the log-off choice, which the file below confirms as TIMEOFF.
    find<TRadioGroup>("rg_DisplayTime")->setItemIndex(1);
    find<QLineEdit>("e_HTM_Single")->clear();
    ASSERT_TRUE(find<QPushButton>("bt_Save")->isEnabled());
    click("bt_Save");

    // After the save, emptied path fields read "none" in the form too, not only in the file.
    EXPECT_EQ(text("e_headerPath"), "none");
    EXPECT_EQ(text("e_HTM_Single"), "none");
    EXPECT_EQ(m_tmp.read("dozera.cfg"),
              CrLf({"Callers Today", "/bbs/dozera/", "3", "ALIAS", "TIMEOFF", "LOCAL", "none", "ftr.bbs",
                    "s.bbs", "c.bbs", "d.bbs", "none", "c.htm", "d.htm", "7", ";-- notes", "after fifteen"}));
    // All five list files are written, even though every list is empty.
    for (const char* list : {"skiplevl.lst", "skipname.lst", "badname.lst", "badfrom.lst", "RegLevel.lst"})
        EXPECT_EQ(m_tmp.read(list), "") << list;
    // A successful save hides the window and emits closed exactly once.
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(closed.count(), 1);
    EXPECT_TRUE(m_prompter.shown().empty());
}

TEST_F(MainFormTest, FourteenLinesCloseSilentlyAfterHalfASecond)
{
    // Fourteen LF-ended lines, one short of the fifteen values needed.
    const std::string fourteen = "1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n11\n12\n13\n14\n";
    m_tmp.write("dozera.cfg", fourteen);
    TMainForm& form = open();
    EXPECT_TRUE(form.isVisible());
    // A configuration that is too short starts a single-shot 500 ms timer instead of showing a
    // prompt.
    EXPECT_TRUE(form.quitTimer().isActive());
    EXPECT_EQ(form.quitTimer().interval(), 500);
    EXPECT_TRUE(form.quitTimer().isSingleShot());
    // Waits up to five seconds for the timer to hide the window.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !form.isVisible(); }, 5000));
    // Nothing is rewritten, no default file replaces this one, and no list file appears.
    EXPECT_EQ(m_tmp.read("dozera.cfg"), fourteen);
    EXPECT_EQ(m_tmp.entries(), std::vector<std::string>{"dozera.cfg"});
    EXPECT_TRUE(m_prompter.shown().empty());
}

TEST_F(MainFormTest, FailingListFileStopsTheSaveWithTheReasonAndStaysOpen)
{
    m_tmp.write("dozera.cfg", Config("Alias"));
    // Making badname.lst read-only means the save cannot replace it, although the file still
    // loads.
    m_tmp.write("badname.lst", "darn\r\n");
    std::filesystem::permissions(m_tmp.file("badname.lst"), std::filesystem::perms::owner_read |
                                                                std::filesystem::perms::group_read |
                                                                std::filesystem::perms::others_read);
    TMainForm& form = open();
    ASSERT_TRUE(form.isVisible());
    ASSERT_FALSE(form.quitTimer().isActive());
    // Reading the read-only file still works and yields one entry.
    EXPECT_EQ(find<QLabel>("L_BadInName")->text(), "1 items");
    find<QLineEdit>("e_ConfNum")->setText("44");
    click("bt_Save");

    // Exactly one warning is shown, and it names the file that failed.
    ASSERT_EQ(m_prompter.warnings().size(), 1u);
    EXPECT_NE(m_prompter.warnings()[0].find("badname.lst"), std::string::npos) << m_prompter.warnings()[0];
    EXPECT_TRUE(form.isVisible());
    EXPECT_FALSE(form.quitTimer().isActive());
    EXPECT_EQ(m_tmp.read("badname.lst"), "darn\r\n");
    // dozera.cfg already holds the new value 44, so the configuration is written before the lists.
    EXPECT_NE(m_tmp.read("dozera.cfg").find("\r\n44\r\n"), std::string::npos);
    // skipname.lst comes before badname.lst in the save order and was written. badfrom.lst comes
    // after it and was never reached, so the save stops at the first failure.
    EXPECT_TRUE(m_tmp.exists("skipname.lst"));
    EXPECT_FALSE(m_tmp.exists("badfrom.lst"));
}

TEST_F(MainFormTest, EnterAddsEntriesAndSelectingAsksToDelete)
{
    m_tmp.write("dozera.cfg", Config("Alias"));
    m_tmp.write("skipname.lst", "John Doe\r\n");
    open();
    EXPECT_EQ(find<QLabel>("L_FullName")->text(), "1 items");
    // Loading a list leaves the drop-down's edit box empty.
    EXPECT_EQ(find<QComboBox>("cb_FullName")->currentText(), "");

    auto* levels = find<QComboBox>("cb_SecLev");
    enterInList("cb_SecLev", "10");
    enterInList("cb_SecLev", "20", Qt::Key_Enter);
    enterInList("cb_SecLev", "10"); // the same text again is added as it stands
    // Three Enter presses give three items, including the duplicate "10".
    EXPECT_EQ(find<QLabel>("L_SecLev")->text(), "3 items");
    // The box is cleared after each entry is added.
    EXPECT_EQ(levels->currentText(), "");
    EXPECT_TRUE(find<QPushButton>("bt_Save")->isEnabled());
    EXPECT_TRUE(m_prompter.shown().empty()) << "adding never asks";

    // A "no" answer keeps the item; the question is still asked.
    m_prompter.queueYesNo(false);
    // Emitting activated stands for picking an item from the open list.
    emit levels->activated(0);
    EXPECT_EQ(levels->count(), 3);
    m_prompter.queueYesNo(true);
    // "Yes" removes index 2, the second "10", leaving 10 and 20.
    emit levels->activated(2);
    EXPECT_EQ(find<QLabel>("L_SecLev")->text(), "2 items");
    EXPECT_EQ(m_prompter.texts(ScriptedPrompter::Shown::Question),
              (std::vector<std::string>{"Delete Entry?", "Delete Entry?"}));
    enterInList("cb_SecLev", ""); // an empty text is an entry too
    EXPECT_EQ(find<QLabel>("L_SecLev")->text(), "3 items");

    click("bt_Save");
    // Traced: 10, 20, 10, then index 2 is deleted, then "" is added. That gives 10, 20, "" in
    // entry order.
    EXPECT_EQ(m_tmp.read("skiplevl.lst"), CrLf({"10", "20", ""}));
    // A list left alone is written back exactly as it was read.
    EXPECT_EQ(m_tmp.read("skipname.lst"), CrLf({"John Doe"}));
}

TEST_F(MainFormTest, KeywordsSaveOnTheirOwnAndCancelAsksAboutThem)
{
    const struct
    {
        bool answer;
        const char* file;
    } cases[] = {{true, "NEW\r\n"}, {false, "OLD\r\n"}};
    for (const auto& c : cases) {
        m_tmp.write("dozera.cfg", Config("Alias"));
        m_tmp.write("Keywords.lst", "OLD\r\n");
        // Clears the prompter's record between rounds so each round counts only its own question.
        m_prompter.clear();
        TMainForm& form = open();
        auto* keywords = find<QPlainTextEdit>("m_Keywords");
        // The file's CR LF and its final line end do not show in the editor.
        EXPECT_EQ(keywords->toPlainText(), "OLD");
        keywords->setPlainText("NEW");
        EXPECT_TRUE(find<QPushButton>("bt_SaveKeywords")->isEnabled());
        find<QLineEdit>("e_ConfNum")->setText("99"); // dropped by Cancel
        // The answer must be queued before the click, because the question is asked during it.
        m_prompter.queueYesNo(c.answer);
        click("bt_Cancel");
        EXPECT_EQ(
            m_prompter.texts(ScriptedPrompter::Shown::Question),
            std::vector<std::string>{"You have not saved the changes you made to the Keywords.  Do you want "
                                     "to save them before exiting?"});
        EXPECT_EQ(m_tmp.read("Keywords.lst"), c.file);
        // In both rounds the configuration stays exactly as written: Cancel never saves it.
        EXPECT_EQ(m_tmp.read("dozera.cfg"), Config("Alias"));
        EXPECT_FALSE(form.isVisible());
    }

    // "S&ave" writes at once and is disabled again; Cancel then asks nothing.
    m_prompter.clear();
    TMainForm& form = open();
    find<QPlainTextEdit>("m_Keywords")->setPlainText("A\nB\n");
    click("bt_SaveKeywords");
    // "A\nB\n" becomes two CR LF lines; the final newline adds no empty line.
    EXPECT_EQ(m_tmp.read("Keywords.lst"), CrLf({"A", "B"}));
    EXPECT_FALSE(find<QPushButton>("bt_SaveKeywords")->isEnabled());
    EXPECT_FALSE(find<QPushButton>("bt_Save")->isEnabled()) << "keywords leave the configuration alone";
    click("bt_Cancel");
    // The keywords were saved, so closing asks nothing.
    EXPECT_TRUE(m_prompter.shown().empty());
    EXPECT_FALSE(form.isVisible());
}

// Closing from the title bar asks the question Cancel asks; a failed keyword save keeps the
// window open with the text.
TEST_F(MainFormTest, TheTitleBarCloseAsksAboutUnsavedKeywords)
{
    m_tmp.write("dozera.cfg", Config("Alias"));
    m_tmp.write("Keywords.lst", "OLD\r\n");
    TMainForm& form = open();
    find<QPlainTextEdit>("m_Keywords")->setPlainText("NEW");
    m_prompter.queueYesNo(true);
    // windowHandle() exists only once the form has a native window, which show() in open()
    // provides.
    ASSERT_TRUE(form.windowHandle());
    // Closing the native window takes the same path as the title bar's close button.
    form.windowHandle()->close();
    // One question is asked, and "yes" saves the keywords before the window closes.
    EXPECT_EQ(m_prompter.texts(ScriptedPrompter::Shown::Question).size(), 1u);
    EXPECT_EQ(m_tmp.read("Keywords.lst"), "NEW\r\n");
    EXPECT_FALSE(form.isVisible());

    m_prompter.clear();
    m_tmp.write("Keywords.lst", "OLD\r\n");
    TMainForm& again = open();
    find<QPlainTextEdit>("m_Keywords")->setPlainText("KEPT");
    // A directory in the file's place: the save cannot replace it.
    std::filesystem::remove(m_tmp.dir() + "Keywords.lst");
    std::filesystem::create_directories(m_tmp.dir() + "Keywords.lst/inside");
    m_prompter.queueYesNo(true);
    again.windowHandle()->close();
    // The failed save keeps the window open with the text intact and shows a warning.
    EXPECT_TRUE(again.isVisible());
    EXPECT_EQ(find<QPlainTextEdit>("m_Keywords")->toPlainText(), "KEPT");
    EXPECT_FALSE(m_prompter.warnings().empty());
    // With the directory gone, a "no" answer closes the window without writing anything.
    std::filesystem::remove_all(m_tmp.dir() + "Keywords.lst");
    m_prompter.queueYesNo(false);
    again.windowHandle()->close();
    EXPECT_FALSE(again.isVisible());
}

TEST_F(MainFormTest, BrowseButtonsAskWithTheirTitlesAndFilters)
{
    const struct
    {
        const char* button;
        const char* edit;
        const char* title;
        const char* filter;
    } cases[] = {
        {"sb_BBS_Single", "e_BBS_Single", "Select Single Caller ANSI Display File:", "ANSI Files ("},
        {"sb_BBS_Combined", "e_BBS_Combined", "Select Combined Caller ANSI Display File:", "ANSI Files ("},
        {"sb_BBS_Drop", "e_BBS_Drop", "Select Drop Caller ANSI Display File:", "ANSI Files ("},
        {"sb_HTM_Single", "e_HTM_Single", "Select Single Caller HTML Display File:", "HTML Files ("},
        {"sb_HTM_Combined", "e_HTM_Combined", "Select Combined Caller HTML Display File:", "HTML Files ("},
        {"sb_HTM_Drop", "e_HTM_Drop", "Select Drop Caller HTML Display File:", "HTML Files ("},
    };
    m_tmp.write("dozera.cfg", Config("Alias"));
    open();
    // findChild is used directly here, because find() would record a failure when the widget is
    // missing, and a missing widget is the expected outcome.
    EXPECT_EQ(m_form->findChild<QPushButton*>("sb_headerPath"), nullptr)
        << "header and footer have no browse button";
    for (const auto& c : cases) {
        // An empty queued path acts as a cancelled dialog.
        m_chooser.queue(""); // cancelled: the field stays
        click(c.button);
        // The cancelled choice must not have put the path into the field.
        EXPECT_NE(text(c.edit), "/bbs/chosen.file") << c.edit;
        m_chooser.queue("/bbs/chosen.file");
        click(c.button);
        EXPECT_EQ(text(c.edit), "/bbs/chosen.file") << c.edit;
        // Only the latest request is checked, the one that returned the chosen path.
        const auto& request = m_chooser.requests().back();
        EXPECT_EQ(request.kind, "open");
        EXPECT_EQ(request.title, c.title);
        // rfind with position 0 tests whether the filter starts with the expected text.
        EXPECT_EQ(request.filter.rfind(c.filter, 0), 0u) << request.filter;
        // After a ";;" separator, the filter also offers an all-files choice.
        EXPECT_NE(request.filter.find(";;All Files (*)"), std::string::npos) << request.filter;
    }
    // Choosing paths counts as a change and enables Save.
    EXPECT_TRUE(find<QPushButton>("bt_Save")->isEnabled());
}

TEST_F(MainFormTest, HelpOpensItsTopicAndAboutNamesTheProgram)
{
    open();
    click("bt_Help");
    // The help window is a child of the form, which is why findChild reaches it.
    auto* help = m_form->findChild<TQracfgHelp*>();
    ASSERT_NE(help, nullptr);
    EXPECT_TRUE(help->isVisible());
    EXPECT_TRUE(help->currentPage().endsWith("/105.html")) << help->currentPage().toStdString();
    // PageFor gives the index page for 4711.
    EXPECT_EQ(TQracfgHelp::PageFor(4711), ":/qracfg/help/index.html");
    click("bt_About");
    ASSERT_EQ(m_prompter.infos().size(), 1u);
    EXPECT_NE(m_prompter.infos()[0].find("QRACFG"), std::string::npos);
    // Closing the form also hides its help window.
    m_form->close();
    EXPECT_FALSE(help->isVisible()) << "the help window goes with the program";
}

// Not a check: writes a picture of every page to $QRACFG_SHOTS for a look by eye.
// Run with --gtest_also_run_disabled_tests --gtest_filter=*Pictures*.
TEST_F(MainFormTest, DISABLED_PicturesOfEveryPage)
{
    const char* out = std::getenv("QRACFG_SHOTS");
    // Fails at once unless QRACFG_SHOTS names the output directory.
    ASSERT_NE(out, nullptr);
    m_tmp.write("dozera.cfg", Config("Alias"));
    m_tmp.write("skiplevl.lst", "10\r\n20\r\n");
    m_tmp.write("Keywords.lst", "; keyword script\r\nSHOW \"Welcome\"\r\n");
    open();
    auto* pages = find<QTabWidget>("PageControl");
    for (int i = 0; i < pages->count(); ++i) {
        pages->setCurrentIndex(i);
        // The short wait lets the newly current page paint before it is grabbed.
        QTest::qWait(50);
        // Pages are numbered from 1: page1.png, page2.png and so on.
        m_form->grab().save(QStringLiteral("%1/page%2.png").arg(QString::fromLocal8Bit(out)).arg(i + 1));
    }
    click("bt_Help");
    QTest::qWait(50);
    m_form->findChild<TQracfgHelp*>()->grab().save(QStringLiteral("%1/help.png").arg(QString::fromLocal8Bit(out)));
}
