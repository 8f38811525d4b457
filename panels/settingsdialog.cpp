/*
 * Fills the dialog from g_Config, writes confirmed values back to it and drives the arm through
 * g_QSerial. Confirming stores the fields and then sends the tool and rail choices as two commands
 * with a pause between them. Resetting loads a file's lines into m_resetLines; the timer then
 * sends one per tick, with m_resetIndex as the position, until the list ends, a line is refused or
 * the dialog closes. A language change can confirm the settings at once, close the link and emit
 * resetWindow.
 */
#include "settingsdialog.h"

#include "ui_settingsdialog.h"

#include "config.h"
#include "globaldata.h"
#include "linktypes.h"
#include "qarm.h"
#include "qserial.h"

#include <QDoubleValidator>
#include <QFile>
#include <QIntValidator>
#include <QMessageBox>
#include <QPushButton>
#include <QThread>

#include <cmath>

namespace {

// Bounds what can be typed; baudOf itself accepts any positive int.
constexpr int kMaxBaud = 100000000;

// A baud rate as typed; 0 when it is none.
int baudOf(const QString& text)
{
    bool ok = false;
    // toInt fails on text such as "9600.5" and on values beyond the int range, so 0 is free to
    // mean "keep the stored rate".
    const int baud = text.trimmed().toInt(&ok);
    return ok && baud > 0 ? baud : 0;
}

// A drawing speed as typed; 0 when it is none.
float speedOf(const QString& text)
{
    bool ok = false;
    const float speed = text.trimmed().toFloat(&ok);
    // toFloat reads "nan" and "inf" as numbers, hence the finite check.
    return ok && std::isfinite(speed) && speed > 0 ? speed : 0.0f;
}

} // namespace

