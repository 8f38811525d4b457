#pragma once

#include "linktypes.h"

#include <QDateTime>
#include <QMutex>
#include <QObject>
#include <QString>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

class LastingWait;
class QSaveFile;
class StatusRequery;

// The command pacing bridge between Blockly scripts and the arm: one command at a time,
// each after the controller answered the previous one with "ok". An error reply, a lost
// link or STOP (m_callState := CallFailed) fails every further command. Also limits the
// call rate, copies commands into the export file and passes script log texts on.
//
// Threads: lives on the GUI thread (OnSerialMessage runs there); the script thread runs
// Init, SendCommand, Log, IncCallTime, setExportGCodeFile and SendGCode. m_callState and
// m_pause are shared; the other fields belong to the script thread while a run lasts.
class C2PythonInterface : public QObject
{
    Q_OBJECT
public:
    using Clock = std::function<QDateTime()>;

    // Why the commands of a run fail (m_failReason), set once per run with CallFailed.
    enum FailReason { FailNone = 0, FailStopped = 1, FailLinkLost = 2, FailErrorReply = 3 };

    C2PythonInterface();
    ~C2PythonInterface() override;

    static C2PythonInterface* Instance();

    // Resets the bridge for a new run; always true.
    bool Init();
    // Exports, paces and sends one command (UTF-8, no line end). False when refused.
    bool SendCommand(const char* text);
    // Fails every further command of the run; the first reason of a run is kept, with the
    // error reply for FailErrorReply. GUI thread.
    void fail(FailReason reason, const QString& reply = QString());
    // The error reply that failed the run. Any thread.
    QString errorReply() const;

    // Passes a log text (UTF-8) on: every text, in order; the rate limit is for commands.
    void Log(const char* text);
    // Counts one call; false when the run's average exceeds 10 calls per millisecond.
    bool IncCallTime();
    // Sends at once: no export, pacing or rate limit.
    void SendGCode(QString text);
    // Sets the export file; an empty path changes nothing. The commands go into a temporary
    // file beside it, which finishExport puts in place.
    void setExportGCodeFile(QString path);
    // At the end of the run: with keep, puts the export file in place unless writing it
    // failed; otherwise, or on a failure, drops it and leaves the old file as it was. True
    // when the file is in place (or there was no export).
    bool finishExport(bool keep = true);

    // Why the export file misses commands of this run; empty when it holds them all.
    QString exportError() const { return m_exportError; }
    // The time source of the rate limit; null puts the system clock back.
    void setClock(Clock clock);

    // Wakes the script thread's waits after m_callState or m_pause changed. A change made
    // without it is still seen, within kWaitRecheckMs.
    void wake();
    // Blocks until no command waits for its reply (or the run failed). Script thread.
    void waitForReply();

    QDateTime m_initTime;
    int m_callCount = 0;
    QDateTime m_createdTime;
    bool m_warnOnce = true;
    std::atomic<int> m_callState{CallReady};
    std::atomic<bool> m_pause{false};
    std::atomic<int> m_failReason{FailNone};
    // The command awaiting its reply is the status query: its report releases it.
    std::atomic<bool> m_awaitsStatus{false};
    QString m_exportFile;
    bool m_exportOnly = false;

    static C2PythonInterface m_kC2PythonInterface;

signals:
    void sigLogInfo(QString text);

public slots:
    void OnSerialMessage(int kind, QString text);

private:
    QDateTime now() const;
    void waitWhile(const std::function<bool()>& condition);

    std::mutex m_waitMutex;
    std::condition_variable m_waitCondition;
    void noteExportError(const QString& reason);

    Clock m_clock;
    QString m_exportError;
    mutable QMutex m_replyMutex;
    QString m_errorReply; // guarded by m_replyMutex
    std::unique_ptr<QSaveFile> m_export; // the export being written, until finishExport
    std::unique_ptr<StatusRequery> m_requery; // made on the GUI thread when first needed
    std::unique_ptr<LastingWait> m_lasting;   // likewise
};
