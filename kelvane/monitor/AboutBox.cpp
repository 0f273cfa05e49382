/*
 * Builds the modal About dialog: a grey sunken panel above an OK button. The panel holds the icon,
 * two stacked title labels, the version and a comment line. Both the dialog and the panel track
 * the mouse without a button held. The panel reports its moves through eventFilter and the dialog
 * through mouseMoveEvent. Both pass the x coordinate to mouseMovedTo, which swaps the two title
 * labels' colours by its parity.
 */
#include "kelvane/monitor/AboutBox.h"

#include "kelvane/monitor/NodeImages.h"

#include <QDialogButtonBox>
#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Only the text colour changes. The transparent background lets the label underneath show through
// where the glyphs leave gaps.
void Colour(QLabel* label, bool black)
{
    label->setStyleSheet(black ? QStringLiteral("color: black; background: transparent;")
                               : QStringLiteral("color: yellow; background: transparent;"));
}
} // namespace

TAboutBox::TAboutBox(bool hints, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("AboutBox"));
    setWindowTitle(QStringLiteral("About"));
    setModal(true);
    setMouseTracking(true);

    auto* panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("Panel1"));
    panel->setFrameShape(QFrame::StyledPanel);
    panel->setFrameShadow(QFrame::Sunken);
    panel->setMouseTracking(true);
    panel->installEventFilter(this);
    panel->setMinimumSize(280, 150);
    panel->setStyleSheet(QStringLiteral("QFrame#Panel1 { background: #808080; }"));

    auto* icon = new QLabel(panel);
    icon->setObjectName(QStringLiteral("ProgramIcon"));
    icon->setPixmap(KelvaneIcon().pixmap(48, 48));
    icon->move(12, 12);

    QFont title(QStringLiteral("DejaVu Serif"));
    title.setPixelSize(34);
    title.setBold(true);
    m_y = new QLabel(QStringLiteral("Kelvane"), panel);
    m_y->setObjectName(QStringLiteral("ProductNameY"));
    m_b = new QLabel(QStringLiteral("Kelvane"), panel);
    m_b->setObjectName(QStringLiteral("ProductNameB"));
    for (QLabel* l : {m_y, m_b}) {
        l->setFont(title);
        // The labels let mouse events pass through, so moves over the title still reach the
        // panel's filter and the colour swap goes on across the text.
        l->setAttribute(Qt::WA_TransparentForMouseEvents);
        l->adjustSize();
    }
    m_y->move(80, 14);
    m_b->move(82, 16); // the second label lies over the first, shifted as its shadow
    Colour(m_y, false);
    Colour(m_b, true);

    auto* version = new QLabel(QStringLiteral("1.16 build 36"), panel);
    version->setObjectName(QStringLiteral("Version"));
    version->move(84, 62);
    auto* comments = new QLabel(QStringLiteral("Offline Management Tools for Wildcat! 5"), panel);
    comments->setObjectName(QStringLiteral("Comments"));
    comments->move(12, 100);
    for (QLabel* l : {version, comments}) {
        l->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
        l->setAttribute(Qt::WA_TransparentForMouseEvents);
        l->adjustSize();
    }

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("OKButton"));
    if (hints)
        buttons->button(QDialogButtonBox::Ok)->setToolTip(QStringLiteral("Close"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(panel);
    layout->addWidget(buttons);
    // The labels on the panel are placed with move() and are not in the layout, so the panel's 280
    // by 150 minimum is what keeps room for them. The size hint then becomes the dialog's only
    // size.
    setFixedSize(sizeHint());
}

void TAboutBox::mouseMovedTo(int x)
{
    const bool yBlack = YellowLabelIsBlack(x);
    Colour(m_y, yBlack);
    Colour(m_b, !yBlack);
}

bool TAboutBox::eventFilter(QObject* watched, QEvent* event)
{
    // Only mouse moves are acted on. Every event, moves included, still goes on to QDialog's
    // filter, so nothing is swallowed here.
    if (event->type() == QEvent::MouseMove)
        mouseMovedTo(static_cast<QMouseEvent*>(event)->position().toPoint().x());
    return QDialog::eventFilter(watched, event);
}

void TAboutBox::mouseMoveEvent(QMouseEvent* event)
{
    mouseMovedTo(event->position().toPoint().x());
    QDialog::mouseMoveEvent(event);
}
