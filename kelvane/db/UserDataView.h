#pragma once
// What the local database operations show to the sysop: the first status-bar panel, the
// progress bar of the second panel, warning boxes, the caller list, the beep and the window
// caption. The main window implements it; tests record what arrives.

#include <string>

class UserDataView
{
public:
    virtual ~UserDataView() = default;

    // First panel of the status bar.
    virtual void setStatusText(const std::string& text) = 0;
    // Progress bar in the second panel: pos out of max.
    virtual void setProgress(int pos, int max) = 0;
    virtual void clearProgress() = 0;
    // Warning box with one OK button.
    virtual void showWarning(const std::string& text) = 0;
    // One entry added at the end of the caller list.
    virtual void addCallerListEntry(const std::string& text) = 0;
    // The system's exclamation beep.
    virtual void beep() = 0;
    // The main window's caption ("User Added" / "User NOT Added").
    virtual void setCaption(const std::string& text) = 0;
    // Lets pending window messages run during a long loop.
    virtual void letMessagesRun() {}
};
