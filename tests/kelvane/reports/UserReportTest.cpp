// The User Reports dialog driven as a sysop drives it: mouse and keys on the real widgets,
// scripted answers for the boxes, the file dialog and the viewer.
#include "ReportFixture.h"

#include "kelvane/monitor/ProgressPanel.h"
#include "kelvane/reports/DefineButtonDlg.h"
#include "kelvane/reports/UserReport.h"

#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "tests/platform/QtTestApp.h"

namespace kvtest {
namespace {

// Screenshots land beside the built programs, for a look after the run.
QString ScreenshotPath(const char* name)
{
    const char* dir = std::getenv("KV_BIN_DIR");
    return QString::fromLocal8Bit(dir ? dir : ".") + QLatin1Char('/') + QLatin1String(name);
}

class Window : public ReportFixture
{
protected:
    void SetUp() override
    {
        ReportFixture::SetUp();
        dialog = std::make_unique<TUserReport>(
            ReportBuilderServices{*data, *wrapped, prompter, chooser, launcher, namer, nullptr, clock,
                                  iniFile, remembered, [this] { ++dateListOffers; }},
            [this](int topic) { helpTopics.push_back(topic); });
        dialog->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
        dialog->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
    }
    void TearDown() override
    {
        dialog.reset();
        ReportFixture::TearDown();
    }

