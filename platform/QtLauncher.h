#pragma once
// Launcher on Qt: programs start detached (QProcess::startDetached, the parameter text split as
// a command line), documents open with the desktop's opener (QDesktopServices).

#include "platform/Launcher.h"

class QtLauncher : public Launcher
{
public:
    int open(const std::string& file, const std::string& params, const std::string& dir,
             int showMode = lsmNormal) override;
};
