/*
 * Implements the per-user single-instance bus over a local socket. Static helpers choose and vet
 * the socket directory. InstanceBusClient connects, writes one text line and, for a question,
 * reads one answer line. claim decides whether this copy hands over to a listener or becomes the
 * listener. After that, onNewConnection, readLines and handleLine turn incoming bytes into lines,
 * answers and signals. The lock file beside the socket decides which of two starting copies
 * listens, and partial lines per connection wait in m_peers until their socket is destroyed.
 */
#include "platform/InstanceBus.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QPointer>
#include <QThread>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Each client wait blocks the calling thread, because the client uses the waitFor calls rather
// than signals.
constexpr int ConnectTimeoutMs = 500;
constexpr int WriteTimeoutMs = 2000;
constexpr int AnswerTimeoutMs = 3000;
// The listener's read buffer per connection is four of these chunks, 16384 bytes.
constexpr qint64 ReadChunk = 4096;
const char* const AnswerName = "Kelvane";

QByteArray Line(const QString& name, qint32 word, qint32 lparam)
{
    // For example, Line("KV_CHECK_MAIL", 1, 42) gives "KV_CHECK_MAIL\t1\t42\n".
    return name.toUtf8() + '\t' + QByteArray::number(word) + '\t' + QByteArray::number(lparam) + '\n';
}

QByteArray Field(const QString& text)
{
    // Everything is percent-encoded except unreserved characters and / : . - _ space. Tabs and
    // newlines in a home or board path therefore cannot split the answer's fields.
    return text.toUtf8().toPercentEncoding("/:.-_ ");
}

QString Unfield(const QByteArray& field)
{
    return QString::fromUtf8(QByteArray::fromPercentEncoding(field));
}

QByteArray AnswerLine(const RunningKelvane& self)
{
    // The answer is five tab-separated fields, the name Kelvane, the pid and three encoded fields,
    // which ParseAnswer reads back.
    return QByteArray(AnswerName) + '\t' + QByteArray::number(self.pid) + '\t' + Field(self.home) + '\t' +
           Field(self.board) + '\t' + Field(self.display) + '\n';
}

bool ParseAnswer(const QByteArray& line, RunningKelvane& running)
{
    QByteArray text = line;
    // Trailing CR and LF are dropped. The answer is rejected for any other field count, a wrong
    // first field or a pid that does not parse.
    while (text.endsWith('\n') || text.endsWith('\r'))
        text.chop(1);
    const QList<QByteArray> parts = text.split('\t');
    if (parts.size() != 5 || parts[0] != AnswerName)
        return false;
    bool ok = false;
    running.pid = parts[1].toLongLong(&ok);
    if (!ok)
        return false;
    running.home = Unfield(parts[2]);
    running.board = Unfield(parts[3]);
    running.display = Unfield(parts[4]);
    return true;
}

QString Display()
{
    const QString x = qEnvironmentVariable("DISPLAY");
    // The X11 display is preferred, then the Wayland one; the result is empty when neither is set.
    return x.isEmpty() ? qEnvironmentVariable("WAYLAND_DISPLAY") : x;
}

QString TmpDirectory()
{
    // For uid 1000 this gives /tmp/kelvane-1000; prepareDirectory creates it with mode 0700 when
    // it is missing.
    return QStringLiteral("/tmp/kelvane-%1").arg(::getuid());
}

bool PathFits(const QString& directory, QString* why)
{
    const QString path = InstanceBus::SocketPath(directory);
    // The length is counted in encoded bytes, so a path of exactly MaxSocketPathBytes still fits.
    const auto bytes = static_cast<std::size_t>(QFile::encodeName(path).size());
    if (bytes <= InstanceBus::MaxSocketPathBytes)
        return true;
    if (why)
        *why = QStringLiteral("the socket path %1 has %2 bytes, more than the %3 a local socket allows")
                   .arg(path)
                   .arg(bytes)
                   .arg(InstanceBus::MaxSocketPathBytes);
    return false;
}

} // namespace

// ---- directories ----

