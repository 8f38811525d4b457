#include "qextserialenumerator.h"

#include "config.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSerialPortInfo>

#include <algorithm>

#include <dirent.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

namespace {

// Whether (major, minor) belongs to a tty driver that carries a serial line: not the
// controlling terminal, the console, ptmx or pty masters ("system" and "pty:master").
bool isLineDriver(unsigned major, unsigned minor)
{
    QFile drivers(QStringLiteral("/proc/tty/drivers"));
    if (!drivers.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    // A /proc file reports size 0, so it is read whole rather than by atEnd().
    const QList<QByteArray> table = drivers.readAll().split('\n');
    for (const QByteArray& row : table) {
        const QList<QByteArray> f = row.simplified().split(' ');
        if (f.size() < 5)
            continue;
        const QByteArray& type = f.at(4);
        if (type.startsWith("system") || type == "pty:master")
            continue;
        bool ok = false;
        if (f.at(2).toUInt(&ok) != major || !ok)
            continue;
        const QList<QByteArray> range = f.at(3).split('-');
        const unsigned low = range.at(0).toUInt();
        const unsigned high = range.size() > 1 ? range.at(1).toUInt() : low;
        if (minor >= low && minor <= high)
            return true;
    }
    return false;
}

// Device number and creation time of a device node; empty when it cannot be read.
void nodeIdentity(const QString& path, QString* identity)
{
    struct stat st;
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) {
        identity->clear();
        return;
    }
    *identity = QStringLiteral("%1:%2@%3.%4")
                    .arg(major(st.st_rdev))
                    .arg(minor(st.st_rdev))
                    .arg(qint64(st.st_ctim.tv_sec))
                    .arg(qint64(st.st_ctim.tv_nsec));
}

// Identity and change time of a file (of the link itself unless follow), or "-" when
// missing. A folder's change time moves when an entry is made or removed; a tty's does not
// move with its traffic (only its modification time does).
void appendStat(QByteArray* stamp, const QByteArray& path, bool follow)
{
    struct stat st;
    const int rc = follow ? ::stat(path.constData(), &st) : ::lstat(path.constData(), &st);
    if (rc != 0) {
        stamp->append("-;");
        return;
    }
    stamp->append(QByteArray::number(quint64(st.st_dev)) + ':' + QByteArray::number(quint64(st.st_ino)) + ':'
                  + QByteArray::number(quint64(st.st_rdev)) + ':' + QByteArray::number(qint64(st.st_ctim.tv_sec))
                  + '.' + QByteArray::number(qint64(st.st_ctim.tv_nsec)) + ';');
}

} // namespace

QextSerialEnumerator::QextSerialEnumerator(QObject* parent)
    : QextSerialEnumerator(&QextSerialEnumerator::getPorts, &QextSerialEnumerator::systemStamp, parent)
{
}

QextSerialEnumerator::QextSerialEnumerator(PortSource source, QObject* parent)
    : QextSerialEnumerator(std::move(source), ChangeStamp(), parent)
{
}

QextSerialEnumerator::QextSerialEnumerator(PortSource source, ChangeStamp stamp, QObject* parent)
    : QObject(parent), m_source(std::move(source)), m_stamp(std::move(stamp))
{
    qRegisterMetaType<QextPortInfo>("QextPortInfo");
    m_timer.setInterval(kPollIntervalMs);
    connect(&m_timer, &QTimer::timeout, this, &QextSerialEnumerator::poll);
}

bool QextSerialEnumerator::isTerminalDevice(const QString& path, QString* node, QString* instance)
{
    if (path.isEmpty())
        return false;
    const QString full = path.contains(QLatin1Char('/')) ? path : QStringLiteral("/dev/") + path;
    struct stat st;
    if (::stat(QFile::encodeName(full).constData(), &st) != 0 || !S_ISCHR(st.st_mode))
        return false;
    if (!isLineDriver(major(st.st_rdev), minor(st.st_rdev)))
        return false;
    if (node)
        *node = QFileInfo(full).canonicalFilePath();
    if (instance)
        nodeIdentity(full, instance);
    return true;
}

