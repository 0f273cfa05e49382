#pragma once
// Where a board lives and what its directory holds.
//
// A board is a directory with one SQLite database, board.db, beside the stand-ins wcrun.exe and
// wcView.exe, their launches.log, and the activity logs activity.1 ... activity.80.

#include <cstdint>
#include <string>

class Clock;

constexpr const char* BoardDatabaseName = "board.db";
constexpr int BoardMaxNodes = 80;
constexpr int BoardSchemaVersion = 1;

// The default board: the directory in WCSERVER, else $HOME/wc5/. Always ends with '/'.
std::string DefaultBoardDirectory();

// The database file of the board in dir.
std::string BoardDatabasePath(const std::string& dir);

// True when dir holds a board (its database file exists).
bool BoardExists(const std::string& dir);

// The clock's local time as a FILETIME (calendar fields as they stand, no time-zone shift).
uint64_t NowFileTime(const Clock& clock);

// The activity log of a node: dir + "activity." + node.
std::string ActivityLogPath(const std::string& dir, int node);
