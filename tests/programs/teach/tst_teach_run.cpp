// The teach run over a pty against the arm simulator: the exact lines the arm receives,
// the pacing by its replies, Stop, STOP, errors and a lost link.
#include "armsimprocess.h"
#include "qcomboboxex.h"
#include "qserial.h"
#include "qtablewidgetex.h"
#include "teachfixture.h"
#include "wndteach.h"
#include "xmlpanel.h"

#include <QElapsedTimer>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QToolButton>

using namespace testsupport;

namespace {

struct Message
{
    int kind;
    QString text;
    qint64 ms;
};

ST_PointInfo row(std::initializer_list<float> joints, float speed, float pause, const QString& trigger,
                 const QString& value, const QString& accessory, const QStringList& values, int mode)
{
    ST_PointInfo p;
    int i = 0;
    for (float j : joints)
        p.joints[i++] = j;
    p.speed = speed;
    p.pause = pause;
    p.trigger = trigger;
    p.triggerValue = value;
    p.accessory = accessory;
    p.accessoryValues = values;
    p.mode = mode;
    return p;
}

// A joint row with gripper and rail, a cartesian row with a relative conveyor move.
QList<ST_PointInfo> fixture()
{
    return {row({10, 5, -5, 0, 0, 0}, 2000, 100, "Gripper", "On", "Slider", {"", "100", "2000"}, JointMode),
            row({195, 0, 10, 0, 0, 0}, 1000, 100, "None", "", "Conveyor", {"Relative", "50", "1000"}, CartesianMode)};
}

const QStringList kFixtureLines = {
    "M21 G90 G01 X10.00 Y5.00 Z-5.00 A0.00 B0.00 C0.00 F2000.00",
    "M3",
    "M21G01G90D100F2000",
    "M20 G90 G01 X195.00 Y0.00 Z10.00 A0.00 B0.00 C0.00 F1000.00",
    "M21G01G91D50F1000",
    "?",
};

} // namespace

class TeachRunTest : public QObject
{
    Q_OBJECT
private:
    QTemporaryDir m_dir;
    std::unique_ptr<ArmSimProcess> m_sim;
    QList<Message> m_messages;
    QElapsedTimer m_clock;
    int m_sims = 0;

    bool startSim(const QStringList& extra = {}, double timeScale = 0)
    {
        g_QSerial.Close();
        m_sim = std::make_unique<ArmSimProcess>(&m_dir, QString("arm%1").arg(++m_sims));
        if (!m_sim->start(extra, timeScale))
            return false;
        m_messages.clear();
        return g_QSerial.Open(m_sim->link(), 115200);
    }
    void fill(WndTeach& page, const QList<ST_PointInfo>& points)
    {
        auto* table = page.findChild<QTableWidgetEx*>("tableWidget");
        for (const ST_PointInfo& p : points) {
            const int r = table->rowCount();
            table->insertRow(r);
            page.UpdateJointPanel(p, r);
        }
    }
    static bool idle(WndTeach& page) { return !page.findChild<QToolButton*>("BtnRun")->isHidden(); }
    static int currentRow(WndTeach& page) { return page.findChild<QTableWidgetEx*>("tableWidget")->currentRow(); }
    // The command lines the arm got, without the line ends of a command of two lines.
    QStringList received() const
    {
        QStringList lines = m_sim->received();
        lines.removeAll(QString());
        return lines;
    }
    QList<qint64> queryTimes() const
    {
        QList<qint64> times;
        for (const Message& m : m_messages)
            if (m.kind == SerialMsgSent && m.text == "?")
                times << m.ms;
        return times;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(teach::prepareMachine());
        m_clock.start();
        connect(&g_QSerial, &QSerial::sigMessage, this, [this](int kind, QString text) {
            m_messages << Message{kind, text.trimmed(), m_clock.elapsed()};
        });
    }
    void cleanup()
    {
        g_QSerial.Close();
        m_sim.reset();
    }

    void fixtureTableOnTheWire()
    {
        QVERIFY(startSim());
        WndTeach page;
        fill(page, fixture());
        page.OnBtnRun();
        QVERIFY(!idle(page));
        QTRY_VERIFY(idle(page));
        QTRY_COMPARE(received(), kFixtureLines);
        QCOMPARE(page.m_waitState, int(CallFinalPoll));
    }

