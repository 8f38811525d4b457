/*
 * Stores the panel pointer as given and takes no ownership here.
 */
#include "blocklywindow.h"

BlocklyWindow::BlocklyWindow(QWidget* parent) : QWidget(parent) {}

void BlocklyWindow::AddXmlControl(XmlPanel* panel) { m_panel = panel; }
