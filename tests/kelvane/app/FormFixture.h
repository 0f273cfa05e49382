/*
 * SetUp builds each test's world in a fresh temporary directory: a board with three users, a home
 * with a setup file, a fixed clock, an admin on that clock, and the board handle the form is built
 * over. TearDown releases them in reverse, the form first, then board and admin, and removes the
 * directory. makeForm builds the window over these pieces, and startForm also shows it so that the
 * start-up steps run. A test changes files, hooks or the board between SetUp and either call.
 */
#pragma once
// A board with three callers, a Kelvane home with a setup file that points at it, a
// kelvane.ini of the test's choosing and the main window over them, with scripted prompts,
// recorded launches and sounds and a fixed clock.

#include "common/Clock.h"
#include "kelvane/monitor/Form1.h"
#include "platform/RecordingLauncher.h"
#include "platform/RecordingSoundPlayer.h"
#include "platform/ScriptedPrompter.h"
#include "wcsrv/BoardAdmin.h"
#include "wcsrv/SqliteBoard.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace kvtest {

class FormFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The suite name, test name and process id go into the directory name, so concurrent runs
        // never share files.
        root =
            std::filesystem::temp_directory_path() / ("kvform-" + std::string(info->test_suite_name()) + "-" +
                                                      info->name() + "-" + std::to_string(::getpid()));
        // Anything left by an earlier run with the same name is removed before the directory is
        // rebuilt.
        std::filesystem::remove_all(root);
        boardDir = (root / "board").string() + "/";
        home = (root / "home").string() + "/";
        ini = (root / "kelvane.ini").string();
        std::filesystem::create_directories(root / "home" / "data");
        std::string error;
        ASSERT_TRUE(BoardAdmin::CreateTestBoard(boardDir, {"Ann Archer", "Bob Baker", "Cy Cole"}, &error))
            << error;
        writeSetup();
        CalendarTime t;
        t.year = 2026;
        t.month = 12;
        t.day = 12;
        t.hour = 15;
        t.minute = 5;
        // The admin and the form both receive this one clock, so board stamps and form readings
        // agree.
        clock.set(t);
        admin = std::make_unique<BoardAdmin>(boardDir, &clock);
        board = std::make_unique<SqliteBoard>(boardDir);
    }
    void TearDown() override
    {
        form.reset();
        board.reset();
        admin.reset();
        std::filesystem::remove_all(root);
    }

    // The setup file points wcHomeDir at the test board. Binary mode keeps the \r\n line ends
    // exactly as written.
    void writeSetup()
    {
        std::ofstream out(home + "data/plsetup.cfg", std::ios::binary);
        out << "[General]\r\nSysopName=Sysop\r\nwcHomeDir=" << boardDir << "\r\n";
    }
    // Replaces the whole ini, so each test states every section it needs.
    void writeIni(const std::string& text)
    {
        std::ofstream out(ini, std::ios::binary);
        out << text;
    }
    // Any earlier form is destroyed when the new one replaces it. Nothing is shown, so the
    // start-up steps do not run yet.
    TForm1& makeForm()
    {
        form = std::make_unique<TForm1>(FormServices{*board, prompter, launcher, sounds, clock, home,
                                                     home + "data/", ini,
                                                     QString::fromStdString((root / "help").string())});
        return *form;
    }
    // Makes the window and shows it: the login and the start-up steps run.
    TForm1& startForm()
    {
        makeForm();
        form->show();
        return *form;
    }

    std::filesystem::path root;
    std::string boardDir;
    std::string home;
    std::string ini;
    FixedClock clock;
    ScriptedPrompter prompter;
    RecordingLauncher launcher;
    RecordingSoundPlayer sounds;
    std::unique_ptr<BoardAdmin> admin;
    std::unique_ptr<SqliteBoard> board;
    std::unique_ptr<TForm1> form;
};

} // namespace kvtest
