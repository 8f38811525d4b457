#include "pythonprogram.h"
#include "lastingwait.h"
#include "ui_pythonprogram.h"

#include "armrun.h"
#include "codeeditor.h"
#include "config.h"
#include "linktypes.h"
#include "logger.h"
#include "myhighlighter.h"
#include "pythoncallback.h"
#include "pythonstate.h"
#include "qserial.h"
#include "replywords.h"
#include "xmlhelper.h"
#include "xpythonmessage.h"
#include "xpythonthread.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSaveFile>
#include <QScrollBar>
#include <QSplitter>
#include <QTextBlock>
#include <QPlainTextEdit>
#include <QTextCodec>
#include <QTimer>
#include <QTreeWidget>

using namespace tinyxml2;

namespace {

// The output pane keeps this many paragraphs.
constexpr int kMaxOutputParagraphs = 10000;
// Texts wait this long to be laid out together: one at a time, a flood of received lines
// would keep the window from answering.
constexpr int kOutputFlushMs = 50;

QString appDir()
{
    return QCoreApplication::applicationDirPath();
}

QString childText(XMLElement* parent, const char* name, bool* found)
{
    XMLElement* e = parent->FirstChildElement(name);
    if (!e) {
        *found = false;
        return QString();
    }
    return QString::fromUtf8(e->GetText() ? e->GetText() : "");
}

} // namespace

Pythonprogram::Pythonprogram(QWidget* parent) : QWidget(parent), ui(new Ui_Pythonprogram), m_pythonThread(new XPythonThread)
{
    ui->setupUi(this);
    m_currentFile.clear();
    connect(ui->BtnNew, &QToolButton::clicked, this, &Pythonprogram::onButtonNew);
    connect(ui->BtnOpen, &QToolButton::clicked, this, &Pythonprogram::onButtonOpen);
    connect(ui->BtnSave, &QToolButton::clicked, this, &Pythonprogram::onButtonSave);
    connect(ui->BtnSaveAs, &QToolButton::clicked, this, &Pythonprogram::onButtonSaveAs);
    connect(ui->BtnRun, &QToolButton::clicked, this, &Pythonprogram::onButtonRun);
    connect(ui->BtnStop, &QToolButton::clicked, this, &Pythonprogram::onButtonStop);
    ui->BtnStop->hide();
    // The file Save writes, after the file buttons; it never widens the bar.
    m_fileLabel = new QLabel(ui->pythonMenuWidget);
    m_fileLabel->setObjectName(QStringLiteral("fileName"));
    m_fileLabel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_fileLabel->setContentsMargins(8, 0, 0, 0);
    ui->horizontalLayout->insertWidget(ui->horizontalLayout->indexOf(ui->BtnSaveAs) + 1, m_fileLabel, 1);

    auto* horizontal = new QSplitter(Qt::Horizontal, this);
    horizontal->setMinimumSize(10, 10);
    m_apiTree = new QTreeWidget(horizontal);
    auto* vertical = new QSplitter(Qt::Vertical, horizontal);
    m_codeEdit = new CodeEditor(vertical);
    m_codeEdit->setMode(EditorEditable);
    m_highLighter = new MyHighLighter(m_codeEdit->document());
    // Plain text: a script's output is never read as markup, and the block limit drops the
    // oldest paragraphs without laying out the rest again.
    m_outputView = new QPlainTextEdit(vertical);
    m_outputView->setObjectName(QStringLiteral("outputView"));
    m_outputView->setReadOnly(true);
    m_outputView->setUndoRedoEnabled(false);
    m_outputView->setMaximumBlockCount(kMaxOutputParagraphs);
    m_outputFlush.setSingleShot(true);
    m_outputFlush.setInterval(kOutputFlushMs);
    connect(&m_outputFlush, &QTimer::timeout, this, &Pythonprogram::flushOutput);
    horizontal->addWidget(m_apiTree);
    horizontal->addWidget(vertical);
    horizontal->setStretchFactor(0, 2);
    horizontal->setStretchFactor(1, 8);
    vertical->addWidget(m_codeEdit);
    vertical->addWidget(m_outputView);
    vertical->setStretchFactor(0, 8);
    vertical->setStretchFactor(1, 2);
    ui->gridLayout->addWidget(horizontal, 0, 0);

    QFont editorFont = m_codeEdit->font();
    editorFont.setPixelSize(16);
    m_codeEdit->setFont(editorFont);
    m_apiTree->header()->hide();
    m_apiTree->setFont(QFont(g_Config.m_windowFont));

    connect(m_pythonThread.get(), &XPythonThread::pythonMessage, this, &Pythonprogram::onPythonResult);
    connect(m_pythonThread.get(), &XPythonThread::finished, this, &Pythonprogram::onThreadFinished);
    connect(m_pythonThread.get(), &XPythonThread::pythonRunStatus, this, &Pythonprogram::onPythonRunStatus);
    connect(&g_message, &XPythonMessage::pythonMessage, this, &Pythonprogram::onPythonResult);
    connect(&g_QSerial, &QSerial::sigMessage, this, &Pythonprogram::OnSerialMessage);
    connect(m_apiTree, &QTreeWidget::itemDoubleClicked, this, &Pythonprogram::onItemDoubleClicked);

    readConfigXml();
    initPythonEditText();
    setCurrentFile(QString());

    // The tree is at least as wide as its longest entry, with room for its scroll bar.
    m_apiTree->ensurePolished();
    m_apiTree->verticalScrollBar()->ensurePolished();
    m_apiTree->setMinimumWidth(static_cast<QAbstractItemView*>(m_apiTree)->sizeHintForColumn(0) + 2 * m_apiTree->frameWidth()
                               + m_apiTree->verticalScrollBar()->sizeHint().width());
}