SettingsDialog::SettingsDialog(QWidget* parent) : QDialog(parent), m_ui(std::make_unique<Ui_SettingsDialog>())
{
    m_ui->setupUi(this);

    m_ui->portEdit->setText(g_Config.m_serialPort);
    m_ui->rateEdit->setText(QString::asprintf("%d", g_Config.m_baudrate));
    m_ui->draw_speed->setText(QString::asprintf("%0.4f", double(g_Config.m_drawSpeed)));
    // A value that is no number would stall the link or every drawing.
    m_ui->rateEdit->setValidator(new QIntValidator(1, kMaxBaud, m_ui->rateEdit));
    auto* speed = new QDoubleValidator(0.0001, 1e6, 4, m_ui->draw_speed);
    speed->setNotation(QDoubleValidator::StandardNotation);
    // The C locale keeps the point as the decimal separator, which is what toFloat in speedOf
    // reads; under a comma locale the validator would refuse "12.5".
    speed->setLocale(QLocale::c());
    m_ui->draw_speed->setValidator(speed);

    m_ui->buttonBox->setVisible(true);
    m_ui->btn_reset_all->setVisible(true);
    m_ui->progressBar->setVisible(false);

    connect(m_ui->btn_cali_start, &QPushButton::clicked, this, &SettingsDialog::OnCalibrationStart);
    connect(m_ui->btn_cali_stop, &QPushButton::clicked, this, &SettingsDialog::OnCalibrationFinish);
    connect(m_ui->btn_reset_all, &QPushButton::clicked, this, &SettingsDialog::OnResetAll);
    connect(m_ui->btnFirmware, &QPushButton::clicked, this, &SettingsDialog::onBtnUpdateFirmware);
    connect(m_ui->buttonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_ui->buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Slots run in the order of connection: accept() has already closed the dialog when the fields
    // are read here.
    connect(m_ui->buttonBox, &QDialogButtonBox::accepted, this, &SettingsDialog::OnConfirmSettings);
    connect(&m_timer, &QTimer::timeout, this, &SettingsDialog::OnTick);
    // Closed while sending: the remaining lines stay unsent.
    connect(this, &QDialog::finished, &m_timer, &QTimer::stop);

    m_ui->buttonBox->button(QDialogButtonBox::Ok)->setText(tr("OK"));
    m_ui->buttonBox->button(QDialogButtonBox::Cancel)->setText(tr("Cancel"));
    for (QAbstractButton* b : m_ui->buttonBox->buttons())
        if (auto* push = qobject_cast<QPushButton*>(b))
            push->setMinimumWidth(128);

    m_languages << tr("English") << tr("Chinese");
    m_ui->comboBoxLanguage->addItems(m_languages);
    // tr() turns a source word such as "Chinese" into its shown label and returns a text without a
    // translation unchanged, so a label saved by OnConfirmSettings is found as well while the
    // translation stays the same. No match gives -1 and falls back to the first entry.
    const int current = m_languages.indexOf(tr(g_Config.m_language.toUtf8().constData()));
    m_ui->comboBoxLanguage->setCurrentIndex(current < 0 ? 0 : current);
    // Connected after the index is set, so that filling the box does not raise the restart
    // question.
    connect(m_ui->comboBoxLanguage, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &SettingsDialog::onLanguageChanged);

    // The order of the entries is part of the command: OnConfirmSettings sends the index, so
    // "Suction Cup" goes out as $50=1. The rail box works the same way with $45.
    m_ui->comboBoxTool->addItems({tr("None"), tr("Suction Cup"), tr("Micro Servo Gripper Module"),
                                 tr("Universal Gripper"), tr("Universal Ball Gripper")});
    m_ui->comboBoxRail->addItems({tr("Sliding Rail"), tr("Converyor Belt")});
    m_shownFont = m_ui->fontComboBox->currentText();
}

SettingsDialog::~SettingsDialog() = default;

// The text "G1\r\n\r\nG2" gives "G1", "" and "G2": trimming takes the carriage returns, and a last
// line without a line break ends at the content's size. A final line break adds no extra line,
// because start then equals the size.
QStringList SettingsDialog::ReadResetLines(const QByteArray& content)
{
    QStringList lines;
    int start = 0;
    while (start < content.size()) {
        int end = content.indexOf('\n', start);
        if (end < 0)
            end = content.size();
        QByteArray line = content.mid(start, end - start);
        // A NUL cuts its own line short; reading goes on with the next one.
        const int nul = line.indexOf('\0');
        if (nul >= 0)
            line.truncate(nul);
        lines << QString::fromLatin1(line).trimmed();
        start = end + 1;
    }
    return lines;
}

// Runs on OK and from onLanguageChanged. A bad number keeps its stored value but does not hold
// back the other settings or the commands; the message about it comes last.
void SettingsDialog::OnConfirmSettings()
{
    const QString port = m_ui->portEdit->text().trimmed();
    const int typedBaud = baudOf(m_ui->rateEdit->text());
    const float typedSpeed = speedOf(m_ui->draw_speed->text());
    const int baud = typedBaud > 0 ? typedBaud : g_Config.m_baudrate;
    if (port != g_Config.m_serialPort || baud != g_Config.m_baudrate) {
        // Stored before the signal, so that a receiver reading g_Config finds the new port and
        // rate. An unchanged pair emits nothing.
        g_Config.m_serialPort = port;
        g_Config.m_baudrate = baud;
        emit onComSettingsChange();
    }
    if (typedSpeed > 0 && typedSpeed != g_Config.m_drawSpeed)
        g_Config.m_drawSpeed = typedSpeed;
    const int language = m_ui->comboBoxLanguage->currentIndex();
    if (language >= 0 && language < m_languages.size())
        g_Config.m_language = m_languages.at(language);
    if (m_ui->fontComboBox->currentText() != m_shownFont)
        g_Config.m_windowFont = m_ui->fontComboBox->currentText();

    g_QSerial.sendCommand(QStringLiteral("$50=%1").arg(m_ui->comboBoxTool->currentIndex()));
    // This blocks the GUI thread for the length of the pause.
    QThread::msleep(kEffectorPauseMs);
    g_QSerial.sendCommand(QStringLiteral("$45=%1").arg(m_ui->comboBoxRail->currentIndex()));

    if (typedBaud == 0 || typedSpeed == 0)
        QMessageBox::information(this, QString(),
                                 tr("The baud rate or the drawing speed is not a valid number; the stored value was kept."));
}

void SettingsDialog::OnCalibrationStart()
{
    if (QMessageBox::question(this, tr("Calibration"), tr("are you sure to start the calibration?"),
                              QMessageBox::Yes | QMessageBox::No)
        == QMessageBox::No)
        return;
    g_QSerial.sendCommand(g_Config.m_gcodeCalibrationStart);
}

void SettingsDialog::OnCalibrationFinish()
{
    g_QSerial.sendCommand(g_Config.m_gcodeCalibrationFinish);
}

// The checks run before any state changes, so a refused reset leaves the dialog idle.
void SettingsDialog::OnResetAll()
{
    // No is the default button, so pressing Enter does not start a reset.
    if (QMessageBox::question(this, QString(), tr("Reset all settings?"), QMessageBox::Yes | QMessageBox::No,
                              QMessageBox::No)
        != QMessageBox::Yes)
        return;
    if (!g_QSerial.IsConnected()) {
        QMessageBox::information(this, QString(), tr("no machine connected"));
        return;
    }
    QArm* arm = g_GlobalData.GetCurMachine();
    if (!arm) {
        QMessageBox::information(this, QString(), tr("config file error"));
        return;
    }
    if (arm->m_state != ArmIdle) {
        QMessageBox::information(this, QString(), tr("machine is busy!"));
        return;
    }
    QFile file(arm->GetConfig_ResetFile());
    if (!file.open(QIODevice::ReadOnly)) {
        QMessageBox::information(this, QString(), tr("config file error"));
        return;
    }
    m_resetIndex = 0;
    m_resetLines = ReadResetLines(file.readAll());
    file.close();
    // Empty lines count as steps too, so the bar is full exactly when the last line has been
    // passed. An empty file has no steps, and its first tick reports completion.
    m_ui->progressBar->setRange(0, m_resetLines.size());
    m_ui->progressBar->setValue(0);
    setSending(true);
    m_timer.start(kTickMs);
}

// Hiding the reset button and the button box keeps a second reset or an OK from coming in while
// lines go out.
void SettingsDialog::setSending(bool sending)
{
    m_ui->progressBar->setVisible(sending);
    m_ui->btn_reset_all->setVisible(!sending);
    m_ui->buttonBox->setVisible(!sending);
}

// With three lines, ticks one to three pass the lines, and the fourth finds the index equal to the
// size and reports completion.
void SettingsDialog::OnTick()
{
    if (m_resetIndex < m_resetLines.size()) {
        const QString& line = m_resetLines.at(m_resetIndex);
        // An empty line takes its tick and sends nothing; a line the link refuses ends the
        // sending, since the controller would be left half reset.
        if (!line.isEmpty() && !g_QSerial.sendCommand(line)) {
            // Stopped before the message box opens, as its event loop would let further ticks
            // fire.
            m_timer.stop();
            setSending(false);
            QMessageBox::information(this, QString(),
                                     tr("reset failed: %1 of %2 lines were sent.").arg(m_resetIndex).arg(m_resetLines.size()));
            return;
        }
        ++m_resetIndex;
        m_ui->progressBar->setValue(m_resetIndex);
        return;
    }
    m_timer.stop();
    setSending(false);
    QMessageBox::information(this, QString(), tr("reset completed!"));
}

// After No the new choice stays in the box, and a later OK still stores it.
void SettingsDialog::onLanguageChanged(int)
{
    if (QMessageBox::question(this, tr("restart"),
                              tr("You need to restart the program after modifying the language. Do you want to restart now?"),
                              QMessageBox::Yes | QMessageBox::No)
        == QMessageBox::No)
        return;
    // Comes first because its two commands need the open link and the language has to be stored
    // before resetWindow goes out.
    OnConfirmSettings();
    // The fresh copy opens the port while this process may still hold its lock, so the
    // link closes first; closing discards what the far side has not read yet, so the
    // end-effector line gets the same pause as between the two lines.
    QThread::msleep(kEffectorPauseMs);
    g_QSerial.Close();
    emit resetWindow();
}
