#pragma once

#include <QLabel>

// A label for a long text such as a file path: once the label has its width, the text loses
// its middle rather than its end where it lacks room.
class ElidedLabel : public QLabel
{
    Q_OBJECT
public:
    using QLabel::QLabel;

    void setFullText(const QString& text);
    QString fullText() const { return m_fullText; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void elide();

    QString m_fullText;
};
