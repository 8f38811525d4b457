// Port discovery: list comparison on plain lists, the configured-port rule on real ptys,
// and QSerial's device notices.
#include "config.h"
#include "qextserialenumerator.h"
#include "qserial.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <pty.h>
#include <unistd.h>

namespace {

// Builds an entry whose portName, friendName and physName all derive from one name, so ports
// differ only by name and instance. Without an instance the field stays a null string, which
// names() shows as no suffix. port("a", "1") gives physName /dev/a and instance 1.
QextPortInfo port(const QString& name, const QString& instance = QString())
{
    QextPortInfo p;
    p.portName = name;
    p.friendName = name;
    p.physName = "/dev/" + name;
    p.enumName = "system";
    p.instance = instance;
    return p;
}

// Turns ports into strings that QCOMPARE can print on a mismatch, in the order of the list. An
// instance is added after a # only when it is set: port("a", "2") becomes a#2 and port("b") stays
// b.
QStringList names(const QList<QextPortInfo>& ports)
{
    QStringList n;
    for (const QextPortInfo& p : ports)
        n << p.portName + (p.instance.isEmpty() ? QString() : "#" + p.instance);
    return n;
}

// A pty pair whose slave side a link points at; closing it makes the device vanish.
struct Pty
{
    // -1 marks a closed end. open() fills both descriptors in one call, so close() can decide by
    // master alone.
    int master = -1;
    int slave = -1;
    QString slaveName;
    bool open()
    {
        char name[128];
        if (::openpty(&master, &slave, name, nullptr, nullptr) != 0)
            return false;
        slaveName = QString::fromLocal8Bit(name);
        return true;
    }
    void close()
    {
        if (master >= 0) {
            ::close(slave);
            ::close(master);
        }
        // The reset lets a test close the pair early and the destructor call close() again.
        // Without it, the second call would close descriptor numbers that may belong to another
        // file by then.
        master = slave = -1;
    }
    ~Pty() { close(); }
};

} // namespace

// The suite works on two levels. Tests of comparison and notices feed lambdas over local lists, so
// they need no hardware; tests of the configured port use real ptys, because links, nodes and time
// stamps come from the system.
class tst_serial_portenum : public QObject
{
    Q_OBJECT
private slots:
    void cleanup();
    void diff_data();
    void diff();
    void pollReportsRemovalsThenPlugs();
    void terminalDevices();
    void configuredLinkIsListed();
    void recreatedDeviceIsNoticed();
    void serialAnnouncesDevices();
    void unchangedStampSkipsTheScan();
    void systemStampFollowsTheConfiguredPort();
    void adaptersFirstAndDeadPortsOut();
};

// Qt Test runs this after each test function and each data row. g_Config is shared by the whole
// process, so a port configured in one test would otherwise appear in the next one's scans.
void tst_serial_portenum::cleanup()
{
    g_Config.m_serialPort.clear();
}

void tst_serial_portenum::diff_data()
{
    using L = QList<QextPortInfo>;
    QTest::addColumn<L>("before");
    QTest::addColumn<L>("after");
    QTest::addColumn<QStringList>("added");
    QTest::addColumn<QStringList>("removed");
    // The same ports in another order are no change: the comparison must go by membership, not by
    // position.
    QTest::newRow("same") << L{port("a"), port("b")} << L{port("b"), port("a")} << QStringList{} << QStringList{};
    QTest::newRow("plug") << L{port("a")} << L{port("a"), port("b")} << QStringList{"b"} << QStringList{};
    QTest::newRow("unplug") << L{port("a"), port("b")} << L{port("b")} << QStringList{} << QStringList{"a"};
    QTest::newRow("from nothing") << L{} << L{port("a")} << QStringList{"a"} << QStringList{};
    // One name with a new instance counts as another device, so it shows up in both results.
    // Comparing names alone would miss a device swapped between two scans.
    QTest::newRow("swap under the same name") << L{port("a", "1")} << L{port("a", "2")}
                                              << QStringList{"a#2"} << QStringList{"a#1"};
}

