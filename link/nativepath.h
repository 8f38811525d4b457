#pragma once

#include <QByteArray>
#include <QString>

// A path as the C library's fopen expects it: file names on Unix are UTF-8, on Windows in
// the local 8-bit code page.
inline QByteArray nativePath(const QString& path)
{
#ifdef Q_OS_WIN
    return path.toLocal8Bit();
#else
    return path.toUtf8();
#endif
}
