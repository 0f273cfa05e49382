#pragma once
// What the main window hands the activity viewer for the selected entry of its caller list:
// the node's log, the name without the new-user mark and, in last-caller mode, the logon
// time of that call.

#include <functional>
#include <string>

struct ActivityStartInput
{
    std::string entryText; // the selected list entry
    int position = 0;      // its 0-based position in the list
    bool lastCallerMode = true;
    int node = 1;          // the current node
    std::string wcHomeDir; // the board's home directory
    bool highlightOn = false;
    std::string mark; // the new-user mark
    // The logon time text of record index (from 1) of the node's last-caller file; false
    // when the record cannot be read.
    std::function<bool(int index, std::string& logonTime)> readLogonTime;
};

struct ActivityStart
{
    std::string logPath;
    bool logExists = false; // when false the viewer stays empty
    std::string userName;
    std::string timeText;
};

ActivityStart PrepareActivityView(const ActivityStartInput& input);
