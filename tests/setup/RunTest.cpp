// The installer run from install.ini to "Setup is complete.", with scripted answers.
#include "SetupFixture.h"

#include "common/TextFile.h"
#include "setup/SetupRun.h"

#include <gtest/gtest.h>

namespace {
class RecordingLaunch : public Launcher
{
public:
    struct Call
    {
        std::string file, params, dir;
        int show;
    };
    std::vector<Call> calls;
    int open(const std::string& file, const std::string& params, const std::string& dir, int show) override
    {
        calls.push_back({file, params, dir, show});
        return leStarted;
    }
};

class SetupRunTest : public ::testing::Test
{
protected:
    TSetupRun makeRun()
    {
        SetupEnvironment env;
        env.setupDir = pkg.setupDirText();
        env.home = pkg.home().string();
        env.ui = &ui;
        env.launcher = &launcher;
        env.clock = &clock;
        env.formatter = DateFormatter("M/d/yyyy", "HH:mm:ss");
        return TSetupRun(env);
    }

    SetupOutcome runAll()
    {
        TSetupRun run = makeRun();
        if (!run.Start())
            return SetupOutcome::MissingIni;
        return run.Run();
    }

    std::vector<std::string> installLog()
    {
        std::vector<std::string> lines;
        ReadTextLines((pkg.setupDir() / "Install.log").string(), lines);
        return lines;
    }

    std::string debugLog() { return ReadAll(pkg.setupDir() / "Debug.log"); }

    std::vector<std::string> uninstallPaths()
    {
        std::vector<std::string> paths;
        for (const UnFileRecord& r : pkg.uninstallRecords())
            paths.push_back((r.isDirectory() ? "D " : r.keep() ? "K " : "F ") + r.path());
        return paths;
    }

    std::string home() const { return pkg.home().string(); }

    TestPackage pkg;
    ScriptedSetupUi ui;
    RecordingLaunch launcher;
    FixedClock clock{CalendarTime{2026, 12, 12, 9, 30, 0, 0, 6}};
};
} // namespace

TEST_F(SetupRunTest, MissingInstallIniStopsBeforeAnything)
{
    EXPECT_EQ(runAll(), SetupOutcome::MissingIni);
    EXPECT_EQ(ui.warnings, std::vector<std::string>{"ERROR!... INSTALL.INI Missing!"});
    EXPECT_TRUE(ui.pageButtons.empty());
}

TEST_F(SetupRunTest, PageButtonsFollowTheMacroCount)
{
    pkg.writeIni();
    pkg.writeFiles({});
    pkg.writeArchive({{"x.txt", "x"}});
    pkg.writeMacros({{"APPDIR", "C:\\App\\"}});
    EXPECT_EQ(runAll(), SetupOutcome::Completed);
    EXPECT_EQ(ui.pageButtons, std::vector<std::string>{"&Install"});

    ui = ScriptedSetupUi();
    pkg.writeMacros({{"APPDIR", "C:\\App\\"}, {"DATA", "data\\", true}, {"DOCS", "C:\\Docs\\"}});
    EXPECT_EQ(runAll(), SetupOutcome::Completed);
    EXPECT_EQ(ui.pageButtons, (std::vector<std::string>{"&Next >>", "&Next >>", "&Install"}));
    EXPECT_EQ(ui.pageDirectories,
              (std::vector<std::string>{home() + "/App/", home() + "/App/data/", home() + "/Docs/"}));
}

