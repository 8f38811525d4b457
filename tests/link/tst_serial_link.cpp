// The serial link end to end: QSerial on one side of a real pty, the project's arm
// simulator on the other.
#include "armsimprocess.h"
#include "config.h"
#include "linktypes.h"
#include "qarm6.h"
#include "qserial.h"
#include "testsupport.h"

#include <QElapsedTimer>
#include <QMutex>
#include <QSignalSpy>
#include <QThread>
#include <QtTest>

#include <atomic>
#include <memory>

#include <pty.h>
#include <unistd.h>

namespace {

// The thread is that on which the signal was emitted. It is kept for comparing pointers and is not
// meant to be followed, as the thread may be gone by then.
struct Msg
{
    int kind;
    QString text;
    QThread* thread;
};

// Records every message of a link, on whatever thread it is emitted.
class Recorder
{
public:
    // The direct connection runs the lambda on the emitting thread, which may be a script thread,
    // hence the lock and the noted thread. The lambda holds this recorder, so the serial object
    // must be gone or silent before the recorder is destroyed.
    explicit Recorder(QSerial* serial)
    {
        QObject::connect(serial, &QSerial::sigMessage, serial, [this](int kind, QString text) {
            QMutexLocker lock(&m_mutex);
            m_msgs.append({kind, text, QThread::currentThread()});
        }, Qt::DirectConnection);
    }
    // Returns a copy taken under the lock. The other readers go through this method, so they
    // filter without holding the mutex and never lock it twice, which a plain QMutex doesn't
    // allow.
    QList<Msg> all() const
    {
        QMutexLocker lock(&m_mutex);
        return m_msgs;
    }
    QStringList texts(int kind) const
    {
        QStringList t;
        for (const Msg& m : all())
            if (m.kind == kind)
                t << m.text;
        return t;
    }
    QList<int> kinds() const
    {
        QList<int> k;
        for (const Msg& m : all())
            k << m.kind;
        return k;
    }
    int count(int kind) const { return texts(kind).size(); }
    // Received lines holding text.
    int received(const QString& text) const
    {
        // Counts lines, not occurrences: a line that holds the text twice still adds one.
        int n = 0;
        for (const QString& t : texts(SerialMsgReceived))
            n += t.contains(text) ? 1 : 0;
        return n;
    }
    void clear()
    {
        QMutexLocker lock(&m_mutex);
        m_msgs.clear();
    }

private:
    mutable QMutex m_mutex;
    QList<Msg> m_msgs;
};

// Compared as a whole, so it has to match the emitted message letter for letter, spelling
// included. The length of 1 fits the tests that use it, as they send "?".
const QString kWriteErrorClosed = QStringLiteral("error:comamnd length=1,write=-1,pls check serial status");

} // namespace

// Each test gets a new simulator, serial object and recorder. Received bytes are handled by the
// event loop, so a test waits for replies with QTRY macros or status(), while messages about
// sending are already recorded when sendCommand returns.
class tst_serial_link : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void openSendReceive();
    void openFailure();
    void portNameWithPlaceMarkers();
    void reopenClosesSilently();
    void closeAlwaysReports();
    void emptyAndNonAscii();
    void repliesUpdateArmModel();
    void splitReadsGiveWholeLines();
    void garbageAndNulBytes();
    void floodOfLines();
    void overlongLines_data();
    void overlongLines();
    void writeErrorAfterLineClosed();
    void killedMidCommandThenReconnect();
    void blockSendCommandStoresProgram();
    void blockSendCommandEndsWhenPortCloses();
    void blockSendCommandSplitAndHugeReplies();
    void blockSendCommandShortWrite();
    void scriptThreadSendsWhileGuiWaits();

private:
    bool openSim(const QStringList& faults = {}, double timeScale = 0);
    QString status(); // sends the query and returns the next status line

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<ArmSimProcess> m_sim;
    std::unique_ptr<QSerial> m_serial;
    std::unique_ptr<Recorder> m_rec;
};

