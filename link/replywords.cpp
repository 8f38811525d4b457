/*
 * Sorts the controller's lines by plain text matching, with the configured query telling status
 * requests from other commands.
 */
#include "replywords.h"

#include "config.h"

const QStringList& errorWords()
{
    // Built once, on first use, and only read afterwards, so threads can share the reference.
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

bool isStatusLine(const QString& line)
{
    const QString t = line.trimmed();
    return t.startsWith(QLatin1Char('<')) && t.endsWith(QLatin1Char('>'));
}

bool isStatusQuery(const QString& command)
{
    const QString query = g_Config.m_gcodeQuery.trimmed();
    // An unset query matches nothing; otherwise a blank command would count as a status query.
    return !query.isEmpty() && command.trimmed() == query;
}
