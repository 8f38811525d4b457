#pragma once

#include "qarm.h"

#include <QList>
#include <QString>
#include <QStringList>

// What the simulator takes from the program's own resource folder, so that it answers the
// very texts the program sends: the command texts of config.xml and the machine's link
// table and trigger commands from <machine>/Base.xml.
struct SimSettings
{
    QString query;
    QString start;
    QString stop;
    QString reset;
    QString angle;
    QString cartesian;
    QString calibrationStart;
    QString calibrationFinish;
    QString grab;
    QString release;
    QStringList triggerCodes; // gcode of every trigger key
    QList<LinkParam> links;
};

// False with a readable reason when a file is missing or broken.
bool loadSimSettings(const QString& resDir, const QString& machine, SimSettings* settings, QString* error);
