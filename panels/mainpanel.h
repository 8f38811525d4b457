#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>

class QUnity;
class XmlPanel;
class Ui_mainpanel;

// The jog host page: the place of a simulator view on the left, the shared jog panel on the
// right while shown, and hand following: hand positions from g_LeapMotionControler move
// the arm in cartesian mode, as offsets from where following started. GUI thread only.
class mainpanel : public QWidget
{
    Q_OBJECT
public:
    explicit mainpanel(QWidget* parent = nullptr);
    ~mainpanel() override;

    void AddXmlControl(XmlPanel* panel);

    QUnity* unity() const { return m_unity.get(); }

public slots:
    void OnSerialMessage(int kind, QString text);
    void OnLeapInitial(float x, float y, float z, bool grab);
    void OnLeapPosChange(float x, float y, float z, bool grab);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    // Whether hand following may act: a machine, the panel, cartesian mode.
    bool following() const;

    std::unique_ptr<Ui_mainpanel> m_ui;
    std::unique_ptr<QUnity> m_unity;
    // Borrowed; may go before this page does.
    QPointer<XmlPanel> m_panel;
    float m_leapOrigin[3] = {0, 0, 0};
    bool m_lastGrab = false;
};
