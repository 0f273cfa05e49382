/*
 * Converts between the programs' Windows-1252 byte strings and QString, using UTF-8 as the
 * intermediate form in both directions.
 */
#include "platform/QtText.h"

#include "common/Cp1252.h"

QString FromCp1252(const std::string& text)
{
    const std::string utf8 = Cp1252ToUtf8(text);
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

std::string ToCp1252(const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    return Utf8ToCp1252(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())));
}
