#include "kelvane/monitor/NodeMonitor.h"

#include "common/FileTime.h"
#include "common/Text.h"
#include "kelvane/monitor/KelvaneSettings.h"
#include "wcsrv/WildcatServer.h"

#include <cstdio>

namespace {

const char* const GettingUserOnline = "Getting User Online";
const char* const NodeStatusPrefix = "Node Status: ";
const char* const AccessViolation = "Node List Access Violation!";
const char* const LogPrefix = "  --NLEAV- 0: ";

// Minutes of the day of an "hh:mm" text; a part that is not all digits counts as 0.
int MinutesOfDay(const std::string& hhmm)
{
    const auto colon = hhmm.find(':');
    const std::string_view text(hhmm);
    const std::string_view hours = text.substr(0, colon);
    const std::string_view minutes = colon == std::string::npos ? std::string_view() : text.substr(colon + 1);
    int32_t h = 0;
    int32_t m = 0;
    if (!ParseDigits(hours, h))
        h = 0;
    if (!ParseDigits(minutes, m))
        m = 0;
    return h * 60 + m;
}

} // namespace

NodeMonitor::NodeMonitor(WildcatServer& server, MonitorStore& store, MonitorHooks& hooks,
                         NodeMonitorView& view, const KelvaneSettings& settings, const Clock& clock)
    : m_server(server), m_store(store), m_hooks(hooks), m_view(view), m_settings(settings), m_clock(clock)
{
}

std::string NodeMonitor::StatusText(int32_t status, int32_t refusalMode, int& image)
{
    image = status >= nsSigningOn ? 3 : 2;
    switch (status) {
    case nsIdle:
        return refusalMode == 0 ? "Ready" : (refusalMode == 1 ? "Refuse Login" : "Down");
    case nsWaitingForCall:
        return refusalMode == 1 ? "Waiting to refuse call" : "Waiting for call";
    case nsSigningOn:
        return "User Signing On";
    case nsUserOn:
        return GettingUserOnline;
    default:
        image = 2;
        return "Unknown Status " + IntText(status);
    }
}

int NodeMonitor::TimeOn(uint64_t startStamp, uint64_t latestStamp)
{
    int minutes = MinutesOfDay(FileTimeTimeText(latestStamp)) - MinutesOfDay(FileTimeTimeText(startStamp));
    if (minutes < 0)
        minutes += 1440;
    return minutes;
}

std::string NodeMonitor::ClockText(const CalendarTime& t)
{
    const int hour12 = t.hour % 12 == 0 ? 12 : t.hour % 12;
    char buf[32];
    std::snprintf(buf, sizeof buf, "%d:%02d %s", hour12, t.minute, t.hour < 12 ? "am" : "pm");
    return buf;
}

void NodeMonitor::clearSlots()
{
    for (NodeSlot& s : m_slots)
        s.clear();
    m_onlineCount = 0;
}

void NodeMonitor::lastCallerColumns(int node, std::string& caller, std::string& security)
{
    TUserRec user;
    TLastCallerRec last;
    if (m_store.ReadLastCaller(1, node, last)) {
        int32_t cursor = 0;
        m_server.GetUserById(static_cast<uint32_t>(last.userId()), user, cursor);
    }
    security = user.SecurityProfile(0);
    if (TrimBlanks(user.name()).empty()) {
        caller = " ";
        security = " ";
    } else {
        caller = user.name();
    }
}

void NodeMonitor::rebuildNodeList()
{
    m_view.clearRows();
    m_rows.clear();
    if (!m_settings.nodeListOn)
        return;
    m_rows.reserve(static_cast<std::size_t>(m_settings.maxNodes()) + 1);
    for (int n = 1; n <= m_settings.maxNodes(); ++n) {
        NodeRow row;
        row.node = PadText(IntText(n), ' ', 3, "L");
        lastCallerColumns(n, row.caller, row.security);
        row.status = " ";
        row.speed = " ";
        row.timeOn = " ";
        row.image = 2;
        m_rows.push_back(row);
        m_view.addRow(row);
    }
}

bool NodeMonitor::writeRow(int node, const NodeRow& row, const std::vector<std::string>& logLines)
{
    try {
        m_view.setRow(node, row);
        m_rows[static_cast<std::size_t>(node - 1)] = row;
        return true;
    } catch (...) {
        m_view.setStatusText(AccessViolation);
        m_view.repaintWindow();
        for (const std::string& line : logLines)
            m_store.WriteErrorLog(LogPrefix + line);
        return false;
    }
}

