/*
 * Runs the console monitor inside the QCoreApplication event loop until a signal quits it. Signals
 * reach the loop through a nonblocking self-pipe: the handler only writes a byte, and a
 * QSocketNotifier on the read end drains the pipe and quits. RunConsole checks the board, fills
 * the data directory, builds the parts, starts the ConsoleMonitor and polls it on a QTimer until
 * exec returns, then closes everything down.
 */
#include "kelvane/console/ConsoleRun.h"

#include "common/Clock.h"
#include "common/Paths.h"
#include "kelvane/console/ConsoleMonitor.h"
#include "kelvane/console/TextNodeView.h"
#include "kelvane/settings/ShippedData.h"
#include "platform/InstanceBus.h"
#include "platform/Launcher.h"
#include "platform/Prompter.h"
#include "platform/QtLauncher.h"
#include "platform/SystemDateFormatter.h"
#include "wcsrv/BoardFiles.h"
#include "wcsrv/SqliteBoard.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QSocketNotifier>
#include <QTimer>

#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <iostream>
#include <unistd.h>

namespace {

// These are the read and write ends of the self-pipe; -1 means QuitCoreOnSignals has not installed
// it.
int g_signalPipe[2] = {-1, -1};

void OnSignal(int)
{
    const char c = 1;
    // write is async-signal-safe. A failed write to a full nonblocking pipe is ignored, since the
    // bytes already pending will wake the loop.
    [[maybe_unused]] const ssize_t n = ::write(g_signalPipe[1], &c, 1);
}

// Boxes on a terminal: warnings and notes go to stderr; questions are answered No.
class ConsolePrompter : public Prompter
{
public:
    void showWarning(const std::string& text) override
    {
        std::fprintf(stderr, "kelvane: %s\n", text.c_str());
    }
    void showInfo(const std::string& text) override { std::fprintf(stderr, "kelvane: %s\n", text.c_str()); }
    bool askYesNo(const std::string& text) override
    {
        std::fprintf(stderr, "kelvane: %s (answered No: no window)\n", text.c_str());
        return false;
    }
    // Nothing can be typed without a window, so every text prompt counts as cancelled.
    bool promptForText(const std::string&, const std::string&, std::string&, char, int) override
    {
        return false;
    }
    void beep() override {}
};

// Programs start as from the window; a document or folder, which needs the desktop to open it,
// is not opened without one.
class HeadlessLauncher : public Launcher
{
public:
    int open(const std::string& file, const std::string& params, const std::string& dir, int show) override
    {
        // The file is looked up case-insensitively in its own directory, or in ./ for a bare name.
        // A name that is not found falls through to QtLauncher.
        const std::string found =
            FindFileNoCase(DirName(file).empty() ? std::string("./") : DirName(file), BaseName(file));
        const QFileInfo info(QString::fromStdString(found));
        if (info.exists() && (info.isDir() || !info.isExecutable()))
            return leNoAssociation;
        return m_qt.open(file, params, dir, show);
    }

private:
    QtLauncher m_qt;
};

std::string ClockNow()
{
    const CalendarTime t = SystemClock().now();
    char buf[16];
    // Each field is two digits, so "HH:MM:SS" fits the 16-byte buffer.
    std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", t.hour, t.minute, t.second);
    return buf;
}

} // namespace

void QuitCoreOnSignals()
{
    // A second call does nothing, and if pipe2 fails the signals keep their default action.
    // O_NONBLOCK lets the drain loop end and keeps the handler from blocking; O_CLOEXEC keeps both
    // ends out of launched programs.
    if (g_signalPipe[0] >= 0 || ::pipe2(g_signalPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    auto* notifier =
        new QSocketNotifier(g_signalPipe[0], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, QCoreApplication::instance(), [] {
        char buf[16];
        // Every pending byte is drained so that the notifier does not fire again for signals
        // already handled.
        while (::read(g_signalPipe[0], buf, sizeof buf) > 0) {
        }
        QCoreApplication::quit();
    });
    struct sigaction sa
    {
    };
    sa.sa_handler = OnSignal;
    sigemptyset(&sa.sa_mask);
    // SA_RESTART resumes system calls that a signal interrupts, instead of failing them with
    // EINTR.
    sa.sa_flags = SA_RESTART;
    for (int sig : {SIGINT, SIGTERM, SIGHUP})
        ::sigaction(sig, &sa, nullptr);
}

int RunConsole(const ConsoleRunParts& parts)
{
    QuitCoreOnSignals();
    if (!BoardExists(parts.boardDir)) {
        std::fprintf(
            stderr,
            "kelvane: no board in %s; set WCSERVER to a board directory, or create one with: wcctl init %s\n",
            parts.boardDir.c_str(), parts.boardDir.c_str());
        return 1;
    }
    ForcePath(parts.dataDir);
    if (!parts.shippedDataDir.empty())
        CopyMissingShippedData(parts.shippedDataDir, parts.dataDir);

    // These locals are declared before console and so outlive it, which matters because
    // ConsoleParts holds references to them.
    ConsolePrompter prompter;
    HeadlessLauncher launcher;
    SystemClock clock;
    const DateFormatter formatter = SystemDateFormatter();
    SqliteBoard board(parts.boardDir);
    // Terminal mode is chosen only when stdout is a tty; otherwise each change is written as a
    // line of its own.
    TextNodeView view(std::cout, ::isatty(STDOUT_FILENO) == 1, ClockNow);
    ConsoleMonitor console(ConsoleParts{board, prompter, launcher, clock, formatter, view, parts.home,
                                        parts.dataDir, parts.iniFile});
    std::string error;
    if (!console.start(error)) {
        std::fprintf(stderr, "kelvane: %s\n", error.c_str());
        board.WildcatServerDeleteContext();
        return 1;
    }
    if (parts.bus) {
        QObject::connect(parts.bus, &InstanceBus::messageReceived, parts.bus,
                         [&console](const QString& name, qint32 word, qint32 lparam) {
                             console.busMessage(name.toStdString(), word, lparam);
                         });
        QObject::connect(parts.bus, &InstanceBus::handedOver, parts.bus, [&view] {
            view.note("Another Kelvane was started; it ended, as this one runs.");
            view.flush();
        });
    }
    QTimer timer;
    // The interval comes from kelvane.ini, which start has just loaded.
    timer.setInterval(console.pollIntervalMs());
    QObject::connect(&timer, &QTimer::timeout, [&console] { console.poll(); });
    timer.start();
    // The first poll runs at once rather than one interval later.
    console.poll();
    QCoreApplication::exec();
    // The timer is stopped before shutDown, although poll would return early anyway once the
    // monitor is closed.
    timer.stop();
    console.shutDown();
    board.WildcatServerDeleteContext();
    if (::isatty(STDOUT_FILENO) == 1)
        std::cout << "Kelvane ended.\n";
    return 0;
}
