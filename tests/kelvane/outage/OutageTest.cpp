// The board goes away while Kelvane runs: its database is removed, replaced by a file that is no
// database, or locked by another program. The window and the console keep running: the polls
// fail quietly, the status line and ERROR.LOG say so once, no local file changes, and when the
// board is back the calls made since are followed and recorded again.
#include "tests/kelvane/app/FormFixture.h"
#include "tests/platform/QtTestApp.h"

#include "common/Clock.h"
#include "common/DateFormatter.h"
#include "kelvane/console/ConsoleMonitor.h"
#include "kelvane/console/TextNodeView.h"
#include "kelvane/history/HistoryWiring.h"
#include "kelvane/monitor/NodeMonitor.h"
#include "wcsrv/BoardFiles.h"

#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

std::string ReadAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::size_t Count(const std::string& text, const std::string& what)
{
    std::size_t n = 0;
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

// Every file of the home but the logs, with its bytes.
std::map<std::string, std::string> Snapshot(const std::string& home)
{
    std::map<std::string, std::string> files;
    for (const auto& e : fs::recursive_directory_iterator(home)) {
        const std::string name = e.path().filename().string();
        if (e.is_regular_file() && name != "ERROR.LOG" && name != "Events.LOG")
            files[fs::relative(e.path(), home).string()] = ReadAll(e.path());
    }
    return files;
}

// One way for the board to go away, and its way back.
struct Outage
{
    const char* what;
    int polls; // while the board is away
    std::function<void(const std::string& boardDir)> begin;
    std::function<void(const std::string& boardDir)> end;
};

const char* const DbFiles[] = {"board.db", "board.db-wal", "board.db-shm"};

void MoveDb(const std::string& from, const std::string& to)
{
    fs::create_directories(to);
    for (const char* name : DbFiles)
        if (fs::exists(fs::path(from) / name))
            fs::rename(fs::path(from) / name, fs::path(to) / name);
}

// Another process holds every lock a reader of the board's WAL index needs, as a program in
// the middle of a long exclusive operation does: the process id, once it holds them. SQLite
// retries such a read for about ten seconds before it gives up: each poll waits that long.
pid_t LockBoard(const std::string& dir)
{
    int ready[2];
    if (::pipe(ready) != 0)
        return 0;
    const std::string shm = dir + "board.db-shm";
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int fd = ::open(shm.c_str(), O_RDWR | O_CLOEXEC);
        struct flock lock = {};
        lock.l_type = F_WRLCK;
        lock.l_whence = SEEK_SET;
        lock.l_start = 120; // the write, checkpoint, recovery and read-mark locks
        lock.l_len = 8;
        const char ok = fd >= 0 && ::fcntl(fd, F_SETLKW, &lock) == 0 ? 'y' : 'n';
        (void)!::write(ready[1], &ok, 1);
        for (;;)
            ::pause();
    }
    ::close(ready[1]);
    char ok = 'n';
    (void)!::read(ready[0], &ok, 1);
    ::close(ready[0]);
    EXPECT_EQ(ok, 'y') << "the locker could not lock " << shm;
    return pid;
}

pid_t g_locker = 0;

std::vector<Outage> Outages()
{
    return {
        {"the database locked by another program", 2,
         [](const std::string& dir) { g_locker = LockBoard(dir); },
         [](const std::string&) {
             ::kill(g_locker, SIGKILL);
             ::waitpid(g_locker, nullptr, 0);
             g_locker = 0;
         }},
        {"the database removed", 3, [](const std::string& dir) { MoveDb(dir, dir + "../away"); },
         [](const std::string& dir) { MoveDb(dir + "../away", dir); }},
        {"the database replaced by a file that is no database", 3,
         [](const std::string& dir) {
             MoveDb(dir, dir + "../away");
             std::ofstream(dir + "board.db", std::ios::binary) << std::string(8192, 'x');
         },
         [](const std::string& dir) {
             fs::remove(dir + "board.db");
             MoveDb(dir + "../away", dir);
         }},
    };
}

class BoardOutage : public kvtest::FormFixture
{
protected:
    void SetUp() override
    {
        kvtest::FormFixture::SetUp();
        writeIni("[Settings]\r\nMaxNodes=4\r\n");
        board->setBusyTimeout(50); // a lock is found out quickly
    }
    // A caller who signs on and off between two polls of the given poll.
    void call(int node, const char* name, const std::function<void()>& poll)
    {
        ASSERT_TRUE(admin->beginLogon(node, name, "33600", false)) << admin->error();
        ASSERT_TRUE(admin->completeLogon(node)) << admin->error();
        poll();
        ASSERT_TRUE(admin->logoff(node)) << admin->error();
        poll();
    }
    std::string errorLog()
    {
        for (const auto& e : fs::recursive_directory_iterator(home))
            if (e.path().filename() == "ERROR.LOG")
                return ReadAll(e.path());
        return {};
    }
    std::string calls() { return ReadAll(fs::path(home) / "data" / "calls.csv"); }

