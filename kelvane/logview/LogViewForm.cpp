/*
 * Shows ERROR.LOG or Events.LOG from the home directory in a list, with the newest line on top. A
 * filter box hides lines that do not hold its text. showLog starts a new LogTail for the chosen
 * log, and a timer calls follow every FollowMs milliseconds to add the lines the tail has gained.
 * applyFilter checks every row again when the filter changes, and a label counts the rows and
 * names the file.
 */
#include "kelvane/logview/LogViewForm.h"

#include "common/Paths.h"
#include "kelvane/db/Logs.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

TLogViewForm::TLogViewForm(std::string home, QWidget* parent)
    : QWidget(parent, Qt::Window), m_home(std::move(home))
{
    setObjectName(QStringLiteral("LogViewForm"));
    setWindowTitle(QStringLiteral("Log Viewer"));
    auto* column = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    auto* logLabel = new QLabel(QStringLiteral("&Log:"), this);
    m_log = new QComboBox(this);
    m_log->setObjectName(QStringLiteral("cb_Log"));
    m_log->addItem(QStringLiteral("ERROR.LOG (errors)"));
    m_log->addItem(QStringLiteral("Events.LOG (events run)"));
    logLabel->setBuddy(m_log);
    auto* filterLabel = new QLabel(QStringLiteral("&Filter:"), this);
    m_filter = new QLineEdit(this);
    m_filter->setObjectName(QStringLiteral("e_Filter"));
    m_filter->setPlaceholderText(QStringLiteral("show only lines holding this text"));
    m_filter->setClearButtonEnabled(true);
    filterLabel->setBuddy(m_filter);
    row->addWidget(logLabel);
    row->addWidget(m_log);
    row->addSpacing(12);
    row->addWidget(filterLabel);
    row->addWidget(m_filter, 1);
    column->addLayout(row);
    m_lines = new QListWidget(this);
    m_lines->setObjectName(QStringLiteral("lv_Lines"));
    m_lines->setUniformItemSizes(true);
    QFont mono(QStringLiteral("DejaVu Sans Mono"));
    mono.setStyleHint(QFont::Monospace);
    m_lines->setFont(mono);
    column->addWidget(m_lines, 1);
    m_count = new QLabel(this);
    m_count->setObjectName(QStringLiteral("lbCount"));
    column->addWidget(m_count);

    connect(m_log, &QComboBox::currentIndexChanged, this, [this](int i) { showLog(i); });
    connect(m_filter, &QLineEdit::textChanged, this, [this] { applyFilter(); });
    m_timer = new QTimer(this);
    m_timer->setInterval(FollowMs);
    connect(m_timer, &QTimer::timeout, this, &TLogViewForm::follow);
    m_timer->start();
    resize(760, 420);
    showLog(0);
}

std::string TLogViewForm::logPath(int which) const
{
    // The name is looked up in the home directory without regard to case; index 1 is the event
    // log, and any other index the error log.
    return FindFileNoCase(m_home, which == 1 ? Logs::EventLogName : Logs::ErrorLogName);
}

void TLogViewForm::showLog(int which)
{
    // When the call comes from the signal the index already matches, so it is not set again.
    if (m_log->currentIndex() != which)
        m_log->setCurrentIndex(which); // comes back here through the signal
    // A fresh tail starts at offset 0, so the whole log is read into the cleared list.
    m_tail = std::make_unique<LogTail>(logPath(which));
    m_lines->clear();
    follow();
}

void TLogViewForm::follow()
{
    if (!m_tail)
        return;
    bool reset = false;
    const std::vector<std::string> lines = m_tail->read(reset);
    if (reset)
        m_lines->clear();
    if (!lines.empty()) {
        // Newest first: each new line goes on top. A sysop who scrolled down keeps the lines in
        // view where they are.
        QScrollBar* bar = m_lines->verticalScrollBar();
        const bool atTop = bar->value() == bar->minimum();
        const int before = bar->value();
        const std::string filter = m_filter->text().toStdString();
        int shownAdded = 0;
        for (const std::string& l : lines) {
            auto* item = new QListWidgetItem(QString::fromStdString(l));
            const bool shown = LogTail::Matches(l, filter);
            // Lines come oldest first and each goes in at row 0, so the newest ends on top. Lines
            // that fail the filter are still added, only hidden, so clearing the filter later
            // shows them.
            m_lines->insertItem(0, item);
            item->setHidden(!shown);
            shownAdded += shown ? 1 : 0;
        }
        // Moving the scroll value on by the visible rows inserted above keeps the same lines in
        // view. At the top it is left alone, so the new lines show.
        if (!atTop)
            bar->setValue(before + shownAdded);
    }
    // The count includes rows hidden by the filter.
    const int total = m_lines->count();
    m_count->setText(
        (total == 1 ? QStringLiteral("1 line in %2") : QStringLiteral("%1 lines in %2").arg(total))
            .arg(QString::fromStdString(m_tail->path())));
}

void TLogViewForm::applyFilter()
{
    const std::string filter = m_filter->text().toStdString();
    for (int i = 0; i < m_lines->count(); ++i) {
        QListWidgetItem* item = m_lines->item(i);
        item->setHidden(!LogTail::Matches(item->text().toStdString(), filter));
    }
}

// The text of each row the filter leaves shown, newest first.
QStringList TLogViewForm::visibleLines() const
{
    QStringList out;
    for (int i = 0; i < m_lines->count(); ++i)
        if (!m_lines->item(i)->isHidden())
            out << m_lines->item(i)->text();
    return out;
}
