#pragma once
// Where Kelvane keeps its files on this machine.
//
// Home (the program directory: ERROR.LOG, Events.LOG, data/): --home DIR, else KELVANE_HOME,
// else the executable's directory when it holds data/, else ~/.local/share/kelvane/.
// kelvane.ini: --ini FILE, else $XDG_CONFIG_HOME/kelvane.ini (~/.config/kelvane.ini).

#include <string>

struct KelvanePaths
{
    std::string home;    // with a trailing separator
    std::string dataDir; // home + "data/"
    std::string iniFile;

    // Empty texts stand for options or variables not given.
    static KelvanePaths Resolve(const std::string& homeOption, const std::string& iniOption,
                                const std::string& kelvaneHomeEnv, const std::string& xdgConfigHome,
                                const std::string& userHome, const std::string& exeDir);
};
