/*
 * Tests how KelvaneSettings loads and saves its INI file. Defaults apply when the file is missing,
 * and the node count is clamped before the current node is clamped to it. Negative window edges
 * are moved back on screen, and saving rewrites its own keys while keeping unrelated lines. Node
 * stepping wraps around, and timer periods have floors and caps. A counter of profile file reads
 * shows that an unchanged file is read only once.
 */
#include "kelvane/monitor/KelvaneSettings.h"
#include "common/Profile.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace {

class IniFile : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The name joins the test name and the pid so each test and run has its own file.
        path = (std::filesystem::temp_directory_path() /
                ("kvini-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
                 "-" + std::to_string(::getpid()) + ".ini"))
                   .string();
        std::filesystem::remove(path);
    }
    void TearDown() override { std::filesystem::remove(path); }
    void write(const std::string& text)
    {
        std::ofstream out(path, std::ios::binary);
        out << text;
    }
    std::string path;
};

TEST_F(IniFile, MissingFileGivesTheDesignedDefaults)
{
    KelvaneSettings s;
    s.load(path);
    EXPECT_EQ(s.left, 299);
    EXPECT_EQ(s.top, 122);
    EXPECT_EQ(s.width, 673);
    EXPECT_EQ(s.height, 397);
    EXPECT_EQ(s.maxNodes(), 10);
    EXPECT_EQ(s.currentNode(), 1);
    EXPECT_EQ(s.refreshRate, 5);
    EXPECT_EQ(s.columnWidths[3], 172);
    EXPECT_TRUE(s.hints);
    EXPECT_FALSE(s.eventsOn);
    EXPECT_TRUE(s.nodeDblClick);
    EXPECT_TRUE(s.nodeListOn);
    EXPECT_TRUE(s.userListBoxOn);
    EXPECT_EQ(s.splitterPos, 124);
    EXPECT_EQ(s.sysopMailTimer, 5);
    EXPECT_TRUE(s.sysopMailOn);
    EXPECT_FALSE(s.stayOnTop);
}

TEST_F(IniFile, NodeCountIsClampedThenTheCurrentNode)
{
    struct Case
    {
        const char* maxNodes;
        const char* currentNode;
        int wantMax;
        int wantCurrent;
    };
    // MaxNodes is clamped to 1..80, and hex and overflowing text are read too. CurrentNode is then
    // clamped to 1..MaxNodes, so 30 with 12 nodes becomes 12 and 0 becomes 1.
    const Case cases[] = {
        {"0", "1", 1, 1},     {"200", "1", 80, 1},  {"-3", "5", 1, 1},  {"12", "30", 12, 12},
        {"80", "80", 80, 80}, {"0x10", "3", 16, 3}, {"10", "0", 10, 1}, {"99999999999", "2", 80, 2},
    };
    for (const Case& c : cases) {
        write(std::string("[Settings]\r\nMaxNodes=") + c.maxNodes + "\r\nCurrentNode=" + c.currentNode +
              "\r\n");
        KelvaneSettings s;
        s.load(path);
        EXPECT_EQ(s.maxNodes(), c.wantMax) << c.maxNodes;
        EXPECT_EQ(s.currentNode(), c.wantCurrent) << c.maxNodes << "/" << c.currentNode;
    }
}

TEST_F(IniFile, NegativeEdgeReopensAtFive)
{
    write("[Window]\r\nLeft=-40\r\nTop=30\r\n");
    KelvaneSettings s;
    s.load(path);
    // Only a negative coordinate is moved, and it is moved to 5.
    s.fixNegativeEdges();
    EXPECT_EQ(s.left, 5);
    EXPECT_EQ(s.top, 30);
    write("[Window]\r\nLeft=10\r\nTop=-1\r\n");
    // Loading again into the same object replaces both edges with the file's values.
    s.load(path);
    s.fixNegativeEdges();
    EXPECT_EQ(s.left, 10);
    EXPECT_EQ(s.top, 5);
}

