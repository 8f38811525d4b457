// The main window's automatic connection: the port list on every plug notice decides which
// port the link opens, over real pseudo-terminals.
#include "config.h"
#include "linktypes.h"
#include "mainwindow.h"
#include "qserial.h"
#include "testsupport.h"

#include <QComboBox>
#include <QToolButton>
#include <QtTest>

#include <poll.h>
#include <pty.h>
#include <unistd.h>

using namespace testsupport;

namespace {

struct Pty
{
    int master = -1;
    int slave = -1;
    QString name;

    bool open()
    {
        char buf[256];
        if (::openpty(&master, &slave, buf, nullptr, nullptr) != 0)
            return false;
        name = QString::fromLocal8Bit(buf);
        return true;
    }
    ~Pty()
    {
        if (master >= 0)
            ::close(master);
        if (slave >= 0)
            ::close(slave);
    }
    bool silent() const
    {
        pollfd p{master, POLLIN, 0};
        return ::poll(&p, 1, 100) == 0;
    }
};

QextPortInfo port(const QString& name)
{
    QextPortInfo info;
    info.portName = name;
    info.friendName = name;
    info.physName = name;
    info.enumName = QStringLiteral("test");
    return info;
}

} // namespace

class ConnectionTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        prepareDataDir();
        g_QSerial.setPortSource([this] { return m_ports; });
        connect(&g_QSerial, &QSerial::sigMessage, this, [this](int kind, QString text) {
            if (kind == SerialMsgConnected || kind == SerialMsgDisconnected)
                m_messages << text;
        });
        QVERIFY(m_a.open());
        QVERIFY(m_b.open());
    }
    void init()
    {
        g_QSerial.Close();
        m_messages.clear();
        m_ports.clear();
        g_Config.m_baudrate = 115200;
    }
    void cleanupTestCase() { g_QSerial.Close(); }

    void noPortNoOpen()
    {
        g_Config.m_serialPort = m_a.name;
        MainWindow window;
        window.OnSerialDeviceChanged();
        QVERIFY(m_messages.isEmpty());
        QVERIFY(!g_QSerial.IsConnected());
        QCOMPARE(g_Config.m_serialPort, m_a.name);
    }

    void configuredPortOpensAndStaysOpen()
    {
        g_Config.m_serialPort = m_b.name;
        m_ports = {port(m_a.name), port(m_b.name)};
        MainWindow window;
        window.OnSerialDeviceChanged();
        QCOMPARE(m_messages, QStringList{"init serial with port:" + m_b.name + ",baudrate:115200 success!"});
        QVERIFY(g_QSerial.IsConnected());

        // Another notice while connected: the link stays on its port, nothing is sent.
        window.OnSerialDeviceChanged();
        QCOMPARE(m_messages.size(), 1);
        QVERIFY(g_QSerial.IsConnected());
        QCOMPARE(g_Config.m_serialPort, m_b.name);
        QVERIFY(m_a.silent());
        QVERIFY(m_b.silent());
    }

    void unpluggedPortGivesWayToFirstListedAndComesBack()
    {
        g_Config.m_serialPort = m_a.name;
        m_ports = {port(m_a.name)};
        MainWindow window;
        window.OnSerialDeviceChanged();
        QVERIFY(g_QSerial.IsConnected());
        m_messages.clear();

        // The user's port is missing: the link falls back to the first listed port, and the
        // settings keep the user's port.
        m_ports = {port(m_b.name)};
        window.OnSerialDeviceChanged();
        QCOMPARE(m_messages, (QStringList{"close serial success!",
                                          "init serial with port:" + m_b.name + ",baudrate:115200 success!"}));
        QCOMPARE(g_Config.m_serialPort, m_a.name);
        QVERIFY(g_QSerial.IsConnected());

        // Another notice while it is still missing: the link stays on the fallback.
        m_messages.clear();
        window.OnSerialDeviceChanged();
        QVERIFY(m_messages.isEmpty());

        // Back: the link returns to it.
        m_ports = {port(m_b.name), port(m_a.name)};
        window.OnSerialDeviceChanged();
        QCOMPARE(m_messages, QStringList{"init serial with port:" + m_a.name + ",baudrate:115200 success!"});
        QCOMPARE(g_Config.m_serialPort, m_a.name);

        // The last port gone: the link closes and the configured port stays as it was.
        m_messages.clear();
        m_ports.clear();
        window.OnSerialDeviceChanged();
        QCOMPARE(m_messages, QStringList{"close serial success!"});
        QVERIFY(!g_QSerial.IsConnected());
        QCOMPARE(g_Config.m_serialPort, m_a.name);
    }

    // Quick plugs and unplugs of both ports: after every notice the button shows the link's
    // state, and the link ends on the user's port.
    void quickPlugsEndOnTheUsersPort()
    {
        g_Config.m_serialPort = m_a.name;
        MainWindow window;
        auto* button = window.findChild<QToolButton*>("btn_connect");
        const QList<QList<QextPortInfo>> steps{
            {port(m_a.name)}, {}, {port(m_b.name)}, {port(m_a.name), port(m_b.name)}, {port(m_b.name)},
            {}, {port(m_a.name)}, {port(m_b.name)}, {}, {port(m_b.name), port(m_a.name)}};
        for (const QList<QextPortInfo>& ports : steps) {
            m_ports = ports;
            window.OnSerialDeviceChanged();
            QCOMPARE(button->text(), QString(g_QSerial.IsConnected() ? "CONNECTED" : "UNNNECTED"));
            QCOMPARE(g_QSerial.IsConnected(), !ports.isEmpty());
        }
        QCOMPARE(m_messages.last(), "init serial with port:" + m_a.name + ",baudrate:115200 success!");
        QCOMPARE(window.findChild<QComboBox*>("comPort")->currentText(), m_a.name);
        QCOMPARE(g_Config.m_serialPort, m_a.name);
    }

    // With no port chosen yet the first listed port is used; it becomes the configured one
    // only when it is an adapter (a built-in port is not saved, so that an arm plugged in
    // later is still found).
    void noConfiguredPortTakesTheFirst_data()
    {
        QTest::addColumn<QString>("physical");
        QTest::addColumn<bool>("saved");
        QTest::newRow("built-in") << "/dev/ttyS0" << false;
        QTest::newRow("USB adapter") << "/dev/ttyUSB0" << true;
        QTest::newRow("ACM adapter") << "/dev/ttyACM3" << true;
    }
    void noConfiguredPortTakesTheFirst()
    {
        QFETCH(QString, physical);
        QFETCH(bool, saved);
        g_Config.m_serialPort.clear();
        QextPortInfo first = port(m_b.name);
        first.physName = physical;
        m_ports = {first, port(m_a.name)};
        MainWindow window;
        window.OnSerialDeviceChanged();
        QCOMPARE(m_messages, QStringList{"init serial with port:" + m_b.name + ",baudrate:115200 success!"});
        QCOMPARE(g_Config.m_serialPort, saved ? m_b.name : QString());
        QCOMPARE(window.findChild<QComboBox*>("comPort")->currentText(), m_b.name);
    }

    void portListGoesToTheDebugLog()
    {
        g_Config.m_serialPort = m_a.name;
        m_ports = {port(m_a.name)};
        MainWindow window;
        LogTail log;
        g_Config.m_debug = true;
        window.OnSerialDeviceChanged();
        g_Config.m_debug = false;
        // The console writes the link's own messages to the debug log too.
        const QStringList texts = log.texts();
        QCOMPARE(texts.mid(texts.indexOf("List of ports:")), (QStringList{"List of ports:", "port name: " + m_a.name, "friendly name: " + m_a.name,
                                           "physical name: " + m_a.name, "enumerator name: test",
                                           "==================================="}));
    }

private:
    QList<QextPortInfo> m_ports;
    QStringList m_messages;
    Pty m_a;
    Pty m_b;
};

QTEST_MAIN(ConnectionTest)
#include "tst_app_connection.moc"