void NodeMonitor::WaitingForCallTimerTimer()
{
    m_unansweredThisPoll = false;
    statePass();
    eventTick();
    onlinePass();
}

void NodeMonitor::statePass()
{
    const bool listOn = m_settings.nodeListOn;
    bool asked = false;
    for (int n = 1; n <= m_settings.maxNodes(); ++n) {
        if (slot(n).userId != 0)
            continue;
        TWildcatNodeInfo info;
        asked = true;
        if (!m_server.GetNodeInfo(n, info)) {
            // A board that does not answer is not asked for the other nodes in this poll: each
            // question would wait for it again and hold up the window.
            if (m_server.LastError() == ServerError::Unavailable) {
                m_unansweredThisPoll = true;
                noteBoardState(false);
                return;
            }
            continue;
        }
        noteBoardState(true);

        std::string timeText;
        std::string speedColumn;
        std::string caller;
        bool lastCallerColumn = false;
        int image = 2;
        const int32_t status = info.Status();
        const std::string statusText = StatusText(status, info.RefusalMode(), image);

        if (status == nsIdle || status == nsWaitingForCall) {
            timeText = "        Time: " + ClockText(m_clock.now());
            lastCallerColumn = true;
        } else if (status == nsSigningOn || status == nsUserOn) {
            if (status == nsUserOn) {
                if (listOn) {
                    if (rowExists(n) &&
                        !SameText(m_rows[static_cast<std::size_t>(n - 1)].status, GettingUserOnline))
                        startFollowing(n, 0);
                } else {
                    // With the list hidden every caller not yet followed is followed; the status
                    // line, which shows one node only, cannot tell whether this node's caller is.
                    startFollowing(n, 0);
                }
            }
            caller = "--------------";
            speedColumn = info.Speed();
        }

        if (listOn && rowExists(n) && !SameText(m_rows[static_cast<std::size_t>(n - 1)].status, statusText)) {
            NodeRow row = m_rows[static_cast<std::size_t>(n - 1)];
            std::string lastName;
            std::string lastSecurity;
            lastCallerColumns(n, lastName, lastSecurity);
            row.caller = lastCallerColumn ? lastName : caller;
            row.security = lastSecurity;
            row.status = statusText;
            row.speed = speedColumn;
            row.timeOn = " ";
            row.image = image;
            writeRow(n, row, {"preset", statusText, speedColumn, "set to space"});
        }

        if (n == m_settings.currentNode())
            m_view.setStatusText(NodeStatusPrefix + statusText + timeText);
    }
}

void NodeMonitor::noteBoardState(bool answering)
{
    if (answering == !m_boardDown)
        return;
    m_boardDown = !answering;
    const char* text = answering ? BoardBackText : BoardDownText;
    m_view.setStatusText(text);
    m_view.repaintWindow();
    m_store.WriteErrorLog(text);
}

void NodeMonitor::eventTick()
{
    if (!m_settings.eventsOn)
        return;
    if (++m_eventTick > 9) {
        m_eventTick = 0;
        m_hooks.CheckEvents();
    }
}

void NodeMonitor::startFollowing(int node, uint8_t navigator)
{
    NodeSlot& s = slotRef(node);
    TWildcatNodeInfo info;
    if (s.userId != 0 || !m_server.GetNodeInfo(node, info))
        return;
    // A record without a caller (the caller left since the state pass) starts nothing: a slot
    // with user id 0 follows no one and must not be counted.
    if (static_cast<int32_t>(info.UserId()) <= 0)
        return;
    s.signingOn = 1;
    s.navigator = navigator;
    m_hooks.PlayEventSound("User Signing On");
    s.userId = static_cast<int32_t>(info.UserId());
    // What the node record knows of the call already: a caller who is gone by the online pass
    // of this same poll is still recorded with the speed and times of the call.
    takeKnownValues(s, info);
    if (m_onlineCount < 0)
        m_onlineCount = 0;
    ++m_onlineCount;
    if (node == m_settings.currentNode())
        m_view.setStatusText("User Signing On. " + IntText(s.userId));
}

