#pragma once

#include <QObject>
#include <QString>
#include <QThread>

// Runs one Blockly script file at a time on a thread of its own, through the built-in
// module BlocklyCallBack and the pacing bridge. The export spec of a run:
//   empty       run: commands are paced and sent
//   path        export only: commands go into the file, nothing is sent
//   name|path   download: "O120<name>", the paced commands (also into the file), "O121"
// Every run ends with one status query. Signals come from the script thread.
class QScriptThread : public QObject
{
    Q_OBJECT
public:
    QScriptThread();
    ~QScriptThread() override;

    // Starts a run of scriptFile with exportSpec unless one is in progress, which is left
    // unchanged. Always true. GUI thread.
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

private:
    void runScript();
};
