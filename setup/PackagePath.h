#pragma once
// Paths read from a package (install.ini, the macro and file databases) are Windows paths:
// a backslash is a path separator, and on a host without drive letters a path
// "X:\rest" stands for the user's home directory followed by rest.

#include <string>
#include <string_view>

// The host form of a package path: separators turned into '/', "X:\rest" into home + "/rest".
std::string HostPath(std::string_view packagePath, const std::string& home);

// base(x): x without the file-name part's first "." and what follows; the directory part is
// kept. "setupdata.mac" -> "setupdata", "data\app.x.y" -> "data\app", "name" -> "name".
std::string NameBase(std::string_view name);

// A name from a package that must stay a file of the directory it is joined to: not empty,
// no separator ('/' or '\\'), no drive or stream (':'), and neither "." nor "..".
bool IsPlainFileName(std::string_view name);

// A name relative to a directory that stays below it: components separated by '/' or '\\',
// each a plain file name; no drive, no leading separator.
bool IsNameBelowDirectory(std::string_view name);

// The home directory of the user ($HOME, else "/").
std::string UserHome();

// The text enclosed in double quotes when it holds a blank.
std::string QuotedIfBlank(const std::string& text);
