// The built program end to end: started under the offscreen platform in a temporary copy of
// the application folder, ended by a terminating signal or by its own restart request.
#include "testsupport.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextCodec>
#include <QtTest>

#include <csignal>

using namespace testsupport;

namespace {

// Copies an executable and the run-time folder into dir, as the program is installed.
QString layOut(const QString& dir, const QString& exe)
{
    const QString target = dir + "/" + QFileInfo(exe).fileName();
    QFile::copy(exe, target);
    QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QDir().mkpath(dir + "/data");
    const QString src = DRAVIK_RUNTIME_RES;
    QDirIterator it(src, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        const QString rel = QDir(src).relativeFilePath(file);
        QDir().mkpath(QFileInfo(dir + "/res/" + rel).absolutePath());
        QFile::copy(file, dir + "/res/" + rel);
    }
    return target;
}

QStringList logTexts(const QString& dir)
{
    QStringList out;
    for (const QByteArray& line : readFile(dir + "/data/error.log").split('\n'))
        if (line.size() > 24)
            out << QTextCodec::codecForName("GBK")->toUnicode(line.mid(24));
    return out;
}

// Whether the process has a handler for SIGTERM: the program installs one once its window
// is up, and a SIGTERM before that would end it without its shutdown.
bool catchesSigterm(qint64 pid)
{
    for (const QByteArray& line : readFile(QString("/proc/%1/status").arg(pid)).split('\n'))
        if (line.startsWith("SigCgt:"))
            return (line.mid(7).trimmed().toULongLong(nullptr, 16) >> (SIGTERM - 1)) & 1;
    return false;
}

QProcessEnvironment offscreen()
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    return env;
}

} // namespace

class StartupTest : public QObject
{
    Q_OBJECT
private slots:
    // Settings files the program must survive; each run ends by SIGTERM.
    void startsAndShutsDown_data()
    {
        QTest::addColumn<QByteArray>("settings"); // empty: the shipped file
        QTest::addColumn<bool>("remove");
        QTest::addColumn<QString>("logged");     // a line the log must contain ("" for none)
        QTest::addColumn<QString>("forbidden");  // a text the log must not contain
        QTest::addColumn<QString>("folder");     // the application folder below the temporary one
        QTest::newRow("shipped") << QByteArray() << false << "" << "zh.qm" << "app";
        QTest::newRow("chinese") << QByteArray("<config><language>Chinese</language></config>") << false << "" << "zh.qm" << "app";
        QTest::newRow("missing") << QByteArray() << true << "config.xml" << "" << "app";
        QTest::newRow("empty") << QByteArray("") << false << "config.xml" << "" << "app";
        QTest::newRow("binary") << QByteArray("\x7f" "ELF\x02\x01\x01\0\0\0", 10) << false << "config.xml" << "" << "app";
        QTest::newRow("truncated") << QByteArray("<config><Serial><port>tty") << false << "config.xml" << "" << "app";
        QTest::newRow("deep") << QByteArray("<a>").repeated(20000) << false << "config.xml" << "" << "app";
        // Names as a Chinese desktop makes them (~/下载), UTF-8 on disk.
        QTest::newRow("chinese folder") << QByteArray() << false << "" << "ERROR" << QString::fromUtf8("写-下载/程序");
        QTest::newRow("chinese folder, C locale") << QByteArray() << false << "" << "ERROR" << QString::fromUtf8("写-下载/程序");
    }
    void startsAndShutsDown()
    {
        QFETCH(QByteArray, settings);
        QFETCH(bool, remove);
        QFETCH(QString, logged);
        QFETCH(QString, forbidden);
        QFETCH(QString, folder);

        QTemporaryDir top;
        QVERIFY(top.isValid());
        QDir().mkpath(top.filePath(folder));
        QDir dir(top.filePath(folder));
        const QString exe = layOut(dir.path(), DRAVIK_STUDIO_EXE);
        const QString configPath = dir.path() + "/res/config.xml";
        if (remove)
            QFile::remove(configPath);
        else if (QTest::currentDataTag() == QByteArray("empty"))
            writeFile(configPath, QByteArray());
        else if (!settings.isEmpty())
            writeFile(configPath, settings);

        QProcess program;
        QProcessEnvironment env = offscreen();
        if (QByteArray(QTest::currentDataTag()).endsWith("C locale")) {
            env.insert("LC_ALL", "C");
            env.insert("LANG", "C");
        }
        program.setProcessEnvironment(env);
        program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        program.start(exe, QStringList());
        QVERIFY(program.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(logTexts(dir.path()).contains("App Start"), 20000);
        QTRY_VERIFY_WITH_TIMEOUT(catchesSigterm(program.processId()), 20000);
        ::kill(program.processId(), SIGTERM);
        QVERIFY(program.waitForFinished(20000));
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 0);

        const QStringList log = logTexts(dir.path());
        QCOMPARE(log.first(), QString("App Start"));
        QCOMPARE(log.last(), QString("App Shutdown"));
        if (!logged.isEmpty())
            QVERIFY2(!log.filter(logged).isEmpty(), qPrintable(log.join('|')));
        if (!forbidden.isEmpty())
            QVERIFY2(log.filter(forbidden).isEmpty(), qPrintable(log.join('|')));

        // The saved settings: the five values, defaults filled in for what the file lacked.
        const QByteArray saved = readFile(configPath);
        QVERIFY2(saved.contains("<windowfont"), saved.constData());
        QVERIFY(saved.contains("<speed>"));
        QVERIFY(saved.contains("<baudrate>"));
        if (settings.isEmpty() && !remove && logged.isEmpty()) {
            QVERIFY(saved.contains("<speed>0.0500</speed>"));
            QVERIFY(saved.contains("<query>?</query>")); // everything else is kept
        }
        if (QTest::currentDataTag() == QByteArray("chinese"))
            QVERIFY(saved.contains("<windowfont>Microsoft YaHei</windowfont>"));
        // A file that could not be parsed was kept aside under its own name.
        if (!remove && logged == "config.xml")
            QCOMPARE(QDir(dir.path() + "/res").entryList({"config.xml.unreadable-*"}).size(), 1);
    }

