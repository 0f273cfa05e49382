/*
 * Picks Kelvane's home and settings file in a fixed order: the option, then the environment, then
 * the executable's directory if it holds data/, then a path under the user's home.
 */
#include "kelvane/app/KelvanePaths.h"

#include "common/Paths.h"

#include <filesystem>

KelvanePaths KelvanePaths::Resolve(const std::string& homeOption, const std::string& iniOption,
                                   const std::string& kelvaneHomeEnv, const std::string& xdgConfigHome,
                                   const std::string& userHome, const std::string& exeDir)
{
    KelvanePaths p;
    // If the directory check fails, ec is set and the check reads false, so the user-home default
    // is used.
    std::error_code ec;
    if (!homeOption.empty())
        p.home = homeOption;
    else if (!kelvaneHomeEnv.empty())
        p.home = kelvaneHomeEnv;
    else if (!exeDir.empty() && std::filesystem::is_directory(WithTrailingBackslash(exeDir) + "data", ec))
        p.home = exeDir;
    else
        p.home = WithTrailingBackslash(userHome) + ".local/share/kelvane/";
    // Every choice, including a given option, goes through WithTrailingBackslash here, and dataDir
    // is built on that result.
    p.home = WithTrailingBackslash(p.home);
    p.dataDir = p.home + "data/";
    if (!iniOption.empty())
        p.iniFile = iniOption;
    else if (!xdgConfigHome.empty())
        p.iniFile = WithTrailingBackslash(xdgConfigHome) + "kelvane.ini";
    else
        p.iniFile = WithTrailingBackslash(userHome) + ".config/kelvane.ini";
    return p;
}
