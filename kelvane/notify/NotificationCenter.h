#pragma once
// What Kelvane tells the desktop: the number of callers on (the tray icon) and a notice for a
// sysop page, a new user who logged off, new mail for the sysop and, when the sysop turned it
// on (kelvane.ini [Notify] LogOns=1), every log-on. The decisions are made here; a Notifier
// shows them (the tray icon and desktop notifications through Qt, or a recorder in tests).

#include <string>

struct Notice
{
    enum class Kind { SysopPage, NewUserLeft, NewMail, LogOn };
    Kind kind = Kind::SysopPage;
    std::string title; // UTF-8
    std::string text;  // UTF-8
    int node = 0;      // the node a click brings forward (0: none)

    bool operator==(const Notice&) const = default;
};

class Notifier
{
public:
    virtual ~Notifier() = default;
    // The tray icon's count of callers on.
    virtual void setOnlineCount(int count) = 0;
    virtual void notify(const Notice& notice) = 0;
};

class NotificationCenter
{
public:
    explicit NotificationCenter(Notifier& notifier) : m_notifier(notifier) {}

    void setLogOnNotices(bool on) { m_logOns = on; }
    bool logOnNotices() const { return m_logOns; }

    // After each poll: the count reaches the notifier when it changed.
    void onlineCount(int count);
    // A caller pages the sysop (name may be empty when the node's caller is not known).
    void sysopPage(int node, const std::string& name);
    // A call ended; a new user's call gives a notice. Names are UTF-8.
    void callFinished(int node, const std::string& name, bool newUser, int minutes);
    // The mail check found new mail for the sysop (once per arrival: the caller tells when the
    // mark appears).
    void newMail();
    // A caller was seen logging on.
    void logOn(int node, const std::string& name, const std::string& speed);

private:
    Notifier& m_notifier;
    bool m_logOns = false;
    int m_count = -1;
};
