// The result list's model: the rows of ListView1, two columns ("結果", "電話番号"). The rows stay code
// page 932 bytes; a cell is decoded only when the view asks for it, so a million rows cost no more
// than the ones on screen. The window sorts through sort() with its own sort state (the view's header
// sorting stays off).
//
// The rows are kept in input line order, compact: the line itself, and small numbers for the result
// (one copy of each distinct result text) and for the rare typed form of a line. The shown order is a
// list of places over them, so a changed line's row is found at once and moves by binary search.
#pragma once

#include <QAbstractTableModel>

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "ZarnCaution.h"
#include "ZarnResultRows.h"
#include "ZarnSummary.h"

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

    // Replaces every row (a model reset), shown in the order given.
    void SetRows(std::vector<zarn::ResultRow> rows);
    // Replaces every row by the rows of the input lines, in line order, shown sorted by s (rows that
    // compare equal in line order): BeginLineRows, then AddLineRows for each block of lines in order,
    // then EndLineRows. The view is reset once.
    void BeginLineRows();
    void AddLineRows(std::vector<zarn::ResultRow> rows);
    void EndLineRows(const zarn::SortState& s);
    // The rows of input lines [first, first + removed) become rows (the new lines' rows, in order);
    // the rows behind them only move. Shown sorted by s, each new row goes to its place by binary
    // search. Returns false, changing nothing, when there are fewer rows than that.
    bool ReplaceLines(std::size_t first, std::size_t removed, std::vector<zarn::ResultRow> rows,
                      const zarn::SortState& s);
    // Reorders the rows by one column (nothing happens for a column other than 0 or 1); rows that
    // compare equal keep the order they are shown in. Selection and current row follow their rows.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;
    // The counts of the rows by their kind of result.
    zarn::ResultTally Tally() const;
    // The carrier summary of the rows, from the counts the model keeps (no walk over the rows).
    zarn::Summary CarrierSummary() const;
    // The rows in the order shown, made when asked for (and kept until the rows change).
    const std::vector<zarn::ResultRow>& Rows();

private:
    // 40 bytes a row (a ResultRow takes 96): the line (short lines need no memory of their own), the
    // number of its result text, and the number of its typed form (0: none).
    struct Row {
        std::string line;
        std::uint32_t result = 0;
        std::uint32_t original = 0;
    };

    Row Compact(zarn::ResultRow&& row);
    std::uint32_t ResultId(std::string_view text);
    const Row& RowAt(int shownRow) const;
    std::string_view ColumnOf(std::size_t index, int column) const;
    zarn::ColumnText ColumnTexts() const;
    void Changed();

    std::vector<Row> FRows;                // in input line order
    std::vector<std::size_t> FOrder;       // shown row i is FRows[FOrder[i]]; empty: FRows' own order
    std::vector<std::string> FResults;     // each distinct result text once
    std::unordered_map<std::string, std::uint32_t> FResultIds;
    std::vector<std::size_t> FResultCounts;  // rows by result number
    std::vector<std::string> FOriginals;   // typed forms of lines; [0] is unused
    // Rows of FOrder that compare equal are in line order (not so after a sort that kept the order the
    // rows were shown in).
    bool FTiesByLine = true;
    std::vector<zarn::ResultRow> FShown;  // Rows(), until the rows change
    bool FShownCurrent = false;
};
