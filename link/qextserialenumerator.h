#pragma once

#include <QList>
#include <QMetaType>
#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>

// One serial port the system offers.
struct QextPortInfo
{
    QString portName;   // the name QSerial::Open takes, e.g. "ttyUSB0" or a link to a pty
    QString friendName; // description for people
    QString physName;   // device node, e.g. "/dev/ttyUSB0"
    QString enumName;   // who listed it: the system's serial list or the settings
    // Changes when a device node of the same name is made anew (a restarted simulator's
    // pty may reuse its number), so that the swap is seen as a removal and a plug.
    QString instance;

    bool operator==(const QextPortInfo& other) const
    {
        return portName == other.portName && friendName == other.friendName
            && physName == other.physName && enumName == other.enumName
            && instance == other.instance;
    }
    bool operator!=(const QextPortInfo& other) const { return !(*this == other); }
};
Q_DECLARE_METATYPE(QextPortInfo)

// Lists serial ports and reports plugged and removed ones by polling once a second.
// The system has no hot-plug events we can rely on (no udev daemon, and ptys are never in
// QSerialPortInfo's list), so the list is compared with the previous one. A full scan opens
// every tty the system has; each poll first takes a cheap stamp of what the list depends on
// and rescans only when the stamp changed.
// GUI thread only (a QTimer drives the polling).
class QextSerialEnumerator : public QObject
{
    Q_OBJECT
public:
    using PortSource = std::function<QList<QextPortInfo>()>;
    // Changes whenever the source's list may have changed; empty function: always rescan.
    using ChangeStamp = std::function<QByteArray()>;
    static constexpr int kPollIntervalMs = 1000;

    // Polls the system's ports (getPorts), rescanning when systemStamp changes.
    explicit QextSerialEnumerator(QObject* parent = nullptr);
    // Polls source instead; tests feed plain lists through it.
    explicit QextSerialEnumerator(PortSource source, QObject* parent = nullptr);
    QextSerialEnumerator(PortSource source, ChangeStamp stamp, QObject* parent = nullptr);

    // The system's serial ports, plus the configured port (g_Config.m_serialPort) when it
    // names an existing terminal device that the system list lacks, e.g. a link to a pty.
    static QList<QextPortInfo> getPorts();
    // Whether path (a bare name means /dev/<name>) is a terminal device; decided from the
    // kernel's tty driver table, without opening it.
    static bool isTerminalDevice(const QString& path, QString* node = nullptr, QString* instance = nullptr);
    // Whether the port is a plugged adapter (USB serial or ACM modem class): the kind an arm
    // connects through, unlike a built-in port.
    static bool isAdapter(const QextPortInfo& info);
    // The list with adapters first, otherwise in its order.
    static QList<QextPortInfo> arranged(QList<QextPortInfo> ports);
    // Whether the system reports no UART behind the port (its serial type is unknown, 0),
    // read from sysClassTty/<name>/type.
    static bool hasNoUart(const QString& portName, const QString& sysClassTty = QStringLiteral("/sys/class/tty"));
    // What getPorts depends on, read with a handful of system calls: the tty class
    // listing, the device folder's change time and the configured port's link and node.
    static QByteArray systemStamp();

    // Takes the current list as the baseline and starts polling.
    void setUpNotifications();
    void setPollInterval(int ms);
    // One comparison with the previous list: removals are reported first, then plugs.
    // Skipped while the stamp is unchanged.
    void poll();
    // The list as of the last scan, arranged.
    QList<QextPortInfo> ports() const { return m_known; }
    // Full scans made so far (the initial one included).
    int scanCount() const { return m_scans; }

    // Entries of after missing from before, and of before missing from after.
    static void diff(const QList<QextPortInfo>& before, const QList<QextPortInfo>& after,
                     QList<QextPortInfo>* added, QList<QextPortInfo>* removed);

signals:
    void deviceDiscovered(const QextPortInfo& info);
    void deviceRemoved(const QextPortInfo& info);

private:
    QList<QextPortInfo> scan();

    PortSource m_source;
    ChangeStamp m_stamp;
    QByteArray m_lastStamp;
    int m_scans = 0;
    QList<QextPortInfo> m_known;
    QTimer m_timer;
};
