// Teach point files opened as Blockly workspace XML.
#include "blocklyspliter.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextCodec>
#include <QTimer>
#include <QXmlStreamReader>
#include <QtTest>

#include <numeric>

namespace {

// The first line of a point file. It is plain ASCII, so it can stand in front of GBK and UTF-8
// bodies alike.
const QString kHeader = "machine:Pelkorn,version:1.0\n";

// Block ids (30 letters or digits) replaced by "ID".
QString withoutIds(QString xml)
{
    // Exactly 30 letters or digits. An id of another length or with other characters stays in the
    // text and makes the comparison fail.
    static const QRegularExpression id("id=\"[a-zA-Z0-9]{30}\"");
    return xml.replace(id, "id=\"ID\"");
}

QString value(const QString& name, const QString& text)
{
    // The uneven blanks are part of the expected text, since results are compared character by
    // character. Passing both texts in one arg() call keeps a percent sign in the first from being
    // taken for a placeholder.
    return QString("<value name=\"%1\">   <shadow type = \"math_number\" id=\"ID\">     <field name = \"NUM\">%2</field>   "
                   "</shadow> </value>")
        .arg(name, text);
}

QString moveValues(const QStringList& v)
{
    // The order of the first seven fields of a point line, so v needs at least seven entries.
    const QStringList names{"x", "y", "z", "rx", "ry", "rz", "f"};
    QString xml;
    for (int i = 0; i < 7; ++i)
        xml += value(names[i], v[i]);
    return xml;
}

bool wellFormed(const QString& xml)
{
    QXmlStreamReader reader(xml);
    // atEnd() also turns true at an error, so broken XML ends the loop and is told apart by
    // hasError().
    while (!reader.atEnd())
        reader.readNext();
    return !reader.hasError();
}

} // namespace

// Each test writes a point file through convert() and checks the XML that BlocklySpliter makes of
// it. The converter may open message boxes that block it, so a timer runs for the whole test,
// notes each text in m_boxes and presses OK. The box list is emptied before each test.
class BlocklyImportTest : public QObject
{
    Q_OBJECT
private:
    QTemporaryDir m_dir;
    QStringList m_boxes;
    QTimer m_closer;

