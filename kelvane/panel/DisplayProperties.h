#pragma once
// The rules of the display properties dialog (TPropForm, "View Properties"): what it shows
// from the main window's settings, and what OK writes back.

#include <cstdint>
#include <string>

// The main window's display settings that the dialog reads and writes.
struct DisplaySettings
{
    int32_t maxNodes = 10;
    int32_t currentNode = 1;
    bool stayOnTop = false;
    bool hintsOn = true;
    bool nodeListOn = true;
    bool nodeDblClick = true;
    bool lastCallerListVisible = true;
    bool splitterVisible = true;
    bool lastCallerFieldsVisible = false;
    bool userNotesVisible = true;

    bool operator==(const DisplaySettings&) const = default;
};

// The one setter of the node count: MaxNodes clamped to 1 .. 80 at once, then CurrentNode
// to 1 .. MaxNodes.
void SetMaxNodes(DisplaySettings& settings, int64_t maxNodes);

// What the dialog's controls hold.
struct PropFormValues
{
    std::string maxNodesText;   // lbMaxNodes
    bool winOnTop = false;      // ckbWinOnTop
    bool hintsOn = true;        // ckbHintsOn
    int displayFields = 0;      // DisplayFields: 0 "Node List", 1 "Last Caller Fields"
    int nodeDoubleClick = 0;    // NodeDoubleClick: 0 user properties, 1 wcView.exe
    bool lastCallerList = true; // Dis_LastCallerList
    bool userNotes = true;      // dis_UserNotes
};

// Dialog show: the controls from the settings.
PropFormValues PropFormShow(const DisplaySettings& settings);

// OK: a digits-only node count becomes MaxNodes (through SetMaxNodes); the other settings
// change only when the changed flag is set.
void PropFormApply(const PropFormValues& values, bool changed, DisplaySettings& settings);
