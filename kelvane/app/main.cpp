// kelvane [--home DIR] [--ini FILE]: the sysop's desktop companion to a running board.

#include "common/Clock.h"
#include "common/Paths.h"
#include "kelvane/app/KelvanePaths.h"
#include "kelvane/app/QuitOnSignal.h"
#include "kelvane/app/SplashLogin.h"
#include "kelvane/monitor/Form1.h"
#include "kelvane/panel/FormWiring.h"
#include "kelvane/settings/ShippedData.h"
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
#include <string>

namespace {

const char* const Usage =
    "usage: kelvane [--home DIR] [--ini FILE]\n"
    "Watches the nodes of the default Wildcat! board (the directory in WCSERVER, else ~/wc5/).\n"
    "  --home DIR   Kelvane's home: ERROR.LOG, Events.LOG and data/ (default: KELVANE_HOME,\n"
    "               else the program's directory when it holds data/, else ~/.local/share/kelvane/)\n"
    "  --ini FILE   the window settings (default: $XDG_CONFIG_HOME/kelvane.ini or ~/.config/kelvane.ini)\n"
    "  --help       this text\n"
    "  --version    the version\n";

std::string Env(const char* name)
{
    const char* v = std::getenv(name);
    return v ? v : "";
}

// The value of "--name VALUE" or "--name=VALUE" at argv[i]; false when argv[i] is not that option.
bool Option(int argc, char** argv, int& i, const char* name, std::string& value, bool& missing)
{
    const std::size_t len = std::strlen(name);
    if (std::strcmp(argv[i], name) == 0) {
        if (i + 1 >= argc) {
            missing = true;
            return true;
        }
        value = argv[++i];
        return true;
    }
    if (std::strncmp(argv[i], name, len) == 0 && argv[i][len] == '=') {
        value = argv[i] + len + 1;
        return true;
    }
    return false;
}

QString HelpDirectory(const std::string& dataDir, const QString& exeDir)
{
    const QStringList candidates = {QString::fromStdString(dataDir) + QStringLiteral("help"),
                                    exeDir + QStringLiteral("/data/help"),
                                    QStringLiteral(KV_SOURCE_DATA_DIR "/help")};
    for (const QString& dir : candidates)
        if (QFileInfo(dir + QStringLiteral("/index.html")).isFile())
            return dir;
    return candidates.front();
}

} // namespace

int main(int argc, char** argv)
{
    std::string homeOption;
    std::string iniOption;
    for (int i = 1; i < argc; ++i) {
        bool missing = false;
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::fputs(Usage, stdout);
            return 0;
        }
        if (std::strcmp(argv[i], "--version") == 0) {
            std::puts("Kelvane 1.16 Build 36");
            return 0;
        }
        if (Option(argc, argv, i, "--home", homeOption, missing) ||
            Option(argc, argv, i, "--ini", iniOption, missing)) {
            if (missing) {
                std::fprintf(stderr, "kelvane: %s needs a value\n%s", argv[i], Usage);
                return 2;
            }
            continue;
        }
        std::fprintf(stderr, "kelvane: unknown argument %s\n%s", argv[i], Usage);
        return 2;
    }

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Kelvane"));
    QApplication::setApplicationVersion(QStringLiteral("1.16 Build 36"));

    // A termination signal from here on closes the window in order once the main loop runs.
    QuitOnSignals(&app);

    // One copy per user: a second copy hands over to the first and ends without a window.
    InstanceBus bus;
    switch (bus.claim()) {
    case InstanceBus::Role::Secondary:
        return 0;
    case InstanceBus::Role::Failed:
        std::fprintf(stderr, "kelvane: %s; going on without the instance bus\n", qPrintable(bus.errorText()));
        break;
    default:
        break;
    }

    TSplashLogin splash;
    splash.show();
    splash.repaint();
    QApplication::processEvents();

    const QString exeDir = QCoreApplication::applicationDirPath();
    const KelvanePaths paths =
        KelvanePaths::Resolve(homeOption, iniOption, Env("KELVANE_HOME"), Env("XDG_CONFIG_HOME"),
                              QDir::homePath().toStdString(), exeDir.toStdString());
    ForcePath(paths.dataDir);
    ForcePath(DirName(paths.iniFile));
    CopyMissingShippedData(exeDir.toStdString() + "/data", paths.dataDir);

    QtPrompter prompter;
    QtLauncher launcher;
    QtSoundPlayer sounds;
    SystemClock clock;
    const std::string boardDir = DefaultBoardDirectory();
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
                                       exeDir.toStdString() + "/data/images"});
    form.show();
    int rc = 1;
    if (!form.terminateRequested())
        rc = QApplication::exec();
    board.WildcatServerDeleteContext();
    return rc;
}
