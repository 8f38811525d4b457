#pragma once

#include <QString>
#include <QThread>

// Runs one Python-page script in the embedded interpreter, on its own thread:
// pythonRunStatus(true), the script to its end, its error text and
// "python script execution complete." through pythonMessage, pythonRunStatus(false).
// Its signals reach the page queued.
class XPythonThread : public QThread
{
    Q_OBJECT
public:
    explicit XPythonThread(QObject* parent = nullptr);

    // Starts a run of the script file path; false when the file does not exist. Waits for
    // a previous run of this thread to end first. GUI thread.
    bool startPython(QString path);

signals:
    void pythonRunStatus(bool running);
    void pythonMessage(QString text);

protected:
    void run() override;

private:
    QString m_scriptPath;
};
