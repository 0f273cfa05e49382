#pragma once
// The call history wired into Kelvane's main window TForm1: every call that ends is added to
// data/calls.csv, and "View" - "Today's Statistics" opens TStatisticsForm, refreshed as calls
// end. Declare it after the window.

#include "kelvane/history/CallRecorder.h"
#include "kelvane/history/CallStatistics.h"

#include <QPointer>

#include <functional>
#include <memory>

class Clock;
class TForm1;
class TStatisticsForm;

class HistoryWiring
{
public:
    HistoryWiring(TForm1& form, const Clock& clock);
    ~HistoryWiring();
    HistoryWiring(const HistoryWiring&) = delete;
    HistoryWiring& operator=(const HistoryWiring&) = delete;

    CallRecorder& recorder() { return *m_recorder; }
    // Today's figures from calls.csv.
    DayStatistics today() const;
    // "Today's Statistics": the window, opened once and brought forward after that.
    TStatisticsForm* StatisticsClick();
    TStatisticsForm* statisticsForm() const;

private:
    TForm1& m_form;
    const Clock& m_clock;
    std::unique_ptr<CallRecorder> m_recorder;
    QPointer<TStatisticsForm> m_stats;
};
