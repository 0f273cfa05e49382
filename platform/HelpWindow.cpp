#include "platform/HelpWindow.h"

#include <QDir>
#include <QFileInfo>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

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
    show();
    raise();
    activateWindow();
}

QString HelpWindow::currentPage() const
{
    return m_browser->source().toLocalFile();
}
