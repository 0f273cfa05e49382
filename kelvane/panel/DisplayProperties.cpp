/*
 * Translates between the main window's DisplaySettings and the properties dialog's controls,
 * inverting both radio groups, and writes the dialog's values back on OK.
 */
#include "kelvane/panel/DisplayProperties.h"

#include "common/Text.h"

#include <algorithm>

void SetMaxNodes(DisplaySettings& settings, int64_t maxNodes)
{
    // MaxNodes is clamped first because CurrentNode's range depends on it. A request of 200 gives
    // 80, and a current node of 90 then becomes 80.
    settings.maxNodes = static_cast<int32_t>(std::clamp<int64_t>(maxNodes, 1, 80));
    settings.currentNode = std::clamp(settings.currentNode, 1, settings.maxNodes);
}

PropFormValues PropFormShow(const DisplaySettings& settings)
{
    PropFormValues values;
    values.maxNodesText = IntText(settings.maxNodes);
    values.winOnTop = settings.stayOnTop;
    values.hintsOn = settings.hintsOn;
    values.displayFields = settings.nodeListOn ? 0 : 1;
    values.nodeDoubleClick = settings.nodeDblClick ? 0 : 1;
    values.lastCallerList = settings.lastCallerListVisible;
    values.userNotes = settings.userNotesVisible;
    return values;
}

void PropFormApply(const PropFormValues& values, bool changed, DisplaySettings& settings)
{
    int32_t nodes = 0;
    // The node count is applied even when changed is false. Text that is not all digits leaves
    // MaxNodes as it was.
    if (ParseDigits(values.maxNodesText, nodes))
        SetMaxNodes(settings, nodes);
    if (!changed)
        return;
    settings.stayOnTop = values.winOnTop;
    settings.hintsOn = values.hintsOn;
    settings.nodeListOn = values.displayFields == 0;
    settings.nodeDblClick = values.nodeDoubleClick == 0;
    settings.lastCallerListVisible = values.lastCallerList;
    settings.splitterVisible = values.lastCallerList;
    // Turning the node list off forces the last-caller fields on. Turning it on leaves them as
    // they were.
    if (!settings.nodeListOn)
        settings.lastCallerFieldsVisible = true;
    settings.userNotesVisible = values.userNotes;
}
