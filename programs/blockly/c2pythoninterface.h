#pragma once

#include "linktypes.h"

#include <QDateTime>
#include <QObject>
#include <QString>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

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

    C2PythonInterface();
    ~C2PythonInterface() override;

    static C2PythonInterface* Instance();

    // Resets the bridge for a new run; always true.
    bool Init();
    // Exports, paces and sends one command (UTF-8, no line end). False when refused.
    bool SendCommand(const char* text);
    // Passes a log text (UTF-8) on: every text, in order; the rate limit is for commands.
    void Log(const char* text);
    // Counts one call; false when the run's average exceeds 10 calls per millisecond.
    bool IncCallTime();
    // Sends at once: no export, pacing or rate limit.
    void SendGCode(QString text);
    // Sets the export file and empties it; an empty path changes nothing.
    void setExportGCodeFile(QString path);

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
    std::unique_ptr<StatusRequery> m_requery; // made on the GUI thread when first needed
};
