/*
 * Overwrites the arrow after the base class has filled in the style option; sections other than
 * the sorted one keep what the base class set.
 */
#include "SortArrowHeader.h"

#include <QStyleOptionHeader>

TSortArrowHeader::TSortArrowHeader(QWidget* parent) : QHeaderView(Qt::Horizontal, parent)
{}

void TSortArrowHeader::initStyleOptionForIndex(QStyleOptionHeader* option, int logicalIndex) const
{
    QHeaderView::initStyleOptionForIndex(option, logicalIndex);
    if (logicalIndex != sortIndicatorSection() || !isSortIndicatorShown()) {
        return;
    }
    option->sortIndicator =
        sortIndicatorOrder() == Qt::AscendingOrder ? QStyleOptionHeader::SortUp : QStyleOptionHeader::SortDown;
}
