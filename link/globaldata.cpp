/*
 * Builds the machines of a list file, owns them by name and hands out plain pointers to them. A
 * new load or the destructor deletes the machines, so no pointer may be kept across a load. The
 * paths of resource files are also made here.
 */
#include "globaldata.h"

#include "logger.h"
#include "qarm6.h"

#include <QCoreApplication>
#include "xmlhelper.h"

using namespace tinyxml2;

globalData g_GlobalData;

globalData::~globalData()
{
    qDeleteAll(m_machines);
    m_machines.clear();
}

QString globalData::GetResPath()
{
    return QCoreApplication::applicationDirPath() + "/res/";
}

QString globalData::GetResFile(QString name)
{
    return GetResPath() + name;
}

void globalData::LoadMachineConfig(QString path)
{
    // Cleared before the file is read, so a failed load leaves an empty registry.
    qDeleteAll(m_machines);
    m_machines.clear();

    XMLDocument doc(true, PRESERVE_WHITESPACE);
    if (!LoadXmlFile(doc, path))
        return;
    XMLElement* root = doc.FirstChildElement();
    if (!root) {
        g_Logger.errorLog("config file parse error:" + path);
        return;
    }
    for (XMLElement* e = root->FirstChildElement("machine"); e; e = e->NextSiblingElement("machine")) {
        const QString kind = QString::fromUtf8(e->Attribute("config"));
        if (kind != "Pelkorn")
            continue;
        QArm6* arm = new QArm6();
        arm->m_name = QString::fromUtf8(e->Attribute("name"));
        arm->m_config = kind;
        // Initial builds its file path from m_config, so the kind is set first.
        arm->Initial();
        // The first machine of a name wins.
        if (m_machines.contains(arm->m_name)) {
            delete arm;
            continue;
        }
        m_machines.insert(arm->m_name, arm);
    }
}

QMachine* globalData::GetMachine(QString name)
{
    return m_machines.value(name, nullptr);
}

QArm* globalData::GetCurMachine()
{
    if (m_curMachineName.isEmpty())
        return nullptr;
    // Also null for an unknown name or a machine that is no QArm.
    return qobject_cast<QArm*>(GetMachine(m_curMachineName));
}
