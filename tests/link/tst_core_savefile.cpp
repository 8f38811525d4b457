// Whole-or-nothing saves: failures that root cannot bypass (a missing folder, a folder in
// the file's place, a full file system) leave the old file as it was and give a reason.
#include "config.h"
#include "savefile.h"
#include "testsupport.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

using namespace testsupport;

class SaveFileTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { prepareDataDir(); }

    void writesAndReplaces()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("points.kvd");
        QVERIFY(saveFileWhole(path, "first"));
        QVERIFY(saveFileWhole(path, "second, longer"));
        QCOMPARE(readFile(path), QByteArray("second, longer"));
        QVERIFY(saveFileWhole(path, QByteArray()));
        QCOMPARE(readFile(path), QByteArray());
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"points.kvd"});
    }

    void failuresKeepTheOldFile_data()
    {
        QTest::addColumn<QString>("target"); // relative to the folder
        QTest::newRow("missing folder") << "gone/file.txt";
        QTest::newRow("folder in the file's place") << "taken";
    }
    void failuresKeepTheOldFile()
    {
        QFETCH(QString, target);
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkpath("taken/inner"));
        QString error;
        QVERIFY(!saveFileWhole(dir.filePath(target), "new content", &error));
        QVERIFY(!error.isEmpty());
        QVERIFY(QFileInfo(dir.filePath("taken/inner")).isDir());
        QVERIFY(!QFileInfo::exists(dir.filePath("gone")));
    }

    // Buffered, this write "succeeded" and left a 0-byte file in the old one's place.
    void fullDiskKeepsTheOldFile()
    {
        QTemporaryDir dir;
        SmallTmpfs fs(dir.filePath("small"), "64k");
        if (!fs.mounted())
            QSKIP("mounting a tmpfs is not allowed here");
        const QString path = dir.filePath("small/config.xml");
        QVERIFY(saveFileWhole(path, "old settings"));
        fs.fill();
        QString error;
        QVERIFY(!saveFileWhole(path, QByteArray(795, 'x'), &error));
        QVERIFY2(error.contains("space", Qt::CaseInsensitive), qPrintable(error));
        QCOMPARE(readFile(path), QByteArray("old settings"));
    }

    // The settings on a full disk: the old file stays, the log says why.
    void settingsOnAFullDisk()
    {
        const QString res = appDir() + "/res";
        QDir(res).removeRecursively();
        SmallTmpfs fs(res, "64k");
        if (!fs.mounted())
            QSKIP("mounting a tmpfs is not allowed here");
        const QByteArray before = "<config><Serial><port>ttyUSB3</port><baudrate>115200</baudrate></Serial>"
                                  "<gcode><query>?</query><reset>$H</reset></gcode></config>";
        QVERIFY(writeFile(res + "/config.xml", before));
        config c;
        QVERIFY(c.load());
        fs.fill();
        c.m_serialPort = "ttyUSB4";
        LogTail log;
        QVERIFY(!c.save());
        QCOMPARE(readFile(res + "/config.xml"), before);
        QVERIFY2(!log.texts().filter("config file save error:").isEmpty(), qPrintable(log.texts().join('|')));
    }

    // An empty settings file (what a failed save of an older copy left) is kept aside
    // like an unreadable one before the minimal file replaces it.
    void emptySettingsFileIsKeptAside()
    {
        const QString res = appDir() + "/res";
        QDir(res).removeRecursively();
        QVERIFY(writeFile(res + "/config.xml", QByteArray()));
        config c;
        QVERIFY(!c.load());
        c.m_serialPort = "ttyUSB0";
        QVERIFY(c.save());
        QCOMPARE(QDir(res).entryList({"config.xml.unreadable-*"}).size(), 1);
        config back;
        QVERIFY(back.load());
        QCOMPARE(back.m_serialPort, QString("ttyUSB0"));
        QDir(res).removeRecursively();
    }
};

QTEST_GUILESS_MAIN(SaveFileTest)
#include "tst_core_savefile.moc"
