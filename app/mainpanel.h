#pragma once

#include <QWidget>

class XmlPanel;

// Empty place until the page is built.
class mainpanel : public QWidget
{
    Q_OBJECT
public:
    explicit mainpanel(QWidget* parent = nullptr);

    void AddXmlControl(XmlPanel* panel);

private:
    XmlPanel* m_panel = nullptr;
};
