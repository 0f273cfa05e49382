/*
 * Fills an ActivityStart for the selected entry; when the node's log is not a regular file, the
 * name and time stay empty.
 */
#include "kelvane/activity/ActivityStart.h"

#include "common/Text.h"
#include "kelvane/activity/ActivitySearch.h"
#include "kelvane/panel/NewUserMark.h"

#include <sys/stat.h>

ActivityStart PrepareActivityView(const ActivityStartInput& in)
{
    ActivityStart s;
    s.logPath = NodeActivityLogPath(in.wcHomeDir, in.node);
    struct stat st
    {
    };
    s.logExists = ::stat(s.logPath.c_str(), &st) == 0 && S_ISREG(st.st_mode);
    if (!s.logExists)
        return s;
    s.userName = std::string(TrimBlanks(StripNewUserMark(in.entryText, in.highlightOn, in.mark)));
    std::string logon;
    // Record indexes start at 1, so list position 0 reads record 1; a failed read leaves the time
    // empty.
    if (in.lastCallerMode && in.readLogonTime && in.readLogonTime(in.position + 1, logon))
        s.timeText = logon;
    return s;
}
