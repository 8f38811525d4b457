#pragma once

#include <QString>
#include <QStringList>

// The controller's error words: "Locked", "limit triggered", "error", "OUT OF WORKSPACE",
// "fail", "Using reset", "Soft limit". A received line that holds one of them anywhere
// (case-sensitive) reports a refused or failed command. Any thread.
const QStringList& errorWords();
bool containsErrorWord(const QString& line);

// A status report: "<" ... ">" once surrounding blanks are trimmed.
bool isStatusLine(const QString& line);
// Whether command is the configured status query (gcode.query), which the controller
// answers with a status report and no "ok". Any thread, while the settings stay loaded.
bool isStatusQuery(const QString& command);
