#pragma once
// What the sysop panel asks of the rest of Kelvane: the setup file, the local user database
// and the main window. Each is a small interface so that tests put their own behind it and
// the program puts adapters over the setup file and TUserData behind it.

#include "wcsrv/UserRec.h"

#include <cstdint>
#include <string>
#include <vector>

// The setup file (plsetup.cfg) as the panel reads and writes it.
class PanelSetup
{
public:
    virtual ~PanelSetup() = default;
    // SysopName, BBSName, wcHomeDir, wcInfo (descrambled), HighlightChar, Profile.
    virtual std::string ReadSetupText(const std::string& key) = 0;
    virtual bool ReadHighlight() = 0;
    virtual void PlayEventSound(const std::string& eventKey) = 0;
    // Stored program and parameters of tool-bar button n (1 to 12); true when the program exists.
    virtual bool ReadToolApp(int n, std::string& path, std::string& params) = 0;
    // Stores the program of button n (its parameters cleared); false when it was refused.
    virtual bool SetToolApp(int n, const std::string& path) = 0;
    // Empties button n; true when its picture and hint are to be cleared (BLANK.ICO exists).
    virtual bool ClearToolApp(int n) = 0;
};

// The facts of one call shown beside the user record: from a last-caller record in
// last-caller mode, from the user's extra record in all-users mode.
struct CallerFacts
{
    std::string connection;
    std::string speed;
    std::string logonTime;
    std::string logoffTime;
    std::string logoffDate;
};

// The local user and last-caller database (TUserData) as the panel uses it.
class PanelUserStore
{
public:
    virtual ~PanelUserStore() = default;
    // Adds the entries of the last callers of a node to the caller list (UserListBox); the
    // count, -2 when the file is missing or unreadable, -4 when a listed user is gone from
    // the board.
    virtual int ListLastCallers(int node) = 0;
    // Adds an entry for every user of the board to the caller list; the count.
    virtual int ListAllUsers() = 0;
    // ReadLastCaller of record `position` of the node's file, then LoadFromLastCaller: the
    // caller becomes the current user. False when the record cannot be read.
    virtual bool LoadLastCaller(int node, int position, CallerFacts& facts) = 0;
    // FindExtraRecord into a record of its own (the current user stays): the facts of the
    // user's extra record; false when the user has none.
    virtual bool FindExtraRecord(uint32_t userId, CallerFacts& facts) = 0;
    // The current user (TUserData's user record).
    virtual const TUserRec& CurrentUser() = 0;
    // What the user-properties openers do: the fetched user becomes the current user and
    // FindExtraRecord reads the current extra record; false when the extra record is missing.
    virtual bool MakeCurrentUser(const TUserRec& user) = 0;
    // The file part of the repair command: when pl_usr.dat exists, the repair of the user
    // file and then of the last-caller files, each failure shown as its warning.
    virtual void RepairDatabase() = 0;
};

// What the panel asks of the main window: status line, caption, timers and repaints.
class PanelWindow
{
public:
    virtual ~PanelWindow() = default;
    virtual int CurrentNode() = 0;
    virtual void SetStatusText(const std::string& text) = 0;
    // StatusBarUpdate: "Kelvane - Node " and the current node, then a repaint.
    virtual void StatusBarUpdate() = 0;
    virtual void Repaint() = 0;
    // Lets pending window messages run.
    virtual void ProcessMessages() = 0;
    virtual void Pause(int milliseconds) = 0;
    virtual void SetPollTimerEnabled(bool on) = 0;
    virtual void SetRepairTimerEnabled(bool on) = 0;
};
