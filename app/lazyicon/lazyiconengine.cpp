#include "lazyiconengine.h"

#include <QImageReader>
#include <QPixmap>

QIcon& LazyIconEngine::icon()
{
    if (!m_decoded) {
        m_decoded = true;
        // addPixmap on an empty QIcon takes Qt's own pixmap engine, never this plugin.
        for (const Entry& e : qAsConst(m_entries))
            m_icon.addPixmap(QPixmap(e.file), e.mode, e.state);
    }
    return m_icon;
}

void LazyIconEngine::paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state)
{
    icon().paint(painter, rect, Qt::AlignCenter, mode, state);
}

QSize LazyIconEngine::actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state)
{
    return icon().actualSize(size, mode, state);
}

QPixmap LazyIconEngine::pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state)
{
    return icon().pixmap(size, mode, state);
}

void LazyIconEngine::addPixmap(const QPixmap& pixmap, QIcon::Mode mode, QIcon::State state)
{
    icon().addPixmap(pixmap, mode, state);
}

void LazyIconEngine::addFile(const QString& fileName, const QSize&, QIcon::Mode mode, QIcon::State state)
{
    // A file that cannot be read adds nothing, as with Qt's engine; the header is enough.
    if (!QImageReader(fileName).canRead())
        return;
    m_entries.append({fileName, mode, state});
    if (m_decoded)
        m_icon.addPixmap(QPixmap(fileName), mode, state);
}

QString LazyIconEngine::key() const
{
    return QStringLiteral("LazyIconEngine");
}

QIconEngine* LazyIconEngine::clone() const
{
    return new LazyIconEngine(*this);
}

QList<QSize> LazyIconEngine::availableSizes(QIcon::Mode mode, QIcon::State state) const
{
    return const_cast<LazyIconEngine*>(this)->icon().availableSizes(mode, state);
}

void LazyIconEngine::virtual_hook(int id, void* data)
{
    if (id == QIconEngine::IsNullHook) {
        *static_cast<bool*>(data) = m_entries.isEmpty() && (!m_decoded || m_icon.isNull());
        return;
    }
    QIconEngine::virtual_hook(id, data);
}

QIconEngine* LazyIconPlugin::create(const QString&)
{
    // QIcon::addFile hands the file to the new engine itself.
    return new LazyIconEngine;
}
