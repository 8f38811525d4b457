#pragma once

#include <QDialog>

#include <memory>

class Ui_SettingsDialog;
#include <QStringList>
#include <QTimer>

// The settings dialog: port, baud rate, drawing speed, language and font, calibration,
// the reset file sender and the end effector. One modal run; GUI thread only.
// Idle (reset button and button box shown) -> sending (progress bar, one reset line per
// 10 ms tick) -> idle. Closing the dialog ends the sending.
class SettingsDialog : public QDialog
{
    Q_OBJECT
public:
    // The pause between the two end-effector commands.
    static constexpr int kEffectorPauseMs = 100;
    static constexpr int kTickMs = 10;

    explicit SettingsDialog(QWidget* parent = nullptr);
    ~SettingsDialog() override;

    // The lines of a reset file: up to a NUL, Latin-1, trimmed; empty lines kept.
    static QStringList ReadResetLines(const QByteArray& content);

signals:
    void onComSettingsChange();
    void onBtnUpdateFirmware();
    void resetWindow();

public slots:
    void OnConfirmSettings();
    void OnCalibrationStart();
    void OnCalibrationFinish();
    void OnResetAll();
    void OnTick();
    void onLanguageChanged(int index);

private:
    void setSending(bool sending);

    std::unique_ptr<Ui_SettingsDialog> m_ui;
    QTimer m_timer;
    QStringList m_resetLines;
    int m_resetIndex = 0;
    QStringList m_languages;
    // The font box's family as the dialog opened: the platform's substitute for the
    // configured family, which stays configured unless the user picks another.
    QString m_shownFont;
};