void tst_serial_portenum::diff()
{
    QFETCH(QList<QextPortInfo>, before);
    QFETCH(QList<QextPortInfo>, after);
    QFETCH(QStringList, added);
    QFETCH(QStringList, removed);
    QList<QextPortInfo> gotAdded;
    QList<QextPortInfo> gotRemoved;
    QextSerialEnumerator::diff(before, after, &gotAdded, &gotRemoved);
    QCOMPARE(names(gotAdded), added);
    QCOMPARE(names(gotRemoved), removed);
}

void tst_serial_portenum::pollReportsRemovalsThenPlugs()
{
    QList<QextPortInfo> list{port("ttyUSB0"), port("ttyS0")};
    // The lambda reads list by reference on each scan, so assigning to list acts as plugging and
    // unplugging. The list is declared before the enumerator and therefore outlives it.
    QextSerialEnumerator e([&list] { return list; });
    QStringList events;
    // Both signals append to one list with a sign in front, which makes their order relative to
    // each other checkable. Two separate spies would show only the counts.
    connect(&e, &QextSerialEnumerator::deviceRemoved, this, [&](const QextPortInfo& p) { events << "-" + p.portName; });
    connect(&e, &QextSerialEnumerator::deviceDiscovered, this, [&](const QextPortInfo& p) { events << "+" + p.portName; });
    // The ports present at set-up form the baseline. Neither this call nor a poll of the unchanged
    // list may report them as plugs.
    e.setUpNotifications();
    e.poll();
    QVERIFY(events.isEmpty());
    list = {port("ttyS0"), port("ttyACM0")};
    e.poll();
    QCOMPARE(events, (QStringList{"-ttyUSB0", "+ttyACM0"}));
    // The last scan becomes the new baseline, so polling again without a change adds no event.
    e.poll();
    QCOMPARE(events.size(), 2);
}

void tst_serial_portenum::terminalDevices()
{
    Pty pty;
    QVERIFY(pty.open());
    QTemporaryDir dir;
    const QString link = dir.filePath("arm");
    QVERIFY(QFile::link(pty.slaveName, link));
    QFile plain(dir.filePath("plain"));
    QVERIFY(plain.open(QIODevice::WriteOnly));
    plain.close();

    QString node;
    QString instance;
    // The link is followed: node receives the path of the slave itself, and instance an
    // identification that is compared again after the pty is closed.
    QVERIFY(QextSerialEnumerator::isTerminalDevice(link, &node, &instance));
    QCOMPARE(node, pty.slaveName);
    QVERIFY(QextSerialEnumerator::isTerminalDevice(pty.slaveName));
    // The null device and the pty multiplexer are character devices as well, so that property
    // alone must not make a path a terminal. A regular file, a path with nothing behind it and an
    // empty string are refused too.
    QVERIFY(!QextSerialEnumerator::isTerminalDevice("/dev/null"));
    QVERIFY(!QextSerialEnumerator::isTerminalDevice("/dev/ptmx"));
    QVERIFY(!QextSerialEnumerator::isTerminalDevice(plain.fileName()));
    QVERIFY(!QextSerialEnumerator::isTerminalDevice(dir.filePath("missing")));
    QVERIFY(!QextSerialEnumerator::isTerminalDevice(QString()));
    pty.close();
    // Gone, unless another process's new pty took the number: then it is another device.
    QString later;
    QVERIFY(!QextSerialEnumerator::isTerminalDevice(link, nullptr, &later) || later != instance);
}

void tst_serial_portenum::configuredLinkIsListed()
{
    Pty pty;
    QVERIFY(pty.open());
    QTemporaryDir dir;
    const QString link = dir.filePath("arm");
    QVERIFY(QFile::link(pty.slaveName, link));

    // Each call scans afresh and returns a default entry when the link is not listed, so an empty
    // portName means absent.
    auto find = [&link] {
        for (const QextPortInfo& p : QextSerialEnumerator::getPorts())
            if (p.portName == link)
                return p;
        return QextPortInfo();
    };
    QVERIFY(find().portName.isEmpty()); // not configured
    g_Config.m_serialPort = link;
    const QextPortInfo p = find();
    // The entry keeps the configured path as its portName while physName holds the resolved node,
    // and enumName tells it from ports found by the system.
    QCOMPARE(p.portName, link);
    QCOMPARE(p.physName, pty.slaveName);
    QCOMPARE(p.enumName, QString("settings"));
    pty.close();
    // Holds in both possible outcomes: the link is no longer listed and the instance is empty, or
    // the pty number was reused and the instance differs.
    QVERIFY(find().instance != p.instance);
}

