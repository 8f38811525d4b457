// Screenshots of the console with the jog panel in both modes, the settings dialog idle and
// sending, and the mismatch box, in English or Chinese, against the simulator:
//   panels_shots <out folder> [Chinese]
#include "engineermode.h"
#include "panelfixture.h"
#include "settingsdialog.h"
#include "xmlpanel.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QProgressBar>
#include <QStyle>

using namespace panelfixture;

namespace {

// Pending layout and paint events run first, since a grab taken right after a change could show
// the old state. A picture that cannot be written only gives a warning, and the remaining ones are
// still taken.
void save(QWidget* w, const QString& path)
{
    QApplication::processEvents();
    if (!w->grab().save(path))
        qWarning("cannot write %s", qPrintable(path));
}

// Keeps the event loop running instead of sleeping, because serial replies, timers and repaints
// are delivered through it.
void wait(int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms)
        QApplication::processEvents(QEventLoop::AllEvents, 5);
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    const QString out = app.arguments().value(1, QStringLiteral("."));
    const bool chinese = app.arguments().value(2) == QLatin1String("Chinese");
    const QString suffix = chinese ? QStringLiteral("_zh") : QStringLiteral("_en");
    if (!loadShippedRes())
        return 1;
    // Installed before the widgets are built, so their texts are translated from the start, and
    // declared before them, so it is removed after they are gone.
    Chinese translation;
    if (chinese && !translation.install())
        return 1;
    QApplication::setFont(QFont(chinese ? QStringLiteral("WenQuanYi Micro Hei") : QStringLiteral("DejaVu Sans"), 9));
    Sim sim;
    if (!sim.start())
        return 1;

    XmlPanel panel;
    panel.setObjectName(QStringLiteral("wdg_debug_control"));
    engineermode console;
    console.AddXmlControl(&panel);
    // The panel file depends on the arm's mode, so each mode change reloads the rows before the
    // new mode is set.
    QObject::connect(arm(), &QArm::changeMode, &panel, [&panel](int, int mode) {
        panel.InitControler(arm()->GetConfigPanelFile());
        panel.setMode(mode);
    });
    panel.InitControler(arm()->GetConfigPanelFile());
    console.resize(900, 640);
    console.show();

    g_QSerial.sendCommand(QStringLiteral("M21 G90 G01 X10 Y20 Z-30 A40 B-50 C60 F2000"));
    g_QSerial.sendCommand(g_Config.m_gcodeQuery);
    wait(200);
    console.OnSerialMessage(SerialMsgReceived, QStringLiteral("homing fail: Soft limit J2"));
    console.OnSerialMessage(SerialMsgReceived, QStringLiteral("<b>markup</b> & \"quotes\" shown as typed"));
    console.OnSerialMessage(SerialMsgReceived, QStringLiteral("Using reset"));
    save(&console, out + "/console_joint" + suffix + ".png");

    g_QSerial.sendCommand(g_Config.m_gcodeCartesian);
    g_QSerial.sendCommand(g_Config.m_gcodeQuery);
    wait(300);
    save(&console, out + "/console_cartesian" + suffix + ".png");

    // The mismatch notice.
    QTimer::singleShot(200, [&out, &suffix] {
        // The timer starts before the bad line is handed over, because an open modal box may hold
        // up the code after it. The box is drawn and closed from inside the event loop.
        if (QWidget* box = QApplication::activeModalWidget()) {
            save(box, out + "/mismatch" + suffix + ".png");
            box->close();
        }
    });
    console.OnSerialMessage(SerialMsgReceived, QStringLiteral("<Idle,1,2,3>"));
    wait(400);

    SettingsDialog dialog;
    dialog.show();
    save(&dialog, out + "/settings_idle" + suffix + ".png");
    // Sending: answer the question, grab while the progress bar runs.
    onNextModal([](QWidget* w) {
        if (auto* box = qobject_cast<QMessageBox*>(w))
            box->button(QMessageBox::Yes)->click();
    });
    // Started from the event loop, so the question box and the sending run while the loop below
    // watches the bar.
    QTimer::singleShot(0, &dialog, &SettingsDialog::OnResetAll);
    QElapsedTimer t;
    t.start();
    QProgressBar* bar = dialog.findChild<QProgressBar*>(QStringLiteral("progressBar"));
    // Stops once the bar is visibly under way at 4 or more; the three-second limit ends the wait
    // if it never gets there.
    while (!(bar->isVisible() && bar->value() >= 4) && t.elapsed() < 3000)
        QApplication::processEvents(QEventLoop::AllEvents, 1);
    save(&dialog, out + "/settings_sending" + suffix + ".png");
    // onNextModal acts once and was used up by the question, so the closing box needs a new call.
    onNextModal([&out, &suffix](QWidget* w) {
        save(w, out + "/reset_done" + suffix + ".png");
        w->close();
    });
    wait(600);
    return 0;
}
