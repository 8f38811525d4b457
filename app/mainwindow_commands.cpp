// MainWindow: the machine command buttons, the mode toggle, the status poll, drawing runs
// and the file sender.
#include "mainwindow.h"

#include "lastingwait.h"
#include "armrun.h"
#include "blocklywindow.h"
#include "config.h"
#include "drawingpanel.h"
#include "globaldata.h"
#include "linktypes.h"
#include "pythonprogram.h"
#include "qarm6.h"
#include "qserial.h"
#include "scriptwnd.h"
#include "ui_mainwindow.h"
#include "wndteach.h"
#include "xmlpanel.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileDialog>
#include <QIcon>

namespace {

const char kZeroPosCommand[] = "M21 G90 G01 X0 Y0 Z0 A0 B0 C0 F2000";

const char kActiveJointSheet[] = "background:rgb(255,255,255);color:rgb(0,0,0);border-left:4px solid "
                                 "rgb(240,203,98);border-radius:0px;border-top-right-radius:10px;";
const char kIdleJointSheet[] =
    "background:rgb(218,220,232);color:rgb(255,255,255);border-radius:0px;border-top-right-radius:10px;";
const char kActiveCoordSheet[] = "background:rgb(255,255,255);color:rgb(0,0,0);border-left:4px solid "
                                 "rgb(240,203,98);border-radius:0px;border-bottom-right-radius:10px;";
const char kIdleCoordSheet[] =
    "background:rgb(218,220,232);color:rgb(255,255,255);border-radius:0px;border-bottom-right-radius:10px;";

} // namespace

bool MainWindow::sendConfigured(const QString& command, const char* key)
{
    if (command.isEmpty()) {
        notice(tr("The command %1 is empty in the settings file; nothing was sent.").arg(QLatin1String(key)));
        return false;
    }
    return g_QSerial.sendCommand(command);
}

void MainWindow::queryArm()
{
    // A closed link has nothing to ask; opening it asks.
    if (g_QSerial.IsConnected())
        sendConfigured(g_Config.m_gcodeQuery, "gcode.query");
}

void MainWindow::SwitchMode()
{
    QArm* arm = g_GlobalData.GetCurMachine();
    if (drawingShown() || !arm)
        return;
    if (arm->m_runMode == JointMode)
        sendConfigured(g_Config.m_gcodeCartesian, "gcode.cartesian");
    else if (arm->m_runMode == CartesianMode)
        sendConfigured(g_Config.m_gcodeAngle, "gcode.angle");
    sendConfigured(g_Config.m_gcodeQuery, "gcode.query");
}

void MainWindow::OnSwitchMode(int oldMode, int newMode)
{
    if (newMode == JointMode) {
        m_ui->btn_mode_joint->setIcon(QIcon(QStringLiteral(":/res/images/4x/joint.png")));
        m_ui->btn_mode_joint->setStyleSheet(QLatin1String(kActiveJointSheet));
        m_ui->btn_mode_coord->setIcon(QIcon(QStringLiteral(":/res/images/4x/coord_dis.png")));
        m_ui->btn_mode_coord->setStyleSheet(QLatin1String(kIdleCoordSheet));
    } else if (newMode == CartesianMode) {
        m_ui->btn_mode_joint->setIcon(QIcon(QStringLiteral(":/res/images/4x/joint_dis.png")));
        m_ui->btn_mode_joint->setStyleSheet(QLatin1String(kIdleJointSheet));
        m_ui->btn_mode_coord->setIcon(QIcon(QStringLiteral(":/res/images/4x/coord.png")));
        m_ui->btn_mode_coord->setStyleSheet(QLatin1String(kActiveCoordSheet));
    }
    QArm* arm = g_GlobalData.GetCurMachine();
    if (m_panel && arm) {
        m_panel->InitControler(arm->GetConfigPanelFile());
        m_panel->setMode(newMode);
    }
}

void MainWindow::OnstateChanged(int oldState, int newState)
{
    if (newState == ArmMoving) {
        m_pollTimer.start(500);
        if (oldState == ArmAwaitingOk)
            m_homingWait->start(QString());
        return;
    }
    if (oldState == ArmAwaitingOk || oldState == ArmMoving)
        m_homingWait->stop();
    if (oldState == ArmMoving && newState == ArmIdle && drawingShown())
        sendConfigured(g_Config.m_gcodeCartesian, "gcode.cartesian");
}

