// The main window's machine commands end to end: the lines that reach the simulator over a
// pty with the shipped settings, the status poll while homing, the mode toggle and its
// restyling, the file sender, and the faults around them.
#include "armsimprocess.h"
#include "drawingpanel.h"
#include "graphicsview.h"
#include "logger.h"
#include "mainwindow.h"
#include "pythonprogram.h"
#include "qtablewidgetex.h"
#include "shellsupport.h"
#include "wndteach.h"

#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTextBrowser>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

#include <memory>

using namespace shellsupport;
using namespace testsupport;

namespace {

const char kJointActive[] = "background:rgb(255,255,255);color:rgb(0,0,0);border-left:4px solid rgb(240,203,98);"
                            "border-radius:0px;border-top-right-radius:10px;";
const char kJointIdle[] = "background:rgb(218,220,232);color:rgb(255,255,255);border-radius:0px;"
                          "border-top-right-radius:10px;";
const char kCoordActive[] = "background:rgb(255,255,255);color:rgb(0,0,0);border-left:4px solid rgb(240,203,98);"
                            "border-radius:0px;border-bottom-right-radius:10px;";
const char kCoordIdle[] = "background:rgb(218,220,232);color:rgb(255,255,255);border-radius:0px;"
                          "border-bottom-right-radius:10px;";

} // namespace

class ShellCommandsTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
        layOutRuntime();
        QVERIFY(m_dir.isValid());
        // Moves take twice their feed time, so a homing runs for a few polls.
        m_sim = std::make_unique<ArmSimProcess>(&m_dir);
        QVERIFY(m_sim->start({}, 2));
        g_Config.m_serialPort = m_sim->link();
        connect(&g_QSerial, &QSerial::sigMessage, this, [this](int kind, QString text) {
            if (kind == SerialMsgSent)
                m_sent << text;
            else if (kind == SerialMsgReceived)
                m_received << text.trimmed();
            else if (kind == SerialMsgWriteError)
                ++m_writeErrors;
        });
    }
    void init()
    {
        g_Config.load();
        g_Config.m_serialPort = m_sim->link();
        m_window = std::make_unique<MainWindow>();
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        m_window->OnSerialDeviceChanged();
        QVERIFY(g_QSerial.IsConnected());
        // The arm in joint mode, at rest.
        QVERIFY(sendAndWaitOk(g_Config.m_gcodeAngle));
        arm()->SetState(ArmIdle);
        arm()->SetRunMode(JointMode);
        settle();
    }
    void cleanup()
    {
        m_window.reset();
        g_QSerial.Close();
    }
    void cleanupTestCase() { g_QSerial.Close(); }

    // The buttons with the shipped config.xml: exactly their lines reach the arm.
    void commandButtons_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("STOP") << "btn_stop" << QStringList{"!"};
        QTest::newRow("CONTINUE") << "btn_continue" << QStringList{"~"};
        QTest::newRow("ZERO POS") << "btn_zeropos" << QStringList{"M21 G90 G01 X0 Y0 Z0 A0 B0 C0 F2000"};
        QTest::newRow("JOINT MODE") << "btn_mode_joint" << QStringList{"M20", "?"};
        QTest::newRow("COORD MODE") << "btn_mode_coord" << QStringList{"M20", "?"};
    }
    void commandButtons()
    {
        QFETCH(QString, button);
        QFETCH(QStringList, lines);
        const int mark = m_sim->received().size();
        QTest::mouseClick(m_window->findChild<QToolButton*>(button), Qt::LeftButton);
        QCOMPARE(linesSince(mark, lines.size()), lines);
    }

    // A mode report restyles the two buttons for the reported mode; the next click asks for
    // the other mode again.
    void modeReportRestyles()
    {
        auto* joint = m_window->findChild<QToolButton*>("btn_mode_joint");
        auto* coord = m_window->findChild<QToolButton*>("btn_mode_coord");
        QCOMPARE(joint->styleSheet(), QString(kJointActive));
        QCOMPARE(coord->styleSheet(), QString(kCoordIdle));

        int mark = m_sim->received().size();
        QTest::mouseClick(joint, Qt::LeftButton);
        QCOMPARE(linesSince(mark, 2), (QStringList{"M20", "?"}));
        QVERIFY(waitFor([&] { return arm()->m_runMode == CartesianMode; }));
        QCOMPARE(joint->styleSheet(), QString(kJointIdle));
        QCOMPARE(coord->styleSheet(), QString(kCoordActive));

        mark = m_sim->received().size();
        QTest::mouseClick(coord, Qt::LeftButton);
        QCOMPARE(linesSince(mark, 2), (QStringList{"M21", "?"}));
        QVERIFY(waitFor([&] { return arm()->m_runMode == JointMode; }));
        QCOMPARE(joint->styleSheet(), QString(kJointActive));
        QCOMPARE(coord->styleSheet(), QString(kCoordIdle));
    }

    // HOMING during a drawing run: the pen goes up before the reset, and nothing follows it.
    void homingLiftsThePenFirst()
    {
        QTest::mouseClick(m_window->findChild<QToolButton*>("buttonDraw"), Qt::LeftButton);
        auto* page = m_window->findChild<drawingpanel*>();
        QVERIFY(page && page->isVisible());
        GraphicsView& view = *page->m_view;
        const double square[5][2] = {{-40, -40}, {40, -40}, {40, 40}, {-40, 40}, {-40, -40}};
        for (int i = 0; i < 5; ++i) {
            StrokePoint p;
            p.x = square[i][0];
            p.y = square[i][1];
            p.newStroke = i == 0;
            view.m_strokePoints.push_back(p);
        }
        view.AddPainterPath();
        page->OnButtonRunClicked();
        QVERIFY(view.isRunning());
        QVERIFY(waitFor([&] { return view.m_sendIndex >= 2; }, 20000));
        const int mark = m_sim->received().size();
        QTest::mouseClick(m_window->findChild<QToolButton*>("btn_reset"), Qt::LeftButton);
        QVERIFY(!view.isRunning());
        QStringList lines = linesSince(mark, 2);
        QTest::qWait(300);
        lines = nonBlank(m_sim->received().mid(mark));
        QVERIFY2(lines.size() >= 2, qPrintable(lines.join('|')));
        QCOMPARE(lines.last(), QString("$H"));
        QVERIFY2(lines.at(lines.size() - 2).startsWith("G90 G00 "),
                 qPrintable(lines.join('|')));
        QTest::mouseClick(m_window->findChild<QToolButton*>("buttonDebug"), Qt::LeftButton);
    }

    // One run drives the arm at a time: a run of another kind is refused while one is in
    // progress, with a message naming it, and the run in progress goes on.
    void oneRunAtATime()
    {
        WndTeach& teach = *m_window->findChild<WndTeach*>();
        auto* python = m_window->findChild<Pythonprogram*>();
        QVERIFY(python);
        GraphicsView& view = *m_window->findChild<drawingpanel*>()->m_view;
        addSquare(view);

        fillTeach(teach);
        teach.OnBtnRun();
        QVERIFY(teachRunning(teach));
        python->runPythonCode("import PythonCallBack as cb\ncb.sendMessage('M5')\n");
        QVERIFY(!python->scriptRunning());
        QTRY_COMPARE(pythonOutput(*python).trimmed(),
                     QString("The arm is busy with the teach run; stop it before starting another run."));
        QSignalSpy notices(&view, &GraphicsView::notice);
        m_window->findChild<drawingpanel*>()->OnButtonRunClicked();
        QVERIFY(!view.isRunning());
        QCOMPARE(notices.value(0).value(0).toString(),
                 QString("The arm is busy with the teach run; stop it before starting another run."));
        QVERIFY(teachRunning(teach));
        teach.stopRun();
        QVERIFY(!teachRunning(teach));

        python->runPythonCode("import time\nimport PythonCallBack as cb\ncb.sendMessage('M5')\ntime.sleep(60)\n");
        QVERIFY(python->scriptRunning());
        QVERIFY(waitFor([&] { return m_sim->received().contains("M5"); }));
        const int mark = m_sim->received().size();
        teach.OnBtnRun();
        QVERIFY(!teachRunning(teach));
        QStringList boxes;
        for (QMessageBox* box : teach.findChildren<QMessageBox*>()) {
            boxes << box->text();
            box->close();
        }
        QCOMPARE(boxes, QStringList{"The arm is busy with the Python script; stop it before starting another run."});
        python->stopEvent();
        QVERIFY(python->waitStopped(10000));
        QCOMPARE(nonBlank(m_sim->received().mid(mark)), QStringList{});
        // Free again: the teach run starts.
        teach.OnBtnRun();
        QVERIFY(teachRunning(teach));
        teach.stopRun();
    }

    // HOMING ends a teach run and a script run as it ends a drawing: after "$H" only the
    // status poll reaches the arm.
    void homingEndsARun_data()
    {
        QTest::addColumn<bool>("script");
        QTest::newRow("teach run") << false;
        QTest::newRow("Python script") << true;
    }
    void homingEndsARun()
    {
        QFETCH(bool, script);
        WndTeach& teach = *m_window->findChild<WndTeach*>();
        auto* python = m_window->findChild<Pythonprogram*>();
        const int start = m_sim->received().size();
        if (script) {
            python->runPythonCode("import PythonCallBack as cb\nfor i in range(100):\n"
                                  "    cb.sendMessage('M21 G90 G01 X%d Y0 Z0 A0 B0 C0 F6000' % (20 if i % 2 else -20))\n");
            QVERIFY(python->scriptRunning());
        } else {
            fillTeach(teach);
            teach.OnBtnRun();
            QVERIFY(teachRunning(teach));
        }
        QVERIFY(waitFor([&] { return nonBlank(m_sim->received().mid(start)).size() >= 2; }, 20000));
        const int mark = m_sim->received().size();
        QTest::mouseClick(m_window->findChild<QToolButton*>("btn_reset"), Qt::LeftButton);
        QTest::qWait(3000);
        const QStringList after = nonBlank(m_sim->received().mid(mark));
        const int home = int(after.indexOf("$H"));
        QVERIFY2(home >= 0, qPrintable(after.join('|')));
        QCOMPARE(after.mid(home + 1).count("?"), after.size() - home - 1);
        if (script)
            QVERIFY(python->waitStopped(10000));
        else
            QVERIFY(!teachRunning(teach));
    }

    // HOMING waiting long, for its "ok" or for the poll's "Idle" report, says so once in the
    // console and the log.
    void homingWaitIsTold_data()
    {
        QTest::addColumn<bool>("okCame");
        QTest::newRow("no ok") << false;
        QTest::newRow("no report") << true;
    }
    void homingWaitIsTold()
    {
        QFETCH(bool, okCame);
        LogTail log;
        if (!okCame)
            m_window->OnSigCommand("#fault noreply=1");
        QTest::mouseClick(m_window->findChild<QToolButton*>("btn_reset"), Qt::LeftButton);
        if (okCame) {
            QVERIFY(waitFor([&] { return arm()->m_state == ArmMoving; }));
            m_window->OnSigCommand("#fault noreply");
        }
        QVERIFY(waitFor([&] { return log.contains("HOMING has waited since"); }, 9000));
        const QString expected = okCame ? "for the arm to report \"Idle\"" : "for the arm's reply to \"$H\"";
        QVERIFY2(log.contains(expected), qPrintable(log.texts().join('|')));
        QTest::qWait(500);
        QCOMPARE(log.texts().filter("HOMING has waited since").size(), 1);
        m_window->OnSigCommand("#fault clear");
        arm()->SetState(ArmIdle);
    }

    // HOMING: "$H", then "?" while the arm reports Run; none after the tick that finds it
    // idle.
    void homingPollsUntilIdle()
    {
        // Away from home first, so that homing takes a while.
        QVERIFY(sendAndWaitOk("M21 G90 G01 X40 Y0 Z0 A0 B0 C0 F2000"));
        const int mark = m_sim->received().size();
        m_received.clear();
        QTest::mouseClick(m_window->findChild<QToolButton*>("btn_reset"), Qt::LeftButton);
        QVERIFY(waitFor([&] { return hasIdleReport(); }, 10000));
        const QStringList atIdle = m_sim->received().mid(mark);
        QTest::qWait(1200);
        const QStringList after = m_sim->received().mid(mark);
        QCOMPARE(after, atIdle);
        QCOMPARE(after.first(), QString("$H"));
        const QStringList polls = after.mid(1);
        QVERIFY2(polls.size() >= 3, qPrintable(polls.join(' ')));
        QCOMPARE(polls.count("?"), polls.size());
        QVERIFY(m_received.filter("<Run,").size() >= 2);
        QCOMPARE(arm()->m_state, int(ArmIdle));
    }

    // The link lost mid-homing: no writes to the closed port; once it is open again the
    // poll goes on until the arm reports Idle.
    void pollSkipsWhileClosed()
    {
        arm()->SetState(ArmMoving);
        g_QSerial.Close();
        m_writeErrors = 0;
        const int mark = m_sim->received().size();
        QTest::qWait(1200);
        QCOMPARE(m_writeErrors, 0);
        QCOMPARE(m_sim->received().size(), mark);

        m_window->OnSerialDeviceChanged();
        QVERIFY(g_QSerial.IsConnected());
        QVERIFY(waitFor([&] { return arm()->m_state == ArmIdle; }));
        QVERIFY(m_sim->received().mid(mark).contains("?"));
    }

    // A homing that cannot go out does not wait for an "ok".
    void homingRefusedLeavesTheArmIdle()
    {
        g_QSerial.Close();
        QTest::mouseClick(m_window->findChild<QToolButton*>("btn_reset"), Qt::LeftButton);
        QCOMPARE(arm()->m_state, int(ArmIdle));
    }

    // Choosing the machine again does not double its connections: one ArmMoving -> ArmIdle
    // on the drawing page sends one gcode.cartesian.
    void reselectingTheMachineConnectsOnce()
    {
        m_window->reloadMachine("Pelkorn");
        m_window->reloadMachine("Pelkorn");
        QTest::mouseClick(m_window->findChild<QToolButton*>("buttonDraw"), Qt::LeftButton);
        QCOMPARE(arm()->m_runMode, int(CartesianMode));
        const int mark = m_sim->received().size();
        m_sent.clear();
        arm()->SetState(ArmMoving);
        arm()->SetState(ArmIdle);
        QTest::qWait(700); // past the first tick, which finds the arm idle
        QCOMPARE(m_sent, QStringList{"M20"});
        QCOMPARE(linesSince(mark, 1), QStringList{"M20"});

        // Mode buttons do nothing while drawing.
        m_sent.clear();
        QTest::mouseClick(m_window->findChild<QToolButton*>("btn_mode_joint"), Qt::LeftButton);
        QVERIFY(m_sent.isEmpty());
    }

    // Ctrl+D: each line of the file goes out at once, with its own line end.
    void fileSender_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QStringList>("sent");     // texts handed to the link
        QTest::addColumn<QString>("notice");       // a text the error log must gain, "" for none
        const QByteArray longLine(MainWindow::kMaxFileLineBytes + 10, 'A');
        QTest::newRow("three lines") << QByteArray("$50=0\n$45=0\n~\n") << QStringList{"$50=0\n", "$45=0\n", "~\n"}
                                     << "";
        QTest::newRow("last line without end") << QByteArray("~\n!") << QStringList{"~\n", "!"} << "";
        QTest::newRow("crlf") << QByteArray("~\r\n!\r\n") << QStringList{"~\n", "!\n"} << "";
        QTest::newRow("empty file") << QByteArray() << QStringList{} << "";
        QTest::newRow("nul inside a line") << QByteArray("~x\0yz\n!\n", 8) << QStringList{"~x", "!\n"} << "";
        QTest::newRow("nul first stops") << QByteArray("\0x\n!\n", 5) << QStringList{} << "line 1: not sent";
        QTest::newRow("long line stops") << QByteArray("~\n" + longLine + "\n!\n") << QStringList{"~\n"}
                                         << "line 2: longer than 4096 bytes";
        QTest::newRow("binary") << QByteArray("\x7f" "ELF\x02\x01\x01\0\0\0\n", 11) << QStringList{"\x7f" "ELF\x02\x01\x01"}
                                << "";
    }
    void fileSender()
    {
        QFETCH(QByteArray, content);
        QFETCH(QStringList, sent);
        QFETCH(QString, notice);
        const QString path = m_dir.filePath("lines.txt");
        QVERIFY(writeFile(path, content));
        m_sent.clear();
        LogTail log;
        const QString seen = withModal([&] { QTest::keyClick(m_window.get(), Qt::Key_D, Qt::ControlModifier); },
                                       [&](QWidget* modal) { chooseFile(modal, path); });
        QCOMPARE(seen, QString("QFileDialog"));
        QCOMPARE(m_sent, sent);
        if (!notice.isEmpty()) {
            QVERIFY2(log.contains(notice), qPrintable(log.texts().join('|')));
            QVERIFY(log.contains(path));
        }
        // What reached the arm, without the blank lines the doubled line ends make.
        QStringList expected;
        for (const QString& s : sent)
            if (!s.trimmed().isEmpty())
                expected << s.trimmed();
        settle();
        const QStringList tail = nonBlank(m_sim->received());
        QCOMPARE(tail.mid(tail.size() - expected.size()), expected);
    }

    void fileSenderCancelledOrRefused()
    {
        m_sent.clear();
        withModal([&] { QTest::keyClick(m_window.get(), Qt::Key_D, Qt::ControlModifier); }, rejectModal);
        QVERIFY(m_sent.isEmpty());

        // The link closed: the first line is refused and the rest is not tried.
        const QString path = m_dir.filePath("refused.txt");
        QVERIFY(writeFile(path, "~\n!\n"));
        g_QSerial.Close();
        m_writeErrors = 0;
        LogTail log;
        withModal([&] { QTest::keyClick(m_window.get(), Qt::Key_D, Qt::ControlModifier); },
                  [&](QWidget* modal) { chooseFile(modal, path); });
        QCOMPARE(m_writeErrors, 1);
        QVERIFY(log.contains(path + ", line 1: not sent"));
    }

    // An empty command in the settings file is named, and nothing goes out.
    void emptyConfiguredCommand_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("key");
        QTest::newRow("HOMING") << "btn_reset" << "gcode.reset";
        QTest::newRow("STOP") << "btn_stop" << "gcode.stop";
        QTest::newRow("CONTINUE") << "btn_continue" << "gcode.start";
        QTest::newRow("JOINT MODE") << "btn_mode_joint" << "gcode.cartesian";
    }
    void emptyConfiguredCommand()
    {
        QFETCH(QString, button);
        QFETCH(QString, key);
        g_Config.m_gcodeReset.clear();
        g_Config.m_gcodeStop.clear();
        g_Config.m_gcodeStart.clear();
        g_Config.m_gcodeCartesian.clear();
        m_sent.clear();
        m_writeErrors = 0;
        LogTail log;
        QTest::mouseClick(m_window->findChild<QToolButton*>(button), Qt::LeftButton);
        QVERIFY2(log.contains("The command " + key + " is empty"), qPrintable(log.texts().join('|')));
        QVERIFY(m_sent.filter(QRegularExpression("^(?!\\?$)")).isEmpty()); // at most the query
        QCOMPARE(m_writeErrors, 0);
        QCOMPARE(arm()->m_state, int(ArmIdle));
    }

    // No machine: an empty box, a notice naming the machine list, the commands still go out
    // and the mode and drawing buttons do nothing.
    void noMachine()
    {
        m_window.reset();
        LogTail log;
        g_GlobalData.LoadMachineConfig(m_dir.filePath("missing.xml"));
        g_GlobalData.m_curMachineName.clear();
        m_window = std::make_unique<MainWindow>();
        m_window->show();
        QVERIFY(log.contains("res/config_m.xml"));
        QCOMPARE(m_window->findChild<QComboBox*>("comboBox")->count(), 0);
        m_window->OnSerialDeviceChanged();
        QVERIFY(g_QSerial.IsConnected());
        settle();

        int mark = m_sim->received().size();
        QTest::mouseClick(m_window->findChild<QToolButton*>("btn_mode_joint"), Qt::LeftButton);
        QTest::mouseClick(m_window->findChild<QToolButton*>("btn_reset"), Qt::LeftButton);
        QTest::mouseClick(m_window->findChild<QToolButton*>("btn_continue"), Qt::LeftButton);
        QCOMPARE(linesSince(mark, 2), (QStringList{"$H", "~"}));

        QTest::mouseClick(m_window->findChild<QToolButton*>("buttonDraw"), Qt::LeftButton);
        QVERIFY(m_window->findChild<QWidget*>("buttonDraw")->isEnabled());
        QVERIFY(m_window->findChild<QWidget*>("buttonDebug")->isEnabled());

        m_window.reset();
        g_GlobalData.LoadMachineConfig(globalData::GetResFile("config_m.xml"));
        QVERIFY(!g_GlobalData.m_machines.isEmpty());
    }

