// Blockly runs on the script thread against the simulator on a pty: plain runs, downloads,
// export only, and STOP during a download.
#include "armsimprocess.h"
#include "c2pythoninterface.h"
#include "config.h"
#include "pythonstate.h"
#include "qscriptthread.h"
#include "qserial.h"
#include "scriptwnd.h"

#include <QApplication>
#include <QCoreApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

class BlocklyScriptTest : public QObject
{
    Q_OBJECT
private:
    QTemporaryDir m_dir;
    std::unique_ptr<ArmSimProcess> m_sim;
    std::unique_ptr<QScriptThread> m_thread;
    QStringList m_results;
    int m_sims = 0;

    bool startSim()
    {
        g_QSerial.Close();
        m_sim = std::make_unique<ArmSimProcess>(&m_dir, QString("arm%1").arg(++m_sims));
        return m_sim->start() && g_QSerial.Open(m_sim->link(), 115200);
    }
    // The run file beside the program, as the script window writes it.
    static QString writeScript(const QString& body)
    {
        const QString path = QCoreApplication::applicationDirPath() + "/tmpzkw.py";
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return QString();
        file.write("import BlocklyCallBack as cb\n" + body.toUtf8());
        return path;
    }
    bool runDone() const { return !m_results.isEmpty() && m_results.last() == "tmpzkw done!\r\n"; }
    static QStringList fileLines(const QString& path)
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return {"<missing>"};
        QStringList lines = QString::fromUtf8(file.readAll()).split('\n');
        if (!lines.isEmpty() && lines.last().isEmpty())
            lines.removeLast();
        return lines;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        g_Config.m_gcodeQuery = "?";
        m_thread = std::make_unique<QScriptThread>();
        connect(m_thread.get(), &QScriptThread::sigScriptResult, this, [this](QString text) { m_results << text; });
    }
    void init()
    {
        m_results.clear();
        QVERIFY(startSim());
    }
    void cleanup()
    {
        QTRY_VERIFY(!m_thread->IsRunning());
        g_QSerial.Close();
        m_sim.reset();
    }
    void cleanupTestCase()
    {
        m_thread.reset();
    }

    void runForms_data()
    {
        QTest::addColumn<QString>("spec"); // "%1" stands for the folder
        QTest::addColumn<QStringList>("link");
        QTest::addColumn<bool>("fileWritten");
        const QStringList commands{"G4 P0", "G4 P0.0", "G4 P0.00"};
        QTest::newRow("run") << QString() << commands + QStringList{"?"} << false;
        QTest::newRow("download") << "prog|%1/prog.gcode"
                                  << QStringList{"O120prog"} + commands + QStringList{"O121", "?"} << true;
        QTest::newRow("three parts") << "prog|%1/prog.gcode|extra"
                                     << QStringList{"O120prog"} + commands + QStringList{"O121", "?"} << true;
        QTest::newRow("no program name") << "|%1/prog.gcode" << commands + QStringList{"?"} << true;
        QTest::newRow("export only") << "%1/prog.gcode" << QStringList{"?"} << true;
    }
    void runForms()
    {
        QFETCH(QString, spec);
        QFETCH(QStringList, link);
        QFETCH(bool, fileWritten);
        const QString gcode = m_dir.filePath("prog.gcode");
        QFile::remove(gcode);
        const QString script = writeScript("for c in ['G4 P0', 'G4 P0.0', 'G4 P0.00']:\n    cb.sendMessage(c)\n");
        QVERIFY(!script.isEmpty());
        m_thread->Open(script, spec.isEmpty() ? spec : spec.arg(m_dir.path()));
        QTRY_VERIFY_WITH_TIMEOUT(runDone(), 30000);
        QTRY_COMPARE(m_sim->received(), link);
        QCOMPARE(C2PythonInterface::Instance()->m_callState.load(), int(CallFinalPoll));
        if (fileWritten) {
            QCOMPARE(fileLines(gcode), QStringList({"G4 P0", "G4 P0.0", "G4 P0.00"}));
            QCOMPARE(m_results, QStringList({"save GCode complete!", "tmpzkw done!\r\n"}));
        } else {
            QVERIFY(!QFile::exists(gcode));
            QCOMPARE(m_results, QStringList({"tmpzkw done!\r\n"}));
        }
        if (link.first() == "O120prog")
            QVERIFY(m_sim->log().contains("# stored program \"prog\" with 3 lines"));
    }

    // A reply behind a NUL or a long run of garbage still releases the script's command.
    void garbledRepliesStillRelease_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::newRow("status, NUL and ok in one write") << "nulok=10";
        QTest::newRow("status and NUL, then ok") << "nulthenok=10";
        QTest::newRow("a megabyte, then ok") << "longok=1000000";
    }
    void garbledRepliesStillRelease()
    {
        QFETCH(QString, fault);
        QVERIFY(g_QSerial.sendCommand("#fault " + fault));
        m_thread->Open(writeScript("for c in ['G4 P0', 'G4 P0.0', 'G4 P0.00']:\n    cb.sendMessage(c)\n"), QString());
        QTRY_VERIFY_WITH_TIMEOUT(runDone(), 10000);
        QTRY_COMPARE(m_sim->received(), QStringList({"#fault " + fault, "G4 P0", "G4 P0.0", "G4 P0.00", "?"}));
    }

    // A reply that does not come: after a few seconds the run's log says once what it waits
    // for; STOP still ends the run.
    void lastingWaitIsTold()
    {
        QVERIFY(g_QSerial.sendCommand("#fault noreply=1"));
        QSignalSpy log(C2PythonInterface::Instance(), &C2PythonInterface::sigLogInfo);
        m_thread->Open(writeScript("cb.sendMessage('G4 P0')\n"), QString());
        QTRY_COMPARE_WITH_TIMEOUT(log.count(), 1, 10000);
        const QString text = log.at(0).at(0).toString();
        QVERIFY2(text.contains("reply to \"G4 P0\"") && text.contains("STOP"), qPrintable(text));
        PythonState::Terminate();
        C2PythonInterface::Instance()->m_callState = CallFailed;
        QTRY_VERIFY_WITH_TIMEOUT(runDone(), 10000);
        QCOMPARE(log.count(), 1);
    }

    // The configured status query gets a status line and no "ok": the script goes on once
    // the line is in, and the command after it waits for its own "ok".
    void statusQueryFromAScript()
    {
        m_thread->Open(writeScript("from pelkorn import *\napi=Pelkorn()\n"
                                   "api.send('?')\napi.send('G4 P0')\napi.send('?')\napi.send('G4 P0.0')\n"),
                       QString());
        QTRY_VERIFY_WITH_TIMEOUT(runDone(), 10000);
        QCOMPARE(m_results, QStringList({"tmpzkw done!\r\n"}));
        QTRY_COMPARE(m_sim->received(), QStringList({"?", "G4 P0", "?", "G4 P0.0", "?"}));
    }

    // A program as the Blockly page generates it, through the scripting package: the
    // download holds what the package sent, in order, and the run reports no error.
    void pageProgramDownloads()
    {
        const QString gcode = m_dir.filePath("prog.gcode");
        const QString script = writeScript("from pelkorn import *\nfrom time import sleep\napi=Pelkorn()\n"
                                           "api.home_simultaneous()\n"
                                           "api.move_to(200, -10, 150, 0, 0, 90, speed=2000)\n"
                                           "api.gripper(True)\napi.pause(1.5)\n"
                                           "api.slider_move_to(100, speed=1000)\n");
        m_thread->Open(script, "prog|" + gcode);
        QTRY_VERIFY_WITH_TIMEOUT(runDone(), 30000);
        QCOMPARE(m_results, QStringList({"save GCode complete!", "tmpzkw done!\r\n"}));
        QTRY_COMPARE(m_sim->received().value(m_sim->received().size() - 1), QString("?"));
        const QStringList link = m_sim->received();
        const QStringList commands = fileLines(gcode);
        QCOMPARE(commands.size(), 5);
        QCOMPARE(link, QStringList({"O120prog"}) + commands + QStringList({"O121", "?"}));
        QVERIFY(m_sim->log().contains("# stored program \"prog\" with 5 lines"));
    }

    // STOP during a download: the script fails at its next command, the program is still
    // closed and the status query follows.
    void stopDuringDownload()
    {
        const QString gcode = m_dir.filePath("prog.gcode");
        const QString script = writeScript("while True:\n    cb.sendMessage('G4 P0')\n");
        m_thread->Open(script, "prog|" + gcode);
        QTRY_VERIFY_WITH_TIMEOUT(m_sim->received().size() >= 5, 20000);
        QVERIFY(m_thread->IsRunning());
        // What ScriptWnd::stopEvent does.
        PythonState::Terminate();
        C2PythonInterface::Instance()->fail(C2PythonInterface::FailStopped);
        QTRY_VERIFY_WITH_TIMEOUT(runDone(), 30000);
        QCOMPARE(m_results.first(), QString("Stopped by the user."));
        QTRY_COMPARE(m_sim->received().last(), QString("?"));
        const QStringList link = m_sim->received();
        QCOMPARE(link.first(), QString("O120prog"));
        QCOMPARE(link.at(link.size() - 2), QString("O121"));
        QCOMPARE(link.count("G4 P0"), link.size() - 3);
        // The file takes each command before the bridge judges it: the refused one too.
        QCOMPARE(fileLines(gcode).size(), link.size() - 2);
        QCOMPARE(m_results.size(), 3); // the script's error, the incomplete file, done
        QVERIFY(m_results[1].contains("incomplete"));
    }

    // A stop, a lost link or an error reply ends the script with one plain line, as an
    // exception a script can catch (the stop as KeyboardInterrupt).
    void endsWithOnePlainLine_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("event"); // stop, close or none
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("end");
        const QString two = "cb.sendMessage('G91 G01 X0.1')\ncb.Log('after first')\ncb.sendMessage('G91 G01 X0.2')\ncb.Log('after second')\n";
        QTest::newRow("stop during a wait") << "noreply" << "stop" << two << "Stopped by the user.";
        QTest::newRow("stop during a sleep") << "" << "stop" << "import time\ncb.Log('after first')\ntime.sleep(3600)\n"
                                             << "Stopped by the user.";
        QTest::newRow("link lost") << "noreply" << "close" << two << "The link to the arm was lost.";
        QTest::newRow("error reply") << "error=Locked" << "none" << two
                                     << "The arm answered with an error: Locked";
        QTest::newRow("caught") << "error=Locked" << "none"
                                << "try:\n    cb.sendMessage('G91 G01 X0.1')\n    cb.Log('after first')\n    cb.sendMessage('G0')\n"
                                   "except cb.ArmError as e:\n    cb.Log('caught %s %s' % (isinstance(e, RuntimeError), e))\n"
                                << "";
    }
    void endsWithOnePlainLine()
    {
        QFETCH(QString, fault);
        QFETCH(QString, event);
        QFETCH(QString, script);
        QFETCH(QString, end);
        if (!fault.isEmpty()) {
            g_QSerial.sendCommand("#fault " + fault);
            QTRY_VERIFY(m_sim->log().contains("# fault " + fault));
            QTest::qWait(100);
        }
        QStringList logged;
        auto logger = connect(C2PythonInterface::Instance(), &C2PythonInterface::sigLogInfo, this,
                              [&logged](QString text) { logged << text; });
        m_thread->Open(writeScript(script), QString());
        QTRY_VERIFY_WITH_TIMEOUT(logged.contains("after first"), 20000);
        QTest::qWait(200);
        if (event == "stop") {
            // What ScriptWnd::stopEvent does.
            PythonState::Terminate();
            C2PythonInterface::Instance()->fail(C2PythonInterface::FailStopped);
        } else if (event == "close") {
            g_QSerial.Close();
        }
        QTRY_VERIFY_WITH_TIMEOUT(runDone(), 30000);
        disconnect(logger);
        QVERIFY2(!logged.contains("after second"), qPrintable(logged.join(" | ")));
        if (end.isEmpty()) {
            QCOMPARE(logged.last(), QString("caught True The arm answered with an error: Locked"));
            QCOMPARE(m_results, QStringList({"tmpzkw done!\r\n"}));
        } else {
            QCOMPARE(m_results, QStringList({end, "tmpzkw done!\r\n"}));
        }
    }

    // print() of a script through the package: every line reaches the log, in order, and a
    // later command is still sent.
    void everyPrintReachesTheLog()
    {
        QSignalSpy log(C2PythonInterface::Instance(), &C2PythonInterface::sigLogInfo);
        const QString script = writeScript("from pelkorn import *\napi=Pelkorn()\n"
                                           "for i in range(300):\n    print('line', i)\n"
                                           "cb.Log('after')\ncb.sendMessage('G4 P0')\n");
        m_thread->Open(script, QString());
        QTRY_VERIFY_WITH_TIMEOUT(runDone(), 30000);
        QTRY_COMPARE(m_sim->received(), QStringList({"G4 P0", "?"}));
        QStringList expected;
        for (int i = 0; i < 300; ++i)
            expected << QString("line %1").arg(i);
        expected << "after";
        QStringList got;
        for (const QList<QVariant>& args : log)
            got << args.first().toString().trimmed();
        QCOMPARE(got, expected);
    }

    // A loop without commands ends on STOP's interrupt.
    void stopEndsALoopWithoutCommands()
    {
        const QString script = writeScript("cb.Log('started')\nwhile True:\n    pass\n");
        QSignalSpy log(C2PythonInterface::Instance(), &C2PythonInterface::sigLogInfo);
        m_thread->Open(script, QString());
        QTRY_COMPARE_WITH_TIMEOUT(log.count(), 1, 20000);
        PythonState::Terminate();
        C2PythonInterface::Instance()->fail(C2PythonInterface::FailStopped);
        QTRY_VERIFY_WITH_TIMEOUT(runDone(), 30000);
        QTRY_COMPARE(m_sim->received(), QStringList({"?"}));
        QCOMPARE(m_results.first(), QString("Stopped by the user."));
    }

    // Destroying the script thread during a run ends the script instead of waiting for it.
    void destroyedDuringARun()
    {
        QSignalSpy log(C2PythonInterface::Instance(), &C2PythonInterface::sigLogInfo);
        auto thread = std::make_unique<QScriptThread>();
        thread->Open(writeScript("cb.Log('started')\nwhile True:\n    pass\n"), QString());
        QTRY_COMPARE_WITH_TIMEOUT(log.count(), 1, 20000);
        thread.reset();
        QTRY_COMPARE(m_sim->received(), QStringList({"?"}));
    }

    // The stop question holds the script while it is open: nothing more reaches the arm,
    // and after No the script goes on; it names no file.
    void stopQuestionHoldsTheScript()
    {
        ScriptWnd wnd;
        wnd.stepRunPython("import BlocklyCallBack as cb\nwhile True:\n    cb.sendMessage('G4 P0')\n");
        QTRY_VERIFY_WITH_TIMEOUT(m_sim->received().size() >= 3, 20000);
        QString question;
        int whileOpen = -1;
        int heldFrom = -1;
        QTimer answer;
        answer.setInterval(20);
        connect(&answer, &QTimer::timeout, this, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box)
                return;
            answer.stop();
            question = box->text();
            // One command may have been on its way when the box opened.
            QTest::qWait(300);
            heldFrom = m_sim->received().size();
            QTest::qWait(500);
            whileOpen = m_sim->received().size() - heldFrom;
            box->button(QMessageBox::No)->click();
        });
        answer.start();
        QVERIFY(!wnd.checkScriptRunning());
        QCOMPARE(question, QString("The script is running. Stop it?"));
        QCOMPARE(whileOpen, 0);
        QVERIFY(!C2PythonInterface::Instance()->m_pause);
        QTRY_VERIFY_WITH_TIMEOUT(m_sim->received().size() > heldFrom + 2, 20000);
        QVERIFY(wnd.m_scriptThread.IsRunning());
        wnd.stopEvent();
        QTRY_VERIFY_WITH_TIMEOUT(!wnd.m_scriptThread.IsRunning(), 30000);
    }

    // The controller refuses "O120" (a program is open): the script does not run, no
    // "O121" or status query follows, the refusal is logged.
    void refusedProgramStart()
    {
        QByteArray reply;
        QVERIFY(g_QSerial.blockSendCommand("O120other", reply));
        m_thread->Open(writeScript("cb.sendMessage('G4 P0')\n"), "prog|" + m_dir.filePath("prog.gcode"));
        QTRY_VERIFY_WITH_TIMEOUT(runDone(), 30000);
        QCOMPARE(m_results, QStringList({"The controller did not open the program prog.", "tmpzkw done!\r\n"}));
        QTest::qWait(200);
        QCOMPARE(m_sim->received(), QStringList({"O120other", "O120prog"}));
    }
};

QTEST_MAIN(BlocklyScriptTest)
#include "tst_blockly_script.moc"
