/*
 * Shows the center's decisions through a system tray icon. The icon is redrawn with a count badge,
 * the tooltip spells out the count, and notices appear as tray messages. The node of the last
 * shown message is kept, so a click on it passes that node to the activation callback.
 */
#include "kelvane/notify/TrayNotifier.h"

#include <QFont>
#include <QPainter>
#include <QPixmap>
#include <QSystemTrayIcon>

TrayNotifier::TrayNotifier(QIcon base, std::function<void(int)> activate, QObject* parent)
    : QObject(parent), m_base(std::move(base)), m_activate(std::move(activate))
{
    // Without a tray, m_tray stays null, which turns setOnlineCount and notify into no-ops.
    if (!QSystemTrayIcon::isSystemTrayAvailable())
        return;
    // The icon is parented to this object, so Qt deletes it together with the notifier.
    m_tray = new QSystemTrayIcon(CountIcon(m_base, 0), this);
    m_tray->setObjectName(QStringLiteral("TrayIcon"));
    m_tray->setToolTip(QStringLiteral("Kelvane: no callers on"));
    connect(m_tray, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason) {
        if (m_activate)
            m_activate(0);
    });
    connect(m_tray, &QSystemTrayIcon::messageClicked, this, [this] {
        if (m_activate)
            m_activate(m_lastNode);
    });
    m_tray->show();
}

TrayNotifier::~TrayNotifier() = default;

QIcon TrayNotifier::CountIcon(const QIcon& base, int count)
{
    QPixmap pm = base.pixmap(64, 64);
    // A base icon with no pixmap falls back to a plain 64×64 square.
    if (pm.isNull()) {
        pm = QPixmap(64, 64);
        pm.fill(QColor(0x2b, 0x4c, 0x7e));
    }
    if (count > 0) {
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        p.setBrush(QColor(0xc6, 0x28, 0x28));
        p.setPen(Qt::NoPen);
        // The badge circle covers the lower right corner of the icon. Counts of two or more digits
        // get the smaller font so they fit.
        p.drawEllipse(QRect(26, 26, 38, 38));
        QFont f = p.font();
        f.setBold(true);
        f.setPixelSize(count > 9 ? 20 : 26);
        p.setFont(f);
        p.setPen(Qt::white);
        p.drawText(QRect(26, 26, 38, 38), Qt::AlignCenter, QString::number(count));
    }
    return QIcon(pm);
}

void TrayNotifier::setOnlineCount(int count)
{
    if (!m_tray)
        return;
    m_tray->setIcon(CountIcon(m_base, count));
    m_tray->setToolTip(count == 0   ? QStringLiteral("Kelvane: no callers on")
                       : count == 1 ? QStringLiteral("Kelvane: 1 caller on")
                                    : QStringLiteral("Kelvane: %1 callers on").arg(count));
}

void TrayNotifier::notify(const Notice& notice)
{
    if (!m_tray || !QSystemTrayIcon::supportsMessages())
        return;
    // The node is updated only when a message is actually shown, and the message stays for 10000
    // ms.
    m_lastNode = notice.node;
    m_tray->showMessage(QString::fromStdString(notice.title), QString::fromStdString(notice.text),
                        QSystemTrayIcon::Information, 10000);
}
