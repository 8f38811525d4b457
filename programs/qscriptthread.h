#pragma once

#include <QObject>
#include <QString>
#include <QThread>

// Runs one Blockly script file at a time on a thread of its own. This build has no
// interpreter run behind it: a run reports that in the log and ends, with the same signals
// in the same order as a real run (running, the result text, idle, "<module> done!").
class QScriptThread : public QObject
{
    Q_OBJECT
public:
    QScriptThread();
    ~QScriptThread() override;

    // Starts a run of scriptFile with exportSpec (empty: run; a path: export only; name|path:
    // download) unless one is in progress, which is left unchanged. Always true.
    bool Open(QString scriptFile, QString exportSpec);
    bool IsRunning();

    QThread m_thread;
    QString m_scriptFile;
    QString m_moduleName;
    QString m_exportSpec;

signals:
    void sigScriptResult(QString text);
    void scriptRunStatus(bool running);

public slots:
    void run();
    void threadQuit();
};
