// The arm simulator as the program meets it: the command texts of the project's own
// settings and machine files, its replies and status reports, program storage and faults.
#include "armsimprocess.h"
#include "dof6.h"
#include "linktypes.h"
#include "penformat.h"
#include "qarm.h"
#include "qserial.h"
#include "xmlhelper.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QtTest>

#include <memory>

namespace {

// Exercises the simulator end to end over a serial link. init() builds a temporary folder, a
// process wrapper and a port; the test starts the simulator and opens its link; cleanup() takes
// them down again. Commands go out through m_serial, and received lines come back as signals that
// collect in m_lines, where exchange() picks out the answer to one command. Status lines are split
// by fields() and read by value() and joint(). Command texts, pen templates and the link table are
// read from the resource folder the simulator is also given, so both sides work from the same
// data.
const QString kRes = QStringLiteral(DRAVIK_SOURCE_DIR "/runtime/res");

// A missing element, or one without text, gives an empty string. The text is copied into the
// result before the local XML document that owns it goes away.
QString setting(const QString& path)
{
    tinyxml2::XML_Helper xml(kRes + "/config.xml");
    tinyxml2::XMLElement* e = xml.Element(path);
    return e && e->GetText() ? QString::fromUtf8(e->GetText()) : QString();
}

// Collects the codes in file order: the outer loop steps through the trigger elements and the
// inner one through the keys of each. Duplicates are kept.
QStringList triggerCodes()
{
    tinyxml2::XML_Helper xml(kRes + "/Pelkorn/Base.xml");
    QStringList codes;
    for (auto* t = xml.Element("trigger.t"); t; t = t->NextSiblingElement())
        for (auto* k = t->FirstChildElement("key"); k; k = k->NextSiblingElement("key"))
            codes << QString::fromUtf8(k->Attribute("gcode"));
    return codes;
}

QString drawingText(const char* child)
{
    tinyxml2::XML_Helper xml(kRes + "/Pelkorn/Cartesian.xml");
    tinyxml2::XMLElement* e = xml.Element(QString("drawing.") + child);
    return e && e->GetText() ? QString::fromUtf8(e->GetText()) : QString();
}

// A pen template filled as the pen step fills it.
QString penLine(const char* child, std::vector<double> floats)
{
    QString line;
    QString error;
    // The template filler takes separate lists of floats and integers; the integers are zeros
    // here. If filling fails, the error text takes the place of the line, so the row then carries
    // the reason as its command.
    const std::vector<int> zeros(3, 0);
    return FillPenTemplate(drawingText(child), floats, zeros, &line, &error) ? line : error;
}

// Reads the p rows in file order, which is the order of the joints in the solver. An attribute
// that is missing or not numeric becomes 0.
QList<LinkParam> linkTable()
{
    tinyxml2::XML_Helper xml(kRes + "/Pelkorn/Base.xml");
    QList<LinkParam> links;
    for (auto* p = xml.Element("param.p"); p; p = p->NextSiblingElement("p"))
        links.append({p->FloatAttribute("alpha"), p->FloatAttribute("a"), p->FloatAttribute("d"), p->FloatAttribute("theta")});
    return links;
}

// The 17 fields of a status line, or none.
QStringList fields(const QString& status)
{
    const QString s = status.trimmed();
    // Both brackets must be there, so a line cut at either end gives an empty list instead of a
    // shorter one.
    if (!s.startsWith('<') || !s.endsWith('>'))
        return {};
    return s.mid(1, s.size() - 2).split(',');
}

double value(const QString& field)
{
    // Takes what follows the last colon, so "A:12.50" gives 12.5 and a bare "12.50" does too. A
    // field that is missing or not a number reads as 0.
    return field.section(':', -1).toDouble();
}

// The status field of joint i (0-5) or of the rail (6): the report lists joints 4-6, the
// rail, then joints 1-3.
double joint(const QStringList& f, int i)
{
    // Positions in the split report, where 0 is the state word. Joint 0 is thus field 5, joint 3
    // is field 1 and the rail, index 6, is field 4. The index must lie between 0 and 6.
    static const int field[7] = {5, 6, 7, 1, 2, 3, 4};
    return value(f.value(field[i]));
}

} // namespace

