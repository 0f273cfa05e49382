// The sysop panel wired into the real main window, offscreen and without the login.

#include "kelvane/panel/FormWiring.h"
#include "common/Clock.h"
#include "common/TextFile.h"
#include "kelvane/monitor/Form1.h"
#include "platform/FileChooser.h"
#include "platform/Launcher.h"
#include "platform/Prompter.h"
#include "platform/SoundPlayer.h"
#include "wcsrv/BoardAdmin.h"
#include "wcsrv/SqliteBoard.h"

#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

#include "tests/platform/QtTestApp.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {
class Quiet : public Launcher, public SoundPlayer, public Prompter, public FileChooser
{
public:
    std::vector<std::pair<std::string, std::string>> launches;
    int open(const std::string& file, const std::string& params, const std::string&, int) override
    {
        launches.emplace_back(file, params);
        return leStarted;
    }
    void play(const std::string&) override {}
    void showWarning(const std::string&) override {}
    void showInfo(const std::string&) override {}
    bool askYesNo(const std::string&) override { return false; }
    bool promptForText(const std::string&, const std::string&, std::string&, char, int) override
    {
        return false;
    }
    void beep() override {}
    bool openFile(const std::string&, const std::string&, const std::string&, std::string&) override
    {
        return false;
    }
    bool saveFile(const std::string&, const std::string&, const std::string&, std::string&) override
    {
        return false;
    }
    bool chooseDirectory(const std::string&, const std::string&, std::string&) override { return false; }
};

TEST(FormWiring, ThePanelServesTheMainWindow)
{
    const std::filesystem::path root =
        std::filesystem::temp_directory_path() / ("kvpanelform" + std::to_string(::getpid()));
    std::filesystem::remove_all(root);
    const std::string home = root.string() + "/home/";
    const std::string boardDir = root.string() + "/board";
    ASSERT_TRUE(BoardAdmin::CreateTestBoard(boardDir, {"Ann Archer"}));
    {
        BoardAdmin admin(boardDir);
        ASSERT_TRUE(admin.beginLogon(2, "Ann Archer", "28800", false));
    }
    SqliteBoard board(boardDir);
    ASSERT_TRUE(board.open());
    Quiet quiet;
    SystemClock clock;
    const std::string source = KV_PANEL_SOURCE_DIR;
    {
        TForm1 form(FormServices{board, quiet, quiet, quiet, clock, home, home + "data/",
                                 root.string() + "/k.ini", QString()});
        SysopPanelWiring wiring(form, {board, quiet, quiet, quiet, quiet, home, source + "/data/images"});

        for (const char* name : {"Mailbox.bmp", "Mailboxf.bmp", "KVDOS.ICO", "BLANK.ICO"})
            EXPECT_TRUE(std::filesystem::exists(home + "data/" + name)) << name;
        for (const char* name : {"miViewAllUsers", "miRepair", "miViewProperties", "pmProperties"})
            EXPECT_TRUE(form.action(name)->isEnabled()) << name;
        EXPECT_FALSE(form.action("miUserProperties")->isEnabled()); // the user editor comes later
        EXPECT_TRUE(form.newMailButton()->isEnabled());
        ASSERT_TRUE(form.hooks().busMessage);
        ASSERT_TRUE(form.hooks().refreshUserPanel);

        WriteTextLines(home + "data/pagemsg.2", {"Hi"});
        form.busMessage("KV_PAGE_SYSOP", 2, 0);
        const int narrowest = form.pageLabel()->parentWidget()->minimumSizeHint().width();
        const std::string longReason(300, 'x');
        WriteTextLines(home + "data/pagemsg.2", {longReason});
        form.busMessage("KV_PAGE_SYSOP", 2, 0);
        EXPECT_EQ(form.pageLabel()->parentWidget()->minimumSizeHint().width(), narrowest) << "a long reason widens the window";
        EXPECT_EQ(form.pageLabel()->toolTip().toStdString(), "Page from: Ann Archer on node 2 - Reason: " + longReason);

        WriteTextLines(home + "data/pagemsg.2", {"Cannot download"});
        form.busMessage("KV_PAGE_SYSOP", 2, 0);
        EXPECT_EQ(form.pageLabel()->text().toStdString(), "Page from: Ann Archer on node 2 - Reason: Cannot download");
        EXPECT_EQ(form.statusText(), "Reason: Cannot download");
        form.answerPageButton()->click();
        ASSERT_EQ(quiet.launches.size(), 1u);
        EXPECT_EQ(quiet.launches[0].second, "2");
    }
    std::filesystem::remove_all(root);
}
} // namespace
