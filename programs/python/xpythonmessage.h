#pragma once

#include <QObject>
#include <QString>

#include <atomic>

// Carries the texts a script prints from the script thread to the Python page. One
// instance, g_message, living on the GUI thread; its signal reaches receivers queued.
class XPythonMessage : public QObject
{
    Q_OBJECT
public:
    // How many texts may wait for the GUI thread before post() holds the script back.
    static constexpr int kMaxBacklog = 1000;

    explicit XPythonMessage(QObject* parent = nullptr);

    // Emits pythonMessage(text) and counts it until the GUI thread has taken it. Any thread.
    void post(const QString& text);
    // Texts emitted by post() that the GUI thread has not delivered yet.
    int backlog() const { return m_backlog.load(); }

signals:
    void pythonMessage(QString text);

private:
    std::atomic<int> m_backlog{0};
};

extern XPythonMessage g_message;
