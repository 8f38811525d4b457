#include "qserial.h"

#include "linktypes.h"
#include "logger.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QMetaObject>
#include <QMutexLocker>
#include <QPointer>
#include <QThread>

#include <cerrno>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

QSerial g_QSerial;

QSerial::QSerial(QObject* parent) : QObject(parent)
{
    connect(&m_port, &QSerialPort::errorOccurred, this, &QSerial::onPortError);
}

QSerial::~QSerial()
{
    Close();
}

void QSerial::Initial()
{
    Q_ASSERT(QThread::currentThread() == thread());
    if (m_enumerator)
        return;
    m_enumerator = m_portSource ? new QextSerialEnumerator(m_portSource, this)
                                : new QextSerialEnumerator(this);
    m_enumerator->setUpNotifications();
    connect(m_enumerator, &QextSerialEnumerator::deviceDiscovered, this, &QSerial::onDeviceDiscovered);
    connect(m_enumerator, &QextSerialEnumerator::deviceRemoved, this, &QSerial::onDeviceRemoved);
    emit sigOnDeviceChanged();
}

void QSerial::Destroy()
{
    Q_ASSERT(QThread::currentThread() == thread());
    delete m_enumerator;
    m_enumerator = nullptr;
}

void QSerial::setPortSource(QextSerialEnumerator::PortSource source)
{
    m_portSource = std::move(source);
}

QList<QextPortInfo> QSerial::GetUsedCom()
{
    // While discovery runs its list is current: every change is announced after it was
    // taken, and a full scan of the system's ports is costly.
    if (m_enumerator)
        return m_enumerator->ports();
    return QextSerialEnumerator::arranged(m_portSource ? m_portSource() : QextSerialEnumerator::getPorts());
}

void QSerial::closePortLocked()
{
    // First, so that an error the port reports while closing (a vanished device fails to
    // take its old settings back) finds the link closed and does not take the mutex again.
    m_fd = -1;
    if (m_port.isOpen()) {
        m_port.clear();
        m_port.close();
    }
    m_blockWake.wakeAll();
}

bool QSerial::Open(QString port, int baudrate)
{
    Q_ASSERT(QThread::currentThread() == thread());
    bool opened = false;
    {
        QMutexLocker lock(&m_mutex);
        closePortLocked();
        m_port.setPortName(port);
        opened = m_port.open(QIODevice::ReadWrite);
        if (opened) {
            m_port.setBaudRate(baudrate, QSerialPort::AllDirections);
            m_port.setDataBits(QSerialPort::Data8);
            m_port.setFlowControl(QSerialPort::NoFlowControl);
            m_port.setParity(QSerialPort::NoParity);
            m_port.setStopBits(QSerialPort::OneStop);
            connect(&m_port, &QSerialPort::readyRead, this, &QSerial::OnReceive, Qt::UniqueConnection);
            // Last: errors the settings report above arrive while the link counts as closed.
            m_fd = int(m_port.handle());
            ++m_openCount;
            m_lossReported = false;
        }
    }
    m_buffer.clear();
    // One pass over the markers: place markers inside the port name stay as they are.
    const QString text = QStringLiteral("init serial with port:%1,baudrate:%2 %3")
                             .arg(port, QString::number(baudrate),
                                  opened ? QStringLiteral("success!") : QStringLiteral("failed!"));
    emit sigMessage(opened ? SerialMsgConnected : SerialMsgDisconnected, text);
    return opened;
}

bool QSerial::Close()
{
    Q_ASSERT(QThread::currentThread() == thread());
    m_buffer.clear();
    {
        QMutexLocker lock(&m_mutex);
        closePortLocked();
    }
    emit sigMessage(SerialMsgDisconnected, QStringLiteral("close serial success!"));
    return true;
}

bool QSerial::IsConnected()
{
    return m_fd.load() >= 0;
}

qint64 QSerial::writeLine(const QByteArray& line, const QDeadlineTimer& deadline)
{
    QMutexLocker lock(&m_mutex);
    const int fd = m_fd.load();
    if (fd < 0)
        return -1;
    // The descriptor is non-blocking; a full output queue gets the rest of the write
    // budget to drain before the line counts as short.
    qint64 done = 0;
    while (done < line.size()) {
        const ssize_t n = ::write(fd, line.constData() + done, size_t(line.size() - done));
        if (n > 0) {
            done += n;
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno == EAGAIN) {
            const qint64 left = deadline.remainingTime();
            if (left <= 0)
                break;
            pollfd p{fd, POLLOUT, 0};
            ::poll(&p, 1, int(left));
            continue;
        }
        if (done == 0)
            return -1;
        break;
    }
    return done;
}

void QSerial::waitWritten(const QDeadlineTimer& deadline)
{
    while (!deadline.hasExpired()) {
        int queued = 0;
        {
            QMutexLocker lock(&m_mutex);
            const int fd = m_fd.load();
            if (fd < 0 || ::ioctl(fd, TIOCOUTQ, &queued) != 0)
                return;
        }
        if (queued <= 0)
            return;
        QThread::msleep(1);
    }
}

