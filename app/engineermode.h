#pragma once

#include <QWidget>

class XmlPanel;

// Empty place until the page is built.
class engineermode : public QWidget
{
    Q_OBJECT
public:
    explicit engineermode(QWidget* parent = nullptr);

    void AddXmlControl(XmlPanel* panel);
    void debugToConsole(QString text, QString color);

signals:
    void sigCommand(QString command);

private:
    XmlPanel* m_panel = nullptr;
};
