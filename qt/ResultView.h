// The view of the window's lists (results, summary). Qt marks the focus on the current row only; a list with the focus
// and no current row (empty, or just rebuilt) shows it on its border instead, as a focused text field does, so the user
// sees where the keys go. Nothing is drawn over the rows: a tint or frame there looked as if the whole list were
// selected, and, drawn only over the parts repainted, left its edges behind. Its current cell is kept aside while the
// focus is elsewhere, for screen readers (TCurrentCellKeeper).
#pragma once

#include <QTableView>

#include "AccessibleWidgets.h"

class TResultView : public QTableView {
public:
    using QTableView::QTableView;

protected:
    bool event(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

private:
    void PaintFocusBorder();

    TCurrentCellKeeper FCurrentCell;
};