void MainWindow::OnTick()
{
    QArm* arm = g_GlobalData.GetCurMachine();
    if (!arm)
        return;
    if (arm->m_state != ArmMoving) {
        m_pollTimer.stop();
        return;
    }
    // A lost link is not written to; the poll goes on once it is open again.
    if (!g_QSerial.IsConnected())
        return;
    // Without a query no report can end the poll: named once, then the poll stops.
    if (!sendConfigured(g_Config.m_gcodeQuery, "gcode.query") && g_Config.m_gcodeQuery.isEmpty())
        m_pollTimer.stop();
}

void MainWindow::slotReset()
{
    // The drawing's pen-up goes out before the homing, not after it (the arm would go home
    // and then come back over the paper).
    if (drawingShown() && m_drawing)
        m_drawing->StopDrawing();
    // Homing ends every other run too: none may go on sending moves behind it.
    if (m_teach)
        m_teach->stopRun();
    if (armrun::holder() == armrun::Blockly && m_blockly && m_blockly->m_scriptWnd)
        m_blockly->m_scriptWnd->stopEvent();
    if (armrun::holder() == armrun::Python && m_python)
        m_python->stopEvent();
    const bool sent = sendConfigured(g_Config.m_gcodeReset, "gcode.reset");
    // Only a homing that went out waits for its "ok".
    if (QArm* arm = g_GlobalData.GetCurMachine(); arm && sent) {
        arm->SetState(ArmAwaitingOk);
        m_homingWait->start(g_Config.m_gcodeReset);
    }
}

void MainWindow::slotStop()
{
    if (m_teach)
        m_teach->m_waitState = CallFailed;
    if (m_blockly && m_blockly->m_scriptWnd)
        m_blockly->m_scriptWnd->stopEvent();
    if (m_python)
        m_python->stopEvent();
    if (m_drawing)
        m_drawing->OnButtonStopClicked();
    sendConfigured(g_Config.m_gcodeStop, "gcode.stop");
}

void MainWindow::onBtnContinue()
{
    sendConfigured(g_Config.m_gcodeStart, "gcode.start");
}

void MainWindow::onButtonZero()
{
    g_QSerial.sendCommand(QLatin1String(kZeroPosCommand));
    if (m_panel)
        m_panel->toZeroStatus();
}

void MainWindow::OnSigCommand(QString command)
{
    g_QSerial.sendCommand(command);
}

void MainWindow::OnSigDrawingState(bool running)
{
    if (running) {
        if (auto* arm = dynamic_cast<QArm6*>(g_GlobalData.GetCurMachine())) {
            arm->SetState(ArmIdle);
            arm->ClearCacheProtocal();
        }
    }
    m_ui->comboBox->setEnabled(!running);
}

void MainWindow::OnDebugFile()
{
    const QString path = QFileDialog::getOpenFileName(this, tr("Open File"), QCoreApplication::applicationDirPath(),
                                                      tr("All Files(*.*)"));
    if (path.isEmpty())
        return;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        notice(tr("%1 cannot be read; nothing was sent.").arg(path));
        return;
    }
    // Lines go out as they are read, each with its own line end, without waiting for
    // replies; the first line that cannot go out ends the file.
    int lineNumber = 0;
    while (!file.atEnd()) {
        ++lineNumber;
        QByteArray bytes = file.readLine(kMaxFileLineBytes + 2);
        if (bytes.size() > kMaxFileLineBytes) {
            notice(tr("%1, line %2: longer than %3 bytes; this line and the rest of the file were not sent.")
                       .arg(path)
                       .arg(lineNumber)
                       .arg(kMaxFileLineBytes));
            return;
        }
        const int nul = bytes.indexOf('\0');
        if (nul >= 0)
            bytes.truncate(nul);
        if (!g_QSerial.sendCommand(QString::fromUtf8(bytes))) {
            notice(tr("%1, line %2: not sent; the rest of the file was not sent either.").arg(path).arg(lineNumber));
            return;
        }
    }
}

void MainWindow::OnOpenFile()
{
    const QString path = QFileDialog::getOpenFileName(this, tr("Open File"), QCoreApplication::applicationDirPath(),
                                                      tr("All Files(*.*)"));
    if (path.isEmpty() || !m_drawing)
        return;
    m_drawing->OpenDrawingFile(path);
}
