// The installer run from install.ini to "Setup is complete.", with scripted answers.
#include "SetupFixture.h"

#include "common/RecordFile.h"
#include "common/TextFile.h"
#include "setup/DirectoryOps.h"
#include "setup/SetupRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>

#include <sys/stat.h>

namespace {
// Stands in for starting a program: each request is recorded and reported as started with
// leStarted, so tests can check the file, parameters, working directory and show value that setup
// chose.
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
    // Builds a run over the test package from the setup directory text, the package's home used
    // for drive letters, the scripted UI, the recording launcher, a fixed clock and an "M/d/yyyy"
    // date format, so logs and prompts come out the same on every run.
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

    // Run is called only after Start succeeds; when Start fails, StartFailure gives the outcome to
    // report.
    SetupOutcome runAll()
    {
        TSetupRun run = makeRun();
        if (!run.Start())
            return run.StartFailure();
        return run.Run();
    }

    std::vector<std::string> installLog()
    {
        std::vector<std::string> lines;
        // Install.log is read as text lines, so the tests compare whole lines without their line
        // ends.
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
    // The fixed clock makes the date line in Install.log the same on every run.
    FixedClock clock{CalendarTime{2026, 12, 12, 9, 30, 0, 0, 6}};
};
} // namespace

// Without install.ini the run ends with MissingIni after exactly one warning, and no page is
// shown.
TEST_F(SetupRunTest, MissingInstallIniStopsBeforeAnything)
{
    EXPECT_EQ(runAll(), SetupOutcome::MissingIni);
    EXPECT_EQ(ui.warnings, std::vector<std::string>{"ERROR!... INSTALL.INI Missing!"});
    EXPECT_TRUE(ui.pageButtons.empty());
}

// One page is shown per macro. Every page but the last offers "&Next >>", and the last offers
// "&Install". Each page proposes its macro's directory mapped under home, and the relative DATA
// macro is placed under the main directory.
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
    // The archive itself stays in the setup directory after the extracted copies are removed.
    EXPECT_TRUE(fs::exists(pkg.archive()));

    // Directories come first, in the order they were created, then one entry per copy in copy
    // order. db.dat, copy mode 2, is the file marked keep.
    EXPECT_EQ(uninstallPaths(),
              (std::vector<std::string>{"D " + app, "D " + app + "data/", "D " + app + "data/docs/",
                                        "F " + app + "trundle", "K " + app + "data/db.dat",
                                        "F " + app + "data/docs/guide.txt", "F " + app + "guide.txt"}));
    // Install.log starts with a title of AppTitle plus "Install Log", the version, the clock's
    // date and a rule of 55 dashes. One "Copy:" line per file copied follows.
    EXPECT_EQ(installLog(),
              (std::vector<std::string>{
                  "Trundle Install Log", "Version: 2.1", "Date: 12/12/2026", std::string(55, '-'),
                  "Copy: " + app + "trundle", "Copy: " + app + "data/db.dat",
                  "Copy: " + app + "data/docs/guide.txt", "Copy: " + app + "guide.txt"}));
    // The launcher receives AppToRun joined to the directory of the macro that AppToRunDIR names,
    // with that directory as the working directory and no parameters.
    EXPECT_EQ(ui.infos, std::vector<std::string>{"Setup is complete."});
    ASSERT_EQ(launcher.calls.size(), 1u);
    EXPECT_EQ(launcher.calls[0].file, app + "trundle");
    EXPECT_EQ(launcher.calls[0].dir, app);
    EXPECT_EQ(launcher.calls[0].params, "");
    // The macro database is written back: DOCS, a reference to DATA, stores its resolved path and
    // is marked ready.
    EXPECT_EQ(pkg.macro(3).resolved(), app + "data/docs/");
    EXPECT_TRUE(pkg.macro(3).ready());

    const std::string debug = debugLog();
    // rfind with position 0 checks that Debug.log begins with its title line and a rule of 78
    // dashes, each ending in CRLF.
    EXPECT_EQ(debug.rfind("Setup Debug.log\r\n" + std::string(78, '-') + "\r\n", 0), 0u);
    EXPECT_NE(debug.find("Main Install Dir: " + app + "\r\n"), std::string::npos);
    EXPECT_NE(debug.find("Created Dir: " + app + "data/\r\n"), std::string::npos);
    EXPECT_NE(debug.find("Set Current Directory back to: "), std::string::npos);
}

