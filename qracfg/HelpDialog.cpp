/*
 * A non-modal help window with an HTML browser showing pages compiled into the resources. PageFor
 * picks the page for a topic number, and showTopic loads it and brings the window forward.
 * currentPage reports the loaded page as a qrc URL string.
 */
#include "qracfg/HelpDialog.h"

#include <QFile>
#include <QPushButton>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

namespace {
const QString kHelpRoot = QStringLiteral(":/qracfg/help/");
}

TQracfgHelp::TQracfgHelp(QWidget* parent) : QDialog(parent), m_browser(new QTextBrowser(this))
{
    setObjectName(QStringLiteral("QracfgHelp"));
    setWindowTitle(QStringLiteral("QRACFG Help"));
    setModal(false);
    m_browser->setObjectName(QStringLiteral("HelpBrowser"));
    // Links outside the help pages go to the desktop's browser rather than replacing the help
    // page.
    m_browser->setOpenExternalLinks(true);
    auto* close = new QPushButton(QStringLiteral("&Close"), this);
    close->setObjectName(QStringLiteral("bt_CloseHelp"));
    connect(close, &QPushButton::clicked, this, &QDialog::close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_browser);
    layout->addWidget(close, 0, Qt::AlignRight);
    resize(600, 520);
}

QString TQracfgHelp::PageFor(int topic)
{
    const QString page = kHelpRoot + QStringLiteral("%1.html").arg(topic);
    // For example, topic 105 gives ":/qracfg/help/105.html" if that resource exists, otherwise
    // ":/qracfg/help/index.html".
    return QFile::exists(page) ? page : kHelpRoot + QStringLiteral("index.html");
}

void TQracfgHelp::showTopic(int topic)
{
    // Prefixing "qrc" turns the ":/…" resource path into a "qrc:/…" URL that the browser can load.
    m_browser->setSource(QUrl(QStringLiteral("qrc") + PageFor(topic)));
    // show, raise and activateWindow together bring a window that is already open but hidden
    // behind others to the front.
    show();
    raise();
    activateWindow();
}

QString TQracfgHelp::currentPage() const
{
    return m_browser->source().toString();
}