void tst_serial_portenum::recreatedDeviceIsNoticed()
{
    QTemporaryDir dir;
    const QString link = dir.filePath("arm");
    g_Config.m_serialPort = link;
    Pty first;
    QVERIFY(first.open());
    QVERIFY(QFile::link(first.slaveName, link));

    QextSerialEnumerator e;
    QSignalSpy removed(&e, &QextSerialEnumerator::deviceRemoved);
    QSignalSpy discovered(&e, &QextSerialEnumerator::deviceDiscovered);
    e.setUpNotifications();
    // The far side restarts between two polls; the new pty may get the same number.
    first.close();
    Pty second;
    QVERIFY(second.open());
    // QFile::link does not overwrite an existing file, so the old link has to go first.
    QFile::remove(link);
    QVERIFY(QFile::link(second.slaveName, link));
    e.poll();
    // The configured path is the same before and after, so only the instance tells the two ptys
    // apart. The swap must give one removal and one plug.
    QCOMPARE(removed.count(), 1);
    QCOMPARE(discovered.count(), 1);
    QCOMPARE(discovered.at(0).at(0).value<QextPortInfo>().portName, link);
}

void tst_serial_portenum::serialAnnouncesDevices()
{
    QList<QextPortInfo> list{port("ttyS0")};
    QSerial serial;
    serial.setPortSource([&list] { return list; });
    QSignalSpy changed(&serial, &QSerial::sigOnDeviceChanged);
    // The list can be read straight from the port source while no enumerator exists yet.
    QCOMPARE(names(serial.GetUsedCom()), QStringList{"ttyS0"}); // before Initial
    QVERIFY(!serial.enumerator());

    serial.Initial();
    QCOMPARE(changed.count(), 1);
    serial.Initial(); // no second enumerator, no second notice
    QCOMPARE(changed.count(), 1);

    list.append(port("ttyUSB0"));
    // Polling by hand makes the notice arrive before the next line, independent of any timer.
    serial.enumerator()->poll();
    QCOMPARE(changed.count(), 2);
    QCOMPARE(names(serial.GetUsedCom()), (QStringList{"ttyUSB0", "ttyS0"})); // adapters first
    list.clear();
    serial.enumerator()->poll();
    QCOMPARE(changed.count(), 4); // two removals

    serial.Destroy();
    QVERIFY(!serial.enumerator());
    list.append(port("ttyUSB1"));
    // Runs the event loop long enough for a stray notice to arrive. After Destroy the count must
    // stay at 4 although the list has changed.
    QTest::qWait(50);
    QCOMPARE(changed.count(), 4);
}

void tst_serial_portenum::unchangedStampSkipsTheScan()
{
    QList<QextPortInfo> list{port("ttyS0")};
    QByteArray stamp = "1";
    // The second function supplies a stamp that is compared before each scan; the list is read
    // again only when the stamp differs from the last one seen.
    QextSerialEnumerator e([&list] { return list; }, [&stamp] { return stamp; });
    QSignalSpy discovered(&e, &QextSerialEnumerator::deviceDiscovered);
    e.setUpNotifications();
    QCOMPARE(e.scanCount(), 1);

    // The new port goes unnoticed on purpose: with the stamp still at 1, poll() must return
    // without scanning.
    list.append(port("ttyUSB0"));
    e.poll();
    QCOMPARE(e.scanCount(), 1);
    QCOMPARE(discovered.count(), 0);

    stamp = "2";
    e.poll();
    QCOMPARE(e.scanCount(), 2);
    QCOMPARE(discovered.count(), 1);
    // The new stamp is remembered, so the scan count stays at 2.
    e.poll();
    QCOMPARE(e.scanCount(), 2);
}

