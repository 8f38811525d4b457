// The real start-up and shutdown with a window that ends its own run: the first start asks
// for a restart (exit code 2020), every later start closes the window. Each start appends a
// line to starts.log beside the executable, and one number to the error log (so that the
// C library's numeric format at run time can be checked).
#include "logger.h"
#include "mainwindow.h"
#include "studio.h"

#include <QCoreApplication>
#include <QFile>
#include <QTimer>

int main(int argc, char** argv)
{
    return runStudio(argc, argv, [](QMainWindow* window) {
        QFile starts(QCoreApplication::applicationDirPath() + "/starts.log");
        const bool first = !starts.exists();
        starts.open(QIODevice::Append);
        starts.write(QByteArray::number(QCoreApplication::applicationPid()) + "\n");
        starts.close();
        g_Logger.Log("probe number %0.2f", 1.5);
        auto* main = static_cast<MainWindow*>(window);
        QTimer::singleShot(200, main, [main, first] {
            if (first)
                main->ResetWindow();
            else
                main->close();
        });
    });
}