TEST_F(SetupRunTest, WholeRunCopiesLogsAndHandsOff)
{
    pkg.writeIni({{"AppTitle", "Trundle"},
                  {"AppVersion", "2.1"},
                  {"AppInfoFile", "C:\\x\\readme.txt"},
                  {"AppInfoLabel", "License"},
                  {"AppToRunDIR", "APPDIR"},
                  {"AppToRun", "trundle"}});
    WriteAll(pkg.setupDir() / "readme.txt", "Read me");
    WriteAll(pkg.setupDir() / "UnTrundle.exe", "uninstaller");
    pkg.writeMacros(
        {{"APPDIR", "C:\\Apps\\Trundle\\"}, {"DATA", "data\\", true}, {"DOCS", "DATA\\>>docs\\", true}});
    pkg.writeFiles(
        {{"trundle", 0, "APPDIR", ""}, {"db.dat", 2, "DATA", "nomacro"}, {"guide.txt", 1, "DOCS", "APPDIR"}});
    pkg.writeArchive({{"bin/trundle", "#!/bin/sh\n"}, {"db.dat", "DB"}, {"guide.txt", "Guide"}});

    EXPECT_EQ(runAll(), SetupOutcome::Completed);
    const std::string app = home() + "/Apps/Trundle/";
    ASSERT_EQ(ui.infoWindows.size(), 1u);
    EXPECT_EQ(ui.infoWindows[0].confirmText, "&Accept");
    EXPECT_EQ(ui.infoWindows[0].printTitle, "Trundle License");
    EXPECT_EQ(ReadAll(app + "trundle"), "#!/bin/sh\n");
    EXPECT_EQ(ReadAll(app + "data/db.dat"), "DB");
    EXPECT_EQ(ReadAll(app + "data/docs/guide.txt"), "Guide");
    EXPECT_EQ(ReadAll(app + "guide.txt"), "Guide");
    EXPECT_EQ(ReadAll(app + "UnTrundle.exe"), "uninstaller");
    EXPECT_EQ(ReadAll(app + "install.ini"), ReadAll(pkg.setupDir() / "install.ini"));
    EXPECT_EQ(ReadAll(app + "pkg.uni"), ReadAll(pkg.uninstallFile()));
    EXPECT_FALSE(fs::exists(pkg.setupDir() / "db.dat")) << "extracted files are cleaned up";
    EXPECT_TRUE(fs::exists(pkg.archive()));

    EXPECT_EQ(uninstallPaths(),
              (std::vector<std::string>{"D " + app, "D " + app + "data/", "D " + app + "data/docs/",
                                        "F " + app + "trundle", "K " + app + "data/db.dat",
                                        "F " + app + "data/docs/guide.txt", "F " + app + "guide.txt"}));
    EXPECT_EQ(installLog(),
              (std::vector<std::string>{
                  "Trundle Install Log", "Version: 2.1", "Date: 12/12/2026", std::string(55, '-'),
                  "Copy: " + app + "trundle", "Copy: " + app + "data/db.dat",
                  "Copy: " + app + "data/docs/guide.txt", "Copy: " + app + "guide.txt"}));
    EXPECT_EQ(ui.infos, std::vector<std::string>{"Setup is complete."});
    ASSERT_EQ(launcher.calls.size(), 1u);
    EXPECT_EQ(launcher.calls[0].file, app + "trundle");
    EXPECT_EQ(launcher.calls[0].dir, app);
    EXPECT_EQ(launcher.calls[0].params, "");
    EXPECT_EQ(pkg.macro(3).resolved(), app + "data/docs/");
    EXPECT_TRUE(pkg.macro(3).ready());

    const std::string debug = debugLog();
    EXPECT_EQ(debug.rfind("Setup Debug.log\r\n" + std::string(78, '-') + "\r\n", 0), 0u);
    EXPECT_NE(debug.find("Main Install Dir: " + app + "\r\n"), std::string::npos);
    EXPECT_NE(debug.find("Created Dir: " + app + "data/\r\n"), std::string::npos);
    EXPECT_NE(debug.find("Set Current Directory back to: "), std::string::npos);
}

