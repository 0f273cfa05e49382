#pragma once
// Windows-1252 <-> UTF-8. Record and file texts are Windows-1252; windows show UTF-8 / QString.

#include <string>
#include <string_view>

std::string Cp1252ToUtf8(std::string_view text);

// Characters without a Windows-1252 form become '?'; invalid UTF-8 bytes are taken as
// Windows-1252 bytes as they stand.
std::string Utf8ToCp1252(std::string_view text);