// Qt Test calls init() and cleanup() around each test function and each of its data rows, so no
// position, mode or fault carries over from one row to the next. A slot whose name ends in _data
// fills the table for the slot of the same name.
class tst_armsim_protocol : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void answersProjectCommands_data();
    void answersProjectCommands();
    void statusFollowsMoves();
    void cartesianMovesRoundTrip();
    void agreesWithProgramSolver_data();
    void agreesWithProgramSolver();
    void runsWhileMovingAndStops();
    void homingAcknowledgesFirst();
    void storesPrograms();
    void faults();
    void faultFromCommandLine();
    void closeAfterDropsLineMidRun();
    void endsOnSigterm_data();
    void endsOnSigterm();
    void closeAtStartEndsTheProcess();
    void streamSendsPacedStatusLines();

private:
    // The time scale multiplies how long moves take. The default of 0 is for tests that look at
    // the end position; those that must catch the arm while moving pass a larger value.
    bool startSim(const QStringList& extra = {}, double timeScale = 0);
    // Sends command and returns the next n received lines (trimmed); fewer on time-out.
    QStringList exchange(const QString& command, int n = 1, int timeoutMs = 3000);
    // On a time-out this is an empty list, so read the result with value() or check its size
    // before using at().
    QStringList status() { return fields(exchange(setting("gcode.query")).value(0)); }

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<ArmSimProcess> m_sim;
    std::unique_ptr<QSerial> m_serial;
    // Received lines since init() or the last clear, without line ends. It grows only while the
    // event loop runs.
    QStringList m_lines;
};

void tst_armsim_protocol::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_sim = std::make_unique<ArmSimProcess>(m_dir.get());
    m_serial = std::make_unique<QSerial>();
    m_lines.clear();
    // The connection ends with the port object, so it has to be made again for each new QSerial.
    // Messages of other kinds are left out, otherwise they would be counted as replies.
    connect(m_serial.get(), &QSerial::sigMessage, this, [this](int kind, QString text) {
        if (kind == SerialMsgReceived)
            m_lines << text.trimmed();
    });
}

void tst_armsim_protocol::cleanup()
{
    // The port goes first, then the simulator, whose wrapper stops the process when destroyed, and
    // last the folder holding its link and log. Removing the folder earlier would pull these files
    // from under a running process.
    m_serial.reset();
    m_sim.reset();
    m_dir.reset();
}

bool tst_armsim_protocol::startSim(const QStringList& extra, double timeScale)
{
    // start() returns true once the simulator has printed its first line and the link exists, so
    // the port has something to open. If it fails, Open() is not tried.
    return m_sim->start(extra, timeScale) && m_serial->Open(m_sim->link(), 115200);
}

