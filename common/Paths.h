#pragma once
// Paths with the host's separator ('/'): what the programs call a trailing backslash is a
// trailing separator here.

#include <string>
#include <string_view>

constexpr char PathSeparator = '/';

// Appends the separator to a non-empty path that lacks one.
std::string WithTrailingBackslash(std::string_view path);

// True when a directory or file of that name exists (one trailing separator dropped).
bool PathExists(std::string_view path);

// Creates every missing directory of the path, level by level from the root; then PathExists.
bool ForcePath(std::string_view path);

// An existing file looked up by a fixed name: the exact name first, then a name in the same
// directory that differs only in letter case, then (for a name ending in ".exe") the same
// name without ".exe". Returns the path found, or dir + name as given when none exists.
std::string FindFileNoCase(std::string_view dir, std::string_view name);

// The last component of a path (after '/' or '\\').
std::string BaseName(std::string_view path);
// Everything up to and including the last separator; empty when there is none.
std::string DirName(std::string_view path);
