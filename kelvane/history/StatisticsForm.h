#pragma once
// TStatisticsForm: today's figures from the call history in a window of its own ("View" -
// "Today's Statistics"): calls, new users, the most callers on at once and the mean time on,
// above a bar chart of today's calls in each hour beside the mean of that hour over the last
// 30 days. It shows what its source computes and is refreshed as calls end and when the day
// turns.

#include "kelvane/history/CallStatistics.h"

#include <QWidget>

#include <functional>

class QBarSet;
class QChart;
class QChartView;
class QLabel;
class QValueAxis;

class TStatisticsForm : public QWidget
{
    Q_OBJECT
public:
    using Source = std::function<DayStatistics()>;

    explicit TStatisticsForm(Source source, QWidget* parent = nullptr);

    // Reads the figures from the source and shows them.
    void refresh();
    const DayStatistics& shown() const { return m_stats; }

private:
    Source m_source;
    DayStatistics m_stats;
    QLabel* m_title = nullptr;
    QLabel* m_calls = nullptr;
    QLabel* m_newUsers = nullptr;
    QLabel* m_peak = nullptr;
    QLabel* m_meanTime = nullptr;
    QChart* m_chart = nullptr;
    QChartView* m_view = nullptr;
    QBarSet* m_today = nullptr;
    QBarSet* m_mean = nullptr;
    QValueAxis* m_axisY = nullptr;
};
