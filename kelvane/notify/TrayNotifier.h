#pragma once
// The Notifier of the desktop: a tray icon with the number of callers on, and notices shown
// through the tray icon (freedesktop notifications where the desktop has them). Without a tray
// it shows nothing and nothing else changes. A click on the icon or a notice calls the
// activation with the node of the last notice (0 for none).

#include "kelvane/notify/NotificationCenter.h"

#include <QIcon>
#include <QObject>

#include <functional>

class QSystemTrayIcon;

class TrayNotifier : public QObject, public Notifier
{
    Q_OBJECT
public:
    explicit TrayNotifier(QIcon base, std::function<void(int node)> activate, QObject* parent = nullptr);
    ~TrayNotifier() override;

    bool available() const { return m_tray != nullptr; }
    void setOnlineCount(int count) override;
    void notify(const Notice& notice) override;

    // The base icon with the count drawn on it.
    static QIcon CountIcon(const QIcon& base, int count);

private:
    QIcon m_base;
    std::function<void(int)> m_activate;
    QSystemTrayIcon* m_tray = nullptr;
    int m_lastNode = 0;
};
