// The activity viewer and its progress window, offscreen.

#include "kelvane/activity/ActViewForm.h"
#include "kelvane/activity/ProgressForm.h"
#include "platform/ScriptedPrompter.h"

#include <QApplication>
#include <QDir>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "tests/kelvane/activity/WaitFor.h"
#include "tests/platform/QtTestApp.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace {

using kvtest::WaitFor;

namespace fs = std::filesystem;

class ActViewFormTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The directory name carries the process id, so concurrent test processes get separate
        // logs, and remove_all clears anything left by an earlier run that had the same id.
        m_dir = fs::temp_directory_path() / ("kvactview" + std::to_string(::getpid()));
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
        // Ann Archer's call comes near the top and 20,000 Bob Baker blocks follow, so a backwards
        // search for Ann must cross about a megabyte before it reaches her call, while Bob's 15:00
        // call is the last block and is found at once.
        std::string log = "SOMEONE ELSE [09:00] Node 1 at 2400\r\n09:03 Logged off\r\n---\r\n"
                          "ANN ARCHER [14:05] Node 1 at 28800\r\n14:06 Main Menu\r\n---\r\n";
        for (int i = 0; i < 20000; ++i)
            log += "BOB BAKER [15:00] Node 1\r\n15:01 Reading mail\r\n---\r\n";
        // Binary mode writes the CR LF endings byte for byte on every platform.
        std::ofstream(path(), std::ios::binary) << log;
    }
    void TearDown() override { fs::remove_all(m_dir); }
    std::string path() const { return (m_dir / "activity.1").string(); }

    // The form is heap-allocated and left to the test: most tests delete it, and the first closes
    // it and waits for the form to be destroyed.
    TActViewForm* viewer(const char* name, const char* time)
    {
        auto* v = new TActViewForm(prompter);
        v->setLogPath(path());
        v->setUserName(name);
        v->setTimeText(time);
        v->show();
        return v;
    }
    // The title sits in a function-local static because the lambda in cancelSoon captures nothing
    // and still has to hand the title back to the test body; the value carries over from one test
    // to the next.
    static QString& progressTitle()
    {
        static QString title;
        return title;
    }
    // Clicks "&Cancel" of the progress window as soon as the event loop runs.
    static void cancelSoon()
    {
        // A zero-delay timer fires on the first pass of whatever event loop runs next, which here
        // is the loop that keeps the progress window alive while Timer1Timer searches, so it acts
        // before Timer1Timer returns; only a visible TProgressForm is screenshotted, has its title
        // recorded, and is then cancelled.
        QTimer::singleShot(0, [] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* p = qobject_cast<TProgressForm*>(w); p && p->isVisible()) {
                    p->grab().save(QDir::temp().filePath(QStringLiteral("kv_progress.png")));
                    progressTitle() = p->windowTitle();
                    QTest::mouseClick(p->cancelButton(), Qt::LeftButton);
                }
        });
    }

    fs::path m_dir;
    ScriptedPrompter prompter;
};

TEST_F(ActViewFormTest, ShowsTheCallOnce700msAfterItStarts)
{
    TActViewForm* v = viewer("Ann Archer", "14:05");
    EXPECT_EQ(v->windowTitle(), "Activity Viewer");
    EXPECT_EQ(v->timer()->interval(), 700);
    v->timer()->start();
    ASSERT_TRUE(WaitFor([&] { return !v->memo()->toPlainText().isEmpty(); }));
    // The memo holds the call from its name line down to the line before the next "---", joined
    // with LF and without the CRs.
    EXPECT_EQ(v->memo()->toPlainText(), "ANN ARCHER [14:05] Node 1 at 28800\n14:06 Main Menu");
    EXPECT_FALSE(v->timer()->isActive());
    EXPECT_TRUE(prompter.shown().empty());
    v->grab().save(QString::fromStdString((m_dir.parent_path() / "kv_actviewer.png").string()));
    // QPointer turns null once the widget is destroyed, so the wait passes only if clicking
    // b_Close leads to the form's deletion.
    QPointer<TActViewForm> gone(v);
    QTest::mouseClick(v->findChild<QPushButton*>("b_Close"), Qt::LeftButton);
    ASSERT_TRUE(WaitFor([&] { return gone.isNull(); }));
}

