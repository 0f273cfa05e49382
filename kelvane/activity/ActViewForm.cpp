/*
 * Runs the activity search for the viewer window and holds the window itself. SearchActivityLog
 * opens the log and shows a progress window, then runs ActivityLog::Find on a worker thread.
 * Meanwhile a local event loop polls the shared progress every 30 ms, and the outcome is reported
 * through the Prompter afterwards. g_searchRunning marks a search under way, so a viewer whose
 * timer fires meanwhile waits another TimerInterval instead of starting a second search. A viewer
 * searches once per timer start and appends the lines found. A close asked for during its search
 * cancels that search and is carried out once the search has returned.
 */
#include "kelvane/activity/ActViewForm.h"

#include "common/Cp1252.h"
#include "kelvane/activity/ActivitySearch.h"
#include "kelvane/activity/ProgressForm.h"
#include "platform/Prompter.h"
#include "platform/QtText.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>
#include <QVBoxLayout>

#include <atomic>
#include <thread>

namespace {

bool g_searchRunning = false;

// Turns a path in the file system's encoding into a QString for the progress caption and the
// status bar.
QString PathText(const std::string& path)
{
    return QFile::decodeName(QByteArray::fromStdString(path));
}

} // namespace

bool ActivitySearchRunning()
{
    return g_searchRunning;
}

// result is cleared first, so it stays empty on every false return: open failure, read failure,
// not found or cancel.
bool SearchActivityLog(const std::string& path, const std::string& nameUpper,
                       std::vector<std::string>& result, int minute, int hour, const std::string& timeText,
                       Prompter& prompter, QWidget* parent)
{
    result.clear();
    ActivityQuery query;
    query.name = nameUpper;
    query.hour = hour;
    query.minute = minute;
    query.timeText = timeText;

    // SearchMessage gives the text for each outcome; empty text, as for Found and Cancelled, shows
    // nothing. The name is shown as UTF-8 while the search itself uses the Windows-1252 bytes of
    // query.name.
    auto tell = [&](SearchOutcome outcome) {
        ActivityQuery shown = query;
        shown.name = Cp1252ToUtf8(query.name);
        bool warning = true;
        const std::string text = SearchMessage(outcome, path, shown, warning);
        if (text.empty())
            return;
        if (warning)
            prompter.showWarning(text);
        else
            prompter.showInfo(text);
    };

    ActivityLog log;
    const SearchOutcome opened = log.Open(path);
    // A failed open is reported and returns before g_searchRunning is set, so no progress window
    // appears and no other viewer is held back.
    if (opened != SearchOutcome::Found) {
        tell(opened);
        return false;
    }

    // Set before the progress window shows, because the event processing that follows can fire
    // other viewers' timers, and those must see a search running.
    g_searchRunning = true;
    TProgressForm progressForm(parent);
    progressForm.setWindowTitle(QStringLiteral("Searching: ") + PathText(path));
    progressForm.setRange(log.Size());
    progressForm.setPosition(0);
    progressForm.show();

    SharedSearchProgress progress;
    std::atomic<bool> done{false};
    SearchOutcome outcome = SearchOutcome::NotFound;
    std::vector<std::string> lines;
    // The worker writes outcome and lines, which this thread reads only after join; done is atomic
    // because the poll reads it while the worker still runs.
    std::thread worker([&] {
        outcome = log.Find(query, lines, &progress);
        done.store(true);
    });

    QEventLoop loop;
    QTimer poll;
    poll.setInterval(30);
    // Each tick moves the bar to the bytes done, passes a Cancel press on to the worker, and
    // leaves the loop once the worker has finished.
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        progressForm.setPosition(progress.Done());
        if (progressForm.cancelled())
            progress.Cancel();
        if (done.load())
            loop.quit();
    });
    poll.start();
    loop.exec();
    poll.stop();
    // The loop can end before the worker is done, for example when the application quits;
    // cancelling makes join return early instead of waiting out a whole search.
    if (!done.load())
        progress.Cancel(); // the program is ending
    worker.join();
    // A Cancel pressed while the search ran counts, even when the search ended first.
    QCoreApplication::processEvents();
    // Either a Cancel press on the window or a Cancelled result from the worker counts.
    const bool cancelled = progressForm.cancelled() || outcome == SearchOutcome::Cancelled;
    progressForm.close();
    g_searchRunning = false;

    // A cancelled search shows no message and hands back no lines.
    if (cancelled)
        return false;
    tell(outcome);
    if (outcome != SearchOutcome::Found)
        return false;
    result = std::move(lines);
    return true;
}

