#include "platform/AppIcon.h"

#include <QFile>

QIcon AppIcon(const QString& name)
{
    const QString path = QStringLiteral(":/icons/%1.svg").arg(name);
    if (!QFile::exists(path))
        return {};
    QIcon icon(path);
    // Without the SVG icon engine the icon has no sizes: the caller draws its own instead.
    return icon.availableSizes().isEmpty() && icon.pixmap(32, 32).isNull() ? QIcon() : icon;
}
