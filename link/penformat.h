#pragma once

#include <QString>

#include <vector>

// Fills a pen command template from a machine file. The template is outside text, so it is
// never handed to printf as a format: this filler reads it itself and takes only
//   %f %e %g  (flags - + blank # 0, width, precision)  from floats, in order,
//   %d %i     (flags - + blank 0, width, precision)    from ints, in order,
//   %%        one per cent sign.
// Anything else (%s, %n, %p, %c, '*', length modifiers, a width or precision over
// kMaxPenField, a conversion beyond the values supplied) refuses the whole template:
// false, with a readable reason in error and out untouched.
constexpr int kMaxPenField = 64;

bool FillPenTemplate(const QString& tmpl, const std::vector<double>& floats, const std::vector<int>& ints,
                     QString* out, QString* error);
