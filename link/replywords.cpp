/*
 * Checks a line for controller error words by plain substring search, so "failed" matches through
 * "fail".
 */
#include "replywords.h"

const QStringList& errorWords()
{
    // Built on the first call; C++ lets one thread initialise it while others wait.
    static const QStringList words{QStringLiteral("Locked"),     QStringLiteral("limit triggered"),
                                   QStringLiteral("error"),      QStringLiteral("OUT OF WORKSPACE"),
                                   QStringLiteral("fail"),       QStringLiteral("Using reset"),
                                   QStringLiteral("Soft limit")};
    return words;
}

bool containsErrorWord(const QString& line)
{
    for (const QString& w : errorWords())
        if (line.contains(w))
            return true;
    return false;
}
