#pragma once

#include <QMainWindow>

// The program's only top-level window. GUI thread only.
class MainWindow : public QMainWindow
{
    Q_OBJECT
public:
    explicit MainWindow(QWidget* parent = nullptr);

public slots:
    // Ends the event loop with the restart code; main starts a fresh copy.
    void ResetWindow();
};