// The simulator object is created here but not started; openSim does that, so a test can still
// replace it or choose faults. g_Config is shared by the whole process and is therefore set again
// before each test.
void tst_serial_link::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_sim = std::make_unique<ArmSimProcess>(m_dir.get());
    m_serial = std::make_unique<QSerial>();
    m_rec = std::make_unique<Recorder>(m_serial.get());
    // The simulator's replies use the settings' command texts; so do the tests.
    g_Config.m_gcodeQuery = "?";
    g_Config.m_gcodeCartesian = "M20";
    g_Config.m_gcodeAngle = "M21";
}

void tst_serial_link::cleanup()
{
    // The serial object goes first, while the recorder that its signal calls into still exists.
    // The directory goes last because the simulator was created with it.
    m_serial.reset();
    m_rec.reset();
    m_sim.reset();
    m_dir.reset();
    // Set by the reconnect test; cleared so that the name doesn't reach the next test.
    g_Config.m_serialPort.clear();
}

// Each fault becomes a pair of arguments, so {"noreply=1"} is passed as --fault noreply=1. The
// result is false when either the simulator fails to start or the port can't be opened. A
// timeScale of 1.0 is used where a move must still be under way when its status is read.
bool tst_serial_link::openSim(const QStringList& faults, double timeScale)
{
    QStringList extra;
    for (const QString& f : faults)
        extra << "--fault" << f;
    if (!m_sim->start(extra, timeScale))
        return false;
    return m_serial->Open(m_sim->link(), 115200);
}

QString tst_serial_link::status()
{
    // Counted before the query is sent, so that an older report is not taken for the answer. Other
    // lines arriving meanwhile, such as ok or X:, don't end the wait.
    const int before = m_rec->received("<Idle,") + m_rec->received("<Run,");
    if (!m_serial->sendCommand("?"))
        return QString();
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 5000) {
        // Replies are read by the event loop, so it has to be run while waiting. After 5 seconds,
        // or when the query can't be sent, the result is an empty string, which callers treat as a
        // failure.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QStringList lines;
        for (const QString& t : m_rec->texts(SerialMsgReceived))
            if (t.contains("<Idle,") || t.contains("<Run,"))
                lines << t;
        if (lines.size() > before)
            return lines.last();
    }
    return QString();
}

void tst_serial_link::openSendReceive()
{
    QVERIFY(openSim());
    QCOMPARE(m_rec->texts(SerialMsgConnected),
             QStringList{"init serial with port:" + m_sim->link() + ",baudrate:115200 success!"});
    QVERIFY(m_serial->IsConnected());

    QVERIFY(m_serial->sendCommand("?"));
    // No waiting is needed here: the sent message is emitted inside sendCommand and recorded at
    // once.
    QCOMPARE(m_rec->texts(SerialMsgSent), QStringList{"?"});
    QTRY_COMPARE(m_rec->count(SerialMsgReceived), 1);
    const QString line = m_rec->texts(SerialMsgReceived).first();
    QVERIFY2(line.startsWith("<Idle,") && line.endsWith(">\r"), qPrintable(line));
    // Taking two characters off the trimmed length removes both brackets. The 17 fields are the
    // number QArm6::Parse insists on.
    QCOMPARE(line.trimmed().mid(1, line.trimmed().size() - 2).split(',').size(), 17);
    QCOMPARE(m_sim->received(), QStringList{"?"});
}

void tst_serial_link::openFailure()
{
    const QString missing = m_dir->filePath("missing");
    QVERIFY(!m_serial->Open(missing, 9600));
    // A failed open gives exactly one message, of the disconnected kind, and none of the write
    // error kind.
    QCOMPARE(m_rec->kinds(), QList<int>{SerialMsgDisconnected});
    QCOMPARE(m_rec->texts(SerialMsgDisconnected).first(), "init serial with port:" + missing + ",baudrate:9600 failed!");
    QVERIFY(!m_serial->IsConnected());
}

// A port name is text from the settings or the user: it lands in the message as it stands.
void tst_serial_link::portNameWithPlaceMarkers()
{
    // Replaces the simulator made by init with one whose port name holds %1, %2 and %3. If the
    // message were built by chained QString::arg calls, a marker inside the name could be filled
    // with the next argument.
    m_sim = std::make_unique<ArmSimProcess>(m_dir.get(), QStringLiteral("arm%1%2%3"));
    QVERIFY(openSim());
    QCOMPARE(m_rec->texts(SerialMsgConnected),
             QStringList{"init serial with port:" + m_sim->link() + ",baudrate:115200 success!"});

    const QString missing = m_dir->filePath("missing%2%1");
    QVERIFY(!m_serial->Open(missing, 9600));
    QCOMPARE(m_rec->texts(SerialMsgDisconnected).last(), "init serial with port:" + missing + ",baudrate:9600 failed!");
}

