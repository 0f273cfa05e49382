// plsetup.cfg is read from disk once for all the keys a start-up asks for, and read again
// after it changed.
#include "common/Profile.h"
#include "kelvane/settings/SetupFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {

TEST(SetupFileReads, AStartUpsReadsCostOneReadOfTheFile)
{
    const fs::path dir = fs::temp_directory_path() / ("kv_setup_reads_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::ofstream(dir / "plsetup.cfg", std::ios::binary)
        << "[General]\r\nSysopName=Dana Whitfield\r\nBBSName=The Board\r\nwcHomeDir=/srv/wc5/\r\n"
           "[NewUser]\r\nHighlight=1\r\nHighlightChar=+\r\n[ToolBar Applications]\r\nApp3=/usr/bin/true\r\n";
    ::usleep(1'100'000); // settled: older than a tick of any file system's clock

    const SetupFile setup(dir.string());
    const uint64_t before = ProfileFileReads();
    EXPECT_EQ(setup.ReadSetupText("SysopName"), "Dana Whitfield");
    EXPECT_EQ(setup.ReadSetupText("BBSName"), "The Board");
    EXPECT_EQ(setup.ReadSetupText("wcHomeDir"), "/srv/wc5/");
    EXPECT_EQ(setup.ReadSetupText("Profile"), "New User");
    EXPECT_TRUE(setup.ReadHighlight());
    const auto apps = setup.LoadToolApps();
    EXPECT_EQ(apps[2].path, "/usr/bin/true");
    EXPECT_EQ(ProfileFileReads() - before, 1u);

    // Changed through the setup file's own writer: seen at once.
    ASSERT_TRUE(setup.SetToolApp(3, "/usr/bin/false").stored);
    EXPECT_EQ(setup.ReadToolApp(3).path, "/usr/bin/false");
    fs::remove_all(dir);
}

} // namespace