TEST_F(SetupRunTest, MustExistMacroMissingIsNotReadyAndGetsNoFiles)
{
    pkg.writeIni();
    pkg.writeMacros({{"APPDIR", "C:\\App\\"}, {"WC", "C:\\wc5\\", false, false, true}});
    pkg.writeFiles({{"wc.cfg", 0, "WC", ""}, {"app.txt", 0, "APPDIR", "WC"}});
    pkg.writeArchive({{"wc.cfg", "cfg"}, {"app.txt", "app"}});
    EXPECT_EQ(runAll(), SetupOutcome::Completed);
    const std::string app = home() + "/App/";
    EXPECT_FALSE(pkg.macro(2).ready());
    EXPECT_EQ(pkg.macro(2).resolved(), home() + "/wc5/");
    EXPECT_FALSE(fs::exists(home() + "/wc5"));
    EXPECT_EQ(ReadAll(app + "app.txt"), "app");
    EXPECT_EQ(uninstallPaths(), (std::vector<std::string>{"D " + app, "F " + app + "app.txt"}));
    EXPECT_NE(debugLog().find("Dir Marked as \"No Exist:Abort\" : " + home() + "/wc5/"), std::string::npos);
}

TEST_F(SetupRunTest, CopyModesThreeAndTwo)
{
    const std::string app = home() + "/App/";
    WriteAll(app + "keep.cfg", "mine");
    WriteAll(app + "replace.cfg", "old");
    pkg.writeIni();
    pkg.writeMacros({{"APPDIR", "C:\\App\\"}});
    pkg.writeFiles({{"never.txt", 3, "APPDIR", ""},
                    {"keep.cfg", 2, "APPDIR", ""},
                    {"replace.cfg", 2, "APPDIR", ""},
                    {"fresh.cfg", 2, "APPDIR", ""}});
    pkg.writeArchive({{"never.txt", "n"}, {"keep.cfg", "new"}, {"replace.cfg", "new"}, {"fresh.cfg", "f"}});
    ui.replaceAnswers = {false, true};
    EXPECT_EQ(runAll(), SetupOutcome::Completed);

    EXPECT_FALSE(fs::exists(app + "never.txt"));
    EXPECT_EQ(ReadAll(app + "keep.cfg"), "mine");
    EXPECT_EQ(ReadAll(app + "replace.cfg"), "new");
    EXPECT_EQ(ReadAll(app + "fresh.cfg"), "f");
    ASSERT_EQ(ui.replaceAsked.size(), 2u);
    EXPECT_EQ(ui.replaceAsked[0], std::make_pair(app + "keep.cfg", pkg.setupDirText() + "keep.cfg"));
    const auto log = installLog();
    ASSERT_EQ(log.size(), 8u);
    EXPECT_EQ(log[4], "Failed to: Copy: " + app + "never.txt");
    EXPECT_EQ(log[5], "Failed to: Copy: " + app + "keep.cfg");
    EXPECT_EQ(log[6], "Copy: " + app + "replace.cfg");
    EXPECT_EQ(log[7], "Copy: " + app + "fresh.cfg");
    EXPECT_EQ(uninstallPaths(),
              (std::vector<std::string>{"D " + app, "K " + app + "never.txt", "K " + app + "keep.cfg",
                                        "K " + app + "replace.cfg", "K " + app + "fresh.cfg"}));
}

TEST_F(SetupRunTest, UnknownMacroReferenceSkipsOnlyThatMacro)
{
    pkg.writeIni();
    pkg.writeMacros({{"APPDIR", "C:\\App\\"}, {"LOST", "NOWHERE\\>>x\\"}, {"DATA", "data\\", true}});
    pkg.writeFiles({{"d.txt", 0, "DATA", "LOST"}});
    pkg.writeArchive({{"d.txt", "d"}});
    EXPECT_EQ(runAll(), SetupOutcome::Completed);
    EXPECT_EQ(ui.pageButtons, (std::vector<std::string>{"&Next >>", "&Install"}));
    EXPECT_EQ(ReadAll(home() + "/App/data/d.txt"), "d");
    EXPECT_EQ(pkg.macro(2).resolved(), "");
    EXPECT_EQ(installLog()[4], "Error get MacroName: NOWHERE");
}

