#pragma once

#include <QString>

// The program's version, shown in the title bar and the About box.
inline QString studioVersion()
{
    return QStringLiteral("1.013");
}
