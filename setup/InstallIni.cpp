/*
 * Loads the Project section of install.ini into InstallIni and, together with the setup directory,
 * derives the file names of the run from it. Fixed gives the names that are known before
 * install.ini is read; Form starts from them and adds those that need its values, so Read has to
 * run before Form.
 */
#include "setup/InstallIni.h"

#include "common/Paths.h"
#include "common/Profile.h"
#include "setup/PackagePath.h"

namespace {
const char* const Section = "Project";

// A missing key reads as an empty string.
std::string text(const std::string& file, const char* key)
{
    return ReadProfileString(file, Section, key, "");
}

bool flag(const std::string& file, const char* key, bool def)
{
    // The default is passed as 1 or 0, and any nonzero value counts as true, so 2 also reads as
    // true.
    return ReadProfileInt(file, Section, key, def ? 1 : 0) != 0;
}
} // namespace

void InstallIni::Read(const std::string& file)
{
    MacroDB = text(file, "MacroDB");
    FileDB = text(file, "FileDB");
    AppTitle = text(file, "AppTitle");
    AppVersion = text(file, "AppVersion");
    CompanyName = text(file, "CompanyName");
    CopyRight = text(file, "CopyRight");
    AppToRunDIR = text(file, "AppToRunDIR");
    AppToRun = text(file, "AppToRun");
    AppToRunParams = text(file, "AppToRunParams");
    ParamInAppDir = flag(file, "ParamInAppDir", false);
    AppInfoFile = text(file, "AppInfoFile");
    AppInfoLabel = text(file, "AppInfoLabel");
    AppAcceptButton = flag(file, "AppAcceptButton", true);
    useDunzip = flag(file, "useDunzip", false);
}

SetupNames SetupNames::Fixed(const std::string& setupDir)
{
    SetupNames n;
    // Every name below starts with this separator-terminated setupDir.
    n.setupDir = WithTrailingBackslash(setupDir);
    n.installIni = n.setupDir + "install.ini";
    n.picture = n.setupDir + "lins.bmp";
    n.installLog = n.setupDir + "Install.log";
    n.debugLog = n.setupDir + "Debug.log";
    return n;
}

SetupNames SetupNames::Form(const std::string& setupDir, const InstallIni& ini)
{
    SetupNames n = Fixed(setupDir);
    // Names relative to the setup directory: separators only, no drive reading.
    const std::string noHome;
    // With no home, HostPath only turns backslashes into "/": "DATA\MACRO.DAT" becomes setupDir
    // followed by "DATA/MACRO.DAT".
    n.macroDB = n.setupDir + HostPath(ini.MacroDB, noHome);
    n.fileDB = n.setupDir + HostPath(ini.FileDB, noHome);
    // NameBase cuts at the first dot of the last component, so "DATA\GAME.MDB" gives "DATA/GAME",
    // the archive "DATA/GAME.zip" and the uninstall file "DATA/GAME.uni", both under setupDir.
    const std::string base = HostPath(NameBase(ini.MacroDB), noHome);
    n.archive = n.setupDir + base + ".zip";
    n.uninstallFile = n.setupDir + base + ".uni";
    // BaseName drops any leading directories of AppInfoFile before it is joined to setupDir.
    n.infoFile = n.setupDir + BaseName(ini.AppInfoFile);
    return n;
}
