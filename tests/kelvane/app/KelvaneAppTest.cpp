/*
 * Runs the kelvane path resolver and the built kelvane program under test. KelvanePaths::Resolve
 * is checked against a table of option, environment and executable-directory inputs. The binary is
 * started as a child through QProcess to check its command-line answers, the one-copy-per-user
 * handover through kelvane.sock in KV_INSTANCE_DIR, and its normal exit on SIGTERM. Each program
 * test builds its own temporary board, home and bus directory. The handover test waits for the
 * first copy's socket before starting any other copy.
 */
#include "common/Profile.h"
#include "kelvane/app/KelvanePaths.h"
#include "tests/platform/BinDir.h"
#include "wcsrv/BoardAdmin.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

// The rows run from most to least specific. Explicit options win over the environment home, which
// wins over the executable directory, and the last row falls back under the given user home
// "/home/u". The ini follows --ini, then xdg ("/xdg/kelvane.ini"), then "/home/u/.config".
TEST(KelvanePaths, HomeAndIniFollowTheirOrderOfChoice)
{
    QTemporaryDir exeWithData;
    // The third row expects this directory as the home. The fourth row names a directory that does
    // not exist and expects the fallback.
    QDir(exeWithData.path()).mkdir(QStringLiteral("data"));
    const std::string exe = exeWithData.path().toStdString();
    struct Case
    {
        // Empty strings mean the option or variable is not given.
        std::string homeOption, iniOption, envHome, xdg, exeDir;
        // Expected home always ends in a slash: "/opt/kv" gives "/opt/kv/", and "/env/kv/" is kept
        // as is.
        std::string home, ini;
    };
    const Case cases[] = {
        {"/opt/kv", "/tmp/k.ini", "/env/kv", "/xdg", exe, "/opt/kv/", "/tmp/k.ini"},
        {"", "", "/env/kv/", "/xdg", exe, "/env/kv/", "/xdg/kelvane.ini"},
        {"", "", "", "", exe, exe + "/", "/home/u/.config/kelvane.ini"},
        {"", "", "", "", "/no/such/dir", "/home/u/.local/share/kelvane/", "/home/u/.config/kelvane.ini"},
    };
    for (const Case& c : cases) {
        const KelvanePaths p =
            KelvanePaths::Resolve(c.homeOption, c.iniOption, c.envHome, c.xdg, "/home/u", c.exeDir);
        EXPECT_EQ(p.home, c.home);
        // The data directory is derived from home in every row, for example "/opt/kv/" gives
        // "/opt/kv/data/".
        EXPECT_EQ(p.dataDir, c.home + "data/");
        EXPECT_EQ(p.iniFile, c.ini);
    }
}

QString KelvanePath()
{
    // The program sits beside the test binaries, in the directory given by kvtest::BinDir().
    return kvtest::BinDir() + QStringLiteral("/kelvane");
}

// Exit codes expected: 0 for --help and --version, 2 for an unknown option, and 1 when no display
// can be opened.
TEST(KelvaneProgram, HelpVersionAndWrongArguments)
{
    QProcess p;
    p.start(KelvanePath(), {QStringLiteral("--help")});
    // The ten-second bound is asserted so a hung child stops the test instead of leaving a stale
    // exit code to be read.
    ASSERT_TRUE(p.waitForFinished(10000));
    EXPECT_EQ(p.exitCode(), 0);
    EXPECT_TRUE(p.readAllStandardOutput().contains("usage: kelvane [--home DIR] [--ini FILE]"));
    p.start(KelvanePath(), {QStringLiteral("--version")});
    ASSERT_TRUE(p.waitForFinished(10000));
    EXPECT_EQ(p.exitCode(), 0);
    EXPECT_TRUE(p.readAllStandardOutput().contains("1.16"));
    // "--colour" is not among the options, so it must be refused with code 2.
    p.start(KelvanePath(), {QStringLiteral("--colour")});
    ASSERT_TRUE(p.waitForFinished(10000));
    EXPECT_EQ(p.exitCode(), 2);

    // No display and no Kelvane running: one line and exit code 1, not an abort.
    QTemporaryDir bus;
    // Without these three variables Qt has no platform to open. A fresh, empty KV_INSTANCE_DIR
    // means no running copy is found to hand over to, so the no-display path is reached.
    QProcessEnvironment bare = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
        bare.remove(QString::fromLatin1(name));
    bare.insert(QStringLiteral("KV_INSTANCE_DIR"), bus.path());
    // The same QProcess is reused; this environment applies from this start on.
    p.setProcessEnvironment(bare);
    p.start(KelvanePath(), {});
    ASSERT_TRUE(p.waitForFinished(10000));
    // NormalExit rules out a crash or abort when the platform cannot be opened.
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p.exitCode(), 1);
    const QByteArray err = p.readAllStandardError();
    // Exactly one newline: the whole message must be a single line.
    EXPECT_TRUE(err.startsWith("kelvane: no display") && err.count('\n') == 1) << err.toStdString();
}