TEST_F(SetupRunTest, ParamInAppDirQuotesAPathWithABlank)
{
    struct Case
    {
        bool paramInAppDir;
        const char* dir;
        const char* params;
        std::string expected;
    } cases[] = {
        {true, "C:\\Apps\\My App\\", "readme.txt", "\"" + home() + "/Apps/My App/readme.txt\""},
        {true, "C:\\Apps\\Mine\\", "readme.txt", home() + "/Apps/Mine/readme.txt"},
        {false, "C:\\Apps\\My App\\", "-a -b", "-a -b"},
    };
    for (const Case& c : cases) {
        launcher.calls.clear();
        ui = ScriptedSetupUi();
        pkg.writeIni({{"ParamInAppDir", c.paramInAppDir ? "1" : "0"},
                      {"AppToRunParams", c.params},
                      {"AppToRunDIR", "APPDIR"},
                      {"AppToRun", "viewer"}});
        pkg.writeMacros({{"APPDIR", c.dir}});
        pkg.writeFiles({});
        pkg.writeArchive({{"x", "x"}});
        EXPECT_EQ(runAll(), SetupOutcome::Completed);
        ASSERT_EQ(launcher.calls.size(), 1u);
        EXPECT_EQ(launcher.calls[0].params, c.expected);
    }
}

TEST_F(SetupRunTest, BadArchiveAbortsWithoutHandOffAndOwnFilesSurvive)
{
    pkg.writeIni({{"AppToRun", "x"}});
    pkg.writeMacros({{"APPDIR", "C:\\App\\"}});
    pkg.writeFiles({{"a.txt", 0, "APPDIR", ""}});
    pkg.writeArchive({{"a.txt", "a"}, {"../evil.txt", "e"}, {"sub/..", "bad"}});
    EXPECT_EQ(runAll(), SetupOutcome::Aborted);
    EXPECT_EQ(ui.warnings, std::vector<std::string>{"Error Unzipping Files!"});
    EXPECT_EQ(ui.infos, std::vector<std::string>{"Installation Aborted"});
    EXPECT_TRUE(launcher.calls.empty());
    EXPECT_FALSE(fs::exists(pkg.setupDir().parent_path() / "evil.txt"));
    EXPECT_FALSE(fs::exists(pkg.setupDir() / "a.txt"));
    EXPECT_FALSE(fs::exists(home() + "/App/a.txt"));
    EXPECT_EQ(installLog().size(), 4u) << "Install.log is still saved";
    EXPECT_NE(debugLog().find("Unsafe member name in archive"), std::string::npos);

    // An archive that ships files named like setup's own leaves those alone.
    ui = ScriptedSetupUi();
    const std::string ini = ReadAll(pkg.setupDir() / "install.ini");
    const std::string macros = ReadAll(pkg.macroDB());
    pkg.writeFiles({{"a.txt", 0, "APPDIR", ""}, {"install.ini", 0, "APPDIR", ""}});
    pkg.writeArchive({{"a.txt", "a"},
                      {"../evil.txt", "e"},
                      {"install.ini", "[Project]\r\nMacroDB=zzz\r\n"},
                      {"pkg.mac", "garbage"}});
    EXPECT_EQ(runAll(), SetupOutcome::Completed);
    EXPECT_EQ(ReadAll(pkg.setupDir() / "install.ini"), ini);
    EXPECT_EQ(ReadAll(pkg.macroDB()).size(), macros.size());
    EXPECT_FALSE(fs::exists(pkg.setupDir().parent_path() / "evil.txt"));
    EXPECT_NE(debugLog().find("Not deleted, a file of setup: " + pkg.setupDirText() + "install.ini"),
              std::string::npos);
}

