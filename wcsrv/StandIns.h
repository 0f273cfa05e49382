#pragma once
// The stand-ins wcrun.exe and wcView.exe of a board directory: small executables (shell
// scripts) that record each call and exit 0, so that a launch can be seen in tests and demos.
//
// Each call appends one line to launches.log in the stand-in's own directory: the local time
// as "YYYY-MM-DD HH:MM:SS", the program's name, then each argument as received, separated by
// tab characters, ended by LF. Example: "2026-12-12 14:05:09<TAB>wcView.exe<TAB>3".

#include <string>
#include <vector>

constexpr const char* LaunchesLogName = "launches.log";

// The names of the stand-ins.
const std::vector<std::string>& StandInNames();

// Writes both stand-ins into dir (mode 0755), each through a temporary file and a rename.
bool WriteStandIns(const std::string& dir, std::string& error);
