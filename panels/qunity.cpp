/*
 * An empty widget whose show() and hide() do nothing, as both end in setVisible.
 */
#include "qunity.h"

QUnity::QUnity(QWidget* parent) : QWidget(parent) {}

void QUnity::setVisible(bool) {}
