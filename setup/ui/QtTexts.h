#pragma once
// The installer's single-byte texts (Windows-1252) and the QString of its windows; a carriage
// return in a text is a line break.

#include "platform/QtText.h"

#include <QString>

#include <string>

inline QString qText(const std::string& text)
{
    QString s = FromCp1252(text);
    s.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    s.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return s;
}

inline std::string cpText(const QString& text)
{
    return ToCp1252(text);
}
