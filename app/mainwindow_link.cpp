// MainWindow: machine selection, the port list and the serial link's state.
#include "mainwindow.h"

#include "config.h"
#include "engineermode.h"
#include "globaldata.h"
#include "linktypes.h"
#include "logger.h"
#include "qarm.h"
#include "qserial.h"
#include "ui_mainwindow.h"
#include "xmlpanel.h"

#include <QIcon>

void MainWindow::reloadMachine(QString name)
{
    auto* arm = qobject_cast<QArm*>(g_GlobalData.GetMachine(name));
    if (!arm)
        return;
    // Choosing the same machine again must not double its connections.
    connect(arm, &QArm::changeMode, this, &MainWindow::OnSwitchMode, Qt::UniqueConnection);
    connect(arm, &QArm::stateChanged, this, &MainWindow::OnstateChanged, Qt::UniqueConnection);
    g_GlobalData.m_curMachineName = name;
    if (m_panel)
        m_panel->InitControler(arm->GetConfigPanelFile());
}

QString MainWindow::linkPort() const
{
    return m_fallbackPort.isEmpty() ? g_Config.m_serialPort : m_fallbackPort;
}

void MainWindow::openLink(const QString& port)
{
    if (g_QSerial.IsConnected() && m_openedPort == port)
        return;
    m_openedPort = port;
    g_QSerial.Open(port, g_Config.m_baudrate);
}

void MainWindow::OnSerialDeviceChanged()
{
    m_ui->comPort->blockSignals(true);
    m_ui->comPort->clear();
    const QList<QextPortInfo> ports = g_QSerial.GetUsedCom();
    QStringList names;
    for (const QextPortInfo& port : ports) {
        m_ui->comPort->addItem(port.portName);
        names << port.portName;
    }
    m_ui->comPort->blockSignals(false);

    const QString configured = g_Config.m_serialPort;
    // Adapters list first: an adapter at the head while the link sits on a built-in port
    // it chose by itself is where the arm is.
    const bool adapterAppeared = !ports.isEmpty() && QextSerialEnumerator::isAdapter(ports.first())
                              && !m_fallbackAdapter;
    if (names.contains(configured)) {
        // The user's port is back (or still there): the link belongs on it.
        m_fallbackPort.clear();
        openLink(configured);
    } else if (!m_fallbackPort.isEmpty() && names.contains(m_fallbackPort) && g_QSerial.IsConnected()
               && m_openedPort == m_fallbackPort && !adapterAppeared) {
        // Still missing; the link stays on the port it fell back to.
    } else {
        if (g_QSerial.IsConnected())
            g_QSerial.Close();
        m_fallbackPort.clear();
        if (!names.isEmpty()) {
            // The user's port is kept (it is what the settings file saves, and what the port
            // list keeps offering while it is present). With none chosen yet an adapter
            // becomes the configured port; a built-in port is only used, not saved, so that
            // an arm plugged in later, or at the next start, is still found.
            if (configured.isEmpty() && QextSerialEnumerator::isAdapter(ports.first())) {
                g_Config.m_serialPort = names.first();
            } else {
                m_fallbackPort = names.first();
                m_fallbackAdapter = QextSerialEnumerator::isAdapter(ports.first());
            }
            openLink(names.first());
        }
    }
    selectLinkPort();

    g_Logger.DebugLog("List of ports:\n");
    for (const QextPortInfo& port : ports) {
        g_Logger.DebugLog("port name: %s\n", port.portName.toUtf8().constData());
        g_Logger.DebugLog("friendly name: %s\n", port.friendName.toUtf8().constData());
        g_Logger.DebugLog("physical name: %s\n", port.physName.toUtf8().constData());
        g_Logger.DebugLog("enumerator name: %s\n", port.enumName.toUtf8().constData());
        g_Logger.DebugLog("===================================\n\n");
    }
}

void MainWindow::OnSerialMessage(int kind, QString text)
{
    if (kind != SerialMsgConnected && kind != SerialMsgDisconnected)
        return;
    selectLinkPort();
    showLinkState();
    // Every (re)opened link reads the arm before anything is jogged.
    if (kind == SerialMsgConnected)
        queryArm();
}

void MainWindow::selectLinkPort()
{
    m_ui->comPort->blockSignals(true);
    const int index = m_ui->comPort->findText(linkPort());
    if (index >= 0)
        m_ui->comPort->setCurrentIndex(index);
    m_ui->comPort->blockSignals(false);
}

void MainWindow::showLinkState()
{
    if (g_QSerial.IsConnected()) {
        m_ui->btn_connect->setIcon(QIcon(QStringLiteral(":/res/images/4x/connect.png")));
        m_ui->btn_connect->setText(tr("CONNECTED"));
    } else {
        m_ui->btn_connect->setIcon(QIcon(QStringLiteral(":/res/images/4x/connect_dis.png")));
        m_ui->btn_connect->setText(tr("UNNNECTED"));
    }
}

void MainWindow::ConnectSerial()
{
    if (g_QSerial.IsConnected()) {
        g_QSerial.Close();
        return;
    }
    m_openedPort = linkPort();
    g_QSerial.Open(m_openedPort, g_Config.m_baudrate);
}

void MainWindow::onSelectComPort(QString port)
{
    g_Config.m_serialPort = port;
    m_fallbackPort.clear();
    updateComSettings();
}

void MainWindow::updateComSettings()
{
    // The settings dialog may have named another port: the fallback holds only for the
    // port that went missing.
    if (!m_fallbackPort.isEmpty() && m_ui->comPort->findText(g_Config.m_serialPort) >= 0)
        m_fallbackPort.clear();
    const QString port = linkPort();
    const QString text = tr("serial settings changed,reconnecting(%1,%2)...").arg(port).arg(g_Config.m_baudrate);
    if (m_console)
        m_console->debugToConsole(text, QStringLiteral("rgb(221,109,103)"));
    g_QSerial.Close();
    m_openedPort = port;
    g_QSerial.Open(port, g_Config.m_baudrate);
}