void tst_serial_link::reopenClosesSilently()
{
    QVERIFY(openSim());
    QVERIFY(m_serial->Open(m_sim->link(), 115200));
    // The second Open closes the first link without a disconnected message: two connected messages
    // and nothing between them. The status query then shows that the new link works.
    QCOMPARE(m_rec->kinds(), (QList<int>{SerialMsgConnected, SerialMsgConnected}));
    QVERIFY(!status().isEmpty());
}

void tst_serial_link::closeAlwaysReports()
{
    // The port was never opened at this point, and after the next two calls it has been closed
    // twice. Close returns true and sends its message all three times.
    QVERIFY(m_serial->Close());
    QVERIFY(openSim());
    QVERIFY(m_serial->Close());
    QVERIFY(m_serial->Close());
    QCOMPARE(m_rec->texts(SerialMsgDisconnected),
             (QStringList{"close serial success!", "close serial success!", "close serial success!"}));
    QVERIFY(!m_serial->IsConnected());
}

void tst_serial_link::emptyAndNonAscii()
{
    QVERIFY(openSim());
    // Drops the connected message, so that the empty list below speaks for the empty command
    // alone: it is refused without any message.
    m_rec->clear();
    QVERIFY(!m_serial->sendCommand(QString()));
    QVERIFY(m_rec->all().isEmpty());

    // The two last characters take two and three bytes in UTF-8. The simulator must get back the
    // same text, so the command has to go out as UTF-8.
    const QString text = QString::fromUtf8("G01 X1 \xc3\xa9\xe2\x9c\x93");
    QVERIFY(m_serial->sendCommand(text));
    QCOMPARE(m_rec->texts(SerialMsgSent), QStringList{text});
    QTRY_COMPARE(m_sim->received(), QStringList{text});
}

void tst_serial_link::repliesUpdateArmModel()
{
    QArm6 arm;
    if (arm.Parse("<>") != ParseMismatch)
        QSKIP("the reply parser is not built yet");
    QVERIFY(openSim());
    QSignalSpy modes(&arm, &QArm::changeMode);
    // trimmed takes off the '\r' that Parse would not accept after an ok. The arm is the receiver
    // as well as captured by reference, so the connection ends with it, before the serial object
    // is destroyed in cleanup.
    connect(m_serial.get(), &QSerial::sigMessage, &arm, [&arm](int kind, QString text) {
        if (kind == SerialMsgReceived)
            arm.Parse(text.trimmed());
    });

    QVERIFY(m_serial->sendCommand("M21 G90 G01 X10 Y-20 Z5 A0 B0 C0 F2000"));
    // Waits for the ok before asking for the status, so that the next line checked is known to be
    // the reply to the move.
    QTRY_COMPARE(m_rec->received("ok"), 1);
    QCOMPARE(m_rec->texts(SerialMsgReceived).last(), QString("ok\r"));
    QVERIFY(!status().isEmpty());
    // Joints 1-3 come last of the seven joint fields (A, B, C, rail, X, Y, Z).
    QCOMPARE(arm.GetAxisAngle(4), 10.0f);
    QCOMPARE(arm.GetAxisAngle(5), -20.0f);
    QCOMPARE(arm.GetAxisAngle(6), 5.0f);
    QCOMPARE(arm.m_runMode, int(JointMode));

    // Mode change: the next report carries the new run mode.
    QVERIFY(m_serial->sendCommand(g_Config.m_gcodeCartesian));
    QVERIFY(!status().isEmpty());
    // The reports received in joint mode repeated the mode the arm already had and sent no signal;
    // the one report after the switch sends it once.
    QCOMPARE(modes.count(), 1);
    QCOMPARE(modes.at(0), (QList<QVariant>{int(JointMode), int(CartesianMode)}));
    QCOMPARE(arm.m_runMode, int(CartesianMode));
    // Entering cartesian mode also tells the zero position.
    QCOMPARE(m_rec->received("X:"), 1);
    // received looks for the text anywhere in a line, so these counts also depend on status lines
    // holding no "X:" or "Z:".
    QCOMPARE(m_rec->received("Z:"), 1);

    // The zero position comes back as X and Z lines; it is the pose at joints zero.
    QVERIFY(m_serial->sendCommand("M21 G90 G01 X0 Y0 Z0 A0 B0 C0 F2000"));
    const QString zero = status();
    const QStringList f = zero.trimmed().mid(1, zero.trimmed().size() - 2).split(',');
    QVERIFY(m_serial->sendCommand("M114"));
    QTRY_COMPARE(m_rec->received("Z:"), 2);
    QCOMPARE(m_rec->received("X:"), 2);
    // Field 8 carries a label, so the value is what follows its colon; field 10 is a bare number.
    // Both have to agree with the values Parse took from the separate X and Z lines.
    QCOMPARE(arm.m_reportedX, f.at(8).section(':', 1).toFloat());
    QCOMPARE(arm.m_reportedZ, f.at(10).toFloat());
}

