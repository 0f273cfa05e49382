#pragma once
// kelvane --activity NAME [--node N] [--logon HH:MM] [--home DIR] [--ini FILE]
//
// The activity search without a window, for a sysop on a terminal: searches activity.N in
// the board's home directory (wcHomeDir of plsetup.cfg in Kelvane's data directory; node 1
// when not given) and prints the call's lines. Exit 0 found, 1 not found, 2 an error (one
// line on stderr). Needs no display.

#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

// Kelvane's data directory for the --home and --ini options (empty when not given).
using DataDirResolver =
    std::function<std::string(const std::string& homeOption, const std::string& iniOption)>;

// True when the arguments (without the program name) ask for the activity search.
bool IsActivityCommand(const std::vector<std::string>& args);

int RunActivityCommand(const std::vector<std::string>& args, const DataDirResolver& dataDirFor,
                       std::ostream& out, std::ostream& err);

// The lines of the usage text that describe the command.
extern const char* const ActivityUsage;
