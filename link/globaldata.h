#pragma once

#include <QMap>
#include <QString>

class QMachine;
class QArm;

// Resource folder and machine registry. One instance, g_GlobalData; GUI thread.
class globalData
{
public:
    globalData() = default;
    ~globalData();
    globalData(const globalData&) = delete;
    globalData& operator=(const globalData&) = delete;

    // <application folder>/res/ with its trailing separator. Needs the application object.
    static QString GetResPath();
    // GetResPath() + name, unchanged.
    static QString GetResFile(QString name);

    // Fills the registry from the machine list; only "Pelkorn" machines are built.
    void LoadMachineConfig(QString path);
    QMachine* GetMachine(QString name);
    // The machine under m_curMachineName, or null.
    QArm* GetCurMachine();

    QString m_curMachineName;
    QMap<QString, QMachine*> m_machines; // owned
};

extern globalData g_GlobalData;
