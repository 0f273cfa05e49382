/*
 * Builds a fixed 305 by 125 raised panel holding the program icon, the title, the version and two
 * status labels. They sit at absolute positions, and the panel is centred on the primary screen.
 * The labels get their text only once the window is shown, and each later activation or paint puts
 * the login text back. label1 and label2 hand the labels to callers, but any first-line text other
 * than the expected one is overwritten at the next paint.
 */
#include "kelvane/app/SplashLogin.h"

#include "kelvane/monitor/NodeImages.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>

TSplashLogin::TSplashLogin(QWidget* parent) : QFrame(parent, Qt::SplashScreen | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("SplashLogin"));
    setFixedSize(305, 125);
    setFrameShape(QFrame::Panel);
    setFrameShadow(QFrame::Raised);
    setLineWidth(2);

    auto* icon = new QLabel(this);
    icon->setObjectName(QStringLiteral("ProgramIcon"));
    icon->setPixmap(KelvaneIcon().pixmap(32, 32));
    icon->move(14, 14);
    auto* title = new QLabel(QStringLiteral("Kelvane"), this);
    title->setObjectName(QStringLiteral("ProductName"));
    QFont big(QStringLiteral("DejaVu Serif"));
    big.setPixelSize(28);
    big.setBold(true);
    title->setFont(big);
    title->move(58, 8);
    title->adjustSize();
    m_version = new QLabel(this);
    m_version->setObjectName(QStringLiteral("Version"));
    m_version->setGeometry(200, 22, 95, 16);
    auto* bevel = new QFrame(this);
    bevel->setObjectName(QStringLiteral("Bevel1"));
    bevel->setFrameShape(QFrame::HLine);
    bevel->setFrameShadow(QFrame::Sunken);
    bevel->setGeometry(10, 54, 285, 4);
    m_label1 = new QLabel(this);
    m_label1->setObjectName(QStringLiteral("Label1"));
    m_label1->setGeometry(14, 66, 280, 18);
    m_label2 = new QLabel(this);
    m_label2->setObjectName(QStringLiteral("Label2"));
    m_label2->setGeometry(14, 90, 280, 18);
    // Centring relies on the fixed size set above; without a primary screen the window keeps its
    // default position.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void TSplashLogin::showEvent(QShowEvent* event)
{
    // This text has no closing period, so the first paint after showing replaces it with the
    // period version that paintEvent compares against.
    m_label1->setText(QStringLiteral("Logging into default Wildcat Server"));
    m_label2->setText(QStringLiteral("Stand by..."));
    m_version->setText(QStringLiteral("1.16 Build 36"));
    QFrame::showEvent(event);
}

bool TSplashLogin::event(QEvent* event)
{
    if (event->type() == QEvent::WindowActivate) {
        m_label1->setText(QStringLiteral("Logging into default Wildcat Server."));
        m_label2->setText(QStringLiteral("Stand by..."));
    }
    return QFrame::event(event);
}

void TSplashLogin::paintEvent(QPaintEvent* event)
{
    if (m_label1->text() != QLatin1String("Logging into default Wildcat Server.")) {
        m_label1->setText(QStringLiteral("Logging into default Wildcat Server."));
        m_label2->setText(QStringLiteral("Stand by..."));
    }
    QFrame::paintEvent(event);
}
