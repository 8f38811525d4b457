/*
 * Corrects input while it is typed: validate() handles empty and out-of-range text itself, using
 * fixup() for the limits, and leaves other numbers to QDoubleValidator.
 */
#include "qdoublevalidatorex.h"

QDoubleValidatorEx::QDoubleValidatorEx(QObject* parent) : QDoubleValidator(parent)
{
    setNotation(StandardNotation);
}

QDoubleValidatorEx::QDoubleValidatorEx(double bottom, double top, int decimals, QObject* parent)
    : QDoubleValidator(bottom, top, decimals, parent)
{
    setNotation(StandardNotation);
}

QValidator::State QDoubleValidatorEx::validate(QString& input, int& pos) const
{
    bool ok = false;
    const double value = input.toDouble(&ok);
    if (!ok) {
        if (!input.isEmpty())
            return Invalid;
        input = QStringLiteral("0");
        // With a bottom of 5 the "0" becomes "5" here.
        fixup(input);
        pos = input.size();
        return Acceptable;
    }
    if (value > top() || value < bottom()) {
        fixup(input);
        // The limit's text can be shorter than the typed one: with a top of 20000, "123456"
        // becomes "20000" and a cursor at 6 moves to 5.
        pos = qMin(pos, input.size());
        return Acceptable;
    }
    return QDoubleValidator::validate(input, pos);
}

void QDoubleValidatorEx::fixup(QString& input) const
{
    bool ok = false;
    const double value = input.toDouble(&ok);
    if (!ok)
        return;
    if (value < bottom())
        input = QString::number(bottom(), 'g', 6);
    else if (value > top())
        input = QString::number(top(), 'g', 6);
}
