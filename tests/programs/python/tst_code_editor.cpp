// The code editor's gutter and line mark, and the highlighter's formats.
#include "codeeditor.h"
#include "myhighlighter.h"

#include <QTextBlock>
#include <QtTest>

namespace {

// The format the highlighter gave position pos of line.
QTextCharFormat formatAt(QTextDocument* doc, int line, int pos)
{
    // The formats are read from the block's layout, since a cursor's charFormat() gives the
    // document's own formats and would not show them. Lines count from 0.
    const QTextBlock block = doc->findBlockByNumber(line);
    // A range covers start up to but not including start + length: "api" at 0 with length 3 covers
    // positions 0 to 2, and position 3 is already outside.
    for (const QTextLayout::FormatRange& r : block.layout()->formats())
        if (pos >= r.start && pos < r.start + r.length)
            return r.format;
    // An uncovered position gives an empty format without a foreground property, which is how the
    // tests recognise text that no rule coloured.
    return QTextCharFormat();
}

} // namespace

// Each test builds its own editor, so the order of the tests does not matter. The functions ending
// in _data fill the table whose rows the test of the same name fetches one by one.
class CodeEditorTest : public QObject
{
    Q_OBJECT
private slots:
    void gutterWidth_data()
    {
        QTest::addColumn<int>("lines");
        QTest::addColumn<int>("digits");
        // An empty document still has one block, so the gutter needs room for one digit even at 0
        // lines. The rows 9 and 10 sit on either side of the step to a second digit.
        QTest::newRow("empty") << 0 << 1;
        QTest::newRow("9") << 9 << 1;
        QTest::newRow("10") << 10 << 2;
        QTest::newRow("100") << 100 << 3;
    }
    void gutterWidth()
    {
        QFETCH(int, lines);
        QFETCH(int, digits);
        CodeEditor editor;
        QStringList text;
        for (int i = 0; i < lines; ++i)
            text << QString::number(i);
        // Joined without a newline at the end, which would add one more block: the row with 9
        // lines would then have 10 and need two digits.
        editor.setPlainText(text.join('\n'));
        const int nine = editor.fontMetrics().horizontalAdvance(QLatin1Char('9'));
        // The width is a fixed 15 pixels plus the widest number, measured in nines: 100 lines give
        // 15 + 3 * nine.
        QCOMPARE(editor.lineNumberAreaWidth(), 15 + digits * nine);
        // The text area has to begin exactly where the gutter ends. The left edge of
        // contentsRect() takes the frame out of the comparison; a difference would mean covered
        // text or a gap.
        QCOMPARE(editor.viewport()->x() - editor.contentsRect().left(), editor.lineNumberAreaWidth());
    }

    void modesAndLineMark()
    {
        CodeEditor editor;
        editor.setPlainText("one\ntwo\nthree");
        // These are the defaults of a new editor, checked before the first setMode(): read-only,
        // tinted background and no marked line.
        QCOMPARE(editor.mode(), EditorReadOnly);
        QVERIFY(editor.isReadOnly());
        QCOMPARE(editor.styleSheet(), QString("background:#00f2f3;"));
        QVERIFY(editor.extraSelections().isEmpty());

        editor.setMode(EditorEditable);
        QVERIFY(!editor.isReadOnly());
        QCOMPARE(editor.styleSheet(), QString("background:#ffffff;"));
        QCOMPARE(editor.extraSelections().size(), 1);
        QTextEdit::ExtraSelection mark = editor.extraSelections().first();
        QCOMPARE(mark.format.background().color(), QColor("#ffff99"));
        // Without this property the mark would cover just the text its cursor selects and not the
        // whole width of the line.
        QVERIFY(mark.format.property(QTextFormat::FullWidthSelection).toBool());

        QTextCursor cursor = editor.textCursor();
        cursor.movePosition(QTextCursor::End);
        editor.setTextCursor(cursor);
        // The selections are fetched again because mark is a copy from before the move. The end of
        // the text lies in the third line, which is block 2.
        QCOMPARE(editor.extraSelections().first().cursor.block().blockNumber(), 2);

        // The value 2 is neither of the two modes used here; the editor must keep the mode and the
        // background it had.
        editor.setMode(editorMode(2));
        QCOMPARE(editor.mode(), EditorEditable);
        QCOMPARE(editor.styleSheet(), QString("background:#ffffff;"));
    }

