/*
 * Keeps the result list as compact rows in line order, with a separate list of line indexes,
 * FOrder, for a sorted view; an empty FOrder stands for line order. Each distinct result text is
 * stored once and rows hold its id, so the tallies work from a count per id, which Compact raises
 * and ReplaceLines lowers. A full load runs BeginLineRows, AddLineRows for each batch, then
 * EndLineRows, all inside one listener reset. Later edits go through ReplaceLines, which picks one
 * of three ways to update rows and order.
 */
#include "ZarnRowTable.h"

#include <algorithm>
#include <functional>
#include <iterator>

namespace zarn {

// A null listener is replaced by FQuiet, so the calls on FListener need no null check. Clear sets
// up entry 0 of the text tables, which Cell and Compact count on.
RowTable::RowTable(RowTableListener* listener) : FListener(listener != nullptr ? *listener : FQuiet)
{
    Clear();
}

std::string_view RowTable::Cell(std::size_t place, int column, bool& utf8) const
{
    const Row& row = RowAt(place);
    utf8 = column == 1 && row.original != 0;
    if (utf8) {
        return FOriginals[row.original];
    }
    return column == 0 ? std::string_view(FResults[row.result]) : std::string_view(row.line);
}

std::uint32_t RowTable::ResultId(std::string_view text)
{
    if (FLastResult < FResults.size() && FResults[FLastResult] == text) {
        return FLastResult;
    }
    // The next id is the current size of FResults, so the map, the texts and the counts must grow
    // together. An id is not given back when its last row goes; it lasts until Clear.
    const auto [it, added] = FResultIds.try_emplace(std::string(text), static_cast<std::uint32_t>(FResults.size()));
    if (added) {
        FResults.emplace_back(text);
        FResultCounts.push_back(0);
    }
    FLastResult = it->second;
    return FLastResult;
}

RowTable::Row RowTable::Compact(ResultRow&& row)
{
    static_assert(sizeof(Row) <= 40, "a row of the list stays compact");
    Row compact{std::move(row.line), ResultId(row.result), 0, row.lenientWouldResolve ? 1u : 0u,
                row.otherSetWouldResolve ? 1u : 0u};
    ++FResultCounts[compact.result];
    FLenientWouldResolve += compact.lenientWouldResolve;
    FOtherSetWouldResolve += compact.otherSetWouldResolve;
    if (!row.original.empty()) {
        // Index 0 marks a row without an original, so the first one stored gets 1.
        compact.original = static_cast<std::uint32_t>(FOriginals.size());
        FOriginals.push_back(std::move(row.original));
    }
    return compact;
}

ColumnText RowTable::ColumnTexts() const
{
    // The index is a line in FRows, not a shown place, and is looked up at each call, so the same
    // function still works after Splice. It must not outlive the table.
    return [this](std::size_t index, int column) {
        const Row& row = FRows[index];
        return column == 0 ? std::string_view(FResults[row.result]) : std::string_view(row.line);
    };
}

void RowTable::Changed()
{
    FShownCurrent = false;
    FShown.clear();
    FShown.shrink_to_fit();
}

ResultTally RowTable::Tally() const
{
    ResultTally tally;
    for (std::size_t id = 0; id < FResults.size(); ++id) {
        // Each distinct text is judged once and weighed by its rows: an id with 250 rows whose
        // text counts as one resolved adds 250.
        ResultTally one;
        one.Add(FResults[id]);
        const std::size_t count = FResultCounts[id];
        tally.rows += count;
        tally.resolved += one.resolved * count;
        tally.unidentified += one.unidentified * count;
        tally.empty += one.empty * count;
    }
    return tally;
}

Summary RowTable::CarrierSummary() const
{
    CarrierTally tally;
    for (std::size_t id = 0; id < FResults.size(); ++id) {
        // Ids whose rows have all been replaced stay in the table at count 0 and must not turn up
        // in the summary.
        if (FResultCounts[id] > 0) {
            tally.Add(FResults[id], FResultCounts[id]);
        }
    }
    return tally.Result();
}

const std::vector<ResultRow>& RowTable::Rows()
{
    if (!FShownCurrent) {
        FShown.clear();
        FShown.reserve(FRows.size());
        for (std::size_t place = 0; place < FRows.size(); ++place) {
            const Row& row = RowAt(place);
            FShown.push_back(ResultRow{FResults[row.result], row.line,
                                       row.original != 0 ? FOriginals[row.original] : std::string(),
                                       row.lenientWouldResolve != 0, row.otherSetWouldResolve != 0});
        }
        FShownCurrent = true;
    }
    return FShown;
}

void RowTable::SetRows(std::vector<ResultRow> rows)
{
    BeginLineRows();
    AddLineRows(std::move(rows));
    EndLineRows({});
}

void RowTable::BeginLineRows(std::size_t expectedRows)
{
    FListener.BeginReset();
    Clear();
    // One block for them all: growing by doubling would copy the rows and write twice their memory.
    if (expectedRows > 0) {
        FRows.reserve(expectedRows + expectedRows / 8 + 64);
    }
}

void RowTable::Clear()
{
    Changed();
    FRows.clear();
    FRows.shrink_to_fit();
    FOrder.clear();
    FOrder.shrink_to_fit();
    // Id 0 is the blank result. It has to be in the map too, or the first blank row looked up
    // there would be given a second id.
    FResults.assign(1, std::string());
    FResultCounts.assign(1, 0);
    FLenientWouldResolve = 0;
    FOtherSetWouldResolve = 0;
    FResultIds.clear();
    FResultIds.emplace(std::string(), 0);
    FOriginals.assign(1, std::string());
    FLastResult = 0;
}

void RowTable::AddLineRows(std::vector<ResultRow> rows)
{
    if (FRows.capacity() < FRows.size() + rows.size()) {
        // Room for more, and for lines added later (room never used costs no memory).
        const std::size_t size = FRows.size() + rows.size();
        // 1000 rows added to a table with no room reserve 1000 + 125 + 64 = 1189. Doubling takes
        // over once the old capacity is large against the batch, so many small batches do not each
        // copy all the rows.
        FRows.reserve(std::max(size + size / 8 + 64, FRows.capacity() * 2));
    }
    for (ResultRow& row : rows) {
        FRows.push_back(Compact(std::move(row)));
    }
}

void RowTable::EndLineRows(const SortState& s)
{
    if (s.column >= 0) {
        // No current order is passed, so equal rows fall in line order, which FTiesByLine records
        // for ReplaceLines.
        FOrder = SortOrderBy(FRows.size(), ColumnTexts(), s);
    }
    FTiesByLine = true;
    FListener.EndReset();
}

bool RowTable::ReplaceLines(std::size_t first, std::size_t removed, std::vector<ResultRow> rows, const SortState& s)
{
    if (first + removed > FRows.size()) {
        return false;
    }
    Changed();
    for (std::size_t line = first; line < first + removed; ++line) {
        // Takes back what Compact counted for these rows, which has to happen while FRows still
        // holds them.
        --FResultCounts[FRows[line].result];
        FLenientWouldResolve -= FRows[line].lenientWouldResolve;
        FOtherSetWouldResolve -= FRows[line].otherSetWouldResolve;
    }
    std::vector<Row> compact;
    compact.reserve(rows.size());
    for (ResultRow& row : rows) {
        compact.push_back(Compact(std::move(row)));
    }
    rows = {};

    const std::size_t added = compact.size();
    // In a sorted list of 1000 rows, up to 125 removed and added lines together are moved one by
    // one (125 * 8 = 1000), while 126 sort everything again. The one-by-one way searches FOrder,
    // so s must be the sort that order was made with.
    if (s.column < 0 && FOrder.empty()) {
        ReplaceInLineOrder(first, removed, std::move(compact));
    } else if (!FTiesByLine || s.column < 0 || FOrder.size() != FRows.size() || (removed + added) * 8 > FRows.size()) {
        // Many lines at once, or an order whose equal rows are not in line order: sorting everything
        // again costs no more and gives the order a full rebuild gives.
        ReplaceAndSortAgain(first, removed, std::move(compact), s);
    } else {
        ReplaceInSortedPlaces(first, removed, std::move(compact), s);
    }
    return true;
}

// Changes FRows alone; FOrder, the counts and the notices are left to the caller. With 3 removed
// and 1 added, one row is overwritten and two are erased.
void RowTable::Splice(std::size_t first, std::size_t removed, std::vector<Row>&& compact)
{
    // Rows replaced in place where the counts overlap; only the difference moves the rows behind.
    const auto at = static_cast<std::ptrdiff_t>(first);
    const std::size_t added = compact.size();
    const std::size_t common = std::min(removed, added);
    std::move(compact.begin(), compact.begin() + static_cast<std::ptrdiff_t>(common), FRows.begin() + at);
    if (removed > common) {
        FRows.erase(FRows.begin() + at + static_cast<std::ptrdiff_t>(common),
                    FRows.begin() + at + static_cast<std::ptrdiff_t>(removed));
    } else if (added > common) {
        FRows.insert(FRows.begin() + at + static_cast<std::ptrdiff_t>(common),
                     std::make_move_iterator(compact.begin() + static_cast<std::ptrdiff_t>(common)),
                     std::make_move_iterator(compact.end()));
    }
}

// Needs an empty FOrder, where a line is also its shown place. With first 5, 2 removed and 3
// added, rows 5 to 6 are told as changed and row 7 as inserted.
void RowTable::ReplaceInLineOrder(std::size_t first, std::size_t removed, std::vector<Row>&& compact)
{
    // The rows replaced in place are told as changed before the others come or go: a listener sees
    // only the rows a removal or an insertion names move.
    const std::size_t added = compact.size();
    const std::size_t common = std::min(removed, added);
    const auto inPlace = compact.begin() + static_cast<std::ptrdiff_t>(common);
    std::move(compact.begin(), inPlace, FRows.begin() + static_cast<std::ptrdiff_t>(first));
    if (common > 0) {
        FListener.RowsChanged(first, first + common - 1);
    }
    std::vector<Row> rest(std::make_move_iterator(inPlace), std::make_move_iterator(compact.end()));
    if (removed > common) {
        FListener.BeginRemoveRows(first + common, first + removed - 1);
        Splice(first + common, removed - common, std::move(rest));
        FListener.EndRemoveRows();
    } else if (added > common) {
        FListener.BeginInsertRows(first + common, first + added - 1);
        Splice(first + common, 0, std::move(rest));
        FListener.EndInsertRows();
    }
}

void RowTable::ReplaceAndSortAgain(std::size_t first, std::size_t removed, std::vector<Row>&& compact,
                                   const SortState& s)
{
    FListener.BeginReset();
    Splice(first, removed, std::move(compact));
    FOrder.clear();
    if (s.column >= 0) {
        FOrder = SortOrderBy(FRows.size(), ColumnTexts(), s);
    }
    FTiesByLine = true;
    FListener.EndReset();
}

void RowTable::ReplaceInSortedPlaces(std::size_t first, std::size_t removed, std::vector<Row>&& compact,
                                     const SortState& s)
{
    // Each old row leaves its place, then each new row enters its place, found by binary search.
    const std::size_t added = compact.size();
    const ColumnText texts = ColumnTexts();
    std::vector<std::size_t> places;
    places.reserve(removed);
    for (std::size_t line = first; line < first + removed; ++line) {
        // Searched while FOrder is still whole. Equal rows stand by line here, so the search ends
        // at the line's own place and not at that of another row with the same text.
        places.push_back(SortedPlaceBy(texts, FOrder, line, s));
    }
    // From the back, so that an erase does not shift the places still to come: of 2 and 7, 7 goes
    // first.
    std::sort(places.begin(), places.end(), std::greater<>());
    for (const std::size_t place : places) {
        FListener.BeginRemoveRows(place, place);
        FOrder.erase(FOrder.begin() + static_cast<std::ptrdiff_t>(place));
        FListener.EndRemoveRows();
    }
    Splice(first, removed, std::move(compact));
    for (std::size_t& line : FOrder) {
        if (line >= first + removed) {
            line = line + added - removed;
        }
    }
    for (std::size_t line = first; line < first + added; ++line) {
        const std::size_t place = SortedPlaceBy(texts, FOrder, line, s);
        FListener.BeginInsertRows(place, place);
        FOrder.insert(FOrder.begin() + static_cast<std::ptrdiff_t>(place), line);
        FListener.EndInsertRows();
    }
}

std::vector<std::size_t> RowTable::SortedOrder(const SortState& s) const
{
    if (s.column < 0 || FRows.empty()) {
        return {};
    }
    // The order shown now goes in as the current one, so sorting by one column and then the other
    // leaves equal rows in the order the first sort gave.
    return SortOrderBy(FRows.size(), ColumnTexts(), s, FOrder);
}

// Tells the listener nothing itself; SortRows puts the reset around it. Re-sorting a list that
// already has an order clears FTiesByLine, and the next sorted edit in ReplaceLines then sorts
// everything again.
void RowTable::SetOrder(std::vector<std::size_t> order)
{
    Changed();
    // Equal rows keep the order they were shown in, which is line order only if that was.
    FTiesByLine = FTiesByLine && FOrder.empty();
    FOrder = std::move(order);
}

void RowTable::SortRows(const SortState& s)
{
    if (s.column < 0 || FRows.empty()) {
        return;
    }
    std::vector<std::size_t> order = SortedOrder(s);
    FListener.BeginReset();
    SetOrder(std::move(order));
    FListener.EndReset();
}

}  // namespace zarn
