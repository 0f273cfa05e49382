/*
 * Opens the run's one session with the board in a fixed order (connect, create a context, log in)
 * and takes it down in reverse, recording how far each step got so Logout undoes only what was
 * done.
 */
#include "kelvane/server/ServerSession.h"

#include "platform/Prompter.h"
#include "wcsrv/WildcatServer.h"

bool ServerSession::Login(void* window)
{
    if (!m_server.WildcatServerConnect(window))
        return false;
    m_contextOpen = m_server.WildcatServerCreateContext();
    if (!m_contextOpen) {
        m_prompter.showWarning("Failed to Login to Wildcat Server! [m2]");
        return false;
    }
    // The context stays marked open when login fails, so a later Logout still deletes it.
    m_loggedIn = m_server.LoginSystem();
    if (!m_loggedIn) {
        m_prompter.showWarning("Failed to Login to Wildcat Server! [m3]");
        return false;
    }
    return true;
}

void ServerSession::Logout()
{
    if (!m_contextOpen)
        return;
    if (m_loggedIn) {
        if (!m_server.LogoutUser())
            m_prompter.showWarning("Failed to Logout off System!");
        m_loggedIn = false;
    }
    if (!m_server.WildcatServerDeleteContext())
        m_prompter.showWarning("Failed to Delete Context!");
    m_contextOpen = false;
}

int32_t ServerSession::LookUpSysop(const std::string& sysopName)
{
    TUserRec user;
    int32_t cursor = -1;
    // A fresh cursor of -1 is passed; the result is kept for SysopUserId.
    m_sysopUserId = m_server.GetUserByName(sysopName, user, cursor) ? static_cast<int32_t>(user.Id()) : -1;
    return m_sysopUserId;
}
