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

TEST(KelvanePaths, HomeAndIniFollowTheirOrderOfChoice)
{
    QTemporaryDir exeWithData;
    QDir(exeWithData.path()).mkdir(QStringLiteral("data"));
    const std::string exe = exeWithData.path().toStdString();
    struct Case
    {
        std::string homeOption, iniOption, envHome, xdg, exeDir;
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
        EXPECT_EQ(p.dataDir, c.home + "data/");
        EXPECT_EQ(p.iniFile, c.ini);
    }
}

QString KelvanePath()
{
    return kvtest::BinDir() + QStringLiteral("/kelvane");
}

TEST(KelvaneProgram, HelpVersionAndWrongArguments)
{
    QProcess p;
    p.start(KelvanePath(), {QStringLiteral("--help")});
    ASSERT_TRUE(p.waitForFinished(10000));
    EXPECT_EQ(p.exitCode(), 0);
    EXPECT_TRUE(p.readAllStandardOutput().contains("usage: kelvane [--home DIR] [--ini FILE]"));
    p.start(KelvanePath(), {QStringLiteral("--version")});
    ASSERT_TRUE(p.waitForFinished(10000));
    EXPECT_EQ(p.exitCode(), 0);
    EXPECT_TRUE(p.readAllStandardOutput().contains("1.16"));
    p.start(KelvanePath(), {QStringLiteral("--colour")});
    ASSERT_TRUE(p.waitForFinished(10000));
    EXPECT_EQ(p.exitCode(), 2);
}

// Two copies on one board: the second hands over and ends; the first closes on SIGTERM as
// from its menu and writes kelvane.ini.
TEST(KelvaneProgram, SecondCopyHandsOverAndEnds)
{
    QTemporaryDir dir;
    const std::string board = dir.filePath(QStringLiteral("board")).toStdString() + "/";
    const std::string home = dir.filePath(QStringLiteral("home")).toStdString() + "/";
    const QString ini = dir.filePath(QStringLiteral("kelvane.ini"));
    std::string error;
    ASSERT_TRUE(BoardAdmin::CreateTestBoard(board, {"Ann Archer"}, &error)) << error;
    std::filesystem::create_directories(home + "data");
    std::ofstream(home + "data/plsetup.cfg")
        << "[General]\r\nSysopName=Sysop\r\nwcHomeDir=" << board << "\r\n";
    const QString bus = dir.filePath(QStringLiteral("bus"));

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("WCSERVER"), QString::fromStdString(board));
    env.insert(QStringLiteral("KV_INSTANCE_DIR"), bus);
    const QStringList args = {QStringLiteral("--home"), QString::fromStdString(home), QStringLiteral("--ini"),
                              ini};

    QProcess first;
    first.setProcessEnvironment(env);
    first.start(KelvanePath(), args);
    ASSERT_TRUE(first.waitForStarted(10000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(bus + QStringLiteral("/kelvane.sock")); }, 15000));

    QProcess second;
    second.setProcessEnvironment(env);
    second.start(KelvanePath(), args);
    ASSERT_TRUE(second.waitForFinished(15000));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_EQ(first.state(), QProcess::Running);

    first.terminate();
    ASSERT_TRUE(first.waitForFinished(15000));
    EXPECT_EQ(first.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(ReadProfileString(ini.toStdString(), "Settings", "MaxNodes", ""), "10");
}

} // namespace
