#include "mainwindow.h"

#include "studio.h"
#include "version.h"

#include <QCoreApplication>

MainWindow::MainWindow(QWidget* parent) : QMainWindow(parent)
{
    resize(1200, 800);
    setMinimumSize(1000, 600);
    setWindowTitle(tr("Dravik Studio") + " V" + studioVersion());
}

void MainWindow::ResetWindow()
{
    QCoreApplication::exit(kRestartExitCode);
}
