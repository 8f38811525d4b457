#include "blocklyspliter.h"

#include <QFile>

// Opening teach point files as blocks is not part of this build: every conversion gives an
// empty text, which the Open command reports as an unreadable point file.
QString BlocklySpliter::blocklyxmlFromKvdFine(QString path)
{
    Q_UNUSED(path)
    return QString();
}

QString BlocklySpliter::getNextXml(QFile& file)
{
    Q_UNUSED(file)
    return QString();
}

QString BlocklySpliter::getRandomID()
{
    return QString();
}
