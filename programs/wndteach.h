#pragma once

#include <QWidget>

#include "linktypes.h"

class XmlPanel;

// Empty place until the page is built.
class WndTeach : public QWidget
{
    Q_OBJECT
public:
    explicit WndTeach(QWidget* parent = nullptr);

    void AddXmlControl(XmlPanel* panel);

    // Wait state of the run; STOP and closing set CallFailed.
    int m_waitState = CallReady;

private:
    XmlPanel* m_panel = nullptr;
};
