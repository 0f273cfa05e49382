#include "kelvane/panel/QtPanelWindow.h"

#include <QCoreApplication>
#include <QThread>
#include <QTimer>
#include <QWidget>

#include <utility>

QtPanelWindow::QtPanelWindow(QWidget* mainWindow, Hooks hooks)
    : m_main(mainWindow), m_hooks(std::move(hooks)),
      m_poll(mainWindow->findChild<QTimer*>("WaitingForCallTimer")),
      m_repair(mainWindow->findChild<QTimer*>("RepairUserDBtimer"))
{
}

int QtPanelWindow::CurrentNode()
{
    return m_hooks.currentNode ? m_hooks.currentNode() : 1;
}

void QtPanelWindow::SetStatusText(const std::string& text)
{
    if (m_hooks.setStatusText)
        m_hooks.setStatusText(text);
}

void QtPanelWindow::StatusBarUpdate()
{
    if (m_hooks.statusBarUpdate)
        m_hooks.statusBarUpdate();
}

void QtPanelWindow::Repaint()
{
    m_main->repaint();
}

// Socket notifiers wait for the main loop: a quit request that arrives by a socket (the
// signal handler's pipe) or a bus message is never taken up in the middle of a panel step,
// where a quit before the main loop runs would be lost.
void QtPanelWindow::ProcessMessages()
{
    QCoreApplication::processEvents(QEventLoop::ExcludeSocketNotifiers);
}

void QtPanelWindow::Pause(int milliseconds)
{
    m_main->repaint();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::ExcludeSocketNotifiers);
    QThread::msleep(static_cast<unsigned long>(milliseconds > 0 ? milliseconds : 0));
}

void QtPanelWindow::SetPollTimerEnabled(bool on)
{
    if (!m_poll)
        return;
    if (on)
        m_poll->start();
    else
        m_poll->stop();
}

void QtPanelWindow::SetRepairTimerEnabled(bool on)
{
    if (!m_repair)
        return;
    if (on) {
        m_repair->setSingleShot(true);
        m_repair->start(600);
    } else
        m_repair->stop();
}
