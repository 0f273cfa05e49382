/*
 * Tests and creates directories, runs the dialog loops that ask the user for a directory through
 * SetupUi, forms the chooser's proposed path, and fills the replace window from file stamps.
 * AskToCreateDirectory hands over to PickANewDir when the user wants another directory, and
 * PickANewDir goes on to CreatePath after a yes. FillReplaceFields calls ReadFileStamp once for
 * each file and writes to the debug log when one cannot be read.
 */
#include "setup/DirectoryOps.h"

#include "common/Paths.h"
#include "common/Text.h"

#include <sys/stat.h>

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

bool DirectoryExists(const std::string& directory)
{
    std::string d = directory;
    // Only one separator is dropped, and a lone "/" is kept because of the size test; an empty
    // string is never a directory.
    if (d.size() > 1 && d.back() == '/')
        d.pop_back();
    std::error_code ec;
    return !d.empty() && fs::is_directory(d, ec);
}

bool CreatePath(const std::string& directory)
{
    // ForcePath's own result is not used: success means the path exists afterwards, so a path that
    // already existed also counts.
    ForcePath(directory);
    return DirectoryExists(directory);
}

bool PickANewDir(std::string& directory, SetupUi& ui)
{
    for (;;) {
        // Cancel ends the loop at once; directory keeps whatever the chooser last left in it.
        if (!ui.chooseDirectory(directory))
            return false;
        if (DirectoryExists(directory))
            return true;
        // Answering no reopens the chooser rather than ending the loop.
        if (!ui.askYesNo("Directory:\r[ " + directory + " ]\rDoes Not Exists! Create IT?"))
            continue;
        // The directory passes through WithTrailingBackslash before it is created, so the caller
        // gets it back in that form.
        directory = WithTrailingBackslash(directory);
        if (CreatePath(directory))
            return true;
        // After a failed creation the warning is shown and the chooser opens again.
        ui.showWarning("Could Not Create Directory: " + directory);
    }
}

bool AskToCreateDirectory(std::string& directory, SetupUi& ui, const TDebugLog& debug)
{
    for (;;) {
        if (DirectoryExists(directory))
            return true;
        // A cancelled chooser falls through to the top, where existence is tested again and the
        // question is asked again; only Create, Skip or a successful pick end the loop, and Create
        // can still return false.
        switch (ui.askForDir(directory)) {
        case AskForDirAnswer::Create:
            return CreatePath(directory);
        case AskForDirAnswer::Skip:
            return false;
        case AskForDirAnswer::ChooseAnother:
            if (PickANewDir(directory, ui))
                return true;
            debug.Add("PickANewDir response = Cancel");
            break;
        }
    }
}

std::string LastComponent(const std::string& directory)
{
    std::string d = directory;
    // Every trailing separator is stripped, except for a lone "/": "/a/b/c//" becomes "/a/b/c",
    // whose BaseName is "c".
    while (d.size() > 1 && d.back() == '/')
        d.pop_back();
    return BaseName(d);
}

std::string ProposeDirectory(const std::string& treeDir, const std::string& leaf)
{
    std::string bareLeaf = leaf;
    while (!bareLeaf.empty() && bareLeaf.back() == '/')
        bareLeaf.pop_back();
    const std::string dir = WithTrailingBackslash(treeDir);
    // For example, treeDir "/opt/Game" with leaf "game/" gives "/opt/Game/" because the last
    // component matches without regard to case, while treeDir "/opt" with leaf "Game" gives
    // "/opt/" followed by "Game/".
    if (bareLeaf.empty() || SameText(LastComponent(treeDir), bareLeaf))
        return dir;
    return dir + bareLeaf + "/";
}

FileStamp ReadFileStamp(const std::string& path, const DateFormatter& formatter)
{
    FileStamp stamp;
    std::ifstream in(path, std::ios::binary);
    struct stat st;
    // Opening the stream tests that the file can be read, and stat supplies the time; an
    // unreadable path or a directory leaves ok false.
    if (!in || ::stat(path.c_str(), &st) != 0 || S_ISDIR(st.st_mode))
        return stamp;
    std::tm local{};
    const time_t t = st.st_mtime;
    if (!localtime_r(&t, &local))
        return stamp;
    CalendarTime c;
    // struct tm counts years from 1900 and months from 0, so tm_mon 0 becomes month 1.
    c.year = local.tm_year + 1900;
    c.month = local.tm_mon + 1;
    c.day = local.tm_mday;
    c.hour = local.tm_hour;
    c.minute = local.tm_min;
    c.second = local.tm_sec;
    c.dayOfWeek = local.tm_wday;
    stamp.ok = true;
    stamp.date = formatter.shortDate(c);
    stamp.time = formatter.longTime(c);
    return stamp;
}

ReplaceFields FillReplaceFields(const std::string& existingFile, const std::string& newFile,
                                const DateFormatter& formatter, const TDebugLog& debug)
{
    ReplaceFields f;
    f.oldName = existingFile;
    f.newName = BaseName(newFile);
    const FileStamp oldStamp = ReadFileStamp(existingFile, formatter);
    // When a stamp cannot be read, the old date and time keep "Error" while the new ones stay
    // empty.
    if (oldStamp.ok) {
        f.oldDate = oldStamp.date;
        f.oldTime = oldStamp.time;
    } else {
        debug.Add("dosDate Check: Could not open OLD file: " + existingFile);
        debug.Add("dosDate Old Check = -1");
    }
    const FileStamp newStamp = ReadFileStamp(newFile, formatter);
    if (newStamp.ok) {
        f.newDate = newStamp.date;
        f.newTime = newStamp.time;
    } else {
        debug.Add("dosDate Check: Could not open NEW file");
        debug.Add("dosDate New Check = -1");
    }
    return f;
}
