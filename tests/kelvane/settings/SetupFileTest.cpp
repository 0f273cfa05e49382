// plsetup.cfg: texts with their defaults, the highlight switch, the password scrambling,
// event sounds, the tool-bar keys and kelvane.cfg.
#include "kelvane/settings/SetupFile.h"

#include "platform/SoundPlayer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Reads the whole file as raw bytes, so CRLF line ends written by the code under test compare
// exactly.
std::string Read(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Truncates before writing; tests rely on this to replace plsetup.cfg between cases with no
// leftover keys.
void Write(const fs::path& p, const std::string& bytes)
{
    std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
}

// Records each wave file it is asked to play instead of playing it, so tests compare the list.
class Sounds : public SoundPlayer
{
public:
    void play(const std::string& waveFile) override { played.push_back(waveFile); }
    std::vector<std::string> played;
};

class SetupFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Joining the pid and the test name gives each test its own tree; SetupFile is given the
        // data subdirectory with a trailing slash.
        dir = fs::temp_directory_path() /
              ("kv_setup_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir / "data");
        dataDir = (dir / "data").string() + "/";
    }
    void TearDown() override { fs::remove_all(dir); }

    void useSetup(const std::string& text) { Write(dataDir + "plsetup.cfg", text); }

    fs::path dir;
    std::string dataDir;
};

// With no file at all, each known key reads as a single blank rather than the defaults the next
// test shows.
TEST_F(SetupFileTest, WithoutAFileEveryTextIsABlankAndNothingIsOn)
{
    SetupFile setup(dataDir);
    for (const char* key : {"SysopName", "BBSName", "wcHomeDir", "wcInfo", "HighlightChar", "Profile"})
        EXPECT_EQ(setup.ReadSetupText(key), " ") << key;
    EXPECT_FALSE(setup.ReadHighlight());
    Sounds sounds;
    setup.PlayEventSound("User Logged Out", sounds);
    EXPECT_TRUE(sounds.played.empty());
    EXPECT_FALSE(setup.exists());
}

TEST_F(SetupFileTest, MissingKeysGiveTheirDefaults)
{
    useSetup("[Logon]\r\nNormalProcedure=1\r\n");
    ::setenv("HOME", "/home/sysop", 1);
    // HOME is set before this point because the wcHomeDir default is built from it:
    // HOME=/home/sysop gives /home/sysop/wc5/.
    SetupFile setup(dataDir);
    struct Case
    {
        const char* key;
        const char* value;
    } cases[] = {
        {"SysopName", "none"},  {"BBSName", "none"},      {"wcHomeDir", "/home/sysop/wc5/"},
        {"wcInfo", "LOCK"},     {"HighlightChar", "*"},   {"Profile", "New User"},
        {"sysopname", "none"},  {"NoSuchKey", ""},
    };
    // Keys match without regard to case (sysopname finds the SysopName default), and a key with no
    // default gives an empty string, not a blank.
    for (const auto& c : cases)
        EXPECT_EQ(setup.ReadSetupText(c.key), c.value) << c.key;
    EXPECT_FALSE(setup.ReadHighlight());
}

TEST_F(SetupFileTest, StoredTextsAreReadFromTheirSections)
{
    // The section name matches without regard to case ([general]), and the SysopName under
    // [NewUser] is ignored, so each key is looked up only in its own section.
    useSetup("[general]\r\nSysopName=Dana Whitfield\r\nBBSName=The Cellar\r\nwcHomeDir=/srv/wc\r\n"
             "wcInfo=UGETGV\r\n[NewUser]\r\nHighlightChar=>>\r\nProfile=Guest\r\nSysopName=wrong section\r\n");
    SetupFile setup(dataDir);
    EXPECT_EQ(setup.ReadSetupText("SysopName"), "Dana Whitfield");
    EXPECT_EQ(setup.ReadSetupText("BBSName"), "The Cellar");
    EXPECT_EQ(setup.ReadSetupText("wcHomeDir"), "/srv/wc");
    // wcInfo is stored scrambled and read back descrambled, each byte lowered by two.
    EXPECT_EQ(setup.ReadSetupText("wcInfo"), "SECRET");
    EXPECT_EQ(setup.ReadSetupText("HighlightChar"), ">>");
    EXPECT_EQ(setup.ReadSetupText("Profile"), "Guest");
}