    void gutterPaintsNumbers()
    {
        CodeEditor editor;
        editor.resize(300, 200);
        editor.show();
        // The gutter gets its final geometry and paints once the window is up, so the size and
        // pixel checks wait for that.
        QVERIFY(QTest::qWaitForWindowExposed(&editor));
        QWidget* gutter = nullptr;
        // Found by its meta-object's class name, which needs no header of the gutter's class.
        // Comparing with a QByteArray compares the characters and not the pointers.
        for (QWidget* w : editor.findChildren<QWidget*>())
            if (w->metaObject()->className() == QByteArray("LineNumberArea"))
                gutter = w;
        QVERIFY(gutter);
        QCOMPARE(gutter->width(), editor.lineNumberAreaWidth());
        const QImage image = gutter->grab().toImage();
        // Background and white digits of line 1.
        QCOMPARE(image.pixelColor(image.width() - 1, image.height() - 1), QColor("#C7C9D6"));
        bool white = false;
        // Looks from the top through the height of one text line plus 6 pixels and stops at the
        // first pure white pixel. The blended edges of a digit do not count, so a stroke needs at
        // least one fully white pixel.
        for (int y = 0; y < editor.fontMetrics().height() + 6 && !white; ++y)
            for (int x = 0; x < image.width() && !white; ++x)
                white = image.pixelColor(x, y) == QColor(Qt::white);
        QVERIFY(white);
    }