QStringList tst_armsim_protocol::exchange(const QString& command, int n, int timeoutMs)
{
    // Lines from before the command are not part of its answer. A command that answers with
    // several lines must be asked for all of them: a line left unread may arrive late and be taken
    // for the reply to the next command.
    const int first = m_lines.size();
    if (!m_serial->sendCommand(command))
        return {};
    QElapsedTimer clock;
    clock.start();
    // Events have to be processed here because lines reach m_lines through a signal. The loop ends
    // at n new lines or at the time limit, whichever comes first.
    while (m_lines.size() < first + n && clock.elapsed() < timeoutMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return m_lines.mid(first, n);
}

void tst_armsim_protocol::answersProjectCommands_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("reply"); // regular expression for the whole first reply line
    QTest::addColumn<bool>("cartesianFirst"); // the arm is put into cartesian mode first

    const QString ok = QStringLiteral("ok");
    for (const char* key : {"gcode.start", "gcode.stop", "gcode.reset", "gcode.angle",
                            "gcode.calibration_start", "gcode.calibration_finish", "leapmotion.grab", "leapmotion.release"}) {
        // An absent key would otherwise become a row that sends an empty command, and the failure
        // would not say which setting is missing.
        QVERIFY2(!setting(key).isEmpty(), key);
        QTest::newRow(key) << setting(key) << ok << false;
    }
    // Entering cartesian mode tells the zero position first.
    QTest::newRow("gcode.cartesian") << setting("gcode.cartesian") << QStringLiteral("X:-?\\d+\\.\\d\\d") << false;
    // The state word, fifteen fields that end in a comma and a last one make 17 fields.
    QTest::newRow("gcode.query") << setting("gcode.query") << QStringLiteral("<Idle,([^,]*,){15}[^,]*>") << false;
    for (const QString& code : triggerCodes())
        QTest::newRow(qPrintable("trigger " + code)) << code << ok << false;
    const QString angle = setting("gcode.angle");
    const QString cartesian = setting("gcode.cartesian");
    QTest::newRow("joint jog") << angle + " G90 G01 X10.00 Y-5.00 Z3.00 A1.00 B2.00 C3.00 F2000.00" << ok << false;
    QTest::newRow("teach joint") << "M21 G90 G01 X0.00 Y10.00 Z-10.00 A0.00 B0.00 C0.00 F1000.00" << ok << false;
    QTest::newRow("zero pos") << "M21 G90 G01 X0 Y0 Z0 A0 B0 C0 F2000" << ok << false;
    QTest::newRow("rail") << "M21G01G90D100F2000" << ok << false;
    QTest::newRow("conveyor") << "M21G01G91D50F1000" << ok << false;
    QTest::newRow("end effector") << "$50=1" << ok << false;
    QTest::newRow("rail mode") << "$45=1" << ok << false;
    QTest::newRow("hand follow") << "G90 G01 X1.0000 Y2.0000 Z3.0000 A0.0000 B0.0000 C0.0000 F1000" << ok << false;
    // The same template means a pose or joint angles, depending on the mode the arm is in. These
    // rows need cartesian mode first; the joint rows below rely on the mode at start.
    QTest::newRow("pen up, cartesian") << penLine("up-code", {150, -20, 10}) << ok << true;
    QTest::newRow("pen down, cartesian") << penLine("down-code", {150, -20, 0}) << ok << true;
    QTest::newRow("pen down, joint") << penLine("down-code", {10, 20, -30}) << ok << false;
    // Without cartesian mode the numbers are taken as joint angles, and 1090 degrees is past the
    // limit.
    QTest::newRow("pen, unreachable joints") << penLine("down-code", {0, 1090, 1000}) << QStringLiteral("Soft limit.*") << false;
    QTest::newRow("zero query") << "M114" << QStringLiteral("X:-?\\d+\\.\\d\\d") << false;
    QTest::newRow("joint beyond limit") << angle + " G90 G01 X0 Y120 Z0 A0 B0 C0 F2000" << QStringLiteral("Soft limit.*") << false;
    QTest::newRow("pose out of reach") << cartesian + " G90 G01 X5000 Y0 Z0 A0 B0 C0 F2000" << QStringLiteral("OUT OF WORKSPACE") << false;
    QTest::newRow("unknown code") << "M999" << QStringLiteral("error.*") << false;
    QTest::newRow("no G-code") << "hello" << QStringLiteral("error.*") << false;
    QTest::newRow("close without open") << "O121" << QStringLiteral("error.*") << false;
}

void tst_armsim_protocol::answersProjectCommands()
{
    QFETCH(QString, command);
    QFETCH(QString, reply);
    QFETCH(bool, cartesianFirst);
    QVERIFY(startSim());
    QStringList sent;
    if (cartesianFirst) {
        sent << setting("gcode.cartesian");
        // Entering the mode answers with two position lines and then "ok". Waiting for the third
        // line keeps the first two out of the reply to the command under test.
        QCOMPARE(exchange(sent.last(), 3).value(2), QString("ok"));
    }
    sent << command;
    const QStringList got = exchange(command);
    QCOMPARE(got.size(), 1);
    // The group keeps an alternative inside the pattern from escaping the anchors, so the whole
    // line has to match.
    QVERIFY2(QRegularExpression("^(?:" + reply + ")$").match(got.first()).hasMatch(), qPrintable(got.first()));
    // Comparing the complete list shows that the text arrived unchanged and once, with nothing
    // else sent along.
    QCOMPARE(m_sim->received(), sent);
}

void tst_armsim_protocol::statusFollowsMoves()
{
    QVERIFY(startSim());
    QCOMPARE(exchange("M21 G90 G01 X10 Y-20 Z30 A40 B-50 C60 F2000"), QStringList{"ok"});
    QCOMPARE(exchange("M21G01G90D120F2000"), QStringList{"ok"});
    QCOMPARE(exchange("$50=2"), QStringList{"ok"});
    QStringList f = status();
    QCOMPARE(f.size(), 17);
    QCOMPARE(f.at(0), QString("Idle"));
    // Joints 1 to 6 as sent in X to C, then the rail position sent as D.
    const double joints[7] = {10, -20, 30, 40, -50, 60, 120};
    for (int i = 0; i < 7; ++i)
        QCOMPARE(joint(f, i), joints[i]);
    QCOMPARE(f.at(14).section(':', 1).toInt(), 2);
    // The last field is the run mode: 0 for joint, and 1 after the cartesian command further down.
    QCOMPARE(value(f.at(16)), 0.0);
    // Relative moves add up; a conveyor-style rail move leaves the run mode alone.
    QCOMPARE(exchange("M21 G91 G01 X5 F2000"), QStringList{"ok"});
    const QStringList entered = exchange(setting("gcode.cartesian"), 3);
    QCOMPARE(entered.value(2), QString("ok"));
    QVERIFY2(entered.value(0).startsWith("X:") && entered.value(1).startsWith("Z:"), qPrintable(entered.join('|')));
    QCOMPARE(exchange("M21G01G91D-20F1000"), QStringList{"ok"});
    f = status();
    // 10 from the absolute move plus 5 from the relative one. The rail likewise goes from 120 to
    // 100 with D-20.
    QCOMPARE(joint(f, 0), 15.0);
    QCOMPARE(joint(f, 6), 100.0);
    QCOMPARE(value(f.at(16)), 1.0);
}

