// qracfg [--dir DIR]: the Quorra configuration editor. DIR holds dozera.cfg, the list files
// and Keywords.lst; by default the directory of the program itself.

#include "qracfg/MainForm.h"
#include "qracfg/QracfgFileChooser.h"
#include "qracfg/QracfgPrompter.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>

#include <cstdio>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("QRACFG"));
    QApplication::setApplicationVersion(QStringLiteral("1.16"));

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Quorra Deluxe Configuration: edits dozera.cfg, the skip and showcase lists "
                       "(skiplevl.lst, skipname.lst, badname.lst, badfrom.lst, RegLevel.lst) and Keywords.lst."));
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption dirOption(
        QStringLiteral("dir"), QStringLiteral("The directory of the files (default: the program's directory)."),
        QStringLiteral("DIR"));
    parser.addOption(dirOption);
    parser.process(app);

    QString dir = parser.isSet(dirOption) ? parser.value(dirOption) : QCoreApplication::applicationDirPath();
    const QFileInfo info(dir);
    if (!info.isDir()) {
        std::fprintf(stderr, "qracfg: %s is not a directory\n", qPrintable(dir));
        return 2;
    }
    dir = info.absoluteFilePath();

    QracfgPrompter prompter;
    QracfgFileChooser chooser;
    TMainForm form(QDir::toNativeSeparators(dir).toStdString(), prompter, chooser);
    prompter.setParent(&form);
    chooser.setParent(&form);
    QObject::connect(&form, &TMainForm::closed, &app, &QCoreApplication::quit, Qt::QueuedConnection);
    form.show();
    return app.exec();
}
