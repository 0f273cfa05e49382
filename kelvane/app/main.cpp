// kelvane [--home DIR] [--ini FILE]: the sysop's desktop companion to a running board.

#include "common/Clock.h"
#include "common/CommandLine.h"
#include "common/Paths.h"
#include "kelvane/activity/ActivityCommand.h"
#include "kelvane/app/KelvanePaths.h"
#include "kelvane/app/QuitOnSignal.h"
#include "kelvane/app/SplashLogin.h"
#include "kelvane/console/ConsoleRun.h"
#include "kelvane/counters/CountersWiring.h"
#include "kelvane/events/EventsWiring.h"
#include "kelvane/history/CallStatistics.h"
#include "kelvane/history/HistoryWiring.h"
#include "kelvane/logview/LogViewWiring.h"
#include "kelvane/monitor/Form1.h"
#include "kelvane/notify/NotifyWiring.h"
#include "kelvane/panel/FormWiring.h"
#include "kelvane/reports/ReportCommand.h"
#include "kelvane/reports/ReportsWiring.h"
#include "kelvane/settings/ShippedData.h"
#include "kelvane/users/UsersWiring.h"
#include "platform/AppIcon.h"
#include "platform/InstanceBus.h"
#include "platform/QtFileChooser.h"
#include "platform/QtLauncher.h"
#include "platform/QtPrompter.h"
#include "platform/QtSoundPlayer.h"
#include "wcsrv/BoardFiles.h"
#include "wcsrv/SqliteBoard.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

namespace {

const char* const Usage =
    "usage: kelvane [--home DIR] [--ini FILE] [--console | --stats]\n"
    "Watches the nodes of the default Wildcat! board (the directory in WCSERVER, else ~/wc5/).\n"
    "  --home DIR   Kelvane's home: ERROR.LOG, Events.LOG and data/ (default: KELVANE_HOME,\n"
    "               else the program's directory when it holds data/, else ~/.local/share/kelvane/)\n"
    "  --ini FILE   the window settings (default: $XDG_CONFIG_HOME/kelvane.ini or ~/.config/kelvane.ini)\n"
    "  --console    the node monitor on a terminal, without a display (Ctrl+C ends it)\n"
    "  --stats      today's call figures from data/calls.csv\n"
    "  --help       this text\n"
    "  --version    the version\n";

std::string Env(const char* name)
{
    const char* v = std::getenv(name);
    return v ? v : "";
}

// The files shipped with the program: beside it in data/ (the build tree, an unpacked
// archive), else in ../share/kelvane/data/ (a tree made by cmake --install).
std::string ShippedDataDirectory(const QString& exeDir)
{
    const QString beside = exeDir + QStringLiteral("/data");
    const QString installed = QDir::cleanPath(exeDir + QStringLiteral("/../share/kelvane/data"));
    if (!QFileInfo(beside).isDir() && QFileInfo(installed).isDir())
        return installed.toStdString();
    return beside.toStdString();
}

QString HelpDirectory(const std::string& dataDir, const QString& exeDir)
{
    const QStringList candidates = {QString::fromStdString(dataDir) + QStringLiteral("help"),
                                    QString::fromStdString(ShippedDataDirectory(exeDir)) +
                                        QStringLiteral("/help"),
                                    QStringLiteral(KV_SOURCE_DATA_DIR "/help")};
    for (const QString& dir : candidates)
        if (QFileInfo(dir + QStringLiteral("/index.html")).isFile())
            return dir;
    return candidates.front();
}

// The program's directory without asking Qt (for the commands that run without a window).
std::string ProgramDirectory()
{
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : exe.parent_path().string();
}

// What a second copy says before it ends; a second line names the running copy when it
// watches another board, keeps another home or shows on another display.
std::string HandOverText(const RunningKelvane& running, const std::string& home, const std::string& board)
{
    if (running.pid <= 0)
        return "Kelvane is already running; brought it forward.\n";
    std::string text =
        "Kelvane is already running (pid " + std::to_string(running.pid) + "); brought it forward.\n";
    const QString display = qEnvironmentVariable("DISPLAY", qEnvironmentVariable("WAYLAND_DISPLAY"));
    if (running.home != QString::fromStdString(home) || running.board != QString::fromStdString(board) ||
        running.display != display) {
        const std::string shows = running.display.isEmpty() ? std::string("no display")
                                                            : "display " + running.display.toStdString();
        text += "One Kelvane runs per user; the running one watches the board in " +
                running.board.toStdString() + ", keeps its home in " + running.home.toStdString() +
                " and shows on " + shows + ".\n";
    }
    return text;
}

// Claims the one-per-user instance bus for this copy, window or console. True when another copy
// runs: this one said so and is to end.
bool HandedOver(InstanceBus& bus, const KelvanePaths& paths, const std::string& boardDir)
{
    bus.setIdentity(QString::fromStdString(paths.home), QString::fromStdString(boardDir));
    switch (bus.claim()) {
    case InstanceBus::Role::Secondary:
        std::fputs(HandOverText(bus.running(), paths.home, boardDir).c_str(), stdout);
        return true;
    case InstanceBus::Role::Failed:
        std::fprintf(stderr, "kelvane: %s; going on without the instance bus\n", qPrintable(bus.errorText()));
        break;
    default:
        break;
    }
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    // A report from a saved definition, for a nightly job: no display, no single-instance claim.
    if (IsReportCommand(argc, argv)) {
        bool help = false;
        for (int i = 1; i < argc; ++i)
            help = help || std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0;
        if (!help)
            return RunReportCommand(argc, argv);
    }
    // The activity search on a terminal: no display, no single-instance claim.
    {
        const std::vector<std::string> args(argv + 1, argv + argc);
        bool help = false;
        for (const std::string& a : args)
            help = help || a == "--help" || a == "-h";
        if (!help && IsActivityCommand(args))
            return RunActivityCommand(
                args,
                [](const std::string& home, const std::string& ini) {
                    return KelvanePaths::Resolve(home, ini, Env("KELVANE_HOME"), Env("XDG_CONFIG_HOME"),
                                                 Env("HOME"), ProgramDirectory())
                        .dataDir;
                },
                std::cout, std::cerr);
    }
    std::string homeOption;
    std::string iniOption;
    bool consoleOption = false;
    bool statsOption = false;
    for (int i = 1; i < argc; ++i) {
        bool missing = false;
        if (std::strcmp(argv[i], "--console") == 0 || std::strcmp(argv[i], "--stats") == 0) {
            (argv[i][2] == 'c' ? consoleOption : statsOption) = true;
            continue;
        }
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::fputs(Usage, stdout);
            std::fputs(ReportCommandUsage, stdout);
            std::fputs(ActivityUsage, stdout);
            return 0;
        }
        if (std::strcmp(argv[i], "--version") == 0) {
            std::puts("Kelvane 1.16 Build 36");
            return 0;
        }
        if (TakeOption(argc, argv, i, "--home", homeOption, missing) ||
            TakeOption(argc, argv, i, "--ini", iniOption, missing)) {
            if (missing) {
                std::fprintf(stderr, "kelvane: %s needs a value (see kelvane --help)\n", argv[i]);
                return 2;
            }
            continue;
        }
        std::fprintf(stderr, "kelvane: unknown argument %s (see kelvane --help)\n", argv[i]);
        return 2;
    }

