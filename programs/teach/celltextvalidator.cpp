/*
 * Judges the whole text by pointfile::fitsCellText and has no Intermediate state.
 */
#include "celltextvalidator.h"

#include "pointfile.h"

QValidator::State CellTextValidator::validate(QString& input, int&) const
{
    return pointfile::fitsCellText(input) ? Acceptable : Invalid;
}
