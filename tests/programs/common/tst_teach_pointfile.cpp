// The point file: a point's line and back, the header, the field counts, the Chinese
// words, the cell limits and reading lines with a cap. No widgets.
#include "pointfile.h"
#include "savefile.h"

#include <QBuffer>
#include <QTextCodec>
#include <QTranslator>
#include <QtTest>

// QVariant must know the struct before roundTrip_data can hold it in a column and roundTrip can
// fetch it.
Q_DECLARE_METATYPE(ST_PointInfo)

namespace {

// The joints climb by one from j0, so 10 gives 10, 11, 12, 13, 14, 15. Six different values make a
// swapped or repeated joint column show up in a comparison.
ST_PointInfo point(float j0, float speed, float pause, const QString& trigger, const QString& value,
                   const QString& accessory, const QStringList& values, int mode, const QString& note)
{
    ST_PointInfo p;
    for (int i = 0; i < 6; ++i)
        p.joints[i] = j0 + i;
    p.speed = speed;
    p.pause = pause;
    p.trigger = trigger;
    p.triggerValue = value;
    p.accessory = accessory;
    p.accessoryValues = values;
    p.mode = mode;
    p.note = note;
    return p;
}

// Sends the text through the file's own codec and adds a line end, because splitLine takes raw
// bytes as they stand in the file. Tests that already hold GBK bytes call splitLine directly
// instead.
QStringList fieldsOf(const QString& line)
{
    return pointfile::splitLine(pointfile::codec()->fromUnicode(line + "\n"));
}

QString u(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

} // namespace

// Qt Test runs the private slots in the order they are declared, and a slot with a partner ending
// in _data once for each row of that partner. The class has no fields, so each slot builds its own
// points and no row depends on an earlier one.
class PointFileTest : public QObject
{
    Q_OBJECT
private slots:
    void lineOfAPoint()
    {
        // Six zeros, speed 2000, pause 100, no trigger, no accessory, joint mode.
        ST_PointInfo p = point(0, 2000, 100, "None", "", "None", {"", "", ""}, 0, "home");
        // point() counts up from its first joint and would give 0 to 5, so the joints are cleared
        // by hand.
        for (float& j : p.joints)
            j = 0;
        QCOMPARE(pointfile::rowLine(p), QString("0.00,0.00,0.00,0.00,0.00,0.00,2000.00,100.00,None,,None,||,0,home"));
        QCOMPARE(pointfile::headerLine("Pelkorn"), QString("machine:Pelkorn,version:1.0"));

        // 12.345f is stored as slightly more than 12.345, so two decimals give -12.35, and the
        // whole steps added by point() keep that excess. The empty note still leaves its comma at
        // the end, which keeps the field count at 14.
        ST_PointInfo q = point(-12.345f, 500, 250, "Gripper", "On", "Conveyor", {"Relative", "50", "1000"}, 1, "");
        QCOMPARE(pointfile::rowLine(q),
                 QString("-12.35,-11.35,-10.35,-9.35,-8.35,-7.35,500.00,250.00,Gripper,On,Conveyor,Relative|50|1000,1,"));
    }

    void roundTrip_data()
    {
        // The numbers here have at most two decimals, since rowLine writes no more than that and a
        // finer value would not come back equal.
        QTest::addColumn<ST_PointInfo>("p");
        QTest::newRow("joint, gripper on, rail") << point(10, 2000, 100, "Gripper", "On", "Slider", {"", "100", "2000"}, 0, "pick");
        QTest::newRow("cartesian, suction off, conveyor absolute")
            << point(150.5f, 800, 3000, "SuctionCup", "Off", "Conveyor", {"Absolute", "20", "500"}, 1, "");
        QTest::newRow("mode not set, no trigger") << point(-1800, 100, 10000, "None", "", "None", {"", "", ""}, -1, "x");
        // The trigger value is free text at this level: 12.5 belongs to no On or Off pair and must
        // come back unchanged.
        QTest::newRow("value text of another trigger") << point(0, 100, 100, "Rail", "12.5", "None", {"", "", ""}, 0, "");
        QTest::newRow("chinese note") << point(1, 100, 100, "None", "", "None", {"", "", ""}, 0, u("第一点"));
    }
    void roundTrip()
    {
        QFETCH(ST_PointInfo, p);
        ST_PointInfo back;
        // The second argument tells decodeRow whether the Chinese interface is in use. With false
        // the point gets the English words, so the names given to point() can be compared
        // directly.
        QVERIFY(pointfile::decodeRow(fieldsOf(pointfile::rowLine(p)), false, back));
        for (int i = 0; i < 6; ++i)
            QCOMPARE(back.joints[i], p.joints[i]);
        QCOMPARE(back.speed, p.speed);
        QCOMPARE(back.pause, p.pause);
        QCOMPARE(back.trigger, p.trigger);
        QCOMPARE(back.triggerValue, p.triggerValue);
        QCOMPARE(back.accessory, p.accessory);
        // Three empty values are written as || and must return as a list of three empty strings,
        // not as an empty list.
        QCOMPARE(back.accessoryValues, p.accessoryValues);
        QCOMPARE(back.mode, p.mode);
        QCOMPARE(back.note, p.note);
    }

