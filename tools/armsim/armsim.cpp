/*
 * Plays the arm's controller on a byte stream: received bytes are cut into lines, each line is
 * answered at once or queued, and queued commands run one at a time. A move or dwell holds the
 * queue until its timer ends it or a stop halts it, and positions reported meanwhile are
 * interpolated from the clock. Answers go out through reply() and send(), where injected faults
 * delay, spoil or swallow them. Joints, rail, mode and feed carry over from one command to the
 * next, so the order of the queue decides what a line means.
 */
#include "armsim.h"

#include "gcodeline.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace {

// Joint ranges of the simulated controller, in its own convention (joint 2 carries +90,
// joint 5 -90), matching what the program's solver accepts.
constexpr double kJointMin[6] = {-180, -90, -230, -150, -250, -180};
constexpr double kJointMax[6] = {180, 90, 80, 150, 70, 180};
constexpr double kRailLimit = 1e6;
constexpr char kZeroQueryWord[] = "M114";

// "M21" for a configured text that is one G-code word, else empty.
QString singleWord(const QString& text)
{
    QList<GWord> words;
    QString error;
    if (!parseGWords(text, &words, &error) || words.size() != 1)
        return QString();
    return words.first().letter + QString::number(words.first().value);
}

// Formats a word the same way as singleWord(), so that a parsed word can be compared as text with
// the configured mode words and trigger codes.
QString wordKey(const GWord& w)
{
    return w.letter + QString::number(w.value);
}

// The parameter is a reference to an array of six, which keeps the size that std::begin and
// std::end need; a plain pointer would lose it.
bool anyAxisIn(const bool (&given)[6])
{
    return std::any_of(std::begin(given), std::end(given), [](bool b) { return b; });
}

QString num(double v)
{
    return QString::number(v, 'f', 2);
}

} // namespace

// A negative time scale counts as 0, and at 0 moves and dwells end inside the call that starts
// them. The two mode words stay empty when their setting is not a single G-code word;
// executeGCode() then skips that comparison.
ArmSim::ArmSim(const SimSettings& settings, double timeScale, QObject* parent)
    : QObject(parent),
      m_settings(settings),
      m_kin(settings.links),
      m_timeScale(std::max(0.0, timeScale)),
      m_angleWord(singleWord(settings.angle)),
      m_cartesianWord(singleWord(settings.cartesian))
{
    m_clock.start();
    m_motionTimer.setSingleShot(true);
    m_motionTimer.setTimerType(Qt::PreciseTimer);
    connect(&m_motionTimer, &QTimer::timeout, this, &ArmSim::finishMotion);
    m_bytewiseTimer.setInterval(2);
    connect(&m_bytewiseTimer, &QTimer::timeout, this, &ArmSim::pumpBytewise);
    m_streamTimer.setInterval(10);
    m_streamTimer.setTimerType(Qt::PreciseTimer);
    connect(&m_streamTimer, &QTimer::timeout, this, &ArmSim::pumpStream);
}

// Sends one slice of the "stream" fault. The status line is built once per slice, so all its
// copies in that slice carry the same position.
void ArmSim::pumpStream()
{
    if (m_streamSlices <= 0) {
        m_streamTimer.stop();
        return;
    }
    --m_streamSlices;
    const QByteArray line = statusLine().toUtf8() + "\r\n";
    send(line.repeated(m_streamPerSlice));
}

// Input may be split anywhere: "M3\nM2" followed by "1\n" gives the lines "M3" and "M21". The
// unfinished tail stays in m_inbuf for the next call.
void ArmSim::receive(const QByteArray& bytes)
{
    m_inbuf += bytes;
    int start = 0;
    for (;;) {
        const int nl = m_inbuf.indexOf('\n', start);
        if (nl < 0)
            break;
        QByteArray line = m_inbuf.mid(start, nl - start);
        start = nl + 1;
        // This newline ends the overlong line whose start was already dropped, so the rest of it
        // is skipped and normal reading resumes with the next line.
        if (m_discarding) {
            m_discarding = false;
            continue;
        }
        if (line.endsWith('\r'))
            line.chop(1);
        handleLine(QString::fromUtf8(line));
    }
    m_inbuf.remove(0, start);
    // Only the tail without a newline is measured here, since complete lines have been taken out.
    // The flag is set once per overlong line, so the error is sent once however many more pieces
    // of it arrive.
    if (!m_discarding && m_inbuf.size() > kMaxLineBytes) {
        m_discarding = true;
        emit logLine(QStringLiteral("# line longer than %1 bytes dropped").arg(kMaxLineBytes));
        reply(QStringLiteral("error: line too long"));
    }
    if (m_discarding)
        m_inbuf.clear();
}