void tst_serial_link::splitReadsGiveWholeLines()
{
    QVERIFY(openSim());
    const QString whole = status();
    QVERIFY(!whole.isEmpty());
    QVERIFY(m_serial->sendCommand("#fault bytewise"));
    // Clearing first makes the count below exact: one line means that no fragment of the report
    // was handed on by itself. The arm is at rest, so the second report has to equal the first
    // letter for letter.
    m_rec->clear();
    QCOMPARE(status(), whole);
    QCOMPARE(m_rec->count(SerialMsgReceived), 1);
}

void tst_serial_link::garbageAndNulBytes()
{
    QVERIFY(openSim());
    QVERIFY(m_serial->sendCommand("#fault garbage"));
    QTRY_VERIFY(m_rec->received("garbage") == 1);
    const QString bad = m_rec->texts(SerialMsgReceived).first();
    QVERIFY(bad.contains(QChar::ReplacementCharacter));
    // What followed the NUL in that read is gone; the link goes on.
    const QString next = status();
    // Checks with contains and not startsWith, because after a NUL without a line end in the same
    // read the line stays open and the next reply is joined to it.
    QVERIFY2(next.contains("<Idle,"), qPrintable(next));
    QCOMPARE(m_rec->received("after"), 0);
}

void tst_serial_link::floodOfLines()
{
    QVERIFY(openSim());
    const int n = 20000;
    QVERIFY(m_serial->sendCommand(QString("#fault flood=%1").arg(n)));
    // The count catches lost, doubled or split lines; the samples below, 0, 997 up to 19940 and
    // then the last line, catch lines out of order.
    QTRY_COMPARE_WITH_TIMEOUT(m_rec->count(SerialMsgReceived), n, 10000);
    const QStringList lines = m_rec->texts(SerialMsgReceived);
    for (int i = 0; i < n; i += 997)
        QCOMPARE(lines.at(i), QString("flood %1\r").arg(i));
    QCOMPARE(lines.last(), QString("flood %1\r").arg(n - 1));
}

// Commands come in pairs: the first asks for a run of 'A' without a line end, the second causes
// the reply that ends it. The test expects half as many lines as commands, so a new row has to
// keep the pairs, and its run must be longer than the cap.
void tst_serial_link::overlongLines_data()
{
    QTest::addColumn<QStringList>("commands");
    QTest::addColumn<QString>("end"); // how each received line ends
    QTest::newRow("megabytes, then a status") << QStringList{"#fault longline=4000000", "?"} << ">\r";
    QTest::newRow("two long lines") << QStringList{"#fault longline=40000", "?", "#fault longline=20000", "?"} << ">\r";
    QTest::newRow("garbage before a reply") << QStringList{"#fault longok=1000000", "G4 P0"} << "Aok\r";
    QTest::newRow("two long replies") << QStringList{"#fault longok=30000", "G4 P0", "#fault longok=20000", "G4 P0"}
                                      << "Aok\r";
}

