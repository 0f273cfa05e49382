#pragma once
// Notifications wired into Kelvane's main window: after each node poll the tray icon gets the
// number of callers on and, when [Notify] LogOns=1 in kelvane.ini, each new caller gives a
// notice; a sysop page from the board side, a new user's finished call and new mail for the
// sysop (found by the mail check when the check before found none) give a notice too. A click
// on a notice brings the window forward on the notice's node. Declare it after the window, the
// sysop panel (whose mail check it follows) and the call history.

#include "kelvane/notify/NotificationCenter.h"

#include <QObject>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class CallRecorder;
class TForm1;
class WildcatServer;

class NotifyWiring : public QObject
{
    Q_OBJECT
public:
    // notifier: null for the desktop's tray icon and notifications.
    NotifyWiring(TForm1& form, WildcatServer& server, CallRecorder& recorder, const std::string& iniFile,
                 Notifier* notifier = nullptr);
    ~NotifyWiring() override;

    NotificationCenter& center() { return m_center; }
    // What follows each poll: the count and the log-ons.
    void afterPoll();
    // A message of the board side (the instance bus).
    void busMessage(const QString& name, qint32 word, qint32 lparam);
    // A click on the icon or a notice: the window forward, on the node when there is one.
    void activate(int node);

private:
    std::string callerName(int32_t userId) const;
    // After a mail check: a notice when the sysop has unread mail and had none before.
    void noteMail();

    TForm1& m_form;
    WildcatServer& m_server;
    std::unique_ptr<Notifier> m_own;
    NotificationCenter m_center;
    std::array<int32_t, 80> m_known{};
    std::function<void()> m_mailCheck; // the panel's mail check, which this one follows
    bool m_hadMail = false;
};