// Fault lines are taken out before anything is counted, so they use up no "closeafter", "noreply"
// or "error" and get no reply on the wire.
void ArmSim::handleLine(const QString& line)
{
    emit logLine(line);
    if (line.startsWith(QLatin1String("#fault"))) {
        const QStringList specs = line.mid(6).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        for (const QString& spec : specs) {
            QString error;
            if (!applyFault(spec, &error))
                emit logLine(QStringLiteral("# bad fault: ") + error);
        }
        return;
    }
    const QString command = line.trimmed();
    if (command.isEmpty())
        return;
    // The command that brings the count to zero is lost with the line: with closeafter=3 two
    // commands are served and the third is neither run nor answered. Setting -1 disarms the count.
    if (m_closeAfter > 0 && --m_closeAfter == 0) {
        m_closeAfter = -1;
        emit logLine(QStringLiteral("# line dropped"));
        emit dropLine();
        return;
    }

    Pending p;
    p.line = command;
    // Silence and refusal are fixed when the command arrives and travel with it through the queue,
    // so they hit the commands in the order sent, whenever those run. A negative count is not
    // decremented and silences every command until the fault is changed or cleared.
    if (m_noReply != 0) {
        p.silent = true;
        if (m_noReply > 0)
            --m_noReply;
    }
    if (!m_refusals.isEmpty())
        p.refusal = m_refusals.takeFirst();

    // The status query and stop act at once, also during a move.
    if (command == m_settings.query) {
        reply(p.refusal.isEmpty() ? statusLine() : p.refusal, p.silent);
        return;
    }
    // Halting comes first, so an interrupted move gets its own "ok" before the one for the stop.
    // Commands still waiting in the queue are dropped without a reply. A refused stop leaves both
    // the move and the queue alone.
    if (command == m_settings.stop) {
        if (p.refusal.isEmpty()) {
            haltMotion();
            m_queue.clear();
        }
        reply(p.refusal.isEmpty() ? QStringLiteral("ok") : p.refusal, p.silent);
        return;
    }
    // The command now moving has already left the queue, so it does not count towards the limit.
    if (m_queue.size() >= kMaxQueued) {
        reply(QStringLiteral("error: queue full"), p.silent);
        return;
    }
    m_queue.append(p);
    runQueue();
}

// Commands that take no time finish inside execute() and the loop goes straight on; a timed move
// sets m_motion.active and ends the loop, and finishMotion() calls back here when it is over.
void ArmSim::runQueue()
{
    while (!m_motion.active && !m_queue.isEmpty())
        execute(m_queue.takeFirst());
}