TEST_F(SetupFileTest, HighlightReadsAnyNonZeroValueAsOn)
{
    // Hex forms count (0x1 is on, 0x0 is off), negative numbers are on, and text that is not a
    // number is off.
    struct Case
    {
        const char* value;
        bool on;
    } cases[] = {{"1", true}, {"0x1", true}, {"2", true}, {"-1", true},
                 {"0", false}, {"0x0", false}, {"", false}, {"yes", false}};
    // One SetupFile serves every case while the file is rewritten under it, so each read has to
    // see the current contents.
    SetupFile setup(dataDir);
    for (const auto& c : cases) {
        useSetup(std::string("[NewUser]\r\nHighlight=") + c.value + "\r\n");
        EXPECT_EQ(setup.ReadHighlight(), c.on) << c.value;
    }
}

TEST_F(SetupFileTest, PasswordScrambling)
{
    struct Case
    {
        std::string plain, stored;
    } cases[] = {
        {"", ""}, {"ABC", "CDE"}, {"lock", "nqem"}, {" a", "\"c"}, {"\xFD", "\xFF"}, {"\xFE\xFF", std::string("\0\1", 2)},
    };
    // Scrambling adds two to each byte modulo 256: ABC becomes CDE, 0xFD becomes 0xFF, and 0xFE,
    // 0xFF wrap to 0x00, 0x01; descrambling subtracts two.
    for (const auto& c : cases) {
        EXPECT_EQ(SetupFile::ScrambleText(c.plain), c.stored) << c.plain;
        EXPECT_EQ(SetupFile::DescrambleText(c.stored), c.plain) << c.plain;
    }
    // A stored value read back through the file unlocks with the typed password.
    useSetup("[General]\r\nwcInfo=" + SetupFile::ScrambleText("Open Sesame") + "\r\n");
    // A freshly built SetupFile reads the value back from disk; an empty stored value comes back
    // empty, not as a default or a blank.
    EXPECT_EQ(SetupFile(dataDir).ReadSetupText("wcInfo"), "Open Sesame");
    useSetup("[General]\r\nwcInfo=\r\n");
    EXPECT_EQ(SetupFile(dataDir).ReadSetupText("wcInfo"), "");
}

TEST_F(SetupFileTest, PasswordsThatCannotBeReadBackAreRefused)
{
    struct Case
    {
        const char* password;
        bool ok;
    } cases[] = {{"secret", true}, {" inner blank", true}, {"trailing ", true}, {" both ", false},
                 {"caf\xE9", true}, {"\xFEx", false},     {"x\xFF", false},     {"", true},
                 {"%both%", false},  {"%one", true},       {"\x1E" "edge", false},  {"\x0Bline", false},
                 // Tab, line feed and byte 0x18 at either end scramble to characters the reader trims.
                 {"\tlead", false}, {"trail\t", false},   {"\nlead", false},       {"trail\n", false},
                 {"\x18" "lead", false}, {"trail\x18", false}, {"in\tside", true}};
    // Refused cases include blanks at both ends, percent signs at both ends, a 0xFE or 0xFF byte,
    // and the listed control bytes at an end; one blank at a single end or a tab inside passes.
    // The reason is filled exactly when the password is refused.
    for (const auto& c : cases) {
        std::string reason;
        EXPECT_EQ(SetupFile::IsStorablePassword(c.password, reason), c.ok) << c.password;
        EXPECT_EQ(reason.empty(), c.ok);
        // Only accepted, non-empty passwords take the round trip through the file; the empty value
        // was checked in the scrambling test.
        if (c.ok && *c.password) {
            // What is accepted survives the trip through the file.
            useSetup("[General]\r\nwcInfo=" + SetupFile::ScrambleText(c.password) + "\r\n");
            EXPECT_EQ(SetupFile(dataDir).ReadSetupText("wcInfo"), c.password);
        }
    }
}

TEST_F(SetupFileTest, EventSoundsPlayWhenSwitchedOnAndPresent)
{
    const std::string wave = (dir / "bell.wav").string();
    Write(wave, "RIFF");
    // Switch keys match the path keys without regard to case, and 0x1 counts as on, as it does for
    // the highlight switch.
    useSetup("[SoundPaths]\r\nUser Logged Out=" + wave + "\r\nNew Mail=" + wave + "\r\nNo Mail=" +
             (dir / "gone.wav").string() + "\r\n[SoundsON_OFF]\r\nuser logged out=1\r\nNew Mail=0\r\nNo Mail=0x1\r\n");
    SetupFile setup(dataDir);
    Sounds sounds;
    setup.PlayEventSound("User Logged Out", sounds); // on, present
    setup.PlayEventSound("New Mail", sounds);        // off
    setup.PlayEventSound("No Mail", sounds);         // on, missing file
    setup.PlayEventSound("Sysop Page", sounds);      // no keys
    // Only the enabled event whose file exists plays; an enabled event with a missing file is
    // skipped without a sound.
    EXPECT_EQ(sounds.played, std::vector<std::string>{wave});
}

