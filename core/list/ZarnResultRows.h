// The rows of the result list: building them from the editor's text, their order, and the text the
// clipboard and the .tsv file receive. No widgets here; the window's model holds a vector of these.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace zarn {

class Cp932CharTables;

struct ResultRow {
    std::string result;    // column 0 "結果": the resolved text, code page 932
    std::string line;      // column 1 "電話番号": the input line, code page 932, uncut and untrimmed
    std::string original;  // the line as typed (UTF-8) when code page 932 does not give it back exactly
                           // (characters with no code page 932 form, or that share one with another
                           // character), else empty; shown and exported in its place so nothing changes
    // The row has no result in the exact reading and would get a carrier in the lenient one (the offer
    // of lenient reading); always false when the rows were read leniently.
    bool lenientWouldResolve = false;
    // The row has no result and the other data set offered (ZarnDataSets.h) gives it a carrier, read the
    // same way (the offer to switch sets). Never part of an export.
    bool otherSetWouldResolve = false;
};

// The window's sort state: the column sorted by (-1 for input order) and one direction flag per column.
struct SortState {
    int column = -1;
    std::uint8_t ascending[2] = {0, 0};  // 1 = ascending, 0 = descending
};

// Byte-wise, a-z folded to A-Z (single bytes, so also second bytes of double-byte chars), shorter
// prefix first. Returns <0, 0, >0.
int CompareText(std::string_view a, std::string_view b);

// Compares column s.column of both rows, negated unless that column's flag is ascending. Rows compare
// equal when s.column is neither 0 nor 1. A row whose line lost characters to code page 932 compares
// by its code page 932 form ('?' in their place).
int CompareRows(const ResultRow& a, const ResultRow& b, const SortState& s);

// The order CompareRows gives: element i is the index in rows of the row that goes to place i. Rows
// that compare equal keep their relative order in current, the order the rows are shown in now
// (indexes into rows; empty for rows' own order). Returns current (or the identity) when s.column < 0.
// Up to 2^32 rows.
std::vector<std::size_t> SortOrder(const std::vector<ResultRow>& rows, const SortState& s,
                                   const std::vector<std::size_t>& current = {});

// The text of column 0 or 1 of the row with the given index, for sorting rows kept in other forms.
using ColumnText = std::function<std::string_view(std::size_t index, int column)>;

// SortOrder for count rows whose column texts textOf gives.
std::vector<std::size_t> SortOrderBy(std::size_t count, const ColumnText& textOf, const SortState& s,
                                     const std::vector<std::size_t>& current = {});

// Where the row with the given index belongs in order (indexes of rows sorted as CompareRows sorts
// them, rows that compare equal by index): the first place whose row sorts at or after it. index
// itself need not be in order.
std::size_t SortedPlaceBy(const ColumnText& textOf, const std::vector<std::size_t>& order, std::size_t index,
                          const SortState& s);

// Puts rows in the given order (as SortOrder returns it) in place, without a second copy of the rows.
void ApplyOrder(std::vector<ResultRow>& rows, const std::vector<std::size_t>& order);

// Sorts rows by SortOrder; a no-op when s.column < 0.
void SortRows(std::vector<ResultRow>& rows, const SortState& s);

// The rows for the editor's text (UTF-8; its lines as ZarnLines.h splits them: CR LF, LF or a lone CR
// ends a line, a final empty line after a trailing line end is not a row, the empty text gives no rows,
// blank lines inside are rows). resolve is called once per line, in order, with the code page 932 line
// and returns its result; the returned text only needs to live until the next call.
// tables: the character tables of the code page 932 conversion, kept by the caller from one call to the
// next (each character is looked up once); null: tables of this call's own.
std::vector<ResultRow> BuildResultRows(std::string_view editorTextUtf8,
                                       const std::function<std::string_view(std::string_view)>& resolve,
                                       Cp932CharTables* tables = nullptr);

// Rows as the clipboard and the .tsv file hold them: result TAB line CR LF per row, also after the
// last; no header; code page 932. An empty list gives the empty text. Nothing is quoted or escaped.
// Rows with an `original` line give its code page 932 form ('?' for what has none): check AnyUnmappable.
std::string FormatRowsTsv(const std::vector<ResultRow>& rows);

// Whether some row holds characters with no code page 932 form (FormatRowsTsv would lose them). A row
// whose characters only read back as others (U+2212 as U+FF0D) loses nothing there: the code page 932
// file holds the Windows form of its line.
bool AnyUnmappable(const std::vector<ResultRow>& rows);
// The same for one row.
bool RowUnmappable(const ResultRow& row);

// The same text as FormatRowsTsv, in UTF-8, with each row's `original` line where it is set.
std::string FormatRowsTsvUtf8(const std::vector<ResultRow>& rows);

}  // namespace zarn
