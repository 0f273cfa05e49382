/*
 * Builds the statistics window: four large figure labels above a bar chart. The chart has one bar
 * set for today's calls per hour and one for the earlier-day mean, a category axis for hours 0 to
 * 23, and a value axis that is rescaled on each refresh. All figures come from the Source
 * function. refresh calls it, keeps the result in m_stats and writes it into the labels, bar sets
 * and axis. A one-minute timer compares the date the source now gives with the one shown, so the
 * window moves on to the new day after midnight.
 */
#include "kelvane/history/StatisticsForm.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>
#include <QValueAxis>

#include <algorithm>
#include <cmath>

namespace {

// A value label: bold, 1.4 times the default size, and selectable with the mouse so the figure can
// be copied.
QLabel* Figure(QWidget* parent, const char* name)
{
    auto* l = new QLabel(parent);
    l->setObjectName(QString::fromLatin1(name));
    QFont f = l->font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * 1.4);
    l->setFont(f);
    l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return l;
}

} // namespace

TStatisticsForm::TStatisticsForm(Source source, QWidget* parent)
    : QWidget(parent, Qt::Window), m_source(std::move(source))
{
    setObjectName(QStringLiteral("StatisticsForm"));
    setWindowTitle(QStringLiteral("Today's Statistics"));
    // Closing only hides the window, so its owner's pointer stays valid and the same window can be
    // shown again.
    setAttribute(Qt::WA_DeleteOnClose, false);

    auto* column = new QVBoxLayout(this);
    m_title = new QLabel(this);
    m_title->setObjectName(QStringLiteral("lbDate"));
    column->addWidget(m_title);

    auto* figures = new QHBoxLayout;
    // Each figure is a caption above its value label. The value is the caption's buddy, and the
    // value label is returned for refresh to fill.
    const auto addFigure = [this, figures](const char* caption, const char* name) {
        auto* box = new QVBoxLayout;
        QLabel* value = Figure(this, name);
        auto* label = new QLabel(QString::fromUtf8(caption), this);
        label->setBuddy(value);
        box->addWidget(label);
        box->addWidget(value);
        figures->addLayout(box);
        figures->addSpacing(24);
        return value;
    };
    m_calls = addFigure("Calls today", "lbCalls");
    m_newUsers = addFigure("New users", "lbNewUsers");
    m_peak = addFigure("Most callers on at once", "lbPeak");
    m_meanTime = addFigure("Mean time on", "lbMeanTime");
    figures->addStretch(1);
    column->addLayout(figures);

    m_today = new QBarSet(QStringLiteral("Calls today"));
    m_today->setColor(QColor(0x1f, 0x77, 0xb4));
    m_mean = new QBarSet(QStringLiteral("Mean of the last 30 days"));
    m_mean->setColor(QColor(0xb0, 0xb0, 0xb0));
    auto* series = new QBarSeries;
    series->append(m_today);
    series->append(m_mean);
    m_chart = new QChart;
    m_chart->addSeries(series);
    m_chart->setTitle(QStringLiteral("Calls per hour"));
    m_chart->legend()->setAlignment(Qt::AlignBottom);
    m_chart->setAnimationOptions(QChart::NoAnimation);
    auto* axisX = new QBarCategoryAxis;
    QStringList hours;
    for (int h = 0; h < 24; ++h)
        hours << QString::number(h);
    axisX->append(hours);
    axisX->setTitleText(QStringLiteral("Hour of the day"));
    m_chart->addAxis(axisX, Qt::AlignBottom);
    series->attachAxis(axisX);
    m_axisY = new QValueAxis;
    m_axisY->setLabelFormat(QStringLiteral("%d"));
    m_axisY->setTitleText(QStringLiteral("Calls"));
    m_chart->addAxis(m_axisY, Qt::AlignLeft);
    series->attachAxis(m_axisY);
    // Both sets start with 24 bars because refresh replaces values by index and never appends.
    for (int h = 0; h < 24; ++h) {
        m_today->append(0);
        m_mean->append(0);
    }
    m_view = new QChartView(m_chart, this);
    m_view->setObjectName(QStringLiteral("ChartView"));
    m_view->setRenderHint(QPainter::Antialiasing);
    m_view->setMinimumSize(640, 320);
    column->addWidget(m_view, 1);

    // The day turns at midnight: the figures of the new day from then on.
    auto* dayTimer = new QTimer(this);
    dayTimer->setInterval(60 * 1000);
    // The source is called once a minute, and refresh runs only when the date it returns differs
    // from the one shown.
    connect(dayTimer, &QTimer::timeout, this, [this] {
        if (m_source && m_source().date != m_stats.date)
            refresh();
    });
    dayTimer->start();
    resize(820, 480);
    refresh();
}

void TStatisticsForm::refresh()
{
    if (m_source)
        m_stats = m_source();
    const DayStatistics& s = m_stats;
    m_title->setText(
        QStringLiteral("Statistics of %1 from the call history").arg(QString::fromStdString(s.date)));
    m_calls->setText(QString::number(s.calls));
    m_newUsers->setText(QString::number(s.newUsers));
    m_peak->setText(QString::number(s.peakOnline));
    m_meanTime->setText(QString::fromStdString(CallStatistics::MinutesText(s.meanMinutes)) +
                        QStringLiteral(" min"));
    // The axis top is at least 1, so a day without calls still has a range.
    double top = 1;
    for (int h = 0; h < 24; ++h) {
        m_today->replace(h, s.callsPerHour[static_cast<std::size_t>(h)]);
        m_mean->replace(h, s.meanPerHour[static_cast<std::size_t>(h)]);
        top = std::max({top, static_cast<double>(s.callsPerHour[static_cast<std::size_t>(h)]),
                        s.meanPerHour[static_cast<std::size_t>(h)]});
    }
    // The legend label follows how many days the mean covers: several days, one day or none.
    if (s.meanDays > 1)
        m_mean->setLabel(QStringLiteral("Mean of the last %1 days").arg(s.meanDays));
    else
        m_mean->setLabel(s.meanDays == 1 ? QStringLiteral("Yesterday")
                                         : QStringLiteral("Mean of earlier days (none in the history yet)"));
    // Whole calls on round steps (1, 2, 5, 10, 20, 50 …), ten steps at most.
    const int bases[3] = {1, 2, 5};
    int step = 1;
    // step grows through 1, 2, 5, 10, 20, 50, ... until ten steps reach top. With top 37, step
    // goes 1, 2, then 5, and 50 is not below 37. steps is ceil(37 / 5) = 8, so the axis runs 0 to
    // 40 with nine ticks.
    for (int scale = 1, i = 0; step * 10 < top;) {
        step = bases[i] * scale;
        if (++i == 3) {
            i = 0;
            scale *= 10;
        }
    }
    const int steps = std::max(1, static_cast<int>(std::ceil(top / step)));
    m_axisY->setRange(0, steps * step);
    m_axisY->setTickCount(steps + 1);
}
