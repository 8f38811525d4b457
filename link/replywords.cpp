#include "replywords.h"

#include <QLatin1String>

bool containsErrorWord(const QString& line)
{
    static const QLatin1String words[] = {
        QLatin1String("Locked"), QLatin1String("limit triggered"), QLatin1String("error"),
        QLatin1String("OUT OF WORKSPACE"), QLatin1String("fail"), QLatin1String("Using reset"),
        QLatin1String("Soft limit"),
    };
    for (const QLatin1String& w : words) {
        if (line.contains(w))
            return true;
    }
    return false;
}