QStringList InstanceBus::CandidateDirectories()
{
    // KV_INSTANCE_DIR replaces the whole list and is not checked here; the checks run when
    // connecting or preparing.
    const QString own = qEnvironmentVariable("KV_INSTANCE_DIR");
    if (!own.isEmpty())
        return {own};
    QStringList dirs;
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    const QString userRun = QStringLiteral("/run/user/%1").arg(::getuid());
    // A runtime directory is listed only if it already passes the ownership, mode and path-length
    // checks, and only once when both variables name the same directory. The /tmp entry is
    // appended unchecked, so the list is never empty.
    for (const QString& dir : {runtime, userRun})
        if (!dir.isEmpty() && !dirs.contains(dir) && CheckDirectory(dir, nullptr) && PathFits(dir, nullptr))
            dirs.append(dir);
    dirs.append(TmpDirectory());
    return dirs;
}

QString InstanceBus::DefaultDirectory()
{
    return CandidateDirectories().constFirst();
}

bool InstanceBus::CheckDirectory(const QString& directory, QString* why)
{
    const auto fail = [why](QString text) {
        if (why)
            *why = std::move(text);
        return false;
    };
    struct stat st = {};
    // lstat rather than stat sees a symbolic link as a link, so it is refused instead of being
    // followed.
    if (::lstat(QFile::encodeName(directory).constData(), &st) != 0)
        return fail(errno == ENOENT ? QStringLiteral("%1 does not exist").arg(directory)
                                    : QStringLiteral("cannot look at %1: %2")
                                          .arg(directory, QString::fromLocal8Bit(std::strerror(errno))));
    if (S_ISLNK(st.st_mode))
        return fail(QStringLiteral("%1 is a symbolic link, not a directory of its own").arg(directory));
    if (!S_ISDIR(st.st_mode))
        return fail(QStringLiteral("%1 is not a directory").arg(directory));
    if (st.st_uid != ::getuid())
        return fail(QStringLiteral("%1 belongs to user %2, not to this user (%3)")
                        .arg(directory)
                        .arg(st.st_uid)
                        .arg(::getuid()));
    // Any group or other permission bit fails the check. Mode 0750 gives 0750 & 077 = 050 and is
    // reported as 0750.
    if ((st.st_mode & 077) != 0)
        return fail(QStringLiteral("%1 is open to other users (mode %2); it must be 0700")
                        .arg(directory)
                        .arg(st.st_mode & 07777, 4, 8, QLatin1Char('0')));
    return true;
}

QString InstanceBus::SocketPath(const QString& directory)
{
    return QDir(directory).filePath(QStringLiteral("kelvane.sock"));
}

QString InstanceBus::socketPath() const
{
    return SocketPath(m_dir);
}

bool InstanceBus::IsMessageName(const QString& name)
{
    // Only these names reach messageReceived; the two handshake names are handled separately in
    // handleLine.
    return name == QLatin1String(PageSysop) || name == QLatin1String(CheckMail) ||
           name == QLatin1String(NewQuest);
}

// ---- senders ----

InstanceBusClient::InstanceBusClient() = default;
InstanceBusClient::~InstanceBusClient()
{
    // Disconnecting lets buffered bytes drain first; the wait covers a disconnect that does not
    // finish at once.
    if (m_socket && m_socket->state() == QLocalSocket::ConnectedState) {
        m_socket->disconnectFromServer();
        if (m_socket->state() != QLocalSocket::UnconnectedState)
            m_socket->waitForDisconnected(WriteTimeoutMs);
    }
}

bool InstanceBusClient::connectTo(const QString& directory, QString* error)
{
    m_dir = directory;
    // The old socket is dropped first, so after a failed connect a later post reports that the
    // client is not connected.
    m_socket.reset();
    QString why;
    if (!InstanceBus::CheckDirectory(directory, &why)) {
        // The message separates a directory that exists but fails the checks, or is a dangling
        // link, from one that is absent.
        if (error)
            *error = QFileInfo::exists(directory) || QFileInfo(directory).isSymLink()
                         ? QStringLiteral("not sending: %1").arg(why)
                         : QStringLiteral("no Kelvane is listening: %1").arg(why);
        return false;
    }
    if (!PathFits(directory, &why)) {
        if (error)
            *error = QStringLiteral("not sending: %1").arg(why);
        return false;
    }
    auto socket = std::make_unique<QLocalSocket>();
    const QString path = InstanceBus::SocketPath(directory);
    socket->connectToServer(path);
    if (!socket->waitForConnected(ConnectTimeoutMs)) {
        if (error)
            *error = QStringLiteral("no Kelvane is listening on %1").arg(path);
        return false;
    }
    m_socket = std::move(socket);
    return true;
}

