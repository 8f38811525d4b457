/*
 * Passes the parent on to QWidget and gives stopEvent() an empty body.
 */
#include "scriptwnd.h"

ScriptWnd::ScriptWnd(QWidget* parent) : QWidget(parent) {}

void ScriptWnd::stopEvent() {}
