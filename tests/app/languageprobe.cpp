// The real start-up with the settings dialog's language change: the first start maximises its
// window, opens the dialog, picks Chinese and answers the restart question with Yes; the fresh
// copy notes its language, Qt's own texts, its link and its window state in starts.log beside
// the executable and closes its window.
#include "config.h"
#include "mainwindow.h"
#include "qserial.h"
#include "settingsdialog.h"
#include "studio.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QMessageBox>
#include <QTimer>

namespace {

void note(const QString& text)
{
    QFile starts(QCoreApplication::applicationDirPath() + "/starts.log");
    starts.open(QIODevice::Append);
    starts.write(text.toUtf8() + "\n");
}

} // namespace

int main(int argc, char** argv)
{
    return runStudio(argc, argv, [](QMainWindow* window) {
        auto* main = static_cast<MainWindow*>(window);
        if (!g_Config.isChinese()) {
            main->showMaximized();
            QTimer::singleShot(300, main, [main] {
                SettingsDialog dialog(main);
                QObject::connect(&dialog, &SettingsDialog::resetWindow, main, &MainWindow::ResetWindow);
                QTimer::singleShot(100, [] {
                    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
                        box->button(QMessageBox::Yes)->click();
                });
                QTimer::singleShot(0, &dialog, [&dialog] {
                    dialog.findChild<QComboBox*>("comboBoxLanguage")->setCurrentIndex(1);
                });
                note(QString("first connected=%1").arg(g_QSerial.IsConnected()));
                dialog.exec();
            });
            return;
        }
        // The fresh copy: its texts in Chinese, its link open again.
        QTimer::singleShot(1500, main, [main] {
            // Qt's own texts too: a box's buttons and the file dialog.
            note(QString("second %1 %2 %3 connected=%4 maximised=%5")
                     .arg(QCoreApplication::translate("SettingsDialog", "Settings"))
                     .arg(QCoreApplication::translate("QPlatformTheme", "Cancel"))
                     .arg(QCoreApplication::translate("QFileDialog", "Look in:"))
                     .arg(g_QSerial.IsConnected())
                     .arg(main->isMaximized()));
            main->close();
        });
    });
}
