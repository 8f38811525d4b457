// A Blockly program run from the real editor page, end to end: the blocks' Python goes
// through the script thread, the scripting package and the pacing bridge over a pty to the
// simulator, one line per reply.
#include "armsimprocess.h"
#include "blocklyspliter.h"
#include "blocklywindow.h"
#include "config.h"
#include "globaldata.h"
#include "qarm.h"
#include "qserial.h"
#include "scriptwnd.h"
#include "testsupport.h"
#include "xmlpanel.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QToolButton>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <QtTest>

using namespace testsupport;

namespace {

// Builds one number input in Blockly's XML, so number("x", "200") is input x holding a shadow
// number block with NUM 200. Neither text is XML-escaped, so pass plain names and numbers.
QString number(const char* name, const QString& value)
{
    return QString("<value name=\"%1\"><shadow type=\"math_number\"><field name=\"NUM\">%2</field></shadow></value>")
        .arg(name, value);
}

QString jsString(const QString& text)
{
    // The text goes through a one-element array because a QJsonDocument holds an array or an
    // object, not a bare string. Compact output for a"b is ["a\"b"], and cutting the first and
    // last byte leaves a quoted, escaped literal.
    const QByteArray json = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(json.mid(1, json.size() - 2));
}

} // namespace

// Both tests share one window, one simulator and one serial link, set up once, so each looks only
// at the lines received after its own start.
class BlocklyRunTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // Declared after m_dir, so it is destroyed before the temporary folder it was given is
    // removed.
    std::unique_ptr<ArmSimProcess> m_sim;
    BlocklyWindow* m_window = nullptr;
    QPointer<XmlPanel> m_panel;

    // Makes the asynchronous runJavaScript look synchronous: the callback needs a running event
    // loop, so events are pumped until it fires. After 10 s without an answer the result is an
    // invalid QVariant, whose toInt() is 0.
    QVariant js(const QString& code)
    {
        QVariant out;
        bool done = false;
        m_window->m_blocklyEditor->m_webView->page()->runJavaScript(code, [&](const QVariant& v) {
            out = v;
            done = true;
        });
        QElapsedTimer timer;
        timer.start();
        while (!done && timer.elapsed() < 10000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        return out;
    }

private slots:
    void initTestCase()
    {
        prepareDataDir();
        QVERIFY(g_Config.load());
        g_GlobalData.LoadMachineConfig(globalData::GetResFile("config_m.xml"));
        g_GlobalData.m_curMachineName = g_GlobalData.m_machines.firstKey();
        m_sim = std::make_unique<ArmSimProcess>(&m_dir);
        QVERIFY(m_sim->start({"--fault", "latency=20"}));
        QVERIFY(g_QSerial.Open(m_sim->link(), 115200));
        m_panel = new XmlPanel();
        m_window = new BlocklyWindow();
        m_window->AddXmlControl(m_panel);
        m_window->resize(1300, 760);
        m_window->show();
        // The page loads in the background, and the tests call functions defined in it, so setup
        // waits here for up to 30 s.
        QTRY_VERIFY_WITH_TIMEOUT(m_window->m_blocklyEditor->editorReady(), 30000);
    }
    void cleanupTestCase()
    {
        delete m_window;
        // The QPointer turns null if the window's destruction already took the panel along, and
        // deleting null does nothing.
        delete m_panel;
        g_QSerial.Close();
    }

    // Home, a move, gripper on, a pause and a rail move: exactly the package's lines, each
    // after the previous reply, then the closing status query.
    void runReachesTheArm()
    {
        // Each block sits inside the previous one's next element, which gives the order of
        // execution.
        const QString program =
            "<xml><block type=\"Home\" x=\"20\" y=\"20\"><next>"
            "<block type=\"MoveTo\">" + number("x", "200") + number("y", "-10") + number("z", "150") +
            number("rx", "0") + number("ry", "0") + number("rz", "90") + number("f", "2000") + "<next>"
            "<block type=\"Gripper\"><field name=\"Gripper\">On</field><next>"
            "<block type=\"Pause\">" + number("t", "0.2") + "<next>"
            "<block type=\"SliderMoveTo\">" + number("d", "100") + number("f", "1000") +
            "</block></next></block></next></block></next></block></next></block></xml>";
        // The closing 1 makes the script evaluate to a plain number rather than to what
        // domToWorkspace returns.
        js("dravikClear(); Blockly.Xml.domToWorkspace(Blockly.utils.xml.textToDom(" + jsString(program) +
           "), dravikWorkspace); 1");
        // received() keeps growing across tests, so the run's own lines begin at this index.
        const int mark = m_sim->received().size();
        m_window->m_blocklyEditor->findChild<QToolButton*>("BtnRun")->click();
        const QString gripperOn = g_GlobalData.GetCurMachine()->GetTriggerCodeByValue("Gripper", "On");
        const QStringList expected{
            g_Config.m_gcodeReset,
            g_Config.m_gcodeCartesian + " G90 G01 X200.00 Y-10.00 Z150.00 A0.00 B0.00 C90.00 F2000.00",
            gripperOn.isEmpty() ? QStringLiteral("M3") : gripperOn,
            "G4 P0.200",
            "M21G01G90D100.00F1000.00",
            g_Config.m_gcodeQuery,
        };
        QTRY_VERIFY_WITH_TIMEOUT(m_sim->received().mid(mark).size() >= expected.size(), 30000);
        // The wait above ends at six lines; this pause lets a surplus line arrive and fail the
        // comparison.
        QTest::qWait(300);
        QStringList got = m_sim->received().mid(mark);
        got.removeAll(QString());
        QCOMPARE(got, expected);
    }

    // A point file opened on the Blockly page runs whole: a rail row whose boxes are empty
    // moves no rail, and a file without its header keeps its first point.
    void importedPointFileRuns_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QStringList>("lines");
        // Qt Test calls data functions after initTestCase, so g_Config is already loaded here.
        const QString first = g_Config.m_gcodeCartesian + " G90 G01 X200.00 Y0.00 Z150.00 A0.00 B0.00 C0.00 F2000.00";
        const QString second = g_Config.m_gcodeCartesian + " G90 G01 X210.00 Y0.00 Z150.00 A0.00 B0.00 C0.00 F1000.00";
        // The 100.00 after the speed becomes G4 P0.100, milliseconds turned into seconds. In the
        // last row |50|500 gives D50.00F500.00, while || gives no rail line.
        const QByteArray rows = "200.00,0.00,150.00,0.00,0.00,0.00,2000.00,100.00,None,,Slider,||,1,\n"
                                "210.00,0.00,150.00,0.00,0.00,0.00,1000.00,100.00,None,,Slider,|50|500,1,\n";
        const QStringList lines{first, "G4 P0.100", second, "G4 P0.100", "M21G01G90D50.00F500.00", g_Config.m_gcodeQuery};
        QTest::newRow("with header") << "machine:Pelkorn,version:1.0\n" + rows << lines;
        QTest::newRow("no header") << rows << lines;
    }
    void importedPointFileRuns()
    {
        QFETCH(QByteArray, file);
        QFETCH(QStringList, lines);
        const QString path = m_dir.filePath("points.kvd");
        QVERIFY(writeFile(path, file));
        BlocklySpliter* editor = m_window->m_blocklyEditor;
        QVERIFY(editor->importPointFile(path));
        QTRY_COMPARE(js("dravikWorkspace.getAllBlocks(false).filter(b => !b.isShadow()).length").toInt(), 5);
        const int mark = m_sim->received().size();
        // Connected before the click so the first status signal is counted too; the run counts as
        // over at the second.
        QSignalSpy status(m_window->m_scriptWnd, &ScriptWnd::pythonScriptRunStatus);
        editor->findChild<QToolButton*>("BtnRun")->click();
        QTRY_VERIFY_WITH_TIMEOUT(status.count() == 2, 30000);
        QTest::qWait(300);
        QStringList got = m_sim->received().mid(mark);
        got.removeAll(QString());
        QCOMPARE(got, lines);
        // A script error need not change the lines sent, so the log is checked as well and printed
        // whole on failure.
        QVERIFY2(!m_window->m_scriptWnd->m_logView->toPlainText().contains("Error"),
                 qPrintable(m_window->m_scriptWnd->m_logView->toPlainText()));
    }
};

// Supplies the QApplication that the widgets need.
QTEST_MAIN(BlocklyRunTest)
#include "tst_blockly_run.moc"
