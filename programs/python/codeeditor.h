#pragma once

#include <QPlainTextEdit>

class LineNumberArea;

// Argument of CodeEditor::setMode.
enum editorMode {
    EditorReadOnly = 0,
    EditorEditable = 1,
};

// A plain-text editor with line numbers in a gutter on its left and the cursor's line
// marked while editable. Starts read-only. Tab inserts four spaces; a new line keeps the
// indentation of the one above it, one level more after a line ending in ":".
class CodeEditor : public QPlainTextEdit
{
    Q_OBJECT
public:
    explicit CodeEditor(QWidget* parent = nullptr);

    // Read-only or editable, with the background of that mode; other values change nothing.
    void setMode(editorMode mode);
    editorMode mode() const { return m_mode; }
    // The gutter's width: the digits of the line count (at least one) in "9"s, plus 15.
    int lineNumberAreaWidth();
    void lineNumberAreaPaintEvent(QPaintEvent* event);
    // Inserts code (lines; a final line end is dropped) as lines of their own: on the
    // cursor's line when it is blank, otherwise after it; indented like the cursor's line.
    // The cursor ends behind the code.
    void insertLines(const QString& code);

    static constexpr int kIndent = 4;

public slots:
    void updateLineNumberAreaWidth(int newBlockCount);
    void highlightCurrentLine();
    void updateLineNumberArea(QRect rect, int dy);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    LineNumberArea* m_lineNumberArea;
    editorMode m_mode = EditorReadOnly;
};
