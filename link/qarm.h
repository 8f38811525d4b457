#pragma once

#include "linktypes.h"
#include "qmachine.h"

#include <QList>
#include <QMap>
#include <QString>

namespace tinyxml2 {
class XMLElement;
}

// One row of a modified Denavit-Hartenberg link table; angles in degrees.
struct LinkParam
{
    float alpha = 0;
    float a = 0;
    float d = 0;
    float theta = 0;
};

struct TriggerKey
{
    QString name; // translated
    float value = 0;
    QString gcode;
};

struct TriggerInfo
{
    QList<TriggerKey> keys; // file order
    QString name;           // translated
    QString keytype;        // "list" marks a trigger whose keys are choices
};

// An arm: state, run mode, link table and end-effector triggers.
// GUI thread writes everything; the link table is read from script threads after start-up.
class QArm : public QMachine
{
    Q_OBJECT
public:
    explicit QArm(QObject* parent = nullptr) : QMachine(parent) {}

    // Reads "Base.xml": links and triggers.
    bool Initial() override;
    // The link table of a "param" element: one row per child named "p" in any case.
    // Shared with the arm simulator, which reads the same file.
    static QList<LinkParam> ReadLinkTable(const tinyxml2::XMLElement* param);
    // One pen move; the base arm draws nothing.
    virtual bool Draw(float x, float y, float z, int step);
    // One trimmed reply line; returns a ParseResult. The base arm parses nothing.
    virtual int Parse(QString line);

    // Any int is stored; emits stateChanged(old, new) when it differs.
    void SetState(int state);
    // Only JointMode and CartesianMode; emits changeMode(old, new) when it differs.
    void SetRunMode(int mode);

    TriggerInfo* GetTriggerByName(QString name);
    // gcode of the first key named value of a "list" trigger, else empty.
    QString GetTriggerCodeByValue(QString trigger, QString value);

    QString GetConfigBaseFile();
    QString GetConfig_Angle();
    QString GetConfig_Cartesian();
    QString GetConfig_ResetFile();
    // Angle.xml in JointMode, Cartesian.xml in CartesianMode.
    QString GetConfigPanelFile();

    int m_state = ArmIdle;
    // Why the last step that Draw took was not sent (a refused template, a target that is
    // not a finite number); empty when it was sent.
    QString m_drawRefusal;
    int m_runMode = JointMode;
    QList<LinkParam> m_links;
    QMap<QString, TriggerInfo> m_triggers;

signals:
    void stateChanged(int oldState, int newState);
    void changeMode(int oldMode, int newMode);
};
