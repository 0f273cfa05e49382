// `kelvane --report`: the saved definition run against the board without a window.
#include "ReportFixture.h"

#include "kelvane/reports/ReportCommand.h"
#include "kelvane/reports/ReportEngine.h"

#include <fcntl.h>
#include <sys/wait.h>

#include <cstdio>

namespace kvtest {
namespace {

// Runs the report command in-process. WCSERVER names the fixture's board, and report 1 is defined
// with City and Account Name as its fields.
class Command : public ReportFixture
{
protected:
    void SetUp() override
    {
        // The base SetUp runs first so that boardDir and dataDir exist before they are used here.
        ReportFixture::SetUp();
        ::setenv("WCSERVER", boardDir.c_str(), 1);
        WriteBytes(dataDir + "report1.dat",
                   "Cities\r\nhint\r\nnone\r\nCity\r\nis less than\r\nBoston\r\nCity\r\nAccount Name\r\n");
    }
    void TearDown() override
    {
        ::unsetenv("WCSERVER");
        // WCSERVER is removed before the base TearDown, so it never outlives the test.
        ReportFixture::TearDown();
    }

    // Runs the command in this process; stderr is kept in err.
    int command(std::vector<std::string> args)
    {
        // The program name is prepended because argument parsing treats argv[0] as the program.
        args.insert(args.begin(), "kelvane");
        // The pointers point into args, which stays alive until after RunReportCommand returns;
        // the trailing nullptr ends argv as a C main expects.
        std::vector<char*> argv;
        for (std::string& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        // Flushing first keeps output written before this call out of the captured file.
        std::fflush(stderr);
        // Descriptor 2 is copied, pointed at a fresh file and later restored from the copy, so err
        // holds only this run's stderr.
        const int saved = ::dup(2);
        const std::string errFile = path("stderr.txt");
        const int fd = ::open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(fd, 2);
        ::close(fd);
        const int rc = RunReportCommand(static_cast<int>(args.size()), argv.data(), SourceDir());
        // Flushing before the restore makes sure buffered error text reaches the file, not the
        // real stderr.
        std::fflush(stderr);
        ::dup2(saved, 2);
        ::close(saved);
        err = ReadBytes(errFile);
        return rc;
    }

    std::string err;
};

TEST_F(Command, WritesTheSavedReportInTheChosenLayout)
{
    const std::string block = std::string(79, '-') + "\r\n";
    // The list layout sorts labels ascending and right-aligns them; a user with no city still gets
    // a City line.
    ASSERT_EQ(command({"--report", "1", "--out", path("list.txt"), "--home", programDir}), 0) << err;
    // Default layout: list; labels in ascending order.
    EXPECT_EQ(read("list.txt"), "Account Name: Sysop\r\n        City: \r\n" + block +
                                    "Account Name: Ann Archer\r\n        City: Albany\r\n" + block +
                                    "Account Name: Bob Baker\r\n        City: Boston\r\n" + block);
    EXPECT_EQ(err, ""); // stderr is no terminal: no progress bar

    // Both `--opt value` and `--opt=value` are accepted, and the layout name is matched without
    // regard to case. The comma layout writes values only.
    ASSERT_EQ(
        command({"--report=1", "--out=" + path("comma.txt"), "--layout", "COMMA", "--home", programDir}), 0);
    EXPECT_EQ(read("comma.txt"), "Sysop,\r\nAnn Archer,Albany\r\nBob Baker,Boston\r\n");
    ASSERT_EQ(
        command({"--report", "1", "--out", path("fixed.txt"), "--layout", "fixed", "--home", programDir}), 0);
    EXPECT_EQ(Lines(read("fixed.txt"))[1],
              "Ann Archer" + std::string(62, ' ') + "Albany" + std::string(26, ' '));
}

struct FailureCase
{
    std::string name;
    std::vector<std::string> args;
    std::string saysWhat;
};

// Every failure exits with 2 and writes exactly one line to stderr, starting "kelvane: " and
// naming what went wrong. The unknown-argument case omits --home because the stray argument alone
// must be rejected.
TEST_F(Command, ExitsWithTwoAndOneLineWhenItCannotWriteTheReport)
{
    WriteBytes(dataDir + "report2.dat",
               "Calls\r\n\r\nnone\r\nTimes On\r\nis equal to\r\nfive\r\nAccount Name\r\n");
    WriteBytes(dataDir + "report3.dat", "");
    const std::string out = path("out.txt");
    const std::vector<FailureCase> cases = {
        {"no definition", {"--report", "4", "--out", out, "--home", programDir}, "report4.dat"},
        {"empty definition", {"--report", "3", "--out", out, "--home", programDir}, "names no fields"},
        {"button out of range", {"--report", "7", "--out", out, "--home", programDir}, "1 to 6"},
        {"no output", {"--report", "1", "--home", programDir}, "--out"},
        {"bad layout", {"--report", "1", "--out", out, "--layout", "html", "--home", programDir}, "html"},
        {"unknown argument", {"--report", "1", "--out", out, "--verbose"}, "--verbose"},
        {"non-numeric value", {"--report", "2", "--out", out, "--home", programDir}, "numeric value"},
        {"unwritable file",
         {"--report", "1", "--out", path("no-dir/out.txt"), "--home", programDir},
         "no-dir"},
    };
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(command(c.args), 2);
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        EXPECT_EQ(err.rfind("kelvane: ", 0), 0u) << err;
        EXPECT_NE(err.find(c.saysWhat), std::string::npos) << err;
    }
    // The non-numeric value leaves the file created, empty.
    EXPECT_TRUE(fs::exists(out));
    EXPECT_EQ(read(), "");

