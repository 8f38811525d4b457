#pragma once

#include <QTimer>
#include <QWidget>

#include <memory>

class QGraphicsOpacityEffect;
class QHideEvent;
class QShowEvent;
class Ui_wnd_Introduce;

// The home page: one machine picture that fades out, changes to the next of four and fades
// in again, ticking every 100 ms while the page is not hidden. GUI thread only.
class wnd_Introduce : public QWidget
{
    Q_OBJECT
public:
    explicit wnd_Introduce(QWidget* parent = nullptr);
    ~wnd_Introduce() override;

    // Index (0 to 3) of the picture on show.
    int pictureIndex() const { return m_index; }

public slots:
    // One step of the fade.
    void Tick();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void showPicture();

    std::unique_ptr<Ui_wnd_Introduce> m_ui;
    // Owned by the label it is installed on.
    QGraphicsOpacityEffect* m_effect = nullptr;
    QTimer m_timer;
    double m_opacity = 1.0;
    double m_step = -0.1;
    int m_index = 0;
    int m_shownIndex = -1; // picture in the label; -1: none yet
};