// WC has the fifth MacroSpec flag set and its directory is absent. The macro stays not ready
// though its resolved path is stored, nothing is created for it, and neither wc.cfg nor app.txt's
// second copy is made there. The debug log names the directory it marked.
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

// Mode 3 never copies, yet logs a failed copy and adds a keep entry. Mode 2 copies a file that is
// absent. For a file that exists, mode 2 asks through the replace window with the installed path
// and the extracted copy in the setup directory, copies only on Yes, and logs a No as "Failed to:
// Copy:". Every mode 2 and mode 3 file is listed as keep.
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
    // Replace answers are used in file order: No for keep.cfg, then Yes for replace.cfg. fresh.cfg
    // does not exist, so it is never asked about.
    ui.replaceAnswers = {false, true};
    EXPECT_EQ(runAll(), SetupOutcome::Completed);

    EXPECT_FALSE(fs::exists(app + "never.txt"));
    EXPECT_EQ(ReadAll(app + "keep.cfg"), "mine");
    EXPECT_EQ(ReadAll(app + "replace.cfg"), "new");
    EXPECT_EQ(ReadAll(app + "fresh.cfg"), "f");
    ASSERT_EQ(ui.replaceAsked.size(), 2u);
    EXPECT_EQ(ui.replaceAsked[0], std::make_pair(app + "keep.cfg", pkg.setupDirText() + "keep.cfg"));
    const auto log = installLog();
    // Four header lines come before the per-file lines, hence indices 4 to 7.
    ASSERT_EQ(log.size(), 8u);
    EXPECT_EQ(log[4], "Failed to: Copy: " + app + "never.txt");
    EXPECT_EQ(log[5], "Failed to: Copy: " + app + "keep.cfg");
    EXPECT_EQ(log[6], "Copy: " + app + "replace.cfg");
    EXPECT_EQ(log[7], "Copy: " + app + "fresh.cfg");
    EXPECT_EQ(uninstallPaths(),
              (std::vector<std::string>{"D " + app, "K " + app + "never.txt", "K " + app + "keep.cfg",
                                        "K " + app + "replace.cfg", "K " + app + "fresh.cfg"}));
}

// LOST refers to an unknown macro, so its page is passed over (two pages for three macros) and its
// resolved field stays empty. A file whose second target is LOST still reaches its first, and
// Install.log notes the unknown name.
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

// With ParamInAppDir on, AppToRunParams is joined to the application directory as a file name, and
// the result is quoted when the path has a blank ("My App") and left bare otherwise. With it off,
// the parameters pass through unchanged even when the directory has a blank.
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

// Members whose names lead out of their directory stop extraction. The run is aborted with one
// warning and one info message, nothing is launched, nothing appears outside or under App, and
// a.txt is not left in the setup directory. Install.log is still written with its four header
// lines.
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

// Cancelling the information window ends with Cancelled before any page. With AppAcceptButton=0
// its button reads "&OK".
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
    // Each page answer pairs the button choice with an optional typed directory; std::nullopt
    // keeps the proposed one, and false here cancels the first page.
    ui.pages = {{false, std::nullopt}};
    EXPECT_EQ(runAll(), SetupOutcome::Cancelled);
    EXPECT_TRUE(ui.warnings.empty());
    EXPECT_FALSE(fs::exists(home() + "/App"));
    // A cancel on the first page leaves no warning, creates no directory and writes no
    // Install.log.
    EXPECT_FALSE(fs::exists(pkg.setupDir() / "Install.log"));

    ui = ScriptedSetupUi();
    // Without the macro database the run is cancelled with one reading warning.
    fs::remove(pkg.macroDB());
    EXPECT_EQ(runAll(), SetupOutcome::Cancelled);
    EXPECT_EQ(ui.warnings, std::vector<std::string>{"Error: Reading Seting Files.  Install Aborted!"});
}

