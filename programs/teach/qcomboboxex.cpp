/*
 * Turns each index change into sigIndexChanged, carrying the box itself and the text of the new
 * entry.
 */
#include "qcomboboxex.h"

QComboBoxEx::QComboBoxEx(QWidget* parent) : QComboBox(parent)
{
    connect(this, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            [this](int index) { OnIndexChanged(itemText(index)); });
}

void QComboBoxEx::OnIndexChanged(const QString& text)
{
    emit sigIndexChanged(this, text);
}