bool InstanceBusClient::connectToRunning(QString* error)
{
    const QStringList dirs = InstanceBus::CandidateDirectories();
    QString first;
    // Candidates are tried in order until one accepts. On failure, the error reported and m_dir
    // both come from the first candidate, the default directory.
    for (const QString& dir : dirs) {
        QString why;
        if (connectTo(dir, &why))
            return true;
        if (first.isEmpty())
            first = why;
    }
    m_dir = dirs.constFirst();
    if (error)
        *error = first;
    return false;
}

bool InstanceBusClient::post(const QString& name, qint32 word, qint32 lparam, QString* error)
{
    if (!m_socket) {
        if (error)
            *error = QStringLiteral("not connected to Kelvane");
        return false;
    }
    m_socket->write(Line(name, word, lparam));
    // waitForBytesWritten can return false after everything was already written, so only bytes
    // still pending count as a failure.
    if (!m_socket->waitForBytesWritten(WriteTimeoutMs) && m_socket->bytesToWrite() > 0) {
        if (error)
            *error = QStringLiteral("could not write to %1: %2")
                         .arg(InstanceBus::SocketPath(m_dir), m_socket->errorString());
        return false;
    }
    return true;
}

bool InstanceBusClient::ask(const QString& name, RunningKelvane& running, QString* error)
{
    if (!post(name, 0, 0, error))
        return false;
    QByteArray answer;
    // Reads until a newline or until more than MaxLineBytes bytes have arrived. Each read is
    // capped so the total stays at most MaxLineBytes + 1. A timeout ends the loop with whatever
    // has arrived.
    while (!answer.endsWith('\n') && answer.size() <= InstanceBus::MaxLineBytes) {
        if (m_socket->bytesAvailable() == 0 && !m_socket->waitForReadyRead(AnswerTimeoutMs))
            break;
        answer += m_socket->read(InstanceBus::MaxLineBytes + 1 - answer.size());
    }
    if (!ParseAnswer(answer, running)) {
        if (error)
            *error = QStringLiteral("the running Kelvane did not say who it is");
        return false;
    }
    return true;
}

bool InstanceBus::Send(const QString& directory, const QString& name, qint32 word, qint32 lparam,
                       QString* error)
{
    InstanceBusClient client;
    // post runs only after a successful connect, so error holds the first failure.
    return client.connectTo(directory, error) && client.post(name, word, lparam, error);
}

bool InstanceBus::SendToRunning(const QString& name, qint32 word, qint32 lparam, QString* error)
{
    InstanceBusClient client;
    return client.connectToRunning(error) && client.post(name, word, lparam, error);
}

bool InstanceBus::AskRunning(RunningKelvane& running, QString* error)
{
    InstanceBusClient client;
    return client.connectToRunning(error) && client.ask(QLatin1String(WhoName), running, error);
}

bool InstanceBus::HandOverToRunning(RunningKelvane& running, QString* error)
{
    InstanceBusClient client;
    if (!client.connectToRunning(error))
        return false;
    // The hand-over counts once connected. A missing or unreadable answer only resets running,
    // leaving its pid at 0.
    if (!client.ask(QLatin1String(InstanceName), running, nullptr))
        running = RunningKelvane{}; // handed over; the copy did not say who it is
    return true;
}

// ---- the listening copy ----

InstanceBus::InstanceBus(QString directory, QObject* parent) : QObject(parent), m_dir(std::move(directory))
{
    // Home and board stay empty until setIdentity is called.
    m_self.pid = QCoreApplication::applicationPid();
    m_self.display = Display();
}

