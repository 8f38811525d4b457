/*
 * Feeds path text to the SVG path parser and compares the command lists it builds, and the
 * absolute lists that toAbs() derives from them, mostly as rendered text. parse() wraps a string
 * in a stream for parsePath(), and render() joins the toString() of the commands with blanks, so
 * one comparison covers a whole list. Rows come from the code and from a tab-separated golden
 * file. Pointers, arc flags and single coordinates are checked directly where text would not show
 * the difference.
 */
#include "svgparser.h"

#include <QFile>
#include <QTest>

#include <cmath>
#include <sstream>

using namespace SVGParser;

namespace {

SVGCommandList parse(const std::string& text)
{
    std::istringstream in(text);
    return parsePath(in);
}

QString render(const SVGCommandList& list)
{
    QStringList parts;
    for (const SVGCommandPtr& c : list)
        parts << QString::fromStdString(c->toString());
    return parts.join(' ');
}

} // namespace

class TestSvgParser : public QObject
{
    Q_OBJECT

private slots:
    void letters_data();
    void letters();
    void pathTable_data();
    void pathTable();
    void absoluteCommandsAreShared();
    void relativeConversion_data();
    void relativeConversion();
    void arcFlags_data();
    void arcFlags();
    void badInput_data();
    void badInput();
    void hugeNumbers();
    void gigantic();
};

void TestSvgParser::letters_data()
{
    QTest::addColumn<char>("letter");
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("length");
    QTest::addColumn<bool>("absolute");

    // The position in this string is the expected enum value, with relative letters at even places
    // and absolute ones at odd places: 'L' is at 3, so its type is 3 and it is absolute.
    // Reordering the enum breaks these rows.
    const char* letters = "mMlLhHvVqQcCsStTaA";
    const int lengths[] = {2, 2, 2, 2, 1, 1, 1, 1, 4, 4, 6, 6, 4, 4, 2, 2, 7, 7};
    for (int i = 0; i < 18; ++i)
        QTest::addRow("%c", letters[i]) << letters[i] << i << lengths[i] << (i % 2 == 1);
    // Both cases give the same type, which counts as not absolute; pathTable() therefore exempts
    // ClosePath from its check.
    QTest::newRow("z") << 'z' << 18 << 0 << false;
    QTest::newRow("Z") << 'Z' << 18 << 0 << false;
    QTest::newRow("digit") << '1' << -1 << 0 << true;
    QTest::newRow("x") << 'x' << -1 << 0 << true;
    QTest::newRow("e") << 'e' << -1 << 0 << true;
    QTest::newRow("nul") << '\0' << -1 << 0 << true;
}

void TestSvgParser::letters()
{
    QFETCH(char, letter);
    QFETCH(int, type);
    QFETCH(int, length);
    QFETCH(bool, absolute);
    const SVGCommandType t = getSVGCommand(letter);
    QCOMPARE(int(t), type);
    QCOMPARE(getCommandLength(t), length);
    QCOMPARE(isAbsolute(t), absolute);
}

