/*
 * Turns monitor events into Notice values with fixed titles and texts and hands them to the
 * Notifier. Only the last online count and the log-on switch are kept as state.
 */
#include "kelvane/notify/NotificationCenter.h"

void NotificationCenter::onlineCount(int count)
{
    // m_count starts at -1, so the first count, even 0, always reaches the notifier.
    if (count == m_count)
        return;
    m_count = count;
    m_notifier.setOnlineCount(count);
}

void NotificationCenter::sysopPage(int node, const std::string& name)
{
    // Without a name, node 3 gives the text "The caller on node 3 pages the sysop."
    const std::string who = name.empty() ? "The caller on node " + std::to_string(node)
                                         : name + " on node " + std::to_string(node);
    m_notifier.notify({Notice::Kind::SysopPage, "Sysop page", who + " pages the sysop.", node});
}

void NotificationCenter::callFinished(int node, const std::string& name, bool newUser, int minutes)
{
    if (!newUser)
        return;
    // Calls of users who are not new give no notice. A single minute takes the singular, as in
    // "Ann left node 2 after 1 minute."
    m_notifier.notify({Notice::Kind::NewUserLeft, "New user logged off",
                       (name.empty() ? std::string("A new user") : name) + " left node " +
                           std::to_string(node) + " after " + std::to_string(minutes) +
                           (minutes == 1 ? " minute." : " minutes."),
                       node});
}

void NotificationCenter::newMail()
{
    // Node 0 means a click on this notice brings no node forward.
    m_notifier.notify({Notice::Kind::NewMail, "New mail", "New mail for the sysop.", 0});
}

void NotificationCenter::logOn(int node, const std::string& name, const std::string& speed)
{
    if (!m_logOns)
        return;
    // The speed is added in parentheses only when it is not empty.
    m_notifier.notify({Notice::Kind::LogOn, "Log-on",
                       name + " logged on to node " + std::to_string(node) +
                           (speed.empty() ? "" : " (" + speed + ")") + ".",
                       node});
}