// The checks run from special to general: refusal, program storage, whole-line commands, settings,
// and G-code for what is left. Storage has to come before the others, because a line inside an
// open program is kept and not run.
void ArmSim::execute(const Pending& cmd)
{
    const QString& line = cmd.line;
    if (!cmd.refusal.isEmpty()) {
        reply(cmd.refusal, cmd.silent);
        return;
    }
    if (m_storing) {
        // Closing the program files its lines under the name given at O120, replacing an earlier
        // program of that name. Query and stop lines do not get this far, since handleLine()
        // answers them itself.
        if (line == QLatin1String("O121")) {
            m_storing = false;
            m_programs[m_storeName] = m_storeLines;
            emit logLine(QStringLiteral("# stored program \"%1\" with %2 lines").arg(m_storeName, QString::number(m_storeLines.size())));
        } else if (line.startsWith(QLatin1String("O120"))) {
            reply(QStringLiteral("error: a program is open already"), cmd.silent);
            return;
        } else {
            m_storeLines.append(line);
        }
        reply(QStringLiteral("ok"), cmd.silent);
        return;
    }
    if (line.startsWith(QLatin1String("O120"))) {
        m_storing = true;
        m_storeName = line.mid(4);
        m_storeLines.clear();
        reply(QStringLiteral("ok"), cmd.silent);
        return;
    }
    if (line == QLatin1String("O121")) {
        reply(QStringLiteral("error: no program open"), cmd.silent);
        return;
    }
    // okWhenDone is false here because the "ok" is already out; a second one at the end of the
    // move would be taken for the next command's reply. The rail keeps its place, and at time
    // scale 1 a joint 60 degrees from zero needs 60 / 2000 * 60000 = 1800 ms.
    if (line == m_settings.reset) {
        // Homing is acknowledged at once; the arm then runs until it reports Idle.
        reply(QStringLiteral("ok"), cmd.silent);
        startMotion(Values{}, m_rail, 2000, false, cmd.silent, false, Values{});
        return;
    }
    if (line == m_settings.angle || line == m_settings.cartesian) {
        m_runMode = line == m_settings.angle ? 0 : 1;
        // Entering cartesian mode, the controller tells the zero position, as for M114.
        if (m_runMode == 1)
            replyZeroPosition(cmd.silent);
        reply(QStringLiteral("ok"), cmd.silent);
        return;
    }
    if (line == m_settings.start || line == m_settings.calibrationStart || line == m_settings.calibrationFinish
        || line == m_settings.grab || line == m_settings.release || m_settings.triggerCodes.contains(line)) {
        m_lastTrigger = line;
        reply(QStringLiteral("ok"), cmd.silent);
        return;
    }
    // Any name of letters and digits is accepted and kept as text, even with an empty value.
    // statusLine() reads "50" and "45" back, so "$50=2" makes the next report say Tool:2.
    if (line.startsWith(QLatin1Char('$'))) {
        static const QRegularExpression setting(QStringLiteral("^\\$([A-Za-z0-9]+)=(\\S*)$"));
        const QRegularExpressionMatch m = setting.match(line);
        if (!m.hasMatch()) {
            reply(QStringLiteral("error: unknown setting"), cmd.silent);
            return;
        }
        m_settingsStore[m.captured(1)] = m.captured(2);
        reply(QStringLiteral("ok"), cmd.silent);
        return;
    }
    executeGCode(cmd, line);
}

