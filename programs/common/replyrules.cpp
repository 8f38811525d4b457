/*
 * Judges one link message against the current call state without changing it; the caller stores
 * the returned state and, when asked, has StatusRequery time the next query.
 */
#include "replyrules.h"

#include "replywords.h"

ReplyOutcome applyReplyRules(int state, int kind, const QString& text, bool awaitsStatus)
{
    if (kind == SerialMsgDisconnected || kind == SerialMsgWriteError)
        return {CallFailed, false};
    if (kind != SerialMsgReceived)
        return {state, false};
    if (containsErrorWord(text))
        return {CallFailed, false};
    // Must precede the "ok" rule, which leaves the final poll alone.
    if (state == CallFinalPoll && text.contains(QLatin1String("<Run,")))
        return {state, true};
    if (text.contains(QLatin1String("ok")) && state != CallFailed && state != CallFinalPoll)
        return {CallOk, false};
    // The status query is answered by its report alone.
    if (awaitsStatus && state == CallAwaitingOk && isStatusLine(text))
        return {CallOk, false};
    return {state, false};
}

StatusRequery::StatusRequery(QObject* parent) : QObject(parent)
{
    m_timer.setSingleShot(true);
    m_timer.setInterval(kDelayMs);
    m_timer.setTimerType(Qt::PreciseTimer); // a coarse timer may fire 5 % early
    connect(&m_timer, &QTimer::timeout, this, &StatusRequery::due);
}

void StatusRequery::request()
{
    // A running timer isn't restarted, so repeated reports can't keep pushing the query back.
    if (!m_timer.isActive())
        m_timer.start();
}