// The worked table, kept as a golden file.
void TestSvgParser::pathTable_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("parsed");
    QTest::addColumn<QString>("absolute");

    QFile file(QStringLiteral(DRAVIK_SOURCE_DIR "/tests/drawing/core/data/svgpath_table.txt"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    int rows = 0;
    while (!file.atEnd()) {
        // Cuts off the line feed. The last line of the table needs one too, or it loses the final
        // character of its last cell.
        const QString line = QString::fromUtf8(file.readLine()).chopped(1);
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        const QStringList cells = line.split('\t');
        QCOMPARE(cells.size(), 3);
        QTest::newRow(qPrintable(QString("\"%1\"").arg(cells[0]))) << cells[0] << cells[1] << cells[2];
        ++rows;
    }
    QVERIFY(rows > 10);
}

void TestSvgParser::pathTable()
{
    QFETCH(QString, text);
    QFETCH(QString, parsed);
    QFETCH(QString, absolute);

    const SVGCommandList list = parse(text.toStdString());
    QCOMPARE(render(list), parsed);
    const SVGCommandList abs = toAbs(list);
    QCOMPARE(render(abs), absolute);
    for (const SVGCommandPtr& c : abs)
        QVERIFY(c->getType() == ClosePath || c->absolute);
}

void TestSvgParser::absoluteCommandsAreShared()
{
    const SVGCommandList list = parse("M1 2 l3 4 z L5 6");
    const SVGCommandList abs = toAbs(list);
    QCOMPARE(abs.size(), std::size_t(4));
    // Absolute commands and z are the same objects in both lists, so a change made through one
    // list shows in the other; the relative l3 4 gets a new object.
    QCOMPARE(abs[0].get(), list[0].get());
    QVERIFY(abs[1].get() != list[1].get());
    QCOMPARE(abs[2].get(), list[2].get());
    QCOMPARE(abs[3].get(), list[3].get());
    // The input keeps its relative command untouched.
    QCOMPARE(QString::fromStdString(list[1]->toString()), QStringLiteral("l3,4"));
}

void TestSvgParser::relativeConversion_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("absolute");

    // Each pair is offset by the point before the command, not by the pair before it: 1 2, 3 4 and
    // 5 6 all gain 10.
    QTest::newRow("cubic control points") << "M10 10 c1 2 3 4 5 6" << "M10,10 C11,12 13,14 15,16";
    QTest::newRow("quadratic") << "M10 10 q1 2 3 4" << "M10,10 Q11,12 13,14";
    QTest::newRow("smooth cubic") << "M10 10 s1 2 3 4" << "M10,10 S11,12 13,14";
    QTest::newRow("smooth quadratic") << "M10 10 t1 2" << "M10,10 T11,12";
    // H carries no y, so the current point has to keep the 10 of the move: x is 10 + 5 + 1 = 16, y
    // is 10 + 1 = 11.
    QTest::newRow("h keeps y at 0") << "M10 10 h5 l1 1" << "M10,10 H15 L16,11";
    QTest::newRow("v keeps x at 0") << "M10 10 v5 l1 1" << "M10,10 V15 L11,16";
    QTest::newRow("arc radii unchanged") << "M10 10 a2 3 45 0 1 5 5" << "M10,10 A2,3 45 0 1 15,15";
    QTest::newRow("close returns to subpath start") << "M1 1 l4 0 z l1 1" << "M1,1 L5,1 z L2,2";
    // Holes of traced data: each m is relative to the curve before it.
    QTest::newRow("traced holes") << "M2 3 l0 5 5 0 0 -5 -5 0z m1 1 l3 0 0 3 -3 0 0 -3z m2 0 l1 0z"
                                  << "M2,3 L2,8 L7,8 L7,3 L2,3 z M3,4 L6,4 L6,7 L3,7 L3,4 z M5,4 L6,4 z";
    // Further pairs after an m are lines, and they move the current point too: 1,1, then 3,3, then
    // 4,4.
    QTest::newRow("relative move pairs") << "m1 1 2 2 m1 1" << "M1,1 L3,3 M4,4";
}

void TestSvgParser::relativeConversion()
{
    QFETCH(QString, text);
    QFETCH(QString, absolute);
    QCOMPARE(render(toAbs(parse(text.toStdString()))), absolute);
}

void TestSvgParser::arcFlags_data()
{
    QTest::addColumn<float>("value");
    QTest::addColumn<bool>("flag");
    // The flag is set when the value cut to a whole number is 1, so 1.7 sets it while 0.5 and 2 do
    // not. 3e38 does not fit an int, and a plain conversion of it would be undefined.
    QTest::newRow("1") << 1.0f << true;
    QTest::newRow("1.7") << 1.7f << true;
    QTest::newRow("0") << 0.0f << false;
    QTest::newRow("0.5") << 0.5f << false;
    QTest::newRow("2") << 2.0f << false;
    QTest::newRow("-1") << -1.0f << false;
    QTest::newRow("huge") << 3e38f << false;
}

void TestSvgParser::arcFlags()
{
    QFETCH(float, value);
    QFETCH(bool, flag);
    const SVGCommandList list = createCommandChunk(ArcToAbs, {1, 1, 0, value, value, 5, 5});
    QCOMPARE(list.size(), std::size_t(1));
    const auto& arc = static_cast<const SVGArcTo&>(*list[0]);
    QCOMPARE(arc.largeArc, flag);
    QCOMPARE(arc.sweep, flag);
}

