#pragma once

#include <QDialog>

// Empty place until the dialog is built.
class SettingsDialog : public QDialog
{
    Q_OBJECT
public:
    explicit SettingsDialog(QWidget* parent = nullptr);

signals:
    void onComSettingsChange();
    void onBtnUpdateFirmware();
    void resetWindow();
};
