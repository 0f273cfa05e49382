/*
 * Gives each event test its own home under the system temp directory, named by suite, test and
 * process id, with a data folder and a wc5 folder, and deletes it before and after the test.
 * setClock loads the FixedClock with a calendar time whose weekday comes from DayOfWeek; SetUp
 * starts it at 14:29:55, and tests move it before each check. touch and readFile write and read
 * whole files in binary. The formatter's patterns give the times the tests expect in log lines.
 */
#pragma once
// A Kelvane home in a temporary directory with its data folder, a fixed clock, scripted prompts
// and recorded launches, for the event and wcCODE tests.

#include "common/Clock.h"
#include "common/DateFormatter.h"
#include "platform/RecordingLauncher.h"
#include "platform/ScriptedPrompter.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace kvtest {

class EventsFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        root =
            std::filesystem::temp_directory_path() / ("kvevents-" + std::string(info->test_suite_name()) +
                                                      "-" + info->name() + "-" + std::to_string(::getpid()));
        std::filesystem::remove_all(root);
        // The folder strings end in '/', because tests build file paths by plain concatenation.
        home = (root / "home").string() + "/";
        dataDir = home + "data/";
        wcHome = (root / "wc5").string() + "/";
        std::filesystem::create_directories(dataDir);
        std::filesystem::create_directories(wcHome);
        setClock(2026, 12, 9, 14, 29, 55); // a Wednesday
    }
    void TearDown() override { std::filesystem::remove_all(root); }

    void setClock(int y, int mo, int d, int h, int mi, int s)
    {
        CalendarTime t;
        t.year = y;
        t.month = mo;
        t.day = d;
        t.hour = h;
        t.minute = mi;
        t.second = s;
        // The weekday is computed from the date so that a day-of-week check agrees with the
        // calendar date.
        t.dayOfWeek = DayOfWeek(y, mo, d);
        clock.set(t);
    }
    static void touch(const std::string& path, const std::string& text = "x")
    {
        std::ofstream out(path, std::ios::binary);
        out << text;
    }
    static std::string readFile(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    std::filesystem::path root;
    std::string home;
    std::string dataDir;
    std::string wcHome;
    FixedClock clock;
    DateFormatter formatter{"MM/dd/yyyy", "HH:mm:ss"};
    ScriptedPrompter prompter;
    RecordingLauncher launcher;
};

} // namespace kvtest
