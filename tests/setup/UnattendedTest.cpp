// setup --unattended as an administrator runs it: exit codes, printed lines, --replace.
#include "SetupFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <thread>

#include <sys/wait.h>
#include <unistd.h>

namespace {
// Returns the setup executable. KV_BIN_DIR wins when it is set; otherwise the path is taken two
// directories above this test binary, so a test at /b/tests/UnattendedTest resolves to
// /b/bin/setup.
std::string SetupProgram()
{
    if (const char* dir = std::getenv("KV_BIN_DIR"))
        return std::string(dir) + "/setup";
    return (fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "bin/setup").string();
}

struct Result
{
    int code = -1;
    std::string output;
};

// Runs setup through the shell with HOME and the offscreen Qt platform set only for that child,
// and with 2>&1 so output holds stdout and stderr as written. Home and program paths are
// single-quoted here, but args go in unchanged, so callers quote their own paths. code stays -1
// when popen fails or the child ended by a signal.
Result RunSetup(const std::string& args, const fs::path& home)
{
    const std::string command =
        "HOME='" + home.string() + "' QT_QPA_PLATFORM=offscreen '" + SetupProgram() + "' " + args + " 2>&1";
    Result r;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return r;
    char buffer[4096];
    std::size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
        r.output.append(buffer, n);
    // pclose waits for the child and returns its wait status, which the W macros decode.
    const int status = pclose(pipe);
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

// True only when line is a whole line of output. The leading "\n" lets the first line match, and
// the trailing "\n" requires the line to be terminated, so "Version: 1.0" does not match "Version:
// 1.01".
bool Has(const std::string& output, const std::string& line)
{
    return ("\n" + output).find("\n" + line + "\n") != std::string::npos;
}
} // namespace

class Unattended : public ::testing::Test
{
protected:
    // Each test skips rather than fails when the setup program is not built; pkg is a fresh
    // package for every test.
    void SetUp() override
    {
        if (!fs::exists(SetupProgram()))
            GTEST_SKIP() << "setup is not built: " << SetupProgram();
    }
    TestPackage pkg;
};

TEST_F(Unattended, InstallsAndReportsEachStep)
{
    pkg.writeIni({{"AppTitle", "Trundle"}, {"AppVersion", "1.0"}, {"AppInfoFile", "lic.txt"}});
    WriteAll(pkg.setupDir() / "lic.txt", "license");
    pkg.writeMacros({{"APPDIR", "C:\\Trundle\\"}, {"EXTRA", "C:\\Extra\\", false, true}});
    pkg.writeFiles({{"a.txt", 0, "APPDIR", "EXTRA"}, {"cfg.ini", 2, "APPDIR", ""}});
    pkg.writeArchive({{"a.txt", "A"}, {"cfg.ini", "new"}});
    const fs::path app = pkg.home() / "Trundle";
    // A user's cfg.ini already in the target makes the replace question arise: unattended without
    // --replace keeps it, and the second run with --replace overwrites it.
    WriteAll(app / "cfg.ini", "mine");

    const Result r = RunSetup("--unattended --dir '" + pkg.setupDir().string() + "'", pkg.home());
    EXPECT_EQ(r.code, 0) << r.output;
    for (const std::string& line : std::vector<std::string>{
             "Trundle Setup", "Version: 1.0", "Preparing...", "Extracting: " + pkg.setupDirText() + "pkg.zip",
             "Cleaning Up...", "Copy: " + app.string() + "/a.txt", "Setup is complete."})
        EXPECT_TRUE(Has(r.output, line)) << line << "\n" << r.output;
    EXPECT_EQ(ReadAll(app / "a.txt"), "A");
    EXPECT_EQ(ReadAll(pkg.home() / "Extra/a.txt"), "A") << "a create question answers Create";
    EXPECT_EQ(ReadAll(app / "cfg.ini"), "mine") << "a replace question answers No";

    const Result again =
        RunSetup("--unattended --replace --dir '" + pkg.setupDir().string() + "'", pkg.home());
    EXPECT_EQ(again.code, 0) << again.output;
    EXPECT_EQ(ReadAll(app / "cfg.ini"), "new");
}

TEST_F(Unattended, ExitCodes)
{
    // Nothing has been written into the package yet, which setup reports with exit status 2.
    EXPECT_EQ(RunSetup("--unattended --dir '" + pkg.setupDir().string() + "'", pkg.home()).code, 2);

    pkg.writeIni();
    pkg.writeMacros({{"APPDIR", "C:\\Trundle\\"}});
    pkg.writeFiles({{"a.txt", 0, "APPDIR", ""}});
    // An archive that is not a zip makes extraction fail, which ends the run with status 1 and the
    // two lines checked below.
    WriteAll(pkg.archive(), "not a zip");
    const Result aborted = RunSetup("--unattended --dir '" + pkg.setupDir().string() + "'", pkg.home());
    EXPECT_EQ(aborted.code, 1);
    EXPECT_TRUE(Has(aborted.output, "Warning: Error Unzipping Files!")) << aborted.output;
    EXPECT_TRUE(Has(aborted.output, "Installation Aborted")) << aborted.output;

    const Result help = RunSetup("--help", pkg.home());
    EXPECT_EQ(help.code, 0);
    EXPECT_NE(help.output.find("--unattended"), std::string::npos);
    // An unknown option exits with status 3.
    EXPECT_EQ(RunSetup("--bogus", pkg.home()).code, 3);
}

TEST_F(Unattended, VersionAndHelp)
{
    const Result version = RunSetup("--version", pkg.home());
    EXPECT_EQ(version.code, 0);
    // KV_VERSION is a string literal joined to its neighbours at compile time, so the whole output
    // must be exactly that one line.
    EXPECT_EQ(version.output, "setup " KV_VERSION "\n");

    const Result help = RunSetup("--help", pkg.home());
    EXPECT_EQ(help.code, 0);
    // The help must mention each exit status, looked for as the digit followed by a space.
    for (const char* text : {"--version", "Exit status", "0 ", "1 ", "2 ", "3 "})
        EXPECT_NE(help.output.find(text), std::string::npos) << text << "\n" << help.output;
}

TEST_F(Unattended, RefusedPackageOrNoMainDirectoryPrintsOneLineAndExitsOne)
{
    // The victim sits in the setup directory's parent, the place "..\\victim.txt" would reach from
    // inside the package.
    WriteAll(pkg.setupDir().parent_path() / "victim.txt", "mine");
    pkg.writeIni();
    pkg.writeMacros({{"APPDIR", "C:\\Trundle\\"}});
    pkg.writeFiles({{"..\\victim.txt", 3, "APPDIR", ""}});
    pkg.writeArchive({{"victim.txt", "v"}});
    const Result refused = RunSetup("--unattended --dir '" + pkg.setupDir().string() + "'", pkg.home());
    EXPECT_EQ(refused.code, 1) << refused.output;
    // Exactly one newline means the refusal is the only line printed, with no banner or progress
    // lines before it.
    EXPECT_EQ(std::count(refused.output.begin(), refused.output.end(), '\n'), 1) << refused.output;
    // rfind with position 0 is a starts-with test.
    EXPECT_EQ(refused.output.rfind("Warning: ", 0), 0u) << refused.output;
    EXPECT_NE(refused.output.find("\"..\\victim.txt\""), std::string::npos) << refused.output;
    EXPECT_EQ(ReadAll(pkg.setupDir().parent_path() / "victim.txt"), "mine");

    pkg.writeFiles({{"a.txt", 0, "APPDIR", ""}});
    // An empty APPDIR leaves no main directory, which aborts the run before the completion line.
    pkg.writeMacros({{"APPDIR", ""}});
    const Result empty = RunSetup("--unattended --dir '" + pkg.setupDir().string() + "'", pkg.home());
    EXPECT_EQ(empty.code, 1) << empty.output;
    EXPECT_TRUE(Has(empty.output, "Warning: No directory to install into was given. Install Aborted!"))
        << empty.output;
    EXPECT_EQ(empty.output.find("Setup is complete."), std::string::npos) << empty.output;
}

namespace {
// Starts setup --unattended on dir and kills it after delay; false when it could not start.
bool RunAndKill(const fs::path& dir, const fs::path& home, std::chrono::microseconds delay)
{
    // The child sets its own environment and sends stdout and stderr to /dev/null so killed runs
    // print nothing into the test log; --replace makes every run rewrite the files.
    const pid_t pid = ::fork();
    if (pid < 0)
        return false;
    if (pid == 0) {
        ::setenv("HOME", home.c_str(), 1);
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        std::FILE* null = std::freopen("/dev/null", "w", stdout);
        (void)null;
        null = std::freopen("/dev/null", "w", stderr);
        // If execl returns, the program could not start; _exit(127) ends the child without running
        // the exit handlers it inherited from the test process.
        const std::string program = SetupProgram();
        ::execl(program.c_str(), program.c_str(), "--unattended", "--replace", "--dir", dir.c_str(),
                static_cast<char*>(nullptr));
        ::_exit(127);
    }
    // The parent waits the delay, then SIGKILL stops the child wherever it is; waitpid reaps it,
    // so the next run starts only after this one has ended.
    std::this_thread::sleep_for(delay);
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    return true;
}
} // namespace

TEST_F(Unattended, KilledRunsLeaveEveryInstalledFileWhole)
{
    // Two packages install the same files with other contents; runs of each are killed at
    // random moments, and every installed file is always one whole version or the other.
    TestPackage other;
    const int files = 6;
    std::vector<FileSpec> specs;
    std::vector<std::pair<std::string, std::string>> a, b;
    for (int i = 0; i < files; ++i) {
        const std::string name = "part" + std::to_string(i) + ".bin";
        specs.push_back({name, 0, "APPDIR", ""});
        // 3 << 20 gives 3 MiB of mixed bytes per file, so a run takes measurable time. a holds "A"
        // plus those bytes and b holds "B", the same bytes and "longer" (3145729 and 3145735
        // bytes). Any mix or truncation therefore matches neither version.
        std::string bytes(3 << 20, '\0');
        for (std::size_t k = 0; k < bytes.size(); ++k)
            bytes[k] = static_cast<char>((k * 2654435761u) >> 13);
        a.emplace_back(name, "A" + bytes);
        b.emplace_back(name, "B" + bytes + "longer");
    }
    const fs::path app = pkg.home() / "App";
    // Both packages target the same absolute APPDIR, so their runs overwrite each other's files.
    for (TestPackage* p : {&pkg, &other}) {
        p->writeIni();
        p->writeMacros({{"APPDIR", (app.string() + "/")}});
        p->writeFiles(specs);
        p->writeArchive(p == &pkg ? a : b);
    }
    // One whole run first, for the time a run takes.
    const auto start = std::chrono::steady_clock::now();
    // ASSERT because the kill delays are drawn from this run's duration and its files must exist
    // before any kill.
    const Result first = RunSetup("--unattended --dir '" + pkg.setupDir().string() + "'", pkg.home());
    ASSERT_EQ(first.code, 0) << first.output;
    const auto took =
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start);

