// The Python page end to end: scripts run from the page against the simulator on a pty.
#include "armsimprocess.h"
#include "codeeditor.h"
#include "config.h"
#include "pythoncallback.h"
#include "pythonprogram.h"
#include "pythonrunguard.h"
#include "pythonstate.h"
#include "qserial.h"
#include "testsupport.h"

#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QPlainTextEdit>
#include <QToolButton>
#include <QTreeWidget>
#include <QtTest>

using namespace testsupport;

namespace {

// Answers the next file dialog once it is up: with path, or cancelled when path is empty.
void answerFileDialog(const QString& path, int tries = 100)
{
    // A modal dialog blocks its caller in an event loop of its own, so this has to be called
    // before the click that opens the dialog. The timer then fires inside that loop.
    QTimer::singleShot(50, [path, tries] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog) {
            // With 100 tries it looks 101 times, 50 ms apart, and gives up after about 5 seconds.
            // A different modal widget counts as not there yet.
            if (tries > 0)
                answerFileDialog(path, tries - 1);
            return;
        }
        if (path.isEmpty()) {
            dialog->reject();
            return;
        }
        // This is the object name of the file name field in Qt's own dialog. A native dialog has
        // no such child, hence the attribute set in initTestCase().
        auto* edit = dialog->findChild<QLineEdit*>("fileNameEdit");
        if (!edit)
            return;
        edit->setText(path);
        QTest::keyClick(edit, Qt::Key_Return);
    });
}

// Answers the next message box once it is up with button; the text it showed goes to text.
void answerMessageBox(QMessageBox::StandardButton button, QString* text = nullptr, int tries = 100)
{
    // Schedules itself like answerFileDialog() and must also be called before the box opens.
    QTimer::singleShot(50, [button, text, tries] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) {
            if (tries > 0)
                answerMessageBox(button, text, tries - 1);
            return;
        }
        // Read before the click, while the box still exists, so the caller has the text as soon as
        // its own click returns. Asking for the text requires a box with all three buttons, as
        // each one is dereferenced.
        if (text)
            *text = box->text() + " | " + box->button(QMessageBox::Save)->text() + " "
                + box->button(QMessageBox::Discard)->text() + " " + box->button(QMessageBox::Cancel)->text();
        box->button(button)->click();
    });
}

} // namespace

