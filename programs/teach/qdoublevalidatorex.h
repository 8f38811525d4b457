#pragma once

#include <QDoubleValidator>

// A double validator that pulls a number outside its range to the nearest limit instead of
// refusing it; an empty input becomes "0". Text that is no number is still refused.
class QDoubleValidatorEx : public QDoubleValidator
{
    Q_OBJECT
public:
    explicit QDoubleValidatorEx(QObject* parent = nullptr);
    QDoubleValidatorEx(double bottom, double top, int decimals, QObject* parent = nullptr);

    State validate(QString& input, int& pos) const override;
    void fixup(QString& input) const override;
};