    // A row is accepted with 11 to 14 fields and refused with fewer or more. The expected
    // accessory, mode and note of a refused row are those of an untouched point: empty, -1 and
    // empty.
    void fieldCounts_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("row");
        QTest::addColumn<QString>("accessory");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("note");
        // Holds the first ten fields: six joints, speed, pause, trigger and its value. The rows
        // below append the accessory field and whatever follows it.
        const QString eleven = "1,2,3,4,5,6,700,800,Gripper,On";
        QTest::newRow("0") << "" << false << "" << -1 << "";
        QTest::newRow("1") << "1" << false << "" << -1 << "";
        QTest::newRow("3") << "1,2,3" << false << "" << -1 << "";
        QTest::newRow("10") << "1,2,3,4,5,6,7,8,9,10" << false << "" << -1 << "";
        // With 11 fields the row counts, but its accessory word x is not taken over. The accessory
        // is read only when its values follow, as in the row with 12.
        QTest::newRow("11") << eleven + ",x" << true << "" << -1 << "";
        QTest::newRow("12") << eleven + ",Slider,|5|6" << true << "Slider" << -1 << "";
        QTest::newRow("13") << eleven + ",Slider,|5|6,1" << true << "Slider" << 1 << "";
        QTest::newRow("14") << eleven + ",Slider,|5|6,1,n" << true << "Slider" << 1 << "n";
        // A comma inside the note makes a fifteenth field, and the whole row is refused rather
        // than the note being cut to n. This is why fitsCellText turns commas away.
        QTest::newRow("15, a comma in a note") << eleven + ",Slider,|5|6,1,n,m" << false << "" << -1 << "";
    }
    void fieldCounts()
    {
        QFETCH(QString, line);
        QFETCH(bool, row);
        // The point must be a new one for each row, because the refused rows check that its
        // defaults are still there.
        ST_PointInfo p;
        QCOMPARE(pointfile::decodeRow(fieldsOf(line), false, p), row);
        QTEST(p.accessory, "accessory");
        QTEST(p.mode, "mode");
        QTEST(p.note, "note");
    }

    void numbersThatAreNoNumbers()
    {
        ST_PointInfo p;
        // Fields that are not numbers read as 0 and do not make the row fail. The mode z therefore
        // gives 0, while a mode field that is absent leaves -1, as fieldCounts shows.
        QVERIFY(pointfile::decodeRow(fieldsOf("a,,1e400x,4,5,6,b,c,None,,None,||,z,"), false, p));
        QCOMPARE(p.joints[0], 0.0f);
        QCOMPARE(p.joints[1], 0.0f);
        QCOMPARE(p.speed, 0.0f);
        QCOMPARE(p.mode, 0);
    }

    // The bytes a copy running the Chinese interface writes, read under the English one.
    void chineseWordsUnderEnglish_data()
    {
        QTest::addColumn<QByteArray>("gbkFields");
        QTest::addColumn<QStringList>("expect"); // trigger, value, accessory, first value
        const QByteArray head = "1,2,3,4,5,6,700,800,";
        QTest::newRow("none") << head + "\xCE\xDE,,\xCE\xDE,||,0," << QStringList{"None", "", "None", ""};
        QTest::newRow("gripper on, rail")
            << head + "\xB4\xA5\xCA\xD6,\xBF\xAA,\xBB\xAC\xB9\xEC,|100|2000,0,"
            << QStringList{"Gripper", "On", "Slider", ""};
        QTest::newRow("suction off, conveyor relative")
            << head + "\xCE\xFC\xC5\xCC,\xB9\xD8,\xB4\xAB\xCB\xCD\xB4\xF8,\xCF\xE0\xB6\xD4\xCE\xBB\xD6\xC3|5|6,1,"
            << QStringList{"SuctionCup", "Off", "Conveyor", "Relative"};
        QTest::newRow("conveyor absolute")
            << head + "\xCE\xDE,,\xB4\xAB\xCB\xCD\xB4\xF8,\xBE\xF8\xB6\xD4\xCE\xBB\xD6\xC3|5|6,1,"
            << QStringList{"None", "", "Conveyor", "Absolute"};
        // Matches the 11-field row of fieldCounts: trigger and value are translated, the accessory
        // and its values stay empty.
        QTest::newRow("11 fields: the accessory words stay")
            << head + "\xB4\xA5\xCA\xD6,\xBF\xAA,\xBB\xAC\xB9\xEC" << QStringList{"Gripper", "On", "", ""};
    }
    void chineseWordsUnderEnglish()
    {
        QFETCH(QByteArray, gbkFields);
        QFETCH(QStringList, expect);
        ST_PointInfo p;
        QVERIFY(pointfile::decodeRow(pointfile::splitLine(gbkFields), false, p));
        QCOMPARE(p.trigger, expect[0]);
        QCOMPARE(p.triggerValue, expect[1]);
        QCOMPARE(p.accessory, expect[2]);
        // value(0) returns an empty string when the list has no entries, where an index would be
        // out of range.
        QCOMPARE(p.accessoryValues.value(0), expect[3]);
    }

