// The main window keeps the link on the user's port through port discovery: the simulator
// killed and restarted under the running enumerator, with and without a second port that is
// always listed (as ttyS0 is here), and a port chosen in the port box.
#include "armsimprocess.h"
#include "mainwindow.h"
#include "qarm.h"
#include "qextserialenumerator.h"
#include "shellsupport.h"

#include <QComboBox>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

#include <memory>
#include <pty.h>
#include <unistd.h>

using namespace shellsupport;
using namespace testsupport;

namespace {

// A terminal that is always there, listed before everything else.
struct StandingPort
{
    int master = -1;
    int slave = -1;
    QString name;
    StandingPort()
    {
        char buf[256];
        if (::openpty(&master, &slave, buf, nullptr, nullptr) == 0)
            name = QString::fromLocal8Bit(buf);
    }
    ~StandingPort()
    {
        if (master >= 0)
            ::close(master);
        if (slave >= 0)
            ::close(slave);
    }
};

QextPortInfo terminal(const QString& path, const QString& enumerator)
{
    QextPortInfo info;
    QString node;
    if (!QextSerialEnumerator::isTerminalDevice(path, &node, &info.instance))
        return QextPortInfo();
    info.portName = path;
    info.friendName = path;
    info.physName = node;
    info.enumName = enumerator;
    return info;
}

} // namespace

class ShellLinkTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        layOutRuntime();
        QVERIFY(m_dir.isValid());
        QVERIFY(!m_standing.name.isEmpty());
        // The system's list stands in for this machine's: the standing port when asked for,
        // then the configured port and the extra ones while they are terminals, as the
        // enumerator adds the configured port.
        g_QSerial.setPortSource([this] {
            QList<QextPortInfo> ports;
            if (m_withStanding)
                ports << terminal(m_standing.name, "system");
            for (const QString& path : QStringList{g_Config.m_serialPort} + m_extra) {
                const QextPortInfo info = terminal(path, "settings");
                if (!info.portName.isEmpty() && !ports.contains(info))
                    ports << info;
            }
            return ports;
        });
    }
    void cleanup()
    {
        g_QSerial.Destroy();
        m_window.reset();
        g_QSerial.Close();
        m_extra.clear();
    }

    void killedAndRestarted_data()
    {
        QTest::addColumn<bool>("standing");
        QTest::newRow("simulator only") << false;
        QTest::newRow("with a standing port") << true;
    }
    void killedAndRestarted()
    {
        QFETCH(bool, standing);
        m_withStanding = standing;
        auto sim = std::make_unique<ArmSimProcess>(&m_dir, "arm");
        QVERIFY(sim->start());
        g_Config.m_serialPort = sim->link();
        startWindow();

        // Up on the configured simulator.
        QVERIFY(waitFor([&] { return connectedOn(sim->link()); }, 3000));

        // Gone: closed, or on the standing port; the settings keep the simulator's port.
        sim->killHard();
        const QString link = sim->link();
        // Its link dangles, and the freed pty number may go to another process's terminal at
        // once: the link goes, as an unplugged device's node does.
        QFile::remove(link);
        const auto unlisted = [&] { return portBox()->findText(link) == -1; };
        if (standing)
            QVERIFY(waitFor([&] { return unlisted() && connectedOn(m_standing.name); }, 5000));
        else
            QVERIFY2(waitFor([&] { return unlisted() && !g_QSerial.IsConnected() && caption() == "UNNNECTED"; }, 5000),
                     qPrintable(state()));
        QCOMPARE(g_Config.m_serialPort, link);

        // Back: the link returns to it within about a poll.
        sim = std::make_unique<ArmSimProcess>(&m_dir, "arm");
        QVERIFY(sim->start());
        QVERIFY(waitFor([&] { return connectedOn(sim->link()); }, 3000));
        QCOMPARE(g_Config.m_serialPort, sim->link());

        // It reaches the arm, and it is the port that is saved.
        const int mark = sim->received().size();
        QVERIFY(g_QSerial.sendCommand("~"));
        QVERIFY(waitFor([&] { return sim->received().mid(mark).contains("~"); }));
        QVERIFY(g_Config.save());
        QVERIFY(readFile(g_Config.m_filePath).contains(("<port>" + sim->link() + "</port>").toUtf8()));
    }

    // The simulator killed mid-homing: no writes to the lost link while the arm still counts
    // as moving; once it is back the poll goes on and the "Idle" report ends it.
    void killedMidHoming()
    {
        m_withStanding = false;
        int writeErrors = 0;
        QStringList received;
        auto watch = connect(&g_QSerial, &QSerial::sigMessage, this, [&](int kind, QString text) {
            writeErrors += kind == SerialMsgWriteError;
            if (kind == SerialMsgReceived)
                received << text.trimmed();
        });
        auto sim = std::make_unique<ArmSimProcess>(&m_dir, "arm");
        QVERIFY(sim->start({}, 4));
        g_Config.m_serialPort = sim->link();
        startWindow();
        QVERIFY(waitFor([&] { return connectedOn(sim->link()); }, 3000));
        QArm* arm = g_GlobalData.GetCurMachine();
        arm->SetState(ArmIdle);

        received.clear();
        QVERIFY(g_QSerial.sendCommand("M21 G90 G01 X30 Y0 Z0 A0 B0 C0 F2000"));
        QVERIFY(waitFor([&] { return received.contains("ok"); }, 10000));
        QTest::mouseClick(m_window->findChild<QToolButton*>("btn_reset"), Qt::LeftButton);
        QVERIFY(waitFor([&] { return !received.filter("<Run,").isEmpty(); }, 3000));
        QCOMPARE(arm->m_state, int(ArmMoving));

        sim->killHard();
        QFile::remove(sim->link());
        QVERIFY(waitFor([&] { return !g_QSerial.IsConnected(); }, 3000));
        writeErrors = 0;
        QTest::qWait(1200);
        QCOMPARE(writeErrors, 0);
        QCOMPARE(arm->m_state, int(ArmMoving));

        sim = std::make_unique<ArmSimProcess>(&m_dir, "arm");
        QVERIFY(sim->start());
        QVERIFY(waitFor([&] { return arm->m_state == ArmIdle; }, 5000));
        QVERIFY(sim->received().contains("?"));
        disconnect(watch);
    }

    // Choosing another port in the box moves the link there and makes it the user's port.
    void portChosenInTheBox()
    {
        m_withStanding = true;
        ArmSimProcess first(&m_dir, "first");
        ArmSimProcess second(&m_dir, "second");
        QVERIFY(first.start());
        QVERIFY(second.start());
        g_Config.m_serialPort = first.link();
        m_extra = QStringList{second.link()};
        startWindow();
        QVERIFY(waitFor([&] { return connectedOn(first.link()); }, 3000));

        const int index = portBox()->findText(second.link());
        QVERIFY(index >= 0);
        portBox()->setCurrentIndex(index);
        QVERIFY(connectedOn(second.link()));
        QCOMPARE(g_Config.m_serialPort, second.link());
        const int mark = second.received().size();
        QVERIFY(g_QSerial.sendCommand("~"));
        QVERIFY(waitFor([&] { return second.received().mid(mark).contains("~"); }));
    }

private:
    void startWindow()
    {
        m_window = std::make_unique<MainWindow>();
        m_window->show();
        g_QSerial.Initial();
    }
    QString state() const
    {
        QStringList items;
        for (int i = 0; i < portBox()->count(); ++i)
            items << portBox()->itemText(i);
        return QString("open %1, caption %2, box [%3] at %4")
            .arg(g_QSerial.IsConnected())
            .arg(caption(), items.join(", "), portBox()->currentText());
    }
    QComboBox* portBox() const { return m_window->findChild<QComboBox*>("comPort"); }
    QString caption() const { return m_window->findChild<QToolButton*>("btn_connect")->text(); }
    // Open, shown as open, and the box on port.
    bool connectedOn(const QString& port) const
    {
        return g_QSerial.IsConnected() && caption() == "CONNECTED" && portBox()->currentText() == port;
    }

    QTemporaryDir m_dir;
    StandingPort m_standing;
    bool m_withStanding = false;
    QStringList m_extra;
    std::unique_ptr<MainWindow> m_window;
};

QTEST_MAIN(ShellLinkTest)
#include "tst_shell_link.moc"