void tst_serial_portenum::systemStampFollowsTheConfiguredPort()
{
    QTemporaryDir dir;
    const QString link = dir.filePath("arm");
    g_Config.m_serialPort = link;
    // The port is configured but nothing exists at the link yet; this stamp must differ from the
    // one taken with a pty behind it.
    const QByteArray absent = QextSerialEnumerator::systemStamp();

    Pty first;
    QVERIFY(first.open());
    QVERIFY(QFile::link(first.slaveName, link));
    const QByteArray plugged = QextSerialEnumerator::systemStamp();
    QVERIFY(plugged != absent);

    // Traffic on the line moves the node's modification time, which must not rescan.
    QTest::qWait(20);
    // The newline matters: a new pty is in line mode, so the read on the slave returns only once a
    // full line has come in.
    QCOMPARE(::write(first.master, "ok\n", 3), ssize_t(3));
    char buf[8];
    QVERIFY(::read(first.slave, buf, sizeof buf) > 0);
    QCOMPARE(QextSerialEnumerator::systemStamp(), plugged);

    // A restarted far end: a new pty behind a new link of the same name.
    first.close();
    Pty second;
    QVERIFY(second.open());
    QFile::remove(link);
    QVERIFY(QFile::link(second.slaveName, link));
    QVERIFY(QextSerialEnumerator::systemStamp() != plugged);

    g_Config.m_serialPort = "ttyUSB7";
    QVERIFY(QextSerialEnumerator::systemStamp() != plugged);
}

// Adapters list before built-in ports, each kind in its order; a port the system reports
// without a UART (serial type 0) is left out.
void tst_serial_portenum::adaptersFirstAndDeadPortsOut()
{
    const auto named = [](const QString& port, const QString& node) {
        QextPortInfo info;
        info.portName = port;
        info.physName = node;
        return info;
    };
    // Adapters are recognised by node or by name: by-id counts through /dev/ttyACM0, and ttyUSB0
    // counts although its node is empty. The arm entry on a pts node goes with the built-in ports.
    const QList<QextPortInfo> system{named("ttyS0", "/dev/ttyS0"), named("ttyUSB1", "/dev/ttyUSB1"),
                                     named("arm", "/dev/pts/3"), named("by-id", "/dev/ttyACM0"),
                                     named("ttyUSB0", "")};
    QStringList order;
    for (const QextPortInfo& info : QextSerialEnumerator::arranged(system))
        order << info.portName;
    QCOMPARE(order, (QStringList{"ttyUSB1", "by-id", "ttyUSB0", "ttyS0", "arm"}));
    // The prefix alone is not enough; a port number has to follow it.
    QVERIFY(!QextSerialEnumerator::isAdapter(named("ttyUSBx", "/dev/ttyUSBx")));

    // A temporary folder stands in for the system's tty folder, so the result does not depend on
    // the machine running the test.
    QTemporaryDir sys;
    QVERIFY(sys.isValid());
    const auto writeFile = [](const QString& path, const QByteArray& bytes) {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
    };
    QVERIFY(writeFile(sys.filePath("ttyS0/type"), "4\n"));
    QVERIFY(writeFile(sys.filePath("ttyS1/type"), "0\n"));
    QVERIFY(QDir().mkpath(sys.filePath("ttyUSB0")));
    // Only a type file that reads 0 marks a port as dead. Type 4, a folder without a type file
    // (ttyUSB0) and no folder at all (ttyS9) keep the port, so unknown never hides a device.
    QVERIFY(!QextSerialEnumerator::hasNoUart("ttyS0", sys.path()));
    QVERIFY(QextSerialEnumerator::hasNoUart("ttyS1", sys.path()));
    QVERIFY(!QextSerialEnumerator::hasNoUart("ttyUSB0", sys.path()));
    QVERIFY(!QextSerialEnumerator::hasNoUart("ttyS9", sys.path()));
}

QTEST_GUILESS_MAIN(tst_serial_portenum)
#include "tst_serial_portenum.moc"