TEST_F(ActViewFormTest, NotFoundTellsWhatWasLookedFor)
{
    TActViewForm* v = viewer("Ann Archer", "14:08");
    // Calling the slot directly runs the search at once instead of waiting 700 ms for the timer.
    v->Timer1Timer();
    EXPECT_TRUE(v->memo()->toPlainText().isEmpty());
    // The only Ann Archer call shows 14:05, which is earlier than the 14:08 logon, so the search
    // misses it; the name is upper-cased in the information message.
    EXPECT_EQ(prompter.infos(),
              std::vector<std::string>{"ANN ARCHER with Login time of: 14:08 not found in " + path()});
    delete v;
}

TEST_F(ActViewFormTest, CancelLeavesTheViewerEmptyWithoutAMessage)
{
    // An empty time matches any Ann Archer call, so the whole Bob Baker section must be walked and
    // the cancel click comes while the search is still running.
    TActViewForm* v = viewer("Ann Archer", "");
    cancelSoon();
    v->Timer1Timer();
    EXPECT_EQ(progressTitle().toStdString(), "Searching: " + path());
    EXPECT_TRUE(v->memo()->toPlainText().isEmpty());
    EXPECT_TRUE(prompter.shown().empty());
    // Cancelling still clears the shared running flag, so a later viewer is not held back.
    EXPECT_FALSE(ActivitySearchRunning());
    delete v;
}

TEST_F(ActViewFormTest, ASecondViewerWaitsForTheRunningSearch)
{
    TActViewForm* first = viewer("Ann Archer", "");
    TActViewForm* second = viewer("Bob Baker", "15:00");
    bool secondWaited = false;
    // This is queued before cancelSoon's timer, so it runs first, inside the first viewer's
    // search; the second viewer must then re-arm its 700 ms timer rather than start a second
    // search.
    QTimer::singleShot(0, [&] {
        ASSERT_TRUE(ActivitySearchRunning());
        second->Timer1Timer();
        secondWaited = second->timer()->isActive() && second->timer()->interval() == 700;
    });
    cancelSoon();
    first->Timer1Timer();
    EXPECT_TRUE(secondWaited);
    EXPECT_TRUE(second->memo()->toPlainText().isEmpty());
    // Once the first search is cancelled, the re-armed timer fires and the second search finds
    // Bob's call, which is the last block.
    ASSERT_TRUE(WaitFor([&] { return !second->memo()->toPlainText().isEmpty(); }));
    EXPECT_EQ(second->memo()->toPlainText(), "BOB BAKER [15:00] Node 1\n15:01 Reading mail");
    delete first;
    delete second;
}

TEST_F(ActViewFormTest, ErrorsAreWarnings)
{
    // A file under 80 bytes gives "File too short", and activity.7 is never written, so opening it
    // fails; both errors are reported as warnings and leave the lines empty.
    std::ofstream((m_dir / "activity.2").string(), std::ios::binary) << "SHORT [10:00]\r\n";
    std::vector<std::string> lines;
    EXPECT_FALSE(SearchActivityLog((m_dir / "activity.2").string(), "SHORT", lines, 0, 0, "", prompter));
    EXPECT_FALSE(SearchActivityLog((m_dir / "activity.7").string(), "SHORT", lines, 0, 0, "", prompter));
    EXPECT_EQ(prompter.warnings(),
              (std::vector<std::string>{"File too short",
                                        "Error opening file: " + (m_dir / "activity.7").string()}));
    EXPECT_TRUE(lines.empty());
}

} // namespace
