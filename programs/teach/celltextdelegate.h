#pragma once

#include <QStyledItemDelegate>

// The editor of the table's free-text cells (trigger value, note): a line edit that takes
// only what the point file can hold (CellTextValidator).
class CellTextDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit CellTextDelegate(QObject* parent = nullptr) : QStyledItemDelegate(parent) {}
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
};
