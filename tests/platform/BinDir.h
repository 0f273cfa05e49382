#pragma once
// The directory of the built programs: KV_BIN_DIR when set, else bin/ beside the tests/
// directory that holds the running test program.

#include <QCoreApplication>
#include <QDir>
#include <QString>

namespace kvtest {

inline QString BinDir()
{
    const QString dir = qEnvironmentVariable("KV_BIN_DIR");
    if (!dir.isEmpty())
        return dir;
    return QDir(QCoreApplication::applicationDirPath() + QStringLiteral("/../bin")).absolutePath();
}

} // namespace kvtest
