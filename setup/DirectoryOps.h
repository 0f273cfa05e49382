#pragma once
// The directory operations of the run: the create-directory question with its chooser
// loop, the chooser's proposal rule and the file stamps of the replace window.

#include "common/DateFormatter.h"
#include "setup/DebugLog.h"
#include "setup/SetupUi.h"

#include <string>

// Existence test of a directory (one trailing separator dropped).
bool DirectoryExists(const std::string& directory);
// Creates every missing level of the path; true when the whole path exists afterwards.
bool CreatePath(const std::string& directory);

// The chooser loop: the chooser until a directory that exists or could be created is
// chosen (true), or Cancel (false). directory holds the last choice.
bool PickANewDir(std::string& directory, SetupUi& ui);

// The create-directory question: true when the directory exists afterwards (or another
// existing one was chosen; directory then holds it).
bool AskToCreateDirectory(std::string& directory, SetupUi& ui, const TDebugLog& debug);

// The last component of a directory ("/a/b/c/" -> "c").
std::string LastComponent(const std::string& directory);

// What the chooser's edit field proposes when its tree stands at treeDir: treeDir with a
// trailing separator, followed by leaf unless treeDir's last component is already leaf
// (letter case ignored). leaf is given with or without its trailing separator.
std::string ProposeDirectory(const std::string& treeDir, const std::string& leaf);

// The stamp of a file as the replace window shows it.
struct FileStamp
{
    bool ok = false;
    std::string date;
    std::string time;
};

// Opens the file for reading and takes its last-write stamp in local time, formatted with
// the system's short date and short time pictures of formatter (shortDate / longTime).
FileStamp ReadFileStamp(const std::string& path, const DateFormatter& formatter);

// The replace window's six fields. Existing date and time read "Error" unless filled.
struct ReplaceFields
{
    std::string oldName, oldDate = "Error", oldTime = "Error";
    std::string newName, newDate, newTime;
};

ReplaceFields FillReplaceFields(const std::string& existingFile, const std::string& newFile,
                                const DateFormatter& formatter, const TDebugLog& debug);
