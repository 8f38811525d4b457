#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// Turns the byte chunks read from the serial port into received lines.
// A NUL byte cuts its line: the NUL and what follows it up to the next "\n" of the same
// chunk are dropped, and the line ends at that "\n" as usual (without one, the rest of the
// chunk is dropped and the line goes on in the next chunk). The kept bytes are decoded as
// UTF-8, appended to the pending text and cut at "\n"; a "\r" stays in the line.
// A line that grows past kMaxLineLength characters keeps its first kHeadLength and its
// last kTailLength characters, so a reply that ends a long run of garbage still arrives,
// a peer that never ends a line cannot grow memory without bound, and every "\n" still
// yields exactly one line.
// Not thread-safe: one owner (QSerial's GUI thread, or a test).
class LineSplitter
{
public:
    static constexpr int kMaxLineLength = 16384;
    static constexpr int kTailLength = 1024;
    static constexpr int kHeadLength = kMaxLineLength - kTailLength;

    // Complete lines of this chunk, in order, without their "\n".
    QStringList feed(const QByteArray& chunk);
    void clear();

    // The unfinished line as it would be handed on now.
    QString pending() const { return m_pending + m_tail; }
    // Lines (finished or pending) that have lost characters to the cap so far.
    quint64 truncatedLines() const { return m_truncatedLines; }

private:
    void appendCapped(const QChar* text, int length);
    QString takeLine();

    QString m_pending; // the line's head, at most kHeadLength once it is cut
    QString m_tail;    // the last kTailLength characters of a cut line
    bool m_truncating = false;
    quint64 m_truncatedLines = 0;
};
