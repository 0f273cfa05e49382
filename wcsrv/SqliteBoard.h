#pragma once
// The board server: the WildcatServer operations on a board kept in one SQLite database
// (board.db in the board directory). Several processes may use one board at once: the database
// runs in WAL mode with a busy timeout, and every change is one short transaction.
//
//   SqliteBoard board(dir);           // or SqliteBoard board(DefaultBoardDirectory());
//   board.WildcatServerConnect(nullptr);   // true when dir holds a board
//   board.WildcatServerCreateContext();    // opens the database
//   board.LoginSystem();
//
// To make a board (for a test, say), see BoardAdmin.h: BoardAdmin::CreateTestBoard(dir, names).
//
// Every call before a context exists fails with ServerError::Unavailable; counts are then 0. A failed lookup
// leaves the caller's record and cursor as they were; LastError() then says NotFound (the board
// answered: no such user, node, message or profile; also a refused add or rename) or
// Unavailable (no context, or the database is missing, locked or unreadable).
//
// The database stays open between calls. When its file is removed or replaced (a board
// restored from a copy), GetNodeInfo notices: the old database is closed, the calls fail with
// Unavailable while there is no file, and the next call opens the file that is there.
//
// Walks: index 0 runs in id order, index 2 in name order (names compared without regard to
// Windows-1252 letter case). The cursor is the id of the user last fetched; GetUserById and
// GetUserByName set it too, so a walk can go on from there. Walks read ahead in batches; a
// batch is dropped once any process has changed the board (checked at most every 20 ms, so a
// walk shows a change made elsewhere at most 20 ms late; lookups by id or name always read
// the board as it is).

#include "wcsrv/WildcatServer.h"

#include <memory>
#include <string>

class SqliteBoard : public WildcatServer
{
public:
    explicit SqliteBoard(std::string boardDirectory);
    ~SqliteBoard() override;
    SqliteBoard(const SqliteBoard&) = delete;
    SqliteBoard& operator=(const SqliteBoard&) = delete;

    const std::string& boardDirectory() const;
    // How long a call waits for a board locked by another process (default 3000 ms).
    void setBusyTimeout(int milliseconds);
    // Connect, create the context and log in, in one step.
    bool open();
    // A line saying why the last failed call failed (empty after a success).
    const std::string& lastErrorText() const;

    bool WildcatServerConnect(void* window) override;
    bool WildcatServerCreateContext() override;
    bool WildcatServerDeleteContext() override;
    bool LoginSystem() override;
    bool LogoutUser() override;

    bool GetNodeInfo(int32_t node, TWildcatNodeInfo& info) override;

    bool GetUserById(uint32_t id, TUserRec& user, int32_t& cursor) override;
    bool GetUserByName(const std::string& name, TUserRec& user, int32_t& cursor) override;
    bool GetFirstUser(int32_t index, TUserRec& user, int32_t& cursor) override;
    bool GetNextUser(int32_t index, TUserRec& user, int32_t& cursor) override;
    int32_t GetTotalUsers() override;
    bool AddNewUser(TUserRec& user) override;
    bool LookupName(const std::string& name, TUserRec& user) override;
    bool UpdateUser(const TUserRec& user) override;
    bool DeleteOtherUser(const TUserRec& user) override;

    int32_t GetSecurityProfileCount() override;
    int32_t GetAccessProfileCount() override;
    bool GetSecurityProfileByIndex(int32_t index, TSecurityProfile& profile) override;
    bool GetAccessProfileName(int32_t index, TSecurityProfile& profile) override;

    int32_t GetConferenceCount() override;
    int32_t GetUserFirstUnread(uint32_t userId, int32_t conference) override;
    bool GetMessageById(int32_t conference, int32_t id, TMsgHeader& msg) override;

    bool GetMakewild(TMakewild& system) override;

    std::string GetUserVariable(uint32_t userId, const std::string& section, const std::string& key,
                                const std::string& def) override;
    bool SetUserVariable(uint32_t userId, const std::string& section, const std::string& key,
                         const std::string& value) override;

    ServerError LastError() const override;

    // The longest value GetUserVariable hands back.
    static constexpr std::size_t MaxVariableLength = 259;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};
