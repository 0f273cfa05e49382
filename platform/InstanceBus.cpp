#include "platform/InstanceBus.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QThread>

#include <unistd.h>

namespace {

constexpr int ConnectTimeoutMs = 500;
constexpr int WriteTimeoutMs = 2000;
constexpr std::size_t MaxSocketPath = 107;

QByteArray Line(const QString& name, qint32 word, qint32 lparam)
{
    return name.toUtf8() + '\t' + QByteArray::number(word) + '\t' + QByteArray::number(lparam) + '\n';
}

bool Post(const QString& path, const QByteArray& line, QString* error)
{
    QLocalSocket socket;
    socket.connectToServer(path);
    if (!socket.waitForConnected(ConnectTimeoutMs)) {
        if (error)
            *error = QStringLiteral("no Kelvane is listening on %1").arg(path);
        return false;
    }
    socket.write(line);
    if (!socket.waitForBytesWritten(WriteTimeoutMs) && socket.bytesToWrite() > 0) {
        if (error)
            *error = QStringLiteral("could not write to %1: %2").arg(path, socket.errorString());
        return false;
    }
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState)
        socket.waitForDisconnected(WriteTimeoutMs);
    return true;
}

} // namespace

InstanceBus::InstanceBus(QString directory, QObject* parent) : QObject(parent), m_dir(std::move(directory)) {}

InstanceBus::~InstanceBus()
{
    if (m_server)
        m_server->close();
    if (m_lock)
        m_lock->unlock();
}

QString InstanceBus::DefaultDirectory()
{
    const QString own = qEnvironmentVariable("KV_INSTANCE_DIR");
    if (!own.isEmpty())
        return own;
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QFileInfo(runtime).isDir() &&
        static_cast<std::size_t>(SocketPath(runtime).toUtf8().size()) <= MaxSocketPath)
        return runtime;
    return QStringLiteral("/tmp/kelvane-%1").arg(::getuid());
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
    return name == QLatin1String(PageSysop) || name == QLatin1String(CheckMail) ||
           name == QLatin1String(NewQuest);
}

bool InstanceBus::Send(const QString& directory, const QString& name, qint32 word, qint32 lparam,
                       QString* error)
{
    return Post(SocketPath(directory), Line(name, word, lparam), error);
}

bool InstanceBus::prepareDirectory()
{
    QFileInfo info(m_dir);
    if (!info.exists()) {
        if (!QDir().mkpath(m_dir)) {
            m_error = QStringLiteral("cannot create %1").arg(m_dir);
            return false;
        }
        QFile::setPermissions(m_dir,
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        info.refresh();
    }
    if (!info.isDir() || info.ownerId() != ::getuid()) {
        m_error = QStringLiteral("%1 is not a directory of this user").arg(m_dir);
        return false;
    }
    if (static_cast<std::size_t>(socketPath().toUtf8().size()) > MaxSocketPath) {
        m_error = QStringLiteral("socket path too long: %1").arg(socketPath());
        return false;
    }
    return true;
}

InstanceBus::Role InstanceBus::claim()
{
    if (m_role != Role::Undecided)
        return m_role;
    if (!prepareDirectory())
        return m_role = Role::Failed;

    const QByteArray handOver = Line(QLatin1String(InstanceName), 0, 0);
    m_lock = std::make_unique<QLockFile>(QDir(m_dir).filePath(QStringLiteral("kelvane.lock")));
    m_lock->setStaleLockTime(0); // held for the whole run; only a dead owner makes it stale

    // Connect first; listen only when no one answers. A copy that holds the lock but does not
    // listen yet is starting: give it a moment.
    for (int attempt = 0; attempt < 30; ++attempt) {
        if (Post(socketPath(), handOver, nullptr))
            return m_role = Role::Secondary;
        if (m_lock->tryLock(0))
            break;
        if (m_lock->error() != QLockFile::LockFailedError) {
            m_error = QStringLiteral("cannot take the lock in %1").arg(m_dir);
            return m_role = Role::Failed;
        }
        QThread::msleep(100);
    }
    if (!m_lock->isLocked()) {
        m_error = QStringLiteral("another Kelvane holds the lock in %1 but does not answer").arg(m_dir);
        return m_role = Role::Failed;
    }

    QLocalServer::removeServer(socketPath()); // a socket left by a crash
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(socketPath())) {
        m_error = QStringLiteral("cannot listen on %1: %2").arg(socketPath(), m_server->errorString());
        m_lock->unlock();
        return m_role = Role::Failed;
    }
    connect(m_server, &QLocalServer::newConnection, this, &InstanceBus::onNewConnection);
    return m_role = Role::Primary;
}

void InstanceBus::onNewConnection()
{
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readLines(socket); });
        connect(socket, &QLocalSocket::disconnected, this, [this, socket] {
            readLines(socket);
            socket->deleteLater();
        });
        readLines(socket);
    }
}

void InstanceBus::readLines(QLocalSocket* socket)
{
    while (socket->canReadLine()) {
        const QByteArray line = socket->readLine(4096).trimmed();
        const QList<QByteArray> parts = line.split('\t');
        if (parts.size() != 3)
            continue;
        const QString name = QString::fromUtf8(parts[0]);
        bool okWord = false;
        bool okLong = false;
        const qint32 word = parts[1].toInt(&okWord);
        const qint32 lparam = parts[2].toInt(&okLong);
        if (!okWord || !okLong)
            continue;
        if (name == QLatin1String(InstanceName))
            emit handedOver();
        else if (IsMessageName(name))
            emit messageReceived(name, word, lparam);
    }
}