// Macros with the fourth MacroSpec flag set have their directories put to the create question, in
// macro order. Create makes Extra and e.txt is copied there. Skip leaves More absent and the debug
// log records it.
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

// AppToRunDIR "tools" finds TOOLS without regard to case, and the launch uses the directory typed
// on that page. The setup directory's untrundle and UNINSTALL.TXT are copied into the main
// directory as UnTrundle and uninstall.txt, and no UnTrundle.exe appears when the package has
// none.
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
    // The second answer types a new directory for TOOLS on its page.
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

// ---- Names read from a package never reach outside the setup and install directories.

namespace {
// A file of the user's beside the package, and traces of a previous run inside it: a refused
// package leaves all of them as they were.
struct Bystanders
{
    // Puts known contents in a file beside the package, in the uninstall list and in Debug.log.
    // expectUntouched checks that all three still hold them and that no App directory was made
    // under home.
    explicit Bystanders(const TestPackage& pkg) : outside(pkg.setupDir().parent_path())
    {
        WriteAll(outside / "victim.txt", "the user's own file");
        WriteAll(pkg.uninstallFile(), std::string(UnFileRecord::Size, 'u'));
        WriteAll(pkg.setupDir() / "Debug.log", "previous run\r\n");
    }
    void expectUntouched(const TestPackage& pkg, const std::string& why) const
    {
        EXPECT_EQ(ReadAll(outside / "victim.txt"), "the user's own file") << why;
        EXPECT_EQ(ReadAll(pkg.uninstallFile()), std::string(UnFileRecord::Size, 'u')) << why;
        EXPECT_EQ(ReadAll(pkg.setupDir() / "Debug.log"), "previous run\r\n") << why;
        EXPECT_FALSE(fs::exists(pkg.home() / "App")) << why;
    }
    fs::path outside;
};
} // namespace

// Each file-database name that is not a plain file name makes the run end with Refused before any
// page or info message. This covers parent references, subdirectories, drive letters, rooted
// paths, "." , ".." and the empty name. The one warning quotes the name and its entry number, 2,
// because it follows good.txt. This holds for copy mode 3 as well as 0.
TEST_F(SetupRunTest, FileNamesThatLeaveTheirDirectoryAreRefusedBeforeAnything)
{
    // Even copy mode 3, which copies nothing, once had the clean-up delete the named file.
    for (const int mode : {3, 0}) {
        for (const char* name : {"..\\victim.txt", "../victim.txt", "sub\\a.txt", "C:victim.txt",
                                 "C:\\victim.txt", "\\victim.txt", "/victim.txt", "..", ".", ""}) {
            const std::string why =
                std::string("file name \"") + name + "\", copy mode " + std::to_string(mode);
            ui = ScriptedSetupUi();
            pkg.writeIni();
            pkg.writeMacros({{"APPDIR", "C:\\App\\"}});
            pkg.writeFiles({{"good.txt", 0, "APPDIR", ""}, {name, mode, "APPDIR", ""}});
            pkg.writeArchive({{"good.txt", "g"}, {"victim.txt", "from the package"}});
            // Built after the package files are written, so its markers are on disk when the run
            // starts.
            const Bystanders bystanders(pkg);

            EXPECT_EQ(runAll(), SetupOutcome::Refused) << why;
            ASSERT_EQ(ui.warnings.size(), 1u) << why;
            EXPECT_NE(ui.warnings[0].find(std::string("\"") + name + "\""), std::string::npos)
                << why << ": " << ui.warnings[0];
            EXPECT_NE(ui.warnings[0].find("entry 2"), std::string::npos) << ui.warnings[0];
            EXPECT_TRUE(ui.pageButtons.empty()) << why;
            EXPECT_TRUE(ui.infos.empty()) << why;
            bystanders.expectUntouched(pkg, why);
        }
    }
}