// The window deletes itself when closed (WA_DeleteOnClose), which is why Timer1Timer guards itself
// with a QPointer across the search.
TActViewForm::TActViewForm(Prompter& prompter, QWidget* parent)
    : QWidget(parent, Qt::Window), m_prompter(prompter)
{
    setObjectName(QStringLiteral("ActViewForm"));
    setWindowTitle(QStringLiteral("Activity Viewer"));
    setAttribute(Qt::WA_DeleteOnClose);

    auto* top = new QWidget(this);
    top->setObjectName(QStringLiteral("Panel1"));
    m_close = new QPushButton(QStringLiteral("&Close"), top);
    m_close->setObjectName(QStringLiteral("b_Close"));
    auto* topRow = new QHBoxLayout(top);
    topRow->setContentsMargins(4, 4, 4, 4);
    topRow->addWidget(m_close);
    topRow->addStretch(1);

    m_memo = new QPlainTextEdit(this);
    m_memo->setObjectName(QStringLiteral("Memo1"));
    m_memo->setReadOnly(true);
    m_memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPixelSize(13);
    font.setBold(true);
    m_memo->setFont(font);
    QPalette pal = m_memo->palette();
    pal.setColor(QPalette::Text, Qt::black);
    m_memo->setPalette(pal);
    m_memo->setAccessibleName(QStringLiteral("Call activity"));

    m_status = new QStatusBar(this);
    m_status->setObjectName(QStringLiteral("StatusBar1"));
    m_status->setSizeGripEnabled(true);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(top);
    layout->addWidget(m_memo, 1);
    layout->addWidget(m_status);
    resize(620, 380);

    m_timer = new QTimer(this);
    m_timer->setObjectName(QStringLiteral("Timer1"));
    m_timer->setInterval(TimerInterval);
    connect(m_timer, &QTimer::timeout, this, &TActViewForm::Timer1Timer);
    connect(m_close, &QPushButton::clicked, this, &TActViewForm::b_CloseClick);
    FormCreate();
}

void TActViewForm::FormCreate()
{
    m_logPath.clear();
    m_userName.clear();
    m_timeText.clear();
}

void TActViewForm::FormShow()
{
    m_memo->clear();
}

void TActViewForm::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Only a show the program asks for clears the memo; a spontaneous show from the window system
    // keeps the lines already shown.
    if (!event->spontaneous())
        FormShow();
}

void TActViewForm::Timer1Timer()
{
    // Stopping first makes the timer fire once for each start; it is restarted only while another
    // search runs.
    m_timer->stop();
    if (ActivitySearchRunning()) {
        // Another viewer is searching: try again later.
        m_timer->start(TimerInterval);
        return;
    }
    int hour = 0;
    int minute = 0;
    std::string text;
    // Without time text, hour and minute stay 0 and the text empty, so Find ignores the time and
    // takes the latest call of the name.
    if (!m_timeText.empty()) {
        const NormalizedTime t = NormalizeTime(m_timeText);
        hour = t.hour;
        minute = t.minute;
        text = t.text;
    }
    // Used only to upper-case the user name; the time goes to the search separately through hour,
    // minute and text.
    const ActivityQuery query = ActivityQuery::For(m_userName, {});
    m_status->showMessage(PathText(m_logPath));
    std::vector<std::string> lines;
    // The search runs nested event loops in which this window may be closed and deleted; self
    // becomes null then, and no member is touched after that.
    QPointer<TActViewForm> self(this);
    m_searching = true;
    SearchActivityLog(m_logPath, query.name, lines, minute, hour, text, m_prompter, this);
    if (!self)
        return;
    m_searching = false;
    for (const std::string& line : lines)
        m_memo->appendPlainText(FromCp1252(line));
    m_memo->moveCursor(QTextCursor::Start);
    // A close asked for during the search was put off by closeEvent; it is carried out now that
    // m_searching is false.
    if (m_closeWanted)
        close();
}

void TActViewForm::b_CloseClick()
{
    close();
}

void TActViewForm::closeEvent(QCloseEvent* event)
{
    // The close is ignored while the search runs; clicking the progress window's Cancel makes the
    // search return, and Timer1Timer then closes the window.
    if (m_searching) {
        // Closing while searching cancels the search; the window closes when it has stopped.
        m_closeWanted = true;
        if (auto* progress = findChild<TProgressForm*>())
            progress->cancelButton()->click();
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}