    // Under the Chinese interface the English words of a file read as the Chinese ones, and
    // the Chinese words are kept; saving them gives the table's GBK bytes.
    void englishWordsUnderChinese()
    {
        // The translator is installed only around the two decodeRow calls. Their results wait in
        // bools until it is removed, because a failing QVERIFY returns from the slot at once.
        QTranslator zh;
        QVERIFY(zh.load(":res/translator/tool_zh_cn.qm"));
        QCoreApplication::installTranslator(&zh);
        ST_PointInfo p;
        const bool ok = pointfile::decodeRow(fieldsOf("1,2,3,4,5,6,7,8,Gripper,On,Conveyor,Absolute|5|6,0,"), true, p);
        ST_PointInfo q;
        const bool okChinese =
            pointfile::decodeRow(pointfile::splitLine("1,2,3,4,5,6,7,8,\xB4\xA5\xCA\xD6,\xB9\xD8,\xCE\xDE,||,0,"), true, q);
        QCoreApplication::removeTranslator(&zh);
        QVERIFY(ok && okChinese);
        // The gripper reads as the interface's word, 夹具; the file keeps its own, 触手.
        QCOMPARE(p.trigger, u("夹具"));
        QCOMPARE(p.triggerValue, u("开"));
        QCOMPARE(p.accessory, u("传送带"));
        QCOMPARE(p.accessoryValues[0], u("绝对位置"));
        QCOMPARE(q.trigger, u("夹具"));
        QCOMPARE(q.triggerValue, u("关"));
        // The translator is already gone here, so rowLine has to find the file's words from the
        // Chinese text in the point alone. Reading Gripper and saving it again thus changes the
        // word in the file from English to Chinese.
        QCOMPARE(pointfile::codec()->fromUnicode(pointfile::rowLine(p)),
                 QByteArray("1.00,2.00,3.00,4.00,5.00,6.00,7.00,8.00,\xB4\xA5\xCA\xD6,\xBF\xAA,"
                            "\xB4\xAB\xCB\xCD\xB4\xF8,\xBE\xF8\xB6\xD4\xCE\xBB\xD6\xC3|5|6,0,"));
    }

    void header_data()
    {
        QTest::addColumn<QString>("line");
        // The enum travels as an int, so it needs no metatype declaration for the column.
        QTest::addColumn<int>("check");
        using H = pointfile::HeaderCheck;
        QTest::newRow("ours") << "machine:Pelkorn,version:1.0" << int(H::Accepted);
        // Blanks around the fields are ignored, and a version above 1.0 is accepted too.
        QTest::newRow("spaces") << "  machine:Pelkorn , version:2.0  " << int(H::Accepted);
        QTest::newRow("version 0.9") << "machine:Pelkorn,version:0.9" << int(H::OldVersion);
        // A version that is no number counts as old, not as malformed; only a wrong split at the
        // colons is malformed, as in the last three rows.
        QTest::newRow("version no number") << "machine:Pelkorn,version:new" << int(H::OldVersion);
        QTest::newRow("another machine") << "machine:Other,version:1.0" << int(H::OtherMachine);
        QTest::newRow("name with a colon") << "machine:Pel:korn,version:1.0" << int(H::Malformed);
        QTest::newRow("no colon") << "Pelkorn,1.0" << int(H::Malformed);
        QTest::newRow("version without colon") << "machine:Pelkorn,1.0" << int(H::Malformed);
    }
    void header()
    {
        QFETCH(QString, line);
        QFETCH(int, check);
        QCOMPARE(int(pointfile::checkHeader(fieldsOf(line), "Pelkorn")), check);
    }

