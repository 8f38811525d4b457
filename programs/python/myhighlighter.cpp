/*
 * Colours text one line at a time in two passes. The constructor builds an ordered rule list,
 * which highlightBlock applies to the line first; block comments are painted afterwards, over
 * whatever the rules set. The block state carries an open comment from one line to the next.
 */
#include "myhighlighter.h"

namespace {
// Block state: the line ends inside an open "/*" comment.
constexpr int kInComment = 1;
}

MyHighLighter::MyHighLighter(QTextDocument* document)
    : QSyntaxHighlighter(document), m_commentStart(QStringLiteral("/\\*")), m_commentEnd(QStringLiteral("\\*/"))
{
    m_keywordFormat.setForeground(Qt::darkBlue);
    m_keywordFormat.setFontWeight(QFont::Bold);
    static const char* const kKeywords[] = {
        "char", "class", "const", "double", "enum", "explicit", "friend", "inline", "int", "long", "namespace",
        "operator", "private", "protected", "public", "short", "signals", "signed", "slots", "static", "struct",
        "template", "typedef", "typename", "union", "unsigned", "virtual", "void", "volatile", "Pelkorn", "api",
        // The keywords of Python 3.11 (keyword.kwlist) and its soft keywords match and case.
        "False", "None", "True", "and", "as", "assert", "async", "await", "break", "continue", "def", "del",
        "elif", "else", "except", "finally", "for", "from", "global", "if", "import", "in", "is", "lambda",
        "nonlocal", "not", "or", "pass", "raise", "return", "try", "while", "with", "yield", "match", "case"};
    // The word boundaries keep "int" from matching inside "print".
    for (const char* word : kKeywords)
        m_rules.append({QRegExp(QStringLiteral("\\b%1\\b").arg(QLatin1String(word))), m_keywordFormat});

    m_classFormat.setForeground(Qt::darkMagenta);
    m_classFormat.setFontWeight(QFont::Bold);
    m_rules.append({QRegExp(QStringLiteral("\\bQ[A-Za-z]+\\b")), m_classFormat});

    m_singleLineCommentFormat.setForeground(Qt::red);
    m_rules.append({QRegExp(QStringLiteral("//[^\n]*")), m_singleLineCommentFormat});

    // Has no entry in m_rules: a rule sees a single line, while these comments can span several.
    m_multiLineCommentFormat.setForeground(Qt::red);

    m_quotationFormat.setForeground(Qt::darkGreen);
    m_rules.append({QRegExp(QStringLiteral("\".*\"")), m_quotationFormat});

    m_functionFormat.setFontItalic(true);
    m_functionFormat.setForeground(Qt::blue);
    // The lookahead requires a "(" but leaves it out of the match, so the parenthesis keeps its
    // own format.
    m_rules.append({QRegExp(QStringLiteral("\\b[A-Za-z0-9_]+(?=\\()")), m_functionFormat});
}

void MyHighLighter::highlightBlock(const QString& text)
{
    // Order matters: setFormat replaces earlier formats, so where matches overlap the later rule
    // wins.
    for (const HighlightingRule& rule : qAsConst(m_rules)) {
        QRegExp expression(rule.pattern);
        int index = expression.indexIn(text);
        while (index >= 0) {
            const int length = expression.matchedLength();
            setFormat(index, length, rule.format);
            // An empty match would find itself again.
            index = expression.indexIn(text, index + qMax(length, 1));
        }
    }
    // Assume the line ends outside a comment; the loop below overrides this when no end is found.
    setCurrentBlockState(0);

    // Stays 0 when the previous line left a comment open, so colouring begins at the first column.
    int start = 0;
    if (previousBlockState() != kInComment)
        start = m_commentStart.indexIn(text);
    while (start >= 0) {
        const int end = m_commentEnd.indexIn(text, start);
        int length;
        if (end == -1) {
            setCurrentBlockState(kInComment);
            length = text.length() - start;
        } else {
            length = end - start + m_commentEnd.matchedLength();
        }
        setFormat(start, length, m_multiLineCommentFormat);
        start = m_commentStart.indexIn(text, start + length);
    }
}
