#pragma once

#include <QComboBox>

// A combo box whose change signal names its sender, so that one slot serves the trigger or
// accessory cell of every table row.
class QComboBoxEx : public QComboBox
{
    Q_OBJECT
public:
    explicit QComboBoxEx(QWidget* parent = nullptr);

signals:
    void sigIndexChanged(QComboBoxEx* box, const QString& text);

public slots:
    void OnIndexChanged(const QString& text);
};