void NodeMonitor::onlinePass()
{
    if (m_onlineCount == 0 || m_unansweredThisPoll)
        return;
    const bool listOn = m_settings.nodeListOn;
    for (int n = 1; n <= m_settings.maxNodes(); ++n) {
        m_view.letMessagesRun();
        NodeSlot& s = slotRef(n);
        TWildcatNodeInfo info;
        if (s.userId <= 0)
            continue;
        if (!m_server.GetNodeInfo(n, info)) {
            // The callers stay followed while the board does not answer.
            if (m_server.LastError() == ServerError::Unavailable) {
                noteBoardState(false);
                return;
            }
            continue;
        }
        noteBoardState(true);

        const bool stillOn = info.Status() >= nsSigningOn;
        // A call other than the one followed: another user id, or the same caller's new call (a
        // start stamp other than the known one).
        const bool newCaller =
            stillOn && static_cast<int32_t>(info.UserId()) > 0 &&
            (static_cast<int32_t>(info.UserId()) != s.userId ||
             (info.StartTime() != 0 && s.startStamp != 0 && info.StartTime() != s.startStamp));
        if (newCaller) {
            // Another call took the node since the last poll: the earlier call has ended and is
            // recorded as any log-off; the new caller is followed as the state pass would.
            callerLeft(n);
            if (info.Status() == nsUserOn)
                startFollowing(n, 0);
            if (s.userId == 0)
                continue;
        }
        const std::string activity = info.Activity();
        std::string timeOnText;
        if (stillOn) {
            takeKnownValues(s, info);
            if (UpperText(activity).find("NAVIGAT") != std::string::npos)
                s.navigator = 1;
            timeOnText = IntText(TimeOn(s.startStamp, s.latestStamp));

            if (listOn && rowExists(n)) {
                const NodeRow& current = m_rows[static_cast<std::size_t>(n - 1)];
                if (newCaller || !SameText(current.status, activity) ||
                    !SameText(current.timeOn, timeOnText)) {
                    NodeRow row = current;
                    TUserRec user;
                    int32_t cursor = 0;
                    if (m_server.GetUserById(static_cast<uint32_t>(s.userId), user, cursor)) {
                        row.caller = user.name();
                        row.security = user.SecurityProfile(0);
                    } else {
                        row.caller = info.UserName();
                        row.security = "could not get user ";
                    }
                    row.status = activity;
                    row.speed = info.Speed();
                    row.timeOn = timeOnText;
                    row.image = 3;
                    if (writeRow(n, row, {info.UserName(), activity, info.Speed(), timeOnText}))
                        m_view.repaintWindow();
                }
            }
        }

        if (n == m_settings.currentNode())
            m_view.setStatusText("Online: " + info.UserName() + "  Activity: " + activity +
                                 "  TimeOn: " + timeOnText);

        if (!stillOn)
            callerLeft(n);
    }
}

void NodeMonitor::takeKnownValues(NodeSlot& s, const TWildcatNodeInfo& info)
{
    // A value the node record does not hold (no speed text, no stamp) never replaces one the
    // slot holds.
    if (!info.Speed().empty())
        s.setSpeedText(info.Speed());
    if (info.StartTime() != 0)
        s.startStamp = info.StartTime();
    if (info.LastStatusTime() != 0)
        s.latestStamp = info.LastStatusTime();
}

void NodeMonitor::callerLeft(int node)
{
    NodeSlot& s = slotRef(node);
    const int32_t userId = s.userId;
    if (!m_store.ExtraRecordExists(userId))
        m_view.setCaption(m_store.AddExtraRecord(userId) ? "User Added" : "User NOT Added");
    m_store.AddLastCaller(node, s);

    TUserRec user;
    int32_t cursor = 0;
    FinishedCall call;
    call.node = node;
    call.slot = s;
    call.minutes = TimeOn(s.startStamp, s.latestStamp);
    if (m_server.GetUserById(static_cast<uint32_t>(userId), user, cursor)) {
        call.name = user.name();
        call.newUser = SameText(user.SecurityProfile(0), m_hooks.NewUserProfile());
        if (call.newUser)
            m_hooks.PlayEventSound("New User Logged Out");
    }

    // The caller's id and speed are kept for the log-off hook before the slot is cleared.
    const std::string speed = s.speedText();
    s.clear();
    --m_onlineCount;

    m_hooks.PlayEventSound("User Logged Out");
    m_hooks.CheckSysopMail();
    m_hooks.RefreshUserPanel();
    m_hooks.RunLogoffWcx(userId, node, speed, 4);
    m_hooks.CallFinished(call);
}