// Two copies on one board: the second hands over and ends; the first closes on SIGTERM as
// from its menu and writes kelvane.ini.
TEST(KelvaneProgram, SecondCopyHandsOverAndEnds)
{
    QTemporaryDir dir;
    // The board and home end in a slash because paths below are joined by plain concatenation, as
    // in home + "data".
    const std::string board = dir.filePath(QStringLiteral("board")).toStdString() + "/";
    const std::string home = dir.filePath(QStringLiteral("home")).toStdString() + "/";
    const QString ini = dir.filePath(QStringLiteral("kelvane.ini"));
    std::string error;
    ASSERT_TRUE(BoardAdmin::CreateTestBoard(board, {"Ann Archer"}, &error)) << error;
    std::filesystem::create_directories(home + "data");
    // The settings use CRLF lines and point wcHomeDir at the test board.
    std::ofstream(home + "data/plsetup.cfg")
        << "[General]\r\nSysopName=Sysop\r\nwcHomeDir=" << board << "\r\n";
    const QString bus = dir.filePath(QStringLiteral("bus"));

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The offscreen platform lets the window open with no display.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("WCSERVER"), QString::fromStdString(board));
    // Every copy below shares this bus directory, so each one finds the first copy's socket.
    env.insert(QStringLiteral("KV_INSTANCE_DIR"), bus);
    const QStringList args = {QStringLiteral("--home"), QString::fromStdString(home), QStringLiteral("--ini"),
                              ini};

    QProcess first;
    first.setProcessEnvironment(env);
    first.start(KelvanePath(), args);
    ASSERT_TRUE(first.waitForStarted(10000));
    // The socket's appearance shows the first copy is listening. A second copy started earlier
    // might find no one to hand over to.
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(bus + QStringLiteral("/kelvane.sock")); }, 15000));

    QProcess second;
    second.setProcessEnvironment(env);
    second.start(KelvanePath(), args);
    ASSERT_TRUE(second.waitForFinished(15000));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    // The handover must leave the first copy running.
    EXPECT_EQ(first.state(), QProcess::Running);
    // It says what it did, in one line.
    EXPECT_EQ(
        QString::fromLocal8Bit(second.readAllStandardOutput()),
        QStringLiteral("Kelvane is already running (pid %1); brought it forward.\n").arg(first.processId()));

    // Another home and another display: still the one copy per user, and it says which runs.
    QProcess third;
    // Only DISPLAY changes, so the bus and board stay the same and the one running copy is found.
    QProcessEnvironment otherEnv = env;
    otherEnv.insert(QStringLiteral("DISPLAY"), QStringLiteral(":77"));
    third.setProcessEnvironment(otherEnv);
    third.start(KelvanePath(), {QStringLiteral("--home"), dir.filePath(QStringLiteral("other")),
                                QStringLiteral("--ini"), dir.filePath(QStringLiteral("other.ini"))});
    ASSERT_TRUE(third.waitForFinished(15000));
    EXPECT_EQ(third.exitCode(), 0);
    // The first line is the usual handover message. The second must name the running copy's board
    // and home.
    const QStringList lines = QString::fromLocal8Bit(third.readAllStandardOutput()).split(QLatin1Char('\n'));
    ASSERT_GE(lines.size(), 2);
    EXPECT_EQ(
        lines[0],
        QStringLiteral("Kelvane is already running (pid %1); brought it forward.").arg(first.processId()));
    EXPECT_TRUE(lines[1].contains(QString::fromStdString(board)) &&
                lines[1].contains(QString::fromStdString(home)))
        << lines[1].toStdString();
    // The third copy must end without creating its own home directory.
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("other"))));

    // From a session without a display: brought forward all the same.
    QProcess headless;
    // The display variables are removed but the bus is kept, so the socket can still be reached.
    QProcessEnvironment bare = env;
    for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
        bare.remove(QString::fromLatin1(name));
    headless.setProcessEnvironment(bare);
    headless.start(KelvanePath(), args);
    ASSERT_TRUE(headless.waitForFinished(15000));
    EXPECT_EQ(headless.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(headless.exitCode(), 0);
    EXPECT_TRUE(QString::fromLocal8Bit(headless.readAllStandardOutput())
                    .startsWith(QStringLiteral("Kelvane is already running (pid %1); brought it forward.\n")
                                    .arg(first.processId())));

    // terminate() sends SIGTERM. The copy must exit normally and save its settings to the ini
    // given by --ini.
    first.terminate();
    ASSERT_TRUE(first.waitForFinished(15000));
    EXPECT_EQ(first.exitStatus(), QProcess::NormalExit);
    // The ini did not exist before the run, so this value was written by the program as it closed.
    EXPECT_EQ(ReadProfileString(ini.toStdString(), "Settings", "MaxNodes", ""), "10");
}

