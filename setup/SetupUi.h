#pragma once
// Everything the installer run shows or asks comes through this interface: the program
// implements it with its windows, the unattended run with fixed answers, tests with
// scripted ones. Texts are single-byte (Windows-1252); "\r" in a message is a line break.

#include <functional>
#include <string>

enum class AskForDirAnswer {
    Create,
    Skip,
    ChooseAnother,
};

struct InfoWindowArgs
{
    std::string caption;     // AppTitle
    std::string heading;     // AppTitle
    std::string subHeading;  // AppInfoLabel
    std::string file;        // the information file
    std::string confirmText; // "&Accept" or "&OK"
    std::string printTitle;  // AppTitle + " " + AppInfoLabel
};

struct DirectoryPageArgs
{
    std::string notesFile;   // empty when the page has no notes
    std::string confirmText; // "&Next >>" or "&Install"
};

class SetupUi
{
public:
    virtual ~SetupUi() = default;

    virtual void showWarning(const std::string& text) = 0;
    virtual void showInfo(const std::string& text) = 0;
    virtual bool askYesNo(const std::string& text) = 0;

    // The information window; true when its confirm button closed it.
    virtual bool showInfoWindow(const InfoWindowArgs& args) = 0;
    // A directory page (TInitSetup); directory in and out. True when confirmed.
    virtual bool showDirectoryPage(const DirectoryPageArgs& args, std::string& directory) = 0;
    // The create-directory question window (TAskForDir).
    virtual AskForDirAnswer askForDir(const std::string& directory) = 0;
    // The directory chooser (TPick_Dir); directory in and out. False on Cancel.
    virtual bool chooseDirectory(std::string& directory) = 0;
    // The replace window (TReplace): true only for Yes.
    virtual bool askReplace(const std::string& existingFile, const std::string& newFile) = 0;

    // The progress window (TInstall), shown modally with "Preparing..." and a bar of
    // fileCount steps: work is run from its first timer tick and returns whether it
    // completed. Returns completed; closing the window before that shows
    // "Installation Aborted".
    virtual bool runProgress(int fileCount, const std::function<bool()>& work) = 0;
    // The progress window's label, bar and repainting.
    virtual void setLabel(const std::string& text) = 0;
    virtual void setProgress(int position, int maximum) = 0;
    // Lets pending window work run, for about ms milliseconds.
    virtual void pause(int ms) = 0;
};
