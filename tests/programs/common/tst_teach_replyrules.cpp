// The reply rules of a waiting command, and the status query after a "<Run," report.
#include "replyrules.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QtTest>

// The first two tests call applyReplyRules as a plain function of state, message kind and text,
// with no port open. Only the last one needs a running event loop, for the timed signal.
class ReplyRulesTest : public QObject
{
    Q_OBJECT
private slots:
    void rules_data()
    {
        // Each row gives the state before, the kind and text of one message, then the state
        // expected after it and whether a status query should follow.
        QTest::addColumn<int>("state");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("after");
        QTest::addColumn<bool>("query");
        const QString run = "<Run,Joints:1,2,3,4,5,6,0,Pose:1,2,3,4,5,6,Tool:0,Rail:0,Mode:0>";
        QTest::newRow("ok releases") << int(CallAwaitingOk) << int(SerialMsgReceived) << "ok" << int(CallOk) << false;
        // "ok" is searched for anywhere in the text, so "book" counts as one.
        QTest::newRow("ok anywhere") << int(CallReady) << int(SerialMsgReceived) << "book" << int(CallOk) << false;
        // A failure is final: a later ok does not turn it back.
        QTest::newRow("ok after failure") << int(CallFailed) << int(SerialMsgReceived) << "ok" << int(CallFailed) << false;
        QTest::newRow("ok while polling") << int(CallFinalPoll) << int(SerialMsgReceived) << "ok" << int(CallFinalPoll) << false;
        QTest::newRow("error word") << int(CallAwaitingOk) << int(SerialMsgReceived) << "error: 2" << int(CallFailed) << false;
        // The text holds both a failure word and "ok", and the failure must win. Testing for "ok"
        // first would release the command.
        QTest::newRow("soft limit with ok") << int(CallAwaitingOk) << int(SerialMsgReceived) << "Soft limit ok" << int(CallFailed) << false;
        QTest::newRow("error word while polling") << int(CallFinalPoll) << int(SerialMsgReceived) << "Locked" << int(CallFailed) << false;
        QTest::newRow("words are case-sensitive") << int(CallAwaitingOk) << int(SerialMsgReceived) << "ERROR" << int(CallAwaitingOk) << false;
        // A command already released by its ok can still fail through a later message, as this row
        // and the next three show.
        QTest::newRow("workspace") << int(CallOk) << int(SerialMsgReceived) << "OUT OF WORKSPACE" << int(CallFailed) << false;
        QTest::newRow("limit triggered") << int(CallOk) << int(SerialMsgReceived) << "limit triggered" << int(CallFailed) << false;
        QTest::newRow("fail") << int(CallOk) << int(SerialMsgReceived) << "homing failed" << int(CallFailed) << false;
        QTest::newRow("using reset") << int(CallOk) << int(SerialMsgReceived) << "Using reset" << int(CallFailed) << false;
        // Only a "<Run," report during the final poll asks for another status query, and the state
        // stays as it is. The same report while the ok is still awaited asks for nothing.
        QTest::newRow("run report while polling") << int(CallFinalPoll) << int(SerialMsgReceived) << run << int(CallFinalPoll) << true;
        QTest::newRow("run report while waiting") << int(CallAwaitingOk) << int(SerialMsgReceived) << run << int(CallAwaitingOk) << false;
        QTest::newRow("idle report while polling") << int(CallFinalPoll) << int(SerialMsgReceived) << "<Idle,Joints:0>" << int(CallFinalPoll) << false;
        // Here the kind decides and not the text: a disconnection fails the command although its
        // text speaks of success, and a write error does so although its text is "ok".
        QTest::newRow("disconnected") << int(CallFinalPoll) << int(SerialMsgDisconnected) << "close serial success!" << int(CallFailed) << false;
        QTest::newRow("write error") << int(CallAwaitingOk) << int(SerialMsgWriteError) << "ok" << int(CallFailed) << false;
        // Text that was sent, or that comes with a new connection, is no reply, so neither "ok"
        // nor "error" in it changes the state.
        QTest::newRow("sent echo") << int(CallAwaitingOk) << int(SerialMsgSent) << "ok" << int(CallAwaitingOk) << false;
        QTest::newRow("connected") << int(CallAwaitingOk) << int(SerialMsgConnected) << "error" << int(CallAwaitingOk) << false;
        QTest::newRow("other line") << int(CallAwaitingOk) << int(SerialMsgReceived) << "Grbl 1.1" << int(CallAwaitingOk) << false;
    }
    void rules()
    {
        QFETCH(int, state);
        QFETCH(int, kind);
        QFETCH(QString, text);
        const ReplyOutcome outcome = applyReplyRules(state, kind, text);
        QTEST(outcome.state, "after");
        QTEST(outcome.statusQuery, "query");
    }

    // The status query is answered by a report and no "ok": while the command that waits
    // is that query, its report releases it.
    void statusQueryAnswer_data()
    {
        QTest::addColumn<int>("state");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("after");
        // The report ends in a carriage return and must still be recognised as one.
        const QString idle = "<Idle,Joints:1,2,3,4,5,6,0,Pose:1,2,3,4,5,6,Tool:0,Rail:0,Mode:0>\r";
        QTest::newRow("report releases") << int(CallAwaitingOk) << idle << int(CallOk);
        QTest::newRow("ok releases too") << int(CallAwaitingOk) << "ok" << int(CallOk);
        QTest::newRow("other line") << int(CallAwaitingOk) << "X:1" << int(CallAwaitingOk);
        QTest::newRow("report after failure") << int(CallFailed) << idle << int(CallFailed);
        QTest::newRow("report while polling") << int(CallFinalPoll) << idle << int(CallFinalPoll);
        // The brackets make this look like a report, which would release the command, so the
        // failure words have to take precedence here as well.
        QTest::newRow("error in brackets") << int(CallAwaitingOk) << "<error: 9>" << int(CallFailed);
    }
    void statusQueryAnswer()
    {
        QFETCH(int, state);
        QFETCH(QString, text);
        // The last argument says that the waiting command is the status query itself. The rules
        // test leaves it out, and there a report does not release the command.
        QTEST(applyReplyRules(state, SerialMsgReceived, text, true).state, "after");
    }

    // Three reports within the second: one query, a second after the first.
    void oneQueryWaitsAtATime()
    {
        StatusRequery requery;
        QSignalSpy due(&requery, &StatusRequery::due);
        QElapsedTimer clock;
        // Started before the first request, so the measured time covers the whole delay.
        clock.start();
        requery.request();
        QTest::qWait(300);
        requery.request();
        requery.request();
        QVERIFY(requery.pending());
        QVERIFY(due.wait(3000));
        // The 10 ms of slack allow for a timer that fires slightly early by this clock.
        QVERIFY(clock.elapsed() >= StatusRequery::kDelayMs - 10);
        // If the two later requests, made at about 300 ms, had their own timers, these would fire
        // some 300 ms after the first signal. Waiting 1200 ms would catch them in the count.
        QTest::qWait(1200);
        QCOMPARE(due.count(), 1);
        QVERIFY(!requery.pending());
        requery.request(); // a new one once the first went out
        // wait() returns true only for a signal emitted during the wait, so the one counted before
        // cannot satisfy it.
        QVERIFY(due.wait(3000));
    }
};

// The application object supplies the event loop that the delay and the signal spy wait on.
QTEST_GUILESS_MAIN(ReplyRulesTest)
#include "tst_teach_replyrules.moc"
