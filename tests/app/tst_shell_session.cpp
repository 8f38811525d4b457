// A session as a user starts it, over a pty with the simulator: the jog panel shows the
// arm's pose before the first jog, a normal start shows only the link's own lines, jogs
// while the link is closed change nothing, the window's shortcuts wherever the focus is,
// and the port the link settles on when the system lists several.
#include "aboutdialog.h"
#include "armsimprocess.h"
#include "engineermode.h"
#include "mainwindow.h"
#include "qextserialenumerator.h"
#include "settingsdialog.h"
#include "shellsupport.h"
#include "xmlpanel.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QToolButton>
#include <QtTest>

#include <memory>

using namespace shellsupport;
using namespace testsupport;

namespace {

struct Message
{
    int kind;
    QString text;
};

QextPortInfo listed(const QString& portName, const QString& physName)
{
    QextPortInfo info;
    info.portName = portName;
    info.friendName = portName;
    info.physName = physName;
    info.enumName = QStringLiteral("system");
    return info;
}

} // namespace

class ShellSessionTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
        layOutRuntime();
        QVERIFY(m_dir.isValid());
        connect(&g_QSerial, &QSerial::sigMessage, this, [this](int kind, QString text) { m_messages.append({kind, text}); });
    }
    void init()
    {
        g_Config.load();
        m_ports.reset();
        m_messages.clear();
    }
    void cleanup()
    {
        g_QSerial.Destroy();
        m_window.reset();
        g_QSerial.Close();
        m_sim.reset();
    }

    // Restarted with the arm away from the file's zeros: the first jog moves one joint only.
    void firstJogKeepsTheArmsPose()
    {
        startSim();
        QVERIFY(moveSim("M21 G90 G01 X0 Y30 Z20 A0 B0 C0 F2000"));
        startWindow();
        QVERIFY(waitFor([&] { return panel()->GetTextByParamName("py") == "30"; }, 3000));
        const int mark = m_sim->received().size() - m_simOffset;
        button("x_inc")->click();
        QCOMPARE(received(mark, 1), QStringList{"M21 G90 G01 X1.00 Y30.00 Z20.00 A0.00 B0.00 C0.00 F2000.00"});
    }

    // A normal start shows the link's own lines only: the open, the query, the report.
    void startShowsNoError()
    {
        startSim();
        startWindow();
        QVERIFY(waitFor([&] { return !texts(SerialMsgReceived).isEmpty(); }, 3000));
        QTest::qWait(100);
        QCOMPARE(texts(SerialMsgWriteError), QStringList{});
        QCOMPARE(texts(SerialMsgDisconnected), QStringList{});
        QCOMPARE(texts(SerialMsgConnected).size(), 1);
        QCOMPARE(texts(SerialMsgSent), QStringList{"?"});
        const QString shown = m_window->findChild<engineermode*>()->console()->toPlainText();
        QVERIFY2(!shown.contains("close serial") && !shown.contains("error:"), qPrintable(shown));
        QCOMPARE(m_sim->received().mid(m_simOffset), QStringList{"?"});
    }

    // Each open asks again (the connect button, a reconnect from the settings); page
    // switches ask only while the link is open.
    void everyOpenQueries()
    {
        startSim();
        startWindow();
        QVERIFY(waitFor([&] { return m_sim->received().size() == m_simOffset + 1; }, 3000));
        auto* connectButton = m_window->findChild<QToolButton*>("btn_connect");
        connectButton->click();
        QVERIFY(!g_QSerial.IsConnected());
        m_messages.clear();
        for (const char* page : {"buttonTeach", "buttonBlockly", "buttonDebug"})
            QTest::mouseClick(m_window->findChild<QToolButton*>(page), Qt::LeftButton);
        QCOMPARE(texts(SerialMsgWriteError), QStringList{});
        QCOMPARE(m_sim->received().size(), m_simOffset + 1);

        connectButton->click();
        QCOMPARE(received(1, 1), QStringList{"?"});
        m_window->updateComSettings();
        QCOMPARE(received(2, 1), QStringList{"?"});
        QTest::mouseClick(m_window->findChild<QToolButton*>("buttonTeach"), Qt::LeftButton);
        QCOMPARE(received(3, 1), QStringList{"?"});
        QTest::mouseClick(m_window->findChild<QToolButton*>("buttonDebug"), Qt::LeftButton);
    }

    // A jog or rail move while the link is closed sends nothing and leaves the panel alone.
    void jogWhileClosedChangesNothing()
    {
        startSim();
        QVERIFY(moveSim("M21 G90 G01 X5 Y0 Z0 A0 B0 C0 F2000"));
        startWindow();
        QVERIFY(waitFor([&] { return panel()->GetTextByParamName("px") == "5"; }, 3000));
        g_QSerial.Close();
        m_messages.clear();
        const int mark = m_sim->received().size();
        const QString rail = panel()->GetTextByParamName("slideEdit");
        for (const char* name : {"x_inc", "x_dec", "y_inc", "c_dec"})
            button(name)->click();
        for (QToolButton* b : panel()->findChildren<QToolButton*>())
            if (b->text() == "+10")
                b->click();
        QCOMPARE(panel()->GetTextByParamName("px"), QString("5"));
        QCOMPARE(panel()->GetTextByParamName("py"), QString("0"));
        QCOMPARE(panel()->GetTextByParamName("pc"), QString("0"));
        QCOMPARE(panel()->GetTextByParamName("slideEdit"), rail);
        QTest::qWait(50);
        QCOMPARE(m_messages.size(), 0);
        QCOMPARE(m_sim->received().size(), mark);
    }

    // Ctrl+A opens About wherever the focus is, except in a text field, which keeps
    // selecting all; Ctrl+D, F, S open their dialogs there too.
    void shortcutsWhereverTheFocusIs_data()
    {
        QTest::addColumn<QString>("page");  // navigation button shown first
        QTest::addColumn<QString>("focus"); // class of the focused widget
        QTest::addColumn<bool>("textField");
        QTest::newRow("jog button") << "buttonDebug" << "XmlPanel" << false;
        QTest::newRow("jog field") << "buttonDebug" << "px" << true;
        QTest::newRow("command line") << "buttonDebug" << "editCMD" << true;
        QTest::newRow("console") << "buttonDebug" << "QTextBrowser" << false;
        QTest::newRow("teach page") << "buttonTeach" << "QTableWidget" << false;
        QTest::newRow("drawing page") << "buttonDraw" << "GraphicsView" << false;
        QTest::newRow("python editor") << "buttonPython" << "CodeEditor" << true;
        QTest::newRow("python tree") << "buttonPython" << "QTreeView" << false;
        QTest::newRow("blockly page") << "buttonBlockly" << "" << false;
    }
    void shortcutsWhereverTheFocusIs()
    {
        QFETCH(QString, page);
        QFETCH(QString, focus);
        QFETCH(bool, textField);
        startSim();
        startWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
        // The arm's report is in, so that nothing rewrites the fields below.
        QVERIFY(waitFor([&] { return !texts(SerialMsgReceived).isEmpty(); }, 3000));
        QTest::mouseClick(m_window->findChild<QToolButton*>(page), Qt::LeftButton);
        QWidget* target = nullptr;
        if (focus == "XmlPanel") {
            // One click on a jog button leaves the focus in the panel.
            QTest::mouseClick(button("x_inc"), Qt::LeftButton);
            target = QApplication::focusWidget();
            QVERIFY(target && (panel()->isAncestorOf(target) || target == panel()));
        } else {
            target = findShown(focus);
            QVERIFY2(target, qPrintable(focus));
            target->setFocus(Qt::MouseFocusReason);
            QVERIFY(waitFor([&] { return QApplication::focusWidget() == target; }, 1000));
        }
        auto* edit = qobject_cast<QLineEdit*>(target);
        auto* plain = qobject_cast<QPlainTextEdit*>(target);
        if (edit)
            edit->setText("M21 G90");
        if (plain)
            plain->setPlainText("print(1)\nprint(2)");

        const QString seen = withModal([&] { QTest::keyClick(target, Qt::Key_A, Qt::ControlModifier); QTest::qWait(50); },
                                       rejectModal, textField ? 0 : 5000);
        QCOMPARE(seen, textField ? QString() : QString("AboutDialog"));
        if (edit)
            QCOMPARE(edit->selectedText(), QString("M21 G90"));
        if (plain)
            QCOMPARE(plain->textCursor().selectedText(), QString("print(1)\u2029print(2)"));

        const QList<QPair<Qt::Key, QString>> others{
            {Qt::Key_D, "QFileDialog"}, {Qt::Key_F, "QFileDialog"}, {Qt::Key_S, "SettingsDialog"}};
        for (const auto& key : others) {
            // As the window system hands the activation back once a box closes.
            m_window->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
            target->setFocus(Qt::MouseFocusReason);
            const QString opened = withModal([&] { QTest::keyClick(target, key.first, Qt::ControlModifier); QTest::qWait(50); },
                                             rejectModal, 5000);
            QCOMPARE(opened, key.second);
        }
        // Ctrl+R sets the window's own sheet, wherever the focus is (the web view would
        // reload its page).
        m_window->setStyleSheet("QLabel { color: red; }");
        m_window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
        target->setFocus(Qt::MouseFocusReason);
        QTest::keyClick(target, Qt::Key_R, Qt::ControlModifier);
        QTRY_COMPARE_WITH_TIMEOUT(m_window->styleSheet(), QString(), 5000);
    }

    // The system lists a built-in port first and an adapter (the simulator behind a
    // ttyUSB name) later: with no port chosen the link takes the adapter and keeps it.
    void adapterBeforeBuiltInPort()
    {
        startSim();
        g_Config.m_serialPort.clear();
        m_ports = std::make_unique<QList<QextPortInfo>>(
            QList<QextPortInfo>{listed("ttyS0", "/dev/ttyS0"), listed(m_sim->link(), "/dev/ttyUSB0")});
        startWindow();
        QVERIFY(waitFor([&] { return g_QSerial.IsConnected() && !m_sim->received().isEmpty(); }, 3000));
        QCOMPARE(g_Config.m_serialPort, m_sim->link());
        QCOMPARE(portBox()->itemText(0), m_sim->link());
        QCOMPARE(portBox()->currentText(), m_sim->link());
    }

    // Settled automatically on a built-in port, the link moves to an adapter that appears;
    // the built-in port is not saved as the user's.
    void movesToAnAdapterThatAppears()
    {
        startSim();
        ArmSimProcess builtIn(&m_dir, "builtin");
        QVERIFY(builtIn.start());
        g_Config.m_serialPort.clear();
        m_ports = std::make_unique<QList<QextPortInfo>>(QList<QextPortInfo>{listed(builtIn.link(), "/dev/ttyS0")});
        startWindow();
        QVERIFY(waitFor([&] { return g_QSerial.IsConnected() && builtIn.received().contains("?"); }, 3000));
        QCOMPARE(g_Config.m_serialPort, QString());
        QCOMPARE(portBox()->currentText(), builtIn.link());

        *m_ports << listed(m_sim->link(), "/dev/ttyACM0");
        QVERIFY(waitFor([&] { return m_sim->received().contains("?"); }, 3000));
        QVERIFY(g_QSerial.IsConnected());
        QCOMPARE(g_Config.m_serialPort, m_sim->link());
        QCOMPARE(portBox()->currentText(), m_sim->link());
    }

    // A port the user chose is kept when an adapter appears.
    void chosenPortIsKept()
    {
        startSim();
        ArmSimProcess builtIn(&m_dir, "builtin");
        QVERIFY(builtIn.start());
        g_Config.m_serialPort.clear();
        m_ports = std::make_unique<QList<QextPortInfo>>(
            QList<QextPortInfo>{listed(m_sim->link(), "/dev/ttyUSB0"), listed(builtIn.link(), "/dev/ttyS0")});
        startWindow();
        QVERIFY(waitFor([&] { return m_sim->received().contains("?"); }, 3000));
        portBox()->setCurrentIndex(portBox()->findText(builtIn.link()));
        QCOMPARE(g_Config.m_serialPort, builtIn.link());
        *m_ports << listed("ttyACM5", "/dev/ttyACM5");
        QTest::qWait(2500);
        QVERIFY(g_QSerial.IsConnected());
        QCOMPARE(g_Config.m_serialPort, builtIn.link());
        QCOMPARE(portBox()->currentText(), builtIn.link());
    }