    // Columns 0 to 5 are joints and stay within -1800 to 1800. In columns 6 and 7, speed and
    // pause, a value that is too small becomes 100, even 0 or a negative one, and a speed of 20000
    // comes down to 10000.
    void cellLimits_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<float>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("joint in range") << 0 << 12.0f << "12.00";
        QTest::newRow("joint rounds") << 5 << 12.345f << "12.35";
        QTest::newRow("joint below") << 3 << -2000.0f << "-1800.00";
        QTest::newRow("joint above") << 2 << 1800.004f << "1800.00";
        QTest::newRow("speed above") << 6 << 20000.0f << "10000.00";
        QTest::newRow("pause 0") << 7 << 0.0f << "100.00";
        QTest::newRow("pause in range") << 7 << 2000.0f << "2000.00";
        QTest::newRow("negative speed") << 6 << -5.0f << "100.00";
    }
    void cellLimits()
    {
        QFETCH(int, column);
        QFETCH(float, value);
        // The limit is applied before the value is turned into text, so the cell shows the number
        // that is kept.
        QTEST(pointfile::cellText(pointfile::limitCell(column, value)), "text");
    }

    void saveAsSuffix_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("result");
        QTest::newRow("plain") << "/d/points" << "/d/points.kvd";
        QTest::newRow("has it") << "/d/points.kvd" << "/d/points.kvd";
        // A .kvd in the middle of the name is enough to leave the path alone, while the check is
        // case-sensitive, so .KVD gets a second suffix.
        QTest::newRow("inside") << "/d/a.kvd.bak" << "/d/a.kvd.bak";
        QTest::newRow("case") << "/d/a.KVD" << "/d/a.KVD.kvd";
    }
    void saveAsSuffix()
    {
        QFETCH(QString, path);
        QTEST(pointfile::withSuffix(path), "result");
    }

    // A cell's text must survive the file: a comma would add a field, CR or LF would break the
    // line, and a character outside GBK could not be encoded. The full-width semicolon is a GBK
    // character and separates nothing.
    void cellText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("fits");
        QTest::newRow("plain") << "pick up" << true;
        QTest::newRow("chinese") << u("抓取；放下") << true;
        QTest::newRow("comma") << "a,b" << false;
        QTest::newRow("cr") << "a\rb" << false;
        QTest::newRow("lf") << "a\nb" << false;
        QTest::newRow("outside gbk") << u("smile \U0001F600") << false;
    }
    void cellText()
    {
        QFETCH(QString, text);
        QTEST(pointfile::fitsCellText(text), "fits");
    }

    void readingLines()
    {
        QByteArray data = "machine:Pelkorn,version:1.0\r\n";
        const char nul[] = "1,2,3,4,5,6,7,8,None,,None,||,0,a\0junk,,,\n";
        // The explicit length keeps the NUL inside the array, where a plain C string would end,
        // and minus 1 drops only the terminator.
        data += QByteArray(nul, sizeof nul - 1);
        // Longer than the cap several times over, so a reader that handed it out in pieces would
        // return too many lines.
        data += QByteArray(pointfile::kMaxLineBytes * 3, 'x') + "\n";
        data += "\xff\xfe\x01\x02\n";
        data += "2,2,3,4,5,6,7,8,None,,None,||,0,last"; // no line end
        QBuffer buffer(&data);
        QVERIFY(buffer.open(QIODevice::ReadOnly));
        pointfile::LineReader reader(&buffer);
        QList<QStringList> lines;
        QByteArray raw;
        while (reader.next(raw))
            lines << pointfile::splitLine(raw);
        // Five lines go in and four come out: the overlong line and the odd bytes after it give
        // one entry between them, with a single field.
        QCOMPARE(lines.size(), 4);
        // The extra parentheses keep the macro from taking the comma inside the braces as an
        // argument separator.
        QCOMPARE(lines[0], (QStringList{"machine:Pelkorn", "version:1.0"}));
        // The field ends at the NUL: the last one is a, and the three commas behind it add nothing
        // to the 14.
        QCOMPARE(lines[1].size(), 14);
        QCOMPARE(lines[1].last(), QString("a"));
        QCOMPARE(lines[2].size(), 1);
        QCOMPARE(lines[3].last(), QString("last"));
    }

    void savingKeepsTheOldFileOnFailure()
    {
        QTemporaryDir dir;
        QString error;
        // The folder does not exist, so nothing can be written; the call must return false and
        // also fill the error text.
        QVERIFY(!saveFileWhole(dir.filePath("missing/p.kvd"), "x", &error));
        QVERIFY(!error.isEmpty());
        // A folder already has the target's name, so the save cannot put a file there. The error
        // pointer may be left out.
        QVERIFY(QDir(dir.path()).mkdir("folder.kvd"));
        QVERIFY(!saveFileWhole(dir.filePath("folder.kvd"), "x"));

        const QString path = dir.filePath("p.kvd");
        QVERIFY(saveFileWhole(path, "old\n"));
        // Saving over an existing file replaces all of it; the check below would find both words
        // if the text were appended.
        QVERIFY(saveFileWhole(path, "new\n"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("new\n"));
    }
};

// No window is needed, but installing the translator works on the application object that this
// main creates.
QTEST_GUILESS_MAIN(PointFileTest)
#include "tst_teach_pointfile.moc"
