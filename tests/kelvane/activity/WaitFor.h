#pragma once
// Lets the event loop run until a condition holds or the time is up, for window tests that
// wait on a timer (a QTRY_ macro would end a GoogleTest body silently).

#include <QElapsedTimer>
#include <QTest>

namespace kvtest {

template <class F> bool WaitFor(F condition, int ms = 5000)
{
    QElapsedTimer t;
    t.start();
    while (!condition() && t.elapsed() < ms)
        QTest::qWait(10);
    return condition();
}

} // namespace kvtest
