// The receive side's line cutting, without a port.
#include "linesplitter.h"

#include <QtTest>

// Feeds byte chunks to a LineSplitter and compares the lines that each feed returns. A line is
// handed on only once its newline arrives, without the newline but with any carriage return, and
// the rest waits in pending() for the next chunk. The remaining tests cover the length cap, which
// cuts a line but keeps the lines after it intact, and clear().
class tst_serial_linesplit : public QObject
{
    Q_OBJECT
private slots:
    void chunks_data();
    void chunks();
    void byteAtATime();
    void unterminatedFloodIsBounded();
    void overlongLineKeepsItsHead();
    void clearDropsPartialLine();
};

using Chunks = QList<QByteArray>;
using Lines = QList<QStringList>; // lines handed on after each chunk

void tst_serial_linesplit::chunks_data()
{
    QTest::addColumn<Chunks>("chunks");
    QTest::addColumn<Lines>("lines");

    QTest::newRow("one read") << Chunks{"ok\r\nIdle\r\n"} << Lines{{"ok\r", "Idle\r"}};
    QTest::newRow("split after o and Id") << Chunks{"o", "k\r\nId", "le\r\n"}
                                          << Lines{{}, {"ok\r"}, {"Idle\r"}};
    QTest::newRow("empty lines") << Chunks{"\n\nok\n"} << Lines{{"", "", "ok"}};
    // The explicit size of 12 keeps the bytes after the NUL in the array. The splitter drops
    // everything from the NUL to the end of that chunk, including two newlines, but keeps ab,
    // which gh then completes.
    QTest::newRow("NUL ends the read") << Chunks{QByteArray("ok\nab\0cd\nef\n", 12), "gh\n"}
                                       << Lines{{"ok"}, {"abgh"}};
    QTest::newRow("NUL first") << Chunks{QByteArray("\0ok\n", 4), "x\n"} << Lines{{}, {"x"}};
    // The literal is in two parts because a hex escape would otherwise take the a as another
    // digit. Each invalid byte becomes one replacement character.
    QTest::newRow("invalid UTF-8") << Chunks{"\xff\xfe" "a\n"} << Lines{{QString(2, QChar::ReplacementCharacter) + "a"}};
    // A character split between reads is decoded in two halves and lost.
    QTest::newRow("split UTF-8") << Chunks{"\xc3", "\xa9\n"} << Lines{{}, {QString(2, QChar::ReplacementCharacter)}};
    QTest::newRow("whole UTF-8") << Chunks{"\xc3\xa9\n"} << Lines{{QString::fromUtf8("\xc3\xa9")}};
    QTest::newRow("no line end") << Chunks{"<Idle,1,2"} << Lines{{}};
}

void tst_serial_linesplit::chunks()
{
    QFETCH(Chunks, chunks);
    QFETCH(Lines, lines);
    LineSplitter s;
    // Comparing after every feed also checks when a line comes out, not just its text.
    for (int i = 0; i < chunks.size(); ++i)
        QCOMPARE(s.feed(chunks.at(i)), lines.at(i));
}

void tst_serial_linesplit::byteAtATime()
{
    const QByteArray wire = "<Idle,0,0>\r\nok\r\n\nX:1\n";
    LineSplitter s;
    QStringList got;
    for (char c : wire)
        got += s.feed(QByteArray(1, c));
    QCOMPARE(got, (QStringList{"<Idle,0,0>\r", "ok\r", "", "X:1"}));
    QVERIFY(s.pending().isEmpty());
}

void tst_serial_linesplit::unterminatedFloodIsBounded()
{
    LineSplitter s;
    // One mebibyte a time, already enough to reach the cap, so pending() must have the same size
    // after each of the eight chunks.
    const QByteArray mb(1 << 20, 'A');
    for (int i = 0; i < 8; ++i) {
        QVERIFY(s.feed(mb).isEmpty());
        QCOMPARE(s.pending().size(), LineSplitter::kMaxLineLength);
    }
    // Counted once per overlong line, not once per chunk that overflows it.
    QCOMPARE(s.truncatedLines(), quint64(1));
    // The word tail still belongs to the overlong line and is dropped; its newline ends that line,
    // and ok starts afresh.
    const QStringList lines = s.feed("tail\nok\n");
    QCOMPARE(lines.size(), 2);
    QCOMPARE(lines.at(0), QString(LineSplitter::kMaxLineLength, 'A'));
    QCOMPARE(lines.at(1), QString("ok"));
}

void tst_serial_linesplit::overlongLineKeepsItsHead()
{
    LineSplitter s;
    // The b run stops one short of the cap, so c takes the last place and d is the first character
    // dropped.
    QByteArray chunk = "ok\n" + QByteArray(LineSplitter::kMaxLineLength - 1, 'b') + "cd\nnext\n";
    const QStringList lines = s.feed(chunk);
    QCOMPARE(lines.size(), 3);
    QCOMPARE(lines.at(0), QString("ok"));
    QCOMPARE(lines.at(1), QString(LineSplitter::kMaxLineLength - 1, 'b') + "c");
    QCOMPARE(lines.at(2), QString("next"));
    QCOMPARE(s.truncatedLines(), quint64(1));
}

void tst_serial_linesplit::clearDropsPartialLine()
{
    LineSplitter s;
    s.feed("<Idle,");
    s.clear();
    // Without the clear the result would be <Idle,ok.
    QCOMPARE(s.feed("ok\n"), QStringList{"ok"});
}

// The splitter needs no event loop, so no application object is created.
QTEST_APPLESS_MAIN(tst_serial_linesplit)
#include "tst_serial_linesplit.moc"