    QString convert(const QByteArray& body, bool header = true)
    {
        // One path for all calls. The file stays after convert() returns, and
        // piecesAreStacksOfPoints reads it again.
        const QString path = m_dir.filePath("points.kvd");
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return "<unwritable>";
        file.write((header ? kHeader.toUtf8() : QByteArray()) + body);
        // Closing writes out the buffered bytes before the converter opens the same path.
        file.close();
        BlocklySpliter spliter;
        return spliter.blocklyxmlFromKvdFine(path);
    }

private slots:
    void initTestCase()
    {
        connect(&m_closer, &QTimer::timeout, this, [this] {
            // With no modal widget open the cast gives null and nothing happens. The timer still
            // fires while convert() is blocked, because a modal box runs its own event loop.
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                m_boxes << box->text();
                box->button(QMessageBox::Ok)->click();
            }
        });
        m_closer.start(20);
    }
    void init() { m_boxes.clear(); }

    // Two points, the second with a gripper and a conveyor move, against the whole XML.
    void smallFileExactly()
    {
        // After the seven move values come the pause in ms, the tool and its state, the rail and
        // its "mode|distance|speed", the move kind and a name. So 1500 becomes a pause of 1.5, the
        // 1 near the end gives MoveTo and the 0 gives TurnTo.
        const QString xml = convert("1,2,3,4,5,6,100,1500,None,Off,None,||,1,first\n"
                                    "7,8,9,10,11,12,200,2000,Gripper,On,Conveyor,Relative|20|300,0,second\n");
        // Blocks follow one another by nesting: each sits in the next element of the one before
        // it, so all the closing tags pile up at the end.
        const QString expected =
            "<xml><block type=\"MoveTo\" id=\"ID\">" + moveValues({"1", "2", "3", "4", "5", "6", "100"})
            + "<next><block type=\"Pause\" id=\"ID\">" + value("t", "1.5")
            + "<next><block type=\"TurnTo\" id=\"ID\">" + moveValues({"7", "8", "9", "10", "11", "12", "200"})
            + "<next><block type=\"Pause\" id=\"ID\">" + value("t", "2")
            + "<next><block type=\"Gripper\" id=\"ID\"><field name=\"Gripper\">On</field>"
            + "<next><block type=\"ConveyorMoveTo\" id=\"ID\"><field name=\"location\">relative</field>"
            + value("d", "20") + value("f", "300")
            + "</block></next></block></next></block></next></block>" // second point
            + "</next>"
            + "</block></next></block>" // first point
            + "</xml>";
        QCOMPARE(withoutIds(xml), expected);
        QVERIFY(wellFormed(xml));
        QVERIFY(m_boxes.isEmpty());
        // Fresh ids throughout.
        QRegularExpressionMatchIterator ids = QRegularExpression("id=\"([a-zA-Z0-9]{30})\"").globalMatch(xml);
        QSet<QString> seen;
        int count = 0;
        while (ids.hasNext()) {
            seen.insert(ids.next().captured(1));
            ++count;
        }
        // The first point has 10 ids: the move with 7 values and the pause with 1. The second has
        // 14: the same 10, the gripper, and the conveyor with 2 values. Block and shadow ids must
        // all differ.
        QCOMPARE(count, 24);
        QCOMPARE(seen.size(), count);
    }

    void edgeCases_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QStringList>("contains");
        QTest::addColumn<int>("moves");
        QTest::addColumn<int>("boxes");
        // Encoded as GBK, so the converter has to decode these bytes before it can match the words
        // for tool, state and rail.
        const QByteArray gbkSuction = QTextCodec::codecForName("GBK")->fromUnicode(
            QString::fromUtf8("0,0,0,0,0,0,10,0,\u5438\u76d8,\u5f00,\u65e0,||,1,\n"));
        const QByteArray gbkTeach = QTextCodec::codecForName("GBK")->fromUnicode(QString::fromUtf8(
            "0,0,0,0,0,0,10,0,\u89e6\u624b,\u5173,\u6ed1\u8f68,|5|60,1,\n"
            "0,0,0,0,0,0,10,0,\u5939\u5177,\u5f00,\u4f20\u9001\u5e26,\u7edd\u5bf9\u4f4d\u7f6e|1|2,1,\n"));
        // No points still give a valid, empty workspace and no box.
        QTest::newRow("header only") << QByteArray() << QStringList{"<xml></xml>"} << 0 << 0;
        QTest::newRow("legacy suction cup") << gbkSuction
                                            << QStringList{"<block type=\"SuctionCup\"", "<field name=\"SuctionCup\">On</field>"}
                                            << 1 << 0;
        QTest::newRow("teach page's Chinese words") << gbkTeach
                                                    << QStringList{"<field name=\"Gripper\">Off</field>",
                                                                   "<block type=\"SliderMoveTo\"", value("d", "5"),
                                                                   "<field name=\"Gripper\">On</field>",
                                                                   "<field name=\"location\">absolute</field>"}
                                                    << 2 << 0;
        // Blanks are cut at the ends of the line but kept inside it, so the second value stays " 2
        // ". A pause that is not a number counts as 0.
        QTest::newRow("blanks around the line") << QByteArray("  1, 2 ,3,4,5,6,7,abc,None,Off,None,||,1,n  \n")
                                                << QStringList{value("y", " 2 "), value("t", "0")} << 1 << 0;
        QTest::newRow("markup in values is escaped")
            << QByteArray("1&2,<b>,\"q\",4,5,6,7,0,None,Off,None,||,1,\n")
            << QStringList{value("x", "1&amp;2"), value("y", "&lt;b&gt;"), value("z", "&quot;q&quot;")} << 1 << 0;
        // The third line is too short. Reading stops there with one box: the two points before it
        // are kept and the good fourth line is not read.
        QTest::newRow("12 fields after two good lines")
            << QByteArray("1,2,3,4,5,6,7,0,None,Off,None,||,1,\n1,2,3,4,5,6,7,0,None,Off,None,||,1,\n"
                          "1,2,3,4,5,6,7,0,None,Off,None,||\n1,2,3,4,5,6,7,0,None,Off,None,||,1,\n")
            << QStringList{} << 2 << 1;
        // An empty line inside the file counts as a bad line too and ends the reading after the
        // first point.
        QTest::newRow("empty line inside") << QByteArray("1,2,3,4,5,6,7,0,None,Off,None,||,1,\n\n1,2,3,4,5,6,7,0,None,Off,None,||,1,\n")
                                           << QStringList{} << 1 << 1;
        // Both points keep their move and pause. Three unknown words in two lines still lead to a
        // single box.
        QTest::newRow("unknown kinds are left out")
            << QByteArray("1,2,3,4,5,6,7,0,Laser,On,Turntable,|1|2,1,\n1,2,3,4,5,6,7,0,Laser,On,None,||,1,\n")
            << QStringList{} << 2 << 1;
    }
    void edgeCases()
    {
        QFETCH(QByteArray, body);
        QFETCH(QStringList, contains);
        QFETCH(int, moves);
        QFETCH(int, boxes);
        const QString xml = withoutIds(convert(body));
        for (const QString& part : contains)
            QVERIFY2(xml.contains(part), qPrintable(part + " in " + xml));
        // Each point gives one move, of either kind, and one pause, even when the pause is 0.
        QCOMPARE(xml.count("type=\"MoveTo\"") + xml.count("type=\"TurnTo\""), moves);
        QCOMPARE(xml.count("type=\"Pause\""), moves);
        QVERIFY(wellFormed(xml));
        QCOMPARE(m_boxes.size(), boxes);
    }

    // An empty move value or speed box means no accessory move, as in the teach run: no rail
    // block, the gripper and the next point stay.
    void emptyAccessoryBoxesGiveNoRailBlock_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::newRow("no values") << QByteArray("1,2,3,4,5,6,7,0,Gripper,On,Slider,,1,");
        QTest::newRow("both empty") << QByteArray("1,2,3,4,5,6,7,0,Gripper,On,Slider,||,1,");
        QTest::newRow("no speed") << QByteArray("1,2,3,4,5,6,7,0,Gripper,On,Slider,|100|,1,");
        // The mode and the speed are there, but a distance of blanks counts as empty.
        QTest::newRow("blank value") << QByteArray("1,2,3,4,5,6,7,0,Gripper,On,Conveyor,Relative| |300,1,");
    }
    void emptyAccessoryBoxesGiveNoRailBlock()
    {
        QFETCH(QByteArray, line);
        // The second point has a complete rail move, which shows that the incomplete one before it
        // affects only its own point.
        const QString xml = withoutIds(convert(line + "\n1,2,3,4,5,6,7,0,None,Off,Slider,|100|2000,1,\n"));
        QCOMPARE(xml.count("type=\"MoveTo\""), 2);
        QCOMPARE(xml.count("type=\"Gripper\""), 1);
        // The one rail block belongs to the second point; the check after this confirms it by its
        // values 100 and 2000.
        QCOMPARE(xml.count("type=\"SliderMoveTo\"") + xml.count("type=\"ConveyorMoveTo\""), 1);
        QVERIFY(xml.contains("<block type=\"SliderMoveTo\" id=\"ID\">" + value("d", "100") + value("f", "2000")));
        QVERIFY(wellFormed(xml));
        QVERIFY(m_boxes.isEmpty());
    }

    // A file without its header line keeps its first point, as the teach page reads it.
    void noHeaderKeepsTheFirstPoint()
    {
        const QString xml = withoutIds(convert("1,2,3,4,5,6,100,0,None,Off,None,||,1,first\n"
                                               "7,8,9,10,11,12,200,0,None,Off,None,||,1,second\n",
                                               false));
        QCOMPARE(xml.count("type=\"MoveTo\""), 2);
        // The value x = 1 shows that the first line was read as a point and not skipped as a
        // header.
        QVERIFY(xml.startsWith("<xml><block type=\"MoveTo\" id=\"ID\">" + value("x", "1")));
        QVERIFY(m_boxes.isEmpty());
    }

    void unreadableFileGivesNothing()
    {
        BlocklySpliter spliter;
        QCOMPARE(spliter.blocklyxmlFromKvdFine(m_dir.filePath("missing.kvd")), QString());
    }

    // Long files convert without deep recursion.
    void manyPoints()
    {
        QByteArray body;
        // Two blocks per point make a chain 200000 levels deep, which would be hard on the stack
        // if each level took a function call.
        for (int i = 0; i < 100000; ++i)
            body += "1,2,3,4,5,6,7,100,None,Off,None,||,1,\n";
        const QString xml = convert(body);
        QCOMPARE(xml.count("type=\"MoveTo\""), 100000);
        // The pause of the last point closes first and the move of the first point last, which
        // gives this ending.
        QVERIFY(xml.endsWith("</block></next></block></xml>"));
        QVERIFY(wellFormed(xml));
    }

    // The import as the page's pieces: stacks of kImportPointsPerStack points, each starting
    // at a point's move, holding every block of the whole chain once and in the file's order.
    void piecesAreStacksOfPoints_data()
    {
        QTest::addColumn<int>("points");
        QTest::addColumn<int>("badLineAfter"); // -1: none
        QTest::addColumn<QList<int>>("stacks");
        const int per = BlocklySpliter::kImportPointsPerStack;
        QTest::newRow("one short stack") << 7 << -1 << QList<int>{7};
        QTest::newRow("exactly one stack") << per << -1 << QList<int>{per};
        QTest::newRow("one more") << per + 1 << -1 << QList<int>{per, 1};
        QTest::newRow("three") << 2 * per + 10 << -1 << QList<int>{per, per, 10};
        // The bad line stands before point per + 5. The points before it fill one stack and put 5
        // in the next; the rest of the file is dropped.
        QTest::newRow("cut by a bad line") << 2 * per << per + 5 << QList<int>{per, 5};
        // Without points there is still one piece, an empty workspace, so the stack list holds a
        // single 0.
        QTest::newRow("header only") << 0 << -1 << QList<int>{0};
    }
    void piecesAreStacksOfPoints()
    {
        QFETCH(int, points);
        QFETCH(int, badLineAfter);
        QFETCH(QList<int>, stacks);
        QByteArray body;
        for (int i = 0; i < points; ++i) {
            if (i == badLineAfter)
                body += "1,2,3,4,5,6,7,100,None,Off,None\n";
            // The point number goes in as x, so the order can be read back from the XML. Tool and
            // rail change from point to point: point 3 has a gripper, a conveyor and MoveTo, point
            // 4 has neither and turns. Points thus differ in their number of blocks, and a cut
            // made by counting blocks would not fall on a move.
            body += QString("%1,2,3,4,5,6,7,100,%2,On,%3,Relative|20|300,%4,\n")
                        .arg(i)
                        .arg(i % 2 ? "Gripper" : "None", i % 3 ? "None" : "Conveyor")
                        .arg(i % 2)
                        .toUtf8();
        }
        // Must run before pointFilePieces, since it also writes the file that is read there.
        const QString whole = convert(body);
        // A bad line has already opened a box in convert(); clearing the list leaves just those
        // from pointFilePieces to be counted.
        m_boxes.clear();
        BlocklySpliter spliter;
        const blocklypieces::Pieces pieces = spliter.pointFilePieces(m_dir.filePath("points.kvd"));
        QVERIFY2(pieces.error.isEmpty(), qPrintable(pieces.error));
        QCOMPARE(m_boxes.size(), badLineAfter >= 0 ? 1 : 0);
        QCOMPARE(pieces.xml.size(), stacks.size());
        // As many empty entries as pieces means that all entries are empty: no piece names a block
        // to be attached to.
        QCOMPARE(pieces.after.count(QString()), stacks.size());
        QCOMPARE(pieces.after.size(), stacks.size());
        // The blanks around the equals sign are optional because shadows are written with them and
        // blocks without.
        static const QRegularExpression element("<(block|shadow) type ?= ?\"([A-Za-z_]+)\"");
        // Captures the x of each move, which is the number of the point in the file.
        static const QRegularExpression moveX("<block type=\"(?:MoveTo|TurnTo)\"[^>]*><value name=\"x\">[^<]*<shadow[^>]*>[^<]*<field[^>]*>(\\d+)<");
        const auto typesOf = [](const QString& xml) {
            QStringList types;
            for (auto it = element.globalMatch(xml); it.hasNext();)
                types << it.next().captured(2);
            return types;
        };
        QStringList types;
        QStringList order;
        for (int i = 0; i < pieces.xml.size(); ++i) {
            const QString& piece = pieces.xml[i];
            QVERIFY2(wellFormed(piece), qPrintable(piece.left(200)));
            int moves = 0;
            for (auto it = moveX.globalMatch(piece); it.hasNext(); ++moves)
                order << it.next().captured(1);
            QCOMPARE(moves, stacks[i]);
            // The empty piece of a file with a header only has no move to start with.
            if (moves)
                QVERIFY(piece.startsWith("<xml><block type=\"MoveTo\"") || piece.startsWith("<xml><block type=\"TurnTo\""));
            types += typesOf(piece);
        }
        // The types of all pieces in sequence must equal those of the whole chain, so a block that
        // is lost, doubled or moved between stacks shows up here.
        QCOMPARE(types, typesOf(whole));
        // The count includes the shadow elements that hold the values, not just the blocks
        // themselves.
        QCOMPARE(pieces.blocks, types.size());
        QStringList expected;
        // The sum of the stacks is the number of points kept, per + 5 where a bad line cut the
        // file, and their x values must run from 0 without a gap.
        for (int i = 0; i < std::accumulate(stacks.begin(), stacks.end(), 0); ++i)
            expected << QString::number(i);
        QCOMPARE(order, expected);
    }
};

// The converter opens message boxes, so this test needs a full QApplication.
QTEST_MAIN(BlocklyImportTest)
#include "tst_blockly_import.moc"
