/*
 * Reads and writes KelvaneSettings against kelvane.ini using the header's IniKey table. Loading
 * reads each key with ReadProfileInt and clamps it to its range. Saving turns every key into text,
 * collects them in one batch and writes the batch with a single WriteProfileStrings call. The node
 * count and the current node change only through setMaxNodes and setCurrentNode, which keep 1 ≤
 * current ≤ max ≤ 80.
 */
#include "kelvane/monitor/KelvaneSettings.h"

#include "common/Profile.h"
#include "common/Text.h"

#include <algorithm>
#include <vector>

namespace {

constexpr int64_t DayMs = 24LL * 60 * 60 * 1000;

// A value outside the key's range is pinned to the nearest bound; keys with Any/AnyMax pass
// unchanged.
int32_t Read(const std::string& file, const IniKey& key)
{
    return key.clamp(ReadProfileInt(file, key.section, key.name, key.def));
}

// Collects the keys that save writes in one rewrite of the file.
bool Write(std::vector<ProfileEntry>& batch, const IniKey& key, int64_t value)
{
    batch.push_back(ProfileEntry{key.section, key.name, IntText(value)});
    return true;
}

// Same order as columnWidths: entry i is read into and written from columnWidths[i].
const IniKey* const ColumnKeys[KelvaneSettings::ColumnCount] = {
    &KelvaneIni::NodeWidth,   &KelvaneIni::CallerWidth, &KelvaneIni::SecurityWidth,
    &KelvaneIni::StatusWidth, &KelvaneIni::SpeedWidth,  &KelvaneIni::TimeWidth};

} // namespace

void KelvaneSettings::setMaxNodes(int64_t n)
{
    m_maxNodes = static_cast<int>(std::clamp<int64_t>(n, KelvaneIni::MaxNodes.min, KelvaneIni::MaxNodes.max));
    // Re-clamps the current node to the new count: current 8 with setMaxNodes(5) becomes 5.
    setCurrentNode(m_currentNode);
}

void KelvaneSettings::setCurrentNode(int64_t n)
{
    m_currentNode = static_cast<int>(std::clamp<int64_t>(n, 1, m_maxNodes));
}

void KelvaneSettings::nextNode()
{
    // Wraps at the end: with 10 nodes, node 10 goes to 1.
    m_currentNode = m_currentNode + 1 > m_maxNodes ? 1 : m_currentNode + 1;
}

void KelvaneSettings::prevNode()
{
    m_currentNode = m_currentNode - 1 <= 0 ? m_maxNodes : m_currentNode - 1;
}

int KelvaneSettings::pollIntervalMs() const
{
    // A RefreshRate of 0 or below counts as 1 s. The 64-bit product avoids overflow, and the cap
    // keeps the result within int: 100000 s gives 100,000,000 ms, which becomes 86,400,000.
    const int64_t ms = std::max<int64_t>(refreshRate, 1) * 1000;
    return static_cast<int>(std::min(ms, DayMs));
}

int KelvaneSettings::mailIntervalMs() const
{
    if (sysopMailTimer == 0)
        return 20000;
    // Negative minutes count as 1 minute; 5 gives 300,000 ms.
    const int64_t ms = std::max<int64_t>(sysopMailTimer, 1) * 60000;
    return static_cast<int>(std::min(ms, DayMs));
}

void KelvaneSettings::load(const std::string& file)
{
    using namespace KelvaneIni;
    top = Read(file, Top);
    left = Read(file, Left);
    height = Read(file, Height);
    width = Read(file, Width);
    for (int i = 0; i < ColumnCount; ++i)
        columnWidths[i] = Read(file, *ColumnKeys[i]);
    // The order matters: the node count first, then the current node within it.
    setMaxNodes(ReadProfileInt(file, MaxNodes.section, MaxNodes.name, MaxNodes.def));
    // Read raw and clamped by the setters, so CurrentNode is limited by MaxNodes, not only by 80.
    setCurrentNode(ReadProfileInt(file, CurrentNode.section, CurrentNode.name, CurrentNode.def));
    refreshRate = Read(file, RefreshRate);
    hints = Read(file, Hints) != 0;
    eventsOn = Read(file, EventsOn) != 0;
    eventsResetToday = Read(file, EventsResetToday) != 0;
    eventsResetDate = Read(file, EventsResetDate);
    nodeDblClick = Read(file, NodeDblClick) != 0;
    nodeListOn = Read(file, NodeListOn) != 0;
    userListBoxOn = Read(file, UserListBoxOn) != 0;
    splitterPos = Read(file, SplitterPos);
    sysopMailTimer = Read(file, SysopMailTimer);
    sysopMailOn = Read(file, SysopMailONOFF) != 0;
    // Only a stored 1 means not on top; save writes 2 for on and 1 for off.
    stayOnTop = Read(file, Staytop) != 1;
}

bool KelvaneSettings::save(const std::string& file) const
{
    using namespace KelvaneIni;
    std::vector<ProfileEntry> batch;
    bool ok = Write(batch, Top, top) && Write(batch, Left, left) && Write(batch, Height, height) &&
              Write(batch, Width, width);
    for (int i = 0; ok && i < ColumnCount; ++i)
        ok = Write(batch, *ColumnKeys[i], columnWidths[i]);
    ok = ok && Write(batch, CurrentNode, m_currentNode) && Write(batch, MaxNodes, m_maxNodes) &&
           Write(batch, RefreshRate, refreshRate) && Write(batch, Hints, hints) &&
           Write(batch, EventsOn, eventsOn) && Write(batch, EventsResetToday, eventsResetToday) &&
           Write(batch, EventsResetDate, eventsResetDate) &&
           Write(batch, NodeDblClick, nodeDblClick) && Write(batch, NodeListOn, nodeListOn) &&
           Write(batch, UserListBoxOn, userListBoxOn) && Write(batch, SplitterPos, splitterPos) &&
           Write(batch, SysopMailTimer, sysopMailTimer) && Write(batch, SysopMailONOFF, sysopMailOn) &&
           Write(batch, Staytop, stayOnTop ? 2 : 1);
    // Write never fails, so the result depends only on the one rewrite of the file.
    return ok && WriteProfileStrings(file, batch);
}
