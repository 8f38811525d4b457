#pragma once

#include <QString>
#include <QStringList>

// The controller's error words. A received line that contains one of them reports a
// refused or failed command. Any thread.
const QStringList& errorWords();
bool containsErrorWord(const QString& line);
