#pragma once
// Outside programs started from the main window: the Tools menu's companion programs
// "kvpm.exe" and "kvfm.exe", and the twelve application buttons App1 .. App12 with their
// pop-up menu. Every start goes through the Launcher, as ExecApplication does.

#include "kelvane/panel/PanelServices.h"

#include <functional>
#include <string>

class Launcher;
class Prompter;
class FileChooser;
class PasswordLock;

// ExecApplication: the program's full path, the parameter text, the program's directory as
// working directory and the show command; the launcher's shell-style result.
int ExecApplication(Launcher& launcher, const std::string& program, const std::string& params,
                    int showCommand = 5);

class ToolLaunchers
{
public:
    // programDir ends with a separator. The presence of the two companion programs is taken
    // now, as at start.
    ToolLaunchers(PanelSetup& setup, PanelWindow& window, Launcher& launcher, Prompter& prompter,
                  FileChooser& chooser, PasswordLock& lock, std::string programDir);

    // Whether "KV Personal &Mailer" and "KV &File Manager" are enabled.
    bool MailerPresent() const { return !m_mailer.empty(); }
    bool FileManagerPresent() const { return !m_fileManager.empty(); }
    void RunMailer();
    void RunFileManager();

    // Application button n (1 to 12; others ignored): double click or "&Run Application".
    void RunApp(int n);
    // "&Set App Button": the chosen program becomes button n's; true when one was stored.
    bool SetAppButton(int n);
    // "&Delete App Button": clears button n only.
    bool DeleteAppButton(int n);
    // "&Properties": asks for the password under switch 1, stops the node poll, opens the
    // Setup dialog for the button and reloads the buttons. False when refused or when the
    // Setup dialog is not available.
    bool AppProperties(int n);
    // The Setup dialog in "AppBar" mode for button n, and the reload of the buttons after it.
    void SetSetupOpener(std::function<void(int)> openSetup) { m_openSetup = std::move(openSetup); }
    void SetToolAppsLoader(std::function<void()> load) { m_loadToolApps = std::move(load); }
    bool HasSetupDialog() const { return static_cast<bool>(m_openSetup); }

    static constexpr int ButtonCount = 12;

private:
    PanelSetup& m_setup;
    PanelWindow& m_window;
    Launcher& m_launcher;
    Prompter& m_prompter;
    FileChooser& m_chooser;
    PasswordLock& m_lock;
    std::string m_mailer;
    std::string m_fileManager;
    std::function<void(int)> m_openSetup;
    std::function<void()> m_loadToolApps;
};
