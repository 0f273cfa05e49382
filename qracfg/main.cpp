// qracfg [--dir DIR]: the Quorra configuration editor. DIR holds dozera.cfg, the list files
// and Keywords.lst; by default the directory of the program itself.

#include "platform/AppIcon.h"
#include "platform/QtFileChooser.h"
#include "platform/QtPrompter.h"
#include "qracfg/MainForm.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

const char kUsage[] =
    "Usage: qracfg [--dir DIR | DIR]\n"
    "Quorra Deluxe Configuration: edits dozera.cfg, the skip and showcase lists (skiplevl.lst,\n"
    "skipname.lst, badname.lst, badfrom.lst, RegLevel.lst) and Keywords.lst of the DOZERA add-on.\n"
    "\n"
    "  --dir DIR     the directory of the files (default: the directory of qracfg itself)\n"
    "  -h, --help    show this text\n"
    "  --version     show the version\n"
    "\n"
    "Exit codes: 0 closed, 1 the files could not be read or no display, 2 wrong arguments.\n";

const char kVersion[] = "1.16";

QtMessageHandler g_previousHandler = nullptr;

// A fatal error of Qt (no window system to run on) is one line and exit code 1, not an abort.
void OneLineFatal(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type != QtFatalMsg) {
        if (g_previousHandler)
            g_previousHandler(type, context, message);
        return;
    }
    const QString first = message.trimmed().section(QLatin1Char('\n'), 0, 0);
    std::fprintf(stderr, "qracfg: %s\n", qPrintable(first));
    std::fflush(stderr);
    std::_Exit(1);
}

// True when Qt has a window system to open the window on.
bool HasDisplay()
{
    return !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") || !qEnvironmentVariableIsEmpty("DISPLAY") ||
           !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

} // namespace

int main(int argc, char* argv[])
{
    // The command line is read before any window system is needed, so --help works anywhere.
    std::string dirArg;
    bool haveDir = false;
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        if (std::strcmp(arg, "-h") == 0 || std::strcmp(arg, "--help") == 0) {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (std::strcmp(arg, "--version") == 0) {
            std::printf("qracfg %s\n", kVersion);
            return 0;
        }
        if (std::strcmp(arg, "--dir") == 0 && i + 1 < argc) {
            dirArg = argv[++i];
            haveDir = true;
        } else if (std::strncmp(arg, "--dir=", 6) == 0) {
            dirArg = arg + 6;
            haveDir = true;
        } else if (arg[0] != '-' && !haveDir) {
            dirArg = arg; // qracfg DIR, as a desktop passes a folder
            haveDir = true;
        } else {
            std::fprintf(stderr, "qracfg: unknown argument %s (see qracfg --help)\n", arg);
            return 2;
        }
    }

    if (haveDir && !QFileInfo(QString::fromLocal8Bit(dirArg.c_str())).isDir()) {
        std::fprintf(stderr, "qracfg: %s is not a directory\n", dirArg.c_str());
        return 2;
    }

    if (!HasDisplay()) {
        std::fputs("qracfg: no display to open the window on (DISPLAY is not set); run it on a desktop "
                   "or under xvfb-run\n",
                   stderr);
        return 1;
    }
    g_previousHandler = qInstallMessageHandler(OneLineFatal);

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("QRACFG"));
    QApplication::setApplicationVersion(QString::fromLatin1(kVersion));
    QApplication::setWindowIcon(AppIcon(QStringLiteral("qracfg")));

    const QString dir =
        haveDir ? QString::fromLocal8Bit(dirArg.c_str()) : QCoreApplication::applicationDirPath();
    const QFileInfo info(dir);
    if (!info.isDir()) {
        std::fprintf(stderr, "qracfg: %s is not a directory\n", qPrintable(dir));
        return 2;
    }

    QtPrompter prompter;
    QtFileChooser chooser;
    TMainForm form(QDir::toNativeSeparators(info.absoluteFilePath()).toStdString(), prompter, chooser);
    prompter.setParent(&form);
    chooser.setParent(&form);
    QObject::connect(&form, &TMainForm::closed, &app, &QCoreApplication::quit, Qt::QueuedConnection);
    form.show();
    // The files are loaded when the window is made and again when it is shown; when they cannot
    // be read, the window closes by itself and the program ends with the reason, said once.
    const bool loadFailed = form.quitTimer().isActive();
    const std::string loadError = form.config().error();
    const int rc = app.exec();
    if (loadFailed) {
        std::fprintf(stderr, "qracfg: %s\n", loadError.c_str());
        return 1;
    }
    return rc;
}
