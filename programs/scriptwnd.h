#pragma once

#include <QWidget>

// Empty place until the page is built.
class ScriptWnd : public QWidget
{
    Q_OBJECT
public:
    explicit ScriptWnd(QWidget* parent = nullptr);

    void stopEvent();
};
