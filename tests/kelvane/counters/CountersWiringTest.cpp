// The counters and the activity viewer wired into the real main window, offscreen and
// without the login: a caller logs off and "&View User Activity" shows the call.

#include "kelvane/counters/CountersWiring.h"
#include "common/Clock.h"
#include "common/TextFile.h"
#include "kelvane/activity/ActViewForm.h"
#include "kelvane/monitor/Form1.h"
#include "platform/Launcher.h"
#include "platform/ScriptedFileChooser.h"
#include "platform/ScriptedPrompter.h"
#include "platform/SoundPlayer.h"
#include "wcsrv/BoardAdmin.h"
#include "wcsrv/SqliteBoard.h"

#include <QAction>
#include <QApplication>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>

#include "tests/kelvane/activity/WaitFor.h"
#include "tests/platform/QtTestApp.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

namespace {

using kvtest::WaitFor;

// Each open reports leStarted and play does nothing, so the form starts no program and makes no
// sound.
class Quiet : public Launcher, public SoundPlayer
{
public:
    int open(const std::string&, const std::string&, const std::string&, int) override { return leStarted; }
    void play(const std::string&) override {}
};

TEST(CountersWiring, ViewUserActivityShowsTheCallOfTheSelectedCaller)
{
    namespace fs = std::filesystem;
    // The process id keeps parallel runs apart; leftovers are cleared first.
    const fs::path root = fs::temp_directory_path() / ("kvctrwiring" + std::to_string(::getpid()));
    fs::remove_all(root);
    const std::string home = root.string() + "/home/";
    const std::string boardDir = root.string() + "/board";
    ASSERT_TRUE(BoardAdmin::CreateTestBoard(boardDir, {"Ann Archer", "Bob Baker"}));
    {
        // Two calls on node 1, one after the other, each with its own activity line. The admin is
        // closed before the form reads the board.
        BoardAdmin admin(boardDir);
        for (const char* name : {"Ann Archer", "Bob Baker"}) {
            ASSERT_TRUE(admin.beginLogon(1, name, "28800", false));
            ASSERT_TRUE(admin.completeLogon(1));
            ASSERT_TRUE(admin.setActivity(1, std::string("Reading mail of ") + name));
            ASSERT_TRUE(admin.logoff(1));
        }
    }
    fs::create_directories(home + "data");
    // These settings point at the test board and turn on the highlight with the "*" mark, as on
    // Ann's list item below.
    ASSERT_TRUE(WriteTextLines(home + "data/plsetup.cfg", {"[General]", "wcHomeDir=" + boardDir, "[NewUser]",
                                                           "Highlight=1", "HighlightChar=*"}));
    SqliteBoard board(boardDir);
    ASSERT_TRUE(board.open());
    Quiet quiet;
    ScriptedPrompter prompter;
    ScriptedFileChooser chooser;
    SystemClock clock;
    {
        TForm1 form(FormServices{board, prompter, quiet, quiet, clock, home, home + "data/",
                                 root.string() + "/k.ini", QString()});
        // The three counter and activity actions must be enabled once the wiring is in place.
        CountersWiring wiring(form, {prompter, [] { return true; }, &chooser});
        for (const char* name : {"miWebCounters", "miViewUserActivity", "pmUserActivity"})
            EXPECT_TRUE(form.action(name)->isEnabled()) << name;

        // With no list row selected, the trigger must open no viewer.
        form.action("miViewUserActivity")->trigger(); // nothing selected: no viewer
        EXPECT_TRUE(form.findChildren<TActViewForm*>().isEmpty());

        QListWidget* list = form.userListBox();
        list->addItem(QStringLiteral("Bob Baker"));
        // The mark is stripped from the name, so the viewer below shows "Ann Archer".
        list->addItem(QStringLiteral("* Ann Archer"));
        list->setCurrentRow(1);
        form.action("pmUserActivity")->trigger();
        const QList<TActViewForm*> viewers = form.findChildren<TActViewForm*>();
        ASSERT_EQ(viewers.size(), 1);
        TActViewForm* viewer = viewers.front();
        // The log path ends in activity.1, the node both calls used.
        EXPECT_EQ(viewer->logPath(), boardDir + "/activity.1");
        EXPECT_EQ(viewer->userName(), "Ann Archer");
        EXPECT_EQ(viewer->timeText(), ""); // no last-caller record to give the logon time
        EXPECT_TRUE(viewer->timer()->isActive());
        ASSERT_TRUE(WaitFor([&] { return !viewer->memo()->toPlainText().isEmpty(); }));
        const QStringList lines = viewer->memo()->toPlainText().split('\n');
        // Five lines: a header with the name in capitals, the activity on the fourth line and the
        // logoff on the fifth.
        ASSERT_EQ(lines.size(), 5) << viewer->memo()->toPlainText().toStdString();
        EXPECT_TRUE(lines[0].startsWith("ANN ARCHER [")) << lines[0].toStdString();
        EXPECT_TRUE(lines[3].endsWith("Reading mail of Ann Archer")) << lines[3].toStdString();
        EXPECT_TRUE(lines[4].contains("Logged off after"));
        EXPECT_TRUE(prompter.shown().empty());
    }
    EXPECT_TRUE(prompter.shown().empty());
    fs::remove_all(root);
}

} // namespace
