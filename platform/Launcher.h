#pragma once
// Starting programs and documents ("open"). Executables start detached with the parameter
// text split as a command line; documents open with the desktop's opener. The result is
// shell-style: 32 or more means started; below 32 is the reason it failed.

#include <string>

enum LauncherShowMode {
    lsmNormal = 1,
    lsmMinimizedNoActivate = 7,
    lsmShow = 5, // shown in its current size and position
};

class Launcher
{
public:
    virtual ~Launcher() = default;
    // file: a program or document; params: the parameter text; dir: the working directory
    // (empty = the file's directory for programs, the current one otherwise).
    virtual int open(const std::string& file, const std::string& params, const std::string& dir,
                     int showMode = lsmNormal) = 0;
};

// Failure codes (below 32).
enum LauncherError {
    leOutOfResources = 0,
    leFileNotFound = 2,
    lePathNotFound = 3,
    leAccessDenied = 5,
    leNoAssociation = 31,
    leStarted = 42,
};
