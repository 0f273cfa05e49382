#pragma once
// The run's windows: each question of the run opens its modal window; message boxes go
// through a Prompter.

#include "common/DateFormatter.h"
#include "setup/SetupUi.h"

class Prompter;
class QWidget;
class TDebugLog;
class TInstall;

class QtSetupUi : public SetupUi
{
public:
    QtSetupUi(QWidget* parent, Prompter& prompter, DateFormatter stampFormatter);

    // Debug.log of the run, for the chooser's and the replace window's traces.
    void setDebugLog(const TDebugLog* debug) { m_debug = debug; }

    void showWarning(const std::string& text) override;
    void showInfo(const std::string& text) override;
    bool askYesNo(const std::string& text) override;
    bool showInfoWindow(const InfoWindowArgs& args) override;
    bool showDirectoryPage(const DirectoryPageArgs& args, std::string& directory) override;
    AskForDirAnswer askForDir(const std::string& directory) override;
    bool chooseDirectory(std::string& directory) override;
    bool askReplace(const std::string& existingFile, const std::string& newFile) override;
    bool runProgress(int fileCount, const std::function<bool()>& work) override;
    void setLabel(const std::string& text) override;
    void setProgress(int position, int maximum) override;
    void pause(int ms) override;

private:
    QWidget* m_parent;
    Prompter& m_prompter;
    DateFormatter m_stamps;
    const TDebugLog* m_debug = nullptr;
    TInstall* m_install = nullptr;
};

// The system's short date and short time formats as the replace window shows stamps.
DateFormatter SystemShortFormatter();
