/*
 * Turns hand movements into absolute moves of the arm while it is in CartesianMode and a jog panel
 * is present. OnLeapInitial takes the panel's position as origin, and each later hand report is
 * added to it, shown in the panel and sent over the link. Sent moves come back through
 * OnSerialMessage, which solves their pose when a simulator view exists. The jog panel is
 * borrowed, and showing the page pulls it into this layout.
 */
#include "mainpanel.h"

#include "ui_mainpanel.h"

#include "config.h"
#include "dof6.h"
#include "globaldata.h"
#include "linktypes.h"
#include "panelnumbers.h"
#include "qarm.h"
#include "qleapmotioncontroler.h"
#include "qserial.h"
#include "qunity.h"
#include "xmlpanel.h"

#include <QRegularExpression>

#include <cmath>

mainpanel::mainpanel(QWidget* parent) : QWidget(parent), m_ui(std::make_unique<Ui_mainpanel>())
{
    m_ui->setupUi(this);
    setAutoFillBackground(true);
    // m_unity stays null when the setting is off, so later uses test it first.
    if (g_Config.m_unityEnable) {
        m_unity = std::make_unique<QUnity>();
        m_ui->horizontalLayout_2->addWidget(m_unity.get());
    }
    connect(&g_QSerial, &QSerial::sigMessage, this, &mainpanel::OnSerialMessage);
    connect(&g_LeapMotionControler, &QLeapMotionControler::sigInitial, this, &mainpanel::OnLeapInitial);
    connect(&g_LeapMotionControler, &QLeapMotionControler::sigHandInfo, this, &mainpanel::OnLeapPosChange);
}

mainpanel::~mainpanel()
{
    // The view became a child of the container; it goes before the form's widgets.
    m_unity.reset();
    // A borrowed panel still in this page's layout is handed back, not deleted with it.
    if (m_panel && isAncestorOf(m_panel))
        m_panel->setParent(nullptr);
}

void mainpanel::AddXmlControl(XmlPanel* panel)
{
    m_panel = panel;
}

bool mainpanel::following() const
{
    QArm* arm = g_GlobalData.GetCurMachine();
    return arm && m_panel && arm->m_runMode == CartesianMode;
}

// The hand's own coordinates are ignored here: the origin comes from the panel's fields. Storing
// the grab state means only a later change sends a grab or release command.
void mainpanel::OnLeapInitial(float, float, float, bool grab)
{
    if (!following())
        return;
    m_leapOrigin[0] = panelnumbers::toNumber(m_panel->GetTextByParamName(QStringLiteral("px")));
    m_leapOrigin[1] = panelnumbers::toNumber(m_panel->GetTextByParamName(QStringLiteral("py")));
    m_leapOrigin[2] = panelnumbers::toNumber(m_panel->GetTextByParamName(QStringLiteral("pz")));
    m_lastGrab = grab;
}

void mainpanel::OnLeapPosChange(float x, float y, float z, bool grab)
{
    if (!following())
        return;
    // A device that loses the hand may report nan or inf: nothing goes to the arm.
    if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(z))
        return;
    // Hand values are offsets from the origin: with px at 200, an x of 15 targets 215. Two finite
    // floats can still add up to infinity, hence the second check.
    const float target[3] = {x + m_leapOrigin[0], y + m_leapOrigin[1], z + m_leapOrigin[2]};
    if (!std::isfinite(target[0]) || !std::isfinite(target[1]) || !std::isfinite(target[2]))
        return;
    // Orientation is read afresh for each report, so edits to these fields take effect on the next
    // move.
    const float a = panelnumbers::toNumber(m_panel->GetTextByParamName(QStringLiteral("pa")));
    const float b = panelnumbers::toNumber(m_panel->GetTextByParamName(QStringLiteral("pb")));
    const float c = panelnumbers::toNumber(m_panel->GetTextByParamName(QStringLiteral("pc")));
    m_panel->SetTextByParamName(QStringLiteral("px"), panelnumbers::general(target[0]));
    m_panel->SetTextByParamName(QStringLiteral("py"), panelnumbers::general(target[1]));
    m_panel->SetTextByParamName(QStringLiteral("pz"), panelnumbers::general(target[2]));
    g_QSerial.sendCommand(QString::asprintf("G90 G01 X%0.4f Y%0.4f Z%0.4f A%0.4f B%0.4f C%0.4f F1000",
                                            double(target[0]), double(target[1]), double(target[2]),
                                            double(a), double(b), double(c)));
    // Sent on a change only, after the move, so a closed hand doesn't repeat the grab command with
    // each report.
    if (grab != m_lastGrab) {
        g_QSerial.sendCommand(grab ? g_Config.m_leapGrab : g_Config.m_leapRelease);
        m_lastGrab = grab;
    }
}

void mainpanel::OnSerialMessage(int kind, QString text)
{
    if (kind != SerialMsgSent)
        return;
    const QStringList words = text.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (words.isEmpty() || words.first() != QLatin1String("G90"))
        return;
    // The pose of a sent move, solved only for a simulator view (none can run here).
    if (!m_unity)
        return;
    QArm* arm = g_GlobalData.GetCurMachine();
    if (!arm || arm->m_runMode != CartesianMode)
        return;
    // Matches an axis letter and its number, as in "X215.0000" or "y-.5".
    static const QRegularExpression axisWord(QStringLiteral("([XYZABCxyzabc])([-+]?[0-9]*\\.?[0-9]+)"));
    double pose[6] = {0, 0, 0, 0, 0, 0};
    for (const QString& w : words) {
        const QRegularExpressionMatch m = axisWord.match(w);
        // The match must span the whole word, so "G90", "G01" and "F1000" are passed over, and so
        // is "MX10", where it starts at 1.
        if (!m.hasMatch() || m.capturedStart() != 0 || m.capturedLength() != w.size())
            continue;
        // The upper-cased letter's place is the pose index: "b30" sets pose[4] to 30. Axes the
        // move doesn't name stay 0.
        const int i = QStringLiteral("XYZABC").indexOf(m.captured(1).toUpper());
        pose[i] = m.captured(2).toDouble();
    }
    Dof6::Dof6 solver;
    solver.InverseInit(arm);
    // Y changes sign on its way to the solver: Y50 goes in as -50.
    solver.Inverse(pose[0], -pose[1], pose[2], pose[3], pose[4], pose[5]);
}

void mainpanel::showEvent(QShowEvent* event)
{
    if (m_unity)
        m_unity->setVisible(true);
    // Taking the panel into this layout also makes it this page's child, so it leaves the page
    // that held it.
    if (m_panel)
        m_ui->verticalLayout->addWidget(m_panel);
    QWidget::showEvent(event);
}

void mainpanel::hideEvent(QHideEvent* event)
{
    if (m_unity)
        m_unity->setVisible(false);
    // The panel remains a child of this page until another parent takes it.
    if (m_panel)
        m_ui->verticalLayout->removeWidget(m_panel);
    QWidget::hideEvent(event);
}
