/*
 * Opens m_menu at the mouse cursor for a context menu event over an item, and returns without
 * opening anything when there is no menu or no item.
 */
#include "qtablewidgetex.h"

#include <QContextMenuEvent>
#include <QCursor>
#include <QMenu>

QTableWidgetEx::QTableWidgetEx(QWidget* parent) : QTableWidget(parent) {}

void QTableWidgetEx::contextMenuEvent(QContextMenuEvent* event)
{
    if (!m_menu || !itemAt(event->pos()))
        return;
    m_menu->exec(QCursor::pos());
    event->accept();
}
