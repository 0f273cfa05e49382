#pragma once
// The installer's single-byte texts (Windows-1252) and the QString of its windows.

#include "common/Cp1252.h"

#include <QString>

#include <string>

inline QString qText(const std::string& text)
{
    QString s = QString::fromUtf8(Cp1252ToUtf8(text));
    s.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    s.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return s;
}

inline std::string cpText(const QString& text)
{
    return Utf8ToCp1252(text.toStdString());
}