private:
    void startSim()
    {
        // Each test's simulators log afresh.
        for (const char* log : {"arm.log", "builtin.log"})
            QFile::remove(m_dir.filePath(log));
        m_sim = std::make_unique<ArmSimProcess>(&m_dir);
        QVERIFY(m_sim->start());
        g_Config.m_serialPort = m_sim->link();
    }
    // Moves the simulator as a program run before this one left it.
    bool moveSim(const QString& line)
    {
        if (!g_QSerial.Open(m_sim->link(), g_Config.m_baudrate) || !g_QSerial.sendCommand(line))
            return false;
        const bool ok = waitFor([&] { return texts(SerialMsgReceived).contains("ok"); }, 5000);
        g_QSerial.Close();
        m_messages.clear();
        return ok && m_sim->received().last() == line;
    }
    void startWindow()
    {
        // What a run before this one sent is not this session's.
        m_simOffset = m_sim->received().size();
        if (m_ports) {
            QList<QextPortInfo>* ports = m_ports.get();
            g_QSerial.setPortSource([ports] { return *ports; });
        } else {
            g_QSerial.setPortSource({});
        }
        m_window = std::make_unique<MainWindow>();
        m_window->show();
        g_QSerial.Initial();
    }
    QStringList texts(int kind) const
    {
        QStringList out;
        for (const Message& m : m_messages)
            if (m.kind == kind)
                out << m.text.trimmed();
        return out;
    }
    // count lines the simulator received from index from on (this session's lines).
    QStringList received(int from, int count)
    {
        waitFor([&] { return m_sim->received().size() - m_simOffset >= from + count; }, 3000);
        return m_sim->received().mid(m_simOffset + from, count);
    }
    // The shared jog panel, wherever it is lent.
    XmlPanel* panel() const
    {
        for (QWidget* w : QApplication::allWidgets())
            if (auto* p = qobject_cast<XmlPanel*>(w))
                return p;
        return nullptr;
    }
    QToolButton* button(const char* pname) const
    {
        return qobject_cast<QToolButton*>(panel()->FindWidgetByParamName(QLatin1String(pname)));
    }
    QComboBox* portBox() const { return m_window->findChild<QComboBox*>("comPort"); }
    // The first visible widget of the class (or object name) in the window.
    QWidget* findShown(const QString& name) const
    {
        if (name == "px")
            return panel()->FindWidgetByParamName(name);
        for (QWidget* w : m_window->findChildren<QWidget*>()) {
            if (!w->isVisible())
                continue;
            // The Blockly page: whatever takes the focus in its editor.
            if (name.isEmpty() && w->inherits("QWebEngineView"))
                return w->focusProxy() ? w->focusProxy() : w;
            if (!name.isEmpty() && w->focusPolicy() != Qt::NoFocus && (w->objectName() == name || w->inherits(qPrintable(name))))
                return w;
        }
        return nullptr;
    }

    QTemporaryDir m_dir;
    std::unique_ptr<ArmSimProcess> m_sim;
    std::unique_ptr<MainWindow> m_window;
    std::unique_ptr<QList<QextPortInfo>> m_ports;
    QList<Message> m_messages;
    int m_simOffset = 0;
};

QTEST_MAIN(ShellSessionTest)
#include "tst_shell_session.moc"