    // Today's figures: no display, no single-instance claim.
    if (statsOption) {
        const KelvanePaths paths =
            KelvanePaths::Resolve(homeOption, iniOption, Env("KELVANE_HOME"), Env("XDG_CONFIG_HOME"),
                                  Env("HOME"), ProgramDirectory());
        std::vector<CallRecord> calls;
        const std::string csv = paths.dataDir + CallHistory::FileName;
        if (!CallHistory::Read(csv, calls)) {
            std::fprintf(stderr, "kelvane: cannot read %s\n", csv.c_str());
            return 1;
        }
        const CalendarTime now = SystemClock().now();
        std::fputs(CallStatistics::Text(CallStatistics::Compute(calls, now.year, now.month, now.day)).c_str(),
                   stdout);
        return 0;
    }
    // The node monitor on a terminal: no display; the same one-per-user claim as the window.
    if (consoleOption) {
        QCoreApplication app(argc, argv);
        QCoreApplication::setApplicationName(QStringLiteral("Kelvane"));
        const QString exeDir = QCoreApplication::applicationDirPath();
        const KelvanePaths paths =
            KelvanePaths::Resolve(homeOption, iniOption, Env("KELVANE_HOME"), Env("XDG_CONFIG_HOME"),
                                  Env("HOME"), exeDir.toStdString());
        const std::string boardDir = DefaultBoardDirectory();
        InstanceBus bus;
        if (HandedOver(bus, paths, boardDir))
            return 0;
        ForcePath(DirName(paths.iniFile));
        return RunConsole(
            {paths.home, paths.dataDir, paths.iniFile, boardDir, ShippedDataDirectory(exeDir), &bus});
    }

