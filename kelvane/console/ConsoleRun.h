#pragma once
// `kelvane --console`: the node monitor on a terminal, with no display. main() makes the
// QCoreApplication and claims the instance bus (one Kelvane per user, window or console) before
// it calls RunConsole; this runs until Ctrl+C, SIGTERM or SIGHUP, then writes kelvane.ini, logs
// out and gives 0. A board that is missing or refuses the login, or missing board settings,
// give 1 with a line on stderr.

#include <string>

class InstanceBus;

struct ConsoleRunParts
{
    std::string home;    // Kelvane's home, with a trailing separator
    std::string dataDir; // home + "data/"
    std::string iniFile;
    std::string boardDir;
    std::string shippedDataDir; // data files copied into dataDir when missing
    InstanceBus* bus = nullptr; // messages of the board side; may be null
};

int RunConsole(const ConsoleRunParts& parts);

// Installs handlers that turn SIGINT, SIGTERM and SIGHUP into a quit of the running event loop.
void QuitCoreOnSignals();
