/*
 * Scans the line once from left to right, turning a letter and the number after it into one GWord,
 * and stops at the first text that does not fit, leaving the words found so far in the list.
 */
#include "gcodeline.h"

bool parseGWords(const QString& line, QList<GWord>* words, QString* error)
{
    words->clear();
    const int n = line.size();
    int i = 0;
    while (i < n) {
        const QChar c = line.at(i);
        if (c.isSpace()) {
            ++i;
            continue;
        }
        if (!c.isLetter() || c.unicode() > 127) {
            *error = line.mid(i);
            return false;
        }
        // Blanks may follow the letter but not the sign: "X -1" parses, "X- 1" fails.
        int j = i + 1;
        while (j < n && line.at(j).isSpace())
            ++j;
        const int start = j;
        if (j < n && (line.at(j) == QLatin1Char('-') || line.at(j) == QLatin1Char('+')))
            ++j;
        bool digits = false;
        while (j < n && (line.at(j).isDigit() || line.at(j) == QLatin1Char('.'))) {
            digits = digits || line.at(j).isDigit();
            ++j;
        }
        // Exponent form, as a %e or %g conversion of a pen template writes it.
        if (digits && j + 1 < n && (line.at(j) == QLatin1Char('e') || line.at(j) == QLatin1Char('E'))) {
            // k looks ahead and j follows only once an exponent digit is found, so "X1E5" is one
            // word, while "X1E 5" gives X1 and E5.
            int k = j + 1;
            if (line.at(k) == QLatin1Char('-') || line.at(k) == QLatin1Char('+'))
                ++k;
            if (k < n && line.at(k).isDigit()) {
                while (k < n && line.at(k).isDigit())
                    ++k;
                j = k;
            }
        }
        bool ok = false;
        const QString number = line.mid(start, j - start);
        const double value = digits ? number.toDouble(&ok) : 0;
        if (!ok || !qIsFinite(value)) {
            *error = line.mid(i);
            return false;
        }
        GWord w;
        w.letter = c.toUpper();
        w.value = value;
        w.number = number;
        words->append(w);
        i = j;
    }
    return true;
}
