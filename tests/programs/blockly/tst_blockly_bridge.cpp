// The pacing bridge and its module BlocklyCallBack, without a port: replies are fed to
// OnSerialMessage by hand, the rate limit runs on a set clock.
#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include "c2pythoninterface.h"
#include "c2pythonwrap.h"
#include "pythonstate.h"
#include "qserial.h"
#include "testsupport.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <atomic>

// Tests the one shared C2PythonInterface with a clock that moves only when a test moves it. Most
// tests begin a run with startRun, which clears what the previous run left behind. Where
// SendCommand has to block, it runs in a script thread, while the test thread plays the
// controller: it feeds in replies or sets the call state, and follows the script through atomics.
class BlocklyBridgeTest : public QObject
{
    Q_OBJECT
private:
    C2PythonInterface* m_bridge = C2PythonInterface::Instance();
    // What the bridge sees as the current time. It stands still between assignments, so rates in
    // these tests do not depend on the speed of the machine.
    QDateTime m_now;

    // A run begun at the set clock, the program running for startedMs already.
    void startRun(qint64 startedMs = 5000)
    {
        // The clock is set before Init, because the call rate is measured from the time Init
        // reads.
        m_now = m_bridge->m_createdTime.addMSecs(startedMs);
        m_bridge->Init();
    }

private slots:
    void initTestCase()
    {
        // The bridge calls this for the time, so moving m_now moves the bridge's clock at once.
        m_bridge->setClock([this] { return m_now; });
    }
    void cleanupTestCase()
    {
        // The bridge is a shared instance and the lambda holds this, so it is taken out before the
        // test object goes.
        m_bridge->setClock(nullptr);
    }

    void rateLimitWarnsOncePerRun_data()
    {
        QTest::addColumn<qint64>("startedMs");
        QTest::addColumn<int>("warnings");
        QTest::newRow("running for a while") << qint64(5000) << 1;
        // A run begun 500 ms after the program started is limited in the same way, but no warning
        // is logged.
        QTest::newRow("just started") << qint64(500) << 0;
    }
    void rateLimitWarnsOncePerRun()
    {
        QFETCH(qint64, startedMs);
        QFETCH(int, warnings);
        QSignalSpy log(m_bridge, &C2PythonInterface::sigLogInfo);
        startRun(startedMs);
        // The same millisecond as Init: an infinite rate, refused and counted.
        for (int i = 0; i < 5; ++i)
            QVERIFY(!m_bridge->IncCallTime());
        // Refused calls count as well, so calling on without a pause keeps the rate high. Five
        // refusals still give at most one warning.
        QCOMPARE(m_bridge->m_callCount, 5);
        QCOMPARE(log.count(), warnings);
        // 6 calls in 1 ms are under the limit; 21 in 2 ms are over it.
        m_now = m_now.addMSecs(1);
        QVERIFY(m_bridge->IncCallTime());
        m_now = m_now.addMSecs(1);
        // These bring the count from 6 to 20 and their results are not checked. The next call is
        // the 21st in 2 ms, or 10.5 per ms, and must be refused, while 6 per ms passed above.
        for (int i = 0; i < 14; ++i)
            m_bridge->IncCallTime();
        QVERIFY(!m_bridge->IncCallTime());
        QCOMPARE(log.count(), warnings);
        if (warnings)
            QVERIFY(log.first().first().toString().contains("too fast"));
        // A new run may warn again.
        startRun(startedMs);
        // Init set the count and the start time back, so the first call again falls in the same
        // millisecond and is refused.
        QVERIFY(!m_bridge->IncCallTime());
        QCOMPARE(log.count(), 2 * warnings);
    }

