#pragma once
// The instance bus: one local socket per user that the running Kelvane listens on.
//
// A starting copy first tries to connect. When a copy answers, it hands over ("I am Kelvane")
// and the starting copy ends. When no one answers, it takes the lock file beside the socket,
// removes a socket left by a crash and listens. Programs on the BBS side post the messages
// "KV_PAGE_SYSOP", "KV_CHECK_MAIL" and "KV_NEWQUEST" with a word and a long number over the
// same socket (the kvsignal command does it from a script).
//
// The socket lives in a directory of the user's own: KV_INSTANCE_DIR when set (tests, demos),
// else $XDG_RUNTIME_DIR, else /tmp/kelvane-<uid> made with mode 0700.

#include <QObject>
#include <QString>

#include <memory>

class QLocalServer;
class QLocalSocket;
class QLockFile;

class InstanceBus : public QObject
{
    Q_OBJECT
public:
    static constexpr const char* InstanceName = "I am Kelvane";
    static constexpr const char* PageSysop = "KV_PAGE_SYSOP";
    static constexpr const char* CheckMail = "KV_CHECK_MAIL";
    static constexpr const char* NewQuest = "KV_NEWQUEST";

    enum class Role {
        Undecided,
        Primary,   // this copy listens
        Secondary, // another copy answered and was handed over to
        Failed,    // the socket directory or the socket could not be set up
    };

    explicit InstanceBus(QString directory = DefaultDirectory(), QObject* parent = nullptr);
    ~InstanceBus() override;

    Role claim();
    Role role() const { return m_role; }
    const QString& directory() const { return m_dir; }
    QString socketPath() const;
    // A line saying why the claim failed.
    const QString& errorText() const { return m_error; }

    static QString DefaultDirectory();
    static QString SocketPath(const QString& directory);
    // True for the three message names of the BBS side.
    static bool IsMessageName(const QString& name);

    // Posts one message to the listening copy; false (with the reason) when none listens.
    static bool Send(const QString& directory, const QString& name, qint32 word, qint32 lparam,
                     QString* error = nullptr);

signals:
    // Another copy started and handed over.
    void handedOver();
    // One of the three messages arrived.
    void messageReceived(const QString& name, qint32 word, qint32 lparam);

private:
    void onNewConnection();
    void readLines(QLocalSocket* socket);
    bool prepareDirectory();

    QString m_dir;
    Role m_role = Role::Undecided;
    QString m_error;
    std::unique_ptr<QLockFile> m_lock;
    QLocalServer* m_server = nullptr;
};
