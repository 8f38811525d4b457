#pragma once

#include "qarm.h"
#include "vmath.h"

// The six-axis arm: drawing transform and pen codes, and the controller's last report.
class QArm6 : public QArm
{
public:
    explicit QArm6(QObject* parent = nullptr);

    // QArm::Initial, then the drawing element when that succeeded.
    bool Initial() override;
    // Pen-drawing step: refused unless ArmIdle; sends one templated move.
    bool Draw(float x, float y, float z, int step) override;
    // Controller reply parser.
    int Parse(QString line) override;

    // One step of the arm-state machine for a reply word ("" for "ok").
    void SwitchState(QString word);
    // Reads the drawing element of Cartesian.xml.
    void LoadDrawingConfig();

    float GetAxisAngle(int i);
    float GetAxisCartesian(int i);
    int GetExtraInfo(int i);
    void SetPenHeight(float z);
    void ClearCacheProtocal();

    // Drawing transform: columns of M are the images of the drawing x, y, z axes.
    C4X4Matrix m_drawMatrix;
    QString m_upCode;
    QString m_downCode;
    float m_penUpHeight = 0;
    QString m_beforeUp;
    QString m_afterDown;

    float m_axisAngle[7] = {0, 0, 0, 0, 0, 0, 0};
    float m_axisCartesian[6] = {0, 0, 0, 0, 0, 0};
    int m_extraInfo[2] = {0, 0};
    float m_reportedX = 0;
    float m_reportedZ = 0;

private:
    QString m_cacheProtocal;
};
