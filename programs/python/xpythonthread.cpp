#include "xpythonthread.h"

#include "pythoncallback.h"
#include "pythonrunguard.h"
#include "pythonstate.h"

#include <QCoreApplication>
#include <QFileInfo>

XPythonThread::XPythonThread(QObject* parent) : QThread(parent) {}

bool XPythonThread::startPython(QString path)
{
    if (!QFileInfo::exists(path))
        return false;
    m_scriptPath = path;
    // Only the last moments of a run that has reported its end already.
    while (isRunning()) {
        QCoreApplication::processEvents();
        wait(10);
    }
    setPythonLinkState(LinkReady);
    start(QThread::InheritPriority);
    return true;
}

void XPythonThread::run()
{
    emit pythonRunStatus(true);
    // Held until the interpreter is finalised: a Blockly run must not start it meanwhile.
    PythonRunGuard guard;
    if (!guard.owns()) {
        emit pythonMessage(tr("another script is running"));
        emit pythonRunStatus(false);
        return;
    }
    if (!registerPythonCallBack()) {
        emit pythonMessage(tr("Internal error."));
        emit pythonRunStatus(false);
        return;
    }
    const QByteArray home = QCoreApplication::applicationDirPath().toUtf8();
    PythonState state;
    const bool started = state.InitPythonEnv(home.toStdString());
    if (started) {
        state.AddScriptPath(home.constData());
        state.AddScriptPath((home + "/res/pythonapi").constData());
        // The package first: its output stream and error stream are then in place for every
        // script, so that print() reaches the page and a syntax error reads as such.
        state.LoadPythonObject("pelkorn", false);
        state.LoadPythonObject(QFileInfo(m_scriptPath).completeBaseName().toUtf8().constData(), true);
    }
    const QString error = QString::fromUtf8(state.GetLastError());
    // A stop or a lost link reads as one line, not as a traceback; the page has told of a
    // stop already.
    const QString end = error.isEmpty() ? QString() : pythonCallBackEnd(error);
    if (end.isEmpty() && !error.isEmpty())
        emit pythonMessage(error);
    else if (!end.isEmpty() && pythonLinkState.load() != LinkStopRequested)
        emit pythonMessage(end);
    if (started)
        state.ReleasePythonEnv();
    emit pythonMessage(tr("python script execution complete."));
    emit pythonRunStatus(false);
}