// MacroDB and FileDB must name files inside the setup directory. Parent references, drive letters,
// rooted paths, a climb out through a subdirectory and even ".\\pkg.mac" are refused with one
// warning quoting key=value. The other package's files in ext keep their contents.
TEST_F(SetupRunTest, InstallIniNamesOutsideTheSetupDirectoryAreRefused)
{
    // Another package's databases beside this one: setup once read, rewrote and deleted them.
    const fs::path ext = pkg.setupDir().parent_path() / "ext";
    fs::create_directories(ext);
    struct Case
    {
        const char* key;
        const char* value;
    } cases[] = {
        {"MacroDB", "..\\ext\\x.mac"},          {"MacroDB", "../ext/x.mac"},
        {"MacroDB", "C:\\ext\\x.mac"},          {"MacroDB", "\\ext\\x.mac"},
        {"MacroDB", "sub\\..\\..\\ext\\x.mac"}, {"MacroDB", ".\\pkg.mac"},
        {"FileDB", "..\\ext\\x.fil"},           {"FileDB", "C:x.fil"},
    };
    for (const Case& c : cases) {
        const std::string why = std::string(c.key) + "=" + c.value;
        ui = ScriptedSetupUi();
        pkg.writeIni({{c.key, c.value}});
        pkg.writeMacros({{"APPDIR", "C:\\App\\"}});
        pkg.writeFiles({{"a.txt", 0, "APPDIR", ""}});
        pkg.writeArchive({{"a.txt", "a"}});
        // A valid macro database of another package sits where the refused names point, so any
        // read-and-update through them would change these bytes.
        const MacroRecord theirs = MakeMacro(1, {"THEIRS", "C:\\Theirs\\"});
        WriteAll(ext / "x.mac", std::string(theirs.bytes.begin(), theirs.bytes.end()));
        WriteAll(ext / "x.uni", "their uninstall list");
        WriteAll(ext / "x.fil", std::string(FileRecord::Size, '\0'));
        const Bystanders bystanders(pkg);

        EXPECT_EQ(runAll(), SetupOutcome::Refused) << why;
        ASSERT_EQ(ui.warnings.size(), 1u) << why;
        EXPECT_NE(ui.warnings[0].find(why), std::string::npos) << ui.warnings[0];
        EXPECT_EQ(ReadAll(ext / "x.mac"), std::string(theirs.bytes.begin(), theirs.bytes.end())) << why;
        EXPECT_EQ(ReadAll(ext / "x.uni"), "their uninstall list") << why;
        EXPECT_TRUE(ui.pageButtons.empty()) << why;
        bystanders.expectUntouched(pkg, why);
    }

    // A database in a folder of the setup directory is fine, as is a link that stays inside
    // it; a link out of the setup directory is refused.
    ui = ScriptedSetupUi();
    // A subdirectory of the setup directory is accepted for both databases. The archive follows
    // MacroDB's base, "data\\pkg.x.mac" to "data/pkg.zip", which is why the zip is written there.
    pkg.writeIni({{"MacroDB", "data\\pkg.x.mac"}, {"FileDB", "data\\pkg.fil"}});
    pkg.writeMacros({{"APPDIR", "C:\\App\\"}});
    pkg.writeFiles({{"a.txt", 0, "APPDIR", ""}});
    fs::create_directories(pkg.setupDir() / "data");
    fs::rename(pkg.macroDB(), pkg.setupDir() / "data/pkg.x.mac");
    fs::rename(pkg.fileDB(), pkg.setupDir() / "data/pkg.fil");
    WriteZip(pkg.setupDir() / "data/pkg.zip", {{"a.txt", "a"}});
    EXPECT_EQ(runAll(), SetupOutcome::Completed) << (ui.warnings.empty() ? "" : ui.warnings[0]);
    EXPECT_EQ(ReadAll(pkg.home() / "App/a.txt"), "a");

    ui = ScriptedSetupUi();
    pkg.writeIni({{"MacroDB", "link.mac"}});
    pkg.writeMacros({{"APPDIR", "C:\\App\\"}});
    // link.mac lies inside the setup directory but points at ext/x.mac. It is refused, so the
    // check goes by where the link leads, and record 1 of the target keeps an empty resolved
    // field.
    fs::create_symlink(ext / "x.mac", pkg.setupDir() / "link.mac");
    EXPECT_EQ(runAll(), SetupOutcome::Refused);
    ASSERT_EQ(ui.warnings.size(), 1u);
    EXPECT_NE(ui.warnings[0].find("MacroDB=link.mac"), std::string::npos) << ui.warnings[0];
    MacroRecord after;
    RecordFile((ext / "x.mac").string(), MacroRecord::Size).read(1, after.bytes.data());
    EXPECT_EQ(after.resolved(), "") << "the linked database outside was not written";
}

