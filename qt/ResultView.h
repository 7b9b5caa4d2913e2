// The result list's view. Qt marks the focus on the current row only; a list with no current row
// (empty, or just rebuilt) shows the focus around its whole area instead, so the user sees where the
// keys go.
#pragma once

#include <QTableView>

class TResultView : public QTableView {
public:
    using QTableView::QTableView;

protected:
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
};