// An over-long line keeps its head and its tail (where a reply that ends the garbage
// stands), arrives as one line, and is reported once; the link goes on.
void tst_serial_link::overlongLines()
{
    QFETCH(QStringList, commands);
    QFETCH(QString, end);
    QVERIFY(openSim());
    // Created before the commands are sent, so that it sees the reports logged while the lines
    // come in.
    testsupport::LogTail log;
    for (const QString& c : commands)
        QVERIFY(m_serial->sendCommand(c));
    const int lines = int(commands.size() / 2);
    QTRY_COMPARE_WITH_TIMEOUT(m_rec->count(SerialMsgReceived), lines, 10000);
    for (const QString& line : m_rec->texts(SerialMsgReceived)) {
        // The size is the cap itself, with the '\r' counted in: head and tail together fill it,
        // and no mark is put where the middle was cut.
        QCOMPARE(line.size(), LineSplitter::kMaxLineLength);
        QCOMPARE(line.left(LineSplitter::kHeadLength), QString(LineSplitter::kHeadLength, 'A'));
        QVERIFY2(line.endsWith(end), qPrintable(line.right(40)));
    }
    QStringList reports;
    for (const QString& t : log.texts())
        if (t.contains("received line longer than 16384 characters"))
            reports << t;
    QCOMPARE(reports.size(), lines);
    // startsWith shows that nothing of the long line is left in front of the next one.
    QVERIFY(status().startsWith("<Idle,"));
}

void tst_serial_link::writeErrorAfterLineClosed()
{
    QVERIFY(openSim());
    // The test never calls Close; the link has to notice by itself that the far side is gone.
    QVERIFY(m_serial->sendCommand("#fault close"));
    // The lost device closes the link, with Close's message.
    QTRY_COMPARE(m_rec->texts(SerialMsgDisconnected), QStringList{"close serial success!"});
    QVERIFY(!m_serial->IsConnected());
    m_rec->clear();
    QVERIFY(!m_serial->sendCommand("?"));
    // A write on the closed link gives a single write error and no sent message.
    QCOMPARE(m_rec->kinds(), QList<int>{SerialMsgWriteError});
    QCOMPARE(m_rec->texts(SerialMsgWriteError).first(), kWriteErrorClosed);
}

void tst_serial_link::killedMidCommandThenReconnect()
{
    QVERIFY(openSim({}, 1.0));
    g_Config.m_serialPort = m_sim->link();
    // Reconnect as the main window does: open the configured port when it is listed.
    connect(m_serial.get(), &QSerial::sigOnDeviceChanged, this, [this] {
        // The IsConnected check keeps a repeated notice from opening the link again. A second Open
        // would succeed and send another connected message, and the count of 2 below would be
        // wrong.
        for (const QextPortInfo& p : m_serial->GetUsedCom())
            if (p.portName == g_Config.m_serialPort && !m_serial->IsConnected())
                m_serial->Open(p.portName, 115200);
    });
    m_serial->Initial();
    QVERIFY(m_serial->sendCommand("M21 G90 G01 X90 Y0 Z0 A0 B0 C0 F100"));
    // The move must still be running here, which is why this test opens the simulator with a
    // timeScale of 1.0; otherwise it would not be killed in the middle of a command.
    QVERIFY(status().startsWith("<Run,"));

    m_sim->killHard();
    QTRY_COMPARE(m_rec->texts(SerialMsgDisconnected), QStringList{"close serial success!"});
    QVERIFY(!m_serial->sendCommand("?"));
    QCOMPARE(m_rec->texts(SerialMsgWriteError), QStringList{kWriteErrorClosed});

    // The restarted simulator has to offer the same port name as before, because the handler opens
    // nothing but the configured one. The test itself doesn't call Open again.
    QVERIFY(m_sim->start());
    QTRY_VERIFY_WITH_TIMEOUT(m_serial->IsConnected(), 5000);
    QCOMPARE(m_rec->count(SerialMsgConnected), 2);
    // A new process has no part of the interrupted move, so the arm reports Idle and not Run.
    QVERIFY(status().startsWith("<Idle,"));
    m_serial->Destroy();
}

