#pragma once

#include <QList>
#include <QString>

// Word grammar of the controller's G-code lines: a letter followed by a number, words
// optionally separated by blanks ("M21G01G90D100F2000" and "G90 G01 X1.5" alike).
struct GWord
{
    QChar letter; // upper case
    double value = 0;
    QString number; // as written, e.g. "01" for G01

    int code() const { return int(value); }
    bool is(char l, int c) const { return letter == QLatin1Char(l) && value == c; }
};

// Splits line into words; false (with the offending text in error) when something in it
// is not a word.
bool parseGWords(const QString& line, QList<GWord>* words, QString* error);
