#pragma once
// A UserDataView that shows nothing: for work done without a window (reports from the command
// line, benchmarks, tests), where the local database operations have no status bar to talk to.

#include "kelvane/db/UserDataView.h"

class QuietUserDataView : public UserDataView
{
public:
    void setStatusText(const std::string&) override {}
    void setProgress(int, int) override {}
    void clearProgress() override {}
    void showWarning(const std::string&) override {}
    void addCallerListEntry(const std::string&) override {}
    void beep() override {}
    void setCaption(const std::string&) override {}
};