void tst_serial_link::blockSendCommandStoresProgram()
{
    QVERIFY(openSim());
    // Raised on the test's thread, where the receiver lives, and read on the script thread, hence
    // atomic. The other results are plain variables, since they are read after the script thread
    // has finished.
    std::atomic<int> oks{0};
    connect(m_serial.get(), &QSerial::sigMessage, this, [&oks](int kind, QString text) {
        if (kind == SerialMsgReceived && text.contains("ok"))
            ++oks;
    });
    bool opened = false;
    bool closed = false;
    QByteArray openReply;
    QByteArray closeReply;
    QSerial* serial = m_serial.get();
    std::unique_ptr<QThread> script(QThread::create([&] {
        opened = serial->blockSendCommand("O120prog", openReply);
        const QStringList body{"M21 G90 G01 X1 Y0 Z0 A0 B0 C0 F2000", "M3", "M5"};
        for (int i = 0; i < body.size(); ++i) {
            serial->sendCommand(body.at(i));
            // Waits until this line's ok has arrived, one for the first line, two for the second.
            // Otherwise a late ok from the body could be taken as the reply to the closing
            // command.
            while (oks < i + 1)
                QThread::msleep(1);
        }
        closed = serial->blockSendCommand("O121", closeReply);
    }));
    script->start();
    // QTRY keeps the event loop running, and the script thread depends on that: the replies it
    // waits for are read on this thread.
    QTRY_VERIFY_WITH_TIMEOUT(script->isFinished(), 10000);
    QVERIFY(opened);
    QVERIFY(closed);
    QCOMPARE(openReply, QByteArray("ok\r\n"));
    QCOMPARE(closeReply, QByteArray("ok\r\n"));
    // The two blocking replies never became received lines.
    QCOMPARE(oks.load(), 3);
    QVERIFY(!m_rec->texts(SerialMsgSent).contains("O120prog"));
    QVERIFY(m_sim->log().contains("# stored program \"prog\" with 3 lines"));
    QCOMPARE(m_sim->received().first(), QString("O120prog"));
    QCOMPARE(m_sim->received().last(), QString("O121"));
}

void tst_serial_link::blockSendCommandEndsWhenPortCloses()
{
    QVERIFY(openSim({"noreply=1"}));
    // Both start with the opposite of what is expected, so the checks at the end show that the
    // call really set them.
    QByteArray reply = "stale";
    bool result = true;
    QSerial* serial = m_serial.get();
    std::unique_ptr<QThread> script(QThread::create([&] { result = serial->blockSendCommand("O120x", reply); }));
    QElapsedTimer clock;
    clock.start();
    script->start();
    // Close may come only after the simulator has the command; earlier, the command might not be
    // written at all and the wait would not be tested.
    QTRY_COMPARE(m_sim->received(), QStringList{"O120x"});
    m_serial->Close();
    QTRY_VERIFY(script->isFinished());
    // Ending in less than half the reply timeout shows that Close ended the wait and not the
    // timeout.
    QVERIFY(clock.elapsed() < QSerial::kBlockReplyTimeoutMs / 2);
    QVERIFY(!result);
    QVERIFY(reply.isEmpty());

    // Afterwards received lines reach sigMessage again.
    QVERIFY(m_serial->Open(m_sim->link(), 115200));
    QVERIFY(status().startsWith("<Idle,"));
}

void tst_serial_link::blockSendCommandSplitAndHugeReplies()
{
    QVERIFY(openSim());
    QSerial* serial = m_serial.get();
    // Runs one blocking command on a script thread, reading as bytes come (no QTRY
    // sleeps), so that each byte of a bytewise reply is a read of its own.
    auto blockOnScriptThread = [serial](const QString& command, QByteArray* reply) {
        // The script thread writes to this local by reference, so the lambda must not return while
        // the thread runs; wait(1000) stands between the two. A thread still running after that
        // counts as a failure.
        bool ok = false;
        std::unique_ptr<QThread> script(QThread::create([&] { ok = serial->blockSendCommand(command, *reply); }));
        script->start();
        QElapsedTimer clock;
        clock.start();
        while (!script->isFinished() && clock.elapsed() < 10000)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        return script->wait(1000) && ok;
    };
    // One command text of two lines: the fault line acts first, then M3 answers.
    QByteArray split;
    QVERIFY(blockOnScriptThread("#fault bytewise=40\nM3", &split));
    // "o" and "k" came in different reads; the wait ends with the "k", and the line end
    // after it is an ordinary received line.
    QCOMPARE(split, QByteArray("ok"));
    QTRY_VERIFY(m_rec->texts(SerialMsgReceived).contains("\r"));

    QByteArray huge;
    QVERIFY(blockOnScriptThread("#fault bytewise=0 longline=3000000\nM3", &huge));
    // The simulator sends 3000000 'A' before the ok. The reply stops at kMaxBlockReply and is all
    // 'A', so the ok is not in it, yet the call succeeds: the end is recognised even when it no
    // longer fits.
    QCOMPARE(huge.size(), QSerial::kMaxBlockReply);
    QCOMPARE(huge.count('A'), huge.size());
    // The one line is the "\r" left over from the first command. The huge reply added none,
    // although it went far past what was kept.
    QCOMPARE(m_rec->count(SerialMsgReceived), 1);
}