void TestSvgParser::badInput_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("parsed");

    QTest::newRow("empty") << "" << "";
    QTest::newRow("blanks only") << " \t\r\n,\v\f" << "";
    QTest::newRow("letter alone") << "M" << "";
    QTest::newRow("cubic with five numbers") << "C1 2 3 4 5" << "";
    QTest::newRow("rest of a group dropped") << "M1 2 C1 2 3 4 5 6 7" << "M1,2 C1,2 3,4 5,6";
    QTest::newRow("z ignores numbers") << "z 1 2 3" << "z";
    // An unknown character ends the reading, so the well-formed L5 6 behind it is lost as well.
    QTest::newRow("stray character") << "M1 2 L3 4 # L5 6" << "M1,2 L3,4";
    QTest::newRow("stray after letter keeps pending numbers") << "L1 2 3 4 ?" << "L1,2 L3,4";
    QTest::newRow("nan text") << "M1 2 L nan 3" << "M1,2";
    QTest::newRow("inf text") << "M inf 2" << "";
    QTest::newRow("lone minus") << "M1 2 L-" << "M1,2";
    QTest::newRow("lone point") << "M1 2 L." << "M1,2";
    QTest::newRow("dangling exponent") << "M1 2 L3e" << "M1,2";
    QTest::newRow("nul byte") << QString("M1 2") + QChar(0) + "L3 4" << "M1,2";
    QTest::newRow("utf-8") << QString::fromUtf8("M1 2 \xc3\xa4 3") << "M1,2";
}

void TestSvgParser::badInput()
{
    QFETCH(QString, text);
    QFETCH(QString, parsed);
    const QByteArray bytes = text.toUtf8();
    // The size is passed along so that the row with a NUL reaches the parser whole.
    const SVGCommandList list = parse(std::string(bytes.constData(), std::size_t(bytes.size())));
    QCOMPARE(render(list), parsed);
    // The parsed rows hold absolute commands and z, which toAbs() passes on, so an equal length
    // shows that nothing was added or dropped.
    QCOMPARE(render(toAbs(list)).size(), parsed.size());
}

// Numbers the stream cannot hold as a float end the reading; the largest ones that it
// can hold may overflow only when made absolute.
void TestSvgParser::hugeNumbers()
{
    QCOMPARE(render(parse("M1 2 L1e999 5")), QStringLiteral("M1,2"));
    QCOMPARE(render(parse("M1 2 L-1e39 5")), QStringLiteral("M1,2"));
    QCOMPARE(render(parse("M1e-50 0")), QStringLiteral("M0,0"));
    QCOMPARE(render(parse(std::string(400, '9'))), QString());

    // Each 3e38 fits a float, whose limit is about 3.4e38, but the sum 6e38 does not and becomes
    // infinity.
    const SVGCommandList abs = toAbs(parse("M3e38 0 l3e38 0"));
    QCOMPARE(abs.size(), std::size_t(2));
    QVERIFY(std::isinf(abs[1]->x));
}

void TestSvgParser::gigantic()
{
    // A million numbers behind one letter: one move and half a million lines.
    std::string text = "m";
    text.reserve(2 + 2000000);
    for (int i = 0; i < 1000000; ++i)
        text += "1 ";
    const SVGCommandList list = parse(text);
    QCOMPARE(list.size(), std::size_t(500000));
    QCOMPARE(int(list.front()->getType()), int(MoveToRel));
    QCOMPARE(int(list.back()->getType()), int(LineToRel));
    const SVGCommandList abs = toAbs(list);
    // Each pair adds 1 to x. Whole numbers up to 2^24 are exact in a float, so half a million
    // additions lose nothing.
    QCOMPARE(abs.back()->x, 500000.0f);

    // A number of 100000 digits is one number, not many.
    std::string digits = "M" + std::string(100000, '0') + "1 2";
    QCOMPARE(render(parse(digits)), QStringLiteral("M1,2"));
}

QTEST_GUILESS_MAIN(TestSvgParser)
#include "tst_drawing_svgparser.moc"