// Works in three stages: read all words into locals, store the modal values, then check the target
// and start the move. A word refused in the first stage therefore leaves m_runMode, m_relative and
// m_feed as they were. Returns false when an error or limit text was the answer.
bool ArmSim::executeGCode(const Pending& cmd, const QString& line)
{
    QList<GWord> words;
    QString bad;
    if (!parseGWords(line, &words, &bad)) {
        reply(QStringLiteral("error: bad command at \"%1\"").arg(bad.left(40)), cmd.silent);
        return false;
    }
    int mode = m_runMode;
    bool relative = m_relative;
    bool zeroQuery = false;
    bool axisGiven[6] = {false, false, false, false, false, false};
    double axis[6] = {0, 0, 0, 0, 0, 0};
    bool railGiven = false;
    double rail = 0;
    bool dwell = false;
    bool dwellGiven = false;
    double dwellSeconds = 0;
    double feed = m_feed;
    static const QString axisLetters = QStringLiteral("XYZABC");
    for (const GWord& w : words) {
        const QString key = wordKey(w);
        // The index in "XYZABC" doubles as the index into the joints (J1 to J6) or the pose (x, y,
        // z, A, B, C), depending on the mode. M and G are not in that list, so they cannot be
        // mistaken for axes.
        const int a = axisLetters.indexOf(w.letter);
        if (w.letter == QLatin1Char('M')) {
            if (!m_angleWord.isEmpty() && key == m_angleWord)
                mode = 0;
            else if (!m_cartesianWord.isEmpty() && key == m_cartesianWord)
                mode = 1;
            else if (key == QLatin1String(kZeroQueryWord))
                zeroQuery = true;
            else if (m_settings.triggerCodes.contains(key))
                m_lastTrigger = key;
            else {
                reply(QStringLiteral("error: unsupported %1").arg(key), cmd.silent);
                return false;
            }
        } else if (w.letter == QLatin1Char('G')) {
            if (w.value == 90)
                relative = false;
            else if (w.value == 91)
                relative = true;
            else if (w.value == 4)
                dwell = true;
            else if (w.value != 0 && w.value != 1) {
                reply(QStringLiteral("error: unsupported %1").arg(key), cmd.silent);
                return false;
            }
        } else if (a >= 0) {
            axisGiven[a] = true;
            axis[a] = w.value;
        } else if (w.letter == QLatin1Char('D')) {
            railGiven = true;
            rail = w.value;
        } else if (w.letter == QLatin1Char('F')) {
            // The feed is taken over further down only when positive, so F0 keeps the previous
            // one.
            feed = w.value;
        } else if (w.letter == QLatin1Char('P') && dwell) {
            // P counts only after a G4 earlier in the same line; without it the word is refused as
            // unsupported.
            dwellGiven = true;
            dwellSeconds = w.value;
        } else {
            reply(QStringLiteral("error: unsupported %1").arg(key), cmd.silent);
            return false;
        }
    }
    // "G4 P<seconds>": the queue waits, the arm stays where it is.
    if (dwell) {
        if (!dwellGiven || !std::isfinite(dwellSeconds) || dwellSeconds < 0 || anyAxisIn(axisGiven) || railGiven) {
            reply(QStringLiteral("error: bad dwell"), cmd.silent);
            return false;
        }
        // A dwell returns before the modal values are stored, so a G91 or F in the same line has
        // no lasting effect. "G4 P0.5" waits 500 ms at time scale 1 and not at all at 0.
        startDwell(dwellSeconds * 1000.0 * m_timeScale, cmd.silent);
        return true;
    }
    // A mode word selects the meaning of the axis words and stays; a rail or conveyor
    // command ("M21G01G90D..") leaves the arm's mode alone.
    if (anyAxisIn(axisGiven))
        m_runMode = mode;
    // From here on G90/G91 and the feed hold for later lines too, also when the target below is
    // refused.
    m_relative = relative;
    if (feed > 0)
        m_feed = feed;

    // The zero position is answered without a move, so axis or rail words in the same line change
    // no position.
    if (zeroQuery) {
        replyZeroPosition(cmd.silent);
        reply(QStringLiteral("ok"), cmd.silent);
        return true;
    }

    const bool anyAxis = anyAxisIn(axisGiven);
    // Axes that the line does not name keep their present value, because the target starts as a
    // copy of the current position.
    Values joints = m_joints;
    Values pose{};
    bool poseExact = false;
    if (anyAxis) {
        if (mode == 0) {
            for (int i = 0; i < 6; ++i)
                if (axisGiven[i])
                    joints[i] = relative ? joints[i] + axis[i] : axis[i];
        } else {
            // Starting from the commanded pose where it is known keeps solver rounding from adding
            // up over a chain of relative moves.
            pose = currentPose();
            for (int i = 0; i < 6; ++i)
                if (axisGiven[i])
                    pose[i] = relative ? pose[i] + axis[i] : axis[i];
            if (!m_kin.inverse(pose, &joints)) {
                reply(QStringLiteral("OUT OF WORKSPACE"), cmd.silent);
                return false;
            }
            poseExact = true;
        }
        // Solved cartesian targets pass the same joint limits as typed joint targets, and a
        // refused one moves nothing.
        const QString limit = checkLimits(joints);
        if (!limit.isEmpty()) {
            reply(limit, cmd.silent);
            return false;
        }
    }
    // A rail target is checked after the joints, and a failure in either stops the whole line, so
    // arm and rail start together or not at all.
    double railTo = m_rail;
    if (railGiven) {
        railTo = relative ? m_rail + rail : rail;
        if (std::fabs(railTo) > kRailLimit) {
            reply(QStringLiteral("Soft limit: rail %1").arg(num(railTo)), cmd.silent);
            return false;
        }
    }
    if (!anyAxis && !railGiven) {
        reply(QStringLiteral("ok"), cmd.silent);
        return true;
    }
    // completeMotion() overwrites the stored pose with that of the move, so a rail-only move has
    // to hand the exact pose on or it would be lost.
    if (!anyAxis && m_poseExact) {
        poseExact = true;
        pose = m_pose;
    }
    startMotion(joints, railTo, m_feed, true, cmd.silent, poseExact, pose);
    return true;
}

// The bounds themselves are allowed: J2 at 90 passes, while 120 gives "Soft limit: J2 120.00". The
// finite check is needed because comparisons with NaN are false and would let it through.
QString ArmSim::checkLimits(const Values& joints) const
{
    for (int i = 0; i < 6; ++i) {
        if (!std::isfinite(joints[i]) || joints[i] < kJointMin[i] || joints[i] > kJointMax[i])
            return QStringLiteral("Soft limit: J%1 %2").arg(i + 1).arg(num(joints[i]));
    }
    return QString();
}

