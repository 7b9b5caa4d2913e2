// The result list's model: the rows of ListView1, two columns ("結果", "電話番号"), over the core's
// row table (ZarnRowTable.h), which the Windows window shares. The rows stay code page 932 bytes; a cell
// is decoded only when the view asks for it, so a million rows cost no more than the ones on screen.
// The window sorts through sort() with its own sort state (the view's header sorting stays off).
#pragma once

#include <QAbstractTableModel>

#include <functional>
#include <string_view>
#include <vector>

#include "ZarnResultRows.h"
#include "ZarnRowTable.h"
#include "ZarnSummary.h"
#include "ZarnTally.h"

// The tool-tip of a result cell: what an empty result, "特定できません" or a carrier (result, code page
// 932) tells about the number.
QString ResultToolTip(std::string_view result);
// The same for a row that lenient reading would resolve (RowTable::LenientWouldResolveAt): it says so
// and names the menu item, when the result is empty.
QString ResultToolTip(std::string_view result, bool lenientWouldResolve);

class TResultModel : public QAbstractTableModel, private zarn::RowTableListener {
    Q_OBJECT

public:
    explicit TResultModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // Building and updating the rows: as zarn::RowTable does, told to the views as a model does.
    void SetRows(std::vector<zarn::ResultRow> rows) { FTable.SetRows(std::move(rows)); }
    void BeginLineRows(std::size_t expectedRows = 0) { FTable.BeginLineRows(expectedRows); }
    void AddLineRows(std::vector<zarn::ResultRow> rows) { FTable.AddLineRows(std::move(rows)); }
    void EndLineRows(const zarn::SortState& s) { FTable.EndLineRows(s); }
    bool ReplaceLines(std::size_t first, std::size_t removed, std::vector<zarn::ResultRow> rows,
                      const zarn::SortState& s)
    {
        return FTable.ReplaceLines(first, removed, std::move(rows), s);
    }
    // Reorders the rows by one column (nothing happens for a column other than 0 or 1); rows that
    // compare equal keep the order they are shown in. Selection and current row follow their rows.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;
    zarn::ResultTally Tally() const { return FTable.Tally(); }
    zarn::Summary CarrierSummary() const { return FTable.CarrierSummary(); }
    const std::vector<zarn::ResultRow>& Rows() { return FTable.Rows(); }
    // The tool-tip of the result cell of the row shown at place, when the window has more to say than
    // ResultToolTip (its list session's notes, ZarnRowNote.h); unset: ResultToolTip.
    void SetNotes(std::function<QString(std::size_t place)> notes) { FNotes = std::move(notes); }
    // The rows themselves, for the window's session (every change is still told to the views).
    zarn::RowTable& Table() { return FTable; }

private:
    // zarn::RowTableListener
    void BeginReset() override { beginResetModel(); }
    void EndReset() override { endResetModel(); }
    void BeginRemoveRows(std::size_t first, std::size_t last) override;
    void EndRemoveRows() override { endRemoveRows(); }
    void BeginInsertRows(std::size_t first, std::size_t last) override;
    void EndInsertRows() override { endInsertRows(); }
    void RowsChanged(std::size_t first, std::size_t last) override;

    zarn::RowTable FTable{this};
    std::function<QString(std::size_t)> FNotes;
};
