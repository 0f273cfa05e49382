/*
 * Tests the single-instance bus through a real local socket. A copy that claims a directory
 * becomes Primary and listens, and a later claim on the same directory becomes Secondary and hands
 * over. The kvsignal program, found through BinDir, delivers messages or reports errors with exit
 * codes 0, 1 and 2. RunKvSignal points kvsignal at the test's directory through KV_INSTANCE_DIR
 * and pumps this thread's events while it runs, because most listening buses here live in this
 * thread. RunningCopy puts the first copy on a thread of its own, so that a second copy here can
 * block on its answer.
 */
#include "platform/InstanceBus.h"
#include "tests/platform/BinDir.h"
#include "tests/platform/QtTestApp.h"

#include <QFileInfo>
#include <QLocalSocket>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <vector>

namespace {

// kvsignal sits in the directory BinDir gives, where KV_BIN_DIR wins when it is set.
QString KvSignalPath()
{
    return kvtest::BinDir() + QStringLiteral("/kvsignal");
}

// Runs kvsignal with the bus directory of the test; the exit code, or -1 when it did not finish.
int RunKvSignal(const QString& dir, const QStringList& args, QString* err = nullptr, QString* out = nullptr)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("KV_INSTANCE_DIR"), dir);
    p.setProcessEnvironment(env);
    p.start(KvSignalPath(), args);
    // Let the bus of this process take the connection while kvsignal runs.
    for (int i = 0; i < 500 && p.state() != QProcess::NotRunning; ++i) {
        // Up to 500 rounds, each pumping events for at most 10 ms and then waiting at most 10 ms.
        // That bounds a run at about 5 to 10 seconds.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        p.waitForFinished(10);
    }
    if (err)
        *err = QString::fromLocal8Bit(p.readAllStandardError());
    if (out)
        *out = QString::fromLocal8Bit(p.readAllStandardOutput());
    // A process still running after the loop gives -1. The QProcess, and the process with it, goes
    // away on return.
    return p.state() == QProcess::NotRunning ? p.exitCode() : -1;
}

// The first copy listens on a thread of its own, as another process would, so that a second
// copy in this thread can wait for its answer.
class RunningCopy
{
public:
    // The thread is started first; the bus is then built here and moved there. The blocking invoke
    // runs setIdentity and claim on that thread and returns only after m_role is set, so role() is
    // ready when the constructor ends.
    explicit RunningCopy(const QString& dir)
    {
        m_thread.start();
        m_bus = new InstanceBus(dir);
        m_bus->moveToThread(&m_thread);
        QMetaObject::invokeMethod(
            m_bus,
            [this] {
                m_bus->setIdentity(QStringLiteral("/home/kv/"), QStringLiteral("/boards/night owl/"));
                m_role = m_bus->claim();
            },
            Qt::BlockingQueuedConnection);
    }
    // The bus is deleted on its own thread, and this blocks until that is done, before the thread
    // is told to quit. Its event loop must still be running to carry out the deletion.
    ~RunningCopy()
    {
        QMetaObject::invokeMethod(
            m_bus, [this] { delete m_bus; }, Qt::BlockingQueuedConnection);
        m_thread.quit();
        m_thread.wait();
    }
    InstanceBus& bus() { return *m_bus; }
    // Counts the signals in the bus's own thread.
    void count(std::atomic<int>& handed, std::atomic<int>& messages)
    {
        // DirectConnection runs the counters on the bus's thread while the test reads them in this
        // one, hence the atomics.
        QObject::connect(
            m_bus, &InstanceBus::handedOver, m_bus, [&handed] { ++handed; }, Qt::DirectConnection);
        QObject::connect(
            m_bus, &InstanceBus::messageReceived, m_bus, [&messages] { ++messages; }, Qt::DirectConnection);
    }
    InstanceBus::Role role() const { return m_role; }

private:
    QThread m_thread;
    InstanceBus* m_bus = nullptr;
    // Stays Undecided until the blocking claim in the constructor replaces it.
    InstanceBus::Role m_role = InstanceBus::Role::Undecided;
};

