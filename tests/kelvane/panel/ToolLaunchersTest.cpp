/*
 * Tests the tool launchers over in-memory fakes. Companion programs are found by name in the
 * program directory, whatever the letter case and with or without .exe. Application buttons 1 to
 * 12 are read from the setup, with the phrase Current Node in any case replaced by the window's
 * node. Buttons are set through the chooser and deleted one at a time. Properties open the Setup
 * dialog through the password lock, with the poll timer off while it is open and the buttons
 * reloaded afterwards.
 */
#include "PanelFakes.h"

#include "kelvane/panel/PasswordLock.h"
#include "kelvane/panel/ToolLaunchers.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {
class ToolLaunchersTest : public ::testing::Test
{
protected:
    TempDir dir;
    MemorySetup setup;
    RecordingWindow window;
    RecordingLauncher launcher;
    ScriptedPrompter prompter;
    ScriptedChooser chooser;
    // The lock is given a callback that returns the password that answers are checked against.
    PasswordLock lock{prompter, [] { return std::string("Secret"); }};

    std::string makeFile(const std::string& name)
    {
        const std::string path = dir.path() + name;
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream(path) << "#!/bin/sh\n";
        return path;
    }
};

TEST_F(ToolLaunchersTest, CompanionProgramsAreEnabledOnlyWhenPresent)
{
    {
        ToolLaunchers tools(setup, window, launcher, prompter, chooser, lock, dir.path());
        EXPECT_FALSE(tools.MailerPresent());
        EXPECT_FALSE(tools.FileManagerPresent());
        tools.RunMailer();
        EXPECT_TRUE(launcher.launches.empty());
    }
    const std::string mailer = makeFile("KVPM.EXE"); // another letter case
    const std::string manager = makeFile("kvfm");    // without ".exe"
    ToolLaunchers tools(setup, window, launcher, prompter, chooser, lock, dir.path());
    EXPECT_TRUE(tools.MailerPresent());
    EXPECT_TRUE(tools.FileManagerPresent());
    tools.RunMailer();
    tools.RunFileManager();
    ASSERT_EQ(launcher.launches.size(), 2u);
    EXPECT_EQ(launcher.launches[0].file, mailer);
    EXPECT_EQ(launcher.launches[0].dir, dir.path());
    EXPECT_EQ(launcher.launches[1].file, manager);
}

TEST_F(ToolLaunchersTest, AnApplicationButtonPassesItsParameters)
{
    const std::string program = makeFile("tools/my editor.sh");
    struct Case
    {
        const char* stored;
        const char* passed;
    } cases[] = {
        {"current node", "7"},
        {"Current Node", "7"},
        {"CURRENT NODE", "7"},
        {"current node 2", "current node 2"},
        {"-x \"a b\"", "-x \"a b\""}, // typed by the sysop: passed as typed
        {"", ""},
    };
    window.node = 7;
    ToolLaunchers tools(setup, window, launcher, prompter, chooser, lock, dir.path());
    for (const auto& c : cases) {
        setup.apps[4] = {program, c.stored};
        launcher.launches.clear();
        tools.RunApp(4);
        ASSERT_EQ(launcher.launches.size(), 1u) << c.stored;
        EXPECT_EQ(launcher.launches[0].params, c.passed);
        EXPECT_EQ(launcher.launches[0].file, program);
        EXPECT_EQ(launcher.launches[0].dir, dir.path() + "tools/");
        EXPECT_EQ(launcher.launches[0].show, 5);
    }
    EXPECT_TRUE(prompter.infos.empty());
}

TEST_F(ToolLaunchersTest, AMissingProgramTellsHowToDefineTheButton)
{
    ToolLaunchers tools(setup, window, launcher, prompter, chooser, lock, dir.path());
    setup.apps[2] = {dir.path() + "gone.exe", ""};
    tools.RunApp(2);
    tools.RunApp(3); // never defined
    tools.RunApp(0); // outside 1 to 12: ignored
    tools.RunApp(13);
    EXPECT_TRUE(launcher.launches.empty());
    EXPECT_EQ(prompter.infos,
              std::vector<std::string>(
                  2, "Application or File not found!  Right Mouse Click to Define this Application button."));
}

TEST_F(ToolLaunchersTest, SetAndDeleteTouchOnlyTheirButton)
{
    setup.texts["wcHomeDir"] = "/srv/wc5";
    ToolLaunchers tools(setup, window, launcher, prompter, chooser, lock, dir.path());
    chooser.answers = {"/usr/bin/editor", ""};
    EXPECT_TRUE(tools.SetAppButton(6));
    EXPECT_EQ(setup.apps[6].first, "/usr/bin/editor");
    ASSERT_FALSE(chooser.asked.empty());
    // rfind from position 0 checks that the request starts with this title, folder and filter.
    EXPECT_EQ(chooser.asked[0].rfind("Choose application...|/srv/wc5/|Programs (*);;*.EXE, *.BAT, *.COM, *.LNK", 0), 0u);
    EXPECT_FALSE(tools.SetAppButton(7)); // cancelled
    EXPECT_EQ(setup.apps.count(7), 0u);
    EXPECT_TRUE(prompter.warnings.empty());
    const std::string tooLong = "/" + std::string(1100, 'x');
    chooser.answers = {tooLong};
    EXPECT_FALSE(tools.SetAppButton(7)); // refused, never stored cut short
    EXPECT_EQ(setup.apps.count(7), 0u);
    ASSERT_EQ(prompter.warnings.size(), 1u);
    EXPECT_NE(prompter.warnings[0].find(tooLong), std::string::npos);

    setup.apps[5] = {"/usr/bin/other", ""};
    EXPECT_TRUE(tools.DeleteAppButton(6));
    EXPECT_EQ(setup.cleared, std::vector<int>{6});
    EXPECT_EQ(setup.apps.count(5), 1u);
    EXPECT_FALSE(tools.DeleteAppButton(13));
}

TEST_F(ToolLaunchersTest, PropertiesAskUnderSwitchOneAndStopThePoll)
{
    ToolLaunchers tools(setup, window, launcher, prompter, chooser, lock, dir.path());
    EXPECT_FALSE(tools.AppProperties(3)); // no Setup dialog yet
    std::vector<int> opened;
    bool pollDuringDialog = true;
    int loads = 0;
    tools.SetSetupOpener([&](int n) {
        opened.push_back(n);
        pollDuringDialog = window.pollOn;
    });
    tools.SetToolAppsLoader([&] { ++loads; });
    EXPECT_TRUE(tools.AppProperties(3));
    EXPECT_EQ(opened, std::vector<int>{3});
    EXPECT_FALSE(pollDuringDialog);
    EXPECT_TRUE(window.pollOn);
    EXPECT_EQ(loads, 1);
    EXPECT_TRUE(prompter.prompts.empty());

    lock.SetSwitches({-1, 0, 0, 0, 0});
    prompter.answers = {{true, "nope"}};
    EXPECT_FALSE(tools.AppProperties(4));
    EXPECT_EQ(opened.size(), 1u);
}
} // namespace
