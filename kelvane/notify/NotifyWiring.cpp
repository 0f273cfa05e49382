/*
 * Routes the main window's events to a NotificationCenter. Each poll compares every node's user id
 * with the one seen before. A wrapped mail-check hook and KV_CHECK_MAIL detect new sysop mail, the
 * call recorder reports finished calls, and KV_PAGE_SYSOP becomes a sysop page.
 */
#include "kelvane/notify/NotifyWiring.h"

#include "common/Cp1252.h"
#include "common/Profile.h"
#include "common/Text.h"
#include "kelvane/history/CallRecorder.h"
#include "kelvane/monitor/Form1.h"
#include "kelvane/notify/TrayNotifier.h"
#include "kelvane/panel/SysopPages.h"
#include "wcsrv/WildcatServer.h"

#include <QApplication>
#include <QTimer>

// m_own is declared before m_center, so the tray notifier exists before the center binds to it. A
// notifier passed in is used but not owned.
NotifyWiring::NotifyWiring(TForm1& form, WildcatServer& server, CallRecorder& recorder,
                           const std::string& iniFile, Notifier* notifier)
    : m_form(form), m_server(server),
      m_own(notifier ? nullptr
                     : std::make_unique<TrayNotifier>(QApplication::windowIcon(),
                                                      [this](int node) { activate(node); })),
      m_center(notifier ? *notifier : *m_own)
{
    m_center.setLogOnNotices(ReadProfileInt(iniFile, "Notify", "LogOns", 0) != 0);
    // After the window's own poll: connected later, so called later.
    connect(form.pollTimer(), &QTimer::timeout, this, &NotifyWiring::afterPoll);
    recorder.addListener(
        [this](const CallRecord& r) { m_center.callFinished(r.node, r.name, r.newUser, r.minutes); });
    // The hook present now, the panel's mail check, is saved and wrapped so that each check is
    // followed by noteMail.
    m_mailCheck = form.hooks().checkSysopMail;
    if (m_mailCheck)
        form.hooks().checkSysopMail = [this] {
            m_mailCheck();
            noteMail();
        };
}

NotifyWiring::~NotifyWiring()
{
    // Puts the saved hook back, so the window stops calling a wrapper bound to this destroyed
    // object.
    if (m_mailCheck)
        m_form.hooks().checkSysopMail = m_mailCheck;
}

void NotifyWiring::noteMail()
{
    const int32_t sysop = m_form.session().SysopUserId();
    if (sysop <= 0)
        return;
    const bool has = HasUnreadMail(m_server, static_cast<uint32_t>(sysop));
    // Only the change from no unread mail to unread mail gives a notice; mail left unread across
    // checks gives none.
    if (has && !m_hadMail)
        m_center.newMail();
    m_hadMail = has;
}

std::string NotifyWiring::callerName(int32_t userId) const
{
    TUserRec user;
    int32_t cursor = 0;
    if (userId <= 0 || !m_server.GetUserById(static_cast<uint32_t>(userId), user, cursor))
        return {};
    return Cp1252ToUtf8(std::string(TrimBlanks(user.name())));
}

void NotifyWiring::afterPoll()
{
    const NodeMonitor& monitor = m_form.monitor();
    m_center.onlineCount(monitor.onlineCount());
    // m_known has 80 entries, so nodes above 80 are never checked.
    const int nodes = std::min<int>(m_form.settings().maxNodes(), static_cast<int>(m_known.size()));
    for (int n = 1; n <= nodes; ++n) {
        const NodeSlot& slot = monitor.slot(n);
        int32_t& known = m_known[static_cast<std::size_t>(n - 1)];
        if (slot.userId != 0 && slot.userId != known && m_center.logOnNotices())
            m_center.logOn(n, callerName(slot.userId), Cp1252ToUtf8(slot.speedText()));
        // The id is recorded even while log-on notices are off, so turning them on later gives no
        // notice for callers already on.
        known = slot.userId;
    }
}

void NotifyWiring::busMessage(const QString& name, qint32 word, qint32)
{
    // The panel ran its mail check for this message already (it is connected first).
    if (name.compare(QStringLiteral("KV_CHECK_MAIL"), Qt::CaseInsensitive) == 0) {
        noteMail();
        return;
    }
    if (name.compare(QStringLiteral("KV_PAGE_SYSOP"), Qt::CaseInsensitive) != 0)
        return;
    const int node = word;
    // A node out of range gives user id 0, so the page notice names no caller.
    const int32_t userId =
        node >= 1 && node <= m_form.settings().maxNodes() ? m_form.monitor().slot(node).userId : 0;
    m_center.sysopPage(node, callerName(userId));
}

void NotifyWiring::activate(int node)
{
    m_form.bringForward();
    if (node >= 1 && node <= m_form.settings().maxNodes())
        m_form.setCurrentNode(node);
}
