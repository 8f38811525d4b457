#pragma once

#include <QWidget>

// Empty place until the page is built.
class Pythonprogram : public QWidget
{
    Q_OBJECT
public:
    explicit Pythonprogram(QWidget* parent = nullptr);

    void stopEvent();
};