TEST_F(IniFile, SaveWritesEveryKeyAndKeepsOtherLines)
{
    // An unrelated section and a comment line that save must leave alone.
    write("; kept\r\n[General]\r\nTextViewer=gedit\r\n");
    KelvaneSettings s;
    s.setMaxNodes(12);
    s.setCurrentNode(7);
    s.left = 40;
    s.columnWidths[5] = 77;
    s.stayOnTop = true;
    s.nodeListOn = false;
    s.sysopMailTimer = 0;
    ASSERT_TRUE(s.save(path));
    EXPECT_EQ(ReadProfileString(path, "General", "TextViewer", ""), "gedit");
    // Staytop is written as 2 when on and 1 when off, unlike the 0/1 flags such as NodeListOn and
    // Hints.
    EXPECT_EQ(ReadProfileString(path, "Settings", "Staytop", ""), "2");
    EXPECT_EQ(ReadProfileString(path, "Settings", "NodeListOn", ""), "0");
    EXPECT_EQ(ReadProfileString(path, "Settings", "Hints", ""), "1");

    KelvaneSettings back;
    back.load(path);
    EXPECT_EQ(back.maxNodes(), 12);
    EXPECT_EQ(back.currentNode(), 7);
    EXPECT_EQ(back.left, 40);
    EXPECT_EQ(back.columnWidths[5], 77);
    EXPECT_TRUE(back.stayOnTop);
    EXPECT_FALSE(back.nodeListOn);
    EXPECT_EQ(back.sysopMailTimer, 0);

    s.stayOnTop = false;
    ASSERT_TRUE(s.save(path));
    EXPECT_EQ(ReadProfileString(path, "Settings", "Staytop", ""), "1");
}

TEST(KelvaneSettingsNavigation, NextAndPrevWrapAround)
{
    KelvaneSettings s;
    s.setMaxNodes(10);
    // From the last node next wraps to 1, and from 1 prev wraps to the last.
    s.setCurrentNode(10);
    s.nextNode();
    EXPECT_EQ(s.currentNode(), 1);
    s.prevNode();
    EXPECT_EQ(s.currentNode(), 10);
    s.prevNode();
    EXPECT_EQ(s.currentNode(), 9);
    // Lowering the node count pulls the current node, 9, down to fit.
    s.setMaxNodes(1);
    EXPECT_EQ(s.currentNode(), 1);
    s.nextNode();
    EXPECT_EQ(s.currentNode(), 1);
    s.prevNode();
    EXPECT_EQ(s.currentNode(), 1);
}

TEST(KelvaneSettingsPeriods, TimerPeriodsHaveFloorsAndCaps)
{
    KelvaneSettings s;
    s.refreshRate = 0;
    // refreshRate is seconds with a one-second floor; a huge value is capped at one day instead of
    // overflowing.
    EXPECT_EQ(s.pollIntervalMs(), 1000);
    s.refreshRate = 5;
    EXPECT_EQ(s.pollIntervalMs(), 5000);
    s.refreshRate = 2147483647;
    EXPECT_EQ(s.pollIntervalMs(), 24 * 60 * 60 * 1000);
    s.sysopMailTimer = 0;
    // sysopMailTimer is minutes, so 5 gives 300000 ms; 0 falls to a 20-second floor, and a huge
    // value is capped at one day.
    EXPECT_EQ(s.mailIntervalMs(), 20000);
    s.sysopMailTimer = 5;
    EXPECT_EQ(s.mailIntervalMs(), 300000);
    s.sysopMailTimer = 100000000;
    EXPECT_EQ(s.mailIntervalMs(), 24 * 60 * 60 * 1000);
}

} // namespace

namespace {

TEST_F(IniFile, LoadReadsTheFileOnceUntilItChanges)
{
    write("[Window]\r\nTop=40\r\n[Settings]\r\nMaxNodes=12\r\nCurrentNode=11\r\n");
    ::usleep(1'100'000); // settled: older than a tick of any file system's clock
    KelvaneSettings settings;
    // ProfileFileReads counts reads of profile files from disk, so differences show how many reads
    // a call made.
    uint64_t before = ProfileFileReads();
    settings.load(path);
    EXPECT_EQ(ProfileFileReads() - before, 1u);
    EXPECT_EQ(settings.top, 40);
    EXPECT_EQ(settings.currentNode(), 11);

    // Our own save rewrites the file once, without reading the unchanged file again; the
    // next load sees what it wrote.
    settings.top = 41;
    before = ProfileFileReads();
    ASSERT_TRUE(settings.save(path));
    // Save makes no read of the file it loaded earlier.
    EXPECT_EQ(ProfileFileReads() - before, 0u);
    KelvaneSettings again;
    again.load(path);
    EXPECT_EQ(again.top, 41);
    EXPECT_EQ(again.maxNodes(), 12);
}

} // namespace
