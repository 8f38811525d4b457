// The receive side's line cutting, without a port.
#include "linesplitter.h"

#include <QtTest>

// LineSplitter::feed takes the bytes of one read and returns the lines completed by it; an
// unfinished rest stays in the splitter for the next call. The tests therefore care about where
// reads are cut as much as about the bytes.
class tst_serial_linesplit : public QObject
{
    Q_OBJECT
private slots:
    void chunks_data();
    void chunks();
    void byteAtATime();
    void unterminatedFloodIsBounded();
    void overlongLines_data();
    void overlongLines();
    void clearDropsPartialLine();
};

using Chunks = QList<QByteArray>;
using Lines = QList<QStringList>; // lines handed on after each chunk

// Lines holds one list per chunk, so a row states not just which lines come out but after which
// read. A chunk that completes nothing needs an empty list, or the two indexes drift apart.
void tst_serial_linesplit::chunks_data()
{
    QTest::addColumn<Chunks>("chunks");
    QTest::addColumn<Lines>("lines");

    // Lines are cut at '\n' alone; the '\r' before it stays in the text.
    QTest::newRow("one read") << Chunks{"ok\r\nIdle\r\n"} << Lines{{"ok\r", "Idle\r"}};
    QTest::newRow("split after o and Id") << Chunks{"o", "k\r\nId", "le\r\n"}
                                          << Lines{{}, {"ok\r"}, {"Idle\r"}};
    QTest::newRow("empty lines") << Chunks{"\n\nok\n"} << Lines{{"", "", "ok"}};
    // A NUL cuts its line; the read resumes at its next line end.
    QTest::newRow("NUL cuts the line") << Chunks{QByteArray("ok\nab\0cd\nef\n", 12), "gh\n"}
                                       << Lines{{"ok", "ab", "ef"}, {"gh"}};
    // The length is given because a QByteArray built from a plain literal would stop at the NUL: 8
    // bytes of report, the NUL, 4 of junk, 2 for the line end and 4 for the ok make 19.
    QTest::newRow("status, NUL, ok in one read")
        << Chunks{QByteArray("<Idle,1>\0junk\r\nok\r\n", 19)} << Lines{{"<Idle,1>", "ok\r"}};
    QTest::newRow("NUL in two lines") << Chunks{QByteArray("a\0b\nc\0d\ne\n", 10)} << Lines{{"a", "c", "e"}};
    QTest::newRow("NUL first") << Chunks{QByteArray("\0ok\n", 4), "x\n"} << Lines{{""}, {"x"}};
    // Without a line end after it the rest of the read is dropped and the line goes on.
    QTest::newRow("NUL, ok in the next read") << Chunks{QByteArray("<Idle,1>\0junk", 13), "ok\r\n"}
                                              << Lines{{}, {"<Idle,1>ok\r"}};
    // The literal is split in two because 'a' is a hex digit and would otherwise be read as part
    // of the \xfe escape. Each of the two bad bytes becomes one replacement character.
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
    // One splitter serves the whole row, since the rest kept from one chunk is what the next one
    // continues.
    LineSplitter s;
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
    // The last byte is a line end, so nothing may be left waiting.
    QVERIFY(s.pending().isEmpty());
}

void tst_serial_linesplit::unterminatedFloodIsBounded()
{
    LineSplitter s;
    QByteArray mb(1 << 20, 'A');
    for (int i = 0; i < 8; ++i) {
        // The last byte differs in each round, 'a' to 'h'. The 'h' found before the ok further
        // down shows that the kept tail is the newest one and not that of the first megabyte.
        mb[mb.size() - 1] = char('a' + i);
        QVERIFY(s.feed(mb).isEmpty());
        QCOMPARE(s.pending().size(), LineSplitter::kMaxLineLength);
    }
    // The line is counted once while it is still open, not once per read; ending it doesn't count
    // it again.
    QCOMPARE(s.truncatedLines(), quint64(1));
    // The reply that ends the garbage arrives with the line's tail, and the next line whole.
    const QStringList lines = s.feed("ok\r\nnext\r\n");
    QCOMPARE(lines.size(), 2);
    QCOMPARE(lines.at(0).size(), LineSplitter::kMaxLineLength);
    QCOMPARE(lines.at(0).left(LineSplitter::kHeadLength), QString(LineSplitter::kHeadLength, 'A'));
    QCOMPARE(lines.at(0).right(5), QString("Ahok\r"));
    QCOMPARE(lines.at(1), QString("next\r"));
    QCOMPARE(s.truncatedLines(), quint64(1));
}

void tst_serial_linesplit::overlongLines_data()
{
    QTest::addColumn<Chunks>("chunks");
    QTest::addColumn<QString>("head");
    QTest::addColumn<QString>("tail");
    const int max = LineSplitter::kMaxLineLength;
    // One character below the cap, so that the rows decide when it is crossed: "cd" makes the line
    // max + 1 long. The head stays as it was, the tail ends in "cd", and one 'b' between them is
    // lost.
    const QByteArray b(max - 1, 'b');
    QTest::newRow("one over the cap") << Chunks{"ok\n" + b + "cd\nnext\n"}
                                      << QString(b.left(LineSplitter::kHeadLength))
                                      << QString(b.right(LineSplitter::kTailLength - 2) + "cd");
    QTest::newRow("cap reached over reads") << Chunks{"ok\n" + b, "cd\nnext\n"}
                                            << QString(b.left(LineSplitter::kHeadLength))
                                            << QString(b.right(LineSplitter::kTailLength - 2) + "cd");
    // The "c" fills the line exactly to the cap and nothing is cut yet; "d" and "e" each push one
    // more character out, and the tail has to move along each time.
    QTest::newRow("byte by byte past the cap") << Chunks{"ok\n" + b, "c", "d", "e", "\nnext\n"}
                                               << QString(b.left(LineSplitter::kHeadLength))
                                               << QString(b.right(LineSplitter::kTailLength - 3) + "cde");
}

// Lines longer than the cap keep head and tail; each counts once, the lines around it are whole.
void tst_serial_linesplit::overlongLines()
{
    QFETCH(Chunks, chunks);
    QFETCH(QString, head);
    QFETCH(QString, tail);
    // The second pass feeds the same chunks twice through one splitter. It shows that a cut line
    // leaves nothing behind for the next long one, and that the counter adds up to 2.
    for (int twice = 1; twice <= 2; ++twice) {
        LineSplitter s;
        QStringList lines;
        for (int round = 0; round < twice; ++round)
            for (const QByteArray& chunk : chunks)
                lines += s.feed(chunk);
        QCOMPARE(lines.size(), 3 * twice);
        for (int round = 0; round < twice; ++round) {
            QCOMPARE(lines.at(3 * round), QString("ok"));
            QCOMPARE(lines.at(3 * round + 1), head + tail);
            QCOMPARE(lines.at(3 * round + 2), QString("next"));
        }
        QCOMPARE(s.truncatedLines(), quint64(twice));
    }
}

// Without clear the next line would come out as "<Idle,ok", the old rest joined to the new reply.
void tst_serial_linesplit::clearDropsPartialLine()
{
    LineSplitter s;
    s.feed("<Idle,");
    s.clear();
    QCOMPARE(s.feed("ok\n"), QStringList{"ok"});
}

// No application object is created: LineSplitter is plain data handling and needs no event loop.
QTEST_APPLESS_MAIN(tst_serial_linesplit)
#include "tst_serial_linesplit.moc"
