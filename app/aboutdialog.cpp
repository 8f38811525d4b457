#include "aboutdialog.h"

#include "ui_aboutdialog.h"

#include <QFont>
#include <QLabel>
#include <QPushButton>

AboutDialog::AboutDialog(QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::WindowTitleHint | Qt::CustomizeWindowHint), m_ui(std::make_unique<Ui_AboutDialog>())
{
    m_ui->setupUi(this);

    QFont font(QStringLiteral("Microsoft YaHei"), 13);
    font.setBold(true);
    m_ui->Version->setFont(font);
    m_ui->Version_2->setFont(font);
    // The form's rectangles, widened where the texts need more in this font; the version
    // follows its caption.
    QLabel* caption = m_ui->Version_2;
    QLabel* version = m_ui->Version;
    caption->ensurePolished();
    version->ensurePolished();
    caption->resize(qMax(caption->width(), caption->sizeHint().width()), caption->height());
    const int gap = 8;
    version->setGeometry(qMax(version->x(), caption->geometry().right() + gap), version->y(),
                         qMax(version->width(), version->sizeHint().width()), version->height());

    if (QPushButton* ok = m_ui->buttonBox->button(QDialogButtonBox::Ok))
        ok->setText(tr("OK"));
    if (QPushButton* cancel = m_ui->buttonBox->button(QDialogButtonBox::Cancel))
        cancel->setText(tr("Cancel"));
    if (QPushButton* close = m_ui->buttonBox->button(QDialogButtonBox::Close))
        close->setText(tr("Close"));

    for (QObject* child : m_ui->buttonBox->children()) {
        if (qstrcmp(child->metaObject()->className(), "QPushButton") != 0)
            continue;
        auto* button = static_cast<QPushButton*>(child);
        button->setMinimumWidth(128);
        button->setMinimumHeight(32);
    }
}

AboutDialog::~AboutDialog() = default;

QString AboutDialog::getVersion()
{
    return m_ui->Version->text().trimmed();
}
