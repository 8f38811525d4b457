#pragma once

#include <QMainWindow>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QTimer>

#include <memory>

class BlocklyWindow;
class LastingWait;
class QCloseEvent;
class QEvent;
class QKeyEvent;
class Pythonprogram;
class Ui_MainWindow;
class WndTeach;
class XmlPanel;
class drawingpanel;
class engineermode;
class mainpanel;
class wnd_Introduce;

// The program's only top-level window: a frameless frame with its own title bar, the
// navigation column, the information and command bar and the page area, of which at most
// one page is visible. It owns the pages and the one jog panel, which it lends to the jog
// host, console, teach and Blockly pages.
//
// Connection handling (mainwindow_link.cpp): the port list follows the link's plug notices;
// the link stays on the port the user chose (settings file, port box, settings dialog) and
// returns to it when it is plugged again; while it is missing (or none was chosen) the link
// falls back to the first listed port without forgetting the user's choice. Adapters (USB,
// ACM) list first, and one that appears takes the link from a built-in fallback port.
//
// Machine commands (mainwindow_commands.cpp): HOMING sets ArmAwaitingOk, the controller's
// "ok" makes the arm ArmMoving, which starts the 500 ms status poll; the "Idle" report
// returns it to ArmIdle and the next tick stops the poll.
//
// GUI thread only.
class MainWindow : public QMainWindow
{
    Q_OBJECT
public:
    explicit MainWindow(QWidget* parent = nullptr);
    ~MainWindow() override;

    // Longest line OnDebugFile sends, in bytes with its line end.
    static constexpr int kMaxFileLineBytes = 4096;
    // Width of the band along the edges of the window that resizes it.
    static constexpr int kResizeBorder = 5;

public slots:
    // Page switching: each hides every page first and disables the shown page's button.
    void ShowMainPanel();
    void ShowDebugPanel();
    void ShowTeachPanel();
    void ShowDrawPanel();
    void ShowBlocklyPanel();
    void OnShowPython();
    void ResetContent();

    void OnSettings();
    void OnAbout();
    void OnUpdateFirmware();
    // Ends the event loop with the restart code; main starts a fresh copy.
    void ResetWindow();
    void OnClose();
    void onShowMaxWindow();
    void onShowMinWindow();

    // Selects a machine and reloads the jog panel from its panel file.
    void reloadMachine(QString name);
    // A port was plugged or unplugged (and once at start): rebuild the port list, connect.
    void OnSerialDeviceChanged();
    void OnSerialMessage(int kind, QString text);
    void ConnectSerial();
    void onSelectComPort(QString port);
    void updateComSettings();

    void SwitchMode();
    void OnSwitchMode(int oldMode, int newMode);
    void OnstateChanged(int oldState, int newState);
    void OnTick();
    void slotReset();
    void slotStop();
    void onBtnContinue();
    void onButtonZero();
    void OnSigCommand(QString command);
    void OnSigDrawingState(bool running);
    void OnDebugFile();
    void OnOpenFile();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void connectForm();
    // Ctrl with key: About, file sender, drawing file, window style sheet, settings.
    void runShortcut(int key);
    void fixNavigationWidth();
    // The drawing page counts as shown exactly when its button is disabled.
    bool drawingShown() const;
    // Sends a command text of the settings file; an empty one is named in the console.
    bool sendConfigured(const QString& command, const char* key);
    // Asks the arm for its pose and mode when the link is open: the jog panel sends every
    // axis, so it must show the arm's pose before the first jog.
    void queryArm();
    // A notice of this window in the console (and the error log).
    void notice(const QString& text);
    void showLinkState();
    // Selects the link's port in the port box, without choosing it.
    void selectLinkPort();
    // Opens port unless the link is open on it already.
    void openLink(const QString& port);
    // The port the link should use: the configured one, or the fallback while it is missing.
    QString linkPort() const;

    // Members are destroyed in reverse order: the jog panel first, then the Blockly page,
    // the form, the home, jog host, console, drawing and teach pages, then the timer. The
    // Python page goes with the central widget.
    QTimer m_pollTimer;
    LastingWait* m_homingWait = nullptr; // HOMING's "ok" and then its poll
    std::unique_ptr<WndTeach> m_teach;
    std::unique_ptr<drawingpanel> m_drawing;
    std::unique_ptr<engineermode> m_console;
    std::unique_ptr<mainpanel> m_jogHost;
    std::unique_ptr<wnd_Introduce> m_home;
    std::unique_ptr<Ui_MainWindow> m_ui;
    std::unique_ptr<BlocklyWindow> m_blockly;
    std::unique_ptr<XmlPanel> m_panel;
    Pythonprogram* m_python = nullptr;

    // Title-bar drag: cursor position on the screen minus window position at the press.
    bool m_dragging = false;
    QPoint m_dragOffset;

    // Resizing by the edges of the frameless window: the edges under the cursor, and for a
    // platform that cannot resize it itself, the cursor and geometry at the press.
    Qt::Edges edgesAt(const QPoint& pos) const;
    bool resizeByEdges(QEvent* event);
    Qt::Edges m_resizeEdges;
    QPoint m_resizeStart;
    QRect m_resizeGeometry;
    bool m_edgeCursor = false;

    // The port the link was last opened on, and the listed port it fell back to while the
    // configured port is missing (empty while on the configured port).
    QString m_openedPort;
    QString m_fallbackPort;
    // Whether the fallback port is an adapter (a built-in one gives way to an adapter).
    bool m_fallbackAdapter = false;
};