// The longest part sets the time for all: the rail's way against either the straight x, y, z
// distance, when both ends have exact poses, or the largest joint change.
void ArmSim::startMotion(const Values& to, double railTo, double feed, bool okWhenDone, bool silent,
                         bool poseExact, const Values& pose)
{
    const Values from = m_joints;
    double distance = std::fabs(railTo - m_rail);
    if (poseExact && m_poseExact) {
        distance = std::max(distance, std::hypot(pose[0] - m_pose[0], pose[1] - m_pose[1], pose[2] - m_pose[2]));
    } else {
        for (int i = 0; i < 6; ++i)
            distance = std::max(distance, std::fabs(to[i] - from[i]));
    }
    m_motion = Motion();
    m_motion.from = from;
    m_motion.to = to;
    m_motion.railFrom = m_rail;
    m_motion.railTo = railTo;
    m_motion.okWhenDone = okWhenDone;
    m_motion.silent = silent;
    m_motion.poseExact = poseExact;
    m_motion.pose = pose;
    // Feed is in units per minute, hence the 60000 for milliseconds. A rail move of 100 at F2000
    // takes 100 / 2000 * 60000 = 3000 ms at time scale 1. The lower bound of 1 keeps a tiny feed
    // from dividing by almost nothing.
    m_motion.durationMs = m_timeScale * distance / std::max(feed, 1.0) * 60000.0;
    m_motion.active = true;
    if (m_motion.durationMs < 1) {
        completeMotion(); // the caller's loop runs the queue on
        return;
    }
    // Motions that reach this point last at least 1 ms, so the interpolation can divide by
    // durationMs. Rounding the timer up keeps it from being set shorter than the motion.
    m_motion.startMs = m_clock.elapsed();
    m_motionTimer.start(int(std::ceil(m_motion.durationMs)));
}

// A dwell is a motion from the current place to the same place, so it holds the queue, reports
// "Run" and can be halted like a move. Carrying the exact pose along lets it survive the wait.
void ArmSim::startDwell(double ms, bool silent)
{
    m_motion = Motion();
    m_motion.from = m_joints;
    m_motion.to = m_joints;
    m_motion.railFrom = m_rail;
    m_motion.railTo = m_rail;
    m_motion.okWhenDone = true;
    m_motion.silent = silent;
    m_motion.poseExact = m_poseExact;
    m_motion.pose = m_pose;
    m_motion.durationMs = ms;
    m_motion.active = true;
    if (ms < 1) {
        completeMotion();
        return;
    }
    m_motion.startMs = m_clock.elapsed();
    m_motionTimer.start(int(std::ceil(ms)));
}

// Unlike the immediate ending in startMotion(), no queue loop is running when the timer fires, so
// the waiting commands must be started from here.
void ArmSim::finishMotion()
{
    if (!m_motion.active)
        return;
    completeMotion();
    runQueue();
}

// The new state is stored before the "ok" goes out, since a faulty "ok" may build a status line at
// once, and that has to show Idle at the end position.
void ArmSim::completeMotion()
{
    m_motion.active = false;
    m_joints = m_motion.to;
    m_rail = m_motion.railTo;
    m_poseExact = m_motion.poseExact;
    m_pose = m_motion.pose;
    if (m_motion.okWhenDone)
        reply(QStringLiteral("ok"), m_motion.silent);
}

void ArmSim::haltMotion()
{
    if (!m_motion.active)
        return;
    m_motionTimer.stop();
    // Joints and rail must be read while the motion is still marked active; after that the getters
    // would return the stored values. The halted arm stands somewhere along the path, so the exact
    // pose no longer holds and is computed from the joints instead.
    m_joints = currentJoints();
    m_rail = currentRail();
    m_poseExact = false;
    m_motion.active = false;
    if (m_motion.okWhenDone)
        reply(QStringLiteral("ok"), m_motion.silent);
}

// Halfway through a move from 0 to 100 this gives 50. The clamp holds the end value if the timer
// fires late.
double ArmSim::currentRail() const
{
    if (!m_motion.active)
        return m_rail;
    const double t = std::clamp((m_clock.elapsed() - m_motion.startMs) / m_motion.durationMs, 0.0, 1.0);
    return m_motion.railFrom + (m_motion.railTo - m_motion.railFrom) * t;
}

ArmSim::Values ArmSim::currentJoints() const
{
    if (!m_motion.active)
        return m_joints;
    const double t = std::clamp((m_clock.elapsed() - m_motion.startMs) / m_motion.durationMs, 0.0, 1.0);
    Values v{};
    for (int i = 0; i < 6; ++i)
        v[i] = m_motion.from[i] + (m_motion.to[i] - m_motion.from[i]) * t;
    return v;
}