    // Without a display no window can open; a copy that runs elsewhere is still brought forward.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
        qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
        RunningKelvane running;
        if (InstanceBus::HandOverToRunning(running)) {
            const KelvanePaths paths =
                KelvanePaths::Resolve(homeOption, iniOption, Env("KELVANE_HOME"), Env("XDG_CONFIG_HOME"),
                                      Env("HOME"), ProgramDirectory());
            std::fputs(HandOverText(running, paths.home, DefaultBoardDirectory()).c_str(), stdout);
            return 0;
        }
        std::fputs("kelvane: no display to open the window on (DISPLAY is not set); run it on a desktop or "
                   "under xvfb-run\n",
                   stderr);
        return 1;
    }

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Kelvane"));
    QApplication::setApplicationVersion(QStringLiteral("1.16 Build 36"));
    QApplication::setWindowIcon(AppIcon(QStringLiteral("kelvane")));

    // A termination signal from here on closes the window in order once the main loop runs.
    QuitOnSignals(&app);

    const QString exeDir = QCoreApplication::applicationDirPath();
    const KelvanePaths paths =
        KelvanePaths::Resolve(homeOption, iniOption, Env("KELVANE_HOME"), Env("XDG_CONFIG_HOME"),
                              QDir::homePath().toStdString(), exeDir.toStdString());
    const std::string boardDir = DefaultBoardDirectory();

    // One copy per user, whatever its home, board or display: a second copy hands over to the
    // first, says so and ends without a window.
    InstanceBus bus;
    if (HandedOver(bus, paths, boardDir))
        return 0;

    TSplashLogin splash;
    splash.show();
    splash.repaint();
    QApplication::processEvents();

    ForcePath(paths.dataDir);
    ForcePath(DirName(paths.iniFile));
    CopyMissingShippedData(ShippedDataDirectory(exeDir), paths.dataDir);

    QtPrompter prompter;
    QtLauncher launcher;
    QtSoundPlayer sounds;
    SystemClock clock;
    SqliteBoard board(boardDir);
    if (!BoardExists(boardDir)) {
        splash.close();
        const std::string text = "No Wildcat! board was found in " + boardDir +
                                 "\rSet WCSERVER to a board directory, or create one with: wcctl init " +
                                 boardDir;
        std::fprintf(stderr, "kelvane: no board in %s\n", boardDir.c_str());
        prompter.showWarning(text);
        return 1;
    }

    TForm1 form(FormServices{board, prompter, launcher, sounds, clock, paths.home, paths.dataDir,
                             paths.iniFile, HelpDirectory(paths.dataDir, exeDir)});
    prompter.setParent(&form);
    form.hooks().closeSplash = [&splash] { splash.close(); };
    QObject::connect(&bus, &InstanceBus::handedOver, &form, &TForm1::bringForward);
    QObject::connect(&bus, &InstanceBus::messageReceived, &form, &TForm1::busMessage);
    QObject::connect(&app, &QCoreApplication::aboutToQuit, &form, &TForm1::shutDown);

    // The user panel and notes, pages, mail check, launchers, display properties and lock.
    QtFileChooser chooser(&form);
    SysopPanelWiring sysopPanel(form, {board, prompter, launcher, sounds, chooser, paths.home,
                                       ShippedDataDirectory(exeDir) + "/images"});
    // User reports, behind the password lock.
    ReportsWiring reports(form, {board, prompter, chooser, launcher, clock, paths.iniFile, [&sysopPanel] {
                                     return sysopPanel.panel().lock().Allow(LockedCommand::Reports);
                                 }});
    // Web counters and the activity viewer.
    CountersWiring counters(
        form, {prompter, [&sysopPanel] { return sysopPanel.panel().userPanel().LastCallerMode(); }});
    // The event timetable, the wcCODE programs and the Setup dialog.
    EventsWiring events(form, {board, prompter, launcher, sounds, chooser, clock, paths.home, paths.iniFile,
                               &sysopPanel.panel().lock(), [&sysopPanel](std::function<void(int)> open) {
                                   sysopPanel.panel().SetSetupOpener(std::move(open));
                               }});
    // The user properties editor and Add User.
    UserAdminWiring users(form, sysopPanel.panel(), {board, prompter, clock});
    // The call history (data/calls.csv) and today's statistics.
    HistoryWiring history(form, clock);
    // ERROR.LOG and Events.LOG in a window that follows them.
    LogViewWiring logView(form, paths.home);
    // The tray icon with the callers on, and desktop notices.
    NotifyWiring notify(form, board, history.recorder(), paths.iniFile);
    QObject::connect(&bus, &InstanceBus::messageReceived, &notify, &NotifyWiring::busMessage);
    form.show();
    int rc = 1;
    if (!form.terminateRequested())
        rc = QApplication::exec();
    board.WildcatServerDeleteContext();
    return rc;
}