bool QSerial::sendCommand(QString command)
{
    if (command.isEmpty())
        return false;
    const QByteArray bytes = command.toUtf8();
    const QByteArray line = bytes + '\n';
    // One budget for handing the line over and for its way out, so a caller waits at most
    // kWriteWaitMs in all.
    const QDeadlineTimer deadline(kWriteWaitMs);
    const qint64 accepted = writeLine(line, deadline);
    waitWritten(deadline);
    if (accepted == line.size()) {
        emit sigMessage(SerialMsgSent, command);
        return true;
    }
    emit sigMessage(SerialMsgWriteError, QStringLiteral("error:comamnd length=%1,write=%2,pls check serial status")
                                             .arg(bytes.size())
                                             .arg(accepted));
    return false;
}

bool QSerial::blockSendCommand(QString command, QByteArray& reply)
{
    if (!IsConnected() || command.isEmpty())
        return false;
    {
        QMutexLocker lock(&m_mutex);
        if (m_blockActive)
            return false;
        m_blockActive = true;
        m_blockGotOk = false;
        m_blockLastByte = 0;
        m_blockReply.clear();
    }
    const QByteArray line = command.toUtf8() + '\n';
    // One budget for handing the line over and for its way out, so a caller waits at most
    // kWriteWaitMs in all.
    const QDeadlineTimer deadline(kWriteWaitMs);
    const qint64 accepted = writeLine(line, deadline);
    waitWritten(deadline);

    bool gotOk = false;
    if (accepted == line.size()) {
        QElapsedTimer clock;
        clock.start();
        for (;;) {
            // On the GUI thread this delivers the port's reads; on a script thread it
            // serves that thread's own queue while the GUI thread reads for us.
            QCoreApplication::processEvents();
            QMutexLocker lock(&m_mutex);
            if (m_blockGotOk) {
                gotOk = true;
                break;
            }
            if (m_fd.load() < 0 || clock.elapsed() >= kBlockReplyTimeoutMs)
                break;
            m_blockWake.wait(&m_mutex, 10);
        }
        QMutexLocker lock(&m_mutex);
        reply = m_blockReply;
        if (!gotOk && m_fd.load() < 0)
            g_Logger.Log("serial: port closed while a blocking command waited for \"ok\"");
        else if (!gotOk)
            g_Logger.Log("serial: no \"ok\" for a blocking command within %d ms", kBlockReplyTimeoutMs);
    }
    QMutexLocker lock(&m_mutex);
    m_blockActive = false;
    m_blockReply.clear();
    return gotOk;
}

void QSerial::OnReceive()
{
    Q_ASSERT(QThread::currentThread() == thread());
    QByteArray chunk;
    {
        QMutexLocker lock(&m_mutex);
        chunk = m_port.readAll();
        // Diverted to blockSendCommand until its "ok" is in; what comes after that read
        // is received as usual.
        if (m_blockActive && !m_blockGotOk) {
            // "ok" is looked for across the seam with the previous read; past the cap
            // the bytes still count for it but are not kept.
            if (chunk.isEmpty())
                return;
            m_blockGotOk = m_blockGotOk || chunk.contains("ok") || (m_blockLastByte == 'o' && chunk.front() == 'k');
            m_blockLastByte = chunk.back();
            m_blockReply += chunk.left(qMax(0, kMaxBlockReply - m_blockReply.size()));
            m_blockWake.wakeAll();
            return;
        }
    }
    if (chunk.isEmpty())
        return;
    const quint64 truncatedBefore = m_buffer.truncatedLines();
    const QStringList lines = m_buffer.feed(chunk);
    // Once per over-long line, however many of them one read holds.
    for (quint64 n = truncatedBefore; n < m_buffer.truncatedLines(); ++n)
        g_Logger.Log("serial: received line longer than %d characters; kept its first %d and last %d",
                     LineSplitter::kMaxLineLength, LineSplitter::kHeadLength, LineSplitter::kTailLength);
    for (const QString& line : lines)
        emit sigMessage(SerialMsgReceived, line);
}

void QSerial::onPortError(QSerialPort::SerialPortError error)
{
    if (!IsConnected() || m_lossReported)
        return;
    if (error != QSerialPort::ResourceError && !(error == QSerialPort::ReadError && hungUp()))
        return;
    // The device went away under an open port (unplugged, or the far end of a pty closed:
    // reads then return end of file, which the port reports as a read error, again and
    // again). Close the link so that waiting commands fail and a later plug notice can
    // open it again.
    m_lossReported = true;
    g_Logger.Log("serial: port %s lost (%s)", m_port.portName().toUtf8().constData(),
                 error == QSerialPort::ResourceError ? "device error" : "hung up");
    const quint64 openCount = m_openCount;
    QPointer<QSerial> self(this);
    QMetaObject::invokeMethod(
        this,
        [self, openCount] {
            if (self && self->m_openCount == openCount && self->IsConnected())
                self->Close();
        },
        Qt::QueuedConnection);
}

bool QSerial::hungUp()
{
    QMutexLocker lock(&m_mutex);
    const int fd = m_fd.load();
    if (fd < 0)
        return false;
    pollfd p{fd, POLLIN, 0};
    return ::poll(&p, 1, 0) > 0 && (p.revents & (POLLHUP | POLLERR | POLLNVAL));
}

void QSerial::onDeviceDiscovered(const QextPortInfo& info)
{
    emit sigOnDeviceChanged();
}

void QSerial::onDeviceRemoved(const QextPortInfo& info)
{
    emit sigOnDeviceChanged();
}