    template <typename W> W* find(const char* name) const
    {
        W* w = dialog->findChild<W*>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    QStringList items(const char* list) const
    {
        QStringList out;
        auto* l = find<QListWidget>(list);
        for (int i = 0; i < l->count(); ++i)
            out << l->item(i)->text();
        return out;
    }
    void doubleClick(const char* list, const QString& text)
    {
        auto* l = find<QListWidget>(list);
        const auto found = l->findItems(text, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << text.toStdString();
        const QPoint at = l->visualItemRect(found.front()).center();
        QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(l->viewport(), Qt::LeftButton, {}, at);
    }
    // Types into a box the way a sysop does: click it, select what is there, type.
    void typeInto(const char* combo, const QString& text)
    {
        auto* c = find<QComboBox>(combo);
        QTest::mouseClick(c->lineEdit(), Qt::LeftButton);
        QWidget* focus = QApplication::focusWidget();
        ASSERT_TRUE(focus == c || focus == c->lineEdit())
            << (focus ? focus->objectName().toStdString() : "none");
        QTest::keyClick(focus, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(focus, text);
    }
    void click(const char* button, Qt::MouseButton which = Qt::LeftButton)
    {
        QTest::mouseClick(find<QWidget>(button), which);
    }

    std::unique_ptr<TUserReport> dialog;
    std::vector<int> helpTopics;
};

TEST_F(Window, ShowsTheListsButtonsAndMatchTextsOnOpening)
{
    EXPECT_EQ(dialog->windowTitle(), "User Reports");
    const QStringList fields = items("ListBox1");
    EXPECT_TRUE(fields.contains("City"));
    EXPECT_TRUE(std::is_sorted(fields.begin(), fields.end(), [](const QString& a, const QString& b) {
        return QString::compare(a, b, Qt::CaseInsensitive) < 0;
    }));
    EXPECT_TRUE(items("ListBox2").isEmpty());
    for (int n = 1; n <= 6; ++n)
        EXPECT_EQ(find<QPushButton>(("Report" + std::to_string(n)).c_str())->text(), "Empty");
    EXPECT_EQ(find<QComboBox>("Match_Field")->currentText(), "Any Field");
    EXPECT_EQ(find<QComboBox>("Match_Operator")->currentText(), "is equal to");
    EXPECT_EQ(find<QComboBox>("Match_Value")->currentText(), "Any Value");
    EXPECT_EQ(find<QComboBox>("Match_Operator")->count(), 4);
    EXPECT_TRUE(find<QRadioButton>("rb_List")->isChecked());
    EXPECT_EQ(find<QRadioButton>("rb_Comma")->text(), "Comma Delimted");
    // Every box has its caption as buddy.
    for (const char* name : {"ListBox1", "ListBox2", "Match_Field", "Match_Operator", "Match_Value"}) {
        bool buddied = false;
        for (QLabel* l : dialog->findChildren<QLabel*>())
            buddied = buddied || l->buddy() == find<QWidget>(name);
        EXPECT_TRUE(buddied) << name;
    }
    EXPECT_EQ(find<QWidget>("StatusPanel1")->width(), 289);
    EXPECT_EQ(find<QWidget>("StatusPanel2")->width(), 150);
    dialog->grab().save(ScreenshotPath("userreport-opened.png"));
}

TEST_F(Window, ASysopBuildsSavesAndViewsAReportOfOneCity)
{
    doubleClick("ListBox1", "Country");
    doubleClick("ListBox1", "City");
    doubleClick("ListBox1", "Account Name");
    EXPECT_EQ(items("ListBox2"), QStringList({"Account Name", "City", "Country"}));
    // Return in the report list moves the chosen label back, as a double click does.
    auto* report = find<QListWidget>("ListBox2");
    report->setFocus();
    report->setCurrentRow(0);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(items("ListBox2"), QStringList({"City", "Country"}));
    EXPECT_TRUE(items("ListBox1").contains("Account Name"));

    typeInto("Match_Field", "City");
    // The value list of a text field: one blank entry, shown as the value.
    EXPECT_EQ(find<QComboBox>("Match_Value")->count(), 1);
    EXPECT_EQ(find<QComboBox>("Match_Value")->currentText(), " ");
    typeInto("Match_Value", "Washington, DC");
    click("rb_Comma");

    chooser.queue(path("dc.txt"));
    click("SaveReport");
    EXPECT_EQ(read("dc.txt"), "\"Washington, DC\",USA\r\n");
    EXPECT_EQ(dialog->statusText(), "Save Completed");
    EXPECT_FALSE(dialog->progressPanel()->active());
    // The focus coming back with the window after the file dialog leaves the status alone;
    // entering a box with Tab shows its hint.
    QFocusEvent back(QEvent::FocusIn, Qt::ActiveWindowFocusReason);
    QApplication::sendEvent(find<QComboBox>("Match_Value"), &back);
    EXPECT_EQ(dialog->statusText(), "Save Completed");
    QFocusEvent tabbed(QEvent::FocusIn, Qt::TabFocusReason);
    QApplication::sendEvent(find<QComboBox>("Match_Value"), &tabbed);
    EXPECT_EQ(dialog->statusText(), "Select or enter a Value to Match");
    dialog->grab().save(ScreenshotPath("userreport-saved.png"));

    // "&View Report" opens the saved file and closes the dialog.
    click("ViewReport");
    ASSERT_EQ(launcher.launches().size(), 1u);
    EXPECT_EQ(launcher.launches()[0].file, path("dc.txt"));
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
}

TEST_F(Window, ANonNumericValueForANumericFieldIsRefusedWithTheWarning)
{
    doubleClick("ListBox1", "City");
    typeInto("Match_Field", "Times On");
    EXPECT_EQ(find<QComboBox>("Match_Value")->currentText(), "0");
    typeInto("Match_Value", "lots");
    chooser.queue(path("out.txt"));
    click("SaveReport");
    EXPECT_EQ(prompter.warnings(),
              (std::vector<std::string>{"Your Match Value must be a numeric value for this user field."}));
    EXPECT_NE(dialog->statusText(), "Save Completed");
    EXPECT_EQ(read(), "");
    // The dialog stays open; "&Match All" puts the condition back.
    EXPECT_TRUE(dialog->isVisible());
    click("Button1");
    EXPECT_EQ(find<QComboBox>("Match_Field")->currentText(), "Any Field");
    EXPECT_EQ(find<QComboBox>("Match_Value")->currentText(), "Any Value");
}

TEST_F(Window, ARightClickDefinesAReportButtonAndALeftClickLoadsIt)
{
    doubleClick("ListBox1", "City");
    typeInto("Match_Field", "City");
    typeInto("Match_Value", "Boston");
    namer.answers.push_back({true, "Boston", "Callers from Boston"});
    click("Report2", Qt::RightButton);
    EXPECT_EQ(find<QPushButton>("Report2")->text(), "Boston");
    EXPECT_EQ(find<QPushButton>("Report2")->toolTip(), "Callers from Boston");

    click("Button1"); // "&Match All"
    click("RemoveAll");
    EXPECT_TRUE(items("ListBox2").isEmpty());
    click("Report2");
    EXPECT_EQ(items("ListBox2"), QStringList({"City"}));
    EXPECT_EQ(find<QComboBox>("Match_Field")->currentText(), "City");
    EXPECT_EQ(find<QComboBox>("Match_Value")->currentText(), "Boston");
    // Loading sets the texts without building the value list: it stays as the field left it.
    EXPECT_EQ(find<QComboBox>("Match_Value")->count(), 1);
    EXPECT_EQ(find<QComboBox>("Match_Value")->itemText(0), " ");

    // Hovering the button shows its hint in the status bar; hovering the form clears it.
    QTest::mouseMove(find<QPushButton>("Report2"));
    EXPECT_EQ(dialog->statusText(), "Callers from Boston");
    QTest::mouseMove(dialog.get(), QPoint(2, 2));
    EXPECT_EQ(dialog->statusText(), "");
    QTest::mouseMove(find<QListWidget>("ListBox1")->viewport());
    EXPECT_EQ(dialog->statusText(), "Double Click Field Name to Add to Report List");
    QTest::mouseMove(find<QWidget>("StatusBar1"));
    EXPECT_EQ(dialog->statusText(), "");
}

TEST_F(Window, TheDateListSwitchesTheShortDateAndHelpOpensTopic210)
{
    typeInto("Match_Field", "Last Log Date");
    EXPECT_EQ(find<QComboBox>("Match_Value")->currentText(), "12/6/26");
    EXPECT_GE(dateListOffers, 1); // once per change of the field text that names a date field
    click("SpeedButton1");
    EXPECT_EQ(helpTopics, std::vector<int>{210});
    // A right click on "&View Report" chooses the viewer.
    chooser.queue("/opt/tools/textview");
    click("ViewReport", Qt::RightButton);
    EXPECT_EQ(dialog->builder().textViewer(), "/opt/tools/textview");
    EXPECT_TRUE(dialog->isVisible());
}

} // namespace
} // namespace kvtest

namespace kvtest {
namespace {

TEST(DefineButtonName, TakesATitleOfTenCharactersAndAHint)
{
    reports::TGetStringDlg dlg(QStringLiteral("Empty"), QString());
    dlg.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
    dlg.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dlg));
    EXPECT_EQ(dlg.windowTitle(), "Define Button Name");
    // The title box has the focus with its text selected: typing replaces it.
    QTest::keyClicks(QApplication::focusWidget(), "Callers of Tampa");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QTest::keyClicks(QApplication::focusWidget(), "Everyone who calls from Tampa");
    EXPECT_EQ(dlg.title(), "Callers of");
    EXPECT_EQ(dlg.hint(), "Everyone who calls from Tampa");
    dlg.grab().save(ScreenshotPath("define-button-name.png"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
}

} // namespace
} // namespace kvtest
