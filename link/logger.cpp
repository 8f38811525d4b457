#include "logger.h"

#include "config.h"
#include "filecodec.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QMutexLocker>
#include <QTextCodec>
#include <QTextStream>
#include <QtDebug>

#include <cstdarg>
#include <cstdio>

Logger g_Logger;

namespace {

constexpr int kLineBuffer = 800;

// Formats into a fixed buffer; vsnprintf cuts at 799 bytes. A cut inside a UTF-8
// sequence decodes to a replacement character.
QString formatLine(const char* format, va_list args)
{
    char buffer[kLineBuffer];
    int n = vsnprintf(buffer, sizeof buffer, format, args);
    // After a formatting error the buffer's content cannot be relied on, so the line becomes
    // empty.
    if (n < 0)
        buffer[0] = '\0';
    return QString::fromUtf8(buffer);
}

// The log is GBK; a character it cannot hold (a file name on disk may have any) is written
// as "\u{hex code point}" instead of the codec's "?", so the line still names it.
QString gbkSafe(const QString& text)
{
    QTextCodec* codec = fileCodec();
    if (codec->canEncode(text))
        return text;
    QString out;
    out.reserve(text.size());
    for (int i = 0; i < text.size(); ++i) {
        const int width = text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate() ? 2 : 1;
        const QString one = text.mid(i, width);
        if (codec->canEncode(one))
            out += one;
        else
            out += QStringLiteral("\\u{%1}").arg(one.toUcs4().value(0), 0, 16);
        i += width - 1;
    }
    return out;
}

} // namespace

Logger::Logger() = default;

Logger::~Logger()
{
    if (m_file) {
        m_file->close();
        delete m_file;
        m_file = nullptr;
    }
}

void Logger::errorLog(QString text)
{
    QMutexLocker lock(&m_mutex);
    if (!m_file) {
        m_file = new QFile(QCoreApplication::applicationDirPath() + "/data/error.log");
        m_file->open(QIODevice::Append | QIODevice::Text);
    }
    if (m_file->isOpen()) {
        const QDateTime now = QDateTime::currentDateTime();
        QTextStream out(m_file);
        out.setCodec(fileCodec());
        out << now.toString("yyyy-MM-dd ") << now.toString("hh:mm:ss.zzz ") << gbkSafe(text) << "\n";
        out.flush();
    }
    qDebug().noquote() << text;
}

void Logger::Log(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const QString line = formatLine(format, args);
    va_end(args);
    errorLog(line);
}

void Logger::DebugLog(const char* format, ...)
{
    // Tested before formatting, so a disabled message costs no vsnprintf.
    if (!g_Config.m_debug)
        return;
    va_list args;
    va_start(args, format);
    const QString line = formatLine(format, args);
    va_end(args);
    errorLog(line);
}