Pythonprogram::~Pythonprogram()
{
    if (!threadRunning())
        return;
    // No events here: the owner may be half destroyed. With the stop requested the script
    // waits for nothing on this thread.
    stopEvent();
    if (!m_pythonThread->wait(kCloseWaitMs)) {
        // A script that ignores the stop (it catches the interrupt, or sits in native code)
        // must not take the program with it: the thread is left to end on its own.
        g_Logger.errorLog(QStringLiteral("python script still running at close; left behind"));
        m_pythonThread->disconnect(this);
        m_pythonThread.release();
    }
}

bool Pythonprogram::threadRunning() const
{
    return m_pythonThread && m_pythonThread->isRunning();
}

bool Pythonprogram::editorEmpty() const
{
    return m_codeEdit->toPlainText().isEmpty();
}

void Pythonprogram::stopEvent()
{
    // The interrupt first: a script waiting in a module function ignores it and then ends on
    // the stop request. Sent after the request, it could arrive once the wait has ended and
    // turn the stop into a KeyboardInterrupt.
    const bool running = m_scriptRunning && threadRunning();
    if (running)
        PythonState::Terminate();
    setPythonLinkState(LinkStopRequested);
    if (running)
        onPythonResult(tr("Stop execution of Python."));
}

bool Pythonprogram::waitStopped(int ms)
{
    if (threadRunning()) {
        // A local loop: the link's lines keep being read at once, which a script waiting for
        // its reply needs.
        QEventLoop loop;
        QTimer deadline;
        deadline.setSingleShot(true);
        connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
        connect(m_pythonThread.get(), &QThread::finished, &loop, &QEventLoop::quit, Qt::QueuedConnection);
        // Also catches an end that came just before the connection.
        QTimer poll;
        connect(&poll, &QTimer::timeout, &loop, [this, &loop] {
            if (!threadRunning())
                loop.quit();
        });
        poll.start(50);
        deadline.start(ms);
        if (threadRunning())
            loop.exec();
        m_pythonThread->wait(100);
    }
    QCoreApplication::processEvents();
    return !threadRunning();
}

