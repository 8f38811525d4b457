/*
 * Keeps a gutter of line numbers in step with a plain-text editor and handles Tab, Enter and
 * whole-line insertion itself. The gutter is a child widget lying over the left viewport margin: a
 * changed line count resets the margin, scrolling moves or repaints the gutter, and its paint
 * events come back here to be drawn from the editor's block layout. Changes made of several steps
 * sit in one edit block, so a single undo reverts them. The read-only flag decides whether the
 * cursor's line is marked and whether keys get special handling.
 */
#include "codeeditor.h"

#include "linenumberarea.h"

#include <QKeyEvent>
#include <QPainter>
#include <QTextBlock>

namespace {

// The spaces and tabs a line starts with.
QString indentationOf(const QString& line)
{
    int n = 0;
    while (n < line.size() && (line[n] == QLatin1Char(' ') || line[n] == QLatin1Char('\t')))
        ++n;
    return line.left(n);
}

} // namespace

CodeEditor::CodeEditor(QWidget* parent) : QPlainTextEdit(parent), m_lineNumberArea(new LineNumberArea(this))
{
    connect(this, &QPlainTextEdit::blockCountChanged, this, &CodeEditor::updateLineNumberAreaWidth);
    connect(this, &QPlainTextEdit::updateRequest, this, &CodeEditor::updateLineNumberArea);
    connect(this, &QPlainTextEdit::cursorPositionChanged, this, &CodeEditor::highlightCurrentLine);
    // The signal reports only changes, so the first margin is set by hand; the slot ignores its
    // argument and reads blockCount().
    updateLineNumberAreaWidth(0);
    m_mode = EditorEditable; // so that the first setMode applies
    setMode(EditorReadOnly);
}

void CodeEditor::setMode(editorMode mode)
{
    if (mode == EditorEditable) {
        setReadOnly(false);
        setStyleSheet(QStringLiteral("background:#ffffff;"));
    } else if (mode == EditorReadOnly) {
        setReadOnly(true);
        setStyleSheet(QStringLiteral("background:#00f2f3;"));
    } else {
        return;
    }
    m_mode = mode;
    // Must follow setReadOnly(), whose flag it reads; a mode change moves no cursor, so no signal
    // would refresh the marking.
    highlightCurrentLine();
}

int CodeEditor::lineNumberAreaWidth()
{
    int digits = 1;
    // Each division adds a digit: 250 lines go 250, 25, 2 and give 3 digits.
    for (int count = qMax(1, blockCount()); count >= 10; count /= 10)
        ++digits;
    return 15 + fontMetrics().horizontalAdvance(QLatin1Char('9')) * digits;
}

void CodeEditor::updateLineNumberAreaWidth(int)
{
    setViewportMargins(lineNumberAreaWidth(), 0, 0, 0);
}

void CodeEditor::updateLineNumberArea(QRect rect, int dy)
{
    // A scroll shifts the pixels already painted by dy; otherwise just the strip beside the
    // changed text is repainted.
    if (dy != 0)
        m_lineNumberArea->scroll(0, dy);
    else
        m_lineNumberArea->update(0, rect.y(), m_lineNumberArea->width(), rect.height());
    if (rect.contains(viewport()->rect()))
        updateLineNumberAreaWidth(0);
}

void CodeEditor::resizeEvent(QResizeEvent* event)
{
    QPlainTextEdit::resizeEvent(event);
    const QRect cr = contentsRect();
    m_lineNumberArea->setGeometry(QRect(cr.left(), cr.top(), lineNumberAreaWidth(), cr.height()));
}

void CodeEditor::lineNumberAreaPaintEvent(QPaintEvent* event)
{
    QPainter painter(m_lineNumberArea);
    painter.fillRect(event->rect(), QColor(QStringLiteral("#C7C9D6")));

    QTextBlock block = firstVisibleBlock();
    int number = block.blockNumber() + 1;
    // Block geometry is in document coordinates; contentOffset() turns it into viewport
    // coordinates, which the gutter shares vertically.
    int top = qRound(blockBoundingGeometry(block).translated(contentOffset()).top());
    int bottom = top + qRound(blockBoundingRect(block).height());
    painter.setPen(QColor(QStringLiteral("#FFFFFF")));
    while (block.isValid() && top <= event->rect().bottom()) {
        if (block.isVisible() && bottom >= event->rect().top()) {
            // Starting 2 pixels left of the edge at full width leaves a 2-pixel gap behind the
            // right-aligned number.
            painter.drawText(-2, top, m_lineNumberArea->width(), fontMetrics().height(), Qt::AlignRight,
                             QString::number(number));
        }
        block = block.next();
        top = bottom;
        bottom = top + qRound(blockBoundingRect(block).height());
        ++number;
    }
}

void CodeEditor::highlightCurrentLine()
{
    QList<QTextEdit::ExtraSelection> selections;
    if (!isReadOnly()) {
        QTextEdit::ExtraSelection selection;
        selection.format.setBackground(QColor(Qt::yellow).lighter(160));
        selection.format.setProperty(QTextFormat::FullWidthSelection, true);
        selection.cursor = textCursor();
        // A full-width selection marks the whole line only while its cursor selects nothing.
        selection.cursor.clearSelection();
        selections.append(selection);
    }
    setExtraSelections(selections);
}

void CodeEditor::keyPressEvent(QKeyEvent* event)
{
    // Shift is not in the mask, so Shift+Enter also starts a new, indented block.
    const bool plain = !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    if (isReadOnly() || !plain) {
        QPlainTextEdit::keyPressEvent(event);
        return;
    }
    if (event->key() == Qt::Key_Tab) {
        textCursor().insertText(QString(kIndent, QLatin1Char(' ')));
        return;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        QTextCursor cursor = textCursor();
        // Text behind the cursor does not count: Enter right after the colon in "  if a: b"
        // indents by 2 + 4 = 6 spaces.
        const QString before = cursor.block().text().left(cursor.positionInBlock());
        QString indent = indentationOf(before);
        if (before.trimmed().endsWith(QLatin1Char(':')))
            indent += QString(kIndent, QLatin1Char(' '));
        cursor.beginEditBlock();
        cursor.insertBlock();
        cursor.insertText(indent);
        cursor.endEditBlock();
        setTextCursor(cursor);
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void CodeEditor::insertLines(const QString& code)
{
    QTextCursor cursor = textCursor();
    const QString line = cursor.block().text();
    const QString indent = indentationOf(line);
    QStringList lines = code.split(QLatin1Char('\n'));
    if (lines.size() > 1 && lines.last().isEmpty())
        lines.removeLast();
    // Starts at 1 because the first line gets its indentation from the blank line it lands on or
    // from the insertText below.
    for (int i = 1; i < lines.size(); ++i)
        lines[i].prepend(indent);
    cursor.beginEditBlock();
    cursor.movePosition(QTextCursor::EndOfBlock);
    // A blank line takes the code in place, behind its own indentation.
    if (!line.trimmed().isEmpty()) {
        cursor.insertBlock();
        cursor.insertText(indent);
    }
    cursor.insertText(lines.join(QLatin1Char('\n')));
    cursor.endEditBlock();
    setTextCursor(cursor);
}
