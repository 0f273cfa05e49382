#pragma once
// The answers of an unattended run (setup --unattended): no window; the information text
// counts as accepted, each directory page is confirmed as shipped, a missing directory is
// created, an existing file is replaced only when asked to (--replace). Every label text
// and message is printed as a line.

#include "setup/SetupUi.h"

#include <iosfwd>
#include <string>

class UnattendedUi : public SetupUi
{
public:
    UnattendedUi(std::ostream& out, std::ostream& err, bool replace)
        : m_out(out), m_err(err), m_replace(replace)
    {
    }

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
    void setProgress(int, int) override {}
    void pause(int) override {}

    void printLine(const std::string& text);

private:
    std::ostream& m_out;
    std::ostream& m_err;
    bool m_replace;
    std::string m_lastLabel;
};
