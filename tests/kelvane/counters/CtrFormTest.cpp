// The "Web Page Counters" dialog, driven as a sysop does, offscreen.

#include "kelvane/counters/CtrForm.h"
#include "common/TextFile.h"
#include "platform/ScriptedFileChooser.h"
#include "platform/ScriptedPrompter.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include "tests/platform/QtTestApp.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

class CtrFormTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The process id keeps parallel runs apart. The register lives in home/data and the
        // counter files in wc5/data.
        root = fs::temp_directory_path() / ("kvctrform" + std::to_string(::getpid()));
        fs::remove_all(root);
        fs::create_directories(root / "home/data");
        fs::create_directories(root / "wc5/data");
        data = std::make_unique<TCounterData>((root / "home/data").string(), prompter);
        // Three counters, Home 120, Links 7 and Files 33, are added in that order, so their record
        // numbers are 0, 1 and 2.
        for (const auto& [name, count] : {std::pair{"Home", "120"}, {"Links", "7"}, {"Files", "33"}}) {
            std::ofstream(web(std::string(name) + ".ctr"), std::ios::binary) << count << "\r\n";
            ASSERT_EQ(AddCounterFile(*data, web(std::string(name) + ".ctr")).outcome,
                      AddCounterResult::Added);
        }
        form = std::make_unique<TCtrForm>(*data, prompter, chooser, (root / "wc5").string());
        form->show();
        // The form is made active so that key clicks reach its boxes.
        QApplication::setActiveWindow(form.get());
    }
    void TearDown() override
    {
        // The form is freed before its directories are removed.
        form.reset();
        fs::remove_all(root);
    }
    std::string web(const std::string& name) const { return (root / "wc5/data" / name).string(); }
    template <class T> T* child(const char* name) { return form->findChild<T*>(QString::fromLatin1(name)); }
    void typeInto(const char* box, const QString& text)
    {
        auto* e = child<QLineEdit>(box);
        e->setFocus();
        // Ctrl+A selects the existing text, so the typed text replaces it.
        QTest::keyClick(e, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(QApplication::focusWidget(), text);
    }
    void click(const char* button) { QTest::mouseClick(child<QPushButton>(button), Qt::LeftButton); }
    // Text of one list cell, by row and column.
    QString line(int row, int column) { return form->list()->topLevelItem(row)->text(column); }

    fs::path root;
    ScriptedPrompter prompter;
    ScriptedFileChooser chooser;
    std::unique_ptr<TCounterData> data;
    std::unique_ptr<TCtrForm> form;
};

TEST_F(CtrFormTest, ShowsEveryCounterAndTheFirstInTheBoxes)
{
    EXPECT_EQ(form->windowTitle(), "Web Page Counters");
    QTreeWidget* list = form->list();
    ASSERT_EQ(list->topLevelItemCount(), 3);
    EXPECT_EQ(list->headerItem()->text(0), "Name");
    EXPECT_EQ(list->headerItem()->text(1), "Count");
    EXPECT_EQ(list->headerItem()->text(2), "Previous");
    EXPECT_EQ(line(0, 0), "Home");
    EXPECT_EQ(line(0, 1), "120");
    // Right after adding, Count and Previous both show Home's 120.
    EXPECT_EQ(line(0, 2), "120");
    EXPECT_EQ(child<QLineEdit>("e_CounterName")->text(), "Home");
    EXPECT_EQ(child<QLineEdit>("e_CounterPath")->text().toStdString(), web("Home.ctr"));
    EXPECT_EQ(form->recordLabel()->text(), "0");
    // The record label holds the selected index but stays hidden; Save stays hidden until an edit.
    EXPECT_TRUE(form->recordLabel()->isHidden());
    EXPECT_TRUE(form->saveButton()->isHidden());
    // The image is saved beside root, so TearDown does not remove it.
    form->grab().save(QString::fromStdString((root.parent_path() / "kv_ctrform.png").string()));

    // Clicking the third row moves the boxes and the record label to Files, index 2.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualItemRect(list->topLevelItem(2)).center());
    EXPECT_EQ(child<QLineEdit>("e_CounterName")->text(), "Files");
    EXPECT_EQ(form->recordLabel()->text(), "2");
}

