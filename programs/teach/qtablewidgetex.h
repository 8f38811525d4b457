#pragma once

#include <QTableWidget>

class QMenu;

// A table that opens its context menu over items only.
class QTableWidgetEx : public QTableWidget
{
    Q_OBJECT
public:
    explicit QTableWidgetEx(QWidget* parent = nullptr);

    // Set by the owner, not owned.
    QMenu* m_menu = nullptr;

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
};
