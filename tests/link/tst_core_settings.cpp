// Settings file: load, save, language and font defaults, broken files.
#include "config.h"
#include "testsupport.h"

#include <tinyxml2.h>

#include <QDir>
#include <QLocale>
#include <QTextCodec>
#include <QtTest>

#include <unistd.h>

using namespace testsupport;

namespace {

// The root element has a made-up name and loads all the same, so only the keys below it count. Two
// tests cut this text by byte count: the first 200 bytes end inside </start> and the first 300
// inside <calibration_start>, both with gcode still open. Editing the lines above those points
// moves the cuts.
const char kFull[] = R"(<?xml version="1.0"?>
<anything debug="1">
  <Serial><port>ttyUSB3</port><baudrate>57600</baudrate></Serial>
  <drawsettings><speed>0.25</speed></drawsettings>
  <gcode><query>?</query><start>~</start><stop>!</stop><reset>$H</reset>
    <angle>M21</angle><cartesian>M20</cartesian>
    <calibration_start>C1</calibration_start><calibration_finish>C0</calibration_finish></gcode>
  <blockly enable="1"/><unity enable="0"/><python enable="2"/>
  <leapmotion enable="1"><interval>1500</interval><grab>M3</grab><release>M5</release></leapmotion>
  <language>Chinese</language>
  <windowfont>DejaVu Sans</windowfont>
</anything>)";

// loaded() never sets m_filePath, so this has to be the very path that load() picks by itself.
QString configPath()
{
    return resFile("config.xml");
}

// Writes the content to the settings path and loads it into a fresh object. A failed load shows
// only through ok; callers that pass nothing rely on their later checks. The returned object keeps
// its file path, so a save() on it goes back to the same file.
config loaded(const QByteArray& content, bool* ok = nullptr)
{
    writeFile(configPath(), content);
    config c;
    const bool result = c.load();
    if (ok)
        *ok = result;
    return c;
}

// Compares the country, not the language: a Chinese locale of another country, such as zh_SG,
// counts as not China here.
bool chinaLocale()
{
    return QLocale::system().country() == QLocale::China;
}

} // namespace

