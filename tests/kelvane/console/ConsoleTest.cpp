/*
 * Checks the text console against the Qt window. TextNodeView's drawing is tested alone first.
 * Then two Sides, each with its own board, home and fixed clock, replay the same calls through
 * PlayCalls: one is polled by TForm1 with HistoryWiring, the other by ConsoleMonitor, and the data
 * files each writes must match byte for byte. Further tests check that the console refuses to
 * start without plsetup.cfg, and that the built program's --console mode shares the one-copy
 * socket with the window and saves its ini on SIGTERM.
 */
#include "kelvane/console/ConsoleMonitor.h"
#include "kelvane/console/TextNodeView.h"
#include "kelvane/history/HistoryWiring.h"
#include "kelvane/monitor/Form1.h"

#include "common/Clock.h"
#include "common/DateFormatter.h"
#include "common/Profile.h"
#include "platform/RecordingLauncher.h"
#include "platform/RecordingSoundPlayer.h"
#include "platform/ScriptedPrompter.h"
#include "tests/kelvane/monitor/MonitorFixture.h"
#include "tests/platform/QtTestApp.h"
#include "wcsrv/BoardAdmin.h"
#include "wcsrv/SqliteBoard.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

namespace {

std::string ReadAll(const std::string& path)
{
    // A missing file leaves the stream failed, so the result is an empty string. Callers check for
    // non-empty before comparing two files.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

NodeRow Row(const char* node, const char* caller, const char* status)
{
    // Security, speed, time on and image are fixed, so only node, caller and status vary between
    // rows.
    NodeRow r;
    r.node = node;
    r.caller = caller;
    r.security = "New User";
    r.status = status;
    r.speed = "33600";
    r.timeOn = "12";
    r.image = 3;
    return r;
}

TEST(TextNodeView, ATerminalGetsTheWholeTableAndAPipeOneLinePerChange)
{
    std::ostringstream screen;
    // true selects terminal mode, which redraws the whole table after a home-and-clear. The lambda
    // supplies the time stamp.
    TextNodeView terminal(screen, true, [] { return std::string("15:05:00"); });
    terminal.addRow(Row("  1", "Ann Archer", "Reading messages"));
    // Board texts are Windows-1252 and may hold control characters: shown as UTF-8 and blanks.
    terminal.addRow(Row("  2", "Zo\xEB \x1b[2JM\xFCller", "Playing doors"));
    terminal.setStatusText("Node Status: Waiting for call");
    terminal.flush();
    const std::string drawn = screen.str();
    // rfind with position 0 only matches at the start, so the drawing must begin with home and
    // clear.
    EXPECT_EQ(drawn.rfind("\x1b[H\x1b[2J", 0), 0u);
    EXPECT_NE(
        drawn.find(
            "Node Current/Last Caller      Security       Activity/Status            Speed    Time On\n"),
        std::string::npos)
        << drawn;
    EXPECT_NE(
        drawn.find("   1 Ann Archer               New User       Reading messages           33600    12\n"),
        std::string::npos)
        << drawn;
    // The escape byte in the caller's name becomes a blank while "[2J" stays as plain text, so the
    // column still lines up.
    EXPECT_NE(drawn.find("   2 Zoë  [2JMüller           New User"), std::string::npos) << drawn;
    // The caller's ESC is gone, so exactly two remain.
    EXPECT_EQ(std::count(drawn.begin(), drawn.end(), '\x1b'), 2) << "only the view's own home and clear";
    EXPECT_NE(drawn.find("Node Status: Waiting for call\n"), std::string::npos);
    // Nothing changed: nothing drawn.
    screen.str("");
    // The screen was emptied, and with no change a second flush must write nothing.
    terminal.flush();
    EXPECT_EQ(screen.str(), "");

    std::ostringstream pipe;
    // false selects pipe mode: time-stamped lines with fields joined by " | ", and no table.
    TextNodeView lines(pipe, false, [] { return std::string("15:05:00"); });
    lines.addRow(Row("  1", " ", "Waiting for call"));
    lines.setStatusText("Node Status: Waiting for call        Time: 3:05 pm");
    // Only the state at flush is written. The row and status set first are replaced before the
    // flush, so the output is two lines. The node "  1" is printed as "1".
    lines.setRow(1, Row("  1", "Ann Archer", "Reading messages"));
    lines.setStatusText(NodeMonitor::BoardDownText);
    lines.flush();
    EXPECT_EQ(pipe.str(),
              std::string("15:05:00  node 1: Ann Archer | New User | Reading messages | 33600 | 12\n"
                          "15:05:00  ") +
                  NodeMonitor::BoardDownText + "\n");
}

// One side of the comparison: a board, a home and a clock of its own.
struct Side
{
    explicit Side(const std::filesystem::path& root)
    {
        // Each Side lives in its own directory under root, so the window's and the console's files
        // never mix.
        boardDir = (root / "board").string() + "/";
        home = (root / "home").string() + "/";
        ini = (root / "kelvane.ini").string();
        std::filesystem::create_directories(root / "home" / "data");
        std::string error;
        EXPECT_TRUE(BoardAdmin::CreateTestBoard(boardDir, {"Ann Archer", "Bob Baker", "Cy Cole"}, &error))
            << error;
        // The settings name this Side's board and a New User profile. The ini starts with
        // MaxNodes=4.
        std::ofstream(home + "data/plsetup.cfg", std::ios::binary)
            << "[General]\r\nSysopName=Sysop\r\nwcHomeDir=" << boardDir
            << "\r\n[NewUser]\r\nProfile=New User\r\n";
        std::ofstream(ini, std::ios::binary) << "[Settings]\r\nMaxNodes=4\r\n";
        // The clock is set before the admin is built, so the first logons are stamped 23:40.
        clock.set(kvtest::At(23, 40, 12));
        admin = std::make_unique<BoardAdmin>(boardDir, &clock);
        board = std::make_unique<SqliteBoard>(boardDir);
    }
    // Returns the empty string for a file that was not written.
    std::string file(const char* name) const { return ReadAll(home + "data/" + name); }

    std::string boardDir;
    std::string home;
    std::string ini;
    // A FixedClock moves only when set, so both Sides see the same times.
    FixedClock clock;
    std::unique_ptr<BoardAdmin> admin;
    std::unique_ptr<SqliteBoard> board;
};

// The same calls on a side's board, polled through the given poll.
void PlayCalls(Side& s, const std::function<void()>& poll)
{
    // Ann on node 3 at 33600 and Bob on node 1 over HTTP both log on before the first poll.
    ASSERT_TRUE(s.admin->beginLogon(3, "Ann Archer", "33600", false));
    ASSERT_TRUE(s.admin->completeLogon(3));
    ASSERT_TRUE(s.admin->beginLogon(1, "Bob Baker", "HTTP", false));
    ASSERT_TRUE(s.admin->completeLogon(1));
    poll();
    // Fifteen minutes pass (23:40:12 to 23:55:12), which is the time on of 15 the console prints
    // for Ann.
    s.clock.set(kvtest::At(23, 55, 12));
    ASSERT_TRUE(s.admin->setActivity(3, "Reading messages"));
    poll();
    ASSERT_TRUE(s.admin->logoff(1));
    poll();
    // Ann stays on past midnight.
    s.clock.set(kvtest::At(0, 10, 13));
    ASSERT_TRUE(s.admin->setActivity(3, "Playing doors"));
    poll();
    ASSERT_TRUE(s.admin->logoff(3));
    poll();
    // Bob takes node 3 in the same minute Ann leaves, giving a 0-minute call.
    ASSERT_TRUE(s.admin->beginLogon(3, "Bob Baker", "28800", false));
    ASSERT_TRUE(s.admin->completeLogon(3));
    poll();
    ASSERT_TRUE(s.admin->logoff(3));
    poll();
}

class ConsoleAgainstWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The process id in the name keeps parallel test processes apart; any leftovers are
        // cleared first.
        root = std::filesystem::temp_directory_path() / ("kvconsole-" + std::to_string(::getpid()));
        std::filesystem::remove_all(root);
    }
    void TearDown() override { std::filesystem::remove_all(root); }
    std::filesystem::path root;
};