void tst_armsim_protocol::cartesianMovesRoundTrip()
{
    QVERIFY(startSim());
    QCOMPARE(exchange("M21 G90 G01 X20 Y10 Z-15 A5 B-30 C10 F2000"), QStringList{"ok"});
    const QStringList before = status();
    // Moving in cartesian mode to the reported pose keeps the joints: pose and joints
    // come from one and the same table.
    QString line = setting("gcode.cartesian") + " G90 G01";
    const char* axes = "XYZABC";
    // Fields 8 to 13 hold the pose in the order X, Y, Z, A, B, C.
    for (int i = 0; i < 6; ++i)
        line += QString(" %1%2").arg(axes[i]).arg(value(before.at(8 + i)), 0, 'f', 4);
    QCOMPARE(exchange(line + " F2000"), QStringList{"ok"});
    const QStringList after = status();
    for (int i = 0; i < 6; ++i)
        QVERIFY2(qAbs(joint(after, i) - joint(before, i)) < 0.02, qPrintable(after.join(',')));
    QCOMPARE(value(after.at(16)), 1.0);
}

void tst_armsim_protocol::agreesWithProgramSolver_data()
{
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("y");
    QTest::addColumn<double>("z");
    // Corners and middle of the drawing paper, pen down and up.
    QTest::newRow("near left") << 120.0 << -80.0 << 0.0;
    QTest::newRow("far right") << 270.0 << 80.0 << 0.0;
    QTest::newRow("middle up") << 195.0 << 0.0 << 10.0;
}

void tst_armsim_protocol::agreesWithProgramSolver()
{
    QFETCH(double, x);
    QFETCH(double, y);
    QFETCH(double, z);
    QArm arm;
    arm.m_links = linkTable();
    // The comparisons below index six joints in the solver's result.
    QCOMPARE(arm.m_links.size(), 6);
    Dof6::Dof6 solver;
    solver.InverseInit(&arm);
    const std::vector<double> q = solver.Inverse(x, y, z, 0, 0, 0);
    QVERIFY(startSim());

    // A cartesian move lands on the joints the program computes for that pose...
    const QString cartesian = setting("gcode.cartesian");
    QCOMPARE(exchange(QString("%1 G90 G01 X%2 Y%3 Z%4 A0 B0 C0 F2000").arg(cartesian).arg(x).arg(y).arg(z)), QStringList{"ok"});
    QStringList f = status();
    for (int i = 0; i < 6; ++i)
        QVERIFY2(qAbs(joint(f, i) - q[i]) < 0.011, qPrintable(f.join(',')));
    // ...and the program's joints for a pose, sent in joint mode, report that pose.
    QCOMPARE(exchange(setting("gcode.angle") + " G90 G01 X0 Y0 Z0 A0 B0 C0 F2000"), QStringList{"ok"});
    QCOMPARE(exchange(QString::asprintf("M21 G90 G01 X%.4f Y%.4f Z%.4f A%.4f B%.4f C%.4f F2000",
                                        q[0], q[1], q[2], q[3], q[4], q[5])),
             QStringList{"ok"});
    f = status();
    const double pose[3] = {x, y, z};
    for (int i = 0; i < 3; ++i)
        QVERIFY2(qAbs(value(f.at(8 + i)) - pose[i]) < 0.011, qPrintable(f.join(',')));
}