    void exportOnlyWritesAndSendsNothing()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("out.gcode");
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("stale\n");
        old.close();
        QSignalSpy link(&g_QSerial, &QSerial::sigMessage);
        QSignalSpy log(m_bridge, &C2PythonInterface::sigLogInfo);
        startRun();
        m_bridge->setExportGCodeFile(path);
        // Set after startRun, because Init ends export mode: the tests after the export ones rely
        // on it to send to the port again.
        m_bridge->m_exportOnly = true;
        // The clock does not move during these 1000 commands, yet none is refused: exported
        // commands bypass the rate limit and, as the count of 1 further down shows, are not
        // counted.
        for (int i = 0; i < 1000; ++i)
            QVERIFY(m_bridge->SendCommand(QByteArray("G1 X" + QByteArray::number(i)).constData()));
        QCOMPARE(link.count(), 0);
        QCOMPARE(m_bridge->m_callState.load(), int(CallReady));
        QVERIFY(m_bridge->exportError().isEmpty());
        QCOMPARE(testsupport::readFile(path), QByteArray("stale\n")); // until the run ends
        // Puts the new content in place of the old file; until this call the target keeps its
        // earlier content.
        QVERIFY(m_bridge->finishExport());
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QList<QByteArray> lines = file.readAll().split('\n');
        // Every command ends with a line feed, so splitting gives 1000 lines and an empty last
        // part.
        QCOMPARE(lines.size(), 1001);
        QCOMPARE(lines.first(), QByteArray("G1 X0"));
        QCOMPARE(lines[999], QByteArray("G1 X999"));
        // Texts are never limited: over the command limit, every one arrives, in order.
        QVERIFY(!m_bridge->IncCallTime());
        // This refused call logs the one warning. It takes index 0 in the spy, which is why the
        // texts are looked up at i + 1.
        QCOMPARE(log.count(), 1);
        for (int i = 0; i < 300; ++i)
            m_bridge->Log(QByteArray::number(i).constData());
        // Still the one call from above: Log adds nothing to the count.
        QCOMPARE(m_bridge->m_callCount, 1);
        QCOMPARE(log.count(), 301);
        for (int i = 0; i < 300; ++i)
            QCOMPARE(log[i + 1].first().toString(), QString::number(i));
    }

    // On a full disk the export fails with the system's reason, the old file stays as it
    // was and no temporary file is left.
    void exportOnAFullDisk()
    {
        QTemporaryDir dir;
        testsupport::SmallTmpfs disk(dir.filePath("disk"), "64k");
        // Mounting needs rights that the test may not have, so the test is skipped then and not
        // failed.
        if (!disk.mounted())
            QSKIP("cannot mount a tmpfs here");
        const QString path = dir.filePath("disk/out.gcode");
        // Written before the disk is filled, as there would be no room for it afterwards.
        QVERIFY(testsupport::writeFile(path, "old program\n"));
        disk.fill();
        startRun();
        m_bridge->setExportGCodeFile(path);
        m_bridge->m_exportOnly = true;
        // A command and its line feed take 30 bytes, so 20000 of them are about 600 kB for a 64k
        // disk. Buffering may delay the error but cannot hide it. SendCommand stays true
        // throughout; the failure shows in exportError and finishExport.
        for (int i = 0; i < 20000 && m_bridge->exportError().isEmpty(); ++i)
            QVERIFY(m_bridge->SendCommand("G1 X100.000 Y100.000 Z100.000"));
        QVERIFY(!m_bridge->finishExport());
        QCOMPARE(m_bridge->exportError(), QString("No space left on device"));
        QCOMPARE(testsupport::readFile(path), QByteArray("old program\n"));
        // Just the filler and the old program may remain; a leftover temporary file would appear
        // in this list.
        QCOMPARE(QDir(dir.filePath("disk")).entryList(QDir::Files), (QStringList{"filler", "out.gcode"}));
    }

    void unwritableExportIsNoted()
    {
        startRun();
        m_bridge->setExportGCodeFile("/nonexistent-folder/out.gcode");
        m_bridge->m_exportOnly = true;
        // The command still succeeds, so the script runs on; the failure is kept in exportError
        // until the next Init clears it.
        QVERIFY(m_bridge->SendCommand("G1 X1"));
        QVERIFY(!m_bridge->exportError().isEmpty());
        m_bridge->Init();
        QVERIFY(m_bridge->exportError().isEmpty());
    }

    void replyRules_data()
    {
        QTest::addColumn<int>("state");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("expected");
        QTest::newRow("ok") << int(CallAwaitingOk) << int(SerialMsgReceived) << "ok" << int(CallOk);
        // The text holds both words, and the error has to win over the "ok".
        QTest::newRow("error beside ok") << int(CallAwaitingOk) << int(SerialMsgReceived) << "error: 9 ok" << int(CallFailed);
        QTest::newRow("ok while final poll") << int(CallFinalPoll) << int(SerialMsgReceived) << "ok" << int(CallFinalPoll);
        // A failed state is final for replies: an "ok" that arrives after STOP must not let the
        // script go on.
        QTest::newRow("ok while failed") << int(CallFailed) << int(SerialMsgReceived) << "ok" << int(CallFailed);
        QTest::newRow("link lost") << int(CallAwaitingOk) << int(SerialMsgDisconnected) << "" << int(CallFailed);
        // A write error fails the run even when the previous command was already answered.
        QTest::newRow("write error") << int(CallOk) << int(SerialMsgWriteError) << "error" << int(CallFailed);
        // The kind is looked at before the text: a line that was sent is no reply, even if it
        // reads "ok".
        QTest::newRow("own line sent") << int(CallAwaitingOk) << int(SerialMsgSent) << "ok" << int(CallAwaitingOk);
        QTest::newRow("other line") << int(CallAwaitingOk) << int(SerialMsgReceived) << "<Idle,>" << int(CallAwaitingOk);
    }
    void replyRules()
    {
        QFETCH(int, state);
        QFETCH(int, kind);
        QFETCH(QString, text);
        QFETCH(int, expected);
        // The state is set directly, so each row tests a single transition without a run or a
        // command.
        m_bridge->m_callState = state;
        m_bridge->OnSerialMessage(kind, text);
        QCOMPARE(m_bridge->m_callState.load(), expected);
    }

    // STOP while a command waits for its "ok": that command fails, nothing further is sent.
    void stopWhileWaiting()
    {
        startRun();
        // Ten seconds after Init a few commands are far below the rate limit, so a refusal here
        // can only come from the call state.
        m_now = m_now.addSecs(10);
        QSignalSpy link(&g_QSerial, &QSerial::sigMessage);
        std::atomic<int> results{0};
        // Starts as true so that the final check fails unless the script really stored a false.
        std::atomic<bool> second{true};
        std::unique_ptr<QThread> script(QThread::create([&] {
            if (m_bridge->SendCommand("G1 X1"))
                ++results;
            // The first call returns once its line is handed over, without its "ok". This second
            // call does the waiting, so it is the one that STOP makes fail.
            second = m_bridge->SendCommand("G1 X2");
        }));
        script->start();
        QTRY_COMPARE(m_bridge->m_callState.load(), int(CallAwaitingOk));
        QTest::qWait(50);
        // Still running after 50 ms, so the script is blocked in the second command and did not
        // merely pass through the waiting state.
        QVERIFY(script->isRunning());
        m_bridge->m_callState = CallFailed; // what STOP writes
        QVERIFY(script->wait(5000));
        QCOMPARE(results.load(), 1);
        QVERIFY(!second);
        // A second entry would mean that the refused command was written to the port after all.
        QCOMPARE(link.count(), 1); // the first command's write error only: no port here
        QCOMPARE(link.first().first().toInt(), int(SerialMsgWriteError));
    }

    // An "ok" releases the next command; a write error reported from the script thread
    // fails the command after it.
    void okReleasesAndWriteErrorFailsTheNext()
    {
        startRun();
        m_now = m_now.addSecs(10);
        std::atomic<int> step{0};
        std::atomic<bool> third{true};
        std::unique_ptr<QThread> script(QThread::create([&] {
            m_bridge->SendCommand("G1 X1");
            step = 1;
            m_bridge->SendCommand("G1 X2");
            step = 2;
            third = m_bridge->SendCommand("G1 X3");
        }));
        script->start();
        QTRY_COMPARE(step.load(), 1);
        // The script is blocked in its second call until this reply; step reaches 2 only after it.
        m_bridge->OnSerialMessage(SerialMsgReceived, "ok");
        QTRY_COMPARE(step.load(), 2);
        // No port: the second write failed on the script thread; it arrives queued here.
        const auto connection = connect(&g_QSerial, &QSerial::sigMessage, m_bridge, &C2PythonInterface::OnSerialMessage);
        emit g_QSerial.sigMessage(SerialMsgWriteError, "error:comamnd length=5,write=-1");
        disconnect(connection);
        QVERIFY(script->wait(5000));
        QVERIFY(!third);
    }

    // The module in a real interpreter: DOF6, argument errors, the empty command.
    void moduleFunctions()
    {
        startRun();
        m_now = m_now.addSecs(10);
        // Must come before InitPythonEnv: Python accepts additional built-in modules only until
        // the interpreter is started.
        QVERIFY(C2PythonWrap::registerModule());
        PythonState state;
        QVERIFY(state.InitPythonEnv((QCoreApplication::applicationDirPath() + "/").toStdString()));
        QSignalSpy link(&g_QSerial, &QSerial::sigMessage);
        QSignalSpy log(m_bridge, &C2PythonInterface::sigLogInfo);
        // The script checks itself with assert: whole numbers are accepted and six floats come
        // back, five arguments raise TypeError, and an empty command raises ValueError. The result
        // is only stored here, so that the interpreter is released before a failed check can leave
        // the function.
        const bool ok = state.RunPythonString(
            "import BlocklyCallBack as cb\n"
            "r = cb.DOF6(0, 0, 0, 0, 0, 0)\n"
            "assert isinstance(r, tuple) and len(r) == 6 and all(isinstance(v, float) for v in r), r\n"
            "try:\n"
            "    cb.DOF6(1.0, 2.0, 3.0, 4.0, 5.0)\n"
            "    raise AssertionError('five arguments accepted')\n"
            "except TypeError:\n"
            "    pass\n"
            "try:\n"
            "    cb.sendMessage('')\n"
            "    raise AssertionError('empty command accepted')\n"
            "except ValueError:\n"
            "    pass\n"
            "assert cb.Log('hello') == 0\n"
            "assert cb.sendMessage.__doc__ == 'GCode' and cb.DOF6.__doc__ == 'DOF6'\n");
        // Read before ReleasePythonEnv, while the interpreter that holds the error still exists.
        const QString error = QString::fromUtf8(state.GetLastError());
        state.ReleasePythonEnv();
        QVERIFY2(ok, qPrintable(error));
        QCOMPARE(link.count(), 0);
        // The empty command was turned down before it touched the call state, which is still as
        // Init left it.
        QCOMPARE(m_bridge->m_callState.load(), int(CallReady));
        QCOMPARE(log.count(), 1);
        QCOMPARE(log.first().first().toString(), QString("hello"));
    }
};

// No widgets are used, so a QCoreApplication will do; it provides the event loop that the QTRY
// waits need.
QTEST_GUILESS_MAIN(BlocklyBridgeTest)
#include "tst_blockly_bridge.moc"
