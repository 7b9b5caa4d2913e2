/*
 * Draws a border on a table that has the focus but no current cell. event() paints it after Qt's
 * own painting, while the focus handlers and currentChanged() ask for a repaint when either
 * condition may have changed.
 */
#include "ResultView.h"

#include <QEvent>
#include <QFocusEvent>
#include <QPainter>

#include <algorithm>

bool TResultView::event(QEvent* event)
{
    // The border is the view's own frame, painted with the view itself (the rows are its viewport's).
    const bool handled = QTableView::event(event);
    if (event->type() == QEvent::Paint && hasFocus() && !currentIndex().isValid()) {
        PaintFocusBorder();
    }
    return handled;
}

void TResultView::PaintFocusBorder()
{
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::Active, QPalette::Highlight));
    // drawRect with a one-pixel pen reaches one pixel past the given size, so a 100-pixel width is
    // drawn from 0 to 99.
    QRect border = rect().adjusted(0, 0, -1, -1);
    for (int i = 0; i < std::max(frameWidth(), 1); ++i) {
        painter.drawRect(border);
        border.adjust(1, 1, -1, -1);
    }
}

void TResultView::focusInEvent(QFocusEvent* event)
{
    FCurrentCell.FocusIn(this);
    QTableView::focusInEvent(event);
    update();
}

void TResultView::focusOutEvent(QFocusEvent* event)
{
    FCurrentCell.FocusOut(this, event->reason());
    QTableView::focusOutEvent(event);
    update();
}

void TResultView::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QTableView::currentChanged(current, previous);
    if (current.isValid() != previous.isValid()) {
        update();
    }
}
