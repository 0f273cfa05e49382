#pragma once
// The node monitor: polls every node through GetNodeInfo, keeps NodeListView and the status
// line up to date, and follows each caller from sign-on (status 2, then 3) to log-off (below 2).
// A caller who left is recorded in the local database, and the log-off actions run.
//
// The main window's WaitingForCallTimer calls WaitingForCallTimerTimer(); tests call it with a
// board and a fixed clock.

#include "common/Clock.h"
#include "kelvane/db/NodeSlot.h"
#include "kelvane/monitor/MonitorServices.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class KelvaneSettings;
class WildcatServer;
struct TWildcatNodeInfo;

class NodeMonitor
{
public:
    static constexpr int MaxNodeCount = 80;

    NodeMonitor(WildcatServer& server, MonitorStore& store, MonitorHooks& hooks, NodeMonitorView& view,
                const KelvaneSettings& settings, const Clock& clock);

    // Rebuild of the node list (column widths are the window's).
    void rebuildNodeList();
    // One poll: the state pass, the event tick and the online pass.
    void WaitingForCallTimerTimer();
    void statePass();
    void eventTick();
    void onlinePass();
    // Start following node n with the navigator mark.
    void startFollowing(int node, uint8_t navigator);
    // All slots and the online count cleared.
    void clearSlots();
    // False from the poll in which the board stopped answering (locked, unreadable, gone)
    // until the poll in which it answers again.
    bool boardAnswering() const { return !m_boardDown; }

    static constexpr const char* BoardDownText =
        "The board does not answer (it is locked, unreadable or gone); Kelvane keeps trying.";
    static constexpr const char* BoardBackText = "The board answers again.";

    const NodeSlot& slot(int node) const { return m_slots[static_cast<std::size_t>(node - 1)]; }
    int onlineCount() const { return m_onlineCount; }
    int eventTickCount() const { return m_eventTick; }
    // The rows as last written to the view (index 0 = node 1).
    const std::vector<NodeRow>& rows() const { return m_rows; }

    // The status text of the table for a node record's status and refusal mode; the image in
    // image (2 no caller, 3 a caller).
    static std::string StatusText(int32_t status, int32_t refusalMode, int& image);
    // Minutes from the clock time of the start stamp to that of the latest one, across midnight.
    static int TimeOn(uint64_t startStamp, uint64_t latestStamp);
    // "h:nn am/pm": 15:05 gives "3:05 pm".
    static std::string ClockText(const CalendarTime& t);

private:
    NodeSlot& slotRef(int node) { return m_slots[static_cast<std::size_t>(node - 1)]; }
    bool rowExists(int node) const { return node >= 1 && node <= static_cast<int>(m_rows.size()); }
    // The newest caller of the node: name and security profile name, or blanks.
    void lastCallerColumns(int node, std::string& caller, std::string& security);
    // Writes the row; a failure shows "Node List Access Violation!" and logs the lines.
    bool writeRow(int node, const NodeRow& row, const std::vector<std::string>& logLines);
    void callerLeft(int node);
    // Copies the speed and stamps that the node record holds into the slot.
    static void takeKnownValues(NodeSlot& slot, const TWildcatNodeInfo& info);
    // Says once on the status line and in ERROR.LOG that the board stopped or started answering.
    void noteBoardState(bool answering);

    WildcatServer& m_server;
    MonitorStore& m_store;
    MonitorHooks& m_hooks;
    NodeMonitorView& m_view;
    const KelvaneSettings& m_settings;
    const Clock& m_clock;
    std::array<NodeSlot, MaxNodeCount> m_slots{};
    std::vector<NodeRow> m_rows;
    int m_onlineCount = 0;
    int m_eventTick = 0;
    bool m_boardDown = false;
    bool m_unansweredThisPoll = false;
};