void tst_armsim_protocol::runsWhileMovingAndStops()
{
    // 90 degrees at 2000 degrees a minute take 2.7 s, and a scale of 0.2 makes that 0.54 s.
    QVERIFY(startSim({}, 0.2)); // 90 degrees at F2000: about 0.54 s
    // Sent without waiting, since "ok" comes when the move has ended and the status must be read
    // before that.
    QVERIFY(m_serial->sendCommand("M21 G90 G01 X90 F2000"));
    QStringList f = status();
    QCOMPARE(f.value(0), QString("Run"));
    QTRY_VERIFY_WITH_TIMEOUT(m_lines.contains("ok"), 3000);
    QCOMPARE(status().value(0), QString("Idle"));

    // Stop halts a move where it is: the halted move and the stop both answer "ok".
    QVERIFY(m_serial->sendCommand("M21 G90 G01 X0 F2000"));
    // About 150 of the 540 ms pass, so the joint has gone some 25 of its 90 degrees. The bounds of
    // 5 and 85 below leave room for a slow machine, but the wait must stay well under the length
    // of the move.
    QTest::qWait(150);
    m_lines.clear();
    QCOMPARE(exchange(setting("gcode.stop"), 2), (QStringList{"ok", "ok"}));
    f = status();
    QCOMPARE(f.value(0), QString("Idle"));
    QVERIFY2(joint(f, 0) > 5 && joint(f, 0) < 85, qPrintable(f.join(',')));
}

void tst_armsim_protocol::homingAcknowledgesFirst()
{
    QVERIFY(startSim({}, 0.2));
    QCOMPARE(exchange("M21 G90 G01 X60 F20000"), QStringList{"ok"});
    QTRY_COMPARE(status().value(0), QString("Idle"));
    // "ok" comes on acceptance; the arm then runs until it reports Idle at zero.
    QCOMPARE(exchange(setting("gcode.reset")), QStringList{"ok"});
    QCOMPARE(status().value(0), QString("Run"));
    QTRY_COMPARE_WITH_TIMEOUT(status().value(0), QString("Idle"), 3000);
    QCOMPARE(value(status().at(1)), 0.0);
}

void tst_armsim_protocol::storesPrograms()
{
    QVERIFY(startSim());
    QCOMPARE(exchange("O120prog"), QStringList{"ok"});
    QCOMPARE(exchange("M21 G90 G01 X999 F2000"), QStringList{"ok"}); // stored, not run
    QCOMPARE(exchange("M3"), QStringList{"ok"});
    // A second program cannot be opened while one is being stored, and the attempt leaves the
    // first one open.
    QCOMPARE(exchange("O120other").value(0).left(5), QString("error"));
    // The status query still answers while a program is stored.
    QCOMPARE(status().value(0), QString("Idle"));
    QCOMPARE(exchange("O121"), QStringList{"ok"});
    // Two lines are the move and M3; the refused O120 and the status query are not counted.
    QVERIFY(m_sim->log().contains("# stored program \"prog\" with 2 lines"));
    QCOMPARE(value(status().at(1)), 0.0);
    // A name is the G-code file's base name and may hold per cent signs.
    QCOMPARE(exchange("O120a%2b"), QStringList{"ok"});
    QCOMPARE(exchange("O121"), QStringList{"ok"});
    // "%2" is also a placeholder of QString::arg(), so this catches a name that is used as a
    // format. No line came between open and close, hence 0.
    QVERIFY2(m_sim->log().contains("# stored program \"a%2b\" with 0 lines"), qPrintable(m_sim->log().join('|')));
}

void tst_armsim_protocol::faults()
{
    QVERIFY(startSim());
    // Fault lines are obeyed and logged, never answered.
    QCOMPARE(exchange("#fault latency=300", 1, 300), QStringList{});
    QElapsedTimer clock;
    clock.start();
    QCOMPARE(exchange("M3"), QStringList{"ok"});
    // The latency applies to this reply. The 10 ms of slack allow for timer resolution.
    QVERIFY(clock.elapsed() >= 290);

    // "clear" drops the latency before the new fault is set. noreply=1 is used up by the next
    // command, and so is error=Locked below, which is why the last M3 gets "ok" again.
    QVERIFY(m_serial->sendCommand("#fault clear noreply=1"));
    QCOMPARE(exchange("M3", 1, 600), QStringList{});
    QVERIFY(m_serial->sendCommand("#fault error=Locked"));
    QCOMPARE(exchange("M3"), QStringList{"Locked"});
    QCOMPARE(exchange("M3"), QStringList{"ok"});
    QVERIFY(m_sim->log().contains("# fault noreply=1"));
    // The log holds both the note, which begins with "# ", and the line as received, which begins
    // with "#fault". received() filters on the space, so fault lines count as received there.
    QVERIFY(m_sim->log().contains("#fault clear noreply=1"));
    // A "\r\n" line end is tolerated.
    QCOMPARE(exchange("M5\r"), QStringList{"ok"});
    // The log is split at "\n" without trimming, so equality shows that the simulator itself
    // removed the "\r".
    QCOMPARE(m_sim->received().last(), QString("M5"));
}

