#pragma once

#include <QMutex>
#include <QString>

class QFile;

// Appends time-stamped lines to <application folder>/data/error.log and echoes them to
// the debug output. Any thread; one mutex serialises whole lines. The file is GBK; a
// character GBK cannot hold is written as "\u{hex code point}", so a path in a line
// still names the file as it is on disk.
class Logger
{
public:
    Logger();
    ~Logger();
    Logger(const Logger&) = delete;
    Logger& operator=(const Logger&) = delete;

    // Writes one line. The text is never used as a format.
    void errorLog(QString text);

    // printf-style; the format must be a literal of the program. Outside text goes in
    // through "%s". The result is cut to 799 bytes.
    void Log(const char* format, ...) __attribute__((format(printf, 2, 3)));
    // As Log, but only when the settings' debug flag is set.
    void DebugLog(const char* format, ...) __attribute__((format(printf, 2, 3)));

private:
    QMutex m_mutex;
    QFile* m_file = nullptr;
};

extern Logger g_Logger;
