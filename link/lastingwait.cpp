/*
 * A single-shot timer, restarted by start and halted by stop, turns one long wait into one lasting
 * signal carrying the text and time start recorded.
 */
#include "lastingwait.h"

LastingWait::LastingWait(QObject* parent) : QObject(parent)
{
    m_timer.setSingleShot(true);
    m_timer.setInterval(kWarnMs);
    connect(&m_timer, &QTimer::timeout, this, [this] { emit lasting(m_what, m_since); });
}

void LastingWait::start(const QString& what)
{
    m_what = what;
    m_since = QDateTime::currentDateTime();
    m_timer.start();
}

void LastingWait::stop()
{
    m_timer.stop();
}

QString LastingWait::sinceText(const QDateTime& since)
{
    return since.toString(QStringLiteral("hh:mm:ss"));
}