TEST_F(SetupRunTest, FilesGoOnlyToDirectoriesConfirmedInThisRun)
{
    // A package may ship a macro marked ready with a directory the user never saw; a file
    // aimed at it is not copied unless its page was confirmed in this run.
    const fs::path elsewhere = pkg.setupDir().parent_path() / "elsewhere";
    fs::create_directories(elsewhere);
    struct Case
    {
        const char* what;
        std::vector<MacroSpec> macros;
        std::deque<ScriptedSetupUi::PageAnswer> pages;
    } cases[] = {
        {"page passed over by an unknown reference",
         {{"APPDIR", "C:\\App\\"}, {"HIDDEN", "NOWHERE\\>>x\\"}},
         {}},
        {"page never reached after a Cancel",
         {{"APPDIR", "C:\\App\\"}, {"DATA", "data\\", true}, {"HIDDEN", "C:\\Hidden\\"}},
         {{true, std::nullopt}, {false, std::nullopt}}},
    };
    for (const Case& c : cases) {
        ui = ScriptedSetupUi();
        ui.pages = c.pages;
        pkg.writeIni({{"AppToRunDIR", "HIDDEN"}, {"AppToRun", "tool"}});
        pkg.writeMacros(c.macros);
        // Records are numbered from 1, so the macro count is also the number of the last macro,
        // HIDDEN.
        const int hidden = static_cast<int>(c.macros.size());
        // HIDDEN is rewritten as ready with a resolved directory outside, as a package could ship
        // it.
        MacroRecord shipped = pkg.macro(hidden);
        shipped.setReady(true);
        shipped.setResolved(elsewhere.string() + "/");
        ASSERT_TRUE(
            RecordFile(pkg.macroDB().string(), MacroRecord::Size).write(hidden, shipped.bytes.data()));
        pkg.writeFiles({{"a.txt", 0, "HIDDEN", "APPDIR"}});
        pkg.writeArchive({{"a.txt", "a"}});

        // In both cases a.txt still reaches its second target APPDIR, and neither the uninstall
        // list nor the launch path mentions the shipped directory.
        EXPECT_EQ(runAll(), SetupOutcome::Completed) << c.what;
        EXPECT_TRUE(fs::is_empty(elsewhere)) << c.what;
        EXPECT_EQ(ReadAll(pkg.home() / "App/a.txt"), "a") << c.what;
        for (const UnFileRecord& r : pkg.uninstallRecords())
            EXPECT_EQ(r.path().find(elsewhere.string()), std::string::npos) << c.what << ": " << r.path();
        ASSERT_EQ(launcher.calls.size(), 1u);
        EXPECT_EQ(launcher.calls[0].file.find(elsewhere.string()), std::string::npos) << c.what;
        launcher.calls.clear();
    }
}

