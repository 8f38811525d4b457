// Drawing runs end to end: what the canvas streams reaches the simulator over a real pty,
// one step per reply, through a machine whose drawing transform is not the identity.
#include "armsimprocess.h"
#include "config.h"
#include "drawingpanel.h"
#include "globaldata.h"
#include "graphicsview.h"
#include "linktypes.h"
#include "qarm6.h"
#include "qserial.h"
#include "testsupport.h"

#include <QMessageBox>
#include <QRegularExpression>
#include <QtTest>

using namespace testsupport;

namespace {

// The copy's drawing transform: x' = 0.5 x + 60, y' = -0.5 y, z' = z + 1.
const char kDrawing[] = R"(<drawing a11="0.5" a12="0" a13="0" a14="60"
             a21="0" a22="-0.5" a23="0" a24="0"
             a31="0" a32="0" a33="1" a34="1">)";
const char kUp[] = "G90 G00 X%0.2f Y%0.2f Z%0.2f";
const char kDown[] = "G90 G01 X%0.2f Y%0.2f Z%0.2f F2000";
constexpr float kPenUp = 10;

// The line the arm must receive for a step at (x, y, z) of the given type, computed in
// the same float steps as the transform.
QString armLine(float x, float y, float z, int type)
{
    const float zz = z > 0 ? kPenUp : z;
    const float px = 0.5f * x + 0.f * y + 0.f * zz + 60.f;
    const float py = 0.f * x + -0.5f * y + 0.f * zz + 0.f;
    const float pz = 0.f * x + 0.f * y + 1.f * zz + 1.f;
    const bool up = type == StepPenUp || type == StepTravel;
    return QString::asprintf(up ? kUp : kDown, double(px), double(py), double(pz));
}

QStringList armLines(const std::vector<GCodeStruct>& steps, int count)
{
    QStringList out;
    for (int i = 0; i < count; ++i)
        out << armLine(steps[i].rx, steps[i].ry, steps[i].rz, steps[i].type);
    return out;
}

QString penUpAbove(const GCodeStruct& s)
{
    return armLine(s.rx, s.ry, s.rz + 5, StepPenUp);
}

void addSquare(GraphicsView& view, double side = 60)
{
    const double pts[5][2] = {{-side, -side}, {side, -side}, {side, side}, {-side, side}, {-side, -side}};
    for (int i = 0; i < 5; ++i) {
        StrokePoint p;
        p.x = pts[i][0];
        p.y = pts[i][1];
        p.newStroke = i == 0;
        view.m_strokePoints.push_back(p);
    }
    view.AddPainterPath();
}

} // namespace

class DrawingRunTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        prepareDataDir();
        // The program's resource folder, with the drawing transform replaced.
        QDir src(QStringLiteral(DRAVIK_SOURCE_DIR "/runtime/res"));
        for (const QString& name : {QStringLiteral("config.xml"), QStringLiteral("config_m.xml"),
                                    QStringLiteral("Pelkorn/Base.xml"), QStringLiteral("Pelkorn/Cartesian.xml")}) {
            QByteArray bytes = readFile(src.filePath(name));
            QVERIFY(!bytes.isEmpty());
            if (name.endsWith(QLatin1String("Cartesian.xml"))) {
                const int from = bytes.indexOf("<drawing");
                const int to = bytes.indexOf('>', from);
                QVERIFY(from >= 0 && to > from);
                bytes.replace(from, to - from + 1, kDrawing);
            }
            QVERIFY(writeFile(resFile(name), bytes));
        }
        for (const QString& name : QDir(src.filePath("Pelkorn")).entryList(QDir::Files))
            if (!QFileInfo::exists(resFile("Pelkorn/" + name)))
                QVERIFY(QFile::copy(src.filePath("Pelkorn/" + name), resFile("Pelkorn/" + name)));
        g_Config.m_filePath = resFile("config.xml");
        QVERIFY(g_Config.load());
        g_GlobalData.LoadMachineConfig(resFile("config_m.xml"));
        g_GlobalData.m_curMachineName = QStringLiteral("Pelkorn");
        m_arm = static_cast<QArm6*>(g_GlobalData.GetCurMachine());
        QVERIFY(m_arm);
        QCOMPARE(m_arm->m_drawMatrix.X(0), 60.f);

        m_clock.start();
        // What the console does: every received line goes, trimmed, to the machine's parser.
        connect(&g_QSerial, &QSerial::sigMessage, this, [this](int kind, QString text) {
            if (kind == SerialMsgReceived) {
                ++m_received;
                if (QArm* arm = g_GlobalData.GetCurMachine())
                    arm->Parse(text.trimmed());
            } else if (kind == SerialMsgSent) {
                ++m_sent;
                m_sentAt << m_clock.elapsed();
            }
            m_outstanding = m_sent - m_received;
            m_maxOutstanding = std::max(m_maxOutstanding, m_outstanding);
        });
    }

    void init()
    {
        g_QSerial.Close();
        m_dir = std::make_unique<QTemporaryDir>();
        m_sim = std::make_unique<ArmSimProcess>(m_dir.get());
        g_Config.m_drawSpeed = 1000;
        m_arm->SetState(ArmIdle);
        m_arm->SetRunMode(CartesianMode);
        m_sent = m_received = m_outstanding = m_maxOutstanding = 0;
        m_sentAt.clear();
    }
    void cleanup()
    {
        g_QSerial.Close();
        m_sim.reset();
        m_dir.reset();
    }
    void cleanupTestCase() { g_QSerial.Close(); }

    // The whole run reaches the arm in order, each line only after the reply to the one
    // before, and the pen is lifted above the last step at the end.
    void runReachesTheArm()
    {
        QVERIFY(startSim({QStringLiteral("--fault"), QStringLiteral("latency=3")}));
        GraphicsView view;
        showView(view);
        addSquare(view);
        view.AddText(QStringLiteral("Hi"), QFont(QStringLiteral("DejaVu Sans"), 20));
        QSignalSpy sync(&view, &GraphicsView::syncDrawing);
        QSignalSpy notices(&view, &GraphicsView::notice);
        const qint64 start = m_clock.elapsed();
        view.SyncData();
        QVERIFY(view.m_runList.size() > 20);
        QVERIFY(waitIdle(view, 60000));
        // The mode line, step 0 at once, then step 1 only after the arm settled for 3 s.
        QVERIFY(m_sentAt.size() > 3);
        QVERIFY2(m_sentAt[1] - start < 3000, qPrintable(QString::number(m_sentAt[1] - start)));
        QVERIFY2(m_sentAt[2] - start >= 3000, qPrintable(QString::number(m_sentAt[2] - start)));
        QCOMPARE(sync.size(), 2);
        QCOMPARE(sync.at(0).at(0).toBool(), true);
        QCOMPARE(sync.at(1).at(0).toBool(), false);
        QVERIFY2(notices.isEmpty(), qPrintable(notices.value(0).value(0).toString()));

        const int n = int(view.m_runList.size());
        QStringList expected{g_Config.m_gcodeCartesian};
        expected += armLines(view.m_runList, n);
        expected << penUpAbove(view.m_runList.back());
        QCOMPARE(commands(expected.size()), expected);
        QCOMPARE(m_maxOutstanding, 1);
        // The paper's corners stay on the paper: every step lies inside it.
        for (const GCodeStruct& s : view.m_runList) {
            QVERIFY(s.rx >= 120 && s.rx <= 270);
            QVERIFY(s.ry >= -80 && s.ry <= 80);
        }
    }

    // Stroke points that were never committed (an opened file) are drawn too.
    void openedFilesAreDrawn_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<int>("points");
        QTest::newRow("drawing file") << "square.txt"
                                      << QByteArray("-50,-50,5\n-50,-50,0\n50,-50,0\n50,50,0\n-50,50,0\n-50,-50,0\n") << 5;
        // The travel's end is where the first line begins: four points.
        QTest::newRow("nc file") << "square.nc" << QByteArray("g0 x-50 y-50\ng1 x50\ng1 y50\ng1 x-50\ng1 y-50\n") << 4;
    }
    void openedFilesAreDrawn()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, file);
        QVERIFY(startSim());
        drawingpanel page;
        page.resize(900, 600);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        const QString path = m_dir->filePath(name);
        QVERIFY(writeFile(path, file));
        page.OpenDrawingFile(path);
        QTEST(int(page.m_view->m_strokePoints.size()), "points");
        page.OnButtonRunClicked();
        QVERIFY(page.m_view->m_runList.size() >= 8);
        QVERIFY(waitIdle(*page.m_view, 60000));
        const int n = int(page.m_view->m_runList.size());
        QStringList expected{g_Config.m_gcodeCartesian};
        expected += armLines(page.m_view->m_runList, n);
        expected << penUpAbove(page.m_view->m_runList.back());
        QCOMPARE(commands(expected.size()), expected);
    }

    // Every way the page stops a run lifts the pen straight above the last step sent.
    void stopsLiftThePen_data()
    {
        QTest::addColumn<int>("how");
        QTest::newRow("Stop button") << 0;
        QTest::newRow("HOMING") << 1;
        QTest::newRow("page hidden") << 2;
        QTest::newRow("window closing") << 3;
    }
    void stopsLiftThePen()
    {
        QFETCH(int, how);
        QVERIFY(startSim({QStringLiteral("--fault"), QStringLiteral("latency=20")}));
        drawingpanel page;
        page.resize(900, 600);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        addSquare(*page.m_view);
        page.OnButtonRunClicked();
        QVERIFY(page.m_view->isRunning());
        QTRY_VERIFY_WITH_TIMEOUT(page.m_view->m_sendIndex >= 4, 20000);
        const int sent = page.m_view->m_sendIndex;
        const GCodeStruct last = page.m_view->m_runList[std::size_t(sent - 1)];
        switch (how) {
        case 0: page.OnButtonStopClicked(); break;
        case 1: page.StopDrawing(); break;
        case 2: page.hide(); break;
        default: page.StopOnWindowClose(); break;
        }
        QVERIFY(!page.m_view->isRunning());
        QCOMPARE(page.m_view->m_sendIndex, 0);
        QStringList expected{g_Config.m_gcodeCartesian};
        expected += armLines(page.m_view->m_runList, sent);
        expected << penUpAbove(last);
        QCOMPARE(commands(expected.size()), expected);
        // Nothing follows the pen-up.
        QTest::qWait(200);
        QCOMPARE(commands(expected.size() + 1), expected);
    }

    // Faults on the line: the run ends with a message naming how far it got, and lifts
    // the pen while the line is there.
    void faultsMidRun_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<bool>("penUp");
        QTest::addColumn<QString>("message");
        QTest::newRow("error reply") << "error" << true << "error: injected fault";
        QTest::newRow("error word of its own") << "error=Locked" << true << "\"Locked\"";
        QTest::newRow("line closed") << "close" << false << "may still be down";
        QTest::newRow("line closed at the next command") << "closeafter=1" << false << "may still be down";
    }
    void faultsMidRun()
    {
        QFETCH(QString, fault);
        QFETCH(bool, penUp);
        QFETCH(QString, message);
        QVERIFY(startSim({QStringLiteral("--fault"), QStringLiteral("latency=10")}));
        GraphicsView view;
        showView(view);
        addSquare(view);
        QSignalSpy notices(&view, &GraphicsView::notice);
        view.SyncData();
        const int n = int(view.m_runList.size());
        QTRY_VERIFY_WITH_TIMEOUT(view.m_sendIndex >= 3, 20000);
        QVERIFY(g_QSerial.sendCommand("#fault " + fault));
        QVERIFY(waitIdle(view, 20000));
        QCOMPARE(notices.size(), 1);
        const QString text = notices.at(0).at(0).toString();
        QVERIFY2(text.contains(message), qPrintable(text));
        const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("step (\\d+) of (\\d+)")).match(text);
        QVERIFY2(m.hasMatch(), qPrintable(text));
        QCOMPARE(m.captured(2).toInt(), n);
        const int k = m.captured(1).toInt();
        QVERIFY(k >= 3 && k < n);

        QStringList got = commands(1000, 500);
        got.removeAll(QStringLiteral("#fault ") + fault);
        QStringList expected{g_Config.m_gcodeCartesian};
        expected += armLines(view.m_runList, penUp ? k : int(got.size()) - 1);
        if (penUp)
            expected << penUpAbove(view.m_runList[std::size_t(k - 1)]);
        QCOMPARE(got, expected);
    }

    // A reply behind a NUL or a long run of garbage still releases its step: the whole run
    // reaches the arm, with no notice.
    void garbledRepliesStillRelease_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::newRow("garbage and NUL between replies") << "garbage";
        QTest::newRow("status, NUL and ok in one write") << "nulok=1000";
        QTest::newRow("status and NUL, then ok") << "nulthenok=8";
        QTest::newRow("a megabyte, then ok") << "longok=1000000";
    }
    void garbledRepliesStillRelease()
    {
        QFETCH(QString, fault);
        QVERIFY(startSim());
        GraphicsView view;
        showView(view);
        addSquare(view);
        QSignalSpy notices(&view, &GraphicsView::notice);
        view.SyncData();
        QTRY_VERIFY_WITH_TIMEOUT(view.m_sendIndex >= 2, 20000);
        QVERIFY(g_QSerial.sendCommand("#fault " + fault));
        QVERIFY(waitIdle(view, 20000));
        QVERIFY2(notices.isEmpty(), qPrintable(notices.value(0).value(0).toString()));
        QStringList expected{g_Config.m_gcodeCartesian};
        expected += armLines(view.m_runList, int(view.m_runList.size()));
        expected << penUpAbove(view.m_runList.back());
        QStringList got = commands(expected.size() + 1);
        got.removeAll(QStringLiteral("#fault ") + fault);
        QCOMPARE(got, expected);
    }

    // A reply that does not come: after a few seconds the run says once which step waits.
    void lastingWaitIsTold()
    {
        QVERIFY(startSim());
        GraphicsView view;
        showView(view);
        addSquare(view);
        QSignalSpy told(&view, &GraphicsView::lastingWait);
        view.SyncData();
        QTRY_VERIFY_WITH_TIMEOUT(view.m_sendIndex >= 2, 20000);
        QCOMPARE(told.count(), 0);
        QVERIFY(g_QSerial.sendCommand("#fault noreply=1"));
        QTRY_COMPARE_WITH_TIMEOUT(told.count(), 1, 8000);
        const QString text = told.at(0).at(0).toString();
        QVERIFY2(text.contains(QString("step %1 of %2").arg(view.m_sendIndex).arg(view.m_runList.size())),
                 qPrintable(text));
        QTest::qWait(1000);
        QCOMPARE(told.count(), 1);
        view.Stop();
    }

    // A reply that never comes holds the step; Stop still lifts the pen, and the canvas and
    // the run list stay as they were.
    void lostReplyHoldsUntilStop_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::newRow("no reply") << "noreply=1";
    }
    void lostReplyHoldsUntilStop()
    {
        QFETCH(QString, fault);
        QVERIFY(startSim());
        GraphicsView view;
        showView(view);
        addSquare(view);
        const int items = view.scene()->items().size();
        QSignalSpy notices(&view, &GraphicsView::notice);
        view.SyncData();
        const int n = int(view.m_runList.size());
        QTRY_VERIFY_WITH_TIMEOUT(view.m_sendIndex >= 2, 20000);
        QVERIFY(g_QSerial.sendCommand("#fault " + fault));
        int held = -1;
        for (int i = 0; i < 20 && held != view.m_sendIndex; ++i) {
            held = view.m_sendIndex;
            QTest::qWait(200);
        }
        QCOMPARE(view.m_sendIndex, held);
        QVERIFY(view.isRunning());
        QVERIFY(notices.isEmpty());
        view.Stop();
        QStringList got = commands(1000, 300);
        QCOMPARE(got.last(), penUpAbove(view.m_runList[std::size_t(held - 1)]));
        QCOMPARE(int(view.m_runList.size()), n);
        QCOMPARE(view.scene()->items().size(), items);
    }

    // Nothing on the canvas, a speed the pacing cannot use, a step the machine cannot
    // send: the run ends with a message and nothing of the drawing is sent.
    void runsThatCannotStart_data()
    {
        QTest::addColumn<int>("what");
        QTest::addColumn<QString>("message");
        QTest::newRow("empty canvas") << 0 << "Nothing to draw";
        QTest::newRow("speed 0") << 1 << "speed";
        QTest::newRow("speed nan") << 2 << "speed";
        QTest::newRow("refused template") << 3 << "could not be sent";
        // A folder where a temporary file should go: it cannot be written (also as root).
        QTest::newRow("picture file not written") << 4 << "tmp_save_svg_kvcz.svg";
        QTest::newRow("G-code file not written") << 5 << "tmp_save_svg_kvcz.gcode";
    }
    void runsThatCannotStart()
    {
        QFETCH(int, what);
        QFETCH(QString, message);
        QVERIFY(startSim());
        GraphicsView view;
        showView(view);
        if (what != 0)
            addSquare(view);
        else
            for (const QString& path : {GraphicsView::runSvgPath(), GraphicsView::runGCodePath()})
                QVERIFY(writeFile(path, "an earlier run's file"));
        if (what == 1)
            g_Config.m_drawSpeed = 0;
        if (what == 2)
            g_Config.m_drawSpeed = std::numeric_limits<float>::quiet_NaN();
        const QString downCode = m_arm->m_downCode;
        const QString upCode = m_arm->m_upCode;
        if (what == 3)
            m_arm->m_upCode = m_arm->m_downCode = QStringLiteral("G01 X%s");
        const QString blocked = what == 4 ? GraphicsView::runSvgPath() : what == 5 ? GraphicsView::runGCodePath() : QString();
        if (!blocked.isEmpty()) {
            QFile::remove(blocked);
            QVERIFY(QDir().mkpath(blocked));
        }
        QSignalSpy sync(&view, &GraphicsView::syncDrawing);
        QSignalSpy notices(&view, &GraphicsView::notice);
        view.SyncData();
        const bool ended = waitIdle(view, 10000);
        if (!blocked.isEmpty())
            QDir().rmdir(blocked);
        m_arm->m_downCode = downCode;
        m_arm->m_upCode = upCode;
        QVERIFY(ended);
        QCOMPARE(sync.size(), 2);
        QCOMPARE(notices.size(), 1);
        QVERIFY2(notices.at(0).at(0).toString().contains(message), qPrintable(notices.at(0).at(0).toString()));
        QCOMPARE(m_arm->m_state, int(ArmIdle));
        if (what == 0) // no earlier run's files are left as this run's
            for (const QString& path : {GraphicsView::runSvgPath(), GraphicsView::runGCodePath()})
                QVERIFY2(!QFileInfo::exists(path), qPrintable(path));
        const QStringList got = commands(1000, 300);
        QVERIFY2(got.size() <= 1, qPrintable(got.join('|')));
        if (!got.isEmpty())
            QCOMPARE(got.first(), g_Config.m_gcodeCartesian);
    }

