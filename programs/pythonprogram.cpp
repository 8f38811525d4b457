/*
 * Passes the parent on to QWidget and gives stopEvent() an empty body.
 */
#include "pythonprogram.h"

Pythonprogram::Pythonprogram(QWidget* parent) : QWidget(parent) {}

void Pythonprogram::stopEvent() {}
