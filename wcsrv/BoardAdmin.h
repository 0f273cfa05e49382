#pragma once
// Making and changing a board: what wcctl does, and what tests use to build the board they read
// through SqliteBoard.
//
// A board with three users in a temporary directory, in one line:
//
//   BoardAdmin::CreateTestBoard(dir, {"Ann Archer", "Bob Baker", "Cy Cole"});
//   // sysop "Sysop" (id 1), then Ann = 2, Bob = 3, Cy = 4, all in profile "New User";
//   // nodes 1 to 10 waiting for a call, 11 to 80 down; BBS name "Kelvane Test BBS".
//
// More control:
//
//   BoardOptions options;                       // sysopName, bbsName, nodes
//   options.sysopName = "Dana Whitfield";
//   BoardAdmin::Create(dir, options);           // false when dir holds a board already
//   BoardAdmin admin(dir);                      // opens it; admin.ok(), admin.error()
//   uint32_t id = admin.addUser("Eve Ellis", "Regular", "secret");    // 0 on failure
//   admin.addMessage(0, "Eve Ellis", "Dana Whitfield", "Hello");      // unread mail, returns its number
//   admin.beginLogon(3, "Eve Ellis", "28800", false);                 // node 3: status 2
//   admin.completeLogon(3);                                           // status 3
//   admin.setActivity(3, "Reading messages");
//   admin.logoff(3);                 // status 1 again; the call goes to activity.3
//
// The board's parts: security profiles "Sysop", "Co-Sysop", "Validated", "Regular",
// "New User", "Guest"; access profiles "Message Access", "File Access", "Doors", "Internet",
// "Chat"; conferences 0 "Private Mail", 1 "General", 2 "Sysop Corner", 3 "Programming",
// 4 "Buy & Sell". Mail goes to conference 0; in the other conferences a message may go to
// "All". A message's next-message number is the next message in its conference to the same
// addressee (0 for the last); the first unread message of a user is the first one addressed to
// the user (or to All outside conference 0) after the user's last-read number.
//
// Texts are Windows-1252 bytes. Every operation is one short transaction; when it fails,
// nothing is changed and status() / error() say why (error() is one line).

#include "wcsrv/BoardRecords.h"
#include "wcsrv/UserRec.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class Clock;

struct BoardOptions
{
    std::string sysopName = "Sysop";
    std::string bbsName = "Kelvane Test BBS";
    int nodes = 10; // nodes waiting for a call (1 to 80); the others are down
};

class BoardAdmin
{
public:
    enum class Status {
        Ok,
        NoBoard, // no board in the directory, or it cannot be opened
        BadNode, // a node outside 1 to 80
        NoSuchUser,
        NameTaken,
        NoSuchProfile,
        NoSuchConference,
        NodeBusy,   // a caller is on the node already, or the user is on another node
                    // (unless the account allows multiple logins)
        NoCaller,   // no caller on the node
        NodeClosed, // the node refuses calls or is down
        BadValue,   // a text too long for its field, an empty name, a count out of range
        Failed,     // the database or a file could not be written
    };

    // Creates a board in dir (the directory is made when missing): the sysop's account (id 1,
    // profile "Sysop"), profiles, conferences, the 80 nodes, the system record and the
    // stand-ins. populate, when given, fills the board before it appears under its name. False,
    // with nothing left behind, when dir holds a board already or anything fails.
    static bool Create(const std::string& dir, const BoardOptions& options = {}, std::string* error = nullptr,
                       const std::function<bool(BoardAdmin&)>& populate = {});
    // Create with the default options, then one user per name (profile "New User").
    static bool CreateTestBoard(const std::string& dir, const std::vector<std::string>& userNames,
                                std::string* error = nullptr);

    // Opens the board in dir. clock: the time for stamps (the system clock when null).
    explicit BoardAdmin(const std::string& dir, const Clock* clock = nullptr);
    ~BoardAdmin();
    BoardAdmin(const BoardAdmin&) = delete;
    BoardAdmin& operator=(const BoardAdmin&) = delete;

    bool ok() const { return m_status == Status::Ok; }
    Status status() const { return m_status; }
    const std::string& error() const { return m_error; }
    const std::string& directory() const { return m_dir; }

    // Runs work in one transaction: all of it is written, or nothing.
    bool batch(const std::function<bool()>& work);

    // Users. addUser gives a new account the defaults of a new caller; returns the id, 0 on failure.
    uint32_t addUser(const std::string& name, const std::string& profile = "New User",
                     const std::string& password = "");
    uint32_t addUser(TUserRec& user); // the whole record; its id is set
    bool findUser(const std::string& name, TUserRec& user);
    bool findUser(uint32_t id, TUserRec& user);
    bool updateUser(const TUserRec& user);
    std::vector<TUserRec> users(bool byName = false);
    int userCount();
    bool setUserVariable(uint32_t userId, const std::string& section, const std::string& key,
                         const std::string& value);

    // Profiles (kind 0 security, 1 access) and conferences, in their order.
    std::vector<std::string> profiles(int kind);
    // The profile's name as the board spells it, found without regard to case; empty if none.
    std::string findProfile(int kind, const std::string& name);
    std::vector<std::string> conferences();

    // Messages. to may be "All" outside conference 0. posted 0 = now. Returns the message's
    // number, 0 on failure.
    int32_t addMessage(int32_t conference, const std::string& from, const std::string& to,
                       const std::string& subject, uint64_t posted = 0);
    bool markRead(int32_t conference, int32_t number);
    bool setLastRead(uint32_t userId, int32_t conference, int32_t number);
    bool message(int32_t conference, int32_t number, TMsgHeader& msg);

    // System record.
    bool system(TMakewild& rec);

    // Nodes 1 to 80.
    bool nodeInfo(int node, TWildcatNodeInfo& info);
    bool setNodeInfo(int node, const TWildcatNodeInfo& info); // the whole record, as given
    int configuredNodes();
    // A caller's life: status 2, then 3; activity changes; log-off (status 1, or 0 on a node
    // that is down) appends the call to the node's activity log.
    bool beginLogon(int node, const std::string& name, const std::string& speed, bool navigator);
    bool completeLogon(int node);
    bool setActivity(int node, const std::string& text);
    bool logoff(int node);
    bool refuse(int node); // refusal mode 1: new calls are refused
    bool down(int node);   // refusal mode 2: status 0 once no caller is on
    bool up(int node);     // refusal mode 0: status 1 once no caller is on
    // Moves the node's latest stamp on (a caller still on).
    bool touch(int node);

    // Appends a call, as lines, to the node's activity log ("---" before it when the log holds
    // a call already), with CR LF line ends.
    bool appendActivityLog(int node, const std::vector<std::string>& lines);

private:
    struct Private;
    BoardAdmin(); // for Create
    bool fail(Status status, std::string text);
    bool succeed();
    bool checkNode(int node);
    uint64_t now() const;

    std::string m_dir;
    Status m_status = Status::Ok;
    std::string m_error;
    std::unique_ptr<Private> d;
};

// One-line text of a status, for messages.
const char* BoardAdminStatusText(BoardAdmin::Status status);
