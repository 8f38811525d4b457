#pragma once

#include <QIcon>
#include <QIconEngine>
#include <QIconEnginePlugin>
#include <QList>
#include <QString>

// A PNG icon that decodes its files when it is first drawn, not when it is made. Forms
// create every page's icons at start-up, most of them on pages that are not shown yet;
// Qt's own engine decodes each file at once. Once used it behaves exactly as Qt's own
// engine: the files become an ordinary QIcon that it draws with. GUI thread only.
class LazyIconEngine : public QIconEngine
{
public:
    LazyIconEngine() = default;

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override;
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override;
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override;
    void addPixmap(const QPixmap& pixmap, QIcon::Mode mode, QIcon::State state) override;
    void addFile(const QString& fileName, const QSize& size, QIcon::Mode mode, QIcon::State state) override;
    QString key() const override;
    QIconEngine* clone() const override;
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) const override;
    void virtual_hook(int id, void* data) override;

    // Whether the files were decoded (for tests).
    bool decoded() const { return m_decoded; }

private:
    struct Entry
    {
        QString file;
        QIcon::Mode mode;
        QIcon::State state;
    };
    QIcon& icon();

    QList<Entry> m_entries;
    QIcon m_icon;
    bool m_decoded = false;
};

// Makes QIcon choose LazyIconEngine for ".png" files.
class LazyIconPlugin : public QIconEnginePlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "org.qt-project.Qt.QIconEngineFactoryInterface" FILE "lazyicon.json")
public:
    QIconEngine* create(const QString& fileName = QString()) override;
};