    // Exit code 2020: settings saved, "App Shutdown" logged, a fresh copy started without
    // arguments, and the old process exits with 0.
    void restartCodeStartsFreshCopy()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString exe = layOut(dir.path(), DRAVIK_RESTART_PROBE);
        QProcess first;
        first.setProcessEnvironment(offscreen());
        first.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        first.start(exe, QStringList());
        QVERIFY(first.waitForFinished(30000));
        QCOMPARE(first.exitStatus(), QProcess::NormalExit);
        QCOMPARE(first.exitCode(), 0);

        // The copy logs its own start and, once its window closes, its own shutdown.
        QTRY_COMPARE_WITH_TIMEOUT(logTexts(dir.path()).count("App Shutdown"), 2, 30000);
        const QStringList starts = QString::fromUtf8(readFile(dir.path() + "/starts.log")).split('\n', Qt::SkipEmptyParts);
        QCOMPARE(starts.size(), 2);
        QVERIFY(starts[0] != starts[1]);
        QCOMPARE(logTexts(dir.path()), (QStringList{"App Start", "probe number 1.50", "App Shutdown",
                                               "App Start", "probe number 1.50", "App Shutdown"}));
        QVERIFY(readFile(dir.path() + "/res/config.xml").contains("<windowfont>Arial</windowfont>"));
    }

    // Command lines and log lines are formatted with the C library: a user locale with a
    // decimal comma must not turn "X120.50" into "X120,50".
    void numbersKeepDecimalPointInCommaLocale()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString locale = makeCommaLocale(dir.path());
        if (locale.isEmpty())
            QSKIP("no locale with a decimal comma could be made");
        const QString exe = layOut(dir.path(), DRAVIK_RESTART_PROBE);
        QProcessEnvironment env = offscreen();
        env.remove("LC_ALL");
        env.insert("LANG", "C");
        env.insert("LC_NUMERIC", locale);
        env.insert("LOCPATH", dir.path());
        QProcess first;
        first.setProcessEnvironment(env);
        first.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        first.start(exe, QStringList());
        QVERIFY(first.waitForFinished(30000));
        QTRY_COMPARE_WITH_TIMEOUT(logTexts(dir.path()).count("App Shutdown"), 2, 30000);
        QCOMPARE(logTexts(dir.path()).count("probe number 1.50"), 2);
    }
};

QTEST_GUILESS_MAIN(StartupTest)
#include "tst_app_startup.moc"
