// The qracfg program as started from a shell.

#include "QracfgTestFiles.h"

#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

using qracfgtest::TempDir;

namespace {

// The outcome of one run. finished is false if the program did not start or did not end in time,
// and output holds stdout and stderr merged.
struct ProgramRun
{
    bool finished;
    int exitCode;
    std::string output;
};

// The programs' directory: KV_BIN_DIR, else bin/ beside the directory of this test program.
QString BinDir()
{
    // KV_BIN_DIR wins when it is set.
    if (const char* dir = std::getenv("KV_BIN_DIR"))
        return QString::fromLocal8Bit(dir);
    // /proc/self/exe gives this test program's path. Two parent_path steps then reach the
    // directory above its own, so /x/tests/t becomes /x/bin.
    const auto self = std::filesystem::read_symlink("/proc/self/exe");
    return QString::fromStdString((self.parent_path().parent_path() / "bin").string());
}

ProgramRun RunQracfg(const QStringList& args)
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The offscreen platform lets the window start without a display.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(BinDir() + QStringLiteral("/qracfg"), args);
    // A program that does not start within 10 s is reported with exit code -1.
    if (!process.waitForStarted(10000))
        return {false, -1, "did not start"};
    const bool finished = process.waitForFinished(20000);
    // After 20 s the program is killed and waited for, so its exit code and output can still be
    // read.
    if (!finished) {
        process.kill();
        process.waitForFinished(5000);
    }
    return {finished, process.exitCode(), process.readAll().toStdString()};
}

} // namespace

TEST(QracfgProgramTest, ShortConfigurationEndsTheProgramOnItsOwn)
{
    TempDir tmp;
    const std::string fourteen =
        "1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n9\r\n10\r\n11\r\n12\r\n13\r\n14\r\n";
    tmp.write("dozera.cfg", fourteen);
    const ProgramRun run = RunQracfg({QStringLiteral("--dir"), QString::fromStdString(tmp.dir())});
    EXPECT_TRUE(run.finished) << run.output;
    // A fatal error: said once, exit code 1.
    EXPECT_EQ(run.exitCode, 1) << run.output;
    // The message must appear once; the second search starts just past the first match.
    const std::string said = "holds 14 lines; 15 are needed.";
    const auto first = run.output.find(said);
    EXPECT_NE(first, std::string::npos) << run.output;
    EXPECT_EQ(run.output.find(said, first + 1), std::string::npos) << "said twice: " << run.output;
    EXPECT_EQ(tmp.read("dozera.cfg"), fourteen);
}

TEST(QracfgProgramTest, NoDisplayIsOneLineAndExitCodeOne)
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Removing all three variables leaves Qt with no display to use.
    for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
        env.remove(QString::fromLatin1(name));
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::MergedChannels);
    TempDir tmp;
    process.start(BinDir() + QStringLiteral("/qracfg"),
                  {QStringLiteral("--dir"), QString::fromStdString(tmp.dir())});
    ASSERT_TRUE(process.waitForFinished(20000));
    // Must end through a normal exit with code 1, not a crash.
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit); // no abort
    EXPECT_EQ(process.exitCode(), 1);
    const QString output = QString::fromLocal8Bit(process.readAll());
    // The whole output is exactly one line.
    EXPECT_EQ(output.count(QLatin1Char('\n')), 1) << output.toStdString();
    EXPECT_TRUE(output.startsWith(QStringLiteral("qracfg: no display"))) << output.toStdString();
}

TEST(QracfgProgramTest, CommandLine)
{
    const ProgramRun help = RunQracfg({QStringLiteral("--help")});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_NE(help.output.find("Usage: qracfg [--dir DIR | DIR]"), std::string::npos) << help.output;

    const ProgramRun version = RunQracfg({QStringLiteral("--version")});
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_NE(version.output.find("qracfg 1.16"), std::string::npos) << version.output;

    // A directory that does not exist gives exit code 2 and a message naming it.
    const ProgramRun missing = RunQracfg({QStringLiteral("--dir"), QStringLiteral("/no/such/qracfg/dir")});
    EXPECT_EQ(missing.exitCode, 2);
    EXPECT_NE(missing.output.find("/no/such/qracfg/dir"), std::string::npos) << missing.output;
}