TEST(InstanceBus, SecondCopyHandsOverAndFirstSeesIt)
{
    QTemporaryDir dir;
    RunningCopy first(dir.path());
    ASSERT_EQ(first.role(), InstanceBus::Role::Primary) << first.bus().errorText().toStdString();
    std::atomic<int> handed{0};
    std::atomic<int> messages{0};
    first.count(handed, messages);

    InstanceBus second(dir.path());
    // This second copy, in this thread, finds the first listening on the other thread and becomes
    // Secondary. The first copy's thread then emits handedOver.
    EXPECT_EQ(second.claim(), InstanceBus::Role::Secondary);
    EXPECT_TRUE(QTest::qWaitFor([&] { return handed == 1; }, 3000));
    EXPECT_EQ(messages, 0); // the hand-over is not one of the BBS messages
    // The running copy says who it is.
    EXPECT_EQ(second.running().pid, QCoreApplication::applicationPid());
    // Both copies live in this process, so the reported pid is its own. Home and board come back
    // exactly as setIdentity gave them, with the trailing slashes and the space.
    EXPECT_EQ(second.running().home, QStringLiteral("/home/kv/"));
    EXPECT_EQ(second.running().board, QStringLiteral("/boards/night owl/"));
}

TEST(InstanceBus, KvSignalRunningNamesTheRunningCopy)
{
    QTemporaryDir dir;
    QString err;
    // Before any copy runs, --running exits 2 with the same "no Kelvane is listening" text as an
    // ordinary message.
    EXPECT_EQ(RunKvSignal(dir.path(), {"--running"}, &err), 2);
    EXPECT_TRUE(err.contains(QStringLiteral("no Kelvane is listening"))) << err.toStdString();

    RunningCopy first(dir.path());
    ASSERT_EQ(first.role(), InstanceBus::Role::Primary);
    std::atomic<int> handed{0};
    std::atomic<int> messages{0};
    first.count(handed, messages);
    QString out;
    // With the first copy up, --running exits 0 and prints pid, home and board on stdout. The
    // pause afterwards gives any stray handedOver time to arrive before the count is checked as
    // zero.
    EXPECT_EQ(RunKvSignal(dir.path(), {"--running"}, &err, &out), 0) << err.toStdString();
    EXPECT_TRUE(
        out.startsWith(QStringLiteral("Kelvane is running (pid %1): home /home/kv/, board /boards/night owl/")
                           .arg(QCoreApplication::applicationPid())))
        << out.toStdString();
    QTest::qWait(50);
    EXPECT_EQ(handed, 0); // asking does not bring it forward
}

