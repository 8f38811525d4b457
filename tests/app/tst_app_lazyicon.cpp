// The lazy PNG icon engine: chosen for ".png" files, decodes only when drawn, and draws
// exactly what Qt's own engine draws, generated modes included.
#include "lazyiconengine.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QtPlugin>
#include <QtTest>

Q_IMPORT_PLUGIN(LazyIconPlugin)

namespace {

QString writePng(const QString& path, QColor colour)
{
    QImage image(64, 64, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.fillRect(8, 8, 48, 40, colour);
    p.end();
    image.save(path);
    return path;
}

} // namespace

class LazyIconTest : public QObject
{
    Q_OBJECT
private slots:
    void decodesWhenFirstDrawn()
    {
        QTemporaryDir dir;
        const QString file = writePng(dir.filePath("a.png"), Qt::red);
        QIcon icon(file);
        QVERIFY(!icon.isNull());
        // The file is read when the icon is drawn, not when it was made.
        QFile::remove(file);
        QVERIFY(icon.pixmap(46, 46).isNull());
    }

    void drawsAsQtsOwnEngine_data()
    {
        QTest::addColumn<int>("mode");
        QTest::newRow("normal") << int(QIcon::Normal);
        QTest::newRow("disabled") << int(QIcon::Disabled);
        QTest::newRow("active") << int(QIcon::Active);
        QTest::newRow("selected") << int(QIcon::Selected);
    }
    void drawsAsQtsOwnEngine()
    {
        QFETCH(int, mode);
        QTemporaryDir dir;
        const QString normal = writePng(dir.filePath("n.png"), QColor(136, 138, 149));
        const QString hover = writePng(dir.filePath("h.png"), Qt::white);
        // With a disabled image of its own (navigation buttons) and without (generated).
        QIcon lazy;
        lazy.addFile(normal, QSize(), QIcon::Normal, QIcon::Off);
        lazy.addFile(hover, QSize(), QIcon::Disabled, QIcon::Off);
        QIcon own;
        own.addPixmap(QPixmap(normal), QIcon::Normal, QIcon::Off);
        own.addPixmap(QPixmap(hover), QIcon::Disabled, QIcon::Off);
        QIcon lazySingle(normal);
        const QIcon ownSingle{QPixmap(normal)};
        for (const QSize size : {QSize(46, 46), QSize(64, 64), QSize(128, 128)}) {
            const auto m = QIcon::Mode(mode);
            QCOMPARE(lazy.pixmap(size, m).toImage(), own.pixmap(size, m).toImage());
            QCOMPARE(lazySingle.pixmap(size, m).toImage(), ownSingle.pixmap(size, m).toImage());
            QCOMPARE(lazy.actualSize(size, m), own.actualSize(size, m));
        }
    }

    void missingFileGivesNullIcon()
    {
        QCOMPARE(QIcon(":/res/images/4x/no-such-icon.png").isNull(), true);
        QCOMPARE(QIcon(QStringLiteral("/nonexistent/x.png")).isNull(), true);
    }
};

QTEST_MAIN(LazyIconTest)
#include "tst_app_lazyicon.moc"