// A termination signal while a box is open closes the box and ends the program, also before
// the main loop runs: the warning that no board was found, and the first run's boxes.
TEST(KelvaneProgram, SignalClosesAnOpenBoxAndEnds)
{
    QTemporaryDir dir;
    const QString home = dir.filePath(QStringLiteral("home"));
    const std::string board = dir.filePath(QStringLiteral("board")).toStdString() + "/";
    std::string error;
    ASSERT_TRUE(BoardAdmin::CreateTestBoard(board, {"Ann Archer"}, &error)) << error;

    struct Case
    {
        const char* what;
        // The board passed through WCSERVER. In the first case it does not exist. In the second it
        // is the test board, with a home that has no plsetup.cfg.
        QString boardDir;
        QByteArray waitFor; // on standard error; empty: wait a moment
    };
    const Case cases[] = {
        {"no board", dir.filePath(QStringLiteral("none")), "no board in"},
        {"first run without plsetup.cfg", QString::fromStdString(board), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets its own process. The bus directory is shared, but each process ends
        // before the next one starts.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("WCSERVER"), c.boardDir);
        env.insert(QStringLiteral("KV_INSTANCE_DIR"), dir.filePath(QStringLiteral("bus")));
        QProcess p;
        p.setProcessEnvironment(env);
        p.start(KelvanePath(), {QStringLiteral("--home"), home, QStringLiteral("--ini"),
                                dir.filePath(QStringLiteral("kelvane.ini"))});
        ASSERT_TRUE(p.waitForStarted(10000));
        QByteArray err;
        if (!c.waitFor.isEmpty())
            ASSERT_TRUE(QTest::qWaitFor(
                [&] {
                    // readAllStandardError drains the buffer, so output is appended across polls;
                    // text split between two reads is still matched.
                    err += p.readAllStandardError();
                    return err.contains(c.waitFor);
                },
                15000))
                << err.toStdString();
        // The first-run case has nothing on standard error to wait for, so a fixed wait lets the
        // box come up.
        QTest::qWait(1500); // the box is up
        ASSERT_EQ(p.state(), QProcess::Running);
        p.terminate();
        // The result is kept before any kill, so the expectation below reports whether SIGTERM
        // alone ended the program.
        const bool ended = p.waitForFinished(10000);
        if (!ended) {
            // The kill only stops a stray process from outliving the test.
            p.kill();
            p.waitForFinished(5000);
        }
        EXPECT_TRUE(ended) << "still running after SIGTERM";
        // NormalExit means the program handled the signal and exited, rather than being killed by
        // it.
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    }
}

} // namespace
