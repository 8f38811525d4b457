#pragma once

#include "linesplitter.h"
#include "qextserialenumerator.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QSerialPort>
#include <QString>
#include <QWaitCondition>

#include <atomic>

// The serial link to the arm's controller: one command per line out, one sigMessage of kind
// SerialMsgReceived per received line in, plus port discovery. One instance, g_QSerial,
// living on the GUI thread.
//
// Threads: QSerialPort is not thread-safe, so the port object stays with the GUI thread
// (open, close, reads through readyRead), while writes from any thread go straight to the
// port's descriptor under the link mutex. A script thread therefore never waits for the
// GUI thread to send, and kinds SerialMsgWriteError and SerialMsgSent are emitted on the
// thread that wrote. blockSendCommand borrows the received bytes from the GUI thread's
// reads instead of handing them on as lines; its wait is bounded and ends when the port
// closes.
class QSerial : public QObject
{
    Q_OBJECT
public:
    // How long blockSendCommand waits for "ok".
    static constexpr int kBlockReplyTimeoutMs = 10000;
    // How long a command may take to be accepted by, and written out of, the port.
    static constexpr int kWriteWaitMs = 100;
    // blockSendCommand keeps at most this much of a reply.
    static constexpr int kMaxBlockReply = 1 << 20;

    explicit QSerial(QObject* parent = nullptr);
    ~QSerial() override;

    // Starts port discovery and announces the current ports once. GUI thread only.
    void Initial();
    // Stops port discovery. GUI thread only.
    void Destroy();
    // (Re)opens port with 8N1, no flow control. GUI thread only.
    bool Open(QString port, int baudrate);
    // Closes the port; always true and always reports SerialMsgDisconnected. GUI thread only.
    bool Close();
    // Any thread.
    bool IsConnected();
    // Writes command and "\n"; true when the port accepted the whole line. Any thread.
    bool sendCommand(QString command);
    // Writes command and collects what the controller sends up to and including a reply
    // holding "ok" (and whatever came with it) into reply, without passing it on as
    // received lines. False when the port is closed, the write is short, or no "ok" came
    // within kBlockReplyTimeoutMs or before the port closed. Any thread; one at a time.
    bool blockSendCommand(QString command, QByteArray& reply);
    // The ports the system offers, adapters first; works before Initial. GUI thread only.
    QList<QextPortInfo> GetUsedCom();

    // Replaces the system's port list, for Initial and GetUsedCom. Call before Initial.
    void setPortSource(QextSerialEnumerator::PortSource source);
    // The running enumerator, or null outside Initial..Destroy.
    QextSerialEnumerator* enumerator() const { return m_enumerator; }

signals:
    void sigMessage(int kind, QString text);
    void sigOnDeviceChanged();

public slots:
    void OnReceive();
    void onDeviceDiscovered(const QextPortInfo& info);
    void onDeviceRemoved(const QextPortInfo& info);

private:
    void onPortError(QSerialPort::SerialPortError error);
    // Whether the open port's device has hung up.
    bool hungUp();
    // Under the link mutex: hands line to the port until deadline; the count it accepted,
    // -1 when closed.
    qint64 writeLine(const QByteArray& line, const QDeadlineTimer& deadline);
    // Outside the mutex: waits until deadline for the port's output queue to drain.
    void waitWritten(const QDeadlineTimer& deadline);
    // With the link mutex held.
    void closePortLocked();

    QSerialPort m_port;
    QMutex m_mutex;
    LineSplitter m_buffer;
    QextSerialEnumerator* m_enumerator = nullptr;

    // Descriptor of the open port, -1 when closed; written under m_mutex.
    std::atomic<int> m_fd{-1};
    // Counts opens, so that a queued close after a lost device spares a newer port.
    quint64 m_openCount = 0;
    bool m_lossReported = false;
    // blockSendCommand's borrowed reads; guarded by m_mutex.
    bool m_blockActive = false;
    QByteArray m_blockReply;
    bool m_blockGotOk = false;
    char m_blockLastByte = 0;
    QWaitCondition m_blockWake;
    QextSerialEnumerator::PortSource m_portSource;
};

extern QSerial g_QSerial;