void Pythonprogram::readConfigXml()
{
    const QString path = appDir()
        + (g_Config.isChinese() ? QStringLiteral("/res/pythonui/code_zh_cn.xml") : QStringLiteral("/res/pythonui/code.xml"));
    {
        QFile probe(path);
        if (!probe.open(QIODevice::ReadOnly))
            return;
    }
    XML_Helper xml(path);
    if (!xml.m_loaded || !xml.m_root)
        return;
    for (XMLElement* group = xml.m_root->FirstChildElement("pythonapi"); group; group = group->NextSiblingElement()) {
        auto* groupItem = new QTreeWidgetItem(m_apiTree);
        groupItem->setText(0, QString::fromUtf8(group->Attribute("showname") ? group->Attribute("showname") : ""));
        for (XMLElement* entry = group->FirstChildElement("pythoncode"); entry; entry = entry->NextSiblingElement()) {
            bool complete = true;
            const QString name = childText(entry, "showname", &complete);
            const QString code = childText(entry, "codetext", &complete);
            QString tooltip = childText(entry, "tooltip", &complete);
            if (!complete)
                continue;
            tooltip.replace(QStringLiteral("\\n"), QStringLiteral("\n"));
            auto* item = new QTreeWidgetItem(groupItem);
            item->setText(0, name);
            item->setToolTip(0, tooltip);
            item->setData(0, Qt::UserRole, code);
        }
    }
    m_apiTree->expandAll();
}

void Pythonprogram::onItemDoubleClicked(QTreeWidgetItem* item, int)
{
    if (!item)
        return;
    const QString code = item->data(0, Qt::UserRole).toString();
    if (!code.isEmpty())
        m_codeEdit->insertLines(code);
}

void Pythonprogram::initPythonEditText()
{
    m_codeEdit->clear();
    m_codeEdit->appendPlainText(QStringLiteral("#version python 3.4"));
    m_codeEdit->appendPlainText(QStringLiteral("#coding=utf-8"));
    m_codeEdit->appendPlainText(QStringLiteral("from pelkorn import *"));
    m_codeEdit->appendPlainText(QStringLiteral("from time import sleep"));
    m_codeEdit->appendPlainText(QStringLiteral("api=Pelkorn()"));
    m_codeEdit->appendPlainText(tr("#Please do not delete the above code"));
    m_codeEdit->appendPlainText(QStringLiteral("api.home_simultaneous()"));
    m_codeEdit->appendPlainText(QStringLiteral("sleep(15)"));
}

void Pythonprogram::setCurrentFile(const QString& path)
{
    m_currentFile = path;
    m_codeEdit->document()->setModified(false);
    m_fileLabel->setText(path.isEmpty() ? tr("Unsaved program") : QFileInfo(path).fileName());
    m_fileLabel->setToolTip(QDir::toNativeSeparators(path));
}

bool Pythonprogram::confirmDiscard()
{
    if (!m_codeEdit->document()->isModified())
        return true;
    QMessageBox box(QMessageBox::Question, tr("New"), tr("The program has changed. Save the changes?"),
                    QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, this);
    box.button(QMessageBox::Save)->setText(tr("Save"));
    box.button(QMessageBox::Discard)->setText(tr("Discard"));
    box.button(QMessageBox::Cancel)->setText(tr("Cancel"));
    box.setDefaultButton(QMessageBox::Save);
    switch (box.exec()) {
    case QMessageBox::Save:
        onButtonSave();
        // A cancelled or failed save keeps the content.
        return !m_codeEdit->document()->isModified();
    case QMessageBox::Discard:
        return true;
    default:
        return false;
    }
}

void Pythonprogram::onButtonNew()
{
    if (!confirmDiscard())
        return;
    initPythonEditText();
    setCurrentFile(QString());
}