InstanceBus::~InstanceBus()
{
    if (m_server) {
        m_server->close();
        delete m_server; // its connections go first, while the peer table still exists
        m_server = nullptr;
    }
    if (m_lock)
        m_lock->unlock();
}

void InstanceBus::setIdentity(const QString& home, const QString& board)
{
    m_self.home = home;
    m_self.board = board;
}

bool InstanceBus::prepareDirectory()
{
    const QByteArray path = QFile::encodeName(m_dir);
    struct stat st = {};
    // Only an absent path is created: the parents with default permissions, then the last
    // component with 0700. EEXIST from a concurrent creation is accepted. Other lstat errors fall
    // through to CheckDirectory, which reports them.
    if (::lstat(path.constData(), &st) != 0 && errno == ENOENT) {
        const QString parent = QFileInfo(m_dir).absolutePath();
        if (!QDir().mkpath(parent) || (::mkdir(path.constData(), 0700) != 0 && errno != EEXIST)) {
            m_error = QStringLiteral("cannot create %1: %2")
                          .arg(m_dir, QString::fromLocal8Bit(std::strerror(errno)));
            return false;
        }
    }
    QString why;
    // These checks run on new and existing directories alike.
    if (!CheckDirectory(m_dir, &why) || !PathFits(m_dir, &why)) {
        m_error = why;
        return false;
    }
    return true;
}

InstanceBus::Role InstanceBus::claim()
{
    // Later calls return the first decision without touching sockets or the lock.
    if (m_role != Role::Undecided)
        return m_role;

    // A copy of this user may listen in another of the directories (another session's
    // environment): hand over to it.
    const QStringList candidates = m_dir == DefaultDirectory() ? CandidateDirectories() : QStringList();
    for (const QString& dir : candidates) {
        InstanceBusClient client;
        if (dir != m_dir && client.connectTo(dir, nullptr)) {
            client.ask(QLatin1String(InstanceName), m_running, nullptr);
            return m_role = Role::Secondary;
        }
    }

    if (!prepareDirectory())
        return m_role = Role::Failed;

    m_lock = std::make_unique<QLockFile>(QDir(m_dir).filePath(QStringLiteral("kelvane.lock")));
    m_lock->setStaleLockTime(0); // held for the whole run; only a dead owner makes it stale

    // Connect first; listen only when no one answers. A copy that holds the lock but does not
    // listen yet is starting: give it a moment.
    for (int attempt = 0; attempt < 30; ++attempt) {
        // Each round connects to a listener, else tries the lock, else sleeps 100 ms. Thirty
        // rounds give a starting holder about three seconds to begin listening.
        InstanceBusClient client;
        if (client.connectTo(m_dir, nullptr)) {
            client.ask(QLatin1String(InstanceName), m_running, nullptr);
            return m_role = Role::Secondary;
        }
        if (m_lock->tryLock(0))
            break;
        // LockFailedError means another live process holds the lock; any other lock error ends the
        // claim at once.
        if (m_lock->error() != QLockFile::LockFailedError) {
            m_error = QStringLiteral("cannot take the lock in %1").arg(m_dir);
            return m_role = Role::Failed;
        }
        QThread::msleep(100);
    }
    // Reached after thirty rounds with neither a listener nor the lock.
    if (!m_lock->isLocked()) {
        m_error = QStringLiteral("another Kelvane holds the lock in %1 but does not answer").arg(m_dir);
        return m_role = Role::Failed;
    }

    // This point is reached only with the lock held, which a listening copy keeps for its whole
    // run.
    QLocalServer::removeServer(socketPath()); // a socket left by a crash
    m_server = new QLocalServer(this);
    // UserAccessOption restricts the socket file to this user, on top of the directory's 0700
    // mode.
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(socketPath())) {
        m_error = QStringLiteral("cannot listen on %1: %2").arg(socketPath(), m_server->errorString());
        // The lock is released so another copy can claim.
        m_lock->unlock();
        return m_role = Role::Failed;
    }
    connect(m_server, &QLocalServer::newConnection, this, &InstanceBus::onNewConnection);
    return m_role = Role::Primary;
}

