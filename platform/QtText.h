#pragma once
// The one pair of conversions between the programs' single-byte texts (Windows-1252) and the
// QString of the windows.

#include <QString>

#include <string>

QString FromCp1252(const std::string& text);
std::string ToCp1252(const QString& text);