    // A definition that cannot be read.
    fs::create_directory(dataDir + "report5.dat");
    EXPECT_EQ(command({"--report", "5", "--out", out, "--home", programDir}), 2);
    EXPECT_NE(err.find("cannot read the report definition"), std::string::npos) << err;

    // A board that is not there, and one that does not answer.
    ::setenv("WCSERVER", path("no-board").c_str(), 1);
    EXPECT_EQ(command({"--report", "1", "--out", out, "--home", programDir}), 2);
    EXPECT_NE(err.find("no board in " + path("no-board")), std::string::npos) << err;
    fs::create_directories(path("broken-board"));
    WriteBytes(path("broken-board/board.db"), std::string(4096, 'x'));
    ::setenv("WCSERVER", path("broken-board").c_str(), 1);
    EXPECT_EQ(command({"--report", "1", "--out", out, "--home", programDir}), 2);
    EXPECT_NE(err.find("does not answer"), std::string::npos) << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
}

// The built program, as a nightly job starts it: no display at all, beside nothing else.
TEST_F(Command, TheProgramRunsTheReportWithoutADisplay)
{
    // KV_BIN_DIR points at the built program, and the test is skipped when it is not there. env -u
    // strips every display variable, so success shows the command needs no display. The job's
    // stderr goes to job.err and is printed if the exit status is not 0.
    const char* bin = std::getenv("KV_BIN_DIR");
    const std::string kelvane = std::string(bin ? bin : "") + "/kelvane";
    if (!fs::exists(kelvane))
        GTEST_SKIP() << "kelvane is not built in " << kelvane;
    const std::string cmd = "env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM WCSERVER='" + boardDir +
                            "' '" + kelvane + "' --report 1 --out '" + path("job.txt") +
                            "' --layout comma --home '" + programDir + "' 2>'" + path("job.err") + "'";
    const int status = std::system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << ReadBytes(path("job.err"));
    EXPECT_EQ(read("job.txt"), "Sysop,\r\nAnn Archer,Albany\r\nBob Baker,Boston\r\n");

    // --help prints the usage line to stdout and exits with 0.
    const std::string help = "'" + kelvane + "' --help > '" + path("help.txt") + "'";
    ASSERT_EQ(std::system(help.c_str()), 0);
    EXPECT_NE(read("help.txt").find("kelvane --report N --out FILE [--layout list|comma|fixed]"),
              std::string::npos);
}

} // namespace
} // namespace kvtest