TEST_F(ConsoleAgainstWindow, TheConsoleRecordsEveryCallAsTheWindowDoes)
{
    Side window(root / "window");
    Side console(root / "console");

    {
        ScriptedPrompter prompter;
        RecordingLauncher launcher;
        RecordingSoundPlayer sounds;
        TForm1 form(FormServices{*window.board, prompter, launcher, sounds, window.clock, window.home,
                                 window.home + "data/", window.ini, QString()});
        HistoryWiring history(form, window.clock);
        form.show();
        // startedUp() must be true, or the form would not poll the board.
        ASSERT_TRUE(form.startedUp());
        // The poll timer is stopped, so only PlayCalls' explicit calls poll, in the same order the
        // console sees them.
        form.pollTimer()->stop();
        PlayCalls(window, [&form] { form.WaitingForCallTimerTimer(); });
        form.close();
    }
    std::ostringstream out;
    {
        ScriptedPrompter prompter;
        RecordingLauncher launcher;
        const DateFormatter formatter("M/d/yyyy", "HH:mm:ss");
        TextNodeView view(out, false, nullptr);
        ConsoleMonitor monitor(ConsoleParts{*console.board, prompter, launcher, console.clock, formatter,
                                            view, console.home, console.home + "data/", console.ini});
        std::string error;
        // On failure, error says why the console could not start.
        ASSERT_TRUE(monitor.start(error)) << error;
        PlayCalls(console, [&monitor] { monitor.poll(); });
        // shutDown() ends the console as close() ends the window, which writes kelvane.ini.
        monitor.shutDown();
    }

    // Each file must exist in the window's home and match the console's copy byte for byte.
    for (const char* name : {"pl_last.1", "pl_last.3", "pl_last.all", "pl_usr.dat", "calls.csv"}) {
        EXPECT_FALSE(window.file(name).empty()) << name;
        EXPECT_EQ(console.file(name), window.file(name)) << name;
    }
    // The history holds the three calls, Ann's across midnight (the board stamps a node's
    // latest status when it changes: Bob's web call never changed).
    EXPECT_EQ(console.file("calls.csv"),
              "date,node,user id,name,logon time,logoff time,minutes,speed,connection type,new user\n"
              "2026-12-12,1,3,Bob Baker,23:40,23:40,0,HTTP,WebBrowser,yes\n"
              "2026-12-13,3,2,Ann Archer,23:40,00:10,30,33600,Ansi,yes\n"
              "2026-12-13,3,3,Bob Baker,00:10,00:10,0,28800,Ansi,yes\n");
    // Written as the window writes it on close.
    EXPECT_EQ(ReadProfileString(console.ini, "Settings", "MaxNodes", ""), "4");
    // The line comes from the 23:55 poll, when Ann had been on for 15 minutes.
    EXPECT_NE(out.str().find("node 3: Ann Archer | New User | Reading messages | 33600 | 15\n"),
              std::string::npos)
        << out.str();
}