void tst_armsim_protocol::faultFromCommandLine()
{
    QVERIFY(startSim({"--fault", "error=Soft limit", "--fault", "flood=3"}));
    // The flood lines come unasked and are numbered from 0. They must have arrived before the next
    // exchange, or one of them would be taken for its reply.
    QTRY_COMPARE(m_lines.size(), 3);
    QCOMPARE(m_lines.last(), QString("flood 2"));
    QCOMPARE(exchange("M3"), QStringList{"Soft limit"});
}

void tst_armsim_protocol::closeAfterDropsLineMidRun()
{
    QVERIFY(startSim({"--fault", "closeafter=3"}));
    QCOMPARE(exchange("M3"), QStringList{"ok"});
    QCOMPARE(exchange("M5"), QStringList{"ok"});
    // The third command is the one that drops the line, so it is sent without waiting for an
    // answer. The process then ends by itself and removes its link.
    QVERIFY(m_serial->sendCommand("M3"));
    QTRY_VERIFY(!m_serial->IsConnected());
    QTRY_VERIFY(!m_sim->running());
    QVERIFY(!QFileInfo::exists(m_sim->link()));
}

void tst_armsim_protocol::endsOnSigterm_data()
{
    QTest::addColumn<QStringList>("faults");
    QTest::addColumn<QString>("command"); // sent before the signal; empty: none
    QTest::newRow("idle") << QStringList{} << QString();
    QTest::newRow("moving") << QStringList{} << QString("M21 G90 G01 X0 Y0 Z0 A0 B0 C0 F10");
    QTest::newRow("no reply") << QStringList{"--fault", "noreply=-1"} << QString("M3");
    // The latency is far longer than the 2 s allowed for the exit, so the signal has to cut the
    // wait short.
    QTest::newRow("latency") << QStringList{"--fault", "latency=60000"} << QString("M3");
    QTest::newRow("line dropped") << QStringList{"--fault", "closeafter=1"} << QString("M3");
}

void tst_armsim_protocol::endsOnSigterm()
{
    QFETCH(QStringList, faults);
    QFETCH(QString, command);
    QVERIFY(startSim(faults, 1));
    if (!command.isEmpty()) {
        QVERIFY(m_serial->sendCommand(command));
        // Gives the command time to reach the simulator, so that the signal finds it in the state
        // the row is named after.
        QTest::qWait(200);
    }
    QVERIFY(m_sim->terminate(2000));
    QVERIFY(!QFileInfo::exists(m_sim->link()));
}

void tst_armsim_protocol::closeAtStartEndsTheProcess()
{
    // Started by hand because ArmSimProcess::start() waits for a first line and a link, while this
    // process is expected to end on its own.
    m_sim->process().setProgram(QStringLiteral(DRAVIK_ARMSIM));
    m_sim->process().setArguments({"--link", m_sim->link(), "--res", DRAVIK_SOURCE_DIR "/runtime/res",
                                   "--fault", "close"});
    m_sim->process().start();
    QVERIFY(m_sim->process().waitForFinished(3000));
    QCOMPARE(m_sim->process().exitStatus(), QProcess::NormalExit);
    QCOMPARE(m_sim->process().exitCode(), 0);
    QVERIFY(!QFileInfo::exists(m_sim->link()));
}

// A paced stream of status lines: every line arrives whole.
void tst_armsim_protocol::streamSendsPacedStatusLines()
{
    QVERIFY(startSim());
    QVERIFY(m_serial->sendCommand("#fault stream=1000:1"));
    QTRY_COMPARE_WITH_TIMEOUT(m_lines.size(), 1000, 10000);
    // A torn line, or two run together, does not split into 17 fields.
    for (const QString& line : qAsConst(m_lines))
        QCOMPARE(fields(line).size(), 17);
    // Waits a little longer to see that the stream stops at 1000 lines.
    QTest::qWait(100);
    QCOMPARE(m_lines.size(), 1000);
}

// Runs on a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(tst_armsim_protocol)
#include "tst_armsim_protocol.moc"