    void formats_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<int>("pos");
        QTest::addColumn<QColor>("colour");
        QTest::addColumn<bool>("bold");
        QTest::addColumn<bool>("italic");
        // An invalid colour stands for "no foreground set" in the table; formats() tests for it
        // with isValid().
        const QColor none;
        QTest::newRow("api keyword") << "api.home_simultaneous()" << 0 << QColor("#000080") << true << false;
        QTest::newRow("function") << "api.home_simultaneous()" << 4 << QColor("#0000ff") << false << true;
        QTest::newRow("string span start") << "x = \"a\" + \"b\"" << 4 << QColor("#008000") << false << false;
        // Position 8 is the plus sign between the two strings. It is green too, so the string
        // format runs on from the first literal to the second instead of stopping at the first
        // closing quote.
        QTest::newRow("string span middle") << "x = \"a\" + \"b\"" << 8 << QColor("#008000") << false << false;
        QTest::newRow("hash is no comment") << "# comment" << 2 << none << false << false;
        QTest::newRow("slash comment") << "// text \"q\"" << 3 << QColor("#ff0000") << false << false;
        // Position 9 is the q inside the quotes: the string format is laid over the line comment.
        // Block comments behave the other way round, see multiLineComment().
        QTest::newRow("quote in comment") << "// text \"q\"" << 9 << QColor("#008000") << false << false;
        QTest::newRow("QString") << "QString s; Qt" << 1 << QColor("#800080") << true << false;
        QTest::newRow("Qt") << "QString s; Qt" << 11 << QColor("#800080") << true << false;
        // A name followed by a parenthesis takes the function format, even where it starts like
        // the Qt class names above.
        QTest::newRow("QPoint call") << "QPoint(1, 2)" << 0 << QColor("#0000ff") << false << true;
        QTest::newRow("import") << "from pelkorn import *" << 0 << QColor("#000080") << true << false;
        QTest::newRow("Pelkorn") << "api=Pelkorn()" << 4 << QColor("#0000ff") << false << true;
        // Each word is set between two others, as in "x if y", so it starts at position 2 and has
        // a word boundary on both sides.
        for (const char* word : {"False", "None", "True", "and", "as", "assert", "async", "await", "break", "class",
                                 "continue", "def", "del", "elif", "else", "except", "finally", "for", "from", "global",
                                 "if", "import", "in", "is", "lambda", "nonlocal", "not", "or", "pass", "raise",
                                 "return", "try", "while", "with", "yield", "match", "case"})
            QTest::newRow(word) << QString("x %1 y").arg(word) << 2 << QColor("#000080") << true << false;
        QTest::newRow("keyword inside a name") << "whileTrue = 1" << 0 << none << false << false;
    }
    void formats()
    {
        QFETCH(QString, line);
        QFETCH(int, pos);
        QFETCH(QColor, colour);
        QFETCH(bool, bold);
        QFETCH(bool, italic);
        CodeEditor editor;
        // Attached before the text is set, so that the change itself triggers the highlighting.
        // Declared after the editor, so it is destroyed before the document it works on.
        MyHighLighter highlighter(editor.document());
        editor.setPlainText(line);
        const QTextCharFormat f = formatAt(editor.document(), 0, pos);
        // foreground() of an unset format still returns a brush with a valid colour, so the
        // absence of a colour is checked through the property.
        if (!colour.isValid())
            QVERIFY(!f.hasProperty(QTextFormat::ForegroundBrush));
        else
            QCOMPARE(f.foreground().color(), colour);
        QCOMPARE(f.fontWeight() == QFont::Bold, bold);
        QCOMPARE(f.fontItalic(), italic);
    }

    // Tab and Return in the editable editor; read-only takes neither.
    void indentationKeys_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("editable");
        QTest::addColumn<QString>("result");
        // Tab adds four spaces wherever the cursor stands. It does not fill up to the next
        // multiple of four, which would be three spaces after "x".
        QTest::newRow("tab") << "x" << int(Qt::Key_Tab) << true << "x    ";
        QTest::newRow("return keeps indentation") << "    x = 1" << int(Qt::Key_Return) << true << "    x = 1\n    ";
        // The new line takes over the 4 spaces of the old one and gets 4 more for the colon, 8 in
        // all.
        QTest::newRow("return after colon") << "    while True:" << int(Qt::Key_Return) << true << "    while True:\n        ";
        // A space behind the colon does not hide it, and it stays in the old line. This row also
        // covers the keypad's Enter, a key code of its own.
        QTest::newRow("colon and comment space") << "if x: " << int(Qt::Key_Enter) << true << "if x: \n    ";
        QTest::newRow("no indentation") << "x" << int(Qt::Key_Return) << true << "x\n";
        QTest::newRow("read-only tab") << "x" << int(Qt::Key_Tab) << false << "x";
        QTest::newRow("read-only return") << "x:" << int(Qt::Key_Return) << false << "x:";
    }
    void indentationKeys()
    {
        QFETCH(QString, text);
        QFETCH(int, key);
        QFETCH(bool, editable);
        QFETCH(QString, result);
        CodeEditor editor;
        editor.setMode(editable ? EditorEditable : EditorReadOnly);
        editor.setPlainText(text);
        // setPlainText() leaves the cursor at the start of the text, whereas the expected results
        // need the key to act at its end.
        editor.moveCursor(QTextCursor::End);
        QTest::keyClick(&editor, Qt::Key(key));
        QCOMPARE(editor.toPlainText(), result);
    }

    // A snippet lands on a line of its own, indented like the cursor's line.
    void insertLines_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("cursor"); // position; -1 the end
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("result");
        // The snippet ends in a newline, but the expected texts below do not: insertLines() must
        // not leave an empty line behind the code.
        const QString move = "api.move_to(1, 2, 3)\n";
        QTest::newRow("end of a line") << "sleep(15)" << -1 << move << "sleep(15)\napi.move_to(1, 2, 3)";
        // Position 3 is inside "sleep". The line is not split there; the snippet goes below it and
        // before "x".
        QTest::newRow("middle of a line") << "sleep(15)\nx" << 3 << move << "sleep(15)\napi.move_to(1, 2, 3)\nx";
        QTest::newRow("indented line") << "while True:\n    sleep(1)" << -1 << move
                                       << "while True:\n    sleep(1)\n    api.move_to(1, 2, 3)";
        // Position 2 is the empty second line. An empty line is filled instead of getting a new
        // one below it, and so is the line of blanks in the next row.
        QTest::newRow("empty line") << "a\n\nb" << 2 << move << "a\napi.move_to(1, 2, 3)\nb";
        QTest::newRow("blank indented line") << "if x:\n    " << -1 << move << "if x:\n    api.move_to(1, 2, 3)";
        QTest::newRow("empty editor") << "" << -1 << move << "api.move_to(1, 2, 3)";
        // The two spaces of the cursor's line are put before each inserted line, on top of the
        // snippet's own indentation: f(i) ends up at 2 + 4 = 6.
        QTest::newRow("several lines") << "  x" << -1 << "for i in range(2):\n    f(i)\n"
                                       << "  x\n  for i in range(2):\n      f(i)";
    }
    void insertLines()
    {
        QFETCH(QString, text);
        QFETCH(int, cursor);
        QFETCH(QString, code);
        QFETCH(QString, result);
        CodeEditor editor;
        editor.setMode(EditorEditable);
        editor.setPlainText(text);
        QTextCursor c = editor.textCursor();
        c.setPosition(cursor < 0 ? text.size() : cursor);
        editor.setTextCursor(c);
        editor.insertLines(code);
        QCOMPARE(editor.toPlainText(), result);
        // Behind the code, ready for the next snippet.
        QCOMPARE(editor.textCursor().block().text().trimmed(), code.trimmed().split('\n').last().trimmed());
        // This second snippet has no newline of its own, so the break found after the first one
        // must come from insertLines() starting a new line.
        editor.insertLines("y()");
        QVERIFY(editor.toPlainText().contains(code.trimmed().split('\n').last().trimmed() + "\n"));
    }

    void multiLineComment()
    {
        CodeEditor editor;
        QTextDocument& doc = *editor.document();
        MyHighLighter highlighter(&doc);
        editor.setPlainText("a = 1\n/* start\nclass QString \"x\"\nf(1)\nend */ api\nafter()");
        for (int line = 1; line <= 4; ++line)
            QCOMPARE(formatAt(&doc, line, 0).foreground().color(), QColor("#ff0000"));
        // Inside the comment the comment wins over every other rule.
        QCOMPARE(formatAt(&doc, 2, 6).foreground().color(), QColor("#ff0000"));
        QCOMPARE(formatAt(&doc, 4, 7).foreground().color(), QColor("#000080"));
        QCOMPARE(formatAt(&doc, 5, 0).foreground().color(), QColor("#0000ff"));
        QVERIFY(!formatAt(&doc, 0, 0).hasProperty(QTextFormat::ForegroundBrush));

        // Its end deleted: the comment runs to the end of the document.
        QTextCursor cursor(doc.findBlockByNumber(4));
        // Four steps lead past "end " to the star, and two more with the anchor kept select the
        // end mark.
        cursor.movePosition(QTextCursor::Right, QTextCursor::MoveAnchor, 4);
        cursor.movePosition(QTextCursor::Right, QTextCursor::KeepAnchor, 2);
        QCOMPARE(cursor.selectedText(), QString("*/"));
        cursor.removeSelectedText();
        QCOMPARE(formatAt(&doc, 4, 6).foreground().color(), QColor("#ff0000"));
        QCOMPARE(formatAt(&doc, 5, 0).foreground().color(), QColor("#ff0000"));
        // State 1 marks a block that ends inside an open comment; the following block would start
        // from it.
        QCOMPARE(doc.lastBlock().userState(), 1);
    }
};

// Supplies main() with the application object that widgets need. The moc file is included below
// because the Q_OBJECT class is declared in this source file.
QTEST_MAIN(CodeEditorTest)
#include "tst_code_editor.moc"
