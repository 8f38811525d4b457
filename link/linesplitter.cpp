#include "linesplitter.h"

namespace {

// The chunk without its NUL cuts: each NUL and what follows it up to the next "\n".
QByteArray withoutNulCuts(const QByteArray& chunk)
{
    int nul = chunk.indexOf('\0');
    if (nul < 0)
        return chunk;
    QByteArray kept;
    kept.reserve(chunk.size());
    int from = 0;
    while (nul >= 0) {
        kept.append(chunk.constData() + from, nul - from);
        from = chunk.indexOf('\n', nul);
        if (from < 0)
            return kept;
        nul = chunk.indexOf('\0', from);
    }
    kept.append(chunk.constData() + from, chunk.size() - from);
    return kept;
}

} // namespace

QStringList LineSplitter::feed(const QByteArray& chunk)
{
    QStringList lines;
    const QByteArray bytes = withoutNulCuts(chunk);
    if (bytes.isEmpty())
        return lines;

    // Decoded per chunk: a multi-byte character split between two reads becomes two
    // replacement characters, as the link has always behaved.
    const QString text = QString::fromUtf8(bytes.constData(), bytes.size());
    const QChar* data = text.constData();
    const int size = text.size();
    int start = 0;
    for (int i = 0; i < size; ++i) {
        if (data[i] != QLatin1Char('\n'))
            continue;
        appendCapped(data + start, i - start);
        lines.append(takeLine());
        start = i + 1;
    }
    appendCapped(data + start, size - start);
    return lines;
}

void LineSplitter::clear()
{
    m_pending.clear();
    m_tail.clear();
    m_truncating = false;
}

QString LineSplitter::takeLine()
{
    QString line = m_truncating ? m_pending + m_tail : m_pending;
    clear();
    return line;
}

void LineSplitter::appendCapped(const QChar* text, int length)
{
    if (length <= 0)
        return;
    if (!m_truncating) {
        if (m_pending.size() + length <= kMaxLineLength) {
            m_pending.append(text, length);
            return;
        }
        // Over the cap: the head stays, what lies beyond it becomes the tail.
        ++m_truncatedLines;
        m_truncating = true;
        const int room = kHeadLength - m_pending.size();
        if (room >= 0) {
            m_pending.append(text, room);
            text += room;
            length -= room;
        } else {
            m_tail = m_pending.mid(kHeadLength);
            m_pending.truncate(kHeadLength);
        }
    }
    if (length >= kTailLength) {
        m_tail = QString(text + length - kTailLength, kTailLength);
        return;
    }
    m_tail.append(text, length);
    if (m_tail.size() > kTailLength)
        m_tail.remove(0, m_tail.size() - kTailLength);
}
