// qracfg [--dir DIR]: the Quorra configuration editor. DIR holds dozera.cfg, the list files
// and Keywords.lst; by default the directory of the program itself.

#include "qracfg/MainForm.h"
#include "platform/QtFileChooser.h"
#include "platform/QtPrompter.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

const char kUsage[] =
    "Usage: qracfg [--dir DIR]\n"
    "Quorra Deluxe Configuration: edits dozera.cfg, the skip and showcase lists (skiplevl.lst,\n"
    "skipname.lst, badname.lst, badfrom.lst, RegLevel.lst) and Keywords.lst of the DOZERA add-on.\n"
    "\n"
    "  --dir DIR     the directory of the files (default: the directory of qracfg itself)\n"
    "  -h, --help    show this text\n"
    "  --version     show the version\n";

const char kVersion[] = "1.16";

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
        } else {
            std::fprintf(stderr, "qracfg: unknown argument %s\n%s", arg, kUsage);
            return 2;
        }
    }

    if (haveDir && !QFileInfo(QString::fromLocal8Bit(dirArg.c_str())).isDir()) {
        std::fprintf(stderr, "qracfg: %s is not a directory\n", dirArg.c_str());
        return 2;
    }

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("QRACFG"));
    QApplication::setApplicationVersion(QString::fromLatin1(kVersion));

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
    return app.exec();
}