    // A fixed seed keeps the kill delays the same on every run of the test.
    std::mt19937 random(20261212);
    for (int kill = 0; kill < 12; ++kill) {
        // Even kills run the other package and odd ones run pkg, so consecutive runs swap the
        // files' version.
        const TestPackage& p = kill % 2 ? pkg : other;
        // The delay falls in 0..took microseconds; the +1 keeps the modulus nonzero when took
        // rounds to 0.
        const auto delay = std::chrono::microseconds(random() % static_cast<unsigned>(took.count() + 1));
        ASSERT_TRUE(RunAndKill(p.setupDir(), pkg.home(), delay));
        for (int i = 0; i < files; ++i) {
            const std::string installed = ReadAll(app / a[static_cast<std::size_t>(i)].first);
            EXPECT_TRUE(installed == a[static_cast<std::size_t>(i)].second ||
                        installed == b[static_cast<std::size_t>(i)].second)
                << "kill " << kill << " after " << delay.count()
                << " us: " << a[static_cast<std::size_t>(i)].first << " holds " << installed.size()
                << " bytes";
        }
    }

    // A whole run of each package afterwards leaves no temporary file of the killed ones.
    for (const TestPackage* p : {&other, &pkg}) {
        const Result r =
            RunSetup("--unattended --replace --dir '" + p->setupDir().string() + "'", pkg.home());
        EXPECT_EQ(r.code, 0) << r.output;
    }
    for (const fs::path& dir : {pkg.setupDir(), other.setupDir(), app}) {
        for (const auto& entry : fs::directory_iterator(dir))
            EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << entry.path();
    }
    EXPECT_EQ(ReadAll(app / a[0].first), a[0].second);
}
