#pragma once

#include "linktypes.h"

#include <QObject>
#include <QString>
#include <QTimer>

// How a holder of a CallState (teach run, Blockly bridge) judges one message of the serial
// link. The first rule that applies decides:
//   link closed or write failed         -> CallFailed
//   received line with an error word    -> CallFailed
//   "<Run," while CallFinalPoll         -> state kept, status query due in a second
//   "ok" unless CallFailed/CallFinalPoll -> CallOk
//   status report while CallAwaitingOk for a status query (awaitsStatus) -> CallOk
//   anything else                       -> state kept
struct ReplyOutcome
{
    int state;
    bool statusQuery;
};

ReplyOutcome applyReplyRules(int state, int kind, const QString& text, bool awaitsStatus = false);

// The status query one second after a "<Run," report, at most one waiting at a time.
// Emits due() when it is time to send. Thread of its owner.
class StatusRequery : public QObject
{
    Q_OBJECT
public:
    static constexpr int kDelayMs = 1000;

    explicit StatusRequery(QObject* parent = nullptr);
    // Schedules the query unless one is waiting already.
    void request();
    bool pending() const { return m_timer.isActive(); }

signals:
    void due();

private:
    QTimer m_timer;
};