// One simulator and the global serial link serve the whole class, while each test gets a fresh
// page. Tests set up the simulator with "#fault" lines sent over the link, and cleanup() takes
// such a setting back.
class PythonPageTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        prepareDataDir();
        // answerFileDialog() can fill in only Qt's own file dialog, so the native one is turned
        // off before a page opens it.
        QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
        QVERIFY(qEnvironmentVariableIsEmpty("PYTHONDONTWRITEBYTECODE"));
        QVERIFY(m_dir.isValid());
        m_sim.reset(new ArmSimProcess(&m_dir));
        QVERIFY(m_sim->start());
        // The link stays open from test to test. Those that close it rely on cleanup() to open it
        // again.
        QVERIFY(g_QSerial.Open(m_sim->link(), 115200));
    }
    void init()
    {
        m_page.reset(new Pythonprogram);
        m_page->resize(900, 600);
        m_page->show();
        // Taken last, so that lines received before or during the set-up of the page do not count
        // as sent by the test.
        m_sent = m_sim->received().size();
    }
    void cleanup()
    {
        // Some tests end with their script still waiting for a reply. It is stopped here while the
        // page still exists. The page itself may be gone already when a test has destroyed it.
        if (m_page && m_page->scriptRunning()) {
            m_page->stopEvent();
            QVERIFY(m_page->waitStopped(10000));
        }
        m_page.reset();
        if (!g_QSerial.IsConnected())
            QVERIFY(g_QSerial.Open(m_sim->link(), 115200));
        // Cleared before the next test counts what the simulator received.
        const int cleared = m_sim->log().count("# fault clear");
        g_QSerial.sendCommand("#fault clear");
        // Fault lines count as received lines too. Without this wait the clear could arrive after
        // the next init() has taken m_sent and turn up among that test's lines.
        QTRY_COMPARE(m_sim->log().count("# fault clear"), cleared + 1);
    }
    void cleanupTestCase()
    {
        g_QSerial.Close();
        m_sim->stop();
    }

    void everyMethodSendsItsLine()
    {
        // The script makes 16 calls and 13 lines are expected: set_speed(), log() and print() send
        // nothing themselves.
        const QStringList sent = runAndWait("api.home_simultaneous()\n"
                                            "api.move_to(200, 0, 150, 0, 0, 0)\n"
                                            "api.set_speed(1500)\n"
                                            "api.move_to(201.006, -1, 150, 1, 2, 3, speed=900)\n"
                                            "api.turn_to(0, 45, 0, 0, -45, 0)\n"
                                            "api.gripper(True)\napi.gripper(False)\n"
                                            "api.suction_cup(1)\napi.suction_cup(0)\n"
                                            "api.slider_move_to(100)\n"
                                            "api.conveyor_move_to(50, 1000)\n"
                                            "api.conveyor_move_to(20, relative=False)\n"
                                            "api.pause(0.25)\n"
                                            "api.send('?')\n"
                                            "api.log('logged')\n"
                                            "print('printed', 1)\n");
        // The first move runs at the default 2000 and the turn at the 1500 set before it;
        // speed=900 holds for its own call alone. Positions are rounded to two decimals, 201.006
        // to 201.01, and pauses are written with three. The conveyor moves relatively (G91) unless
        // told otherwise.
        QCOMPARE(sent, (QStringList{"$H", "M20 G90 G01 X200.00 Y0.00 Z150.00 A0.00 B0.00 C0.00 F2000.00",
                                    "M20 G90 G01 X201.01 Y-1.00 Z150.00 A1.00 B2.00 C3.00 F900.00",
                                    "M21 G90 G01 X0.00 Y45.00 Z0.00 A0.00 B-45.00 C0.00 F1500.00", "M3", "M5", "M8",
                                    "M9", "M21G01G90D100.00F1500.00", "M21G01G91D50.00F1000.00",
                                    "M21G01G90D20.00F1500.00", "G4 P0.250", "?"}));
        const QStringList out = output();
        QVERIFY(out.contains("logged"));
        QVERIFY(out.contains("printed 1"));
        QCOMPARE(out.last(), QString("python script execution complete."));
        // A complaint in the pane would not change the lines sent, so the output is searched for
        // one as well.
        for (const QString& line : out)
            QVERIFY2(!line.contains("Error") && !line.contains("Soft limit") && !line.contains("WORKSPACE"),
                     qPrintable(line));
    }

    // Each command waits for the answer to the one before: sent and received lines alternate.
    void pacedWithLatency()
    {
        g_QSerial.sendCommand("#fault latency=40");
        runAndWait("for i in range(4):\n    api.send('G91 G01 X0.1')\n");
        QStringList link;
        // The pane shows sent and received lines in one sequence. Keeping these two kinds gives up
        // to 8 entries for 4 commands.
        for (const QString& line : output())
            if (line == "G91 G01 X0.1" || line == "ok")
                link << line;
        // The last answer may come after the run has ended, when the page no longer shows it,
        // or (on a loaded machine) while the interpreter is still finalising.
        if (link.size() == 8 && link.last() == QLatin1String("ok"))
            link.removeLast();
        // Two equal neighbours would mean that a command went out before its predecessor was
        // answered. The list ends with the fourth command because its answer may be missing.
        QCOMPARE(link, (QStringList{"G91 G01 X0.1", "ok", "G91 G01 X0.1", "ok", "G91 G01 X0.1", "ok", "G91 G01 X0.1"}));
        QCOMPARE(output().last(), QString("python script execution complete."));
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
        g_QSerial.sendCommand("#fault " + fault);
        // The three commands differ in their text, so the received lines show which got through.
        // If a reply failed to release the wait, the script would hang at the next command and
        // waitStopped() would run out.
        runScript("for c in ['G4 P0', 'G4 P0.0', 'G4 P0.00']:\n    api.send(c)\napi.log('done')\n");
        QVERIFY(m_page->waitStopped(10000));
        // The list starts with the fault line because that was sent after init() had taken m_sent.
        QCOMPARE(m_sim->received().mid(m_sent), (QStringList{"#fault " + fault, "G4 P0", "G4 P0.0", "G4 P0.00"}));
        QVERIFY(output().contains("done"));
    }

    // A reply that does not come: after a few seconds the pane says once what the script
    // waits for; STOP still ends it.
    void lastingWaitIsTold()
    {
        // One reply is held back. The first send() returns all the same; it is the second command
        // that waits for the missing answer.
        g_QSerial.sendCommand("#fault noreply=1");
        runScript("api.send('G4 P0')\napi.send('G4 P0.0')\n");
        // The notice comes after a few seconds, so the macro's default of 5 seconds could be too
        // tight.
        QTRY_VERIFY_WITH_TIMEOUT(!output().filter("The script has waited since").isEmpty(), 10000);
        const QStringList told = output().filter("The script has waited since");
        QCOMPARE(told.size(), 1);
        // The closing quote belongs to the check: it tells "G4 P0" from the second command, "G4
        // P0.0".
        QVERIFY2(told.first().contains("reply to \"G4 P0\""), qPrintable(told.first()));
        m_page->stopEvent();
        QVERIFY(m_page->waitStopped(10000));
    }

    // The configured status query gets a status line and no "ok": the script goes on once
    // the line is in, and the command after it waits for its own "ok".
    void statusQueryFromAScript()
    {
        g_Config.m_gcodeQuery = "?";
        // Queries and commands alternate to test both changes. A query that waited for "ok" would
        // hang the script, and runAndWait() would then return something other than these four
        // lines.
        const QStringList sent = runAndWait("api.send('?')\napi.send('G4 P0')\napi.send('?')\napi.send('G4 P0.0')\n");
        QCOMPARE(sent, (QStringList{"?", "G4 P0", "?", "G4 P0.0"}));
        QCOMPARE(output().last(), QString("python script execution complete."));
    }

    // An error word neither releases the wait nor fails it; a stop then ends the script.
    void errorWordKeepsWaiting()
    {
        g_QSerial.sendCommand("#fault error=Locked");
        runScript("api.send('G91 G01 X0.1')\napi.send('G91 G01 X0.2')\n");
        QTRY_VERIFY(output().contains("Locked"));
        // The error word has been shown by now. The pause gives a wrongly released script time to
        // send its second command before the checks.
        QTest::qWait(300);
        QCOMPARE(pythonLinkState.load(), int(LinkAwaitingOk));
        QVERIFY(!m_sim->received().contains("G91 G01 X0.2"));
        QVERIFY(m_page->scriptRunning());
        m_page->stopEvent();
        QVERIFY(m_page->waitStopped(5000));
        // Checked again after the stop, since ending the wait must not let the pending command
        // slip out.
        QVERIFY(!m_sim->received().contains("G91 G01 X0.2"));
    }

    // A sent line holding "ok" is shown but does not release its own wait.
    void sentOkDoesNotRelease()
    {
        g_QSerial.sendCommand("#fault noreply");
        runScript("api.send('G91 G01 X0.1 (ok)')\napi.send('G91 G01 X0.2')\n");
        // The pane has the sent line, "(ok)" included, at this point. Had it been taken for a
        // reply, the second command would follow within the next 300 ms.
        QTRY_VERIFY(output().contains("G91 G01 X0.1 (ok)"));
        QTest::qWait(300);
        QCOMPARE(pythonLinkState.load(), int(LinkAwaitingOk));
        // The script is still waiting when the test ends; cleanup() stops it.
        QVERIFY(!m_sim->received().contains("G91 G01 X0.2"));
    }

    void stopDuringWait()
    {
        g_QSerial.sendCommand("#fault noreply");
        runScript("api.send('G91 G01 X0.1')\napi.send('G91 G01 X0.2')\n");
        QTRY_VERIFY(output().contains("G91 G01 X0.1"));
        // Run and Stop take turns being visible, and New is locked as long as the script runs. The
        // end of the test checks that all three are back.
        QVERIFY(button("BtnStop")->isVisible());
        QVERIFY(!button("BtnRun")->isVisible());
        QVERIFY(!button("BtnNew")->isEnabled());
        button("BtnStop")->click();
        QVERIFY(m_page->waitStopped(5000));
        const QStringList out = output();
        const int stop = out.indexOf("Stop execution of Python.");
        // The stop is told once, without a traceback.
        QVERIFY(stop >= 0);
        // Exactly two lines are left from the stop notice on, so a traceback or a second notice
        // would fail here.
        QCOMPARE(out.size(), stop + 2);
        QCOMPARE(out[stop + 1], QString("python script execution complete."));
        QVERIFY(button("BtnRun")->isVisible());
        QVERIFY(!button("BtnStop")->isVisible());
        QVERIFY(button("BtnNew")->isEnabled());
        QVERIFY(!m_sim->received().contains("G91 G01 X0.2"));
    }

    void stopDuringSleepOrLoop_data()
    {
        QTest::addColumn<QString>("script");
        // The two rows need different ways out: one script sits in a blocking call, the other
        // keeps executing Python code. An hour of sleep cannot end by itself within the 5 seconds
        // allowed.
        QTest::newRow("sleep") << "sleep(3600)\napi.send('G91 G01 X0.3')\n";
        QTest::newRow("loop") << "while True:\n    pass\n";
    }
    void stopDuringSleepOrLoop()
    {
        QFETCH(QString, script);
        runScript("print('started')\n" + script);
        QTRY_VERIFY(output().contains("started"));
        // The word "started" appears just before the sleep or loop begins, so a little time is
        // left for the script to get into it.
        QTest::qWait(100);
        m_page->stopEvent();
        QVERIFY(m_page->waitStopped(5000));
        QCOMPARE(output().mid(output().indexOf("started") + 1),
                 (QStringList{"Stop execution of Python.", "python script execution complete."}));
        QVERIFY(!m_sim->received().contains("G91 G01 X0.3"));
    }

    void closingMidScriptEnds()
    {
        runScript("print('started')\nsleep(3600)\n");
        QTRY_VERIFY(output().contains("started"));
        // Destroying the page has to end the sleeping script and give up the run guard, or no
        // other page could run a script afterwards. cleanup() copes with the empty pointer.
        m_page.reset();
        QVERIFY(!PythonRunGuard::busy());
    }

    // A closed port ends the script at its command with one plain line; a script may catch
    // it as the module's ArmError.
    void portClosedMidWait_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("end");
        const QString commands = "api.send('G91 G01 X0.1')\nprint('after first')\napi.send('G91 G01 X0.2')\nprint('after second')\n";
        QTest::newRow("uncaught") << commands << "The link to the arm was lost.";
        QString indented = commands;
        // Moves the same commands four spaces in, so that they form the body of the try block
        // below.
        indented.replace("api.", "    api.").replace("print", "    print");
        // Catching ArmError must also work for scripts that expect a RuntimeError, which is why
        // the isinstance() result is part of the expected line.
        QTest::newRow("caught") << "import PythonCallBack\ntry:\n" + indented
                + "except PythonCallBack.ArmError as e:\n    print('caught', isinstance(e, RuntimeError), e)\n"
                                << "caught True The link to the arm was lost.";
    }
    void portClosedMidWait()
    {
        QFETCH(QString, script);
        QFETCH(QString, end);
        g_QSerial.sendCommand("#fault noreply");
        runScript(script);
        QTRY_VERIFY(output().contains("G91 G01 X0.1"));
        // Closed once the first command is out but unanswered, so the script has a reply pending
        // when the link goes.
        g_QSerial.Close();
        QTRY_VERIFY(!m_page->scriptRunning());
        const QStringList out = output();
        // The first send() returns without its answer and the print after it runs. The second one
        // meets the lost link and ends the script before the last print.
        QVERIFY2(out.contains("after first") && !out.contains("after second"), qPrintable(out.join(" | ")));
        QVERIFY2(out.filter("Traceback").isEmpty() && out.filter("SystemError").isEmpty(), qPrintable(out.join(" | ")));
        QCOMPARE(out.mid(out.size() - 2), (QStringList{end, "python script execution complete."}));
    }

    // A command without a link ends the script at once.
    void noLinkEndsScript()
    {
        // Closed before the run, so the first command finds no link at all and nothing after it
        // runs. cleanup() opens the port again.
        g_QSerial.Close();
        runAndWait("print('before')\napi.home_simultaneous()\nprint('after')\n");
        const QStringList out = output();
        QVERIFY2(!out.contains("after") && out.filter("Traceback").isEmpty()
                     && out.mid(out.size() - 2) == (QStringList{"The link to the arm was lost.", "python script execution complete."}),
                 qPrintable(out.join(" | ")));
    }

    // The stop notice shows only when a script was running.
    void stopWithoutScriptIsQuiet()
    {
        m_page->stopEvent();
        QCOMPARE(output(), QStringList());
    }

    void badScripts_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("error");
        QTest::newRow("raise") << "raise RuntimeError('boom')" << "RuntimeError: boom";
        QTest::newRow("nan") << "api.move_to(float('nan'), 0, 0)" << "ValueError: x must be finite";
        QTest::newRow("wrong type") << "api.move_to('far', 0, 0)" << "ValueError: x must be a number";
        // The doubled backslash reaches the script as \n, so Python passes a string with a real
        // line break, which must not go out as two commands.
        QTest::newRow("two lines") << "api.send('G0\\nG1')" << "ValueError: command must be one line";
        QTest::newRow("not text") << "api.send(5)" << "TypeError: command must be str";
        QTest::newRow("negative pause") << "api.pause(-1)" << "ValueError: seconds must not be negative";
        // Calls the module directly, past the argument checks of the package, and expects the
        // module to reject the wrong type itself.
        QTest::newRow("module wrong type") << "import PythonCallBack\nPythonCallBack.sendMessage(1)" << "TypeError";
        // An exit code other than 0 is reported; exitZeroShowsNoError() covers the quiet case.
        QTest::newRow("exit 3") << "import sys\nsys.exit(3)" << "SystemExit: 3";
        QTest::newRow("syntax error") << "def (:" << "SyntaxError: invalid syntax";
    }
    void badScripts()
    {
        QFETCH(QString, script);
        QFETCH(QString, error);
        runAndWait(script + "\n");
        const QStringList out = output();
        // The error is the last line before the completion notice, below any traceback. The size
        // is checked first because the index would be negative for a shorter output.
        QVERIFY2(out.size() >= 2 && out[out.size() - 2].contains(error), qPrintable(out.join(" | ")));
        // Nothing may reach the arm: bad arguments are refused before a line is sent.
        QCOMPARE(m_sim->received().size(), m_sent + 0);
    }

    // Without importing the package a script's print() still reaches the page.
    void printWithoutPackage()
    {
        // Set directly and not with runScript(), which would put the import of the package in
        // front.
        editor()->setPlainText("print('plain script')\n");
        button("BtnRun")->click();
        QVERIFY(m_page->waitStopped(10000));
        QCOMPARE(output(), (QStringList{"plain script", "python script execution complete."}));
    }

    // The Blockly copy of the package calls only BlocklyCallBack (here a stand-in module).
    void blocklyPackageCallsItsRunner()
    {
        QTemporaryDir dir;
        QVERIFY(writeFile(dir.filePath("BlocklyCallBack.py"),
                          "calls = []\ndef sendMessage(c): calls.append(('send', c)); return 0\n"
                          "def Log(t): calls.append(('log', t)); return 0\n"
                          "def DOF6(*v): calls.append(('dof6', v)); return tuple(x + 1 for x in v)\n"));
        // The checks are asserts in the probe script itself. A failed one makes the load fail, and
        // its text comes back through GetLastError().
        QVERIFY(writeFile(dir.filePath("probe.py"),
                          "from pelkorn import *\nimport BlocklyCallBack as cb\napi = Pelkorn()\n"
                          "api.home_simultaneous()\napi.pause(2)\nprint('hi')\n"
                          "assert api.inverse(1, 2, 3, 4, 5, 6) == (2.0, 3.0, 4.0, 5.0, 6.0, 7.0)\n"
                          "assert cb.calls == [('send', '$H'), ('send', 'G4 P2.000'), ('log', 'hi'),"
                          " ('dof6', (1.0, 2.0, 3.0, 4.0, 5.0, 6.0))], cb.calls\n"));
        PythonState state;
        QVERIFY(state.InitPythonEnv(appDir().toStdString()));
        state.AddScriptPath(dir.path().toUtf8().constData());
        state.AddScriptPath((appDir() + "/res/blocklypython").toUtf8().constData());
        const bool loaded = state.LoadPythonObject("probe", true);
        const QByteArray error = state.GetLastError();
        state.ReleasePythonEnv();
        // The error is fetched before the release and checked after it: a failing QVERIFY leaves
        // the function at once and would skip ReleasePythonEnv().
        QVERIFY2(loaded, error.constData());
        // The Python page's copy has no inverse.
        QVERIFY(!readFile(resFile("pythonapi/pelkorn.py")).contains("def inverse"));
        QVERIFY(!readFile(resFile("pythonapi/pelkorn.py")).contains("BlocklyCallBack"));
    }

    void exitZeroShowsNoError()
    {
        runAndWait("import sys\nsys.exit(0)\n");
        QCOMPARE(output(), QStringList{"python script execution complete."});
    }

    void emptyEditorRunsNothing()
    {
        editor()->clear();
        button("BtnRun")->click();
        // The notice is the whole output. No run starts, so there is no completion line either.
        QCOMPARE(output(), QStringList{"Python Code is empty."});
        QVERIFY(!m_page->scriptRunning());
    }

    void overlappingRunRefused()
    {
        // Holds the guard as a script running elsewhere would. It lives to the end of the test, so
        // the page cannot get it in between.
        PythonRunGuard blockly;
        QVERIFY(blockly.owns());
        editor()->setPlainText("api.send('never')\n");
        button("BtnRun")->click();
        // The refusal may arrive a little after the click, so the end of the run is waited for.
        // The Run button must be usable again afterwards.
        QTRY_VERIFY(!m_page->scriptRunning());
        QCOMPARE(output(), QStringList{"another script is running"});
        QVERIFY(button("BtnRun")->isVisible());
        QVERIFY(button("BtnRun")->isEnabled());
    }

    // Printed text is plain, each line of a text is a paragraph, a flood keeps the last lines.
    void outputPane()
    {
        runAndWait("for i in range(100000):\n    print(i)\n");
        QStringList out = output();
        // The completion notice takes one of the 10000 lines, which leaves 9999 for the numbers:
        // 90001 to 99999.
        QCOMPARE(out.size(), 10000);
        QCOMPARE(out[out.size() - 2], QString("99999"));
        runAndWait("api.log('<b>bold</b>')\napi.log('a\\nb\\r\\n\\nc')\nraise RuntimeError('boom')\n");
        out = output();
        QVERIFY(out.contains("<b>bold</b>"));
        const int a = out.indexOf("a");
        // "\r\n" counts as one break and the empty line between b and c is kept, which makes four
        // paragraphs. The tags in the line before must appear as typed and not turn into bold
        // text.
        QVERIFY2(a >= 0 && out.mid(a, 4) == (QStringList{"a", "b", "", "c"}), qPrintable(out.join(" | ")));
        QCOMPARE(out.mid(a + 4, 1), QStringList{"Traceback (most recent call last):"});
        QCOMPARE(out.mid(out.size() - 2), (QStringList{"RuntimeError: boom", "python script execution complete."}));
    }

    void receivedOkWithoutRunIsIgnored()
    {
        editor()->setPlainText("x = 1\n");
        g_QSerial.sendCommand("?");
        // Leaves time for the reply to arrive. With no script running it must not show up in the
        // pane.
        QTest::qWait(200);
        QCOMPARE(output(), QStringList());
    }

    void snippets()
    {
        auto* tree = m_page->findChild<QTreeWidget*>();
        QVERIFY(tree);
        QCOMPARE(tree->topLevelItemCount(), 4);
        int entries = 0;
        for (int i = 0; i < tree->topLevelItemCount(); ++i)
            entries += tree->topLevelItem(i)->childCount();
        QCOMPARE(entries, 11);
        QTreeWidgetItem* home = tree->topLevelItem(0)->child(0);
        QCOMPARE(home->text(0), QString("home_simultaneous"));
        QVERIFY(home->toolTip(0).contains('\n'));
        editor()->clear();
        // A group heading carries no code, so a double click on it leaves the editor empty.
        m_page->onItemDoubleClicked(tree->topLevelItem(0), 0);
        QCOMPARE(editor()->toPlainText(), QString());
        m_page->onItemDoubleClicked(home, 0);
        QCOMPARE(editor()->toPlainText(), QString("api.home_simultaneous()"));
        // At the end of a line the snippet goes on the next one, indented alike.
        editor()->setPlainText("while True:\n    sleep(15)");
        editor()->moveCursor(QTextCursor::End);
        m_page->onItemDoubleClicked(home, 0);
        QCOMPARE(editor()->toPlainText(), QString("while True:\n    sleep(15)\n    api.home_simultaneous()"));
    }

    void snippetFileFaults_data()
    {
        QTest::addColumn<QByteArray>("xml");
        QTest::addColumn<QStringList>("items");
        QTest::newRow("missing") << QByteArray() << QStringList();
        // Group "A" is complete enough to be read before the file breaks off, yet it must not
        // appear: a malformed file gives no items.
        QTest::newRow("malformed") << QByteArray("<root><pythonapi showname='A'>") << QStringList();
        // Element names do not matter, but an entry needs showname, codetext and tooltip. "a"
        // lacks its tooltip and is dropped; "c" has empty ones and stays. A group without a
        // showname is listed with an empty name, and the childless <other/> is not listed.
        QTest::newRow("entry lacking a child")
            << QByteArray("<root><other/><pythonapi showname='A'><pythoncode><showname>a</showname><codetext>x</codetext>"
                          "</pythoncode><x><showname>b</showname><codetext>y</codetext><tooltip>t\\nu</tooltip></x>"
                          "</pythonapi><any><pythoncode><showname>c</showname><codetext/><tooltip/></pythoncode></any></root>")
            << QStringList{"A", "A/b", "", "/c"};
    }
    void snippetFileFaults()
    {
        QFETCH(QByteArray, xml);
        QFETCH(QStringList, items);
        const QString path = resFile("pythonui/code.xml");
        // The page reads its snippets from this file while it is constructed, so the file is
        // swapped for that moment and put back before the checks, which may leave the function
        // early.
        const QByteArray kept = readFile(path);
        QFile::remove(path);
        if (!xml.isEmpty())
            QVERIFY(writeFile(path, xml));
        Pythonprogram page;
        writeFile(path, kept);
        auto* tree = page.findChild<QTreeWidget*>();
        QStringList seen;
        // Flattens the tree into "group" and "group/entry", so that the expected list shows the
        // nesting as well as the order.
        for (int i = 0; i < tree->topLevelItemCount(); ++i) {
            seen << tree->topLevelItem(i)->text(0);
            for (int j = 0; j < tree->topLevelItem(i)->childCount(); ++j)
                seen << tree->topLevelItem(i)->text(0) + "/" + tree->topLevelItem(i)->child(j)->text(0);
        }
        QCOMPARE(seen, items);
        // Whatever is wrong with the snippets, the editor still gets its template of 8 lines, that
        // is 7 line breaks.
        QCOMPARE(page.findChild<CodeEditor*>()->toPlainText().count('\n'), 7);
    }

    void newDropsEditsAndPath()
    {
        const QString path = m_dir.filePath("kept.py");
        editor()->setPlainText("print('kept')\n");
        m_page->savePythonFile(path);
        QCOMPARE(readFile(path), QByteArray("print('kept')\n"));
        // Typed and not set, so that the document counts as changed and New has a reason to ask.
        type("changed\n");
        answerMessageBox(QMessageBox::Discard);
        button("BtnNew")->click();
        QVERIFY(editor()->toPlainText().startsWith("#version python 3.4\n#coding=utf-8\nfrom pelkorn import *"));
        QVERIFY(editor()->toPlainText().endsWith("api.home_simultaneous()\nsleep(15)"));
        // Save now asks for a name.
        const QString other = m_dir.filePath("other.py");
        answerFileDialog(other);
        // New has dropped the path. If it had not, Save would write the template to kept.py
        // without a dialog, which the last check would notice.
        button("BtnSave")->click();
        QVERIFY(QFileInfo::exists(other));
        QCOMPARE(readFile(path), QByteArray("print('kept')\n"));
    }

    // New asks before it drops changed content: Save writes it first, Cancel keeps it.
    void newAsksWhenChanged_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("emptied");
        QTest::addColumn<QByteArray>("onDisk");
        // The file already has a name here, so Save writes it straight away and no file dialog
        // needs an answer.
        QTest::newRow("save") << int(QMessageBox::Save) << true << QByteArray("print('changed')\n");
        QTest::newRow("discard") << int(QMessageBox::Discard) << true << QByteArray("print('kept')\n");
        QTest::newRow("cancel") << int(QMessageBox::Cancel) << false << QByteArray("print('kept')\n");
    }
    void newAsksWhenChanged()
    {
        QFETCH(int, answer);
        QFETCH(bool, emptied);
        QFETCH(QByteArray, onDisk);
        auto* name = m_page->findChild<QLabel*>("fileName");
        QVERIFY(name);
        QCOMPARE(name->text(), QString("Unsaved program"));
        // Unchanged since it was saved: no question.
        const QString path = m_dir.filePath("asked.py");
        editor()->setPlainText("print('kept')\n");
        m_page->savePythonFile(path);
        QCOMPARE(name->text(), QString("asked.py"));
        // No answer has been scheduled, so an unexpected question would hold the test at this
        // click.
        button("BtnNew")->click();
        QVERIFY(editor()->toPlainText().startsWith("#version python 3.4"));
        QCOMPARE(name->text(), QString("Unsaved program"));
        // Unchanged since it was opened: none either.
        answerFileDialog(path);
        button("BtnOpen")->click();
        QCOMPARE(name->text(), QString("asked.py"));
        button("BtnNew")->click();
        QVERIFY(editor()->toPlainText().startsWith("#version python 3.4"));

        // Opened anew so that the three answers start alike: a named file, unchanged until the
        // typing below.
        answerFileDialog(path);
        button("BtnOpen")->click();
        type("print('changed')\n");
        QString asked;
        answerMessageBox(QMessageBox::StandardButton(answer), &asked);
        button("BtnNew")->click();
        QCOMPARE(asked, QString("The program has changed. Save the changes? | Save Discard Cancel"));
        QCOMPARE(editor()->toPlainText().startsWith("#version python 3.4"), emptied);
        QCOMPARE(readFile(path), onDisk);
        // Cancel leaves the file's name in place along with its text; the other two answers turn
        // the page into an unnamed program.
        QCOMPARE(name->text(), emptied ? QString("Unsaved program") : QString("asked.py"));
    }

    // A Save As name without suffix gets ".py", so that Open lists the file.
    void saveAsAddsSuffix_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("written");
        QTest::newRow("no suffix") << "loop1" << "loop1.py";
        // The dot already there is used and not doubled.
        QTest::newRow("trailing dot") << "loop2." << "loop2.py";
        QTest::newRow(".py") << "loop3.py" << "loop3.py";
        QTest::newRow("other suffix") << "loop4.txt" << "loop4.txt";
    }
    void saveAsAddsSuffix()
    {
        QFETCH(QString, name);
        QFETCH(QString, written);
        editor()->setPlainText("print(1)\n");
        answerFileDialog(m_dir.filePath(name));
        button("BtnSaveAs")->click();
        QCOMPARE(readFile(m_dir.filePath(written)), QByteArray("print(1)\n"));
        QCOMPARE(m_page->findChild<QLabel*>("fileName")->text(), written);
        // The suffix has to be settled before the file is written, or a second file would be left
        // under the bare name.
        if (written != name)
            QVERIFY(!QFileInfo::exists(m_dir.filePath(name)));
    }

    void openFiles_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("keepsPath");
        QTest::newRow("utf-8") << QByteArray("print('\xc3\xa9')\n") << QString("print('\u00e9')\n") << true;
        // The length is given because the literal holds a NUL: 6 + 1 + 5 = 12 bytes. The text
        // stops at the NUL and the rest is not shown.
        QTest::newRow("nul byte") << QByteArray("before\0after", 12) << QString("before") << false;
        // Each of the two invalid bytes shows as one replacement character, so the text can no
        // longer be turned back into the original bytes.
        QTest::newRow("not utf-8") << QByteArray("x = '\xff\xfe'\n") << QString("x = '\ufffd\ufffd'\n") << false;
    }
    void openFiles()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        QFETCH(bool, keepsPath);
        const QString path = m_dir.filePath("opened.py");
        QVERIFY(writeFile(path, bytes));
        answerFileDialog(path);
        button("BtnOpen")->click();
        QCOMPARE(editor()->toPlainText(), text);
        // Save either writes the same file or asks for a name; the bytes on disk stay.
        if (!keepsPath)
            answerFileDialog(QString());
        // Text that does not match the file's bytes is opened without keeping the path. Save then
        // asks for a name, here cancelled, instead of overwriting the original with the altered
        // text.
        button("BtnSave")->click();
        if (keepsPath)
            QCOMPARE(readFile(path), text.toUtf8());
        else
            QCOMPARE(readFile(path), bytes);
    }

    void openAndSaveFailures()
    {
        const QString big = m_dir.filePath("big.py");
        {
            QFile f(big);
            QVERIFY(f.open(QIODevice::WriteOnly));
            // Resizing makes the file one byte too big without writing its content. The block
            // around it closes the file before the page opens it.
            QVERIFY(f.resize(Pythonprogram::kMaxFileBytes + 1));
        }
        const QString before = editor()->toPlainText();
        answerFileDialog(big);
        button("BtnOpen")->click();
        QCOMPARE(editor()->toPlainText(), before);
        QVERIFY(output().last().contains("big.py"));

        // The missing folder is not created; the failure is told with the bare file name, without
        // its path.
        m_page->savePythonFile(m_dir.filePath("missing/folder/x.py"));
        QCOMPARE(output().last(), QString("Can't open file") + "x.py");
        // A folder where the file should be.
        QVERIFY(QDir().mkpath(m_dir.filePath("afolder.py")));
        m_page->savePythonFile(m_dir.filePath("afolder.py"));
        QCOMPARE(output().last(), QString("Can't open file") + "afolder.py");

        editor()->clear();
        // Empty content is refused before a name is asked for, so no dialog answer is scheduled.
        button("BtnSave")->click();
        QCOMPARE(output().last(), QString("Save content is empty"));
    }

