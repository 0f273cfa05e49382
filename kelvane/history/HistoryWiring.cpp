/*
 * Connects the call recorder and the statistics window to the main window. Finished calls reach
 * the recorder through the form's callFinished hook. Each recorded call refreshes the window if
 * one exists, and the miStatistics action opens the window.
 */
#include "kelvane/history/HistoryWiring.h"

#include "common/Clock.h"
#include "kelvane/history/StatisticsForm.h"
#include "kelvane/monitor/Form1.h"

#include <QAction>

HistoryWiring::HistoryWiring(TForm1& form, const Clock& clock) : m_form(form), m_clock(clock)
{
    m_recorder = std::make_unique<CallRecorder>(
        form.userData().dataDir(), [&form](const std::string& text) { form.logs().WriteErrorLog(text); });
    // The QPointer becomes null once the window is destroyed, so no refresh reaches a deleted
    // form.
    m_recorder->addListener([this](const CallRecord&) {
        if (m_stats)
            m_stats->refresh();
    });
    form.hooks().callFinished = [this](const FinishedCall& call) { m_recorder->Record(call); };
    if (QAction* a = form.action(QStringLiteral("miStatistics"))) {
        a->setEnabled(true);
        QObject::connect(a, &QAction::triggered, &form, [this] { StatisticsClick(); });
    }
}

HistoryWiring::~HistoryWiring()
{
    // The hook captures this, so it is cleared before the recorder goes away.
    m_form.hooks().callFinished = {};
    delete m_stats.data();
}

DayStatistics HistoryWiring::today() const
{
    std::vector<CallRecord> calls;
    CallHistory::Read(m_recorder->path(), calls);
    const CalendarTime now = m_clock.now();
    return CallStatistics::Compute(calls, now.year, now.month, now.day);
}

TStatisticsForm* HistoryWiring::statisticsForm() const
{
    return m_stats.data();
}

TStatisticsForm* HistoryWiring::StatisticsClick()
{
    if (!m_stats)
        m_stats = new TStatisticsForm([this] { return today(); }, &m_form);
    else
        m_stats->refresh();
    m_stats->show();
    m_stats->raise();
    m_stats->activateWindow();
    return m_stats;
}
