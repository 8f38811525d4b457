/*
 * Lets the base class make the cell's editor and, where that is a line edit, adds a
 * CellTextValidator owned by the editor.
 */
#include "celltextdelegate.h"

#include "celltextvalidator.h"

#include <QLineEdit>

QWidget* CellTextDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                        const QModelIndex& index) const
{
    QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
    if (auto* edit = qobject_cast<QLineEdit*>(editor))
        edit->setValidator(new CellTextValidator(edit));
    return editor;
}
