#include "ZarnResultRows.h"

#include <algorithm>
#include <array>
#include <optional>

#include "ZarnCharTables.h"
#include "ZarnLines.h"
#include "ZarnText.h"
#include "ZarnTextCodec.h"

namespace zarn {
namespace {

constexpr std::array<unsigned char, 256> MakeFoldTable()
{
    std::array<unsigned char, 256> table{};
    for (int i = 0; i < 256; ++i) {
        table[i] = static_cast<unsigned char>(i >= 'a' && i <= 'z' ? i - 'a' + 'A' : i);
    }
    return table;
}
constexpr std::array<unsigned char, 256> kFold = MakeFoldTable();

int CompareFrom(std::string_view a, std::string_view b, std::size_t start)
{
    const std::size_t common = std::min(a.size(), b.size());
    for (std::size_t i = start; i < common; ++i) {
        const unsigned char ca = kFold[static_cast<unsigned char>(a[i])];
        const unsigned char cb = kFold[static_cast<unsigned char>(b[i])];
        if (ca != cb) {
            return ca < cb ? -1 : 1;
        }
    }
    return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

const std::string& SortedColumn(const ResultRow& row, int column)
{
    return column == 0 ? row.result : row.line;
}

// What a sort compares first: the first sixteen folded bytes, big-endian and padded with zeros, and
// the length. Different prefixes order two texts the way CompareText does; equal prefixes of texts
// that both fit decide by length; only longer texts need the full comparison.
constexpr std::size_t kKeyBytes = 16;

struct SortKey {
    std::uint64_t high = 0;
    std::uint64_t low = 0;
    std::uint32_t length = 0;  // capped at kKeyBytes + 1: all that matters is "fits" and the order among those that do
    std::uint32_t index = 0;
};

SortKey MakeKey(std::string_view text, std::size_t index)
{
    SortKey key;
    for (std::size_t i = 0; i < kKeyBytes; ++i) {
        std::uint64_t& half = i < 8 ? key.high : key.low;
        half = (half << 8) | (i < text.size() ? kFold[static_cast<unsigned char>(text[i])] : 0u);
    }
    key.length = static_cast<std::uint32_t>(std::min(text.size(), kKeyBytes + 1));
    key.index = static_cast<std::uint32_t>(index);
    return key;
}

}  // namespace

int CompareText(std::string_view a, std::string_view b)
{
    return CompareFrom(a, b, 0);
}

int CompareRows(const ResultRow& a, const ResultRow& b, const SortState& s)
{
    if (s.column != 0 && s.column != 1) {
        return 0;
    }
    const int order = CompareText(SortedColumn(a, s.column), SortedColumn(b, s.column));
    return s.ascending[s.column] != 0 ? order : -order;
}

std::vector<std::size_t> SortOrderBy(std::size_t count, const ColumnText& textOf, const SortState& s,
                                     const std::vector<std::size_t>& current)
{
    const auto shownAt = [&current](std::size_t place) { return current.empty() ? place : current[place]; };
    std::vector<std::size_t> order(count);
    if (s.column != 0 && s.column != 1) {
        for (std::size_t i = 0; i < order.size(); ++i) {
            order[i] = shownAt(i);
        }
        return order;
    }
    // Sorting small keys instead of the rows keeps the moves cheap and, for most pairs, spares the
    // comparison a visit to the rows' text.
    std::vector<SortKey> keys(count);
    for (std::size_t i = 0; i < count; ++i) {
        keys[i] = MakeKey(textOf(shownAt(i), s.column), shownAt(i));
    }
    const auto less = [&textOf, column = s.column](const SortKey& a, const SortKey& b) {
        if (a.high != b.high) {
            return a.high < b.high;
        }
        if (a.low != b.low) {
            return a.low < b.low;
        }
        if (a.length <= kKeyBytes || b.length <= kKeyBytes) {
            return a.length < b.length;
        }
        return CompareFrom(textOf(a.index, column), textOf(b.index, column), kKeyBytes) < 0;
    };
    if (s.ascending[s.column] != 0) {
        std::stable_sort(keys.begin(), keys.end(), less);
    } else {
        std::stable_sort(keys.begin(), keys.end(), [&less](const SortKey& a, const SortKey& b) { return less(b, a); });
    }
    for (std::size_t i = 0; i < keys.size(); ++i) {
        order[i] = keys[i].index;
    }
    return order;
}

std::vector<std::size_t> SortOrder(const std::vector<ResultRow>& rows, const SortState& s,
                                   const std::vector<std::size_t>& current)
{
    return SortOrderBy(
        rows.size(),
        [&rows](std::size_t index, int column) -> std::string_view { return SortedColumn(rows[index], column); }, s,
        current);
}

std::size_t SortedPlaceBy(const ColumnText& textOf, const std::vector<std::size_t>& order, std::size_t index,
                          const SortState& s)
{
    if (s.column != 0 && s.column != 1) {
        return static_cast<std::size_t>(std::lower_bound(order.begin(), order.end(), index) - order.begin());
    }
    const bool ascending = s.ascending[s.column] != 0;
    const auto before = [&textOf, ascending, column = s.column](std::size_t a, std::size_t b) {
        const int c = CompareText(textOf(a, column), textOf(b, column));
        return (ascending ? c < 0 : c > 0) || (c == 0 && a < b);
    };
    return static_cast<std::size_t>(std::lower_bound(order.begin(), order.end(), index, before) - order.begin());
}

void ApplyOrder(std::vector<ResultRow>& rows, const std::vector<std::size_t>& order)
{
    // Cycle by cycle, so a million rows are not held twice.
    std::vector<bool> placed(rows.size(), false);
    for (std::size_t start = 0; start < rows.size(); ++start) {
        if (placed[start] || order[start] == start) {
            continue;
        }
        ResultRow held = std::move(rows[start]);
        std::size_t to = start;
        for (;;) {
            placed[to] = true;
            const std::size_t from = order[to];
            if (from == start) {
                rows[to] = std::move(held);
                break;
            }
            rows[to] = std::move(rows[from]);
            to = from;
        }
    }
}

void SortRows(std::vector<ResultRow>& rows, const SortState& s)
{
    if (s.column >= 0) {
        ApplyOrder(rows, SortOrder(rows, s));
    }
}

namespace {

// The code page 932 form of one typed line (UTF-8, no line end) into out, a character at a time from the
// table codec: the same bytes the codec gives the whole text ('?' for each character without a form).
// Returns whether the line reads back as typed; it does not when a character has no form or shares its
// form with another (U+2212 MINUS SIGN becomes 0x817C, which reads as U+FF0D), and then the row keeps
// its typed form.
bool EncodeLine(std::string_view typed, Cp932CharTables& tables, std::string& out)
{
    out.clear();
    const auto* s = reinterpret_cast<const unsigned char*>(typed.data());
    const std::size_t n = typed.size();
    bool same = true;
    for (std::size_t i = 0; i < n;) {
        const std::size_t ascii = FindNonAscii(s + i, n - i);
        out.append(typed.data() + i, ascii);
        i += ascii;
        if (i == n) {
            break;
        }
        std::size_t length = 1;
        char32_t cp = 0;
        unsigned char bytes[2] = {};
        const std::size_t encoded = NextUtf8(s + i, n - i, length, cp) == Utf8Step::Char ? tables.Encode(cp, bytes) : 0;
        if (encoded == 0) {
            out.push_back('?');
            same = false;
            i += length;
            continue;
        }
        char32_t back = 0;
        same = same && tables.Decode(bytes, encoded, true, back) == encoded && back == cp;
        out.append(reinterpret_cast<const char*>(bytes), encoded);
        i += length;
    }
    return same;
}

}  // namespace

std::vector<ResultRow> BuildResultRows(std::string_view editorTextUtf8,
                                       const std::function<std::string_view(std::string_view)>& resolve,
                                       Cp932CharTables* tables)
{
    std::vector<ResultRow> rows;
    if (editorTextUtf8.empty()) {
        return rows;
    }
    // With room for lines added later: the editor's list grows line by line (never-used room costs no memory).
    const std::size_t lines = CountLines(editorTextUtf8);
    rows.reserve(lines + lines / 8 + 64);
    const auto addRow = [&rows, &resolve](std::string_view line) -> ResultRow& {
        // Constructed from its parts: value-initialising a row first costs a measurable share of a
        // million-line rebuild.
        return rows.emplace_back(ResultRow{std::string(resolve(line)), std::string(line), std::string()});
    };
    // ASCII is the same in both encodings: the lines are their own code page 932 form.
    if (IsAscii(editorTextUtf8)) {
        ForEachLine(editorTextUtf8, addRow);
        return rows;
    }
    // CR and LF are never part of a UTF-8 or code page 932 character, so the typed lines split as their
    // code page 932 forms do. A line keeps its typed form where code page 932 does not give it back.
    std::optional<Cp932CharTables> own;
    Cp932CharTables& codec = tables != nullptr ? *tables : own.emplace();
    std::string cp932;
    ForEachLine(editorTextUtf8, [&](std::string_view typed) {
        const bool same = EncodeLine(typed, codec, cp932);
        ResultRow& row = addRow(cp932);
        if (!same) {
            row.original.assign(typed);
        }
    });
    return rows;
}

std::string FormatRowsTsv(const std::vector<ResultRow>& rows)
{
    std::size_t size = 0;
    for (const ResultRow& row : rows) {
        size += row.result.size() + row.line.size() + 3;
    }
    std::string out;
    out.reserve(size);
    for (const ResultRow& row : rows) {
        out.append(row.result).append(1, '\t').append(row.line).append("\r\n");
    }
    return out;
}

bool RowUnmappable(const ResultRow& row)
{
    // Only a line with a '?' can have lost a character; one whose characters merely read back as
    // others keeps them all in code page 932.
    return !row.original.empty() && row.line.find('?') != std::string::npos && !EncodeCp932(row.original).lossless();
}

bool AnyUnmappable(const std::vector<ResultRow>& rows)
{
    return std::any_of(rows.begin(), rows.end(), RowUnmappable);
}

std::string FormatRowsTsvUtf8(const std::vector<ResultRow>& rows)
{
    // Runs of rows without an original line are decoded as one piece: one converter call instead of two
    // per row. Every cell is whole characters and TAB, CR and LF are never second bytes, so decoding
    // the run gives the same text as decoding cell by cell.
    std::string out;
    std::string run;
    const auto flush = [&out, &run] {
        out.append(DecodeCp932(run));
        run.clear();
    };
    for (const ResultRow& row : rows) {
        if (row.original.empty()) {
            run.append(row.result).append(1, '\t').append(row.line).append("\r\n");
            continue;
        }
        run.append(row.result).append(1, '\t');
        flush();
        out.append(row.original).append("\r\n");
    }
    flush();
    return out;
}

}  // namespace zarn
