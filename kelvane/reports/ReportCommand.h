#pragma once
// Reports without a window, for a sysop's nightly job:
//
//   kelvane --report N --out FILE [--layout list|comma|fixed] [--home DIR] [--ini FILE]
//
// runs the saved definition reportN.dat (N = 1 … 6) of the Kelvane home's data directory
// against the board (WCSERVER, else ~/wc5/) and writes FILE. It needs no display and runs
// beside a running Kelvane. A progress bar goes to stderr when stderr is a terminal. Exit code
// 0 on success; 2, with one line on stderr, for a bad argument, a missing or unreadable
// definition, a board that does not answer, a non-numeric value for a numeric match field, or
// a file that cannot be written.

#include <string>

// True when the arguments ask for a report ("--report" or "--report=N" among them).
bool IsReportCommand(int argc, char** argv);

// exeDir: the program's directory (where data/ may lie); empty = found from /proc/self/exe.
int RunReportCommand(int argc, char** argv, const std::string& exeDir = {});

// The lines that `kelvane --help` shows for the command.
extern const char* const ReportCommandUsage;
