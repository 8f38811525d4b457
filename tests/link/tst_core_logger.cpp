// Error log: line format, appending, debug gating, cutting, concurrent writers.
#include "config.h"
#include "logger.h"
#include "testsupport.h"

#include <QRegularExpression>
#include <QTextCodec>
#include <QThread>
#include <QtTest>

using namespace testsupport;

// Each test creates its LogTail before it logs, and the expected counts cover just the lines
// written after that.
class LoggerTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        prepareDataDir();
    }

    void linesCarryDateTimeAndText()
    {
        LogTail log;
        g_Logger.errorLog("first line");
        g_Logger.Log("value %d of %s", 7, "seven");
        const QByteArray raw = log.raw();
        // The text is captured after exactly one blank, so extra padding behind the time would
        // show up in the comparison.
        const QRegularExpression line("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d\\.\\d{3} (.*)$");
        const QList<QByteArray> lines = raw.split('\n');
        QCOMPARE(lines.size(), 3); // two lines and the empty rest after the last "\n"
        QVERIFY(line.match(lines[0]).hasMatch());
        QCOMPARE(line.match(lines[0]).captured(1), QString("first line"));
        QCOMPARE(line.match(lines[1]).captured(1), QString("value 7 of seven"));
    }

    void trailingNewlineGivesEmptyLooking_line()
    {
        LogTail log;
        g_Logger.errorLog("ends with newline\n");
        // The logger ends each entry with its own newline and does not strip one in the text, so
        // the entry is followed by an empty line.
        QVERIFY(log.raw().endsWith("ends with newline\n\n"));
    }

    void outsideTextIsNeverAFormat()
    {
        LogTail log;
        const QByteArray hostile = "%s%n%p%x received";
        // Text from outside goes in as an argument, never as the format. errorLog takes its text
        // literally, so the percent signs survive there too.
        g_Logger.Log("%s", hostile.constData());
        g_Logger.errorLog(QString::fromUtf8(hostile));
        QCOMPARE(log.texts(), (QStringList{"%s%n%p%x received", "%s%n%p%x received"}));
    }

    // The log stays in GBK whatever the system's locale codec. What GBK holds reads back
    // unchanged; a character it lacks is written as its code point, never as "?".
    void textIsWrittenInGbk_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("readBack");
        const QString gbkPath = QString::fromUtf8("/home/u/我的 项目/dravik/res/config.xml");
        QTest::newRow("Chinese words") << QString::fromUtf8("夹爪 写-下载") << QString::fromUtf8("夹爪 写-下载");
        QTest::newRow("path GBK holds") << gbkPath << gbkPath;
        // The emoji lies above U+FFFF and must come out as one code point, not as two surrogates.
        // The "?" is in the input already and stays as it is.
        QTest::newRow("path GBK lacks")
            << QString::fromUtf8("/home/u/한 😀/a?b.xml")
            << QString::fromUtf8("/home/u/\\u{d55c} \\u{1f600}/a?b.xml");
    }
    void textIsWrittenInGbk()
    {
        QFETCH(QString, text);
        QFETCH(QString, readBack);
        LogTail log;
        g_Logger.errorLog(text);
        // Compares raw bytes first, since decoding alone would not prove which encoding is in the
        // file.
        QVERIFY(log.raw().endsWith(" " + QTextCodec::codecForName("GBK")->fromUnicode(readBack) + "\n"));
        QCOMPARE(log.texts(), QStringList{readBack});
    }

    void debugLogFollowsTheFlag()
    {
        LogTail log;
        // The flag is global and is read at each call, so switching it takes effect at once. It is
        // left off for the tests that follow.
        g_Config.m_debug = false;
        g_Logger.DebugLog("hidden %d", 1);
        g_Config.m_debug = true;
        g_Logger.DebugLog("shown %d", 2);
        g_Config.m_debug = false;
        g_Logger.Log("always");
        QCOMPARE(log.texts(), (QStringList{"shown 2", "always"}));
    }

    void longLinesAreCutTo799Bytes()
    {
        LogTail log;
        const QByteArray text(2000, 'x');
        g_Logger.Log("%s", text.constData());
        // The limit applies to the text without its date and time. The letters are ASCII, so 799
        // bytes are also 799 characters.
        QCOMPARE(log.texts().value(0), QString(799, 'x'));
    }

    void concurrentWritersNeverInterleave()
    {
        LogTail log;
        constexpr int kThreads = 8;
        constexpr int kLines = 200;
        QList<QThread*> threads;
        for (int t = 0; t < kThreads; ++t) {
            // t is captured by value because the loop changes it while earlier threads are still
            // running.
            threads << QThread::create([t] {
                for (int i = 0; i < kLines; ++i)
                    g_Logger.Log("thread %d line %d %s", t, i, "payload-payload-payload-payload");
            });
            threads.last()->start();
        }
        for (QThread* th : threads) {
            // A QThread must have finished before it is deleted.
            th->wait();
            delete th;
        }
        const QStringList texts = log.texts();
        // 8 * 200 = 1600 lines: none may be lost, and the pattern below shows that none is mixed
        // with another. The order between threads is left open.
        QCOMPARE(texts.size(), kThreads * kLines);
        const QRegularExpression whole("^thread \\d line \\d+ payload-payload-payload-payload$");
        for (const QString& t : texts)
            QVERIFY2(whole.match(t).hasMatch(), qPrintable(t));
    }
};

QTEST_GUILESS_MAIN(LoggerTest)
#include "tst_core_logger.moc"
