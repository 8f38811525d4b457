/*
 * Runs on m_thread by moving the object itself there: the thread's started signal enters run(),
 * which emits its status and message and ends the event loop, and finished then leads to
 * threadQuit(). The destructor stops the thread and waits for it, since a QThread must not be
 * destroyed while it runs.
 */
#include "qscriptthread.h"

QScriptThread::QScriptThread()
{
    connect(&m_thread, &QThread::started, this, &QScriptThread::run);
    connect(&m_thread, &QThread::finished, this, &QScriptThread::threadQuit);
    moveToThread(&m_thread);
}

QScriptThread::~QScriptThread()
{
    m_thread.quit();
    m_thread.wait();
}

bool QScriptThread::Open(QString scriptFile, QString exportSpec)
{
    if (m_thread.isRunning())
        return true;
    m_scriptFile = scriptFile;
    // The module name ends at the first dot: "x/move.v2.py" gives "move".
    const QString fileName = scriptFile.mid(scriptFile.lastIndexOf('/') + 1);
    const int dot = fileName.indexOf('.');
    m_moduleName = dot < 0 ? fileName : fileName.left(dot);
    m_exportSpec = exportSpec;
    m_thread.start(QThread::InheritPriority);
    return true;
}

bool QScriptThread::IsRunning()
{
    return m_thread.isRunning();
}

void QScriptThread::run()
{
    emit scriptRunStatus(true);
    emit sigScriptResult(tr("This build cannot run Blockly programs yet."));
    m_thread.quit();
    emit scriptRunStatus(false);
}

void QScriptThread::threadQuit()
{
    emit sigScriptResult(m_moduleName + " done!\r\n");
}
