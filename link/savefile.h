#pragma once

#include <QByteArray>
#include <QString>

// Every file the program saves goes through here: the new content reaches the disk whole
// or the old file stays untouched. Writes a temporary file beside path, unbuffered (so a
// full disk fails the write instead of being noticed only after commit) and renames it
// over path. On failure returns false and, when error is given, sets it to the reason.
// Any thread.
bool saveFileWhole(const QString& path, const QByteArray& bytes, QString* error = nullptr);
