#include "mainwindow.h"

#include "config.h"
#include "logger.h"
#include "qserial.h"
#include "studio.h"
#include "version.h"

#include <QCoreApplication>

MainWindow::MainWindow(QWidget* parent) : QMainWindow(parent)
{
    resize(1200, 800);
    setMinimumSize(1000, 600);
    setWindowTitle(tr("Dravik Studio") + " V" + studioVersion());
    connect(&g_QSerial, &QSerial::sigOnDeviceChanged, this, &MainWindow::OnSerialDeviceChanged);
}

void MainWindow::ResetWindow()
{
    QCoreApplication::exit(kRestartExitCode);
}

void MainWindow::OnSerialDeviceChanged()
{
    const QList<QextPortInfo> ports = g_QSerial.GetUsedCom();
    bool configuredListed = false;
    for (const QextPortInfo& port : ports)
        configuredListed = configuredListed || port.portName == g_Config.m_serialPort;

    if (configuredListed) {
        if (!g_QSerial.IsConnected())
            g_QSerial.Open(g_Config.m_serialPort, g_Config.m_baudrate);
    } else {
        if (g_QSerial.IsConnected())
            g_QSerial.Close();
        if (!ports.isEmpty()) {
            g_Config.m_serialPort = ports.first().portName;
            g_QSerial.Open(g_Config.m_serialPort, g_Config.m_baudrate);
        }
    }

    g_Logger.DebugLog("List of ports:\n");
    for (const QextPortInfo& port : ports) {
        g_Logger.DebugLog("port name: %s\n", port.portName.toUtf8().constData());
        g_Logger.DebugLog("friendly name: %s\n", port.friendName.toUtf8().constData());
        g_Logger.DebugLog("physical name: %s\n", port.physName.toUtf8().constData());
        g_Logger.DebugLog("enumerator name: %s\n", port.enumName.toUtf8().constData());
        g_Logger.DebugLog("===================================\n\n");
    }
}
