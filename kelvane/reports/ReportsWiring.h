#pragma once
// The report builder wired into Kelvane's main window: "&Reports" (miReports) is enabled and
// opens TUserReport behind the password lock, with the node poll stopped while it is open.
// The report file remembered by the dialog is kept here for the whole run.
//
//   ReportsWiring reports(form, {board, prompter, chooser, launcher, clock, iniFile, allowReports});
//
// The wiring must go before the window does (declare it after the window).

#include <functional>
#include <memory>
#include <string>

class Clock;
class FileChooser;
class Launcher;
class Prompter;
class TForm1;
class TUserReport;
class WildcatServer;
class QtButtonNamer;

struct ReportsParts
{
    WildcatServer& server;
    Prompter& prompter;
    FileChooser& chooser;
    Launcher& launcher;
    const Clock& clock;
    std::string iniFile; // kelvane.ini (the text viewer)
    // The password lock's answer for the Reports command (true when it may run).
    std::function<bool()> allowed;
};

class ReportsWiring
{
public:
    ReportsWiring(TForm1& form, ReportsParts parts);
    ~ReportsWiring();
    ReportsWiring(const ReportsWiring&) = delete;
    ReportsWiring& operator=(const ReportsWiring&) = delete;

    // The Reports command: the lock, the poll stopped, the dialog, the poll started again.
    void ReportsCommand();
    const std::string& rememberedFile() const { return m_rememberedFile; }
    // How the dialog is shown (modally by default); tests look at the open dialog instead.
    void setShowDialog(std::function<void(TUserReport&)> show) { m_show = std::move(show); }

private:
    TForm1& m_form;
    ReportsParts m_parts;
    std::string m_rememberedFile;
    std::unique_ptr<QtButtonNamer> m_namer;
    std::function<void(TUserReport&)> m_show;
};
