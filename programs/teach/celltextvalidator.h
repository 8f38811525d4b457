#pragma once

#include <QValidator>

// Refuses text that a point file cannot hold in a field: ",", CR, LF and characters
// outside its code page. A refused keystroke or paste simply does not appear.
class CellTextValidator : public QValidator
{
    Q_OBJECT
public:
    explicit CellTextValidator(QObject* parent = nullptr) : QValidator(parent) {}
    State validate(QString& input, int& pos) const override;
};
