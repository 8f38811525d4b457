// Screenshots for review, not a test: the real start-up, then the screen with the console
// after start-up, the file sender's file dialog and the settings dialog's reset question,
// saved as console.png, filedialog.png and question.png beside the executable. Run it
// under xvfb-run from a folder laid out as the program's (res/ with its config.xml).
#include "mainwindow.h"
#include "settingsdialog.h"
#include "studio.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPixmap>
#include <QScreen>
#include <QTimer>

#include <functional>

namespace {

void shoot(const QString& name)
{
    QGuiApplication::primaryScreen()->grabWindow(0).save(QCoreApplication::applicationDirPath() + "/" + name);
}

// Runs then() once a modal window is up and has been drawn.
void whenModal(const std::function<void(QWidget*)>& then)
{
    QTimer::singleShot(800, [then] {
        if (QWidget* modal = QApplication::activeModalWidget())
            then(modal);
    });
}

void close(QWidget* modal)
{
    if (auto* dialog = qobject_cast<QDialog*>(modal))
        dialog->reject();
    else
        modal->close();
}

} // namespace

int main(int argc, char** argv)
{
    return runStudio(argc, argv, [](QMainWindow* window) {
        auto* main = static_cast<MainWindow*>(window);
        QTimer::singleShot(2000, main, [main] {
            shoot("console.png");
            whenModal([](QWidget* files) {
                shoot("filedialog.png");
                close(files);
            });
            main->OnDebugFile();

            QTimer::singleShot(200, main, [main] {
                SettingsDialog settings(main);
                QTimer::singleShot(300, &settings, [&settings] {
                    whenModal([](QWidget* box) {
                        shoot("question.png");
                        if (auto* question = qobject_cast<QMessageBox*>(box))
                            question->button(QMessageBox::No)->click();
                    });
                    settings.OnResetAll();
                    settings.reject();
                });
                settings.exec();
                main->close();
            });
        });
    });
}