private:
    bool startSim(const QStringList& extra = {})
    {
        if (!m_sim->start(extra))
            return false;
        return g_QSerial.Open(m_sim->link(), 115200);
    }
    static void showView(GraphicsView& view)
    {
        view.resize(300, 320);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        view.SetDrawingStatus(true);
    }
    static bool waitIdle(GraphicsView& view, int ms)
    {
        QElapsedTimer t;
        t.start();
        while (view.isRunning() && t.elapsed() < ms)
            QTest::qWait(10);
        return !view.isRunning();
    }
    // The commands the simulator logged, once count of them are there or after settleMs.
    QStringList commands(int count, int settleMs = 3000)
    {
        QElapsedTimer t;
        t.start();
        QStringList got = m_sim->received();
        while (got.size() < count && t.elapsed() < settleMs) {
            QTest::qWait(20);
            got = m_sim->received();
        }
        return got;
    }

    QArm6* m_arm = nullptr;
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<ArmSimProcess> m_sim;
    int m_sent = 0;
    int m_received = 0;
    int m_outstanding = 0;
    int m_maxOutstanding = 0;
    QElapsedTimer m_clock;
    QList<qint64> m_sentAt; // when each line was sent, by m_clock
};

QTEST_MAIN(DrawingRunTest)
#include "tst_drawing_run.moc"
