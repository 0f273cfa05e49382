/*
 * Progress dialog for the install work. A one-second timer fires once and runs the work inside its
 * tick, and the work reports back through setLabel and setProgress. While the work runs, done
 * refuses to close the dialog. Success accepts it. Failure leaves it open with its label until the
 * user closes it, which then shows "Installation Aborted".
 */
#include "setup/ui/Install.h"

#include "platform/Prompter.h"

#include <QCloseEvent>
#include <QLabel>
#include <QLayout>
#include <QProgressBar>
#include <QTimer>
#include <QVBoxLayout>

TInstall::TInstall(int fileCount, std::function<bool()> work, Prompter& prompter, QWidget* parent)
    : QDialog(parent), m_label(new QLabel(this)), m_progress(new QProgressBar(this)),
      m_timer(new QTimer(this)), m_work(std::move(work)), m_prompter(prompter)
{
    setObjectName("TInstall");
    setWindowTitle(tr("Installation Progress"));
    m_label->setObjectName("lb_Info");
    m_label->setText(tr("Preparing..."));
    m_label->setMinimumWidth(420);
    m_label->setWordWrap(true); // a failure's reason can be long
    m_progress->setObjectName("pb_Progress");
    m_progress->setRange(0, fileCount);
    m_progress->setValue(0);
    m_timer->setObjectName("InstallTimer");
    m_timer->setInterval(1000);
    connect(m_timer, &QTimer::timeout, this, &TInstall::InstallTimerTimer);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_label);
    layout->addWidget(m_progress);
    resize(480, 110);
    m_timer->start();
}

void TInstall::InstallTimerTimer()
{
    // Stopping first makes the repeating timer run the work only once.
    m_timer->stop();
    m_working = true;
    m_completed = m_work();
    m_working = false;
    if (m_completed)
        accept();
}

void TInstall::setLabel(const QString& text)
{
    m_label->setText(text);
    // A long text wraps; the window grows to show every line of it.
    const int needed = layout()->totalHeightForWidth(width());
    if (needed > height())
        resize(width(), needed);
    // repaint draws immediately, because the busy timer tick keeps ordinary update events from
    // being handled.
    m_label->repaint();
}

void TInstall::setProgress(int position, int maximum)
{
    // The maximum can change during the run; it is reset only when it differs, and the position is
    // then set against the new range.
    if (m_progress->maximum() != maximum)
        m_progress->setMaximum(maximum);
    m_progress->setValue(position);
}

void TInstall::done(int result)
{
    // The work runs inside the timer tick; the window closes when it has finished.
    if (m_working)
        return;
    // A failure, or a close before the timer has fired, tells the user once through the prompter.
    if (!m_completed)
        m_prompter.showInfo("Installation Aborted");
    QDialog::done(result);
}