// A far side that reads nothing fills the line; a blocking command then cannot be written
// whole, fails, and received lines reach sigMessage again.
void tst_serial_link::blockSendCommandShortWrite()
{
    int master = -1;
    int slave = -1;
    char name[256];
    QVERIFY(::openpty(&master, &slave, name, nullptr, nullptr) == 0);
    // The QVERIFY and QCOMPARE macros return from the function on failure, so the descriptors are
    // closed by a guard and not at the end.
    const auto closeFds = qScopeGuard([&] {
        ::close(master);
        ::close(slave);
    });
    QVERIFY(m_serial->Open(QString::fromLocal8Bit(name), 115200));
    const QString filler(4000, 'G');
    int sent = 0;
    // Stops at the first command that can't be written whole. The limit of 1000, about 4 MB, keeps
    // the loop from running on if the line never fills.
    while (sent < 1000 && m_serial->sendCommand(filler))
        ++sent;
    QVERIFY2(sent < 1000, "the line never filled");
    QCOMPARE(m_rec->count(SerialMsgWriteError), 1);

    QByteArray reply = "stale";
    QVERIFY(!m_serial->blockSendCommand("O120x", reply));
    // A command that could not be written leaves the reply as it was. This differs from a wait
    // that is cut short, where the reply is emptied.
    QCOMPARE(reply, QByteArray("stale"));
    QCOMPARE(m_rec->count(SerialMsgSent), sent); // no message of its own
    QCOMPARE(m_rec->count(SerialMsgWriteError), 1);

    const QByteArray ok = "ok\r\n";
    // Bytes written to the master side arrive at the port as received data. If the failed command
    // had left the link in its blocking mode, this ok would be collected as a reply and never
    // reach the recorder.
    QCOMPARE(::write(master, ok.constData(), size_t(ok.size())), ssize_t(ok.size()));
    QTRY_VERIFY(m_rec->texts(SerialMsgReceived).contains("ok\r"));
    m_serial->Close();
}

void tst_serial_link::scriptThreadSendsWhileGuiWaits()
{
    QVERIFY(openSim());
    const int n = 300;
    QSerial* serial = m_serial.get();
    std::atomic<int> sent{0};
    std::unique_ptr<QThread> script(QThread::create([&] {
        for (int i = 0; i < n; ++i)
            sent += serial->sendCommand("?") ? 1 : 0;
    }));
    script->start();
    // The GUI thread blocks on the script thread, as a stopping page does: no deadlock.
    QVERIFY(script->wait(10000));
    QCOMPARE(sent.load(), n);
    QThread* scriptThread = script.get();
    int sentMessages = 0;
    for (const Msg& m : m_rec->all()) {
        if (m.kind == SerialMsgSent) {
            // The message is emitted on the thread that called sendCommand. A receiver using a
            // direct connection must therefore expect calls from a script thread.
            QVERIFY(m.thread == scriptThread);
            ++sentMessages;
        }
    }
    QCOMPARE(sentMessages, n);
    // The 300 replies are read once QTRY runs the event loop again; none may have been lost while
    // this thread was blocked.
    QTRY_COMPARE(m_rec->received("<Idle,"), n);
}

// The QCoreApplication made here provides the event loop that the port's reads and the QTRY waits
// depend on.
QTEST_GUILESS_MAIN(tst_serial_link)
#include "tst_serial_link.moc"
