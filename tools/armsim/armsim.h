#pragma once

#include "simkin.h"
#include "simsettings.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

// The arm controller's behaviour on its serial line, without the line itself: bytes in
// through receive(), bytes out through output(). Commands run one after another; a move
// takes distance / feed times the time scale (0 = instant) and answers "ok" when done.
// "G4 P<seconds>" dwells for seconds times the time scale, then answers "ok".
// The status query and stop are handled on arrival, also while a move runs.
// Status joint fields come as A, B, C (joints 4-6), rail, X, Y, Z (joints 1-3): the order in
// which the program's panel reads them back into its jog line. Entering cartesian mode
// answers the zero position ("X:", "Z:") before "ok", as the zero query M114 does.
//
// Faults (applyFault, from --fault or a "#fault <spec>" line):
//   latency=MS      every reply waits MS ms
//   noreply[=N]     the next N commands (default: all) get no reply at all
//   error[=TEXT]    the next command is refused with TEXT (default "error: injected fault")
//   garbage         sends invalid UTF-8 with a NUL byte inside, then a line end, now
//   flood=N         sends N short lines now
//   stream=R:S      sends R status lines per second for S seconds, paced every 10 ms
//   longline=N      sends N bytes without a line end now
//   bytewise[=MS]   replies go out one byte per write, MS ms apart (default 2; 0 = off)
//   nulok[=N]       the next N "ok" replies (default 1) come in one write after a status
//                   line with a NUL and junk behind it: "<Idle,...>\0junk\r\nok\r\n"
//   nulthenok[=N]   likewise, but the status line and junk have no line end and the "ok"
//                   follows in a write of its own 50 ms later: "<Idle,...>\0junk", "ok\r\n"
//   longok=N        the next "ok" reply comes after N bytes of garbage on its line, in one write
//   close           drops the line now
//   closeafter=N    drops the line on receipt of the N-th command from now
//   clear           back to normal
class ArmSim : public QObject
{
    Q_OBJECT
public:
    using Values = SimKinematics::Values;
    static constexpr int kMaxLineBytes = 4096;
    static constexpr int kMaxQueued = 256;

    ArmSim(const SimSettings& settings, double timeScale, QObject* parent = nullptr);

    void receive(const QByteArray& bytes);
    bool applyFault(const QString& spec, QString* error);

    QString statusLine() const;
    const QMap<QString, QStringList>& programs() const { return m_programs; }

signals:
    void output(const QByteArray& bytes);
    // One line for the log: each received line as it came, notes beginning "# ".
    void logLine(const QString& text);
    void dropLine();

private:
    struct Pending
    {
        QString line;
        bool silent = false;
        QString refusal; // replaces the command's work and replies when set
    };
    struct Motion
    {
        bool active = false;
        Values from{};
        Values to{};
        double railFrom = 0;
        double railTo = 0;
        qint64 startMs = 0;
        double durationMs = 0;
        bool okWhenDone = true;
        bool silent = false;
        bool poseExact = false; // a cartesian move ends exactly on its commanded pose
        Values pose{};
    };

    void handleLine(const QString& line);
    void runQueue();
    // Carries out one queued command; replies at once or starts a motion.
    void execute(const Pending& cmd);
    bool executeGCode(const Pending& cmd, const QString& line);
    void startMotion(const Values& to, double railTo, double feed, bool okWhenDone, bool silent,
                     bool poseExact, const Values& pose);
    // A dwell of ms: the queue waits and answers "ok" after it.
    void startDwell(double ms, bool silent);
    void finishMotion();
    void completeMotion();
    void haltMotion();
    void reply(const QString& text, bool silent = false);
    // Sends an "ok" reply through the first of m_okFaults.
    void sendFaultyOk(const QByteArray& ok);
    void send(const QByteArray& bytes);
    void pumpBytewise();
    void pumpStream();
    void replyZeroPosition(bool silent);
    Values currentJoints() const;
    double currentRail() const;
    Values currentPose() const;
    QString checkLimits(const Values& joints) const;

    SimSettings m_settings;
    SimKinematics m_kin;
    double m_timeScale;
    QString m_angleWord;
    QString m_cartesianWord;

    QByteArray m_inbuf;
    bool m_discarding = false;
    QList<Pending> m_queue;

    Values m_joints{};
    double m_rail = 0;
    bool m_poseExact = false;
    Values m_pose{};
    int m_runMode = 0;
    bool m_relative = false;
    double m_feed = 2000;
    QMap<QString, QString> m_settingsStore; // "$n=v"
    QString m_lastTrigger;

    Motion m_motion;
    QElapsedTimer m_clock;
    QTimer m_motionTimer;

    bool m_storing = false;
    QString m_storeName;
    QStringList m_storeLines;
    QMap<QString, QStringList> m_programs;

    int m_latencyMs = 0;
    int m_noReply = 0; // -1 all, N next N
    QStringList m_refusals;
    bool m_bytewise = false;
    QByteArray m_bytewiseQueue;
    QTimer m_bytewiseTimer;
    int m_closeAfter = -1;
    struct OkFault
    {
        enum Kind { NulSameWrite, NulThenOk, LongLine } kind;
        int bytes = 0;
    };
    QList<OkFault> m_okFaults;
    QTimer m_streamTimer;
    int m_streamPerSlice = 0;
    int m_streamSlices = 0;
};
