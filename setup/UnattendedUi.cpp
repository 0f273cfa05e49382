/*
 * Answers every SetupUi question without a window. Each message becomes one line on the out
 * stream, and warnings go to the error stream. Questions get fixed answers: yes/no is No, a
 * missing directory is created, choosing another directory yields nothing, and replacing follows
 * m_replace. runProgress runs the work directly between its own lines.
 */
#include "setup/UnattendedUi.h"

#include "common/Cp1252.h"

#include <ostream>

namespace {
// Message texts break lines with carriage returns; a terminal wants one line.
std::string oneLine(const std::string& text)
{
    // CR and LF never occur inside a UTF-8 multi-byte sequence, so replacing them byte by byte
    // after the conversion leaves every other character whole.
    std::string line = Cp1252ToUtf8(text);
    for (char& c : line)
        if (c == '\r' || c == '\n')
            c = ' ';
    return line;
}
} // namespace

void UnattendedUi::printLine(const std::string& text)
{
    m_out << oneLine(text) << '\n' << std::flush;
}

void UnattendedUi::showWarning(const std::string& text)
{
    m_err << "Warning: " << oneLine(text) << '\n' << std::flush;
}

void UnattendedUi::showInfo(const std::string& text)
{
    printLine(text);
}

bool UnattendedUi::askYesNo(const std::string& text)
{
    // The printed answer matches the returned false, so the output shows what was decided.
    printLine(text + " - No");
    return false;
}

bool UnattendedUi::showInfoWindow(const InfoWindowArgs& args)
{
    printLine("Accepted: " + args.file);
    return true;
}

bool UnattendedUi::showDirectoryPage(const DirectoryPageArgs&, std::string& directory)
{
    // The directory is left as passed in, so the shipped directory is confirmed unchanged.
    printLine("Directory: " + directory);
    return true;
}

AskForDirAnswer UnattendedUi::askForDir(const std::string&)
{
    return AskForDirAnswer::Create;
}

bool UnattendedUi::chooseDirectory(std::string&)
{
    // Reports that no directory was chosen; the argument stays as passed in.
    return false;
}

bool UnattendedUi::askReplace(const std::string& existingFile, const std::string&)
{
    printLine((m_replace ? "Replacing: " : "Keeping: ") + existingFile);
    return m_replace;
}

bool UnattendedUi::runProgress(int, const std::function<bool()>& work)
{
    printLine("Preparing...");
    // The work runs on the calling thread; the progress calls it makes are ignored here.
    const bool completed = work();
    if (!completed)
        printLine("Installation Aborted");
    return completed;
}

void UnattendedUi::setLabel(const std::string& text)
{
    // A label set again to the text it shows changes nothing on the screen.
    if (text == m_lastLabel)
        return;
    m_lastLabel = text;
    printLine(text);
}
