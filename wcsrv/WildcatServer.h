#pragma once
// The boundary to the board: every operation the programs ask of the server, under its name.
// Results are booleans (success), counts or ids as each operation says. A failed lookup
// leaves the record as it was. After a failed call, LastError() tells "no such user / record"
// apart from "the board did not answer".

#include "wcsrv/BoardRecords.h"
#include "wcsrv/UserRec.h"

#include <cstdint>
#include <string>

enum class ServerError
{
    None,        // the last call succeeded
    NotFound,    // the board answered: no such user, node, message or profile
    Unavailable, // the board did not answer (no context, database locked or unreadable)
};

class WildcatServer
{
public:
    virtual ~WildcatServer() = default;

    virtual bool WildcatServerConnect(void* window) = 0;
    virtual bool WildcatServerCreateContext() = 0;
    virtual bool WildcatServerDeleteContext() = 0;
    virtual bool LoginSystem() = 0;
    virtual bool LogoutUser() = 0;

    // node from 1
    virtual bool GetNodeInfo(int32_t node, TWildcatNodeInfo& info) = 0;

    virtual bool GetUserById(uint32_t id, TUserRec& user, int32_t& cursor) = 0;
    virtual bool GetUserByName(const std::string& name, TUserRec& user, int32_t& cursor) = 0;
    // index 0 = id order, 2 = name order; a walk starts with cursor -1.
    virtual bool GetFirstUser(int32_t index, TUserRec& user, int32_t& cursor) = 0;
    virtual bool GetNextUser(int32_t index, TUserRec& user, int32_t& cursor) = 0;
    virtual int32_t GetTotalUsers() = 0;
    // The server assigns the id and writes it into the record.
    virtual bool AddNewUser(TUserRec& user) = 0;
    // True when the name is already taken (the record then holds that user).
    virtual bool LookupName(const std::string& name, TUserRec& user) = 0;
    virtual bool UpdateUser(const TUserRec& user) = 0;
    virtual bool DeleteOtherUser(const TUserRec& user) = 0;

    virtual int32_t GetSecurityProfileCount() = 0;
    virtual int32_t GetAccessProfileCount() = 0;
    virtual bool GetSecurityProfileByIndex(int32_t index, TSecurityProfile& profile) = 0;
    virtual bool GetAccessProfileName(int32_t index, TSecurityProfile& profile) = 0;

    virtual int32_t GetConferenceCount() = 0;
    // Id of the first unread message for the user in the conference; 0 when none.
    virtual int32_t GetUserFirstUnread(uint32_t userId, int32_t conference) = 0;
    virtual bool GetMessageById(int32_t conference, int32_t id, TMsgHeader& msg) = 0;

    virtual bool GetMakewild(TMakewild& system) = 0;

    // Per-user variables; the value is at most 259 characters.
    virtual std::string GetUserVariable(uint32_t userId, const std::string& section, const std::string& key,
                                        const std::string& def) = 0;
    virtual bool SetUserVariable(uint32_t userId, const std::string& section, const std::string& key,
                                 const std::string& value) = 0;

    virtual ServerError LastError() const = 0;
};