    // With every reply late, the arm never gets a command before the previous one's
    // "ok"s: two for a trigger with its accessory, and the last row's before the next pass.
    void latencyKeepsCommandAndReplyInTurn()
    {
        QVERIFY(startSim({"--fault", "latency=40"}));
        WndTeach page;
        fill(page, fixture());
        page.findChild<QLineEdit*>("lineEditRepeatValue")->setText("3");
        page.OnBtnRun();
        QTRY_VERIFY_WITH_TIMEOUT(received().size() == 3 * kFixtureLines.size() && idle(page), 20000);
        QCOMPARE(received(), kFixtureLines + kFixtureLines + kFixtureLines);

        int owed = 0;
        int moves = 0;
        for (const Message& m : m_messages) {
            if (m.kind == SerialMsgReceived && m.text == "ok")
                --owed;
            if (m.kind != SerialMsgSent || m.text == "?")
                continue;
            QVERIFY2(owed <= 0, qPrintable("sent before the previous reply: " + m.text));
            owed = m.text.split('\n', Qt::SkipEmptyParts).size();
            ++moves;
        }
        QCOMPARE(moves, 3 * 4);
    }

    // A reply that comes behind a NUL or a long run of garbage still paces the run.
    void garbledRepliesStillRelease_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::newRow("status, NUL and ok in one write") << "nulok=20";
        QTest::newRow("status and NUL, then ok") << "nulthenok=20";
        QTest::newRow("a megabyte, then ok") << "longok=1000000";
    }
    void garbledRepliesStillRelease()
    {
        QFETCH(QString, fault);
        QVERIFY(startSim({"--fault", fault}));
        WndTeach page;
        fill(page, fixture());
        page.OnBtnRun();
        QTRY_VERIFY_WITH_TIMEOUT(idle(page), 10000);
        QTRY_COMPARE(received(), kFixtureLines);
    }

    // A reply that does not come: once the wait has lasted a few seconds the run says once
    // what it waits for; STOP still ends it.
    void lastingWaitIsTold()
    {
        QVERIFY(startSim({"--fault", "noreply=1"}));
        WndTeach page;
        fill(page, fixture());
        QSignalSpy told(&page, &WndTeach::lastingWait);
        page.OnBtnRun();
        QTest::qWait(3000);
        QCOMPARE(told.count(), 0);
        QTRY_COMPARE_WITH_TIMEOUT(told.count(), 1, 5000);
        const QString text = told.at(0).at(0).toString();
        QVERIFY2(text.contains("reply to \"" + kFixtureLines[0] + "\"") && text.contains("STOP"), qPrintable(text));
        QTest::qWait(1000);
        QCOMPARE(told.count(), 1);
        page.stopRun();
        QVERIFY(idle(page));
    }

    // The repeat count as typed: a number of passes, at least one and at most 100.
    void repeatCount_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("passes");
        QTest::newRow("not a number") << "x" << 1;
        QTest::newRow("zero") << "0" << 1;
        QTest::newRow("two") << "2" << 2;
        QTest::newRow("above 100") << "250" << 100;
    }
    void repeatCount()
    {
        QFETCH(QString, typed);
        QFETCH(int, passes);
        QVERIFY(startSim());
        WndTeach page;
        fill(page, {row({10, 5, -5, 0, 0, 0}, 2000, 0, "None", "", "None", {}, JointMode)});
        page.findChild<QLineEdit*>("lineEditRepeatValue")->setText(typed); // past the validator
        page.OnBtnRun();
        QTRY_VERIFY_WITH_TIMEOUT(idle(page), 60000);
        QTest::qWait(100);
        QCOMPARE(received().count(kFixtureLines[0]), passes);
    }

    void stepRunsTheSelectedRow()
    {
        QVERIFY(startSim());
        WndTeach page;
        fill(page, fixture());
        page.findChild<QTableWidgetEx*>("tableWidget")->selectRow(1);
        page.OnBtnStepRun();
        QTRY_VERIFY(idle(page));
        QTRY_COMPARE(received(), kFixtureLines.mid(3));
    }

    // Row 2 is beyond a joint limit: the run ends there, says so once, starts no other pass.
    void errorReplyEndsTheRunAtItsRow()
    {
        QVERIFY(startSim());
        WndTeach page;
        QList<ST_PointInfo> points = fixture();
        points[1] = row({0, 120, 0, 0, 0, 0}, 2000, 100, "None", "", "None", {}, JointMode);
        fill(page, points);
        page.findChild<QLineEdit*>("lineEditRepeatValue")->setText("3");
        LogTail log;
        teach::BoxCloser boxes;
        page.OnBtnRun();
        QTRY_COMPARE(boxes.texts().size(), 1);
        QVERIFY(boxes.texts()[0].startsWith("The run stopped at row 2: Soft limit"));
        QVERIFY(idle(page));
        QCOMPARE(currentRow(page), 1);
        QTest::qWait(300);
        QCOMPARE(received(), (QStringList{kFixtureLines[0], "M3", "M21G01G90D100F2000",
                                          "M21 G90 G01 X0.00 Y120.00 Z0.00 A0.00 B0.00 C0.00 F2000.00", "?"}));
        QVERIFY(log.contains("teach run stopped at row 2: Soft limit"));
        QCOMPARE(boxes.texts().size(), 1);
    }

    // Stop while the arm still moves: nothing but status queries follow, one a second
    // after each "<Run," report, never two waiting, none once the arm is idle.
    void pageStopDuringASlowMove()
    {
        QVERIFY(startSim({}, 0.05)); // 60 degrees at F100: 1.8 s
        WndTeach page;
        fill(page, {row({60, 0, 0, 0, 0, 0}, 100, 100, "Gripper", "On", "None", {}, JointMode), fixture()[1]});
        page.OnBtnRun();
        QTRY_COMPARE(received().size(), 1);
        teach::BoxCloser boxes;
        page.OnBtnRun(); // Stop
        QVERIFY(idle(page));
        QCOMPARE(page.m_waitState, int(CallFinalPoll));
        QTRY_VERIFY_WITH_TIMEOUT(m_messages.size() && m_messages.last().text.startsWith("<Idle"), 8000);
        QTest::qWait(1500);
        const QStringList lines = received();
        QCOMPARE(lines.first(), QString("M21 G90 G01 X60.00 Y0.00 Z0.00 A0.00 B0.00 C0.00 F100.00"));
        QCOMPARE(lines.mid(1).filter("?").size(), lines.size() - 1);
        QVERIFY(!lines.mid(1).join(QString()).remove('?').size());
        QVERIFY(lines.size() >= 2 + 1); // at least one query after a "<Run," report
        const QList<qint64> times = queryTimes();
        for (int i = 1; i < times.size(); ++i)
            QVERIFY2(times[i] - times[i - 1] >= 990, "a query sooner than a second after the last");
        QVERIFY(boxes.texts().isEmpty());
    }

    // The main window's STOP during a pause ends the run once the pause has passed.
    void mainWindowStopDuringAPause()
    {
        QVERIFY(startSim());
        WndTeach page;
        QList<ST_PointInfo> points = fixture();
        points[1].pause = 1500;
        fill(page, points);
        teach::BoxCloser boxes;
        page.OnBtnRun();
        QTRY_COMPARE(received().size(), 3);
        page.m_waitState = CallFailed; // what STOP does
        QTest::qWait(500);
        QVERIFY(!idle(page));
        QTRY_VERIFY_WITH_TIMEOUT(idle(page), 3000);
        QCOMPARE(currentRow(page), 1);
        QTest::qWait(100);
        QCOMPARE(received(), kFixtureLines.mid(0, 3) << "?");
        QVERIFY(boxes.texts().isEmpty());
    }

    // The simulator dies mid-move: the run ends with the link loss said once; a new link
    // and Run work again.
    void simulatorKilledMidMove()
    {
        QVERIFY(startSim({}, 0.2));
        WndTeach page;
        fill(page, {row({60, 0, 0, 0, 0, 0}, 100, 100, "None", "", "None", {}, JointMode)});
        teach::BoxCloser boxes;
        page.OnBtnRun();
        QTRY_COMPARE(received().size(), 1);
        m_sim->killHard();
        QTRY_VERIFY_WITH_TIMEOUT(idle(page), 10000);
        QTRY_COMPARE(boxes.texts().size(), 1);
        QCOMPARE(boxes.texts()[0], QString("The run stopped at row 1: the link to the arm was lost"));

        QVERIFY(startSim());
        page.OnBtnRun();
        QTRY_VERIFY(idle(page));
        QTRY_COMPARE(received(), (QStringList{"M21 G90 G01 X60.00 Y0.00 Z0.00 A0.00 B0.00 C0.00 F100.00", "?"}));
        QCOMPARE(boxes.texts().size(), 1);
    }

    // The jog panel's reset offsets are added to every row's axes (y 5 here).
    void panelOffsetsAreAdded()
    {
        const QString path = m_dir.filePath("panel.xml");
        QVERIFY(writeFile(path, R"(<panel><reset x="0" y="5" z="0" a="0" b="0" c="0"/></panel>)"));
        XmlPanel panel;
        panel.InitControler(path);
        if (panel.GetOffset(1) != 5.0f)
            QSKIP("this jog panel reads no panel files");
        QVERIFY(startSim());
        WndTeach page;
        page.AddXmlControl(&panel);
        fill(page, fixture());
        page.OnBtnRun();
        QTRY_VERIFY(idle(page));
        QStringList expected = kFixtureLines;
        expected[0] = "M21 G90 G01 X10.00 Y10.00 Z-5.00 A0.00 B0.00 C0.00 F2000.00";
        expected[3] = "M20 G90 G01 X195.00 Y5.00 Z10.00 A0.00 B0.00 C0.00 F1000.00";
        QTRY_COMPARE(received(), expected);
    }

    // The page goes away in a long pause: nothing more reaches the arm.
    void closingDuringAPause()
    {
        QVERIFY(startSim());
        auto page = std::make_unique<WndTeach>();
        QList<ST_PointInfo> points = fixture();
        points[1].pause = 10000;
        fill(*page, points);
        page->OnBtnRun();
        QTRY_COMPARE(received().size(), 3);
        page->m_waitState = CallFailed;
        page.reset();
        QTest::qWait(300);
        QCOMPARE(received().size(), 3);
    }

    // Editing the rows' triggers, accessories and notes while a run of two passes goes on:
    // both passes end, every line reaches the arm as sent, and each is a line the table
    // could give at that moment (an accessory changed mid-run has empty boxes: no move).
    void editingDuringARun()
    {
        QVERIFY(startSim({"--fault", "latency=20"}));
        WndTeach page;
        fill(page, fixture());
        auto* table = page.findChild<QTableWidgetEx*>("tableWidget");
        page.findChild<QLineEdit*>("lineEditRepeatValue")->setText("2");
        page.OnBtnRun();
        for (int i = 0; i < 20 && !idle(page); ++i) {
            qobject_cast<QComboBoxEx*>(table->cellWidget(i % 2, 8))->setCurrentIndex(i % 3);
            qobject_cast<QComboBoxEx*>(table->cellWidget(1 - i % 2, 10))->setCurrentIndex(i % 3);
            table->item(i % 2, 12)->setText(QString::number(i));
            QTest::qWait(15);
        }
        QTRY_VERIFY_WITH_TIMEOUT(idle(page) && received().count("?") >= 2, 10000);
        QTest::qWait(100);
        const QStringList got = received();
        QStringList sent;
        for (const Message& m : m_messages) {
            if (m.kind == SerialMsgSent)
                sent += m.text.split('\n', Qt::SkipEmptyParts);
            QVERIFY2(m.kind != SerialMsgReceived || !m.text.contains("error"), qPrintable(m.text));
        }
        QCOMPARE(got, sent);
        const QSet<QString> possible{kFixtureLines[0], kFixtureLines[3], "M3", "M8", "M21G01G90D100F2000",
                                     "M21G01G91D50F1000", "?"};
        for (const QString& line : got)
            QVERIFY2(possible.contains(line), qPrintable(line));
        QCOMPARE(got.filter("G90 G01"), (QStringList{kFixtureLines[0], kFixtureLines[3], kFixtureLines[0], kFixtureLines[3]}));
        QCOMPARE(got.last(), QString("?"));
    }

    // A rail or conveyor box left empty means no accessory move for that row; the row's
    // move and trigger still go out, and the run goes on.
    void emptyAccessoryBoxesMoveNothing()
    {
        QVERIFY(startSim());
        WndTeach page;
        fill(page, {row({10, 0, 0, 0, 0, 0}, 2000, 100, "None", "", "Slider", {"", "", ""}, JointMode),
                    row({20, 0, 0, 0, 0, 0}, 2000, 100, "Gripper", "On", "Conveyor", {"Relative", "", "1000"}, JointMode),
                    row({30, 0, 0, 0, 0, 0}, 2000, 100, "None", "", "Slider", {"", "100", " "}, JointMode),
                    row({40, 0, 0, 0, 0, 0}, 2000, 100, "None", "", "Slider", {"", "100", "2000"}, JointMode)});
        teach::BoxCloser boxes;
        page.OnBtnRun();
        QTRY_VERIFY_WITH_TIMEOUT(idle(page) && received().contains("?"), 10000);
        QTest::qWait(100);
        QCOMPARE(received(), (QStringList{"M21 G90 G01 X10.00 Y0.00 Z0.00 A0.00 B0.00 C0.00 F2000.00",
                                          "M21 G90 G01 X20.00 Y0.00 Z0.00 A0.00 B0.00 C0.00 F2000.00", "M3",
                                          "M21 G90 G01 X30.00 Y0.00 Z0.00 A0.00 B0.00 C0.00 F2000.00",
                                          "M21 G90 G01 X40.00 Y0.00 Z0.00 A0.00 B0.00 C0.00 F2000.00",
                                          "M21G01G90D100F2000", "?"}));
        QVERIFY(boxes.texts().isEmpty());
        QCOMPARE(page.m_waitState, int(CallFinalPoll));
    }
};

QTEST_MAIN(TeachRunTest)
#include "tst_teach_run.moc"
