#pragma once

#include <QObject>
#include <QPointer>

class QSocketNotifier;
class QWidget;

// Turns SIGTERM, SIGINT and SIGHUP into closing the given window on the GUI thread, so
// that a logout or a kill ends the program through its normal shutdown (settings saved,
// log closed). Async-signal-safe: the handler only writes one byte into a socket pair.
class TerminationWatcher : public QObject
{
    Q_OBJECT
public:
    explicit TerminationWatcher(QWidget* window);
    ~TerminationWatcher() override;

private:
    void onSignal();

    QPointer<QWidget> m_window;
    QSocketNotifier* m_notifier = nullptr;
};
