#pragma once

#include <QWidget>

class ScriptWnd;
class XmlPanel;

// Empty place until the page is built.
class BlocklyWindow : public QWidget
{
    Q_OBJECT
public:
    explicit BlocklyWindow(QWidget* parent = nullptr);

    void AddXmlControl(XmlPanel* panel);

    ScriptWnd* m_scriptWnd = nullptr;

private:
    XmlPanel* m_panel = nullptr;
};
