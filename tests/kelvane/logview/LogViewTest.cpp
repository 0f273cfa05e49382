/*
 * Tests LogTail and TLogViewForm. LogTail hands back each complete line added to a log since its
 * last read, holds back an unfinished last line, drops the header and turns Windows-1252 text into
 * UTF-8. TLogViewForm lists the lines of ERROR.LOG or Events.LOG newest first under a
 * case-insensitive filter. Calling follow adds new lines on top and keeps the sysop's selection
 * and filter.
 */
#include "kelvane/logview/LogTail.h"
#include "kelvane/logview/LogViewForm.h"
#include "tests/platform/QtTestApp.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

namespace {

void Append(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary | std::ios::app) << bytes;
}

// The header lines a log starts with; the tail never returns them as lines.
const std::string Header = "Kelvane Error Log\r\n" + std::string(78, '-') + "\r\n";

TEST(LogTail, GivesEachWholeLineOnceAsTheLogGrows)
{
    QTemporaryDir dir;
    const std::string path = dir.filePath(QStringLiteral("ERROR.LOG")).toStdString();
    LogTail tail(path);
    // Starts true so the test shows read clearing it.
    bool reset = true;
    EXPECT_TRUE(tail.read(reset).empty()); // no log yet
    EXPECT_FALSE(reset);

    // The second line has no CR LF yet, so read holds it back.
    Append(path, Header + "12/12/2026 15:05:00Could not get wcUser By Id\r\n12/12/2026 15:06:00 Half");
    EXPECT_EQ(tail.read(reset), std::vector<std::string>{"12/12/2026 15:05:00Could not get wcUser By Id"});
    EXPECT_FALSE(reset);
    // The rest of the line cut short, and a line from the board's Windows-1252 text.
    Append(path, " a line\r\nCaller Zo\xEB left\r\n");
    // The held-back piece and its rest come out as one line, and the 0xEB byte comes out as UTF-8.
    EXPECT_EQ(tail.read(reset),
              (std::vector<std::string>{"12/12/2026 15:06:00 Half a line", "Caller Zoë left"}));
    EXPECT_TRUE(tail.read(reset).empty());

    // Replaced by a shorter log (rotated by hand): read again from its start.
    std::remove(path.c_str());
    // With the file gone, read returns nothing and sets reset, telling the caller to drop what it
    // already shows.
    EXPECT_TRUE(tail.read(reset).empty());
    EXPECT_TRUE(reset);
    Append(path, "one\r\n");
    EXPECT_EQ(tail.read(reset), std::vector<std::string>{"one"});
}

TEST(LogTail, TheFilterIgnoresLetterCase)
{
    const struct
    {
        const char* line;
        const char* text;
        bool match;
    } cases[] = {{"Error Writing PL_LAST.NODE", "pl_last", true},
                 {"Error Writing PL_LAST.NODE", "", true},
                 {"Error Writing PL_LAST.NODE", "events", false},
                 {"Caller Zoë left", "ZOË", true}};
    for (const auto& c : cases)
        EXPECT_EQ(LogTail::Matches(c.line, c.text), c.match) << c.line << " / " << c.text;
}

TEST(LogViewForm, NewestFirstFilteredAndFollowedWithoutMovingTheSysopsPlace)
{
    QTemporaryDir dir;
    const std::string home = dir.path().toStdString() + "/";
    Append(home + "ERROR.LOG", Header + "1 Could not get wcUser By Id\r\n2 Error Writing PL_LAST.NODE\r\n");
    Append(home + "Events.LOG",
           "Kelvane Event Log\r\n" + std::string(78, '-') + "\r\n12/12/2026 backup.sh ran\r\n");

    TLogViewForm form(home);
    form.show();
    // Made active so the focused line edit receives the key clicks.
    QApplication::setActiveWindow(&form);
    EXPECT_EQ(form.visibleLines(),
              (QStringList{"2 Error Writing PL_LAST.NODE", "1 Could not get wcUser By Id"}));

    // The sysop types a filter and selects a line.
    auto* filter = form.findChild<QLineEdit*>(QStringLiteral("e_Filter"));
    auto* list = form.findChild<QListWidget*>(QStringLiteral("lv_Lines"));
    ASSERT_TRUE(filter && list);
    filter->setFocus();
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("wcuser"));
    EXPECT_EQ(form.visibleLines(), QStringList{"1 Could not get wcUser By Id"});
    // Filtered-out lines stay in the list hidden, so row 1 is the line starting with 1, behind the
    // hidden line starting with 2.
    list->setCurrentRow(1);

    // The log grows: the new lines go on top, the selection and the filter stay.
    Append(home + "ERROR.LOG", "3 Could not get wcUser By Id again\r\n4 something else\r\n");
    // Reads the two new lines; the one starting with 4 does not match the filter and stays hidden.
    form.follow();
    EXPECT_EQ(form.visibleLines(),
              (QStringList{"3 Could not get wcUser By Id again", "1 Could not get wcUser By Id"}));
    ASSERT_NE(list->currentItem(), nullptr);
    EXPECT_EQ(list->currentItem()->text(), QStringLiteral("1 Could not get wcUser By Id"));
    EXPECT_EQ(filter->text(), QStringLiteral("wcuser"));

    // The other log.
    filter->clear();
    // Index 1 of the combo box is Events.LOG.
    form.findChild<QComboBox*>(QStringLiteral("cb_Log"))->setCurrentIndex(1);
    EXPECT_EQ(form.visibleLines(), QStringList{"12/12/2026 backup.sh ran"});
    form.resize(700, 260);
    form.grab().save(QStringLiteral("/tmp/kv-log-viewer.png"));
}

} // namespace
