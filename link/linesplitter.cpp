/*
 * Carries the unfinished line from chunk to chunk in m_pending, which only appendCapped extends. A
 * "\n" hands the line out and resets the truncation flag with it.
 */
#include "linesplitter.h"

QStringList LineSplitter::feed(const QByteArray& chunk)
{
    QStringList lines;
    const int nul = chunk.indexOf('\0');
    const int usable = nul < 0 ? chunk.size() : nul;
    if (usable == 0)
        return lines;

    // Decoded per chunk: a multi-byte character split between two reads becomes two
    // replacement characters, as the link has always behaved.
    const QString text = QString::fromUtf8(chunk.constData(), usable);
    const QChar* data = text.constData();
    const int size = text.size();
    int start = 0;
    for (int i = 0; i < size; ++i) {
        if (data[i] != QLatin1Char('\n'))
            continue;
        appendCapped(data + start, i - start);
        lines.append(m_pending);
        m_pending.clear();
        m_truncating = false;
        start = i + 1;
    }
    // The tail waits for the next chunk: "ab\ncd" returns "ab" and keeps "cd".
    appendCapped(data + start, size - start);
    return lines;
}

void LineSplitter::clear()
{
    m_pending.clear();
    m_truncating = false;
}

void LineSplitter::appendCapped(const QChar* text, int length)
{
    // Never negative, since m_pending stops at the cap; with 16380 characters pending, 4 of 10 new
    // ones fit.
    const int room = kMaxLineLength - m_pending.size();
    if (length > room) {
        // The flag makes a long line count once, however many chunks it spans.
        if (!m_truncating)
            ++m_truncatedLines;
        m_truncating = true;
        length = room;
    }
    if (length > 0)
        m_pending.append(text, length);
}
