/*
 * Draws the node list's terminal pictures and a fallback program icon with QPainter at run time.
 * NodeImage builds each icon from two pixmaps, 16 and 32 pixels, that Terminal paints. KelvaneIcon
 * first asks AppIcon for an installed icon and paints a lettered square in four sizes only when
 * that comes back null.
 */
#include "kelvane/monitor/NodeImages.h"

#include "platform/AppIcon.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace {

QPixmap Terminal(int size, bool caller)
{
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // Every shape is laid out on a 16-unit grid scaled by s: at 32 pixels s is 2, so the case runs
    // from 2,3 to 30,23.
    const qreal s = size / 16.0;
    // Case and stand.
    p.setPen(QPen(QColor(60, 60, 60), std::max<qreal>(1.0, s * 0.8)));
    p.setBrush(QColor(200, 200, 190));
    p.drawRoundedRect(QRectF(1 * s, 1.5 * s, 14 * s, 10 * s), 1.5 * s, 1.5 * s);
    p.drawRect(QRectF(4 * s, 12.5 * s, 8 * s, 2 * s));
    // Screen.
    p.setPen(Qt::NoPen);
    p.setBrush(caller ? QColor(0, 90, 0) : QColor(40, 40, 48));
    p.drawRect(QRectF(2.8 * s, 3.2 * s, 10.4 * s, 6.6 * s));
    if (caller) {
        // A caller on the screen: head and shoulders in bright green.
        p.setBrush(QColor(120, 255, 120));
        p.drawEllipse(QRectF(6.6 * s, 3.9 * s, 2.8 * s, 2.8 * s));
        QPainterPath shoulders;
        shoulders.moveTo(4.6 * s, 9.8 * s);
        shoulders.quadTo(8 * s, 5.6 * s, 11.4 * s, 9.8 * s);
        shoulders.closeSubpath();
        p.drawPath(shoulders);
    } else {
        // A waiting cursor.
        p.setBrush(QColor(150, 150, 160));
        p.drawRect(QRectF(4 * s, 7.6 * s, 2 * s, 1 * s));
    }
    return pm;
}

} // namespace

QIcon NodeImage(int index)
{
    // Any index other than 2 or 3 gives a null QIcon, which NodeListView::fill sees as no icon and
    // asks for again on each write.
    if (index != 2 && index != 3)
        return {};
    QIcon icon;
    icon.addPixmap(Terminal(16, index == 3));
    icon.addPixmap(Terminal(32, index == 3));
    return icon;
}

QIcon KelvaneIcon()
{
    QIcon icon = AppIcon(QStringLiteral("kelvane"));
    if (!icon.isNull())
        return icon;
    for (int size : {16, 32, 48, 64}) {
        QPixmap pm(size, size);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 0, 128));
        p.drawRoundedRect(QRectF(0, 0, size, size), size / 6.0, size / 6.0);
        p.setPen(QColor(255, 215, 0));
        QFont f(QStringLiteral("DejaVu Sans"));
        f.setBold(true);
        f.setPixelSize(size * 3 / 4);
        p.setFont(f);
        p.drawText(QRectF(0, 0, size, size), Qt::AlignCenter, QStringLiteral("K"));
        // The painter is ended before the pixmap goes into the icon, so the drawing is finished
        // when the icon takes it.
        p.end();
        icon.addPixmap(pm);
    }
    return icon;
}
