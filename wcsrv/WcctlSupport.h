#pragma once
// Inside wcctl: the parsed command line and the pieces the commands share.

#include "wcsrv/BoardAdmin.h"

#include <iosfwd>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace wcctl {

struct CommandLine
{
    std::vector<std::string> words; // positional words after the command
    std::map<std::string, std::string> values;
    std::set<std::string> flags;
    bool help = false;

    bool has(const std::string& option) const { return values.count(option) || flags.count(option); }
    std::string value(const std::string& option, const std::string& def = {}) const
    {
        auto it = values.find(option);
        return it == values.end() ? def : it->second;
    }
};

// A command's failure: the one line to show and the exit code.
struct Failure
{
    int code;
    std::string text;
};

// The exit code for a BoardAdmin failure.
int ExitCodeOf(BoardAdmin::Status status);

// Parses options; valueOptions take a value, flagOptions do not. Throws Failure.
CommandLine Parse(const std::vector<std::string>& args, std::size_t from,
                  const std::set<std::string>& valueOptions, const std::set<std::string>& flagOptions);

// A whole number in [low, high]; throws Failure naming the option.
int Number(const std::string& text, int low, int high, const std::string& what);
// Seconds (may have a fraction) in [low, high].
double Seconds(const std::string& text, double low, double high, const std::string& what);

// Board texts: UTF-8 from the command line to Windows-1252, and back for output.
std::string ToBoard(const std::string& utf8);
std::string FromBoard(const std::string& ansi);

int Simulate(BoardAdmin& admin, const CommandLine& cl, std::ostream& out, std::ostream& err);

} // namespace wcctl