// At rest after a cartesian move the commanded numbers are returned as given, without a round trip
// through the solver. During a motion the pose follows from the interpolated joints.
ArmSim::Values ArmSim::currentPose() const
{
    if (!m_motion.active && m_poseExact)
        return m_pose;
    return m_kin.forward(currentJoints());
}

// Reports the tool position with all joints at 0, wherever the arm is now. The closing "ok" is
// left to the caller.
void ArmSim::replyZeroPosition(bool silent)
{
    const Values zero = m_kin.forward(Values{});
    reply(QStringLiteral("X:") + num(zero[0]), silent);
    reply(QStringLiteral("Z:") + num(zero[2]), silent);
}

// Each arg() call fills the lowest-numbered places still open, so the calls must stay in the order
// of the template. A setting that is missing or not a whole number is reported as 0.
QString ArmSim::statusLine() const
{
    const Values j = currentJoints();
    const Values p = currentPose();
    int tool = m_settingsStore.value(QStringLiteral("50")).toInt();
    int railMode = m_settingsStore.value(QStringLiteral("45")).toInt();
    // Joint fields in the order the program's panel reads them: A, B, C (joints 4-6), the
    // rail, then X, Y, Z (joints 1-3), so that a jog line sends back what was reported.
    return QStringLiteral("<%1,Joints:%2,%3,%4,%5,%6,%7,%8,Pose:%9,%10,%11,%12,%13,%14,Tool:%15,Rail:%16,Mode:%17>")
        .arg(m_motion.active ? QStringLiteral("Run") : QStringLiteral("Idle"))
        .arg(num(j[3]), num(j[4]), num(j[5]), num(currentRail()), num(j[0]), num(j[1]), num(j[2]))
        .arg(num(p[0]), num(p[1]), num(p[2]), num(p[3]), num(p[4]), num(p[5]))
        .arg(tool)
        .arg(railMode)
        .arg(m_runMode);
}

// Each late reply has its own timer, so latency holds back only the answer while commands go on
// being run. The "ok" faults touch replies that are exactly "ok"; errors and status lines pass
// unchanged.
void ArmSim::reply(const QString& text, bool silent)
{
    if (silent)
        return;
    const QByteArray bytes = text.toUtf8() + "\r\n";
    if (!m_okFaults.isEmpty() && text == QLatin1String("ok")) {
        if (m_latencyMs > 0)
            QTimer::singleShot(m_latencyMs, Qt::PreciseTimer, this, [this, bytes] { sendFaultyOk(bytes); });
        else
            sendFaultyOk(bytes);
        return;
    }
    if (m_latencyMs > 0)
        QTimer::singleShot(m_latencyMs, Qt::PreciseTimer, this, [this, bytes] { send(bytes); });
    else
        send(bytes);
}

void ArmSim::sendFaultyOk(const QByteArray& ok)
{
    // Checked again because a delayed "ok" may arrive here after others have used up the faults or
    // "clear" has removed them.
    if (m_okFaults.isEmpty()) {
        send(ok);
        return;
    }
    const OkFault fault = m_okFaults.takeFirst();
    static const char kJunk[] = "\0junk\xff";
    // The size is given explicitly because the text starts with a NUL and would otherwise count as
    // empty; the -1 leaves out the terminator.
    const QByteArray junk(kJunk, sizeof kJunk - 1);
    switch (fault.kind) {
    case OkFault::NulSameWrite:
        send(statusLine().toUtf8() + junk + "\r\n" + ok);
        break;
    case OkFault::NulThenOk:
        // No line end follows the junk, so the "ok" sent 50 ms later completes the same line.
        send(statusLine().toUtf8() + junk);
        QTimer::singleShot(50, this, [this, ok] { send(ok); });
        break;
    case OkFault::LongLine:
        // The filler has no line end either, so the receiver gets one very long line that ends in
        // "ok".
        send(QByteArray(fault.bytes, 'A') + ok);
        break;
    }
}

// In bytewise mode output is queued and leaves one byte per timer tick, which forces the receiver
// to put lines together from fragments.
void ArmSim::send(const QByteArray& bytes)
{
    if (!m_bytewise) {
        emit output(bytes);
        return;
    }
    m_bytewiseQueue += bytes;
    if (!m_bytewiseTimer.isActive())
        m_bytewiseTimer.start();
}

