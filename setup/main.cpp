// setup: installs the package that lies beside it (or in --dir DIR).
//   setup [--dir DIR]                      the installer's windows
//   setup --unattended [--replace] [--dir DIR]
//                                          no window
//   setup --version | --help
// Exit status: 0 installed, 1 not installed (see Usage), 2 install.ini missing, 3 bad arguments.

#include "common/Clock.h"
#include "platform/AppIcon.h"
#include "platform/QtLauncher.h"
#include "platform/QtPrompter.h"
#include "setup/PackagePath.h"
#include "setup/SetupRun.h"
#include "setup/UnattendedUi.h"
#include "setup/ui/MainForm.h"
#include "setup/ui/QtSetupUi.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>

#include <cstring>
#include <iostream>
#include <memory>
#include <string>

namespace {
// Parses the command line and then installs in one of two ways. With --unattended it runs under a
// QCoreApplication with UnattendedUi; otherwise it opens TForm1 under a QApplication with
// QtSetupUi. Both paths build a SetupEnvironment that shares one clock and one launcher and hand
// it to TSetupRun. The run's SetupOutcome becomes the exit status. --version, bad arguments and
// --help return before any Qt application is created.
const char* const Usage =
    "Usage: setup [--dir DIR | DIR]\n"
    "       setup --unattended [--replace] [--dir DIR]\n"
    "       setup --version | --help\n"
    "\n"
    "Installs the package described by install.ini in the setup directory (DIR, else the\n"
    "directory of this program).\n"
    "\n"
    "  --dir DIR      the setup directory\n"
    "  --unattended   no window: the information text counts as accepted, every directory\n"
    "                 is taken as shipped, missing directories are created, existing files\n"
    "                 asked about are kept; each step is printed as a line\n"
    "  --replace      with --unattended: replace existing files that would be asked about\n"
    "  --version      the name and version of this program\n"
    "  --help         this text\n"
    "\n"
    "Exit status:\n"
    "  0  the package was installed\n"
    "  1  not installed: cancelled, extraction failed, no install directory could be had,\n"
    "     or the package names a file outside the setup directory (refused before\n"
    "     anything was changed)\n"
    "  2  install.ini is missing\n"
    "  3  bad arguments\n";

// bad collects argument errors, so every wrong argument is reported before the exit with status 3.
struct Options
{
    std::string dir;
    bool unattended = false;
    bool replace = false;
    bool help = false;
    bool version = false;
    bool bad = false;
};

// A later --dir overrides an earlier one. A bare DIR is taken only while no directory is set, so
// in "setup a b" the b is reported as unknown. A final --dir with no value falls through to the
// unknown-argument branch.
Options parse(int argc, char** argv)
{
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--unattended")
            o.unattended = true;
        else if (a == "--replace")
            o.replace = true;
        else if (a == "--help" || a == "-h")
            o.help = true;
        else if (a == "--version")
            o.version = true;
        else if (a == "--dir" && i + 1 < argc)
            o.dir = argv[++i];
        else if (a.rfind("--dir=", 0) == 0)
            o.dir = a.substr(6);
        else if (!a.empty() && a[0] != '-' && o.dir.empty())
            o.dir = a; // setup DIR, as a desktop passes a folder
        else {
            std::cerr << "setup: unknown argument " << a << " (see setup --help)\n";
            o.bad = true;
        }
    }
    // --replace only changes UnattendedUi's answer, so on its own it is refused.
    if (o.replace && !o.unattended) {
        std::cerr << "setup: --replace needs --unattended\n";
        o.bad = true;
    }
    return o;
}

// For example, Completed gives 0, MissingIni gives 2, and every other outcome gives 1.
int exitCode(SetupOutcome outcome)
{
    switch (outcome) {
    case SetupOutcome::Completed:
        return 0;
    case SetupOutcome::MissingIni:
        return 2;
    default: // cancelled, aborted, refused, no install directory
        return 1;
    }
}

// A relative DIR is made absolute against the current working directory. The trailing "/" lets
// file names be appended directly. The Qt application must already exist, because
// applicationDirPath and applicationFilePath need one.
SetupEnvironment environment(const Options& o)
{
    SetupEnvironment env;
    const QString dir = o.dir.empty() ? QCoreApplication::applicationDirPath()
                                      : QDir(QString::fromStdString(o.dir)).absolutePath();
    env.setupDir = dir.toStdString() + "/";
    env.home = UserHome();
    env.programPath = QCoreApplication::applicationFilePath().toStdString();
    env.formatter = SystemShortFormatter();
    return env;
}
} // namespace

int main(int argc, char** argv)
{
    const Options options = parse(argc, argv);
    // --version wins over --help but not over a bad argument: "setup --version --x" exits with 3.
    if (options.version && !options.bad) {
        std::cout << "setup " KV_VERSION "\n";
        return 0;
    }
    // A wrong argument has said what is wrong in one line already.
    if (options.bad)
        return 3;
    if (options.help) {
        std::cout << Usage;
        return 0;
    }
    SystemClock clock;
    QtLauncher launcher;

    if (options.unattended) {
        // No window opens here, but the QCoreApplication is still needed for the application paths
        // in environment.
        QCoreApplication app(argc, argv);
        UnattendedUi ui(std::cout, std::cerr, options.replace);
        SetupEnvironment env = environment(options);
        env.ui = &ui;
        env.launcher = &launcher;
        env.clock = &clock;
        TSetupRun run(env);
        // A failed start, such as a missing install.ini, maps to its own status before any text is
        // printed.
        if (!run.Start())
            return exitCode(run.StartFailure());
        ui.printLine(run.TitleText());
        ui.printLine(run.VersionText());
        ui.printLine(run.ini().CopyRight);
        return exitCode(run.Run());
    }

    QApplication app(argc, argv);
    QApplication::setApplicationName("Setup");
    QApplication::setWindowIcon(AppIcon(QStringLiteral("kelvane-setup")));
    QtPrompter prompter;
    QtSetupUi ui(nullptr, prompter, SystemShortFormatter());
    SetupEnvironment env = environment(options);
    env.ui = &ui;
    env.launcher = &launcher;
    env.clock = &clock;
    TSetupRun run(env);
    // The UI writes to the run's debug log, so the log must outlive ui, which run does here.
    ui.setDebugLog(&run.debugLog());
    TForm1 form(run);
    form.showMaximized();
    // The form's outcome starts as Cancelled, so a window closed before its timers record an
    // outcome exits with 1.
    app.exec();
    return exitCode(form.outcome());
}