TEST_F(CtrFormTest, ResetRefusesANegativeValueAndSetsEveryStoredCount)
{
    // -5 is refused with a message, and no question is asked.
    typeInto("e_ResetValue", "-5");
    click("b_Reset");
    EXPECT_EQ(prompter.infos(), std::vector<std::string>{"The Reset value must be a valid integer."});
    EXPECT_TRUE(prompter.texts(ScriptedPrompter::Shown::Question).empty());

    typeInto("e_ResetValue", "5");
    prompter.queueYesNo(true);
    click("b_Reset");
    EXPECT_EQ(prompter.texts(ScriptedPrompter::Shown::Question),
              std::vector<std::string>{"Are you sure you want to RESET ALL your counters to: 5"});
    for (int i = 0; i < 3; ++i) {
        TCounterRec r;
        ASSERT_TRUE(data->GetCounter(i, r));
        EXPECT_EQ(r.current(), 5);
        EXPECT_EQ(r.previous(), 0);
    }
    // Reset changes only the stored records; Home.ctr still reads 120.
    EXPECT_EQ(ReadCounterFile(web("Home.ctr")), 120); // the files are left alone
}

TEST_F(CtrFormTest, AnEditShowsSaveAndSaveWritesRecordAndFile)
{
    typeInto("e_CounterName", "Front Page");
    EXPECT_FALSE(form->saveButton()->isHidden());
    typeInto("e_CurrentCount", "500");
    // "1,2" is not all digits, so the stored previous value of 120 is kept.
    typeInto("e_PreviousCount", "1,2"); // not all digits: the stored value stays
    click("b_Save");
    EXPECT_TRUE(form->saveButton()->isHidden());
    TCounterRec r;
    ASSERT_TRUE(data->GetCounter(0, r));
    EXPECT_EQ(r.name(), "Front Page");
    EXPECT_EQ(r.current(), 500);
    EXPECT_EQ(r.previous(), 120);
    // Save writes the new count both to the record and to the counter file.
    EXPECT_EQ(ReadCounterFile(web("Home.ctr")), 500);
    EXPECT_EQ(line(0, 0), "Front Page");
    EXPECT_EQ(line(0, 1), "500");
    EXPECT_TRUE(prompter.shown().empty());
}

TEST_F(CtrFormTest, AddRefusesARegisteredFileAndCreatesANewOne)
{
    // The chooser answers LINKS.CTR. The letter case is ignored, so the message names Links.ctr
    // and nothing is added.
    chooser.queue(web("LINKS.CTR"));
    click("b_Add");
    EXPECT_EQ(prompter.infos(),
              std::vector<std::string>{"A record currently exists for the counter " + web("Links.ctr")});
    ASSERT_EQ(chooser.requests().size(), 1u);
    // The form asks for a save dialog with this title, opened in wc5's data directory.
    EXPECT_EQ(chooser.requests()[0].kind, "save");
    EXPECT_EQ(chooser.requests()[0].title, "Choose Existing Counter or Save as...");
    EXPECT_EQ(chooser.requests()[0].dir, (root / "wc5/data").string());
    EXPECT_EQ(data->CounterCount(), 3);

    // "News" has no extension, so News.ctr is created holding 0. It becomes row and record 3 and
    // is selected.
    chooser.queue(web("News"));
    click("b_Add");
    EXPECT_EQ(ReadCounterFile(web("News.ctr")), 0);
    ASSERT_EQ(form->list()->topLevelItemCount(), 4);
    EXPECT_EQ(line(3, 0), "News");
    EXPECT_EQ(line(3, 1), "0");
    EXPECT_EQ(form->list()->currentItem(), form->list()->topLevelItem(3));
    EXPECT_EQ(child<QLineEdit>("e_CounterName")->text(), "News");
    EXPECT_EQ(form->recordLabel()->text(), "3");
}

TEST_F(CtrFormTest, DeleteAsksTwiceAndRenumbers)
{
    QTreeWidget* list = form->list();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualItemRect(list->topLevelItem(1)).center());
    // Both answers are yes, so the Links record and its file are both removed.
    prompter.queueYesNo(true);
    prompter.queueYesNo(true);
    click("b_Delete");
    EXPECT_EQ(prompter.texts(ScriptedPrompter::Shown::Question),
              (std::vector<std::string>{"Delete Counter \"Links\" ?", "Delete the counter file too?"}));
    EXPECT_FALSE(fs::exists(web("Links.ctr")));
    ASSERT_EQ(list->topLevelItemCount(), 2);
    EXPECT_EQ(line(1, 0), "Files");
    TCounterRec r;
    ASSERT_TRUE(data->GetCounter(1, r));
    // Files moves up to index 1 and is numbered 1 in the register.
    EXPECT_EQ(r.number(), 1);

    prompter.queueYesNo(true);
    // The second answer is no, so a record is removed but Home.ctr stays on disk.
    prompter.queueYesNo(false); // the file stays
    click("b_Delete");
    EXPECT_TRUE(fs::exists(web("Home.ctr")));
    EXPECT_EQ(data->CounterCount(), 1);
}

} // namespace
