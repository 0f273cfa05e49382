/*
 * Resolves the requested file and then chooses how to start it. A directory or a non-executable
 * file goes to the desktop's opener. An executable is started detached, with its parameter text
 * split as a command line. Every outcome is mapped to the shell-style codes of Launcher. The show
 * mode is accepted and ignored.
 */
#include "platform/QtLauncher.h"

#include "common/Paths.h"
#include "platform/QtText.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

namespace {

// The file as it lies: the exact name, a name differing in letter case, the name without
// ".exe"; a bare program name is looked up on the PATH.
QString Resolve(const std::string& file)
{
    if (file.empty())
        return {};
    const std::string dir = DirName(file);
    // With no directory part, the name is searched for in "./", the current directory, before the
    // PATH is tried.
    const std::string found = FindFileNoCase(dir.empty() ? std::string("./") : dir, BaseName(file));
    if (PathExists(found))
        return FromCp1252(found);
    if (dir.empty())
        return QStandardPaths::findExecutable(FromCp1252(file));
    return {};
}

} // namespace

// The unnamed last parameter means showMode has no effect here.
int QtLauncher::open(const std::string& file, const std::string& params, const std::string& dir, int)
{
    const QString path = Resolve(file);
    if (path.isEmpty())
        return DirName(file).empty() || PathExists(DirName(file)) ? leFileNotFound : lePathNotFound;
    const QFileInfo info(path);
    if (info.isDir())
        return QDesktopServices::openUrl(QUrl::fromLocalFile(info.absoluteFilePath())) ? leStarted
                                                                                       : leNoAssociation;
    if (info.isExecutable()) {
        // With no directory given, a program runs in its own folder. For example, /opt/tools/run
        // starts in /opt/tools.
        const QString workDir = dir.empty() ? info.absolutePath() : FromCp1252(dir);
        const QStringList args = QProcess::splitCommand(FromCp1252(params));
        // Any failure to start is reported as leAccessDenied, whatever its cause.
        return QProcess::startDetached(info.absoluteFilePath(), args, workDir) ? leStarted : leAccessDenied;
    }
    return QDesktopServices::openUrl(QUrl::fromLocalFile(info.absoluteFilePath())) ? leStarted
                                                                                   : leNoAssociation;
}
