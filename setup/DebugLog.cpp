/*
 * Appends a line to the log, writing the header first when the file is not there yet; an empty
 * path turns logging off.
 */
#include "setup/DebugLog.h"

#include "common/Paths.h"
#include "common/TextFile.h"

void TDebugLog::Add(const std::string& line) const
{
    if (m_path.empty())
        return;
    if (!PathExists(m_path)) {
        AppendTextLine(m_path, "Setup Debug.log");
        AppendTextLine(m_path, std::string(78, '-'));
    }
    AppendTextLine(m_path, line);
}
