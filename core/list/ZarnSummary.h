// The carrier summary: how many rows each result has, for the window's summary page and the
// command-line tool's --summary, so that both count, order and write it alike.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "ZarnCp932Literal.h"
#include "ZarnMessages.h"
#include "ZarnResultRows.h"

namespace zarn {

// The label of the rows whose result is empty, in code page 932.
inline constexpr std::string_view kNoResult = Cp932Literal<messages::kNoResult>;

struct SummaryRow {
    std::string label;  // code page 932: a carrier's text, kUnidentified or kNoResult
    std::uint64_t count = 0;
};

// Every carrier that some row has, then kUnidentified and kNoResult (these two also when no row has
// them). Ordered by count, largest first; equal counts keep that order: carriers in byte order of
// their text, then kUnidentified, then kNoResult.
struct Summary {
    std::vector<SummaryRow> rows;
    std::uint64_t total = 0;  // the number of rows counted: the sum of the counts
};

// Counts results one at a time, as they are resolved.
class CarrierTally {
public:
    CarrierTally() = default;
    CarrierTally(const CarrierTally&) = delete;
    CarrierTally& operator=(const CarrierTally&) = delete;
    CarrierTally(CarrierTally&&) = default;
    CarrierTally& operator=(CarrierTally&&) = default;

    // count rows (one by default) with this result, as ResolveCarrier returns it (code page 932).
    void Add(std::string_view result, std::uint64_t count = 1);
    Summary Result() const;

private:
    using Counts = std::map<std::string, std::uint64_t, std::less<>>;
    Counts FCarriers;
    Counts::value_type* FLast = nullptr;  // the carrier counted last (lists come in runs); a node survives a move
    std::uint64_t FUnidentified = 0;
    std::uint64_t FNone = 0;
};

// The summary of a result list.
Summary SummariseRows(const std::vector<ResultRow>& rows);

// count as a share of total in per cent with one decimal and a per-cent sign, rounded half up:
// "48.2%". "0.0%" when total is 0. The shares of a summary need not add up to exactly 100.0%.
std::string FormatShare(std::uint64_t count, std::uint64_t total);

// The summary as text: label TAB count TAB share, each row ended by newline; code page 932; no header.
std::string FormatSummaryTsv(const Summary& summary, std::string_view newline);

}  // namespace zarn
