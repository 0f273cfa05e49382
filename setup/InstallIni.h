#pragma once
// install.ini, the definition of the package beside setup, and the names derived from it.

#include <string>

struct InstallIni
{
    std::string MacroDB;
    std::string FileDB;
    std::string AppTitle;
    std::string AppVersion;
    std::string CompanyName;
    std::string CopyRight;
    std::string AppToRunDIR;
    std::string AppToRun;
    std::string AppToRunParams;
    bool ParamInAppDir = false;
    std::string AppInfoFile;
    std::string AppInfoLabel;
    bool AppAcceptButton = true;
    bool useDunzip = false;

    // Reads every key of section "Project"; missing keys keep their defaults.
    void Read(const std::string& file);
};

// The files of one run, all in the setup directory (host paths).
struct SetupNames
{
    std::string setupDir; // with a trailing separator
    std::string installIni;
    std::string macroDB;
    std::string fileDB;
    std::string archive;
    std::string uninstallFile;
    std::string infoFile;
    std::string picture;
    std::string installLog;
    std::string debugLog;

    // The names formed from the setup directory and install.ini's values.
    static SetupNames Form(const std::string& setupDir, const InstallIni& ini);
    // Only the names that do not depend on install.ini (before it has been read).
    static SetupNames Fixed(const std::string& setupDir);
};
