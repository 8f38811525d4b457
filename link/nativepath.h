#pragma once

#include <QByteArray>
#include <QString>

// A path as the C library's fopen expects it. The locale codec is GBK for the program's
// text files, but file names on Unix are UTF-8, so only Windows takes the local 8-bit form.
inline QByteArray nativePath(const QString& path)
{
#ifdef Q_OS_WIN
    return path.toLocal8Bit();
#else
    return path.toUtf8();
#endif
}
