#pragma once

#include <QFont>
#include <QWidget>

#include <memory>

class GraphicsView;
class QListWidgetItem;
class Ui_drawingpanel;

// The drawing page: the canvas with its tool bar (New, Insert, Delete, Edit/Draw tabs,
// Run, Stop), the examples list and the text box. Hiding the page ends a run. GUI thread.
class drawingpanel : public QWidget
{
    Q_OBJECT
public:
    explicit drawingpanel(QWidget* parent = nullptr);
    ~drawingpanel() override;

    void OnButtonStopClicked();
    // HOMING: the main window calls this before it sends the reset, so that the pen-up
    // goes out first.
    void StopDrawing();
    // The main window's open-file shortcut: "nc" files as NC files, the rest as drawing files.
    void OpenDrawingFile(QString path);
    // The main window is closing: a run ends as with Stop, lifting the pen while the link is open.
    void StopOnWindowClose();
    void LoadSamples();
    void setVisible(bool visible) override;

    GraphicsView* m_view = nullptr;

public slots:
    void OnButtonOpen();
    void OnButtonSave();
    void OnButtonClearClicked();
    void OnButtonRunClicked();
    void OnButtonEditClicked();
    void OnButtonDrawClicked();
    void OnButtonInsertClicked();
    void OnButtonDeleteClicked();
    void OnBtnAddTextClicked();
    void changedFont(QFont font);
    void OnSigDrawingState(bool running);
    void On_listWidgetItem(QListWidgetItem* item);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // Shown without blocking: a run may have ended from a timer tick or a reply.
    void showNotice(const QString& text);
    void toggleMode();

    std::unique_ptr<Ui_drawingpanel> ui;
};