// An empty main directory, one cleared or left blank on the first page, or one that cannot be
// created under a regular file ends the run with Failed. There is one warning, no progress window
// and no launch, nothing is written to the current directory, and no later page is shown.
TEST_F(SetupRunTest, NoUsableMainDirectoryStopsTheRun)
{
    // An empty main directory once installed into the current directory and ended
    // "Setup is complete."; a main directory that cannot be made ended so too.
    const fs::path cwd = pkg.setupDir().parent_path() / "cwd";
    fs::create_directories(cwd);
    const fs::path before = fs::current_path();
    // The working directory moves to an empty cwd so that any file written relative to it would
    // show; it is set back after the cases.
    fs::current_path(cwd);
    WriteAll(pkg.home() / "file", "a file where a directory should be");
    struct Case
    {
        const char* what;
        const char* shipped;
        std::optional<std::string> typed;
        const char* warning;
    } cases[] = {
        {"shipped empty", "", std::nullopt, "No directory to install into was given."},
        {"cleared on the page", "C:\\App\\", std::string(), "No directory to install into was given."},
        {"blanks on the page", "C:\\App\\", std::string("   "), "No directory to install into was given."},
        {"cannot be made", "C:\\file\\App\\", std::nullopt, "Could not create directory: "},
    };
    for (const Case& c : cases) {
        ui = ScriptedSetupUi();
        ui.pages = {{true, c.typed}};
        pkg.writeIni({{"AppToRun", "tool"}});
        pkg.writeMacros({{"APPDIR", c.shipped}, {"DATA", "data\\", true}});
        pkg.writeFiles({{"a.txt", 0, "APPDIR", ""}, {"b.txt", 0, "DATA", ""}});
        pkg.writeArchive({{"a.txt", "a"}, {"b.txt", "b"}});
        EXPECT_EQ(runAll(), SetupOutcome::Failed) << c.what;
        ASSERT_EQ(ui.warnings.size(), 1u) << c.what;
        EXPECT_EQ(ui.warnings[0].rfind(c.warning, 0), 0u) << c.what << ": " << ui.warnings[0];
        EXPECT_TRUE(ui.infos.empty()) << c.what << ": no \"Setup is complete.\"";
        EXPECT_EQ(ui.progressShown, 0) << c.what;
        EXPECT_TRUE(launcher.calls.empty()) << c.what;
        EXPECT_TRUE(fs::is_empty(cwd)) << c.what;
        EXPECT_EQ(ui.pageButtons.size(), 1u) << c.what << ": the later pages are not shown";
    }
    fs::current_path(before);
}

namespace {
// Sets the time zone (and the umask) for one test, so that local time differs from UTC.
class LocalZone
{
public:
    // Records the old TZ, whether it was set, and the umask, then sets umask 022 and the given
    // zone. tzset makes the new zone take effect for local-time conversions.
    explicit LocalZone(const char* tz)
        : m_old(std::getenv("TZ") ? std::getenv("TZ") : ""), m_had(std::getenv("TZ") != nullptr),
          m_mask(::umask(022))
    {
        ::setenv("TZ", tz, 1);
        ::tzset();
    }
    // Restores or removes TZ, calls tzset again and puts back the umask, so later tests see the
    // old settings.
    ~LocalZone()
    {
        if (m_had)
            ::setenv("TZ", m_old.c_str(), 1);
        else
            ::unsetenv("TZ");
        ::tzset();
        ::umask(m_mask);
    }

private:
    std::string m_old;
    bool m_had;
    mode_t m_mask;
};

// Returns the modification time in seconds, or -1 when stat fails.
time_t MtimeOf(const fs::path& path)
{
    struct stat st
    {
    };
    return ::stat(path.c_str(), &st) == 0 ? st.st_mtime : -1;
}

// Takes the replace window's fields at the moment it is asked, as the window shows them.
class StampingUi : public ScriptedSetupUi
{
public:
    std::vector<ReplaceFields> shown;
    // Fills the replace fields at the moment of asking, while the installed file still has its old
    // stamp, then answers from the script.
    bool askReplace(const std::string& existingFile, const std::string& newFile) override
    {
        shown.push_back(FillReplaceFields(existingFile, newFile, DateFormatter("M/d/yyyy", "HH:mm:ss"),
                                          TDebugLog("/dev/null")));
        return ScriptedSetupUi::askReplace(existingFile, newFile);
    }
};
} // namespace

