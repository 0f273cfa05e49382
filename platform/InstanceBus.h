#pragma once
// The instance bus: one local socket per user that the running Kelvane listens on.
//
// A starting copy first tries to connect. When a copy answers, it hands over ("I am Kelvane"),
// learns who runs (process id, home, board, display) and ends. When no one answers, it takes
// the lock file beside the socket, removes a socket left by a crash and listens. Programs on
// the BBS side post the messages "KV_PAGE_SYSOP", "KV_CHECK_MAIL" and "KV_NEWQUEST" with a word
// and a long number over the same socket (the kvsignal command does it from a script).
//
// The socket lives in a directory of the user's own: KV_INSTANCE_DIR when set (tests, demos),
// else $XDG_RUNTIME_DIR, else /run/user/<uid>, else /tmp/kelvane-<uid> made with mode 0700.
// Whatever directory a copy chooses, it looks for a running copy in all of them first, so that
// one Kelvane runs per user whatever the session's environment. A directory is used only when
// it is a real directory (not a link) owned by this user with no access for others; senders
// check the same before they write.
//
// One message is one line "NAME<TAB>WORD<TAB>LONG". A line longer than MaxLineBytes is dropped
// whole, up to its newline; a connection whose line runs past MaxDiscardBytes is closed.

#include <QObject>
#include <QString>
#include <QStringList>

#include <map>
#include <memory>

class QLocalServer;
class QLocalSocket;
class QLockFile;

// Who the running copy is, as it answers a hand-over or a question.
struct RunningKelvane
{
    qint64 pid = 0;
    QString home;
    QString board;
    QString display;
};

class InstanceBus : public QObject
{
    Q_OBJECT
public:
    static constexpr const char* InstanceName = "I am Kelvane";
    static constexpr const char* WhoName = "Who is Kelvane";
    static constexpr const char* PageSysop = "KV_PAGE_SYSOP";
    static constexpr const char* CheckMail = "KV_CHECK_MAIL";
    static constexpr const char* NewQuest = "KV_NEWQUEST";

    static constexpr qsizetype MaxLineBytes = 4095;
    static constexpr qint64 MaxDiscardBytes = 64 * 1024;
    static constexpr std::size_t MaxConnections = 32;
    static constexpr std::size_t MaxSocketPathBytes = 107;

    enum class Role {
        Undecided,
        Primary,   // this copy listens
        Secondary, // another copy answered and was handed over to
        Failed,    // the socket directory or the socket could not be set up
    };

    explicit InstanceBus(QString directory = DefaultDirectory(), QObject* parent = nullptr);
    ~InstanceBus() override;

    // What this copy tells a later copy about itself.
    void setIdentity(const QString& home, const QString& board);

    Role claim();
    Role role() const { return m_role; }
    const QString& directory() const { return m_dir; }
    QString socketPath() const;
    // A line saying why the claim failed.
    const QString& errorText() const { return m_error; }
    // After a claim that handed over: the copy that runs (pid 0 when it did not say).
    const RunningKelvane& running() const { return m_running; }

    // Where a copy of this user listens or would listen, the chosen one first.
    static QStringList CandidateDirectories();
    static QString DefaultDirectory();
    static QString SocketPath(const QString& directory);
    // True for a real directory owned by this user that others cannot enter; else false with
    // the check that failed in why.
    static bool CheckDirectory(const QString& directory, QString* why);
    // True for the three message names of the BBS side.
    static bool IsMessageName(const QString& name);

    // Posts one message to the copy listening in directory; false (with the reason) when none
    // listens or the directory fails its checks.
    static bool Send(const QString& directory, const QString& name, qint32 word, qint32 lparam,
                     QString* error = nullptr);
    // Posts to the running copy of this user, wherever it listens.
    static bool SendToRunning(const QString& name, qint32 word, qint32 lparam, QString* error = nullptr);
    // Asks the running copy of this user who it is, without bringing it forward.
    static bool AskRunning(RunningKelvane& running, QString* error = nullptr);
    // Hands over to the running copy of this user, as a second copy does, and learns who it is;
    // needs no application object (a copy started where there is no display).
    static bool HandOverToRunning(RunningKelvane& running, QString* error = nullptr);

signals:
    // Another copy started and handed over.
    void handedOver();
    // One of the three messages arrived.
    void messageReceived(const QString& name, qint32 word, qint32 lparam);

private:
    struct Peer
    {
        QByteArray line;
        qint64 discarded = 0;
        bool discarding = false;
    };

    void onNewConnection();
    void readLines(QLocalSocket* socket);
    void handleLine(QLocalSocket* socket, const QByteArray& line);
    bool prepareDirectory();

    QString m_dir;
    Role m_role = Role::Undecided;
    QString m_error;
    RunningKelvane m_self;
    RunningKelvane m_running;
    std::unique_ptr<QLockFile> m_lock;
    QLocalServer* m_server = nullptr;
    std::map<QLocalSocket*, Peer> m_peers;
};

// One connection to a running Kelvane: a sender checks the directory and connects first, and
// writes its message only when a copy listens.
class InstanceBusClient
{
public:
    InstanceBusClient();
    ~InstanceBusClient();

    // Connects to the copy listening in directory; false with the reason.
    bool connectTo(const QString& directory, QString* error);
    // Connects to the running copy of this user wherever it listens; the reason of the chosen
    // directory when none answers.
    bool connectToRunning(QString* error);
    bool post(const QString& name, qint32 word, qint32 lparam, QString* error);
    // Posts a line and waits for the one-line answer.
    bool ask(const QString& name, RunningKelvane& running, QString* error);
    const QString& directory() const { return m_dir; }

private:
    std::unique_ptr<QLocalSocket> m_socket;
    QString m_dir;
};
