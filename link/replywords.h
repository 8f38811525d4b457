#pragma once

#include <QString>

// Whether a controller line holds one of its error words ("Locked", "limit triggered",
// "error", "OUT OF WORKSPACE", "fail", "Using reset", "Soft limit"), case-sensitive,
// anywhere in the line.
bool containsErrorWord(const QString& line);