// Installed files take each member's modification time from the archive. With umask 022 set, a
// member mode of 0104777 is installed as 0755 and 0100666 as 0644. The zone makes local time
// differ from UTC, so a slip between the two would show in the stamps.
TEST_F(SetupRunTest, InstalledFilesCarryTheArchivesDatesAndSafeModes)
{
    const LocalZone zone("EST5EDT,M3.2.0,M11.1.0");
    const time_t first = LocalTime(2001, 2, 3, 4, 5, 6);
    const time_t second = LocalTime(2005, 6, 7, 8, 9, 10);
    const std::string app = home() + "/App/";
    pkg.writeIni();
    pkg.writeMacros({{"APPDIR", "C:\\App\\"}});
    pkg.writeFiles({{"run.sh", 0, "APPDIR", ""}, {"app.cfg", 2, "APPDIR", ""}});
    pkg.writeArchiveMembers({{"run.sh", "#!/bin/sh\n", 0104777, first}, {"app.cfg", "v1", 0100666, first}});
    EXPECT_EQ(runAll(), SetupOutcome::Completed);
    EXPECT_EQ(MtimeOf(app + "run.sh"), first);
    EXPECT_EQ(MtimeOf(app + "app.cfg"), first);
    EXPECT_EQ(ModeOf(app + "run.sh"), 0755);
    EXPECT_EQ(ModeOf(app + "app.cfg"), 0644);

    // A later package: the replace window compares the dates the two archives carry.
    StampingUi stamping;
    stamping.replaceAnswers = {true};
    pkg.writeArchiveMembers(
        {{"run.sh", "#!/bin/sh\necho 2\n", 0100755, second}, {"app.cfg", "v2", 0100644, second}});
    // This run sets no formatter; the replace fields are checked through StampingUi's own
    // "M/d/yyyy" formatter.
    SetupEnvironment env;
    env.setupDir = pkg.setupDirText();
    env.home = home();
    env.ui = &stamping;
    env.launcher = &launcher;
    env.clock = &clock;
    TSetupRun run(env);
    ASSERT_TRUE(run.Start());
    EXPECT_EQ(run.Run(), SetupOutcome::Completed);
    // Only app.cfg, copy mode 2, is asked about; run.sh, mode 0, is replaced without a question.
    // The window shows the first archive's stamp against the second's, and after Yes both files
    // carry the second stamp.
    ASSERT_EQ(stamping.shown.size(), 1u);
    EXPECT_EQ(stamping.shown[0].oldDate, "2/3/2001");
    EXPECT_EQ(stamping.shown[0].oldTime, "04:05:06");
    EXPECT_EQ(stamping.shown[0].newDate, "6/7/2005");
    EXPECT_EQ(stamping.shown[0].newTime, "08:09:10");
    EXPECT_EQ(ReadAll(app + "app.cfg"), "v2");
    EXPECT_EQ(MtimeOf(app + "app.cfg"), second);
    EXPECT_EQ(MtimeOf(app + "run.sh"), second);
}