void Pythonprogram::onButtonOpen()
{
    const QString path = QFileDialog::getOpenFileName(this, tr("Open File"), appDir() + "/data/", tr("Python Files(*.py)"));
    if (path.isEmpty())
        return;
    const QString name = QFileInfo(path).fileName();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        onPythonResult(tr("Can't open file") + name);
        return;
    }
    if (file.size() > kMaxFileBytes) {
        onPythonResult(tr("File too large (over %1 MB): %2").arg(kMaxFileBytes / (1024 * 1024)).arg(name));
        return;
    }
    QByteArray bytes = file.readAll();
    const int nul = bytes.indexOf('\0');
    if (nul >= 0)
        bytes.truncate(nul);
    QTextCodec::ConverterState state;
    const QString text = QTextCodec::codecForName("UTF-8")->toUnicode(bytes.constData(), bytes.size(), &state);
    m_codeEdit->clear();
    m_codeEdit->appendPlainText(text);
    if (nul >= 0 || state.invalidChars > 0) {
        // Saving the decoded text over the file would lose what could not be shown.
        setCurrentFile(QString());
        onPythonResult(tr("%1 is not plain UTF-8 text; Save asks for a new name.").arg(name));
        return;
    }
    setCurrentFile(path);
}

void Pythonprogram::onButtonSave()
{
    if (editorEmpty()) {
        onPythonResult(tr("Save content is empty"));
        return;
    }
    if (!m_currentFile.isEmpty())
        savePythonFile(m_currentFile);
    else
        onButtonSaveAs();
}

void Pythonprogram::onButtonSaveAs()
{
    if (editorEmpty()) {
        onPythonResult(tr("Save content is empty"));
        return;
    }
    QString path = QFileDialog::getSaveFileName(this, tr("Save File"), appDir() + "/data/", tr("Python Files(*.py)"));
    if (path.isEmpty())
        return;
    // Open lists only .py files.
    if (QFileInfo(path).suffix().isEmpty())
        path += path.endsWith(QLatin1Char('.')) ? QStringLiteral("py") : QStringLiteral(".py");
    savePythonFile(path);
}

void Pythonprogram::savePythonFile(QString path)
{
    if (editorEmpty()) {
        onPythonResult(tr("Save content is empty"));
        return;
    }
    // Unbuffered, so that a failed write is seen before the file replaces the old one.
    const QByteArray bytes = m_codeEdit->toPlainText().toUtf8();
    QSaveFile file(path);
    const bool saved = file.open(QIODevice::WriteOnly | QIODevice::Unbuffered) && file.write(bytes) == bytes.size()
        && file.commit();
    if (!saved) {
        file.cancelWriting();
        onPythonResult(tr("Can't open file") + QFileInfo(path).fileName());
        return;
    }
    setCurrentFile(path);
}

void Pythonprogram::onButtonRun()
{
    runPythonCode(m_codeEdit->toPlainText());
}

void Pythonprogram::runPythonCode(QString code)
{
    if (threadRunning() && m_scriptRunning) {
        stopEvent();
        return;
    }
    if (code.isEmpty()) {
        onPythonResult(tr("Python Code is empty."));
        return;
    }
    if (!armrun::claim(armrun::Python, tr("the Python script"))) {
        onPythonResult(tr("The arm is busy with %1; stop it before starting another run.").arg(armrun::holderName()));
        return;
    }
    const QString path = appDir() + QStringLiteral("/temprun.py");
    const QByteArray bytes = code.toUtf8();
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite | QIODevice::Truncate) || file.write(bytes) != bytes.size() || !file.flush()) {
        armrun::release(armrun::Python);
        onPythonResult(tr("Internal error."));
        return;
    }
    file.close();
    // The interpreter writes no bytecode, but would read a stale one beside the script.
    const QDir cache(appDir() + QStringLiteral("/__pycache__"));
    for (const QString& stale : cache.entryList({QStringLiteral("temprun.*.pyc")}, QDir::Files))
        QFile::remove(cache.filePath(stale));

    m_pendingOutput.clear();
    m_outputView->clear();
    m_outputEmpty = true;
    m_scriptRunning = true;
    if (!m_pythonThread->startPython(path)) {
        m_scriptRunning = false;
        armrun::release(armrun::Python);
        onPythonResult(tr("Internal error."));
    }
}

