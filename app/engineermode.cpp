#include "engineermode.h"

engineermode::engineermode(QWidget* parent) : QWidget(parent) {}

void engineermode::AddXmlControl(XmlPanel* panel) { m_panel = panel; }
void engineermode::debugToConsole(QString, QString) {}