TEST_F(SetupRunTest, InstalledFilesReplaceTheOldOnesWholeNeverInPlace)
{
    // The copy goes through a new file renamed over the old one: a second name of the old
    // file keeps the old contents, and a link at the target is replaced, not followed.
    const std::string app = home() + "/App/";
    const fs::path outside = pkg.setupDir().parent_path() / "outside.txt";
    WriteAll(app + "hard.txt", "old");
    fs::create_hard_link(app + "hard.txt", pkg.home() / "second-name.txt");
    WriteAll(outside, "not the installer's");
    fs::create_symlink(outside, app + "link.txt");
    pkg.writeIni();
    pkg.writeMacros({{"APPDIR", "C:\\App\\"}});
    pkg.writeFiles({{"hard.txt", 0, "APPDIR", ""}, {"link.txt", 0, "APPDIR", ""}});
    pkg.writeArchive({{"hard.txt", "new"}, {"link.txt", "installed"}});
    EXPECT_EQ(runAll(), SetupOutcome::Completed);
    EXPECT_EQ(ReadAll(app + "hard.txt"), "new");
    EXPECT_EQ(ReadAll(pkg.home() / "second-name.txt"), "old");
    EXPECT_FALSE(fs::is_symlink(app + "link.txt"));
    EXPECT_EQ(ReadAll(app + "link.txt"), "installed");
    EXPECT_EQ(ReadAll(outside), "not the installer's");
    // Listing the main directory shows only the installed files, install.ini and pkg.uni, so each
    // file written for a copy was renamed into place.
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(app))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"hard.txt", "install.ini", "link.txt", "pkg.uni"}))
        << "no temporary file left";
}

// The member declares 2^62 bytes but holds four. Extraction aborts with the unzip warning, a label
// naming the free-space reason and the member, and no partial file in the setup directory.
TEST_F(SetupRunTest, MemberLargerThanTheFreeSpaceAbortsWithItsReason)
{
    pkg.writeIni();
    pkg.writeMacros({{"APPDIR", "C:\\App\\"}});
    pkg.writeFiles({{"huge.bin", 0, "APPDIR", ""}});
    WriteZipDeclaringSize(pkg.archive(), "huge.bin", "tiny", uint64_t{1} << 62);
    EXPECT_EQ(runAll(), SetupOutcome::Aborted);
    EXPECT_EQ(ui.warnings, std::vector<std::string>{"Error Unzipping Files!"});
    const bool labelled = std::any_of(ui.labels.begin(), ui.labels.end(), [](const std::string& l) {
        return l.find("Not enough free space") != std::string::npos &&
               l.find("huge.bin") != std::string::npos;
    });
    EXPECT_TRUE(labelled);
    EXPECT_FALSE(fs::exists(pkg.setupDir() / "huge.bin"));
}

// A macro's notes file is used only when it names a file inside the setup directory, and the page
// then gets its full path. "..\\secret.txt" and an absolute path outside give an empty note.
TEST_F(SetupRunTest, NotesFilesComeOnlyFromTheSetupDirectory)
{
    WriteAll(pkg.setupDir().parent_path() / "secret.txt", "not the package's");
    WriteAll(pkg.setupDir() / "docs/notes.txt", "Notes");
    pkg.writeIni();
    pkg.writeMacros(
        {{"APPDIR", "C:\\App\\", false, false, false, "docs\\notes.txt"},
         {"UP", "C:\\Up\\", false, false, false, "..\\secret.txt"},
         {"ABS", "C:\\Abs\\", false, false, false, (pkg.setupDir().parent_path() / "secret.txt").string()}});
    pkg.writeFiles({});
    pkg.writeArchive({{"x", "x"}});
    EXPECT_EQ(runAll(), SetupOutcome::Completed);
    EXPECT_EQ(ui.pageNotes, (std::vector<std::string>{pkg.setupDirText() + "docs/notes.txt", "", ""}));
}