// Lines written by hand on the socket: an over-long line goes whole, whatever its tail holds,
// and the messages around it still arrive.
TEST(InstanceBus, OverLongLinesAreDroppedWhole)
{
    QTemporaryDir dir;
    InstanceBus bus(dir.path());
    ASSERT_EQ(bus.claim(), InstanceBus::Role::Primary);
    QSignalSpy messages(&bus, &InstanceBus::messageReceived);

    const QByteArray page = "KV_PAGE_SYSOP\t9\t0";
    // Pads a line with spaces up to length bytes. The 4,095-byte case expects such a padded line
    // still to be delivered.
    const auto padded = [](QByteArray line, qsizetype length) {
        return line + QByteArray(length - line.size(), ' ');
    };
    struct Case
    {
        const char* what;
        QByteArray bytes;
        QStringList names; // the messages that must arrive, in order
    };
    // The four cases pin the limit: a 4,095-byte line plus its newline arrives, while a 4,096-byte
    // one is dropped. In the first two, a message name inside the dropped line's tail must not
    // start a new line, so only what follows the next newline counts.
    const Case cases[] = {
        {"a tail after 4,096 bytes",
         QByteArray(4096, 'x') + page + "\nKV_CHECK_MAIL\t1\t2\n",
         {"KV_CHECK_MAIL"}},
        {"a tail far beyond", QByteArray(20000, 'y') + "\t" + page + "\n" + page + "\n", {"KV_PAGE_SYSOP"}},
        {"4,095 bytes", padded("KV_NEWQUEST\t1\t2", 4095) + "\n", {"KV_NEWQUEST"}},
        {"4,096 bytes", padded("KV_NEWQUEST\t1\t2", 4096) + "\nKV_CHECK_MAIL\t0\t0\n", {"KV_CHECK_MAIL"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        messages.clear();
        QLocalSocket socket;
        socket.connectToServer(bus.socketPath());
        ASSERT_TRUE(socket.waitForConnected(1000));
        // Written in pieces, as a slow sender would.
        for (qsizetype at = 0; at < c.bytes.size(); at += 1000) {
            // Chunks of 1,000 bytes, each flushed with events pumped between them, so the bus sees
            // the line grow across several reads. For example, the 20,037-byte case goes in 21
            // pieces.
            socket.write(c.bytes.mid(at, 1000));
            socket.flush();
            QCoreApplication::processEvents();
        }
        // The client closes before waiting, so messages already written must still be delivered
        // after the disconnect.
        socket.disconnectFromServer();
        ASSERT_TRUE(QTest::qWaitFor([&] { return messages.count() >= c.names.size(); }, 3000));
        // A short extra wait lets any surplus message show up, which makes the exact count below
        // meaningful.
        QTest::qWait(30);
        ASSERT_EQ(messages.count(), c.names.size());
        for (qsizetype i = 0; i < c.names.size(); ++i)
            EXPECT_EQ(messages[i][0].toString(), c.names[i]);
        // In the page cases the number 9 shows that the delivered page is the whole line after the
        // dropped one.
        if (c.names.front() == QLatin1String("KV_PAGE_SYSOP"))
            EXPECT_EQ(messages[0][1].toInt(), 9);
    }
}

// A sender that never ends its line is cut off once it passes the cap; the bus goes on.
TEST(InstanceBus, AConnectionPastTheCapIsClosed)
{
    QTemporaryDir dir;
    InstanceBus bus(dir.path());
    ASSERT_EQ(bus.claim(), InstanceBus::Role::Primary);
    QSignalSpy messages(&bus, &InstanceBus::messageReceived);

    QLocalSocket flood;
    flood.connectToServer(bus.socketPath());
    ASSERT_TRUE(flood.waitForConnected(1000));
    const QByteArray block(64 * 1024, 'z');
    // Writes 64 KiB blocks with no newline until the bus closes the connection or 64 blocks (4
    // MiB) have gone.
    for (int i = 0; i < 64 && flood.state() == QLocalSocket::ConnectedState; ++i) { // up to 4 MB
        flood.write(block);
        QTest::qWait(1);
    }
    EXPECT_TRUE(QTest::qWaitFor([&] { return flood.state() == QLocalSocket::UnconnectedState; }, 5000));

    QString err;
    // Afterwards a kvsignal message must still be received, which shows that the bus kept
    // listening after dropping the flood.
    EXPECT_EQ(RunKvSignal(dir.path(), {"KV_NEWQUEST", "1", "1"}, &err), 0) << err.toStdString();
    EXPECT_TRUE(QTest::qWaitFor([&] { return messages.count() == 1; }, 3000));
}

// The socket's directory: used only when it is a real directory of this user that no one else
// may enter. The listening copy refuses it and so does kvsignal, each naming the check.
TEST(InstanceBus, DirectoryChecksNameTheCheckThatFailed)
{
    QTemporaryDir root;
    const QString open = root.filePath(QStringLiteral("open"));
    ASSERT_EQ(::mkdir(QFile::encodeName(open).constData(), 0700), 0);
    // Made with mkdir and then set with chmod, because mkdir's mode is cut by the umask and this
    // case needs exactly 0755 in the message.
    ASSERT_EQ(::chmod(QFile::encodeName(open).constData(), 0755), 0);
    const QString link = root.filePath(QStringLiteral("link"));
    // The link points at a real directory of this user, so only the symbolic-link check can refuse
    // it.
    ASSERT_TRUE(QFile::link(root.path(), link));
    const QString file = root.filePath(QStringLiteral("file"));
    QFile(file).open(QIODevice::WriteOnly);
    const QString foreign = root.filePath(QStringLiteral("foreign"));
    ASSERT_EQ(::mkdir(QFile::encodeName(foreign).constData(), 0700), 0);
    // Giving a directory to user 4242 succeeds only with the privilege to change owners. Without
    // it, the foreign-owner case is left out.
    const bool canGiveAway = ::chown(QFile::encodeName(foreign).constData(), 4242, 4242) == 0;

    struct Case
    {
        QString dir;
        const char* check;
    };
    std::vector<Case> cases = {
        {open, "is open to other users (mode 0755)"},
        {link, "is a symbolic link"},
        {file, "is not a directory"},
    };
    if (canGiveAway)
        cases.push_back({foreign, "belongs to user 4242"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.check);
        QString why;
        EXPECT_FALSE(InstanceBus::CheckDirectory(c.dir, &why));
        EXPECT_TRUE(why.contains(QLatin1String(c.check))) << why.toStdString();

        InstanceBus bus(c.dir);
        EXPECT_EQ(bus.claim(), InstanceBus::Role::Failed);
        EXPECT_TRUE(bus.errorText().contains(QLatin1String(c.check))) << bus.errorText().toStdString();
        // A refused directory leaves no socket file behind.
        EXPECT_FALSE(QFileInfo::exists(InstanceBus::SocketPath(c.dir)));

        QString err;
        EXPECT_EQ(RunKvSignal(c.dir, {"KV_CHECK_MAIL", "0", "0"}, &err), 2);
        EXPECT_TRUE(err.contains(QLatin1String(c.check))) << err.toStdString();
        // kvsignal reports the failed check on exactly one line of stderr.
        EXPECT_EQ(err.count(QLatin1Char('\n')), 1) << err.toStdString();
    }

    // A missing directory is made private, whatever the umask.
    const QString fresh = root.filePath(QStringLiteral("fresh"));
    // With umask 0 nothing is masked off, so the 0700 checked below has to come from the bus
    // itself.
    const mode_t old = ::umask(0);
    InstanceBus bus(fresh);
    EXPECT_EQ(bus.claim(), InstanceBus::Role::Primary) << bus.errorText().toStdString();
    ::umask(old);
    struct stat st = {};
    // lstat, so a symbolic link could not pass for the directory.
    ASSERT_EQ(::lstat(QFile::encodeName(fresh).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0700u);
}

TEST(InstanceBus, KvSignalNamesASocketPathTooLong)
{
    QTemporaryDir root;
    // A 110-character last component alone, on top of the temporary root, pushes the socket path
    // past 107 bytes.
    const QString deep = root.filePath(QString(110, QLatin1Char('d')));
    ASSERT_EQ(::mkdir(QFile::encodeName(deep).constData(), 0700), 0);
    QString err;
    EXPECT_EQ(RunKvSignal(deep, {"KV_CHECK_MAIL", "0", "0"}, &err), 2);
    EXPECT_TRUE(err.contains(QStringLiteral("more than the 107 a local socket allows"))) << err.toStdString();
    InstanceBus bus(deep);
    EXPECT_EQ(bus.claim(), InstanceBus::Role::Failed);
    EXPECT_TRUE(bus.errorText().contains(QStringLiteral("more than the 107")))
        << bus.errorText().toStdString();
}

// Where the socket lives: the runtime directory when it is usable, the private /tmp directory
// last; a runtime directory that others may enter is passed over.
TEST(InstanceBus, CandidateDirectories)
{
    // Both variables are saved and put back at the end. A variable that was not set (isNull) is
    // unset again rather than set to empty.
    const QByteArray savedOwn = qgetenv("KV_INSTANCE_DIR");
    const QByteArray savedRuntime = qgetenv("XDG_RUNTIME_DIR");
    qunsetenv("KV_INSTANCE_DIR");
    QTemporaryDir good;
    QTemporaryDir shared;
    ::chmod(QFile::encodeName(shared.path()).constData(), 0777);
    // The fallback expected last: /tmp/kelvane- followed by the numeric user id.
    const QString tmp = QStringLiteral("/tmp/kelvane-%1").arg(::getuid());

    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(good.path()));
    QStringList dirs = InstanceBus::CandidateDirectories();
    EXPECT_EQ(dirs.front(), good.path());
    EXPECT_EQ(dirs.back(), tmp);
    EXPECT_EQ(InstanceBus::DefaultDirectory(), good.path());

    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(shared.path()));
    dirs = InstanceBus::CandidateDirectories();
    // A runtime directory open to everyone (0777) is left out, while the /tmp fallback stays last.
    EXPECT_FALSE(dirs.contains(shared.path()));
    EXPECT_EQ(dirs.back(), tmp);

    qputenv("KV_INSTANCE_DIR", QFile::encodeName(good.path()));
    // When KV_INSTANCE_DIR is set it is the only candidate, whatever XDG_RUNTIME_DIR holds.
    EXPECT_EQ(InstanceBus::CandidateDirectories(), QStringList{good.path()});

    savedOwn.isNull() ? qunsetenv("KV_INSTANCE_DIR") : qputenv("KV_INSTANCE_DIR", savedOwn);
    savedRuntime.isNull() ? qunsetenv("XDG_RUNTIME_DIR") : qputenv("XDG_RUNTIME_DIR", savedRuntime);
}

TEST(InstanceBus, StaleSocketOfACrashedCopyIsTakenOver)
{
    QTemporaryDir dir;
    {
        // A socket file that nobody listens on, as a crash leaves it.
        QFile stale(InstanceBus::SocketPath(dir.path()));
        // An ordinary empty file at the socket path, with nothing listening; claim must still
        // become Primary over it.
        ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    }
    InstanceBus bus(dir.path());
    EXPECT_EQ(bus.claim(), InstanceBus::Role::Primary) << bus.errorText().toStdString();
}

TEST(InstanceBus, KvSignalDeliversTheMessageWithItsNumbers)
{
    QTemporaryDir dir;
    InstanceBus bus(dir.path());
    ASSERT_EQ(bus.claim(), InstanceBus::Role::Primary);
    QSignalSpy messages(&bus, &InstanceBus::messageReceived);

    struct Case
    {
        QStringList args;
        QString name;
        qint32 word;
        qint32 lparam;
    };
    // Covers signs and the 32-bit edge: -1 and 2147483647, the largest 32-bit value, arrive
    // intact.
    const Case cases[] = {
        {{"KV_PAGE_SYSOP", "3", "0"}, "KV_PAGE_SYSOP", 3, 0},
        {{"KV_PAGE_SYSOP", "0", "1"}, "KV_PAGE_SYSOP", 0, 1},
        {{"KV_CHECK_MAIL", "-1", "2147483647"}, "KV_CHECK_MAIL", -1, 2147483647},
        {{"KV_NEWQUEST", "7", "-5"}, "KV_NEWQUEST", 7, -5},
    };
    for (const Case& c : cases) {
        messages.clear();
        ASSERT_EQ(RunKvSignal(dir.path(), c.args), 0) << c.args.join(' ').toStdString();
        ASSERT_TRUE(QTest::qWaitFor([&] { return messages.count() == 1; }, 3000))
            << c.args.join(' ').toStdString();
        EXPECT_EQ(messages[0][0].toString(), c.name);
        EXPECT_EQ(messages[0][1].toInt(), c.word);
        EXPECT_EQ(messages[0][2].toInt(), c.lparam);
    }
}

TEST(InstanceBus, KvSignalWithNobodyListeningExitsTwo)
{
    QTemporaryDir dir;
    QString err;
    EXPECT_EQ(RunKvSignal(dir.path(), {"KV_CHECK_MAIL", "0", "0"}, &err), 2);
    EXPECT_TRUE(err.contains(QStringLiteral("no Kelvane is listening"))) << err.toStdString();
}

TEST(InstanceBus, KvSignalVersion)
{
    QTemporaryDir dir;
    QString out;
    EXPECT_EQ(RunKvSignal(dir.path(), {"--version"}, nullptr, &out), 0);
    EXPECT_TRUE(out.startsWith(QStringLiteral("kvsignal 1.16"))) << out.toStdString();
}

TEST(InstanceBus, KvSignalRefusesWrongArguments)
{
    QTemporaryDir dir;
    InstanceBus bus(dir.path());
    ASSERT_EQ(bus.claim(), InstanceBus::Role::Primary);
    QSignalSpy messages(&bus, &InstanceBus::messageReceived);
    // Exit code 1 for a missing number, an unknown name, a word for a number, and a number beyond
    // 32 bits. None of them reaches the bus, which the count of zero after the pause confirms.
    EXPECT_EQ(RunKvSignal(dir.path(), {"KV_CHECK_MAIL", "0"}), 1);
    EXPECT_EQ(RunKvSignal(dir.path(), {"KV_OTHER", "0", "0"}), 1);
    EXPECT_EQ(RunKvSignal(dir.path(), {"KV_NEWQUEST", "x", "0"}), 1);
    EXPECT_EQ(RunKvSignal(dir.path(), {"KV_NEWQUEST", "0", "99999999999"}), 1);
    QTest::qWait(50);
    EXPECT_EQ(messages.count(), 0);
}

} // namespace
