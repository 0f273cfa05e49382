/*
 * Wires the main window's miLogViewer action to a single log viewer window: it is made on the
 * first click and raised on later clicks. A QPointer holds it, so a viewer that has been destroyed
 * is made anew.
 */
#include "kelvane/logview/LogViewWiring.h"

#include "kelvane/logview/LogViewForm.h"
#include "kelvane/monitor/Form1.h"

#include <QAction>

LogViewWiring::LogViewWiring(TForm1& form, std::string home) : m_form(form), m_home(std::move(home))
{
    if (QAction* a = form.action(QStringLiteral("miLogViewer"))) {
        a->setEnabled(true);
        QObject::connect(a, &QAction::triggered, &form, [this] { LogViewerClick(); });
    }
}

LogViewWiring::~LogViewWiring()
{
    // When the viewer is already gone, the QPointer yields null, and deleting null does nothing.
    delete m_viewer.data();
}

TLogViewForm* LogViewWiring::viewer() const
{
    return m_viewer.data();
}

TLogViewForm* LogViewWiring::LogViewerClick()
{
    if (!m_viewer)
        m_viewer = new TLogViewForm(m_home, &m_form);
    m_viewer->show();
    m_viewer->raise();
    m_viewer->activateWindow();
    return m_viewer.data();
}
