#include "platform/SystemDateFormatter.h"

#include <QLocale>

namespace {

// Qt's "t" is the time zone, which the log lines do not carry; drop it and the blank before it.
std::string WithoutTimeZone(const QString& picture)
{
    QString out;
    bool quoted = false;
    for (const QChar c : picture) {
        if (c == QLatin1Char('\''))
            quoted = !quoted;
        if (!quoted && c == QLatin1Char('t'))
            continue;
        out += c;
    }
    return out.trimmed().toStdString();
}

} // namespace

DateFormatter SystemDateFormatter()
{
    const QLocale locale = QLocale::system();
    return DateFormatter(locale.dateFormat(QLocale::ShortFormat).toStdString(),
                         WithoutTimeZone(locale.timeFormat(QLocale::LongFormat)));
}
