#pragma once
// The connection to the default board for one run: connect, open a context, log in; and the
// orderly logout at the end. ContextOpen and LoggedIn are kept for the whole run; there is no
// reconnect.

#include <cstdint>
#include <string>

class Prompter;
class WildcatServer;

class ServerSession
{
public:
    ServerSession(WildcatServer& server, Prompter& prompter) : m_server(server), m_prompter(prompter) {}

    // Connect (a failure is silent), create the context ("Failed to Login to Wildcat Server! [m2]"),
    // log in ("Failed to Login to Wildcat Server! [m3]"). True when logged in.
    bool Login(void* window);
    // Nothing without a context; LogoutUser when logged in ("Failed to Logout off System!"),
    // then delete the context ("Failed to Delete Context!").
    void Logout();

    bool ContextOpen() const { return m_contextOpen; }
    bool LoggedIn() const { return m_loggedIn; }

    // The sysop's user id on the board, -1 when the name is not found.
    int32_t LookUpSysop(const std::string& sysopName);
    int32_t SysopUserId() const { return m_sysopUserId; }

private:
    WildcatServer& m_server;
    Prompter& m_prompter;
    bool m_contextOpen = false;
    bool m_loggedIn = false;
    int32_t m_sysopUserId = -1;
};
