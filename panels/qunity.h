#pragma once

#include <QWidget>

// Place of the external simulator view, which cannot run here: it shows nothing and
// ignores visibility changes.
class QUnity : public QWidget
{
    Q_OBJECT
public:
    explicit QUnity(QWidget* parent = nullptr);
    void setVisible(bool visible) override;
};
