#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// Turns the byte chunks read from the serial port into received lines.
// Each chunk is decoded as UTF-8 up to its first NUL byte (the NUL and the rest of that
// chunk are dropped), appended to the pending text and cut at "\n"; a "\r" stays in the
// line. A line that grows past kMaxLineLength characters keeps its first kMaxLineLength
// characters and drops the rest up to its "\n", so a peer that never ends a line cannot
// grow memory without bound, and every "\n" still yields exactly one line.
// Not thread-safe: one owner (QSerial's GUI thread, or a test).
class LineSplitter
{
public:
    static constexpr int kMaxLineLength = 16384;

    // Complete lines of this chunk, in order, without their "\n".
    QStringList feed(const QByteArray& chunk);
    void clear();

    const QString& pending() const { return m_pending; }
    // Lines (finished or pending) that have lost characters to the cap so far.
    quint64 truncatedLines() const { return m_truncatedLines; }

private:
    void appendCapped(const QChar* text, int length);

    QString m_pending;
    bool m_truncating = false;
    quint64 m_truncatedLines = 0;
};
