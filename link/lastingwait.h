#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QTimer>

// Watches one wait for the arm's reply: once the wait has lasted kWarnMs, lasting() is
// emitted once with what is awaited and since when. A slow move may take tens of seconds,
// so this only tells the user; it ends nothing. Thread of its owner (a GUI object).
class LastingWait : public QObject
{
    Q_OBJECT
public:
    static constexpr int kWarnMs = 5000;

    explicit LastingWait(QObject* parent = nullptr);
    // A new wait for what begins now; a wait in progress is forgotten.
    void start(const QString& what);
    // The wait is over; a warning that was shown is not repeated.
    void stop();
    bool active() const { return m_timer.isActive(); }
    // A "since" text for messages: the wait's start as hh:mm:ss.
    static QString sinceText(const QDateTime& since);

signals:
    void lasting(QString what, QDateTime since);

private:
    QTimer m_timer;
    QString m_what;
    QDateTime m_since;
};
