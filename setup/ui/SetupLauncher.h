#pragma once
// Starts the installed application: a program detached with its parameter text split as a
// command line, anything else (a document, a directory) with the desktop's opener.

#include "platform/Launcher.h"

class SetupLauncher : public Launcher
{
public:
    int open(const std::string& file, const std::string& params, const std::string& dir,
             int showMode = lsmNormal) override;
};
