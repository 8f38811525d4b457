/*
 * Fills the caller's settings struct from two XML files in turn, config.xml first and the
 * machine's Base.xml second. Each goes through loadDocument, which stops the load with a reason if
 * the file can't be parsed. Fields are written as they are read, so after a false return the
 * struct can hold a mix of new and old values.
 */
#include "simsettings.h"

#include <QDir>
#include <QFile>

#include <tinyxml2.h>

using tinyxml2::XMLDocument;
using tinyxml2::XMLElement;

namespace {

// A null parent is accepted, so a missing section gives empty strings instead of a failed load.
QString childText(XMLElement* parent, const char* name)
{
    XMLElement* e = parent ? parent->FirstChildElement(name) : nullptr;
    return e && e->GetText() ? QString::fromUtf8(e->GetText()) : QString();
}

bool loadDocument(XMLDocument* doc, const QString& path, QString* error)
{
    if (doc->LoadFile(QFile::encodeName(path).constData()) != tinyxml2::XML_SUCCESS) {
        *error = path + QStringLiteral(": ") + QString::fromUtf8(doc->ErrorStr());
        return false;
    }
    // A file holding only a comment can parse yet have no root, and the callers use the root
    // unchecked.
    if (!doc->RootElement()) {
        *error = path + QStringLiteral(": no root element");
        return false;
    }
    return true;
}

} // namespace

bool loadSimSettings(const QString& resDir, const QString& machine, SimSettings* s, QString* error)
{
    const QDir res(resDir);
    XMLDocument config;
    if (!loadDocument(&config, res.filePath(QStringLiteral("config.xml")), error))
        return false;
    XMLElement* root = config.RootElement();
    XMLElement* gcode = root->FirstChildElement("gcode");
    s->query = childText(gcode, "query");
    s->start = childText(gcode, "start");
    s->stop = childText(gcode, "stop");
    s->reset = childText(gcode, "reset");
    s->angle = childText(gcode, "angle");
    s->cartesian = childText(gcode, "cartesian");
    s->calibrationStart = childText(gcode, "calibration_start");
    s->calibrationFinish = childText(gcode, "calibration_finish");
    XMLElement* leap = root->FirstChildElement("leapmotion");
    s->grab = childText(leap, "grab");
    s->release = childText(leap, "release");

    XMLDocument base;
    if (!loadDocument(&base, res.filePath(machine + QStringLiteral("/Base.xml")), error))
        return false;
    // The codes are appended below, so a reused struct would otherwise keep those of the previous
    // load.
    s->triggerCodes.clear();
    s->links = QArm::ReadLinkTable(base.RootElement()->FirstChildElement("param"));
    if (XMLElement* trigger = base.RootElement()->FirstChildElement("trigger")) {
        // Element names don't matter at either level; keys without a gcode attribute are skipped,
        // and duplicates stay in document order.
        for (XMLElement* t = trigger->FirstChildElement(); t; t = t->NextSiblingElement())
            for (XMLElement* k = t->FirstChildElement(); k; k = k->NextSiblingElement())
                if (const char* code = k->Attribute("gcode"))
                    s->triggerCodes.append(QString::fromUtf8(code));
    }
    if (s->links.size() != 6) {
        *error = QStringLiteral("%1/Base.xml: the link table needs 6 rows, not %2").arg(machine, QString::number(s->links.size()));
        return false;
    }
    return true;
}