TEST_F(SetupRunTest, CancelledInformationOrFirstPageEndsSilently)
{
    pkg.writeIni({{"AppInfoFile", "info.rtf"}, {"AppAcceptButton", "0"}});
    WriteAll(pkg.setupDir() / "info.rtf", "{\\rtf1 Hi\\par}");
    pkg.writeMacros({{"APPDIR", "C:\\App\\"}});
    pkg.writeFiles({});
    ui.infoAnswer = false;
    EXPECT_EQ(runAll(), SetupOutcome::Cancelled);
    EXPECT_EQ(ui.infoWindows.at(0).confirmText, "&OK");
    EXPECT_TRUE(ui.pageButtons.empty());

    ui = ScriptedSetupUi();
    ui.pages = {{false, std::nullopt}};
    EXPECT_EQ(runAll(), SetupOutcome::Cancelled);
    EXPECT_TRUE(ui.warnings.empty());
    EXPECT_FALSE(fs::exists(home() + "/App"));
    EXPECT_FALSE(fs::exists(pkg.setupDir() / "Install.log"));

    ui = ScriptedSetupUi();
    fs::remove(pkg.macroDB());
    EXPECT_EQ(runAll(), SetupOutcome::Cancelled);
    EXPECT_EQ(ui.warnings, std::vector<std::string>{"Error: Reading Seting Files.  Install Aborted!"});
}

TEST_F(SetupRunTest, AskFlagGoesThroughTheCreateQuestion)
{
    pkg.writeIni();
    pkg.writeMacros({{"APPDIR", "C:\\App\\"},
                     {"EXTRA", "C:\\Extra\\", false, true},
                     {"MORE", "C:\\More\\", false, true}});
    pkg.writeFiles({{"e.txt", 0, "EXTRA", "MORE"}});
    pkg.writeArchive({{"e.txt", "e"}});
    ui.askForDirAnswers = {AskForDirAnswer::Create, AskForDirAnswer::Skip};
    EXPECT_EQ(runAll(), SetupOutcome::Completed);
    EXPECT_EQ(ui.askedForDir, (std::vector<std::string>{home() + "/Extra/", home() + "/More/"}));
    EXPECT_EQ(ReadAll(home() + "/Extra/e.txt"), "e");
    EXPECT_FALSE(fs::exists(home() + "/More"));
    EXPECT_NE(debugLog().find("Failed to Create or Skipped Dir: " + home() + "/More/"), std::string::npos);
}

TEST_F(SetupRunTest, ApplicationStartsInTheConfirmedDirectoryAndHandOffFindsFiles)
{
    // AppToRunDIR naming a later macro starts the program where that macro was confirmed.
    pkg.writeIni({{"AppToRunDIR", "tools"}, {"AppToRun", "tool"}});
    pkg.writeMacros({{"APPDIR", "C:\\App\\"}, {"TOOLS", "tools\\", true}});
    pkg.writeFiles({});
    pkg.writeArchive({{"x", "x"}});
    WriteAll(pkg.setupDir() / "untrundle", "uninstaller for this host");
    WriteAll(pkg.setupDir() / "UNINSTALL.TXT", "how to remove");
    const std::string moved = home() + "/Moved/Tools/";
    ui.pages = {{true, std::nullopt}, {true, moved}};
    EXPECT_EQ(runAll(), SetupOutcome::Completed);
    ASSERT_EQ(launcher.calls.size(), 1u);
    EXPECT_EQ(launcher.calls[0].file, moved + "tool");
    EXPECT_EQ(launcher.calls[0].dir, moved);
    const std::string app = home() + "/App/";
    EXPECT_EQ(ReadAll(app + "UnTrundle"), "uninstaller for this host");
    EXPECT_EQ(ReadAll(app + "uninstall.txt"), "how to remove");
    EXPECT_FALSE(fs::exists(app + "UnTrundle.exe"));

    // A plain directory, and no directory at all.
    struct Case
    {
        const char* dir;
        std::string expected;
    } cases[] = {{"C:\\Bin", home() + "/Bin/"}, {"", ""}};
    for (const Case& c : cases) {
        pkg.writeIni({{"AppToRunDIR", c.dir}, {"AppToRun", "tool"}});
        TSetupRun run = makeRun();
        ASSERT_TRUE(run.Start());
        EXPECT_EQ(run.ApplicationDirectory(), c.expected) << c.dir;
    }
}
