#pragma once
// What the node monitor works with besides the board: the node list and status bar it writes
// (NodeMonitorView), the local database it feeds when a caller leaves (MonitorStore), and the
// actions a log-off and the event tick start (MonitorHooks). The main window implements the
// view; the program puts TUserData behind the store and the setup file, mail check, user
// panel, wcCODE runner and event scheduler behind the hooks. Tests record what arrives.

#include "kelvane/db/LastCallerRec.h"
#include "kelvane/db/NodeSlot.h"

#include <cstdint>
#include <string>

// One row of NodeListView: node n is row n.
struct NodeRow
{
    std::string node;     // "Node": the number right-aligned in three characters
    std::string caller;   // "Current/Last Caller"
    std::string security; // "Security"
    std::string status;   // "Activity/Status"
    std::string speed;    // "Speed"
    std::string timeOn;   // "Time On"
    int image = 2;        // 2 no caller, 3 a caller on the node

    bool operator==(const NodeRow&) const = default;
};

class NodeMonitorView
{
public:
    virtual ~NodeMonitorView() = default;
    // NodeListView
    virtual void clearRows() = 0;
    virtual void addRow(const NodeRow& row) = 0;
    // Rewrites row n (from 1) and redraws it. May throw; the monitor recovers.
    virtual void setRow(int node, const NodeRow& row) = 0;
    // First panel of StatusBar1.
    virtual std::string statusText() const = 0;
    virtual void setStatusText(const std::string& text) = 0;
    // Window caption.
    virtual void setCaption(const std::string& text) = 0;
    virtual void repaintWindow() {}
    // Lets pending window messages run (before each node of the online pass).
    virtual void letMessagesRun() {}
};

// The local user and last-caller database as the monitor uses it (TUserData).
class MonitorStore
{
public:
    virtual ~MonitorStore() = default;
    // Record index (from 1) of pl_last.<node>.
    virtual bool ReadLastCaller(int index, int node, TLastCallerRec& record) = 0;
    virtual bool ExtraRecordExists(int32_t userId) = 0;
    virtual bool AddExtraRecord(int32_t userId) = 0;
    // Records the finished call in pl_last.<node> and pl_last.all.
    virtual bool AddLastCaller(int node, const NodeSlot& slot) = 0;
    // Appends a line to ERROR.LOG.
    virtual void WriteErrorLog(const std::string& message) = 0;
};

// A call that ended, as the monitor saw it at the caller's log-off.
struct FinishedCall
{
    int node = 0;
    NodeSlot slot;        // the caller's slot as it stood: user id, navigator, speed, stamps
    std::string name;     // the caller's name as the board holds it (Windows-1252)
    bool newUser = false; // the caller had the new-user profile
    int minutes = 0;      // time on, as the node list showed it
};

// Sounds and the actions that other parts of Kelvane take on a log-off and on the event tick.
// Each does nothing until the part behind it is wired.
class MonitorHooks
{
public:
    virtual ~MonitorHooks() = default;
    // PlayEventSound: "User Signing On", "User Logged Out", "New User Logged Out".
    virtual void PlayEventSound(const std::string&) {}
    // The new-user security profile of the setup (NewUser Profile).
    virtual std::string NewUserProfile() { return "New User"; }
    // The sysop mail check.
    virtual void CheckSysopMail() {}
    // Refresh of the user panel (position 1).
    virtual void RefreshUserPanel() {}
    // The log-off wcCODE hook: the caller who left, the node, the speed text and the type.
    virtual void RunLogoffWcx(int32_t /*userId*/, int /*node*/, const std::string& /*speed*/, int /*type*/) {}
    // The event check, on every tenth poll while events are on.
    virtual void CheckEvents() {}
    // Every finished call, after it was recorded in the last-caller files (the call history).
    virtual void CallFinished(const FinishedCall& /*call*/) {}
};