QList<QextPortInfo> QextSerialEnumerator::getPorts()
{
    QList<QextPortInfo> ports;
    const QString configured = g_Config.m_serialPort;
    bool configuredListed = false;
    for (const QSerialPortInfo& p : QSerialPortInfo::availablePorts()) {
        if (hasNoUart(p.portName()))
            continue;
        QextPortInfo info;
        info.portName = p.portName();
        info.friendName = p.description().isEmpty() ? p.portName() : p.description();
        info.physName = p.systemLocation();
        info.enumName = QStringLiteral("system");
        // The node's own identity changes when an adapter is unplugged and plugged again,
        // however quickly; the USB identifiers when another adapter takes its name.
        nodeIdentity(info.physName, &info.instance);
        if (p.hasVendorIdentifier() && p.hasProductIdentifier())
            info.instance += QStringLiteral("/%1:%2:%3")
                                 .arg(p.vendorIdentifier(), 4, 16, QLatin1Char('0'))
                                 .arg(p.productIdentifier(), 4, 16, QLatin1Char('0'))
                                 .arg(p.serialNumber());
        configuredListed = configuredListed || info.portName == configured;
        ports.append(info);
    }
    QString node;
    QString instance;
    if (!configuredListed && isTerminalDevice(configured, &node, &instance)) {
        QextPortInfo info;
        info.portName = configured;
        info.friendName = configured;
        info.physName = node;
        info.enumName = QStringLiteral("settings");
        info.instance = instance;
        ports.append(info);
    }
    return ports;
}

bool QextSerialEnumerator::isAdapter(const QextPortInfo& info)
{
    static const QRegularExpression adapter(QStringLiteral("^tty(USB|ACM)\\d+$"));
    const QString node = info.physName.isEmpty() ? info.portName : info.physName;
    return adapter.match(QFileInfo(node).fileName()).hasMatch();
}

QList<QextPortInfo> QextSerialEnumerator::arranged(QList<QextPortInfo> ports)
{
    std::stable_partition(ports.begin(), ports.end(), &QextSerialEnumerator::isAdapter);
    return ports;
}

bool QextSerialEnumerator::hasNoUart(const QString& portName, const QString& sysClassTty)
{
    QFile type(sysClassTty + QLatin1Char('/') + portName + QStringLiteral("/type"));
    // Only serial-core ports have the attribute; USB adapters do not.
    if (!type.open(QIODevice::ReadOnly))
        return false;
    return type.readAll().trimmed() == "0";
}

QByteArray QextSerialEnumerator::systemStamp()
{
    QByteArray stamp;
    // Nodes made or removed in /dev change its time. Ptys are listed only as the
    // configured port, whose link and node are stamped below.
    appendStat(&stamp, "/dev", true);
    if (DIR* dir = ::opendir("/sys/class/tty")) {
        while (const dirent* entry = ::readdir(dir)) {
            stamp.append(entry->d_name);
            stamp.append('/');
        }
        ::closedir(dir);
    }
    const QString configured = g_Config.m_serialPort;
    stamp.append(configured.toUtf8() + ';');
    if (!configured.isEmpty()) {
        const QString full = configured.contains(QLatin1Char('/')) ? configured : QStringLiteral("/dev/") + configured;
        const QByteArray path = QFile::encodeName(full);
        appendStat(&stamp, path, false);
        appendStat(&stamp, path, true);
    }
    return stamp;
}

QList<QextPortInfo> QextSerialEnumerator::scan()
{
    ++m_scans;
    return arranged(m_source());
}

void QextSerialEnumerator::setUpNotifications()
{
    if (m_stamp)
        m_lastStamp = m_stamp();
    m_known = scan();
    m_timer.start();
}

void QextSerialEnumerator::setPollInterval(int ms)
{
    m_timer.setInterval(ms);
}

void QextSerialEnumerator::poll()
{
    if (m_stamp) {
        const QByteArray stamp = m_stamp();
        if (stamp == m_lastStamp)
            return;
        m_lastStamp = stamp;
    }
    const QList<QextPortInfo> now = scan();
    QList<QextPortInfo> added;
    QList<QextPortInfo> removed;
    diff(m_known, now, &added, &removed);
    m_known = now;
    for (const QextPortInfo& info : removed)
        emit deviceRemoved(info);
    for (const QextPortInfo& info : added)
        emit deviceDiscovered(info);
}

void QextSerialEnumerator::diff(const QList<QextPortInfo>& before, const QList<QextPortInfo>& after,
                                QList<QextPortInfo>* added, QList<QextPortInfo>* removed)
{
    for (const QextPortInfo& info : after)
        if (!before.contains(info))
            added->append(info);
    for (const QextPortInfo& info : before)
        if (!after.contains(info))
            removed->append(info);
}
