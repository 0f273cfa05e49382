/*
 * Starts outside programs through the Launcher, always with the program's own directory as working
 * directory. The constructor looks up kvpm.exe and kvfm.exe once. A program that is not found is
 * stored as an empty path, and that empty path is what makes RunMailer and RunFileManager do
 * nothing. The application buttons are addressed by number 1 to 12, and their paths and parameters
 * are read from and written to PanelSetup. AppProperties does nothing until SetSetupOpener has
 * been called, and it runs the loader after the dialog.
 */
#include "kelvane/panel/ToolLaunchers.h"

#include "common/Paths.h"
#include "common/Text.h"
#include "kelvane/panel/PasswordLock.h"
#include "platform/FileChooser.h"
#include "platform/Launcher.h"
#include "platform/Prompter.h"

#include <utility>

namespace {
// FindFileNoCase lets another letter case match. The path is kept only when it exists; otherwise
// "" is returned, which MailerPresent and FileManagerPresent read as absent.
std::string ExistingProgram(const std::string& dir, const std::string& name)
{
    const std::string path = FindFileNoCase(dir, name);
    return PathExists(path) ? path : std::string();
}
} // namespace

int ExecApplication(Launcher& launcher, const std::string& program, const std::string& params,
                    int showCommand)
{
    // DirName of the full path becomes the working directory, so parameters that name files
    // relative to the program work as they would from its folder.
    return launcher.open(program, params, DirName(program), showCommand);
}

ToolLaunchers::ToolLaunchers(PanelSetup& setup, PanelWindow& window, Launcher& launcher, Prompter& prompter,
                             FileChooser& chooser, PasswordLock& lock, std::string programDir)
    : m_setup(setup), m_window(window), m_launcher(launcher), m_prompter(prompter), m_chooser(chooser),
      m_lock(lock)
{
    // The separator is ensured before both lookups.
    programDir = WithTrailingBackslash(programDir);
    m_mailer = ExistingProgram(programDir, "kvpm.exe");
    m_fileManager = ExistingProgram(programDir, "kvfm.exe");
}

void ToolLaunchers::RunMailer()
{
    if (MailerPresent())
        ExecApplication(m_launcher, m_mailer, "");
}

void ToolLaunchers::RunFileManager()
{
    if (FileManagerPresent())
        ExecApplication(m_launcher, m_fileManager, "");
}

void ToolLaunchers::RunApp(int n)
{
    if (n < 1 || n > ButtonCount)
        return;
    std::string path;
    std::string params;
    const bool exists = m_setup.ReadToolApp(n, path, params);
    // A button with no stored entry, an empty path, or a path no longer on disk shows the hint
    // instead of starting anything.
    if (!exists || path.empty() || !PathExists(path)) {
        m_prompter.showInfo(
            "Application or File not found!  Right Mouse Click to Define this Application button.");
        return;
    }
    // The sysop's own parameter text goes as typed; only "Current Node" is replaced.
    if (SameText(params, "Current Node"))
        params = IntText(m_window.CurrentNode());
    ExecApplication(m_launcher, path, params);
}

bool ToolLaunchers::SetAppButton(int n)
{
    if (n < 1 || n > ButtonCount)
        return false;
    std::string path;
    // The chooser opens in the wcHomeDir directory from the setup file.
    const std::string home = WithTrailingBackslash(m_setup.ReadSetupText("wcHomeDir"));
    // On Linux a program is an executable file of any name: "Programs" comes first.
    if (!m_chooser.openFile("Choose application...", home,
                            "Programs (*);;"
                            "*.EXE, *.BAT, *.COM, *.LNK (*.EXE *.BAT *.COM *.LNK *.exe *.bat *.com *.lnk)"
                            ";;All Files (*)",
                            path))
        return false;
    // A false result from SetToolApp is taken as a path too long for the button's slot, and the
    // button keeps its old setting.
    if (m_setup.SetToolApp(n, path))
        return true;
    // Nothing is stored cut short.
    m_prompter.showWarning("The program path is too long to be stored for this button: " + path);
    return false;
}

bool ToolLaunchers::DeleteAppButton(int n)
{
    if (n < 1 || n > ButtonCount)
        return false;
    return m_setup.ClearToolApp(n);
}

bool ToolLaunchers::AppProperties(int n)
{
    if (!m_openSetup)
        return false;
    if (!m_lock.Allow(LockedCommand::AppProperties))
        return false;
    // The node poll stays off while the Setup dialog is open and while the buttons are reloaded.
    // It is switched back on even when no loader is set.
    m_window.SetPollTimerEnabled(false);
    m_openSetup(n);
    // Without a loader, the buttons keep their old pictures and hints after the dialog.
    if (m_loadToolApps)
        m_loadToolApps();
    m_window.SetPollTimerEnabled(true);
    return true;
}
