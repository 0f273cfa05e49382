// Draws the pictures the sysop panel ships: the mailbox glyphs of "Check Sysop's Inbox"
// (Mailbox.bmp without new mail, Mailboxf.bmp with it), the icon of a tool-bar program
// without one of its own (KVDOS.ICO) and the empty icon that clears a button (BLANK.ICO).
//
//   kv_make_panel_images OUTPUT_DIR

#include <QBrush>
#include <QColor>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QPolygon>

#include <cstdio>

namespace {
QImage Mailbox(bool newMail)
{
    QImage image(24, 24, QImage::Format_RGB32);
    image.fill(QColor(192, 192, 192)); // the button face
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, false);
    // The post.
    p.fillRect(10, 14, 4, 9, QColor(110, 72, 40));
    // The box: a rounded top over a body.
    QPainterPath box;
    box.moveTo(2, 15);
    box.lineTo(2, 8);
    box.cubicTo(2, 3, 8, 3, 8, 8);
    box.lineTo(8, 15);
    box.closeSubpath();
    QPainterPath body;
    body.addRect(5, 4, 16, 11);
    p.setPen(QPen(QColor(20, 20, 60), 1));
    p.setBrush(newMail ? QColor(40, 90, 200) : QColor(90, 100, 130));
    p.drawRect(5, 4, 16, 11);
    p.drawPath(box);
    // The door.
    p.setBrush(newMail ? QColor(20, 50, 140) : QColor(60, 66, 90));
    p.drawRect(2, 8, 6, 7);
    // The flag: down without mail, up and red with it.
    p.setPen(Qt::NoPen);
    if (newMail) {
        p.fillRect(19, 1, 2, 8, QColor(60, 60, 60));
        p.setBrush(QColor(230, 20, 20));
        p.drawPolygon(QPolygon({QPoint(21, 1), QPoint(23, 1), QPoint(23, 5), QPoint(21, 5)}));
        // A letter sticking out of the door.
        p.setPen(QPen(QColor(80, 80, 80), 1));
        p.setBrush(Qt::white);
        p.drawRect(0, 9, 6, 4);
        p.drawLine(0, 9, 3, 11);
        p.drawLine(3, 11, 6, 9);
    } else {
        p.fillRect(19, 9, 2, 6, QColor(60, 60, 60));
        p.setBrush(QColor(150, 40, 40));
        p.drawPolygon(QPolygon({QPoint(19, 13), QPoint(23, 13), QPoint(23, 15), QPoint(19, 15)}));
    }
    return image;
}

QImage DosIcon()
{
    QImage image(32, 32, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    // A small monitor with a prompt on a black screen.
    p.setPen(QPen(QColor(40, 40, 40), 1));
    p.setBrush(QColor(200, 200, 200));
    p.drawRoundedRect(1, 2, 30, 23, 3, 3);
    p.fillRect(4, 5, 24, 17, Qt::black);
    p.fillRect(10, 26, 12, 2, QColor(120, 120, 120));
    p.fillRect(6, 28, 20, 3, QColor(170, 170, 170));
    QFont font("DejaVu Sans Mono");
    font.setPixelSize(8);
    font.setBold(true);
    p.setFont(font);
    p.setPen(QColor(200, 200, 200));
    p.drawText(QRect(5, 6, 23, 8), Qt::AlignLeft | Qt::AlignVCenter, "C:\\>");
    p.fillRect(6, 17, 5, 2, QColor(200, 200, 200)); // the cursor
    return image;
}

QImage BlankIcon()
{
    QImage image(32, 32, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    return image;
}
} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: kv_make_panel_images OUTPUT_DIR\n");
        return 2;
    }
    const QString dir = QString::fromLocal8Bit(argv[1]) + "/";
    const bool ok = Mailbox(false).save(dir + "Mailbox.bmp", "BMP") &&
                    Mailbox(true).save(dir + "Mailboxf.bmp", "BMP") &&
                    DosIcon().save(dir + "KVDOS.ICO", "ICO") && BlankIcon().save(dir + "BLANK.ICO", "ICO");
    if (!ok) {
        std::fprintf(stderr, "kv_make_panel_images: could not write the pictures into %s\n", argv[1]);
        return 1;
    }
    return 0;
}