void Pythonprogram::onButtonStop()
{
    if (threadRunning() && m_scriptRunning)
        stopEvent();
}

void Pythonprogram::onPythonRunStatus(bool running)
{
    for (QToolButton* button : {ui->BtnNew, ui->BtnOpen, ui->BtnSave, ui->BtnSaveAs, ui->BtnRun})
        button->setEnabled(!running);
    m_apiTree->setEnabled(!running);
    ui->BtnRun->setVisible(!running);
    ui->BtnStop->setVisible(running);
    ui->BtnStop->setEnabled(running);
}

void Pythonprogram::onThreadFinished()
{
    m_scriptRunning = false;
    flushOutput();
    armrun::release(armrun::Python);
}

void Pythonprogram::onPythonResult(QString text)
{
    // Each line of a text is a paragraph of its own; a final line end adds none.
    text.remove(QLatin1Char('\r'));
    if (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    m_pendingOutput.append(text.split(QLatin1Char('\n')));
    // Only the paragraphs the pane would keep wait.
    if (m_pendingOutput.size() > kMaxOutputParagraphs)
        m_pendingOutput.erase(m_pendingOutput.begin(), m_pendingOutput.end() - kMaxOutputParagraphs);
    // During a run texts are gathered and laid out together; a text of the page itself
    // shows at once.
    if (!m_scriptRunning)
        flushOutput();
    else if (!m_outputFlush.isActive())
        m_outputFlush.start();
}

void Pythonprogram::flushOutput()
{
    m_outputFlush.stop();
    if (m_pendingOutput.isEmpty())
        return;
    QTextCursor cursor(m_outputView->document());
    cursor.movePosition(QTextCursor::End);
    cursor.beginEditBlock();
    if (!m_outputEmpty)
        cursor.insertBlock();
    m_outputEmpty = false;
    cursor.insertText(m_pendingOutput.join(QLatin1Char('\n')));
    cursor.endEditBlock();
    m_pendingOutput.clear();
    QScrollBar* bar = m_outputView->verticalScrollBar();
    bar->setValue(bar->maximum());
}

void Pythonprogram::OnSerialMessage(int kind, QString text)
{
    // m_scriptRunning, not the thread's state: the script's last sent line is still queued
    // when the thread has ended, and is shown before the run's closing texts.
    if (!m_scriptRunning || pythonLinkState.load() == LinkStopRequested)
        return;
    switch (kind) {
    case SerialMsgSent:
        if (!m_lasting) {
            m_lasting = new LastingWait(this);
            connect(m_lasting, &LastingWait::lasting, this, [this](QString what, QDateTime since) {
                // Told only while that command still waits.
                if (m_scriptRunning && pythonLinkState.load() == LinkAwaitingOk)
                    onPythonResult(tr("The script has waited since %1 for the arm's reply to \"%2\"; STOP ends the wait.")
                                       .arg(LastingWait::sinceText(since), what));
            });
        }
        m_lasting->start(text);
        onPythonResult(text);
        break;
    case SerialMsgReceived:
        // Only the controller's answer releases the wait, never the echo of a sent line;
        // the status query's answer is its report.
        if (text.contains(QLatin1String("ok")) || (pythonLinkAwaitsStatus() && isStatusLine(text)))
            changePythonLinkState(LinkAwaitingOk, LinkReady);
        onPythonResult(text);
        break;
    case SerialMsgDisconnected:
    case SerialMsgWriteError:
        for (int state = pythonLinkState.load(); state != LinkStopRequested;) {
            if (changePythonLinkState(state, LinkFailed))
                break;
            state = pythonLinkState.load();
        }
        onPythonResult(tr("Serial connection error"));
        break;
    default:
        break;
    }
}
