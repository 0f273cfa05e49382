/*
 * Tests the statistics window reached from the main form's miStatistics action through
 * HistoryWiring. The window fills its labels and an hourly bar chart from data/calls.csv, and a
 * call that ends while it is open shows up without reopening it. A second trigger brings back the
 * same window instead of a new one.
 */
#include "kelvane/history/StatisticsForm.h"
#include "kelvane/history/HistoryWiring.h"
#include "tests/kelvane/app/FormFixture.h"
#include "tests/platform/QtTestApp.h"

#include <QAction>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QLabel>
#include <QTimer>

#include <fstream>

namespace {

class StatisticsWindow : public kvtest::FormFixture
{
protected:
    QString label(TStatisticsForm* f, const char* name)
    {
        auto* l = f->findChild<QLabel*>(QString::fromLatin1(name));
        return l ? l->text() : QStringLiteral("<none>");
    }
};

TEST_F(StatisticsWindow, TheViewMenuOpensTodaysFiguresAndACallThatEndsIsCountedAtOnce)
{
    {
        // Written before startForm so the window finds this history when it opens: one call
        // yesterday and two today.
        std::ofstream out(home + "data/calls.csv", std::ios::binary);
        out << "date,node,user id,name,logon time,logoff time,minutes,speed,connection type,new user\n"
               "2026-12-11,1,5,Old Timer,14:00,14:20,20,33600,Ansi,no\n"
               "2026-12-12,1,5,Old Timer,14:00,14:30,30,33600,Ansi,no\n"
               "2026-12-12,2,6,Bea Bond,14:10,14:20,10,33600,Ansi,yes\n";
    }
    TForm1& form = startForm();
    HistoryWiring history(form, clock);
    // Stopped so that only the explicit WaitingForCallTimerTimer calls below poll the board.
    form.pollTimer()->stop();
    QAction* open = form.action(QStringLiteral("miStatistics"));
    ASSERT_NE(open, nullptr);
    ASSERT_TRUE(open->isEnabled());
    EXPECT_FALSE(form.action(QStringLiteral("miLogViewer")) == nullptr);
    open->trigger();
    TStatisticsForm* stats = history.statisticsForm();
    ASSERT_NE(stats, nullptr);
    EXPECT_TRUE(stats->isVisible());
    // The calls today are 14:00–14:30 and 14:10–14:20. They overlap, so the peak is 2, and the
    // mean time is (30 + 10) / 2 = 20.0.
    EXPECT_EQ(label(stats, "lbCalls"), QStringLiteral("2"));
    EXPECT_EQ(label(stats, "lbNewUsers"), QStringLiteral("1"));
    EXPECT_EQ(label(stats, "lbPeak"), QStringLiteral("2"));
    EXPECT_EQ(label(stats, "lbMeanTime"), QStringLiteral("20.0 min"));
    auto* view = stats->findChild<QChartView*>(QStringLiteral("ChartView"));
    ASSERT_NE(view, nullptr);
    auto* series = qobject_cast<QBarSeries*>(view->chart()->series().value(0));
    ASSERT_NE(series, nullptr);
    // The first set is today's calls per hour and the second is the mean over earlier days; with
    // one day of history it is labelled Yesterday and holds that day's single 14:00 call.
    ASSERT_EQ(series->barSets().size(), 2);
    EXPECT_EQ(series->barSets()[0]->at(14), 2.0);
    EXPECT_EQ(series->barSets()[1]->at(14), 1.0); // one day of history before today
    EXPECT_EQ(series->barSets()[1]->label(), QStringLiteral("Yesterday"));
    stats->grab().save(QStringLiteral("/tmp/kv-statistics-window.png"));

    // Cy calls at 15:05 and leaves: the open window counts the call without being asked.
    ASSERT_TRUE(admin->beginLogon(4, "Cy Cole", "28800", false));
    ASSERT_TRUE(admin->completeLogon(4));
    form.WaitingForCallTimerTimer();
    ASSERT_TRUE(admin->logoff(4));
    // This poll sees node 4 logged off, so the finished call is recorded and the open window
    // recounts.
    form.WaitingForCallTimerTimer();
    EXPECT_EQ(label(stats, "lbCalls"), QStringLiteral("3"));
    EXPECT_EQ(series->barSets()[0]->at(15), 1.0);

    // A second click brings the same window forward.
    open->trigger();
    EXPECT_EQ(history.statisticsForm(), stats);
}

} // namespace
