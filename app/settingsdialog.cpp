/*
 * Builds the dialog as a plain QDialog owned by its parent.
 */
#include "settingsdialog.h"

SettingsDialog::SettingsDialog(QWidget* parent) : QDialog(parent) {}
