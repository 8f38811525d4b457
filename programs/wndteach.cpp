/*
 * Keeps the panel's pointer without using it or taking ownership.
 */
#include "wndteach.h"

WndTeach::WndTeach(QWidget* parent) : QWidget(parent) {}

void WndTeach::AddXmlControl(XmlPanel* panel) { m_panel = panel; }
