/*
 * Opens a path for the user. A missing path gives leFileNotFound, an executable regular file is
 * started detached with params split as a command line, and anything else goes to the desktop's
 * default opener.
 */
#include "setup/ui/SetupLauncher.h"

#include "setup/ui/QtTexts.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>

int SetupLauncher::open(const std::string& file, const std::string& params, const std::string& dir, int)
{
    const QString path = qText(file);
    const QFileInfo info(path);
    if (!info.exists())
        return leFileNotFound;
    if (info.isFile() && info.isExecutable()) {
        // Without dir, /opt/app/bin/run is started in /opt/app/bin.
        const QString workDir = dir.empty() ? info.absolutePath() : qText(dir);
        return QProcess::startDetached(path, QProcess::splitCommand(qText(params)), workDir) ? leStarted
                                                                                             : leAccessDenied;
    }
    return QDesktopServices::openUrl(QUrl::fromLocalFile(info.absoluteFilePath())) ? leStarted
                                                                                   : leNoAssociation;
}
