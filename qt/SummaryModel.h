// The summary page's table: one row per result (every carrier of the list, "特定できません",
// "結果なし"), with its number of rows and its share, largest first, as the core counts and orders it.
// The share column carries a horizontal bar, drawn by TShareBarDelegate: a delegate in a plain table
// needs nothing beyond Qt Widgets, where a chart would bring in a module of its own for one bar per row.
#pragma once

#include <QAbstractTableModel>
#include <QStyledItemDelegate>

#include "ZarnSummary.h"

class TSummaryModel : public QAbstractTableModel {
    Q_OBJECT

public:
    // The share of a row as a number from 0 to 1, for the bar.
    static constexpr int kShareRole = Qt::UserRole + 1;

    explicit TSummaryModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // Replaces the summary (a model reset).
    void SetSummary(zarn::Summary summary);
    const zarn::Summary& Summary() const { return FSummary; }
    // The summary as the clipboard receives it: result TAB count TAB share CR LF per row.
    QString ClipboardText() const;

private:
    zarn::Summary FSummary;
};

// Paints the share column: a bar as long as the share of the cell's width, the share's text on it.
class TShareBarDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};