private:
    // Looked up on each call because init() makes a new page for each test; the result is null if
    // the page has no button of that name.
    QToolButton* button(const char* name) { return m_page->findChild<QToolButton*>(name); }
    CodeEditor* editor() { return m_page->findChild<CodeEditor*>(); }
    // Replaces the content as typing does (setPlainText counts as unchanged).
    void type(const QString& text)
    {
        editor()->selectAll();
        editor()->insertPlainText(text);
    }
    QStringList output()
    {
        // Read through the property, so the test needs to know the pane's object name but not its
        // class. Splitting an empty text would give one empty string, hence the check below.
        const QString text = m_page->findChild<QWidget*>("outputView")->property("plainText").toString();
        return text.isEmpty() ? QStringList() : text.split('\n');
    }
    void runScript(const QString& body)
    {
        editor()->setPlainText("from pelkorn import *\nfrom time import sleep\napi=Pelkorn()\n" + body);
        button("BtnRun")->click();
        QVERIFY(m_page->scriptRunning());
    }
    // Runs body after the template's imports; the lines the simulator received meanwhile.
    QStringList runAndWait(const QString& body)
    {
        runScript(body);
        if (!m_page->waitStopped(60000)) {
            // The start of the output and the simulator's log are printed to help find the cause.
            // The returned list matches none of the expected ones, so a caller that compares it
            // fails.
            qWarning() << "still running:" << output().mid(0, 20) << m_sim->log().mid(m_sent, 20);
            return {"still running"};
        }
        return m_sim->received().mid(m_sent);
    }

    // Members are destroyed in reverse order: the page goes first, then the simulator, and last
    // the folder, to which the simulator holds a pointer.
    QTemporaryDir m_dir;
    std::unique_ptr<ArmSimProcess> m_sim;
    std::unique_ptr<Pythonprogram> m_page;
    // The number of lines the simulator had received when the test began; received().mid(m_sent)
    // gives those of the current test.
    int m_sent = 0;
};

QTEST_MAIN(PythonPageTest)
#include "tst_python_page.moc"