TEST_F(ConsoleAgainstWindow, WithoutBoardSettingsTheConsoleSaysWhatIsMissing)
{
    Side side(root / "bare");
    // Without plsetup.cfg the console cannot find the board, so start() must fail and name the
    // missing file.
    std::filesystem::remove(side.home + "data/plsetup.cfg");
    ScriptedPrompter prompter;
    RecordingLauncher launcher;
    const DateFormatter formatter("M/d/yyyy", "HH:mm:ss");
    std::ostringstream out;
    TextNodeView view(out, false, nullptr);
    ConsoleMonitor monitor(ConsoleParts{*side.board, prompter, launcher, side.clock, formatter, view,
                                        side.home, side.home + "data/", side.ini});
    std::string error;
    EXPECT_FALSE(monitor.start(error));
    EXPECT_NE(error.find("plsetup.cfg"), std::string::npos) << error;
}

QString KelvanePath()
{
    // KV_TEST_BIN_DIR is a compile-time string joined to the program name.
    return QStringLiteral(KV_TEST_BIN_DIR "/kelvane");
}

// One Kelvane per user: a console and a window exclude each other, and the console ends on a
// signal as the window does, writing kelvane.ini.
TEST(ConsoleProgram, OneKelvaneWhetherConsoleOrWindowAndASignalEndsIt)
{
    QTemporaryDir dir;
    Side side(std::filesystem::path(dir.path().toStdString()));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // With no display variables the first copy runs as a console. The window copy below gets
    // offscreen back.
    for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
        env.remove(QString::fromLatin1(name));
    env.insert(QStringLiteral("WCSERVER"), QString::fromStdString(side.boardDir));
    const QString bus = dir.filePath(QStringLiteral("bus"));
    env.insert(QStringLiteral("KV_INSTANCE_DIR"), bus);
    const QStringList args = {QStringLiteral("--console"), QStringLiteral("--home"),
                              QString::fromStdString(side.home), QStringLiteral("--ini"),
                              QString::fromStdString(side.ini)};

    QProcess first;
    first.setProcessEnvironment(env);
    first.start(KelvanePath(), args);
    ASSERT_TRUE(first.waitForStarted(10000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(bus + QStringLiteral("/kelvane.sock")); }, 15000));
    // Waits until the console has printed node 4's row; this Side's ini sets MaxNodes=4.
    ASSERT_TRUE(QTest::qWaitFor([&] { return first.readAllStandardOutput().contains("node 4: "); }, 15000));

    const QString said =
        QStringLiteral("Kelvane is already running (pid %1); brought it forward.\n").arg(first.processId());
    QProcess second;
    second.setProcessEnvironment(env);
    second.start(KelvanePath(), args);
    ASSERT_TRUE(second.waitForFinished(15000));
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_EQ(QString::fromLocal8Bit(second.readAllStandardOutput()), said);

    QProcess window;
    QProcessEnvironment windowEnv = env;
    windowEnv.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    window.setProcessEnvironment(windowEnv);
    // mid(1) drops --console, so this copy would start as a window, yet it still hands over to the
    // running console.
    window.start(KelvanePath(), args.mid(1));
    ASSERT_TRUE(window.waitForFinished(15000));
    EXPECT_EQ(window.exitCode(), 0);
    EXPECT_EQ(QString::fromLocal8Bit(window.readAllStandardOutput()), said);
    EXPECT_EQ(first.state(), QProcess::Running);

    first.terminate();
    ASSERT_TRUE(first.waitForFinished(15000));
    EXPECT_EQ(first.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(first.exitCode(), 0);
    EXPECT_EQ(ReadProfileString(side.ini, "Settings", "MaxNodes", ""), "4");
    // The socket is removed on exit, so a later start does not find a stale one.
    EXPECT_FALSE(QFile::exists(bus + QStringLiteral("/kelvane.sock")));
}

} // namespace
