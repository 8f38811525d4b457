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
// QSerialPortInfo's list), so the list is compared with the previous one.
// GUI thread only (a QTimer drives the polling).
class QextSerialEnumerator : public QObject
{
    Q_OBJECT
public:
    using PortSource = std::function<QList<QextPortInfo>()>;
    static constexpr int kPollIntervalMs = 1000;

    // Polls the system's ports (getPorts).
    explicit QextSerialEnumerator(QObject* parent = nullptr);
    // Polls source instead; tests feed plain lists through it.
    explicit QextSerialEnumerator(PortSource source, QObject* parent = nullptr);

    // The system's serial ports, plus the configured port (g_Config.m_serialPort) when it
    // names an existing terminal device that the system list lacks, e.g. a link to a pty.
    static QList<QextPortInfo> getPorts();
    // Whether path (a bare name means /dev/<name>) is a terminal device; decided from the
    // kernel's tty driver table, without opening it.
    static bool isTerminalDevice(const QString& path, QString* node = nullptr, QString* instance = nullptr);

    // Takes the current list as the baseline and starts polling.
    void setUpNotifications();
    void setPollInterval(int ms);
    // One comparison with the previous list: removals are reported first, then plugs.
    void poll();

    // Entries of after missing from before, and of before missing from after.
    static void diff(const QList<QextPortInfo>& before, const QList<QextPortInfo>& after,
                     QList<QextPortInfo>* added, QList<QextPortInfo>* removed);

signals:
    void deviceDiscovered(const QextPortInfo& info);
    void deviceRemoved(const QextPortInfo& info);

private:
    PortSource m_source;
    QList<QextPortInfo> m_known;
    QTimer m_timer;
};