private:
    static QArm* arm() { return g_GlobalData.GetCurMachine(); }

    static QStringList nonBlank(const QStringList& lines)
    {
        QStringList out;
        for (const QString& l : lines)
            if (!l.isEmpty() && !l.startsWith("# "))
                out << l;
        return out;
    }

    // The first count non-blank lines the simulator received after mark, once they are all in
    // and nothing else followed for a moment.
    QStringList linesSince(int mark, int count)
    {
        waitFor([&] { return nonBlank(m_sim->received().mid(mark)).size() >= count; });
        settle();
        return nonBlank(m_sim->received().mid(mark));
    }

    // Lets replies arrive and be parsed.
    void settle() { QTest::qWait(150); }

    // Two rows that swing joint 1 to and fro, ten passes.
    static void fillTeach(WndTeach& teach)
    {
        auto* table = teach.findChild<QTableWidgetEx*>("tableWidget");
        table->setRowCount(0);
        for (float x : {20.0f, -20.0f}) {
            ST_PointInfo p;
            p.joints[0] = x;
            p.speed = 6000;
            p.trigger = "None";
            p.accessory = "None";
            p.mode = JointMode;
            const int r = table->rowCount();
            table->insertRow(r);
            teach.UpdateJointPanel(p, r);
        }
        teach.findChild<QLineEdit*>("lineEditRepeatValue")->setText("10");
    }
    static bool teachRunning(WndTeach& teach) { return teach.findChild<QToolButton*>("BtnRun")->isHidden(); }
    static QString pythonOutput(Pythonprogram& page) { return page.findChild<QPlainTextEdit*>("outputView")->toPlainText(); }
    static void addSquare(GraphicsView& view)
    {
        const double square[5][2] = {{-40, -40}, {40, -40}, {40, 40}, {-40, 40}, {-40, -40}};
        for (int i = 0; i < 5; ++i) {
            StrokePoint p;
            p.x = square[i][0];
            p.y = square[i][1];
            p.newStroke = i == 0;
            view.m_strokePoints.push_back(p);
        }
        view.AddPainterPath();
    }

    bool sendAndWaitOk(const QString& command)
    {
        m_received.clear();
        m_window->OnSigCommand(command);
        return waitFor([&] { return m_received.contains("ok"); }, 10000);
    }

    bool hasIdleReport() const { return !m_received.filter("<Idle,").isEmpty(); }

    QTemporaryDir m_dir;
    std::unique_ptr<ArmSimProcess> m_sim;
    std::unique_ptr<MainWindow> m_window;
    QStringList m_sent;
    QStringList m_received;
    int m_writeErrors = 0;
};

QTEST_MAIN(ShellCommandsTest)
#include "tst_shell_commands.moc"
