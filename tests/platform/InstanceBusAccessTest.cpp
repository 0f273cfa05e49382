// Who may command the running Kelvane: only its own user reaches the socket, and what arrives
// on it that is not one of the messages is dropped without an answer or a signal.
#include "platform/InstanceBus.h"
#include "tests/platform/BinDir.h"

#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <cerrno>
#include <grp.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <vector>

namespace {

constexpr uid_t Nobody = 65534;

enum ChildResult {
    Connected = 0,
    Refused = 13, // EACCES
    OtherError = 99,
    NotBecome = 98,
};

// Forks a child that becomes user (unless it is the current one), connects to the socket and
// writes one message; its exit code says what connect() did. Only async-signal-safe calls in
// the child.
int ConnectAs(uid_t user, const QString& socketPath)
{
    const QByteArray path = QFile::encodeName(socketPath);
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (user != ::getuid() && (::setgroups(0, nullptr) != 0 || ::setgid(user) != 0 ||
                                   ::setuid(user) != 0 || ::getuid() != user))
            ::_exit(NotBecome);
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address = {};
        address.sun_family = AF_UNIX;
        std::memcpy(address.sun_path, path.constData(), static_cast<std::size_t>(path.size()));
        if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
            ::_exit(errno == EACCES ? Refused : OtherError);
        const char line[] = "KV_PAGE_SYSOP\t7\t0\n";
        (void)!::write(fd, line, sizeof line - 1);
        ::close(fd);
        ::_exit(Connected);
    }
    int status = 0;
    while (::waitpid(pid, &status, WNOHANG) == 0)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Runs kvsignal as another user with the bus directory of the test: its exit code and stderr.
int KvSignalAs(uid_t user, const QString& directory, QString& err)
{
    const QByteArray program = QFile::encodeName(kvtest::BinDir() + QStringLiteral("/kvsignal"));
    const QByteArray env = "KV_INSTANCE_DIR=" + QFile::encodeName(directory);
    int pipeFds[2];
    if (::pipe(pipeFds) != 0)
        return -1;
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(pipeFds[1], STDERR_FILENO);
        if (::setgroups(0, nullptr) != 0 || ::setgid(user) != 0 || ::setuid(user) != 0)
            ::_exit(NotBecome);
        char* const argv[] = {const_cast<char*>(program.constData()), const_cast<char*>("KV_PAGE_SYSOP"),
                              const_cast<char*>("7"), const_cast<char*>("0"), nullptr};
        char* const envp[] = {const_cast<char*>(env.constData()),
                              const_cast<char*>("QT_QPA_PLATFORM=offscreen"), nullptr};
        ::execve(program.constData(), argv, envp);
        ::_exit(OtherError);
    }
    ::close(pipeFds[1]);
    QByteArray text;
    char buffer[512];
    for (ssize_t n; (n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0;)
        text.append(buffer, n);
    ::close(pipeFds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    err = QString::fromLocal8Bit(text);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Another user cannot reach the socket: the directory is closed to others, and were it opened,
// the socket's own mode still refuses them. kvsignal run by another user refuses the directory
// before it tries. The same user, in another process, gets through.
TEST(InstanceBusAccess, AnotherUsersConnectionIsRefused)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to act as another user";
    QTemporaryDir root;
    // Others may pass through the test's directory (as through /run/user or /tmp), so that
    // only the bus directory and the socket stand in their way.
    ASSERT_EQ(::chmod(QFile::encodeName(root.path()).constData(), 0711), 0);
    const QString dir = root.filePath(QStringLiteral("bus"));
    InstanceBus bus(dir);
    ASSERT_EQ(bus.claim(), InstanceBus::Role::Primary) << bus.errorText().toStdString();
    QSignalSpy messages(&bus, &InstanceBus::messageReceived);
    QSignalSpy handed(&bus, &InstanceBus::handedOver);

    struct stat st = {};
    ASSERT_EQ(::stat(QFile::encodeName(dir).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0700u);

    EXPECT_EQ(ConnectAs(Nobody, bus.socketPath()), Refused) << "through the private directory";

    QString err;
    const int kvsignal = KvSignalAs(Nobody, dir, err);
    EXPECT_EQ(kvsignal, 2) << err.toStdString();
    EXPECT_TRUE(err.contains(QStringLiteral("belongs to user 0, not to this user (65534)")))
        << err.toStdString();

    ASSERT_EQ(::chmod(QFile::encodeName(dir).constData(), 0711), 0);
    ASSERT_EQ(::stat(QFile::encodeName(bus.socketPath()).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0077, 0u) << "socket mode " << (st.st_mode & 07777);
    EXPECT_EQ(ConnectAs(Nobody, bus.socketPath()), Refused) << "with the directory opened";
    ASSERT_EQ(::chmod(QFile::encodeName(dir).constData(), 0700), 0);

    QTest::qWait(50);
    EXPECT_EQ(messages.count(), 0);
    EXPECT_EQ(handed.count(), 0);

    // The owner, from another process, is heard: the refusals above are the user's, not the
    // way the child connects.
    EXPECT_EQ(ConnectAs(::getuid(), bus.socketPath()), Connected);
    ASSERT_TRUE(QTest::qWaitFor([&] { return messages.count() == 1; }, 3000));
    EXPECT_EQ(messages[0][0].toString(), QStringLiteral("KV_PAGE_SYSOP"));
    EXPECT_EQ(messages[0][1].toInt(), 7);
}

// Lines that are not one of the messages: no signal, no answer, and the message after them on
// the same connection still arrives.
TEST(InstanceBusAccess, MalformedLinesAreDroppedWithoutHarm)
{
    QTemporaryDir dir;
    InstanceBus bus(dir.path());
    ASSERT_EQ(bus.claim(), InstanceBus::Role::Primary);
    QSignalSpy messages(&bus, &InstanceBus::messageReceived);
    QSignalSpy handed(&bus, &InstanceBus::handedOver);

    struct Case
    {
        const char* what;
        QByteArray line;
    };
    const Case cases[] = {
        {"two fields", "KV_PAGE_SYSOP\t1"},
        {"four fields", "KV_PAGE_SYSOP\t1\t2\t3"},
        {"spaces for tabs", "KV_PAGE_SYSOP 1 2"},
        {"a word that is no number", "KV_PAGE_SYSOP\tone\t2"},
        {"a number past 32 bits", "KV_PAGE_SYSOP\t1\t99999999999"},
        {"empty numbers", "KV_PAGE_SYSOP\t\t"},
        {"a number with a tail", "KV_CHECK_MAIL\t1x\t2"},
        {"an unknown name", "KV_SHUTDOWN\t1\t2"},
        {"a name in other case", "kv_page_sysop\t1\t2"},
        {"a NUL in the name", QByteArray("KV_PAGE_SYSOP\0\t1\t2", 19)},
        {"a NUL in a number", QByteArray("KV_PAGE_SYSOP\t1\0\t2", 19)},
        {"bytes that are not UTF-8", "\xff\xfe\x80\t1\t2"},
        {"an empty line", ""},
        {"a carriage return alone", "\r"},
        {"a question with a bad number", "Who is Kelvane\tx\t0"},
        {"a hand-over with a bad number", "I am Kelvane\t0\t-"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        messages.clear();
        QLocalSocket socket;
        socket.connectToServer(bus.socketPath());
        ASSERT_TRUE(socket.waitForConnected(1000));
        socket.write(c.line + "\nKV_CHECK_MAIL\t4\t5\n");
        socket.flush();
        ASSERT_TRUE(QTest::qWaitFor([&] { return messages.count() >= 1; }, 3000));
        QTest::qWait(20);
        ASSERT_EQ(messages.count(), 1);
        EXPECT_EQ(messages[0][0].toString(), QStringLiteral("KV_CHECK_MAIL"));
        EXPECT_EQ(messages[0][1].toInt(), 4);
        EXPECT_EQ(messages[0][2].toInt(), 5);
        EXPECT_EQ(socket.bytesAvailable(), 0) << "the bus answered a line that is no question";
        socket.disconnectFromServer();
    }
    EXPECT_EQ(handed.count(), 0);
}

// A crowd of idle connections: those past the limit are closed at once; when the crowd goes,
// the bus hears messages again.
TEST(InstanceBusAccess, IdleConnectionsPastTheLimitAreClosed)
{
    QTemporaryDir dir;
    InstanceBus bus(dir.path());
    ASSERT_EQ(bus.claim(), InstanceBus::Role::Primary);
    QSignalSpy messages(&bus, &InstanceBus::messageReceived);

    const std::size_t crowd = InstanceBus::MaxConnections + 8;
    std::vector<std::unique_ptr<QLocalSocket>> sockets;
    for (std::size_t i = 0; i < crowd; ++i) {
        sockets.push_back(std::make_unique<QLocalSocket>());
        sockets.back()->connectToServer(bus.socketPath());
        ASSERT_TRUE(sockets.back()->waitForConnected(1000)) << i;
    }
    const auto open = [&] {
        std::size_t n = 0;
        for (const auto& s : sockets)
            n += s->state() == QLocalSocket::ConnectedState ? 1 : 0;
        return n;
    };
    EXPECT_TRUE(QTest::qWaitFor([&] { return open() == InstanceBus::MaxConnections; }, 3000)) << open();

    sockets.clear();
    QTest::qWait(50);
    QString error;
    ASSERT_TRUE(InstanceBus::Send(dir.path(), QStringLiteral("KV_NEWQUEST"), 2, 3, &error))
        << error.toStdString();
    EXPECT_TRUE(QTest::qWaitFor([&] { return messages.count() == 1; }, 3000));
}

} // namespace