void ArmSim::pumpBytewise()
{
    if (m_bytewiseQueue.isEmpty()) {
        m_bytewiseTimer.stop();
        return;
    }
    emit output(m_bytewiseQueue.left(1));
    m_bytewiseQueue.remove(0, 1);
}

// Takes NAME or NAME=VALUE, splitting at the first "=" so that a value may contain more of them.
// Returns false with the spec in *error when the name is unknown or the value does not fit.
bool ArmSim::applyFault(const QString& spec, QString* error)
{
    const int eq = spec.indexOf(QLatin1Char('='));
    const QString name = eq < 0 ? spec : spec.left(eq);
    const QString value = eq < 0 ? QString() : spec.mid(eq + 1);
    bool ok = true;
    // A missing value gives -1 and a value that is not a number clears ok. So "noreply" alone
    // silences every command, "noreply=2" the next two, and "latency" without a number is
    // rejected.
    const int n = value.isEmpty() ? -1 : value.toInt(&ok);
    if (name == QLatin1String("latency") && ok && n >= 0) {
        m_latencyMs = n;
    } else if (name == QLatin1String("noreply") && ok) {
        m_noReply = n;
    } else if (name == QLatin1String("error")) {
        // Refusals pile up and each is used by one command; that command is answered with the text
        // and not run.
        m_refusals.append(value.isEmpty() ? QStringLiteral("error: injected fault") : value);
    } else if (name == QLatin1String("garbage")) {
        static const char kGarbage[] = "\xff\xfe\xc3\x28 garbage\r\nbefore\0after\r\n";
        send(QByteArray(kGarbage, sizeof kGarbage - 1));
    } else if (name == QLatin1String("flood") && ok && n > 0) {
        QByteArray flood;
        for (int i = 0; i < n; ++i)
            flood += "flood " + QByteArray::number(i) + "\r\n";
        send(flood);
    } else if (name == QLatin1String("stream")) {
        // RATE:SECONDS status lines per second, paced in 10 ms slices.
        const QStringList parts = value.split(QLatin1Char(':'));
        bool rateOk = false, secondsOk = false;
        const int rate = parts.value(0).toInt(&rateOk);
        const int seconds = parts.value(1).toInt(&secondsOk);
        if (parts.size() != 2 || !rateOk || !secondsOk || rate <= 0 || rate > 1000000 || seconds <= 0) {
            *error = spec;
            return false;
        }
        // With 2000:5 each slice holds 2000 / 100 = 20 lines and there are 5 * 100 = 500 slices,
        // 10000 lines in all.
        m_streamPerSlice = std::max(1, rate / 100);
        m_streamSlices = seconds * 100;
        m_streamTimer.start();
    } else if (name == QLatin1String("longline") && ok && n > 0) {
        send(QByteArray(n, 'A'));
    } else if (name == QLatin1String("bytewise") && ok && n != 0 && n < 10000) {
        m_bytewise = true;
        m_bytewiseTimer.setInterval(n < 0 ? 2 : n);
    } else if (name == QLatin1String("bytewise") && ok && n == 0) {
        m_bytewise = false;
    } else if ((name == QLatin1String("nulok") || name == QLatin1String("nulthenok")) && ok && n != 0) {
        const auto kind = name == QLatin1String("nulok") ? OkFault::NulSameWrite : OkFault::NulThenOk;
        // Without a number one "ok" is spoiled; the cap keeps a huge count from filling the list.
        for (int i = 0; i < std::min(n < 0 ? 1 : n, kMaxQueued); ++i)
            m_okFaults.append({kind, 0});
    } else if (name == QLatin1String("longok") && ok && n > 0) {
        m_okFaults.append({OkFault::LongLine, n});
    } else if (name == QLatin1String("close")) {
        emit logLine(QStringLiteral("# line dropped"));
        emit dropLine();
    } else if (name == QLatin1String("closeafter") && ok && n > 0) {
        m_closeAfter = n;
    } else if (name == QLatin1String("clear")) {
        // Replies already waiting on a latency timer and bytes still in the bytewise queue are not
        // taken back.
        m_latencyMs = 0;
        m_noReply = 0;
        m_refusals.clear();
        m_bytewise = false;
        m_closeAfter = -1;
        m_okFaults.clear();
        m_streamTimer.stop();
    } else {
        *error = spec;
        return false;
    }
    emit logLine(QStringLiteral("# fault ") + spec);
    return true;
}
