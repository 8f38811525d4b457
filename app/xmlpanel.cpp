/*
 * Holds a list widget's mode, 0 until set, and six offsets that start at zero.
 */
#include "xmlpanel.h"

XmlPanel::XmlPanel(QWidget* parent) : QListWidget(parent) {}
XmlPanel::~XmlPanel() = default;

void XmlPanel::InitControler(QString) {}
void XmlPanel::ClearControler() {}
QWidget* XmlPanel::FindWidgetByParamName(QString) { return nullptr; }
QString XmlPanel::GetTextByParamName(QString) { return QString(); }
void XmlPanel::SetTextByParamName(QString, QString) {}
// Indexes 0 to 5 read the array; any other, such as -1 or 6, yields 0 instead of reading outside
// it.
float XmlPanel::GetOffset(int i) { return i >= 0 && i < 6 ? m_offsets[i] : 0.0f; }
void XmlPanel::setMode(int mode) { m_mode = mode; }
int XmlPanel::getMode() { return m_mode; }
float XmlPanel::GetPrecision() { return 0; }
void XmlPanel::toZeroStatus() {}
void XmlPanel::SendCommand() {}
void XmlPanel::InitScript() {}
