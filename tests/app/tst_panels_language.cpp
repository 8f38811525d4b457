// The language change on the real start-up: the settings dialog picks Chinese and asks for
// the restart; the fresh copy comes up in Chinese (Qt's own texts too), has "Chinese" saved
// and connects again.
#include "armsimprocess.h"
#include "testsupport.h"

#include <QDirIterator>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using namespace testsupport;

class tst_panels_language : public QObject
{
    Q_OBJECT
private slots:
    void languageChangeRestartsInChinese()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString exe = dir.filePath("language_probe");
        QVERIFY(QFile::copy(DRAVIK_LANGUAGE_PROBE, exe));
        QFile::setPermissions(exe, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QDir().mkpath(dir.filePath("data"));
        const QString src = DRAVIK_SOURCE_DIR "/runtime/res";
        QDirIterator it(src, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString file = it.next();
            const QString target = dir.filePath("res/" + QDir(src).relativeFilePath(file));
            QDir().mkpath(QFileInfo(target).absolutePath());
            QVERIFY(QFile::copy(file, target));
        }
        ArmSimProcess sim(&dir);
        QVERIFY(sim.start());
        const QString configPath = dir.filePath("res/config.xml");
        QByteArray config = readFile(configPath);
        config.replace("<port></port>", "<port>" + sim.link().toUtf8() + "</port>");
        QVERIFY(writeFile(configPath, config));

        QProcess first;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        first.setProcessEnvironment(env);
        first.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        first.start(exe, QStringList());
        QVERIFY(first.waitForFinished(30000));
        QCOMPARE(first.exitCode(), 0);
        QTRY_VERIFY_WITH_TIMEOUT(readFile(dir.filePath("data/error.log")).count("App Shutdown") == 2, 30000);

        const QStringList starts = QString::fromUtf8(readFile(dir.filePath("starts.log"))).split('\n', Qt::SkipEmptyParts);
        QCOMPARE(starts, (QStringList{"first connected=1", QString::fromUtf8("second 设置 取消 查找范围： connected=1 maximised=1")}));
        QVERIFY(readFile(configPath).contains("<language>Chinese</language>"));
        // The end-effector lines of the confirmed dialog reached the arm before the restart.
        const QStringList received = sim.received();
        QVERIFY2(received.contains("$50=0") && received.contains("$45=0"), qPrintable(received.join('|')));
    }
};

QTEST_GUILESS_MAIN(tst_panels_language)
#include "tst_panels_language.moc"
