// The result list's model: the rows of ListView1, two columns ("結果", "電話番号"). The rows stay code
// page 932 bytes; a cell is decoded only when the view asks for it, so a million rows cost no more
// than the ones on screen. Sorting is the window's: it calls SortRows with its own sort state, and
// QAbstractItemModel::sort (the view's own header sorting) is left doing nothing.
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
    // Reorders the rows by s (nothing happens when s.column < 0); rows that compare equal keep the
    // order they are shown in. Selection and current row follow their rows.
    void SortRows(const zarn::SortState& s);
    // The rows in the order shown.
    const std::vector<zarn::ResultRow>& Rows() const;

private:
    const zarn::ResultRow& RowAt(int shownRow) const;

    // A sort only records the new order (moving a million rows around costs as much as sorting
    // them); the rows themselves are put in that order when someone asks for them all.
    mutable std::vector<zarn::ResultRow> FRows;
    mutable std::vector<std::size_t> FOrder;  // shown row i is FRows[FOrder[i]]; empty: FRows' own order
};
