/*
 * Re-elides the kept full text whenever the text or the label's size changes.
 */
#include "elidedlabel.h"

void ElidedLabel::setFullText(const QString& text)
{
    m_fullText = text;
    elide();
}

void ElidedLabel::resizeEvent(QResizeEvent* event)
{
    QLabel::resizeEvent(event);
    elide();
}

void ElidedLabel::elide()
{
    // Before the first sizing the width means nothing, so the text stays whole.
    if (!testAttribute(Qt::WA_Resized)) {
        setText(m_fullText);
        return;
    }
    const int room = contentsRect().width() - 2 * margin() - qMax(0, indent());
    setText(fontMetrics().elidedText(m_fullText, Qt::ElideMiddle, qMax(0, room)));
}
