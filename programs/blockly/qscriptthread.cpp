/*
 * Runs a script file on its own thread, from claiming Python and the arm to the closing status
 * query. Open stores the names and starts the thread, whose started signal calls run; run brackets
 * runScript with the status signals and asks the thread to quit. Within runScript the order
 * matters: claims, interpreter, bridge reset, export setup, script, then the end of the download
 * and the export. The outcome goes out as text through sigScriptResult.
 */
#include "qscriptthread.h"

#include "armrun.h"
#include "c2pythoninterface.h"
#include "c2pythonwrap.h"
#include "config.h"
#include "pythonrunguard.h"
#include "pythonstate.h"
#include "qserial.h"

#include <QCoreApplication>
#include <QDir>

#include <memory>

QScriptThread::QScriptThread()
{
    connect(&m_thread, &QThread::started, this, &QScriptThread::run);
    connect(&m_thread, &QThread::finished, this, &QScriptThread::threadQuit);
    // Moving the object makes run and threadQuit execute on m_thread; otherwise the script would
    // block the thread that created the object.
    moveToThread(&m_thread);
    // The bridge hears the link once, however many script threads there are.
    connect(&g_QSerial, &QSerial::sigMessage, C2PythonInterface::Instance(), &C2PythonInterface::OnSerialMessage,
            Qt::UniqueConnection);
}

QScriptThread::~QScriptThread()
{
    // A running script is ended first: a loop without commands would never let go.
    if (m_thread.isRunning()) {
        PythonState::Terminate();
        // fail also wakes a script waiting for a reply in SendCommand. The wait below then holds
        // destruction until the thread no longer uses the members.
        C2PythonInterface::Instance()->fail(C2PythonInterface::FailStopped);
    }
    m_thread.quit();
    m_thread.wait();
}

bool QScriptThread::Open(QString scriptFile, QString exportSpec)
{
    if (m_thread.isRunning())
        return true;
    m_scriptFile = scriptFile;
    const QString fileName = scriptFile.mid(scriptFile.lastIndexOf('/') + 1);
    // The name ends at the first dot: "/work/demo.v2.py" gives the module "demo". Without a slash,
    // lastIndexOf returns -1 and mid(0) keeps the whole text.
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
    runScript();
    // quit only asks the thread to end. A receiver of the false status may therefore still find
    // IsRunning() true.
    m_thread.quit();
    emit scriptRunStatus(false);
}

void QScriptThread::runScript()
{
    // Held until the interpreter is finalised: the Python page must not start it meanwhile.
    PythonRunGuard guard;
    if (!guard.owns()) {
        emit sigScriptResult(tr("Another script is running."));
        return;
    }
    if (!armrun::claim(armrun::Blockly, tr("the Blockly program"))) {
        emit sigScriptResult(tr("The arm is busy with %1; stop it before starting another run.").arg(armrun::holderName()));
        return;
    }
    struct ArmRelease
    {
        // Releases the arm on every return below. As it is declared after guard, it is destroyed
        // first, so the arm is free before the Python claim ends.
        ~ArmRelease() { armrun::release(armrun::Blockly); }
    } armRelease;
    if (!C2PythonWrap::registerModule()) {
        emit sigScriptResult(tr("program error！"));
        return;
    }
    const QByteArray home = QCoreApplication::applicationDirPath().toUtf8();
    auto state = std::make_unique<PythonState>();
    if (!state->InitPythonEnv((home + "/").toStdString())) {
        emit sigScriptResult(QString::fromUtf8(state->GetLastError()));
        return;
    }
    C2PythonInterface* bridge = C2PythonInterface::Instance();
    // Must come before the export setup, since Init clears m_exportOnly and the export file.
    bridge->Init();

    QString programName;
    QString exportPath;
    if (!m_exportSpec.isEmpty()) {
        // "part|/tmp/part.nc" gives the program name "part" and leaves only the path in
        // m_exportSpec for the closing messages. A spec without '|' stays one piece and means
        // export only.
        const QStringList parts = m_exportSpec.split('|');
        if (parts.size() == 1) {
            bridge->m_exportOnly = true;
            exportPath = m_exportSpec;
        } else {
            programName = parts[0];
            m_exportSpec = parts[1];
            exportPath = parts[1];
        }
        bridge->setExportGCodeFile(exportPath);
    }
    state->AddScriptPath((home + "/res/blocklypython").constData());
    state->AddScriptPath(home.constData());

    if (!programName.isEmpty()) {
        QByteArray reply;
        if (!g_QSerial.blockSendCommand("O120" + programName, reply)) {
            emit sigScriptResult(tr("The controller did not open the program %1.").arg(programName));
            // The export was opened above, so it is dropped here and a file of an earlier run
            // stays as it was.
            bridge->finishExport(false);
            state->ReleasePythonEnv();
            return;
        }
    }

    // The package first, so that its error stream is in place when the script fails early.
    state->LoadPythonObject("pelkorn", false);
    const bool ran = state->LoadPythonObject(m_moduleName.toUtf8().constData(), true);
    if (!ran) {
        // A stop, a lost link or an error reply reads as one line, not as a traceback.
        const QString error = QString::fromUtf8(state->GetLastError());
        const QString end = C2PythonWrap::endLine(error);
        emit sigScriptResult(end.isEmpty() ? error : end);
    }
    state->ReleasePythonEnv();

    if (!programName.isEmpty()) {
        // The script's last command may still await its reply, and "O121" goes out past the
        // pacing. The wait also ends on a failed run.
        bridge->waitForReply();
        QByteArray reply;
        g_QSerial.blockSendCommand("O121", reply);
        bridge->m_callState = CallReady;
    }
    if (!m_exportSpec.isEmpty()) {
        const QString file = QDir::toNativeSeparators(m_exportSpec);
        // The file is kept even when the script failed, with the commands up to that point; the
        // message then calls it incomplete.
        if (!bridge->finishExport())
            emit sigScriptResult(tr("The G-code file %1 was not saved: %2").arg(file, bridge->exportError()));
        else if (!ran)
            emit sigScriptResult(tr("The G-code file %1 is incomplete: the script ended with an error.").arg(file));
        else
            emit sigScriptResult(tr("save GCode complete!"));
    }
    bridge->waitForReply();
    // Set before the query is sent, so that its reply is judged in this state. The bridge repeats
    // the query only while CallFinalPoll lasts.
    bridge->m_callState = CallFinalPoll;
    bridge->SendGCode(g_Config.m_gcodeQuery);
}

void QScriptThread::threadQuit()
{
    emit sigScriptResult(m_moduleName + " done!\r\n");
}
