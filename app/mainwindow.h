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
    // A port was plugged or unplugged (and once at start): connect to the configured port,
    // or make the first listed port the configured one and connect to it.
    void OnSerialDeviceChanged();
};