    // Plays one outage against a running Kelvane: the status is read through statusText.
    void playOutage(const Outage& o, const std::function<void()>& poll,
                    const std::function<std::string()>& statusText, const std::function<void()>& timers)
    {
        SCOPED_TRACE(o.what);
        const std::string before = errorLog();
        const auto files = Snapshot(home);
        ASSERT_TRUE(admin->beginLogon(2, "Cy Cole", "HTTP", false));
        ASSERT_TRUE(admin->completeLogon(2));
        poll();        // Cy is followed
        admin.reset(); // the board's own programs go too

        o.begin(boardDir);
        for (int i = 0; i < o.polls; ++i) {
            poll();
            if (i == 0) {
                EXPECT_EQ(statusText(), NodeMonitor::BoardDownText);
            }
            timers();
        }
        EXPECT_EQ(statusText(), NodeMonitor::BoardDownText);
        const std::string during = errorLog().substr(before.size());
        EXPECT_EQ(Count(during, NodeMonitor::BoardDownText), 1u) << during;
        EXPECT_EQ(Snapshot(home), files) << "a local file changed while the board was away";

        o.end(boardDir);
        admin = std::make_unique<BoardAdmin>(boardDir, &clock);
        const std::size_t rows = Count(calls(), "\n");
        const std::size_t cys = Count(calls(), "Cy Cole");
        ASSERT_TRUE(admin->logoff(2)) << admin->error();
        poll();
        EXPECT_NE(statusText(), NodeMonitor::BoardDownText);
        const std::string after = errorLog().substr(before.size());
        EXPECT_EQ(Count(after, NodeMonitor::BoardBackText), 1u) << after;
        EXPECT_EQ(Count(after, NodeMonitor::BoardDownText), 1u) << after;
        // Cy, followed all through the outage, is recorded once; a new call is recorded too.
        EXPECT_EQ(Count(calls(), "Cy Cole"), cys + 1) << calls();
        call(4, "Ann Archer", poll);
        EXPECT_EQ(Count(calls(), "\n"), rows + 2) << calls();
    }
};

TEST_F(BoardOutage, TheWindowKeepsRunningAndPicksUpWhenTheBoardIsBack)
{
    TForm1& f = startForm();
    HistoryWiring history(f, clock);
    ASSERT_TRUE(f.startedUp());
    f.pollTimer()->stop();
    const auto poll = [&f] { f.WaitingForCallTimerTimer(); };
    call(1, "Bob Baker", poll);
    ASSERT_NE(calls().find("Bob Baker"), std::string::npos);
    // The other timers fire too while the board is away: the mail check, the user-file repair.
    const auto timers = [&f] {
        for (const char* name : {"CheckSysopMailTimer", "RepairUserDBtimer"}) {
            auto* timer = f.findChild<QTimer*>(QString::fromLatin1(name));
            ASSERT_NE(timer, nullptr) << name;
            const int interval = timer->interval();
            const bool active = timer->isActive();
            timer->start(1);
            QTest::qWait(20);
            timer->stop();
            timer->setInterval(interval);
            if (active)
                timer->start();
        }
    };
    for (const Outage& o : Outages()) {
        playOutage(
            o, poll, [&f] { return f.statusText(); }, timers);
        if (HasFatalFailure())
            return;
    }
    EXPECT_TRUE(f.isVisible());
}

TEST_F(BoardOutage, TheConsoleKeepsRunningAndPicksUpWhenTheBoardIsBack)
{
    const DateFormatter formatter("M/d/yyyy", "HH:mm:ss");
    std::ostringstream out;
    TextNodeView view(out, false, nullptr);
    ConsoleMonitor monitor(
        ConsoleParts{*board, prompter, launcher, clock, formatter, view, home, home + "data/", ini});
    std::string error;
    ASSERT_TRUE(monitor.start(error)) << error;
    const auto poll = [&] {
        monitor.poll();
        view.flush();
    };
    call(1, "Bob Baker", poll);
    ASSERT_NE(calls().find("Bob Baker"), std::string::npos);
    // The console asks the board as the window does; the lock, which makes each poll wait for
    // seconds, is played on the window only.
    for (const Outage& o : Outages()) {
        if (o.polls < 3)
            continue;
        const std::size_t shown = out.str().size();
        playOutage(
            o, poll,
            [&] {
                // The console's last status line.
                const std::string text = out.str().substr(shown);
                const auto at = text.rfind(NodeMonitor::BoardDownText);
                return at != std::string::npos && text.find("\n", at) == text.size() - 1
                           ? std::string(NodeMonitor::BoardDownText)
                           : std::string("(another)");
            },
            [] {});
        if (HasFatalFailure())
            return;
        EXPECT_EQ(Count(out.str().substr(shown), NodeMonitor::BoardDownText), 1u) << out.str().substr(shown);
    }
    monitor.shutDown();
}

} // namespace