TEST_F(SetupFileTest, SettingAToolAppClearsItsParameters)
{
    const std::string program = (dir / "editor").string();
    Write(program, "#!/bin/sh\n");
    useSetup("[ToolBar Applications]\r\nApp3=/old/prog\r\nParams3=--old\r\nParams4=--keep\r\n");
    SetupFile setup(dataDir);

    // Storing a path erases that slot's ParamsN and leaves other slots alone; the hint is the file
    // name when the program exists and empty otherwise.
    const auto shown = setup.SetToolApp(3, program);
    EXPECT_TRUE(shown.stored);
    EXPECT_TRUE(shown.exists);
    EXPECT_EQ(shown.hint, "editor");
    const auto read = setup.ReadToolApp(3);
    EXPECT_EQ(read.path, program);
    EXPECT_EQ(read.params, "");
    EXPECT_EQ(setup.ReadToolApp(4).params, "--keep");

    const auto missing = setup.SetToolApp(5, "/no/such/program");
    EXPECT_TRUE(missing.stored);
    EXPECT_FALSE(missing.exists);
    EXPECT_EQ(missing.hint, "");

    // Slots run from 1 to 12, so 0 and 13 are refused.
    EXPECT_FALSE(setup.SetToolApp(0, program).stored);
    EXPECT_FALSE(setup.SetToolApp(13, program).stored);
    // An over-long path is refused rather than stored cut short, and nothing is written for slot
    // 6.
    EXPECT_FALSE(setup.SetToolApp(6, "/" + std::string(1100, 'x')).stored); // could not be read back whole
    EXPECT_EQ(setup.ReadToolApp(6).path, "");

    // LoadToolApps returns all 12 slots indexed from zero, so slot 3 is all[2] and slot 5 is
    // all[4].
    const auto all = setup.LoadToolApps();
    ASSERT_EQ(all.size(), 12u);
    EXPECT_TRUE(all[2].exists);
    EXPECT_FALSE(all[4].exists);
    EXPECT_EQ(all[4].path, "/no/such/program");
}

TEST_F(SetupFileTest, ClearingAToolAppEmptiesItsKeys)
{
    useSetup("[ToolBar Applications]\r\nApp2=/bin/sh\r\nParams2=-c true\r\n");
    SetupFile setup(dataDir);
    // Both keys are emptied either way; only the return value depends on BLANK.ICO being in the
    // data directory.
    EXPECT_FALSE(setup.ClearToolApp(2)); // without BLANK.ICO the button keeps its picture
    EXPECT_EQ(setup.ReadToolApp(2).path, "");
    EXPECT_EQ(setup.ReadToolApp(2).params, "");
    Write(dataDir + "BLANK.ICO", "icon");
    EXPECT_TRUE(setup.ClearToolApp(2));
    // BLANK.ICO alone does not count as a fallback icon; only kvdos.ico in the data directory is
    // returned.
    EXPECT_EQ(setup.FallbackIconPath(), "");
    Write(dataDir + "kvdos.ico", "icon");
    EXPECT_EQ(setup.FallbackIconPath(), dataDir + "kvdos.ico");
}

TEST_F(SetupFileTest, KelvaneCfgGoesIntoTheHomeDirectoryAsEntered)
{
    fs::create_directories(dir / "BBS");
    // A home directory given with or without a trailing slash yields the same file, and the stored
    // path gets exactly one trailing slash and a CRLF.
    ASSERT_TRUE(SetupFile::WriteKelvaneCfg((dir / "BBS").string(), "/opt/kelvane"));
    EXPECT_EQ(Read(dir / "BBS" / "kelvane.cfg"), "/opt/kelvane/\r\n");
    ASSERT_TRUE(SetupFile::WriteKelvaneCfg((dir / "BBS").string() + "/", "/opt/kelvane/"));
    EXPECT_EQ(Read(dir / "BBS" / "kelvane.cfg"), "/opt/kelvane/\r\n");
    // Joining the directory and the file name without a separator would have produced this file
    // beside BBS.
    EXPECT_FALSE(fs::exists(dir / "BBSkelvane.cfg"));
    // A home directory that does not exist makes the write fail instead of creating it.
    EXPECT_FALSE(SetupFile::WriteKelvaneCfg((dir / "nowhere").string(), "/opt/kelvane"));
}

} // namespace
