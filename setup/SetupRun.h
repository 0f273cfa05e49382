#pragma once
// The installer run: from install.ini to "Setup is complete." Each step of the run is a
// method of its own so that the windows can drive them from their timers and tests can call
// them one by one; Run() goes through them in order.

#include "common/Clock.h"
#include "common/DateFormatter.h"
#include "platform/Launcher.h"
#include "setup/DebugLog.h"
#include "setup/FileData.h"
#include "setup/InstallIni.h"
#include "setup/MacroData.h"
#include "setup/SetupUi.h"
#include "setup/UnFileData.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

struct SetupEnvironment
{
    std::string setupDir;    // where install.ini and the package lie
    std::string home;        // what "X:\" in package paths stands for
    std::string programPath; // the setup program itself, never replaced or deleted
    SetupUi* ui = nullptr;
    Launcher* launcher = nullptr;
    const Clock* clock = nullptr;
    DateFormatter formatter{"M/d/yyyy", "HH:mm:ss"}; // the system's short date picture is used
};

enum class SetupOutcome {
    MissingIni, // install.ini is missing: nothing was done
    Refused,    // the package names a file outside the setup directory: nothing was done
    Cancelled,  // the information window or the first directory page was not confirmed
    Aborted,    // the progress window closed before its work completed
    Failed,     // no main install directory could be had: nothing was installed
    Completed,  // "Setup is complete."
};

class TSetupRun
{
public:
    explicit TSetupRun(SetupEnvironment env);

    // The show step of the main window: false (after the warning) when install.ini is
    // missing, or when a name of the package would reach outside the setup directory (then
    // nothing at all has been changed); else reads it and forms the derived names.
    bool Start();
    // Why Start returned false: MissingIni or Refused.
    SetupOutcome StartFailure() const { return m_startFailure; }
    // The whole run after Start: information window, directory pages, progress window,
    // completion and hand-off, current directory set back.
    SetupOutcome Run();

    // The steps of Run.
    void ClearPreviousRun();
    void CaptureCurrentDir();
    bool InformationWindow();
    bool DirectoryPages();
    void StartInstallLog();
    bool ProgressWork();
    bool Extract();
    void CopyFiles();
    void CleanUp();
    void SaveInstallLog();
    void StartApplicationAndHandOff();
    void RestoreCurrentDir();

    // Copies by copy mode: 3 never, 2 asks before replacing, other modes replace.
    bool CopyByMode(const std::string& source, const std::string& target, int32_t copyMode);
    // Where and with what the installed application starts.
    std::string ApplicationDirectory() const;
    std::string ApplicationParameters() const;
    // install.ini, the databases, the archive, the uninstall file, the logs, the program.
    bool IsOwnFile(const std::string& path) const;
    // The reason to refuse the package, empty when its names are sound: MacroDB and FileDB
    // must name files below the setup directory, and every name of the file database a
    // plain file name.
    std::string CheckPackageNames() const;

    const InstallIni& ini() const { return m_ini; }
    const SetupNames& names() const { return m_names; }
    const std::string& mainInstallDir() const { return m_mainDir; }
    const std::vector<std::string>& installLog() const { return m_log; }
    const TDebugLog& debugLog() const { return m_debug; }
    bool accepted() const { return m_accepted; }
    const TMacroData& macros() const { return *m_macros; }
    const TFileData& files() const { return *m_files; }
    const TUnFileData& unFiles() const { return *m_unFiles; }
    const DateFormatter& formatter() const { return m_env.formatter; }
    // The texts of the main window's three labels.
    std::string TitleText() const { return m_ini.AppTitle + " Setup"; }
    std::string VersionText() const { return "Version: " + m_ini.AppVersion; }

private:
    void addUnFile(bool directory, bool keep, const std::string& path);
    std::string notesFileOf(const MacroRecord& record) const;
    void makeDatabases();

    SetupEnvironment m_env;
    SetupUi& m_ui;
    InstallIni m_ini;
    SetupNames m_names;
    TDebugLog m_debug;
    std::unique_ptr<TMacroData> m_macros;
    std::unique_ptr<TFileData> m_files;
    std::unique_ptr<TUnFileData> m_unFiles;
    std::string m_mainDir;
    // The later directories confirmed and ready in this run, by macro number: the only
    // places besides the main install directory that files are copied to.
    std::map<int, std::string> m_readyDirs;
    SetupOutcome m_startFailure = SetupOutcome::MissingIni;
    bool m_noMainDir = false; // the directory pages ended without a usable main directory
    bool m_accepted = false;
    std::string m_savedDir;
    bool m_haveSavedDir = false;
    std::vector<std::string> m_log;
    std::vector<std::string> m_pendingLog; // lines for the install log from before it exists
};
