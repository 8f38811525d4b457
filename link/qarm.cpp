/*
 * Loads an arm's links and triggers from its Base.xml, then holds its state and run mode and
 * signals their changes. The file paths derive from m_config, which must be set before Initial;
 * the panel file depends on the run mode too. Trigger names are translated while loading, so later
 * lookups must use the translated text. Drawing and reply parsing do nothing here and are for
 * derived arms to override.
 */
#include "qarm.h"

#include "globaldata.h"
#include "logger.h"

#include <QCoreApplication>
#include <QtDebug>
#include "xmlhelper.h"

using namespace tinyxml2;

namespace {

// A missing attribute becomes an empty string, and toFloat gives 0 for that as for unreadable
// text.
float floatAttribute(const XMLElement* e, const char* name)
{
    return QString::fromUtf8(e->Attribute(name)).toFloat();
}

QString textAttribute(const XMLElement* e, const char* name)
{
    return QString::fromUtf8(e->Attribute(name));
}

QString translated(const XMLElement* e, const char* name)
{
    // A missing attribute is replaced by "", so that translate gets a valid string.
    const QByteArray source = QByteArray(e->Attribute(name) ? e->Attribute(name) : "");
    return QCoreApplication::translate("QArm", source.constData());
}

// Only the element's name is lowered, so lowerName must already be lower case: "Key" and "KEY"
// both match "key".
bool tagIs(const XMLElement* e, const char* lowerName)
{
    return QString::fromUtf8(e->Name()).toLower() == QLatin1String(lowerName);
}

} // namespace

bool QArm::Initial()
{
    // Links are emptied first, so a failed load leaves none. Triggers are not: a repeated call
    // keeps those already present.
    m_links.clear();

    const QString path = GetConfigBaseFile();
    XMLDocument doc(true, PRESERVE_WHITESPACE);
    if (!LoadXmlFile(doc, path))
        return false;
    XMLElement* root = doc.FirstChildElement();
    if (!root) {
        g_Logger.errorLog("config file parse error:" + path);
        return false;
    }

    // A file without "param" passes null here and gets an empty table; loading still succeeds.
    m_links = ReadLinkTable(root->FirstChildElement("param"));

    if (XMLElement* trigger = root->FirstChildElement("trigger")) {
        for (XMLElement* t = trigger->FirstChildElement(); t; t = t->NextSiblingElement()) {
            if (!tagIs(t, "t"))
                continue;
            TriggerInfo info;
            info.name = translated(t, "name");
            info.keytype = textAttribute(t, "keytype");
            for (XMLElement* k = t->FirstChildElement(); k; k = k->NextSiblingElement()) {
                if (!tagIs(k, "key"))
                    continue;
                TriggerKey key;
                key.name = translated(k, "name");
                key.value = floatAttribute(k, "value");
                key.gcode = textAttribute(k, "gcode");
                info.keys.append(key);
            }
            // Of two triggers with the same translated name, the first in the file is kept whole;
            // their keys are not merged.
            if (!m_triggers.contains(info.name))
                m_triggers.insert(info.name, info);
        }
    }
    return true;
}

QList<LinkParam> QArm::ReadLinkTable(const XMLElement* param)
{
    QList<LinkParam> links;
    if (!param)
        return links;
    for (const XMLElement* p = param->FirstChildElement(); p; p = p->NextSiblingElement()) {
        if (!tagIs(p, "p"))
            continue;
        LinkParam link;
        link.alpha = floatAttribute(p, "alpha");
        link.a = floatAttribute(p, "a");
        link.d = floatAttribute(p, "d");
        link.theta = floatAttribute(p, "theta");
        links.append(link);
    }
    return links;
}

bool QArm::Draw(float, float, float, int)
{
    return false;
}

int QArm::Parse(QString)
{
    return ParseNone;
}

void QArm::SetState(int state)
{
    // An unchanged state emits nothing, so receivers run on real transitions only.
    if (state == m_state)
        return;
    const int old = m_state;
    qDebug() << "SwitchState" << old << state;
    // Stored before the signal, so a directly connected receiver that reads m_state finds the new
    // value.
    m_state = state;
    emit stateChanged(old, state);
}

void QArm::SetRunMode(int mode)
{
    // The mode can come straight from a controller report; a number such as 7 leaves the current
    // mode in force.
    if (mode != JointMode && mode != CartesianMode)
        return;
    if (mode == m_runMode)
        return;
    const int old = m_runMode;
    qDebug() << "SwitchRunMode" << old << mode;
    m_runMode = mode;
    emit changeMode(old, mode);
}

TriggerInfo* QArm::GetTriggerByName(QString name)
{
    auto it = m_triggers.find(name);
    // The pointer leads into m_triggers itself, so changes made through it alter the table.
    return it == m_triggers.end() ? nullptr : &it.value();
}

QString QArm::GetTriggerCodeByValue(QString trigger, QString value)
{
    const TriggerInfo* info = GetTriggerByName(trigger);
    // An unknown trigger and one whose keys are not choices both give an empty code.
    if (!info || info->keytype != "list")
        return QString();
    for (const TriggerKey& key : info->keys) {
        if (key.name == value)
            return key.gcode;
    }
    return QString();
}

QString QArm::GetConfigBaseFile()
{
    return globalData::GetResFile(m_config + "/Base.xml");
}

QString QArm::GetConfig_Angle()
{
    return globalData::GetResFile(m_config + "/Angle.xml");
}

QString QArm::GetConfig_Cartesian()
{
    return globalData::GetResFile(m_config + "/Cartesian.xml");
}

QString QArm::GetConfig_ResetFile()
{
    return globalData::GetResFile(m_config + "/reset.xml");
}

QString QArm::GetConfigPanelFile()
{
    if (m_runMode == JointMode)
        return GetConfig_Angle();
    if (m_runMode == CartesianMode)
        return GetConfig_Cartesian();
    // m_runMode is a public int, so it can hold another value than SetRunMode admits; the path is
    // then empty.
    return QString();
}
