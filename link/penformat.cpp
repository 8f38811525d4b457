/*
 * Copies the template character by character and replaces each conversion with the next value of
 * its kind; floats and ints are counted separately. A conversion is split into flags, width,
 * precision and letter, then rebuilt as a small format for one snprintf call. The result grows in
 * a local string that is stored in out only at the end. Values left over are no error.
 */
#include "penformat.h"

#include <cstdio>

namespace {

bool isFlag(QChar c)
{
    return c == '-' || c == '+' || c == ' ' || c == '#' || c == '0';
}

// Reads up to kMaxPenField as a decimal at pos; false when the number is larger.
bool readNumber(const QString& s, int& pos, int& value)
{
    // Without digits the result is 0 and true, so an absent width or precision reads as 0.
    value = 0;
    // isDigit also accepts digits of other scripts; the limit of 128 keeps the subtraction of '0'
    // valid.
    while (pos < s.size() && s.at(pos).isDigit() && s.at(pos).unicode() < 128) {
        value = value * 10 + (s.at(pos).unicode() - '0');
        // Tested after each digit, so value peaks at 649 (64, then a 9) and cannot overflow,
        // however long the number is.
        if (value > kMaxPenField)
            return false;
        ++pos;
    }
    return true;
}

} // namespace

bool FillPenTemplate(const QString& tmpl, const std::vector<double>& floats, const std::vector<int>& ints,
                     QString* out, QString* error)
{
    QString result;
    result.reserve(tmpl.size() + 64);
    size_t nextFloat = 0;
    size_t nextInt = 0;
    auto refuse = [error](const QString& why) {
        if (error)
            *error = why;
        return false;
    };

    int pos = 0;
    while (pos < tmpl.size()) {
        const QChar c = tmpl.at(pos);
        if (c != '%') {
            result += c;
            ++pos;
            continue;
        }
        // start stays on the per cent sign for the error messages while pos moves on.
        const int start = pos++;
        if (pos < tmpl.size() && tmpl.at(pos) == '%') {
            result += '%';
            ++pos;
            continue;
        }

        // The conversion is rebuilt from checked parts only; nothing of the template
        // reaches snprintf unchecked.
        QByteArray spec("%");
        bool alternate = false;
        while (pos < tmpl.size() && isFlag(tmpl.at(pos))) {
            alternate = alternate || tmpl.at(pos) == '#';
            spec += char(tmpl.at(pos).unicode());
            ++pos;
        }
        int width = 0;
        if (!readNumber(tmpl, pos, width))
            return refuse(QStringLiteral("field width over %1 at offset %2").arg(kMaxPenField).arg(start));
        // A width of 0 is left out, because a written 0 would be read as the zero-padding flag.
        if (width > 0)
            spec += QByteArray::number(width);
        if (pos < tmpl.size() && tmpl.at(pos) == '.') {
            ++pos;
            int precision = 0;
            if (!readNumber(tmpl, pos, precision))
                return refuse(QStringLiteral("precision over %1 at offset %2").arg(kMaxPenField).arg(start));
            // A bare point is written out as precision 0, which is what printf takes it for: "%.f"
            // becomes "%.0f".
            spec += '.';
            spec += QByteArray::number(precision);
        }
        // The template ended before the conversion letter, as in "X%5".
        if (pos >= tmpl.size())
            return refuse(QStringLiteral("unfinished conversion at offset %1").arg(start));
        const QChar conv = tmpl.at(pos++);

        char buffer[512];
        int n = 0;
        if (conv == 'f' || conv == 'e' || conv == 'g') {
            if (nextFloat >= floats.size())
                return refuse(QStringLiteral("more floating conversions than the %1 values supplied")
                                  .arg(floats.size()));
            spec += char(conv.unicode());
            // For "X%08.3f" and 12.5 the 0 is taken as a flag, 8 as the width and 3 as the
            // precision, so the result is "X0012.500".
            n = std::snprintf(buffer, sizeof buffer, spec.constData(), floats[nextFloat++]);
        } else if (conv == 'd' || conv == 'i') {
            // C leaves # with d or i undefined, so the flag noted above is refused here; floating
            // conversions may use it.
            if (alternate)
                return refuse(QStringLiteral("flag # on an integer conversion at offset %1").arg(start));
            if (nextInt >= ints.size())
                return refuse(QStringLiteral("more integer conversions than the %1 values supplied")
                                  .arg(ints.size()));
            spec += char(conv.unicode());
            n = std::snprintf(buffer, sizeof buffer, spec.constData(), ints[nextInt++]);
        } else {
            // One arg() pass: the quoted template text may hold place markers itself.
            return refuse(QStringLiteral("conversion \"%1\" at offset %2 is not allowed")
                              .arg(tmpl.mid(start, pos - start), QString::number(start)));
        }
        // Width and precision are capped, so only a float near DBL_MAX in %f comes close.
        if (n < 0 || n >= int(sizeof buffer))
            return refuse(QStringLiteral("value too long for conversion at offset %1").arg(start));
        result += QString::fromLatin1(buffer, n);
    }
    if (out)
        *out = result;
    return true;
}
