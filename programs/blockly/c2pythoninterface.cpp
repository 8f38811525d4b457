/*
 * Paces the script's commands against the replies of the arm. SendCommand on the script thread
 * claims m_callState by setting CallAwaitingOk, then sends; OnSerialMessage on the GUI thread
 * applies the reply rules, moves the state on and wakes the waiting side. Both change the state by
 * compare-and-exchange, so that a failure set in between is not overwritten. Init must run before
 * each script, because failure, call count and export settings otherwise carry over from the last
 * run.
 */
#include "c2pythoninterface.h"

#include "lastingwait.h"
#include "config.h"
#include "qserial.h"
#include "replyrules.h"
#include "replywords.h"

#include <QCoreApplication>
#include <QSaveFile>
#include <QThread>

#include <chrono>
#include <limits>

C2PythonInterface C2PythonInterface::m_kC2PythonInterface;

namespace {
// A wait looks at the state again after this long even when nobody woke it.
constexpr int kWaitRecheckMs = 50;
constexpr float kMaxCallsPerMs = 10.0f;
constexpr qint64 kQuietStartMs = 1000;
} // namespace

C2PythonInterface::C2PythonInterface()
{
    // Init moves m_initTime to the start of each run; m_createdTime stays and serves only to hold
    // back the early warning.
    m_initTime = now();
    m_createdTime = m_initTime;
}

C2PythonInterface::~C2PythonInterface() = default;

C2PythonInterface* C2PythonInterface::Instance()
{
    return &m_kC2PythonInterface;
}

void C2PythonInterface::setClock(Clock clock)
{
    m_clock = std::move(clock);
}

QDateTime C2PythonInterface::now() const
{
    return m_clock ? m_clock() : QDateTime::currentDateTime();
}

bool C2PythonInterface::Init()
{
    m_callCount = 0;
    m_initTime = now();
    m_warnOnce = true;
    m_pause = false;
    {
        QMutexLocker lock(&m_replyMutex);
        m_errorReply.clear();
    }
    m_failReason = FailNone;
    m_callState = CallReady;
    m_exportFile.clear();
    m_exportOnly = false;
    m_exportError.clear();
    m_export.reset(); // an export left unfinished is dropped
    return true;
}

bool C2PythonInterface::IncCallTime()
{
    ++m_callCount; // refused calls count too
    const qint64 elapsed = m_initTime.msecsTo(now());
    // The limit is an average since Init: 20 calls after 2 ms give 10 and pass, 25 give 12.5 and
    // are refused. With no time elapsed, or a clock set back, the rate counts as infinite, which
    // also avoids a division by zero.
    const float rate = elapsed <= 0 ? std::numeric_limits<float>::infinity()
                                    : static_cast<float>(m_callCount) / static_cast<float>(elapsed);
    if (rate <= kMaxCallsPerMs)
        return true;
    // Logged at most once per run, and not in the first second of the bridge's life; the call is
    // refused either way.
    if (m_warnOnce && m_createdTime.msecsTo(now()) > kQuietStartMs) {
        m_warnOnce = false;
        emit sigLogInfo(tr("c funtions are called too fast to be called, pls check your script!"));
    }
    return false;
}

void C2PythonInterface::noteExportError(const QString& reason)
{
    // The first reason is kept. Once it is set, SendCommand writes nothing more to the export and
    // finishExport drops it.
    if (m_exportError.isEmpty())
        m_exportError = reason;
}

void C2PythonInterface::wake()
{
    // Taking the lock orders the change before a waiter's check or after its wait began.
    { std::lock_guard<std::mutex> lock(m_waitMutex); }
    m_waitCondition.notify_all();
}

void C2PythonInterface::waitWhile(const std::function<bool()>& condition)
{
    std::unique_lock<std::mutex> lock(m_waitMutex);
    // The condition is checked with m_waitMutex held, and wait_for gives the mutex up while it
    // sleeps. The condition must therefore not call wake(), which takes the same mutex.
    while (condition())
        m_waitCondition.wait_for(lock, std::chrono::milliseconds(kWaitRecheckMs));
}

void C2PythonInterface::waitForReply()
{
    waitWhile([this] { return m_callState.load() == CallAwaitingOk; });
}

