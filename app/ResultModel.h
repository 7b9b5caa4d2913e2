// The result list's model: the rows of ListView1, two columns ("結果", "電話番号"). The rows stay code
// page 932 bytes; a cell is decoded only when the view asks for it, so a million rows cost no more
// than the ones on screen. The window sorts through sort() with its own sort state (the view's header
// sorting stays off).
#pragma once

#include <QAbstractTableModel>

#include <string_view>
#include <vector>

#include "ZarnResultRows.h"

// The tool-tip of a result cell: what an empty result, "特定できません" or a carrier (result, code page
// 932) tells about the number.
QString ResultToolTip(std::string_view result);

class TResultModel : public QAbstractTableModel {
    Q_OBJECT

public:
    explicit TResultModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // Replaces every row (a model reset).
    void SetRows(std::vector<zarn::ResultRow> rows);
    // Reorders the rows by one column (nothing happens for a column other than 0 or 1); rows that
    // compare equal keep the order they are shown in. Selection and current row follow their rows.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;
    // The rows in the order shown. A sort only records the new order; this puts the rows themselves in
    // it first (the view sees no change).
    const std::vector<zarn::ResultRow>& Rows();

private:
    const zarn::ResultRow& RowAt(int shownRow) const;

    // A sort only records the new order (moving a million rows around costs as much as sorting
    // them); the rows themselves are put in that order when someone asks for them all.
    std::vector<zarn::ResultRow> FRows;
    std::vector<std::size_t> FOrder;  // shown row i is FRows[FOrder[i]]; empty: FRows' own order
};
