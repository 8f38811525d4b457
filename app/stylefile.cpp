/*
 * Reads the whole file before cutting it, so bytes after the first NUL are never decoded.
 */
#include "stylefile.h"

#include <QFile>

QString readStyleFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    QByteArray bytes = file.readAll();
    const int nul = bytes.indexOf('\0');
    if (nul >= 0)
        bytes.truncate(nul);
    return QString::fromUtf8(bytes);
}