void InstanceBus::onNewConnection()
{
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        // Once MaxConnections peers are open, a new connection is aborted and never enters
        // m_peers.
        if (m_peers.size() >= MaxConnections) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        // The destroyed handler erases the entry, so readLines on a deleted socket finds nothing
        // and returns.
        m_peers.emplace(socket, Peer{});
        // Unread data is capped at four chunks per connection.
        socket->setReadBufferSize(ReadChunk * 4);
        connect(socket, &QObject::destroyed, this, [this, socket] { m_peers.erase(socket); });
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readLines(socket); });
        // Bytes still buffered at disconnect are read once more before the socket is deleted.
        connect(socket, &QLocalSocket::disconnected, this, [this, socket] {
            readLines(socket);
            socket->deleteLater();
        });
        // Data that arrived before these connections were made is read here.
        readLines(socket);
    }
}

void InstanceBus::readLines(QLocalSocket* socket)
{
    const auto found = m_peers.find(socket);
    if (found == m_peers.end())
        return;
    Peer& peer = found->second;
    QList<QByteArray> lines;
    bool overflow = false;
    // Chunks are split at newlines, and a partial line is carried in peer.line across calls. For
    // example, with 4000 bytes held and 200 more arriving before a newline, 4200 exceeds
    // MaxLineBytes. That line is then discarded up to its newline, and once more than 64 KiB has
    // been discarded the connection is aborted.
    while (!overflow && socket->bytesAvailable() > 0) {
        const QByteArray chunk = socket->read(ReadChunk);
        if (chunk.isEmpty())
            break;
        qsizetype start = 0;
        while (start < chunk.size()) {
            const qsizetype newline = chunk.indexOf('\n', start);
            const qsizetype end = newline < 0 ? chunk.size() : newline;
            const qsizetype length = end - start;
            if (peer.discarding) {
                peer.discarded += length;
            } else if (peer.line.size() + length > MaxLineBytes) {
                // Too long to be a message: the whole line goes, up to its newline.
                peer.discarding = true;
                peer.discarded = peer.line.size() + length;
                peer.line = QByteArray();
            } else {
                peer.line.append(chunk.constData() + start, length);
            }
            // The overflow check comes before the newline check, so it also applies to a discarded
            // line that ends in this chunk.
            if (peer.discarding && peer.discarded > MaxDiscardBytes) {
                overflow = true;
                break;
            }
            if (newline < 0)
                break;
            // A discarded line yields nothing; the per-line state resets either way.
            if (!peer.discarding)
                lines.append(peer.line);
            peer.line.clear();
            peer.discarding = false;
            peer.discarded = 0;
            start = newline + 1;
        }
    }
    // Handled after reading: a receiver may run a loop of its own in which this socket goes.
    QPointer<QLocalSocket> guard(socket);
    for (const QByteArray& line : lines) {
        // The guard stops before handling further lines once the socket has been deleted.
        if (!guard)
            return;
        handleLine(socket, line);
    }
    if (overflow && guard)
        socket->abort();
}

void InstanceBus::handleLine(QLocalSocket* socket, const QByteArray& text)
{
    if (text.contains('\0')) // the number parser would stop at it and take a prefix
        return;
    // Surrounding whitespace, including a CR, is trimmed, and exactly three tab-separated fields
    // are required, as in "KV_PAGE_SYSOP\t3\t0".
    const QList<QByteArray> parts = text.trimmed().split('\t');
    if (parts.size() != 3)
        return;
    const QString name = QString::fromUtf8(parts[0]);
    bool okWord = false;
    bool okLong = false;
    // Both numbers must parse as 32-bit integers; otherwise the line is ignored and nothing is
    // answered.
    const qint32 word = parts[1].toInt(&okWord);
    const qint32 lparam = parts[2].toInt(&okLong);
    if (!okWord || !okLong)
        return;
    // Both handshake names get the identity line back; only the hand-over also emits handedOver.
    // Unknown names are dropped.
    if (name == QLatin1String(InstanceName) || name == QLatin1String(WhoName)) {
        socket->write(AnswerLine(m_self));
        socket->flush();
    }
    if (name == QLatin1String(InstanceName))
        emit handedOver();
    else if (IsMessageName(name))
        emit messageReceived(name, word, lparam);
}
