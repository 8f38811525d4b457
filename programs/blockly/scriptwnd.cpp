#include "scriptwnd.h"

#include "c2pythoninterface.h"
#include "pythonstate.h"
#include "linktypes.h"
#include "logger.h"
#include "savefile.h"
#include "ui_scriptwnd.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QMessageBox>
#include <QSplitter>
#include <QTextBlock>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextEdit>

namespace {

void setPlain(QTextEdit* view, const QString& text)
{
    view->clear();
    if (!text.isEmpty())
        view->insertPlainText(text);
}

} // namespace

ScriptWnd::ScriptWnd(QWidget* parent) : QWidget(parent), ui(std::make_unique<Ui_ScriptWnd>())
{
    ui->setupUi(this);

    auto* splitter = new QSplitter(Qt::Vertical, this);
    m_codeView = new QTextEdit(splitter);
    m_codeView->setReadOnly(true);
    m_codeView->setAcceptRichText(false);
    m_codeView->setPlaceholderText(tr("blockly code, python script to run"));
    m_stepView = new QTextEdit(splitter);
    m_stepView->setReadOnly(true);
    m_stepView->setAcceptRichText(false);
    m_stepView->setPlaceholderText(tr("blockly code, single step python script"));
    // Plain text, and the block limit drops the oldest lines without laying out the rest again.
    m_logView = new QPlainTextEdit(splitter);
    m_logView->setObjectName(QStringLiteral("logView"));
    m_logView->setReadOnly(true);
    m_logView->setUndoRedoEnabled(false);
    m_logView->setMaximumBlockCount(kLogLines);
    m_logFlush.setSingleShot(true);
    m_logFlush.setInterval(kLogFlushMs);
    connect(&m_logFlush, &QTimer::timeout, this, &ScriptWnd::flushLog);
    splitter->addWidget(m_codeView);
    splitter->addWidget(m_stepView);
    splitter->addWidget(m_logView);
    splitter->setStretchFactor(0, 4);
    splitter->setStretchFactor(1, 1);
    ui->scriptContainer->addWidget(splitter);

    connect(m_codeView, &QTextEdit::textChanged, this, &ScriptWnd::OnCodeFileChanged);
    connect(&m_scriptThread, &QScriptThread::sigScriptResult, this, &ScriptWnd::OnScritLog);
    connect(&m_scriptThread, &QScriptThread::scriptRunStatus, this, &ScriptWnd::pythonScriptRunStatus);
    connect(C2PythonInterface::Instance(), &C2PythonInterface::sigLogInfo, this, &ScriptWnd::OnScritLog);
    m_modified = false;
}

ScriptWnd::~ScriptWnd() = default;

QString ScriptWnd::runFilePath()
{
    return QCoreApplication::applicationDirPath() + "/tmpzkw.py";
}

void ScriptWnd::LoadScriptFromString(QString code)
{
    clearLog();
    setPlain(m_codeView, code);
    m_modified = true;
}

void ScriptWnd::RunScript(QString code, QString exportSpec)
{
    Q_UNUSED(code)
    clearLog();
    m_runFile = runFilePath();
    OnBtnSaveScript();
    OnBtnRunScript(exportSpec);
}

void ScriptWnd::OnBtnSaveScript()
{
    if (!m_modified)
        return;
    if (writeRunFile(m_runFile, m_codeView->toPlainText()))
        m_modified = false;
}

void ScriptWnd::OnBtnRunScript(QString exportSpec)
{
    // A run requested while one is in progress only offers to end it; it never starts
    // another, so a script that ends while the question is open does not run again.
    if (m_scriptThread.IsRunning()) {
        checkScriptRunning();
        return;
    }
    clearLog();
    m_scriptThread.Open(m_runFile, exportSpec);
}

void ScriptWnd::stepRunPython(QString code)
{
    clearLog();
    const QString path = runFilePath();
    writeRunFile(path, code);
    m_scriptThread.Open(path, QString());
}

void ScriptWnd::UpdateStepCode(QString text)
{
    setPlain(m_stepView, text);
}

void ScriptWnd::stopEvent()
{
    // The interrupt first, so that a script waiting in sendMessage ends on the failed state;
    // a loop without commands ends on the interrupt.
    if (m_scriptThread.IsRunning())
        PythonState::Terminate();
    C2PythonInterface* bridge = C2PythonInterface::Instance();
    bridge->fail(C2PythonInterface::FailStopped);
    bridge->m_pause = false;
    bridge->wake();
}

void ScriptWnd::pasueEvent()
{
    C2PythonInterface::Instance()->m_pause = true;
}

bool ScriptWnd::checkScriptRunning()
{
    if (!m_scriptThread.IsRunning())
        return true;
    // The script sends nothing more while the question is open; No lets it go on as it was.
    C2PythonInterface* bridge = C2PythonInterface::Instance();
    const bool paused = bridge->m_pause;
    bridge->m_pause = true;
    QMessageBox box(QMessageBox::Question, tr("Run Script"), tr("The script is running. Stop it?"),
                    QMessageBox::Yes | QMessageBox::No, this);
    box.setTextFormat(Qt::PlainText);
    if (box.exec() != QMessageBox::Yes) {
        bridge->m_pause = paused;
        return false;
    }
    stopEvent();
    return true;
}

void ScriptWnd::OnCodeFileChanged()
{
    m_modified = true;
}

void ScriptWnd::OnScritLog(QString text)
{
    // Plain text, whatever it looks like; the document keeps the last kLogLines lines.
    while (text.endsWith('\n') || text.endsWith('\r'))
        text.chop(1);
    m_pendingLog.append(text);
    if (m_pendingLog.size() > kLogLines)
        m_pendingLog.erase(m_pendingLog.begin(), m_pendingLog.end() - kLogLines);
    // During a run the texts are laid out together: one at a time, a script that logs in a
    // loop would keep the window from answering.
    if (!m_scriptThread.IsRunning())
        flushLog();
    else if (!m_logFlush.isActive())
        m_logFlush.start();
}

void ScriptWnd::flushLog()
{
    m_logFlush.stop();
    if (m_pendingLog.isEmpty())
        return;
    QTextCursor cursor(m_logView->document());
    cursor.movePosition(QTextCursor::End);
    cursor.beginEditBlock();
    if (!m_logView->document()->isEmpty())
        cursor.insertBlock();
    cursor.insertText(m_pendingLog.join(QLatin1Char('\n')));
    cursor.endEditBlock();
    m_pendingLog.clear();
    m_logView->moveCursor(QTextCursor::End);
}

void ScriptWnd::clearLog()
{
    m_pendingLog.clear();
    m_logView->clear();
}

void ScriptWnd::closeEvent(QCloseEvent* event)
{
    if (!checkScriptRunning()) {
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

bool ScriptWnd::writeRunFile(const QString& path, const QString& code)
{
    // UTF-8, as the interpreter reads a source file.
    QString error;
    if (saveFileWhole(path, (code + "\n").toUtf8(), &error))
        return true;
    g_Logger.errorLog("run file save error:" + path + ": " + error);
    OnScritLog(tr("Cannot write the run file %1: %2").arg(path, error));
    return false;
}
