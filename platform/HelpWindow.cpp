/*
 * Shows help pages in a top-level window holding one text browser. showTopic picks the page
 * through PageFor. It loads that page, or shows an inline notice when even the contents page is
 * missing. It then places the window beside its owner on the first showing only, and brings it
 * forward. Escape closes it.
 */
#include "platform/HelpWindow.h"

#include <QDir>
#include <QKeyEvent>
#include <QScreen>
#include <QFileInfo>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>

HelpWindow::HelpWindow(QString helpDir, QWidget* parent)
    : QWidget(parent, Qt::Window), m_dir(std::move(helpDir)), m_browser(new QTextBrowser(this))
{
    setObjectName(QStringLiteral("HelpWindow"));
    setWindowTitle(tr("Kelvane Help"));
    m_browser->setObjectName(QStringLiteral("HelpBrowser"));
    m_browser->setOpenExternalLinks(true);
    m_browser->setSearchPaths({m_dir});
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_browser);
    resize(560, 480);
}

QString HelpWindow::PageFor(const QString& helpDir, int topic)
{
    // Topic 12 gives <dir>/12.html. When that is not a regular file, the contents path is returned
    // without checking that it exists, so showTopic checks again.
    const QString page = QDir(helpDir).filePath(QStringLiteral("%1.html").arg(topic));
    if (QFileInfo(page).isFile())
        return page;
    return QDir(helpDir).filePath(QStringLiteral("index.html"));
}

void HelpWindow::showTopic(int topic)
{
    m_topic = topic;
    const QString page = PageFor(m_dir, topic);
    if (QFileInfo(page).isFile())
        m_browser->setSource(QUrl::fromLocalFile(page));
    else
        m_browser->setHtml(tr("<h1>Kelvane Help</h1><p>The help pages were not found in %1.</p>")
                               .arg(m_dir.toHtmlEscaped()));
    // Only the first showing is placed; later calls leave the window where it is.
    if (!m_placed) {
        placeBesideParent();
        m_placed = true;
    }
    show();
    raise();
    activateWindow();
}

void HelpWindow::placeBesideParent()
{
    // Placement follows the parent's top-level window. With no parent, or a hidden one, the window
    // is left where the system puts it.
    QWidget* owner = parentWidget() ? parentWidget()->window() : nullptr;
    if (!owner || !owner->isVisible())
        return;
    const QRect frame = owner->frameGeometry();
    QScreen* screen = owner->screen();
    const QRect room = screen ? screen->availableGeometry() : QRect();
    QPoint place(frame.right() + 8, frame.top());
    if (room.isValid()) {
        // For example, take an owner spanning x 700 to 1000, a window 560 wide and a screen ending
        // at 1279. Then 1008 + 560 passes the screen edge, and 700 - 8 - 560 = 132 is still on
        // screen, so the window moves to x 132.
        if (place.x() + width() > room.right() && frame.left() - 8 - width() >= room.left())
            place.setX(frame.left() - 8 - width()); // no room on the right: on the left
        // The max keeps the clamp range valid for a window larger than the screen, which is then
        // pinned to the screen's left or top edge.
        place.setX(std::clamp(place.x(), room.left(), std::max(room.left(), room.right() - width())));
        place.setY(std::clamp(place.y(), room.top(), std::max(room.top(), room.bottom() - height())));
    }
    move(place);
}

void HelpWindow::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

QString HelpWindow::currentPage() const
{
    return m_browser->source().toLocalFile();
}