// The tests share one folder on disk, res in the application folder, and nothing else. Qt Test
// runs initTestCase once before them and cleanup after each test function and each data row, so
// every case starts without a settings file and no test depends on another having run.
class SettingsTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        prepareDataDir();
        // A config.xml left by an earlier run would otherwise be there for the first test.
        QDir(appDir() + "/res").removeRecursively();
    }
    // Also runs after a failed check. The "missing" row of the broken files depends on it, since
    // that row writes no file and must find none.
    void cleanup() { QDir(appDir() + "/res").removeRecursively(); }

    // Most values differ from what load() falls back to (57600 against 115200 baud, 1500 against
    // an interval of 1000), so a key that is skipped shows up as a wrong value.
    void loadsEveryKey()
    {
        bool ok = false;
        config c = loaded(kFull, &ok);
        QVERIFY(ok);
        QCOMPARE(c.m_filePath, appDir() + "/res/config.xml");
        QVERIFY(c.m_debug);
        QCOMPARE(c.m_serialPort, QString("ttyUSB3"));
        QCOMPARE(c.m_baudrate, 57600);
        QCOMPARE(c.m_drawSpeed, 0.25f);
        QCOMPARE(c.m_gcodeQuery, QString("?"));
        QCOMPARE(c.m_gcodeStart, QString("~"));
        QCOMPARE(c.m_gcodeStop, QString("!"));
        QCOMPARE(c.m_gcodeReset, QString("$H"));
        QCOMPARE(c.m_gcodeAngle, QString("M21"));
        QCOMPARE(c.m_gcodeCartesian, QString("M20"));
        QCOMPARE(c.m_gcodeCalibrationStart, QString("C1"));
        QCOMPARE(c.m_gcodeCalibrationFinish, QString("C0"));
        QVERIFY(c.m_blocklyEnable);
        QVERIFY(!c.m_unityEnable);
        QVERIFY(c.m_pythonEnable);
        QVERIFY(c.m_leapEnable);
        QCOMPARE(c.m_leapInterval, 1500);
        QCOMPARE(c.m_leapGrab, QString("M3"));
        QCOMPARE(c.m_leapRelease, QString("M5"));
        QCOMPARE(c.m_language, QString("Chinese"));
        QCOMPARE(c.m_windowFont, QString("DejaVu Sans")); // a named font is kept whatever the language
    }

    // Odd or absent values do not make load() fail; they fall back one by one. An interval of 500
    // comes out as 1000, the same as an empty or absent one, and a baud rate of "fast" or 0 comes
    // out as 115200. A switch is on only where its attribute says so: a bare blockly element and
    // debug='x' both read as false.
    void loadsEdgeValues_data()
    {
        QTest::addColumn<QByteArray>("xml");
        QTest::addColumn<int>("interval");
        QTest::addColumn<bool>("leap");
        QTest::addColumn<bool>("blockly");
        QTest::addColumn<int>("baud");
        QTest::addColumn<bool>("debug");
        QTest::newRow("short interval") << QByteArray("<c><leapmotion enable='0'><interval>500</interval></leapmotion></c>") << 1000 << false << false << 115200 << false;
        QTest::newRow("no leapmotion") << QByteArray("<c/>") << 1000 << false << false << 115200 << false;
        QTest::newRow("empty interval") << QByteArray("<c><leapmotion enable='1'><interval/></leapmotion></c>") << 1000 << true << false << 115200 << false;
        QTest::newRow("blockly without enable") << QByteArray("<c><blockly/></c>") << 1000 << false << false << 115200 << false;
        QTest::newRow("baud not a number") << QByteArray("<c debug='x'><Serial><baudrate>fast</baudrate></Serial></c>") << 1000 << false << false << 115200 << false;
        QTest::newRow("baud and speed 0") << QByteArray("<c><Serial><baudrate>0</baudrate></Serial><drawsettings><speed>0</speed></drawsettings></c>") << 1000 << false << false << 115200 << false;
        QTest::newRow("debug 0") << QByteArray("<c debug='0'><blockly enable='1'/></c>") << 1000 << false << true << 115200 << false;
    }
    void loadsEdgeValues()
    {
        QFETCH(QByteArray, xml);
        bool ok = false;
        config c = loaded(xml, &ok);
        QVERIFY(ok);
        QTEST(c.m_leapInterval, "interval");
        QTEST(c.m_leapEnable, "leap");
        QTEST(c.m_blocklyEnable, "blockly");
        QTEST(c.m_baudrate, "baud");
        QTEST(c.m_debug, "debug");
    }

    // The suite runs once under a Chinese and once under an English system locale.
    void languageAndFontDefaultFromLocale()
    {
        // The language element is present but empty, and is treated like an absent one. No font is
        // given either, so both values come from the defaults.
        config c = loaded("<config><language></language></config>");
        if (chinaLocale()) {
            QCOMPARE(c.m_language, QString("Chinese"));
            QCOMPARE(c.m_windowFont, QString("Microsoft YaHei"));
        } else {
            QCOMPARE(c.m_language, QString("English"));
            QCOMPARE(c.m_windowFont, QString("Arial"));
        }
    }

    void isChinese_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<bool>("chinese");
        QTest::newRow("Chinese") << "Chinese" << true;
        // The comparison is case-sensitive: only the exact spelling "Chinese" counts.
        QTest::newRow("lower case") << "chinese" << false;
        QTest::newRow("English") << "English" << false;
        QTest::newRow("empty") << "" << false;
        // Here the bytes are decoded first, so the member holds the word as proper Unicode text.
        // The raw bytes as they stand in a file are covered by the next test.
        QTest::newRow("GBK word") << QTextCodec::codecForName("GBK")->toUnicode("\xD6\xD0\xCE\xC4") << true;
    }
    // No file is involved: isChinese() answers from m_language alone and can be asked without a
    // load().
    void isChinese()
    {
        QFETCH(QString, language);
        config c;
        c.m_language = language;
        QTEST(c.isChinese(), "chinese");
    }

    // Values that are no UTF-8 (the GBK word for Chinese of older files, a port or font
    // name in GBK) are recognised by their bytes and written back byte for byte while
    // unchanged; a changed value is written as UTF-8.
    void undecodableValuesSurvive_data()
    {
        QTest::addColumn<QByteArray>("language");
        QTest::addColumn<bool>("chinese");
        QTest::newRow("GBK word for Chinese") << QByteArray("\xD6\xD0\xCE\xC4") << true;
        QTest::newRow("other GBK bytes") << QByteArray("\xD3\xA2\xCE\xC4") << false;
        // 0xC3 opens a two-byte UTF-8 sequence, but the next byte in the file is the "<" of the
        // closing tag, so the value cannot be decoded although its first four letters are plain
        // ASCII.
        QTest::newRow("cut UTF-8") << QByteArray("Chin\xC3") << false;
    }
    void undecodableValuesSurvive()
    {
        QFETCH(QByteArray, language);
        QFETCH(bool, chinese);
        const QByteArray port = "/dev/\xB4\xAE\xBF\xDA";
        const QByteArray font = "\xCB\xCE\xCC\xE5";
        const QByteArray file = "<config><Serial><port>" + port + "</port><baudrate>9600</baudrate></Serial>"
                                "<language>" + language + "</language><windowfont>" + font + "</windowfont></config>";
        config c = loaded(file);
        QCOMPARE(c.isChinese(), chinese);
        QVERIFY(c.save());
        QByteArray saved = readFile(configPath());
        // The check runs on the raw bytes of the file, as a comparison of decoded strings could
        // hide a changed byte. The hex dump keeps a failure message readable.
        QVERIFY2(saved.contains("<language>" + language + "</language>"), saved.toHex().constData());
        QVERIFY(saved.contains("<port>" + port + "</port>"));
        QVERIFY(saved.contains("<windowfont>" + font + "</windowfont>"));
        // EF BF BD is the UTF-8 form of U+FFFD, the character a decoder puts in place of bytes it
        // cannot read. Finding it would mean that a value went through a lossy decode and was
        // written back.
        QVERIFY(!saved.contains("\xEF\xBF\xBD"));

        // The second round starts from the saved file, so the bytes must survive repeated saves.
        // Only the font is changed then, and the language must still keep its old bytes: the
        // choice between old bytes and new UTF-8 is made for each value separately.
        config again = loaded(saved);
        QCOMPARE(again.isChinese(), chinese);
        again.m_windowFont = "DejaVu Sans";
        QVERIFY(again.save());
        saved = readFile(configPath());
        QVERIFY(saved.contains("<windowfont>DejaVu Sans</windowfont>"));
        QVERIFY(saved.contains("<language>" + language + "</language>"));
    }

    // Missing, empty, binary, truncated, deeply nested or comment-only files: load fails,
    // members keep their defaults and the log names the file.
    void brokenFilesKeepDefaults_data()
    {
        QTest::addColumn<QByteArray>("content");
        // Tells a missing file from an empty one, as both rows have the same empty content.
        QTest::addColumn<bool>("create");
        QTest::newRow("missing") << QByteArray() << false;
        QTest::newRow("empty") << QByteArray() << true;
        QTest::newRow("not xml") << QByteArray("port=ttyUSB0\n") << true;
        // The explicit length is needed because the first byte is zero; without it the array would
        // end there and the row would repeat the empty one.
        QTest::newRow("binary") << QByteArray("\x00\xff\xfe<\x01\x02", 6) << true;
        QTest::newRow("truncated") << QByteArray(kFull).left(200) << true;
        // Every element is closed, so the nesting depth alone has to make this load fail.
        QTest::newRow("deep") << (QByteArray("<a>").repeated(100000) + QByteArray("</a>").repeated(100000)) << true;
        // This is readable XML without a root element, which load() also counts as a failure.
        QTest::newRow("comments only") << QByteArray("<?xml version='1.0'?><!-- nothing -->") << true;
    }
    void brokenFilesKeepDefaults()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, create);
        if (create)
            writeFile(configPath(), content);
        LogTail log;
        config c;
        QVERIFY(!c.load());
        // A failed load leaves language and font empty; the locale defaults are filled in only
        // when a file loads.
        QCOMPARE(c.m_language, QString());
        QCOMPARE(c.m_windowFont, QString());
        // A baud rate or speed of 0 could neither connect nor draw: the defaults stand in.
        QCOMPARE(c.m_baudrate, config::kDefaultBaudrate);
        QCOMPARE(c.m_drawSpeed, config::kDefaultDrawSpeed);
        QCOMPARE(c.m_leapInterval, 1000);
        QVERIFY(!c.isChinese());
        QVERIFY2(log.contains(configPath()), qPrintable(log.texts().join('|')));
    }

    // The speed is written with four decimals. 0.05 has no exact float form, yet rounds to
    // "0.0500".
    void savesFiveValues_data()
    {
        QTest::addColumn<float>("speed");
        QTest::addColumn<QString>("text");
        QTest::newRow("12.5") << 12.5f << "12.5000";
        QTest::newRow("30") << 30.0f << "30.0000";
        QTest::newRow("0.05") << 0.05f << "0.0500";
    }
    void savesFiveValues()
    {
        QFETCH(float, speed);
        QFETCH(QString, text);
        config c = loaded(kFull);
        c.m_drawSpeed = speed;
        c.m_serialPort = "/dev/ttyACM1";
        c.m_baudrate = 9600;
        c.m_language = "English";
        c.m_windowFont = QString::fromUtf8("文泉驿");
        QVERIFY(c.save());

        // A second object reads the file back, so the values must have passed through the disk.
        config back;
        QVERIFY(back.load());
        QCOMPARE(back.m_serialPort, QString("/dev/ttyACM1"));
        QCOMPARE(back.m_baudrate, 9600);
        QCOMPARE(back.m_language, QString("English"));
        QCOMPARE(back.m_windowFont, QString::fromUtf8("文泉驿"));
        QCOMPARE(back.m_gcodeReset, QString("$H")); // untouched keys survive
        QVERIFY(back.m_debug);
        const QByteArray saved = readFile(configPath());
        QVERIFY2(saved.contains("<speed>" + text.toUtf8() + "</speed>"), saved.constData());
        QVERIFY(saved.contains("<anything debug=\"1\">"));
        // Neither a temporary file nor a copy set aside may remain after a normal save.
        QVERIFY(QDir(appDir() + "/res").entryList(QDir::Files) == QStringList{"config.xml"});
    }

    // load() fills in the language and font that the file lacks, and save() writes them out.
    // Comparing with the members instead of fixed names lets the test pass under either locale.
    void saveDefaultsLanguageAndFontIntoFile()
    {
        config c = loaded("<config><gcode><query>?</query></gcode></config>");
        QVERIFY(c.save());
        const QByteArray saved = readFile(configPath());
        QVERIFY(saved.contains("<language>" + c.m_language.toUtf8() + "</language>"));
        QVERIFY(saved.contains("<windowfont>" + c.m_windowFont.toUtf8() + "</windowfont>"));
    }

    void saveCreatesMissingSerialAsLastChild()
    {
        config c = loaded("<config><!-- keep --><gcode><query>?</query></gcode><python enable='1'/><language>English</language></config>");
        c.m_serialPort = "ttyUSB0";
        c.m_baudrate = 115200;
        QVERIFY(c.save());
        tinyxml2::XMLDocument doc;
        QCOMPARE(doc.LoadFile(configPath().toUtf8().constData()), tinyxml2::XML_SUCCESS);
        tinyxml2::XMLElement* root = doc.FirstChildElement();
        QVERIFY(root->FirstChildElement("gcode"));
        QVERIFY(root->FirstChildElement("python"));
        // Serial did not exist: it is appended after the existing children, before the
        // drawsettings and windowfont elements that are also new.
        QStringList order;
        // This walk visits elements only and passes over the comment node, which is why the
        // comment is looked up in the raw text below.
        for (auto* e = root->FirstChildElement(); e; e = e->NextSiblingElement())
            order << e->Name();
        QCOMPARE(order, (QStringList{"gcode", "python", "language", "Serial", "drawsettings", "windowfont"}));
        QCOMPARE(QString(root->FirstChildElement("Serial")->FirstChildElement("port")->GetText()), QString("ttyUSB0"));
        QCOMPARE(QString(root->FirstChildElement("Serial")->FirstChildElement("baudrate")->GetText()), QString("115200"));
        QVERIFY(readFile(configPath()).contains("<!-- keep -->"));
    }

    void saveWithoutFileWritesMinimalFile()
    {
        config c;
        // Without a load() the path is still unset and has to be given by hand. The folder is
        // created first because save() does not create it, as the last test shows.
        c.m_filePath = configPath();
        c.m_serialPort = "ttyS1";
        c.m_language = "English";
        QDir().mkpath(appDir() + "/res");
        QVERIFY(c.save());
        tinyxml2::XMLDocument doc;
        QCOMPARE(doc.LoadFile(configPath().toUtf8().constData()), tinyxml2::XML_SUCCESS);
        QCOMPARE(QString(doc.FirstChildElement()->Name()), QString("config"));
    }

    // A settings file that no longer parses is kept aside before the minimal file replaces it.
    void saveKeepsUnparsableFileAside()
    {
        // The object loads a good file, which is then broken behind its back. save() reads the
        // file again, finds it unparsable and writes the new one from the members, so the port
        // read back at the end is the one loaded here.
        config c = loaded(kFull);
        const QByteArray broken = QByteArray(kFull).left(300);
        writeFile(configPath(), broken);
        LogTail log;
        QVERIFY(c.save());
        const QStringList files = QDir(appDir() + "/res").entryList(QDir::Files);
        QCOMPARE(files.size(), 2);
        // value(0) yields an empty string when nothing matches, so the next check fails with the
        // file list instead of an out-of-range access.
        const QString aside = files.filter("config.xml.unreadable-").value(0);
        QVERIFY2(!aside.isEmpty(), qPrintable(files.join(',')));
        QCOMPARE(readFile(appDir() + "/res/" + aside), broken);
        QVERIFY(log.contains(aside));
        config back;
        QVERIFY(back.load());
        QCOMPARE(back.m_serialPort, QString("ttyUSB3"));
    }

    void saveIntoUnwritableFolderFailsAndKeepsFile()
    {
        if (geteuid() == 0)
            QSKIP("root writes into read-only folders");
        config c = loaded(kFull);
        const QByteArray before = readFile(configPath());
        // Without write permission the folder can still be entered and its file read, but no entry
        // can be created or replaced in it.
        QFile::setPermissions(appDir() + "/res", QFile::ReadOwner | QFile::ExeOwner);
        c.m_serialPort = "changed";
        LogTail log;
        const bool saved = c.save();
        // Permissions come back before the first check, because a failing QVERIFY leaves the
        // function at once and cleanup could then not empty the folder.
        QFile::setPermissions(appDir() + "/res", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QVERIFY(!saved);
        QCOMPARE(readFile(configPath()), before);
        QVERIFY(log.contains("config file save error:"));
    }

    // A file that exists but cannot be read is neither copied aside nor overwritten.
    void saveNeverReplacesAFileItCannotKeep()
    {
        if (geteuid() == 0)
            QSKIP("root reads files without read permission");
        config c = loaded(kFull);
        const QByteArray before = readFile(configPath());
        // The file stays writable and so does its folder, so a replacement would succeed; only the
        // refusal in save() keeps the old content.
        QFile::setPermissions(configPath(), QFile::WriteOwner);
        LogTail log;
        const bool saved = c.save();
        // Read permission has to be back before the comparison below can read the file.
        QFile::setPermissions(configPath(), QFile::ReadOwner | QFile::WriteOwner);
        QVERIFY(!saved);
        QCOMPARE(readFile(configPath()), before);
        QVERIFY(log.contains("not replaced"));
    }

    void saveIntoMissingFolderFails()
    {
        config c;
        // The parent folder does not exist; save() must report that and return false.
        c.m_filePath = appDir() + "/no-such-folder/config.xml";
        LogTail log;
        QVERIFY(!c.save());
        QVERIFY(log.contains("config file save error:"));
    }
};

// Runs under a QCoreApplication, so no display is needed; fonts are handled here as names only.
// The moc output is included after the class because Q_OBJECT stands in a source file, not in a
// header.
QTEST_GUILESS_MAIN(SettingsTest)
#include "tst_core_settings.moc"
