#include "platform/InstanceBus.h"
#include "tests/platform/BinDir.h"
#include "tests/platform/QtTestApp.h"

#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

QString KvSignalPath()
{
    return kvtest::BinDir() + QStringLiteral("/kvsignal");
}

// Runs kvsignal with the bus directory of the test; the exit code, or -1 when it did not finish.
int RunKvSignal(const QString& dir, const QStringList& args, QString* err = nullptr)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("KV_INSTANCE_DIR"), dir);
    p.setProcessEnvironment(env);
    p.start(KvSignalPath(), args);
    // Let the bus of this process take the connection while kvsignal runs.
    for (int i = 0; i < 500 && p.state() != QProcess::NotRunning; ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        p.waitForFinished(10);
    }
    if (err)
        *err = QString::fromLocal8Bit(p.readAllStandardError());
    return p.state() == QProcess::NotRunning ? p.exitCode() : -1;
}

TEST(InstanceBus, SecondCopyHandsOverAndFirstSeesIt)
{
    QTemporaryDir dir;
    InstanceBus first(dir.path());
    ASSERT_EQ(first.claim(), InstanceBus::Role::Primary) << first.errorText().toStdString();
    QSignalSpy handed(&first, &InstanceBus::handedOver);
    QSignalSpy messages(&first, &InstanceBus::messageReceived);

    InstanceBus second(dir.path());
    EXPECT_EQ(second.claim(), InstanceBus::Role::Secondary);
    EXPECT_TRUE(QTest::qWaitFor([&] { return handed.count() == 1; }, 3000));
    EXPECT_EQ(messages.count(), 0); // the hand-over is not one of the BBS messages
}

TEST(InstanceBus, StaleSocketOfACrashedCopyIsTakenOver)
{
    QTemporaryDir dir;
    {
        // A socket file that nobody listens on, as a crash leaves it.
        QFile stale(InstanceBus::SocketPath(dir.path()));
        ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    }
    InstanceBus bus(dir.path());
    EXPECT_EQ(bus.claim(), InstanceBus::Role::Primary) << bus.errorText().toStdString();
}

TEST(InstanceBus, KvSignalDeliversTheMessageWithItsNumbers)
{
    QTemporaryDir dir;
    InstanceBus bus(dir.path());
    ASSERT_EQ(bus.claim(), InstanceBus::Role::Primary);
    QSignalSpy messages(&bus, &InstanceBus::messageReceived);

    struct Case
    {
        QStringList args;
        QString name;
        qint32 word;
        qint32 lparam;
    };
    const Case cases[] = {
        {{"KV_PAGE_SYSOP", "3", "0"}, "KV_PAGE_SYSOP", 3, 0},
        {{"KV_PAGE_SYSOP", "0", "1"}, "KV_PAGE_SYSOP", 0, 1},
        {{"KV_CHECK_MAIL", "-1", "2147483647"}, "KV_CHECK_MAIL", -1, 2147483647},
        {{"KV_NEWQUEST", "7", "-5"}, "KV_NEWQUEST", 7, -5},
    };
    for (const Case& c : cases) {
        messages.clear();
        ASSERT_EQ(RunKvSignal(dir.path(), c.args), 0) << c.args.join(' ').toStdString();
        ASSERT_TRUE(QTest::qWaitFor([&] { return messages.count() == 1; }, 3000))
            << c.args.join(' ').toStdString();
        EXPECT_EQ(messages[0][0].toString(), c.name);
        EXPECT_EQ(messages[0][1].toInt(), c.word);
        EXPECT_EQ(messages[0][2].toInt(), c.lparam);
    }
}

TEST(InstanceBus, KvSignalWithNobodyListeningExitsTwo)
{
    QTemporaryDir dir;
    QString err;
    EXPECT_EQ(RunKvSignal(dir.path(), {"KV_CHECK_MAIL", "0", "0"}, &err), 2);
    EXPECT_TRUE(err.contains(QStringLiteral("no Kelvane is listening"))) << err.toStdString();
}

TEST(InstanceBus, KvSignalRefusesWrongArguments)
{
    QTemporaryDir dir;
    InstanceBus bus(dir.path());
    ASSERT_EQ(bus.claim(), InstanceBus::Role::Primary);
    QSignalSpy messages(&bus, &InstanceBus::messageReceived);
    EXPECT_EQ(RunKvSignal(dir.path(), {"KV_CHECK_MAIL", "0"}), 1);
    EXPECT_EQ(RunKvSignal(dir.path(), {"KV_OTHER", "0", "0"}), 1);
    EXPECT_EQ(RunKvSignal(dir.path(), {"KV_NEWQUEST", "x", "0"}), 1);
    EXPECT_EQ(RunKvSignal(dir.path(), {"KV_NEWQUEST", "0", "99999999999"}), 1);
    QTest::qWait(50);
    EXPECT_EQ(messages.count(), 0);
}

} // namespace
