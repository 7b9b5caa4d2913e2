// The rows of the result list as both windows keep them: in input line order, compact, with the order
// they are shown in; built whole, or updated a few lines at a time as the editor changes. The window
// that shows them hears of every change through a RowTableListener (the Qt model turns the calls into
// its signals, the Windows list view redraws what changed).
//
// A row holds the line itself and small numbers for the result (one copy of each distinct result text)
// and for the rare typed form of a line. The shown order is a list of places over them, so a changed
// line's row is found at once and moves by binary search.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "ZarnLargePages.h"
#include "ZarnResultRows.h"
#include "ZarnSummary.h"
#include "ZarnTally.h"

namespace zarn {

// Places are shown rows (0 = the top row); ranges include their last place.
class RowTableListener {
public:
    virtual ~RowTableListener() = default;
    virtual void BeginReset() {}
    virtual void EndReset() {}
    virtual void BeginRemoveRows(std::size_t /*first*/, std::size_t /*last*/) {}
    virtual void EndRemoveRows() {}
    virtual void BeginInsertRows(std::size_t /*first*/, std::size_t /*last*/) {}
    virtual void EndInsertRows() {}
    // The rows at these places hold other texts now.
    virtual void RowsChanged(std::size_t /*first*/, std::size_t /*last*/) {}
};

class RowTable {
public:
    explicit RowTable(RowTableListener* listener = nullptr);
    RowTable(const RowTable&) = delete;
    RowTable& operator=(const RowTable&) = delete;

    // The rows shown; while ReplaceLines moves rows one by one, the rows its listener has been told of.
    std::size_t RowCount() const { return FOrder.empty() ? FRows.size() : FOrder.size(); }
    // The text of column 0 (the result, code page 932) or 1 (the line) of the row shown at place. The
    // line is code page 932, or the line as typed (UTF-8; utf8 set) when code page 932 does not hold it.
    std::string_view Cell(std::size_t place, int column, bool& utf8) const;
    // The result of the row shown at place (code page 932).
    std::string_view ResultAt(std::size_t place) const { return FResults[RowAt(place).result]; }
    // Whether the row shown at place would get a carrier if lines were read leniently (ResultRow).
    bool LenientWouldResolveAt(std::size_t place) const { return RowAt(place).lenientWouldResolve != 0; }
    // The input line (0-based) of the row shown at place.
    std::size_t LineAt(std::size_t place) const { return FOrder.empty() ? place : FOrder[place]; }

    // Replaces every row, shown in the order given.
    void SetRows(std::vector<ResultRow> rows);
    // Replaces every row by the rows of the input lines, in line order, shown sorted by s (rows that
    // compare equal in line order): BeginLineRows, then AddLineRows for each block of lines in order,
    // then EndLineRows. One reset for the listener. expectedRows: how many rows are coming, when known.
    void BeginLineRows(std::size_t expectedRows = 0);
    void AddLineRows(std::vector<ResultRow> rows);
    void EndLineRows(const SortState& s);
    // The rows of input lines [first, first + removed) become rows (the new lines' rows, in order);
    // the rows behind them only move. Shown sorted by s, each new row goes to its place by binary
    // search. Returns false, changing nothing, when there are fewer rows than that.
    bool ReplaceLines(std::size_t first, std::size_t removed, std::vector<ResultRow> rows, const SortState& s);

    // The order sorting by s gives (element i: the input line shown at place i); rows that compare
    // equal keep the order they are shown in. Empty when s.column < 0 or there are no rows.
    std::vector<std::size_t> SortedOrder(const SortState& s) const;
    // Shows the rows in that order (as SortedOrder gave it); the listener hears nothing, the caller
    // tells its view (which may have to move a selection along).
    void SetOrder(std::vector<std::size_t> order);
    // SortedOrder then SetOrder, with a reset for the listener; nothing happens when s.column < 0.
    void SortRows(const SortState& s);

    // The counts of the rows by their kind of result.
    ResultTally Tally() const;
    // How many rows would get a carrier if lines were read leniently, kept as the rows come and go.
    std::size_t LenientWouldResolve() const { return FLenientWouldResolve; }
    // How many rows the offered other data set would give a carrier (ResultRow), kept the same way.
    std::size_t OtherSetWouldResolve() const { return FOtherSetWouldResolve; }
    // The carrier summary of the rows, from the counts kept (no walk over the rows).
    Summary CarrierSummary() const;
    // The rows in the order shown, made when asked for (and kept until the rows change).
    const std::vector<ResultRow>& Rows();

private:
    // 40 bytes a row (a ResultRow takes 96): the line (short lines need no memory of their own), the
    // number of its result text, and the number of its typed form (0: none).
    struct Row {
        std::string line;
        std::uint32_t result = 0;
        std::uint32_t original : 30 = 0;
        std::uint32_t lenientWouldResolve : 1 = 0;
        std::uint32_t otherSetWouldResolve : 1 = 0;
    };

    Row Compact(ResultRow&& row);
    std::uint32_t ResultId(std::string_view text);
    const Row& RowAt(std::size_t place) const { return FRows[LineAt(place)]; }
    ColumnText ColumnTexts() const;
    // The steps of ReplaceLines: the rows themselves, then what the listener hears in each kind of order.
    void Splice(std::size_t first, std::size_t removed, std::vector<Row>&& compact);
    void ReplaceInLineOrder(std::size_t first, std::size_t removed, std::vector<Row>&& compact);
    void ReplaceAndSortAgain(std::size_t first, std::size_t removed, std::vector<Row>&& compact, const SortState& s);
    void ReplaceInSortedPlaces(std::size_t first, std::size_t removed, std::vector<Row>&& compact, const SortState& s);
    void Changed();
    void Clear();

    RowTableListener FQuiet;
    RowTableListener& FListener;
    std::vector<Row, LargePageAllocator<Row>> FRows;  // in input line order
    std::vector<std::size_t> FOrder;                  // shown row i is FRows[FOrder[i]]; empty: FRows' own order
    std::vector<std::string> FResults;                // each distinct result text once
    std::unordered_map<std::string, std::uint32_t> FResultIds;
    std::vector<std::size_t> FResultCounts;  // rows by result number
    std::size_t FLenientWouldResolve = 0;    // rows whose lenientWouldResolve is set
    std::size_t FOtherSetWouldResolve = 0;   // rows whose otherSetWouldResolve is set
    std::vector<std::string> FOriginals;     // typed forms of lines; [0] is unused
    std::uint32_t FLastResult = 0;           // rows in a row mostly share their result: tried first
    // Rows of FOrder that compare equal are in line order (not so after a sort that kept the order the
    // rows were shown in).
    bool FTiesByLine = true;
    std::vector<ResultRow> FShown;  // Rows(), until the rows change
    bool FShownCurrent = false;
};

}  // namespace zarn