bool C2PythonInterface::SendCommand(const char* text)
{
    if (!text)
        return false;
    if (m_export && m_exportError.isEmpty()) {
        // Flushed per command, so a stopped run still puts every command so far in place.
        if (m_export->write(text) < 0 || m_export->write("\n") != 1 || !m_export->flush())
            noteExportError(m_export->errorString());
    }
    // An export-only run leaves here, before the rate limit and the pause, so it needs no reply
    // from the arm.
    if (m_exportOnly)
        return true;
    if (!IncCallTime())
        return false;
    waitWhile([this] { return m_pause.load(); });
    for (;;) {
        // This wait also ends on CallFailed, so the state is read afresh and tested before
        // anything is claimed.
        waitWhile([this] { return m_callState.load() == CallAwaitingOk; });
        int state = m_callState.load();
        if (state == CallFailed)
            return false;
        if (state == CallAwaitingOk)
            continue;
        // A CallFailed written meanwhile by the GUI thread makes the exchange fail.
        m_awaitsStatus = isStatusQuery(QString::fromUtf8(text));
        // Claimed before sending, so that even an immediate "ok" finds CallAwaitingOk.
        // m_awaitsStatus is set earlier for the same reason: the reply rules read it with the
        // state.
        if (m_callState.compare_exchange_strong(state, CallAwaitingOk))
            break;
    }
    // A failed write comes back as a SerialMsgWriteError and fails the next command.
    g_QSerial.sendCommand(QString::fromUtf8(text));
    return true;
}

void C2PythonInterface::fail(FailReason reason, const QString& reply)
{
    int none = FailNone;
    // Only the first caller after Init gets past FailNone. Reason and reply are stored before
    // CallFailed, so a script thread refused by that state finds them ready.
    if (m_failReason.compare_exchange_strong(none, reason) && reason == FailErrorReply) {
        QMutexLocker lock(&m_replyMutex);
        m_errorReply = reply.trimmed();
    }
    m_callState = CallFailed;
    wake();
}

QString C2PythonInterface::errorReply() const
{
    QMutexLocker lock(&m_replyMutex);
    return m_errorReply;
}

void C2PythonInterface::Log(const char* text)
{
    if (text)
        emit sigLogInfo(QString::fromUtf8(text));
}

void C2PythonInterface::SendGCode(QString text)
{
    g_QSerial.sendCommand(text);
}

void C2PythonInterface::setExportGCodeFile(QString path)
{
    if (path.isEmpty())
        return;
    m_exportFile = path;
    m_export = std::make_unique<QSaveFile>(path);
    if (!m_export->open(QIODevice::WriteOnly))
        noteExportError(m_export->errorString());
}

bool C2PythonInterface::finishExport(bool keep)
{
    if (!m_export)
        return m_exportError.isEmpty();
    // Moving the file out leaves m_export null on every path, so a second call does nothing to the
    // file and answers from m_exportError alone.
    const std::unique_ptr<QSaveFile> file = std::move(m_export);
    if (!keep || !m_exportError.isEmpty()) {
        file->cancelWriting(); // the temporary file goes with the object
        return false;
    }
    if (!file->commit()) {
        noteExportError(file->errorString());
        return false;
    }
    return true;
}

void C2PythonInterface::OnSerialMessage(int kind, QString text)
{
    // Timing begins when the link reports the command as sent, not when SendCommand hands it over.
    if (kind == SerialMsgSent && m_callState.load() == CallAwaitingOk) {
        if (!m_lasting) {
            m_lasting = std::make_unique<LastingWait>();
            connect(m_lasting.get(), &LastingWait::lasting, this, [this](QString what, QDateTime since) {
                // Told only while that command still waits.
                if (m_callState.load() == CallAwaitingOk)
                    emit sigLogInfo(tr("The program has waited since %1 for the arm's reply to \"%2\"; STOP ends the wait.")
                                        .arg(LastingWait::sinceText(since), what));
            });
        }
        m_lasting->start(text);
    }
    int state = m_callState.load();
    for (;;) {
        // When the exchange below fails, it loads the current value into state, and the rules are
        // applied again to that. If the script or a failure changed the state meanwhile, the
        // message is judged by the new one.
        const ReplyOutcome outcome = applyReplyRules(state, kind, text, m_awaitsStatus.load());
        if (outcome.statusQuery) {
            if (!m_requery) {
                m_requery = std::make_unique<StatusRequery>();
                connect(m_requery.get(), &StatusRequery::due, this, [this] {
                    // A STOP or failure meanwhile ends the polling.
                    if (m_callState.load() == CallFinalPoll)
                        SendGCode(g_Config.m_gcodeQuery);
                });
            }
            m_requery->request();
        }
        if (outcome.state == state)
            return;
        if (outcome.state == CallFailed) {
            // A failing message of kind SerialMsgReceived is the arm's own error reply, so its
            // text is kept for the script; any other kind counts as a lost link.
            fail(kind == SerialMsgReceived ? FailErrorReply : FailLinkLost, text);
            return;
        }
        // "ok": keep a CallFailed that came in between.
        if (m_callState.compare_exchange_strong(state, outcome.state)) {
            wake();
            return;
        }
    }
}
