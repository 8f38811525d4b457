#include "mainpanel.h"

mainpanel::mainpanel(QWidget* parent) : QWidget(parent) {}

void mainpanel::AddXmlControl(XmlPanel* panel) { m_panel = panel; }
